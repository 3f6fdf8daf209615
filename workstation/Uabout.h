// The about box.
#pragma once

#include "vcl.h"

class TAboutBox : public vcl::TForm {
  Q_OBJECT
public:
  TAboutBox();
};

extern TAboutBox *AboutBox;
