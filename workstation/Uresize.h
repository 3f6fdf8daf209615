// The resize and mosaic dialog.
#pragma once

#include "vcl.h"

class TRESIZE : public vcl::TForm {
  Q_OBJECT
public:
  TRESIZE();
};

extern TRESIZE *RESIZE;
