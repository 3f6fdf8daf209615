// The right tool pad's page of pad tools, "Graphics_A": the tab set "A"/"B" over two pages of
// buttons that choose the pad's tool, brush shape, copy mode and pen mode or run a pad command,
// and the pad's colour indicators.
#include "frame/Umaster.h"

#include <QButtonGroup>
#include <QPainter>
#include <QPixmap>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <map>
#include <vector>

#include "Ugfunct.h"
#include "Uglyph.h"
#include "Ugmain.h"
#include "Ugset.h"
#include "cursors.h"

using namespace vcl;

namespace {

struct GraphicsButton {
  const char *name;
  const char *hint;
  const char *mark;   // the glyph's mark; empty for a brush shape, which shows the shape itself
  int group;          // 0 a command; 1 brush shapes, 2 tools, 3 copy modes, 4 pen modes
  int shape;          // the brush shape a group-1 button draws
  void (TMASTERFORM::*handler)();
};

const QColor ToolTint(40, 150, 150), ShapeTint(170, 170, 170), CommandTint(110, 110, 160),
    CopyTint(210, 130, 40), PenTint(60, 110, 200);

QColor tintOf(int group) {
  switch (group) {
  case 1:
    return ShapeTint;
  case 2:
    return ToolTint;
  case 3:
    return CopyTint;
  case 4:
    return PenTint;
  default:
    return CommandTint;
  }
}

// A brush shape's glyph is the shape at its true size: the rectangles it copies, around the
// middle of the 24 x 24 glyph.
QIcon shapeGlyph(int shape) {
  QPixmap pixmap = PadGlyph(QString(), ShapeTint).pixmap(24, 24);
  QPainter painter(&pixmap);
  for (const QRect &r : BrushShapeRects(shape, 12, 12))
    painter.fillRect(r, Qt::black);
  return QIcon(pixmap);
}

// The glyph of a button that is down: darkened inside a black frame with a white one within it,
// so that the one down button of each group stands out whatever its glyph: the darkening and a
// black frame alone vanish on a black brush shape.
QPixmap downGlyph(const QIcon &up) {
  QPixmap pixmap = up.pixmap(24, 24);
  QPainter painter(&pixmap);
  painter.fillRect(pixmap.rect(), QColor(0, 0, 0, 70));
  painter.setPen(QPen(Qt::black, 1));
  painter.drawRect(QRect(0, 0, 23, 23));
  painter.setPen(QPen(Qt::white, 1));
  painter.drawRect(QRect(1, 1, 21, 21));
  return pixmap;
}

const std::vector<GraphicsButton> &pageOne() {
  static const std::vector<GraphicsButton> buttons = {
      {"Spray_Colour_tool", "Spray Gun - Solid Jet", "Sp", 2, 0, &TMASTERFORM::Spray_Colour_toolClick},
      {"Spray_Hatch_tool", "Spray Gun - Hatch Pattern", "SH", 2, 0, &TMASTERFORM::Spray_Hatch_toolClick},
      {"Floodtoborder_tool",
       "Flood an Area to Boundary Colour  - Right Click to Select Boundary Colour", "FB", 2, 0,
       &TMASTERFORM::Floodtoborder_toolClick},
      {"FloodSurface_Tool",
       "Flood  Surface of given Colour  -  Right Click to Flood  Colour at Click Point", "FS", 2, 0,
       &TMASTERFORM::FloodSurface_ToolClick},
      {"RubTune_Tool", "Rub Tune", "RT", 2, 0, &TMASTERFORM::RubTune_ToolClick},
      {"BrushBlendTool_Tool", "Magic Brush Blend - Left Button to Apply, Right Button to Undo", "BB", 2, 0,
       &TMASTERFORM::BrushBlendTool_ToolClick},
      {"CloneTool_Tool",
       "Clone Copy - Clones from Copy  - No 'Co - Add' [ 'Shift Left Click' to Select Source Point ]", "CC", 2,
       0, &TMASTERFORM::CloneTool_ToolClick},
      {"SelfCloneTool_Tool",
       "Clone from Self - Image 'Co - Adds' - [ 'Shift Left Click' to Select Source Point ]", "C+", 2, 0,
       &TMASTERFORM::SelfCloneTool_ToolClick},
      {"Eraser_tool", "Eraser Tool - Undo or Selective erase", "Er", 2, 0, &TMASTERFORM::Eraser_toolClick},
      {"FullUndo_Tool", "Full Undo - Undo to last load into Graphics Pad+", "Un", 0, 0,
       &TMASTERFORM::FullUndo_ToolClick},
      {"Erasersize1", "4  X 4 Pen", "", 1, 1, &TMASTERFORM::Erasersize1Click},
      {"Erasersize2", "2 X 16 Pen", "", 1, 2, &TMASTERFORM::Erasersize2Click},
      {"Erasersize3", "16 X 2 Pen", "", 1, 3, &TMASTERFORM::Erasersize3Click},
      {"Erasersize4", "20 X 20 Pen", "", 1, 4, &TMASTERFORM::Erasersize4Click},
      {"Erasersize5", "6 X 6 Round Pen", "", 1, 5, &TMASTERFORM::Erasersize5Click},
      {"Erasersize6", "14 X 14 Round Pen", "", 1, 6, &TMASTERFORM::Erasersize6Click},
      {"Update_tool", "Update Undo Image with current Image", "Up", 0, 0, &TMASTERFORM::Update_toolClick},
      {"Settings_tool", "Display Settings Dialogue - Tools and Options for Pad", "Op", 0, 0,
       &TMASTERFORM::Settings_toolClick},
      {"Align_tool", "Align Pad with Workspace", "Al", 0, 0, &TMASTERFORM::Align_toolClick},
      {"Pad_toMain", "Accept Pad Image, Overwrite Active Lumagrain Image", "OK", 0, 0,
       &TMASTERFORM::Pad_toMainClick},
  };
  return buttons;
}

const std::vector<GraphicsButton> &pageTwo() {
  // Copy modes down the left column, pen modes down the right, row by row.
  static const std::vector<GraphicsButton> buttons = {
      {"Emode1", "Copy Mode:- Source Copy : - [ Default ] [ Effects :- Brush Blend, Clone, Erase ]", "Src", 3, 0,
       &TMASTERFORM::Emode1Click},
      {"Pmode1", "Pen Mode:- CopyMode [ Default ] [ Effects :- Spray, Hatch , Draw ]", "Cp", 4, 0,
       &TMASTERFORM::Pmode1Click},
      {"Emode2", "Copy Mode:- Inverse Source Copy [ Effects :- Brush Blend, Clone, Erase ]", "Inv", 3, 0,
       &TMASTERFORM::Emode2Click},
      {"Pmode2", "Pen Mode :- MaskNotPen [ Effects :- Spray, Hatch , Draw ]", "MN", 4, 0,
       &TMASTERFORM::Pmode2Click},
      {"Emode3", "Copy Mode:- Source Paint [ Effects :- Brush Blend, Clone, Erase ]", "OR", 3, 0,
       &TMASTERFORM::Emode3Click},
      {"Pmode3", "Pen Mode:- Merge [ Effects :- Spray, Hatch , Draw ]", "Mg", 4, 0, &TMASTERFORM::Pmode3Click},
      {"Emode4", "Copy Mode:-  Merge Paint [ Effects :- Brush Blend, Clone, Erase ]", "Mrg", 3, 0,
       &TMASTERFORM::Emode4Click},
      {"Pmode4", "Pen Mode:- NotCopy [ Effects :- Spray, Hatch , Draw ]", "NC", 4, 0, &TMASTERFORM::Pmode4Click},
      {"Emode5", "Copy Mode:- Source And [ Effects :- Brush Blend, Clone, Erase ]", "AND", 3, 0,
       &TMASTERFORM::Emode5Click},
      {"Pmode5", "Pen Mode:- Mask Copy [ Effects :- Spray, Hatch , Draw ]", "Mk", 4, 0, &TMASTERFORM::Pmode5Click},
  };
  return buttons;
}

TPanel *colourPanel(QWidget *page, const char *name, const QString &hint, int left, int top) {
  auto *panel = new TPanel(page, name);
  panel->setGeometry(left, top, 26, 26);
  panel->SetBevelOuter(bvLowered);
  panel->SetColor(clAqua);
  panel->SetHint(hint);
  // The frame installs the screen's cursor slots only when it is created; the panel takes the
  // picking cursor from the resources.
  panel->setCursor(qvres::customCursor(13));
  return panel;
}

} // namespace

void TMASTERFORM::buildGraphicsPage() {
  // Buttons of one group index are exclusive: one stays down, and a click on it keeps it down.
  std::map<int, QButtonGroup *> groups;
  const auto place = [&](QWidget *page, const std::vector<GraphicsButton> &buttons) {
    int index = 0;
    for (const GraphicsButton &b : buttons) {
      QIcon icon = b.group == 1 ? shapeGlyph(b.shape) : PadGlyph(b.mark, tintOf(b.group));
      if (b.group != 0)
        icon.addPixmap(downGlyph(icon), QIcon::Normal, QIcon::On);
      QToolButton *button = vcl::SpeedButton(page, b.name, b.hint, icon, QSize(24, 24),
                                             QRect(2 + (index % 2) * 30, 2 + (index / 2) * 30, 30, 30));
      ++index;
      if (b.group != 0) {
        button->setCheckable(true);
        QButtonGroup *&group = groups[b.group];
        if (!group) {
          group = new QButtonGroup(this);
          group->setExclusive(true);
        }
        group->addButton(button, b.group);
      }
      vcl::connect(button, &QToolButton::clicked, this, [this, h = b.handler] { (this->*h)(); });
    }
  };
  QWidget *one = Graphics_Pad->widget(0);
  QWidget *two = Graphics_Pad->widget(1);
  place(one, pageOne());
  place(two, pageTwo());

  const auto find = [this](const char *name) { return findChild<QToolButton *>(name); };
  Erasersize6 = find("Erasersize6");
  Emode1 = find("Emode1");
  Pmode1 = find("Pmode1");
  BrushBlendTool_Tool = find("BrushBlendTool_Tool");
  CloneTool_Tool = find("CloneTool_Tool");
  SelfCloneTool_Tool = find("SelfCloneTool_Tool");
  for (QToolButton *down : {Erasersize6, Emode1, Pmode1})
    down->setChecked(true);

  const int below = 2 + int((pageOne().size() + 1) / 2) * 30 + 4;
  Current_Brush = new TShape(one, "Current_Brush");
  Current_Brush->setGeometry(4, below, 56, 36);
  Current_Brush->SetShape(stEllipse);
  Current_Brush->SetBrushStyle(bsDiagCross);
  Current_Brush->SetBrushColor(clAqua);
  Current_Brush->SetHint("Current Hatch Pattern or Flood Pattern - Click for full Colour Chart");
  Current_Brush->OnMouseDown = [this](TMouseButton, TShiftState, int, int) { Current_BrushMouseDown(); };
  Current_Colour = colourPanel(one, "Current_Colour",
                               "Currently Selected Colour for Drawing or Flood Fill - Click to Pick Colour from Image",
                               4, below + 40);
  Current_Colour->OnClick = [this] { Current_ColourClick(); };
  FloodMatchColourSample =
      colourPanel(one, "FloodMatchColourSample",
                  "Fill  Match Sample - Flood  or Only Flood  this Colour - Click to Pick Colour from Image", 34,
                  below + 40);
  FloodMatchColourSample->OnClick = [this] { FloodMatchColourSampleClick(); };

  vcl::connect(Graphics_Tab, &QTabBar::currentChanged, this, [this] { Graphics_TabClick(); });
  vcl::connect(Graphics_Tab, &QTabBar::tabBarClicked, this, [this](int index) {
    if (index >= 0 && index == Graphics_Tab->currentIndex())
      Graphics_TabClick();
  });
}

void TMASTERFORM::Graphics_TabClick() { Graphics_Pad->setCurrentIndex(Graphics_Tab->currentIndex()); }

// ---- tools ----

void TMASTERFORM::Spray_Colour_toolClick() { Main->SetPadTool(2); }
void TMASTERFORM::Spray_Hatch_toolClick() { Main->SetPadTool(3); }

void TMASTERFORM::Floodtoborder_toolClick() {
  // The flood cursor shows before any pending work runs.
  Main->MainImage->SetCursor(15);
  Application->ProcessMessages();
  Main->PadTool = 7;
}

void TMASTERFORM::FloodSurface_ToolClick() {
  Main->MainImage->SetCursor(15);
  Application->ProcessMessages();
  Main->PadTool = 8;
}

void TMASTERFORM::RubTune_ToolClick() {
  Main->SetPadTool(6);
  // Rub-tune strokes read the picture as it is now.
  Main->ScratchImage->Picture()->Assign(Main->MainImage->Picture());
}

void TMASTERFORM::BrushBlendTool_ToolClick() { Main->SetPadTool(9); }

void TMASTERFORM::CloneTool_ToolClick() {
  Main->SetPadTool(10);
  // Clone-from-copy strokes copy from the picture as it is now.
  Main->CloneImage->Picture()->Assign(Main->MainImage->Picture());
}

void TMASTERFORM::SelfCloneTool_ToolClick() { Main->SetPadTool(11); }
void TMASTERFORM::Eraser_toolClick() { Main->SetPadTool(1); }

// ---- brush shapes: they take effect at the next copy ----

void TMASTERFORM::Erasersize1Click() { PadBrushShape = 1; }
void TMASTERFORM::Erasersize2Click() { PadBrushShape = 2; }
void TMASTERFORM::Erasersize3Click() { PadBrushShape = 3; }
void TMASTERFORM::Erasersize4Click() { PadBrushShape = 4; }
void TMASTERFORM::Erasersize5Click() { PadBrushShape = 5; }
void TMASTERFORM::Erasersize6Click() { PadBrushShape = 6; }

// ---- pad commands ----

void TMASTERFORM::FullUndo_ToolClick() {
  RestorePicture(Main->MainImage, Main->UndoImage);
  RestorePicture(Main->ScratchImage, Main->UndoImage);
}

void TMASTERFORM::Update_toolClick() {
  Main->UndoImage->Picture()->Assign(Main->MainImage->Picture());
  Main->ScratchImage->Picture()->Assign(Main->MainImage->Picture());
  ApplyPadTools(Main->MainImage);
}

void TMASTERFORM::Settings_toolClick() { Settings->Show(); }
void TMASTERFORM::Align_toolClick() { Main->AlignPadToFrame(); }
void TMASTERFORM::Pad_toMainClick() { Main->Pad_OKClick(); }

// ---- colours ----

void TMASTERFORM::Current_BrushMouseDown() {
  Settings->Spray_Colour->Color = PadColour;
  if (!Settings->Spray_Colour->Execute())
    return;
  SetPadColour(Settings->Spray_Colour->Color);
  ApplyPadTools(Main->MainImage);
}

// The colour panels choose their tool and leave the tool buttons as they are.
void TMASTERFORM::Current_ColourClick() { Main->SetPadTool(5); }
void TMASTERFORM::FloodMatchColourSampleClick() { Main->SetPadTool(12); }

// ---- copy and pen modes: the canvas receives them at the next ApplyPadTools ----

void TMASTERFORM::Emode1Click() { PadCopyMode = SRCCOPY; }
void TMASTERFORM::Emode2Click() { PadCopyMode = NOTSRCCOPY; }
void TMASTERFORM::Emode3Click() { PadCopyMode = SRCPAINT; }
void TMASTERFORM::Emode4Click() { PadCopyMode = MERGECOPY; }
void TMASTERFORM::Emode5Click() { PadCopyMode = SRCAND; }

void TMASTERFORM::Pmode1Click() { PadPenMode = pmCopy; }
void TMASTERFORM::Pmode2Click() { PadPenMode = pmMaskNotPen; }
void TMASTERFORM::Pmode3Click() { PadPenMode = pmMerge; }
void TMASTERFORM::Pmode4Click() { PadPenMode = pmNotCopy; }
void TMASTERFORM::Pmode5Click() { PadPenMode = pmMask; }
