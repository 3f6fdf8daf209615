// The about box: a fixed text and an OK button.
#pragma once

#include "vcl.h"

class QPushButton;

class TAboutBox : public vcl::TForm {
  Q_OBJECT
public:
  TAboutBox();

  vcl::TLabel *ProductName = nullptr;
  vcl::TLabel *Comments = nullptr;
  QPushButton *OKButton = nullptr;
};

extern TAboutBox *AboutBox;
