// The align window: the merge offsets of the red and blue channels.
#pragma once

#include "vcl.h"

class TAlignoptions : public vcl::TForm {
  Q_OBJECT
public:
  TAlignoptions();
};

extern TAlignoptions *Alignoptions;
