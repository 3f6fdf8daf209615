// The tune dialog: offsets, percentages, gamma, brightness and contrast on a preview copy.
#pragma once

#include "vcl.h"

class TTuner : public vcl::TForm {
  Q_OBJECT
public:
  TTuner();
};

extern TTuner *Tuner;
