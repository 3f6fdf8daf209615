#include "Ugset.h"

#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>

#include "Ugfunct.h"
#include "Ugmain.h"

using namespace vcl;

TSettings *Settings = nullptr;

namespace {

QScrollBar *bar(QWidget *page, const char *name, Qt::Orientation orientation, int min, int max, int position,
                const QString &hint) {
  auto *b = new QScrollBar(orientation, page);
  b->setObjectName(name);
  b->setRange(min, max);
  b->setValue(position);
  b->setToolTip(hint);
  return b;
}

TSpinEdit *spin(QWidget *page, const char *name, int min, int max, int step, const QString &hint = {}) {
  auto *s = new TSpinEdit(page, name);
  s->SetMinValue(min);
  s->SetMaxValue(max);
  s->SetIncrement(step);
  s->SetValue(0);
  s->SetHint(hint);
  return s;
}

TShape *shape(QWidget *page, const char *name, TShapeType type, TBrushStyle style, TColor colour) {
  auto *s = new TShape(page, name);
  s->SetShape(type);
  s->SetBrushStyle(style);
  s->SetBrushColor(colour);
  return s;
}

} // namespace

TSettings::TSettings() {
  SetName("Settings");
  SetCaption("Pad Options");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu | biMinimize);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetColor(clSilver);
  SetClientSize(606, 175);

  Optionspad = new QTabWidget(Client());
  Optionspad->setObjectName("Optionspad");
  SetAlign(Optionspad, alClient);
  auto *hatching = new QWidget;
  hatching->setObjectName("Hatching");
  auto *spray = new QWidget;
  spray->setObjectName("Spray Gun");
  auto *tune = new QWidget;
  tune->setObjectName("Tune");
  Optionspad->addTab(hatching, "Hatching");
  Optionspad->addTab(spray, "Spray Gun");
  Optionspad->addTab(tune, "Tune");

  Sample_brush = shape(hatching, "Sample_brush", stEllipse, bsDiagCross, clAqua);
  Sample_brush->SetPenStyle(psClear);
  Sample_brush->setGeometry(8, 8, 80, 80);
  Sample_brush->SetHint("Preview of Hatch Brush Size and Shape");
  Brush_Width = bar(hatching, "Brush_Width", Qt::Horizontal, 2, 80, 80, "Alter Hatch Brush  -  Width");
  Brush_Width->setGeometry(120, 8, 160, 16);
  Brush_Height = bar(hatching, "Brush_Height", Qt::Horizontal, 2, 80, 80, "Alter Hatch Brush  -  Height");
  Brush_Height->setGeometry(120, 32, 160, 16);
  Hatch_Style = bar(hatching, "Hatch_Style", Qt::Horizontal, 1, 7, 4, "Alter Hatch Pattern");
  Hatch_Style->setGeometry(120, 56, 160, 16);
  Custom_Hatch_Pattern = new TImage(hatching, "Custom_Hatch_Pattern");
  Custom_Hatch_Pattern->setGeometry(300, 8, 9, 9);
  {
    // A small check of two colours, so that a custom brush shows something before any is loaded.
    TBitmap *b = Custom_Hatch_Pattern->Picture()->Bitmap();
    b->SetSize(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        b->Canvas().SetPixels(x, y, ((x / 2 + y / 2) % 2) ? clBlack : clWhite);
  }
  Custom_Brush = new TCheckBox(hatching, "Custom_Brush", "Custom");
  Custom_Brush->setGeometry(300, 40, 80, 20);
  Custom_Brush->SetHint("Check this Option to Enable Custom Hatch Pattern");
  Square_Brush = new TCheckBox(hatching, "Square_Brush", "Square");
  Square_Brush->setGeometry(300, 64, 80, 20);
  Square_Brush->SetHint("Make Hatch Area Square");

  SpraySize = bar(spray, "SpraySize", Qt::Vertical, 1, 80, 40, "Adjust Spray Nozzle Size - See Preview 1 to 80");
  SpraySize->setGeometry(8, 8, 16, 100);
  SpraySize_Preview = shape(spray, "SpraySize_Preview", stCircle, bsSolid, clBlue);
  SpraySize_Preview->setGeometry(32, 8, 40, 40);
  DropletSize = bar(spray, "DropletSize", Qt::Vertical, 1, 10, 1, "Adjust Guns Droplet Size - See Preview 1 to 10");
  DropletSize->setGeometry(130, 8, 16, 100);
  DropletPreviewA = shape(spray, "DropletPreviewA", stCircle, bsSolid, clBlue);
  DropletPreviewA->setGeometry(160, 8, 10, 10);
  DropletPreviewB = shape(spray, "DropletPreviewB", stCircle, bsSolid, clBlue);
  DropletPreviewB->setGeometry(160, 30, 10, 10);
  DropletPreviewC = shape(spray, "DropletPreviewC", stCircle, bsSolid, clBlue);
  DropletPreviewC->setGeometry(160, 52, 10, 10);
  SprayDensity = bar(spray, "SprayDensity", Qt::Vertical, 1, 10, 2, "Adjust Spray Guns Flood Density 1 to 10 [X 4]");
  SprayDensity->setPageStep(2);
  SprayDensity->setGeometry(200, 8, 16, 100);

  Tune_Brush_Size = bar(tune, "Tune_Brush_Size", Qt::Vertical, 4, 20, 20, "\"Tint Brush\" Size");
  Tune_Brush_Size->setGeometry(8, 8, 16, 100);
  Tune_Brush_Size_Caption = new TLabel(tune, "Tune_Brush_Size_Caption", "20");
  Tune_Brush_Size_Caption->setGeometry(28, 8, 24, 16);
  Red_Tune_Bias = spin(tune, "Red_Tune_Bias", -255, 255, 2, "Red Channel Bias");
  Green_Tune_Bias = spin(tune, "Green_Tune_Bias", -255, 255, 2, "Green Channel Bias");
  Blue_Tune_Bias = spin(tune, "Blue_Tune_Bias", -255, 255, 2, "Blue Channel Bias");
  Tune_Red_Upper = spin(tune, "Tune_Red_Upper", 0, 255, 1);
  Tune_Green_Upper = spin(tune, "Tune_Green_Upper", 0, 255, 1);
  Tune_Blue_Upper = spin(tune, "Tune_Blue_Upper", 0, 255, 1);
  Tune_Red_Lower = spin(tune, "Tune_Red_Lower", 0, 255, 1);
  Tune_Green_Lower = spin(tune, "Tune_Green_Lower", 0, 255, 1);
  Tune_Blue_lower = spin(tune, "Tune_Blue_lower", 0, 255, 1);
  int column = 0;
  for (TSpinEdit *s : {Red_Tune_Bias, Green_Tune_Bias, Blue_Tune_Bias}) {
    s->setGeometry(60 + column * 70, 8, 64, 22);
    ++column;
  }
  column = 0;
  for (TSpinEdit *s : {Tune_Red_Upper, Tune_Green_Upper, Tune_Blue_Upper}) {
    s->setGeometry(60 + column * 70, 36, 64, 22);
    ++column;
  }
  column = 0;
  for (TSpinEdit *s : {Tune_Red_Lower, Tune_Green_Lower, Tune_Blue_lower}) {
    s->setGeometry(60 + column * 70, 64, 64, 22);
    ++column;
  }
  Tune_Within_Range = new QRadioButton(" Within", tune);
  Tune_Within_Range->setObjectName("Tune_Within_Range");
  Tune_Within_Range->setToolTip("Alter Pixels within Range");
  Tune_Within_Range->setGeometry(280, 8, 90, 20);
  Tune_Within_Range->setChecked(true);
  Tune_Outwith_Range = new QRadioButton("Outwith", tune);
  Tune_Outwith_Range->setObjectName("Tune_Outwith_Range");
  Tune_Outwith_Range->setToolTip("Alter Pixels outwith Range");
  Tune_Outwith_Range->setGeometry(280, 32, 90, 20);
  Cumulative_Results = new TCheckBox(tune, "Cumulative_Results", "Cumulative");
  Cumulative_Results->setGeometry(280, 56, 100, 20);
  Tune_Colour = new TPanel(tune, "Tune_Colour");
  Tune_Colour->SetBevelOuter(bvLowered);
  Tune_Colour->SetColor(clBlack);
  Tune_Colour->setGeometry(400, 8, 40, 40);
  Optionspad->setCurrentIndex(2);

  Spray_Colour = new TColorDialog(this, "Spray_Colour");
  Spray_Colour->Options = cdFullOpen;
}

void TSettings::FormCreate() {
  // The pad's drawing state starts here; a failure leaves what was done.
  try {
    PadBrushShape = 6;
    PadCopyMode = SRCCOPY;
    Sample_brush->SetBrushStyle(bsDiagCross);
    Sample_brush->resize(80, 80);
    PadHatchWidth = 80;
    PadHatchHeight = 80;
    PadHatchStyle = bsDiagCross;
    PadPenMode = pmCopy;
    SetPadColour(clAqua);
    if (Main)
      ApplyPadTools(Main->MainImage);
  } catch (...) {
  }
}
