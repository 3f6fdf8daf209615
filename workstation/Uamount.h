// The Amount dialog: the level of sharpen, soften and extract edges, and the rotation angle.
#pragma once

#include "vcl.h"

class TAmount : public vcl::TForm {
  Q_OBJECT
public:
  TAmount();
};

extern TAmount *Amount;
