// The pad options.
#pragma once

#include "vcl.h"

class TSettings : public vcl::TForm {
  Q_OBJECT
public:
  TSettings();
};

extern TSettings *Settings;
