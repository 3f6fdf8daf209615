// The New Image dialog: size, depth and colour of a blank image or mask.
#pragma once

#include <QGroupBox>
#include <QPushButton>

#include "vcl.h"

class TNewImage : public vcl::TForm {
  Q_OBJECT
public:
  TNewImage();

  // Runs the colour dialog; on OK the sample panel takes the colour chosen.
  void ShowColourClick();

  vcl::TSpinEdit *NewWidth;
  vcl::TSpinEdit *NewHeight;
  vcl::TRadioGroup *NewDepth;
  QGroupBox *GroupBox1; // "Mask Blend Ratio"
  vcl::TSpinEdit *BlendRatio;
  vcl::TCheckBox *UseBlend;
  vcl::TPanel *NewColour;
  QPushButton *ShowColour;
  QPushButton *OKBtn;
  QPushButton *CancelBtn;
  vcl::TColorDialog *NewUserColour;
};

extern TNewImage *NewImage;
