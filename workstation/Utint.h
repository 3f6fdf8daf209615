// The tint dialog: a signed tint per channel on a preview copy.
#pragma once

#include "vcl.h"

class TTint : public vcl::TForm {
  Q_OBJECT
public:
  TTint();
};

extern TTint *Tint;
