// The New Image dialog: size, depth and colour of a blank image or mask.
#pragma once

#include "vcl.h"

class TNewImage : public vcl::TForm {
  Q_OBJECT
public:
  TNewImage();
};

extern TNewImage *NewImage;
