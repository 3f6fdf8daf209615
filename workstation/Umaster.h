// The main form: the MDI frame of every image window.
#pragma once

#include "vcl.h"

class TMASTERFORM : public vcl::TForm {
  Q_OBJECT
public:
  TMASTERFORM();
  void FormCreate() override;
};

extern TMASTERFORM *MASTERFORM;
