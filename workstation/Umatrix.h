// The matrix-filter designer.
#pragma once

#include "vcl.h"

class Tmatrix : public vcl::TForm {
  Q_OBJECT
public:
  Tmatrix();
};

extern Tmatrix *matrix;
