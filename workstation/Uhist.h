// The histogram window and its chart.
#pragma once

#include "vcl.h"

class THISTOGRAM : public vcl::TForm {
  Q_OBJECT
public:
  THISTOGRAM();
};

extern THISTOGRAM *HISTOGRAM;
