// The right tool pad's page of pad tools, "Graphics_A": its two pages of buttons and the pad's
// colour indicators.
#include "Umaster.h"

#include <QStackedWidget>

using namespace vcl;

// Graphics_Pad must already exist with its first page, because that page is passed as the parent
// of all three indicators.
void TMASTERFORM::buildGraphicsPage() {
  QWidget *one = Graphics_Pad->widget(0);
  Current_Brush = new TShape(one, "Current_Brush");
  // The ellipse spans x 4 to 60 and ends at y 340, leaving 4 pixels above the two panels.
  Current_Brush->setGeometry(4, 300, 56, 40);
  Current_Brush->SetShape(stEllipse);
  Current_Brush->SetBrushStyle(bsDiagCross);
  Current_Brush->SetBrushColor(clAqua);
  Current_Brush->SetHint("Current Hatch Pattern or Flood Pattern - Click for full Colour Chart");
  Current_Colour = new TPanel(one, "Current_Colour");
  Current_Colour->setGeometry(4, 344, 26, 26);
  Current_Colour->SetBevelOuter(bvLowered);
  Current_Colour->SetColor(clAqua);
  Current_Colour->SetHint(
      "Currently Selected Colour for Drawing or Flood Fill - Click to Pick Colour from Image");
  FloodMatchColourSample = new TPanel(one, "FloodMatchColourSample");
  // Starts 4 pixels right of Current_Colour, which ends at 4 + 26 = 30, and ends at 60, level with
  // the ellipse's right edge.
  FloodMatchColourSample->setGeometry(34, 344, 26, 26);
  FloodMatchColourSample->SetBevelOuter(bvLowered);
  FloodMatchColourSample->SetColor(clAqua);
  FloodMatchColourSample->SetHint(
      "Fill  Match Sample - Flood  or Only Flood  this Colour - Click to Pick Colour from Image");
}
