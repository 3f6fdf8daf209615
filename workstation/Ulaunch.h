// The launcher set-up form: the shell-out program and the six user programs of the Utilities menu.
#pragma once

#include "vcl.h"

class TLAUNCH : public vcl::TForm {
  Q_OBJECT
public:
  TLAUNCH();
};

extern TLAUNCH *LAUNCH;
