// The graphics pad's paint window.
#pragma once

#include "vcl.h"

class TMain : public vcl::TForm {
  Q_OBJECT
public:
  TMain();
};

extern TMain *Main;
