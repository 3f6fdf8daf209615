// The text dialog: text drawn onto the active image.
#pragma once

#include "vcl.h"

class TTextform : public vcl::TForm {
  Q_OBJECT
public:
  TTextform();
};

extern TTextform *Textform;
