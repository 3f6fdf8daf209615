// The preferences dialog: display, load and zoom options, kept in the settings file.
#pragma once

#include "vcl.h"

class TPREFERENCES : public vcl::TForm {
  Q_OBJECT
public:
  TPREFERENCES();
};

extern TPREFERENCES *PREFERENCES;
