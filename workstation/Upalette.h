// The palette window: the 256 entries of the master palette.
#pragma once

#include "vcl.h"

class TPALETTE : public vcl::TForm {
  Q_OBJECT
public:
  TPALETTE();
};

extern TPALETTE *PALETTE;
