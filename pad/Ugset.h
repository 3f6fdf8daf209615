// The pad options: the hatch brush, the spray gun and the rub-tune brush. Their controls are the
// storage of those settings; ToolOptions reads them for the pad's routines and tools each time
// they draw.
#pragma once

#include "Ugfunct.h"
#include "vcl.h"
#include "vcl_canvas.h"
#include "vcl_colorgrid.h"

class QRadioButton;
class QScrollBar;
class QTabWidget;
class QToolButton;

class TSettings : public vcl::TForm {
  Q_OBJECT
public:
  TSettings();
  void FormCreate() override;

  // The settings as the controls hold them now.
  PadToolOptions ToolOptions() const;
  // The pad colour in the previews, and as both bounds of every tune channel.
  void ShowColour(vcl::TColor colour);

  // ---- handlers ----
  void Brush_WidthChange();
  void Brush_HeightChange();
  void Hatch_StyleChange();
  void Hatch_ColourChange();
  void Load_Custom_HatchClick();
  void Grab_Custom_HatchClick();
  void Square_BrushClick();
  void Custom_BrushClick();
  void DropletSizeChange();
  void SpraySizeChange();
  void Tune_Brush_SizeChange();
  void Tune_Get_ColourClick();

  QTabWidget *Optionspad = nullptr; // "Hatching", "Spray Gun", "Tune"

  // ---- "Hatching" ----
  vcl::TShape *Sample_brush = nullptr;     // ellipse, bsDiagCross, clear pen
  QScrollBar *Brush_Width = nullptr;       // 2..80, 80
  QScrollBar *Brush_Height = nullptr;      // 2..80, 80
  QScrollBar *Hatch_Style = nullptr;       // 1..7, 4
  vcl::TColorGrid *Hatch_Colour = nullptr;  // foreground index 9
  vcl::TImage *Custom_Hatch_Pattern = nullptr; // 9 x 9 control, an 8 x 8 bitmap
  QToolButton *Load_Custom_Hatch = nullptr;
  QToolButton *Grab_Custom_Hatch = nullptr;
  vcl::TCheckBox *Custom_Brush = nullptr;  // "Custom", not ticked
  vcl::TCheckBox *Square_Brush = nullptr;  // "Square", not ticked

  // ---- "Spray Gun" ----
  QScrollBar *SpraySize = nullptr;         // 1..80, 40
  vcl::TShape *SpraySize_Preview = nullptr;
  QScrollBar *DropletSize = nullptr;       // 1..10, 1
  vcl::TShape *DropletPreviewA = nullptr;
  vcl::TShape *DropletPreviewB = nullptr;
  vcl::TShape *DropletPreviewC = nullptr;
  QScrollBar *SprayDensity = nullptr;      // 1..10, 2

  // ---- "Tune" ----
  QScrollBar *Tune_Brush_Size = nullptr;   // 4..20, 20
  vcl::TLabel *Tune_Brush_Size_Caption = nullptr; // "20"
  vcl::TSpinEdit *Red_Tune_Bias = nullptr;   // -255..255, step 2, 0
  vcl::TSpinEdit *Green_Tune_Bias = nullptr;
  vcl::TSpinEdit *Blue_Tune_Bias = nullptr;
  vcl::TSpinEdit *Tune_Red_Upper = nullptr;  // 0..255, 0
  vcl::TSpinEdit *Tune_Green_Upper = nullptr;
  vcl::TSpinEdit *Tune_Blue_Upper = nullptr;
  vcl::TSpinEdit *Tune_Red_Lower = nullptr;  // 0..255, 0
  vcl::TSpinEdit *Tune_Green_Lower = nullptr;
  vcl::TSpinEdit *Tune_Blue_lower = nullptr;
  QRadioButton *Tune_Within_Range = nullptr; // " Within", selected
  QRadioButton *Tune_Outwith_Range = nullptr; // "Outwith"
  vcl::TCheckBox *Cumulative_Results = nullptr; // "Cumulative", not ticked
  QToolButton *Tune_Get_Colour = nullptr;
  vcl::TPanel *Tune_Colour = nullptr;        // lowered, black

  vcl::TColorDialog *Spray_Colour = nullptr; // full open
};

extern TSettings *Settings;
