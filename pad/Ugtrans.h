// The transfer bar between the image windows and the pad.
#pragma once

#include "vcl.h"

class TTransfers : public vcl::TForm {
  Q_OBJECT
public:
  TTransfers();
};

extern TTransfers *Transfers;
