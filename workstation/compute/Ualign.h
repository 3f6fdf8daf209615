// The align window: the origins of the three mask buffers, which place each buffer for the
// kit's mask copy.
#pragma once

#include "vcl.h"

class QGroupBox;
class QToolButton;

class TAlignoptions : public vcl::TForm {
  Q_OBJECT
public:
  TAlignoptions();

  void FormActivate() override;
  void Apply_offsetClick();
  void Reset_offsetClick();
  void Exit_AlignClick();

  QGroupBox *GroupBox1 = nullptr; // source (red) buffer
  QGroupBox *GroupBox2 = nullptr; // mask (green) buffer
  QGroupBox *GroupBox3 = nullptr; // destination (blue) buffer
  vcl::TSpinEdit *redx = nullptr;
  vcl::TSpinEdit *redy = nullptr;
  vcl::TSpinEdit *greenx = nullptr;
  vcl::TSpinEdit *greeny = nullptr;
  vcl::TSpinEdit *bluex = nullptr;
  vcl::TSpinEdit *bluey = nullptr;
  QToolButton *Exit_Align = nullptr;
  QToolButton *Reset_offset = nullptr;
  QToolButton *Apply_offset = nullptr;
};

extern TAlignoptions *Alignoptions;
