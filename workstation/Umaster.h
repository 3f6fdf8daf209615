// The main form: the MDI frame of every image window.
#pragma once

#include "vcl.h"

class TMASTERFORM : public vcl::TForm {
  Q_OBJECT
public:
  TMASTERFORM();
  void FormCreate() override;

  // The status bar, written by the image windows and the pad as well as by the timer.
  vcl::TPanel *STATUSBAR = nullptr;
  vcl::TLabel *Mouse = nullptr;
  vcl::TLabel *Properties = nullptr;
  vcl::TLabel *Memory = nullptr;
  vcl::TPanel *Redbuffer = nullptr;
  vcl::TPanel *Greenbuffer = nullptr;
  vcl::TPanel *Bluebuffer = nullptr;

  // Loading and saving image files (Umasterio.cpp).
  void LoadFile1Click();
  void SaveAs1Click();
  // Files dropped on the frame: one image window each.
  void LoadDroppedFiles(const QStringList &files);
};

extern TMASTERFORM *MASTERFORM;
