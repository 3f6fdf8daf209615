/*
 * Builds the pad's options form and turns its controls into what the tools draw by. Settings leave
 * by two routes: hatch size, style and colour go straight into the program-wide drawing state,
 * while spray, tune and check box values stay in the controls until PadOptionsNow gathers them.
 * The pad colour comes back through ShowColour, which repaints the previews and resets the tune
 * bounds. Several handlers use Main without a test, so the pad window must exist before this form
 * is used.
 */
#include "Ugset.h"

#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>

#include "Ugfunct.h"
#include "Ughost.h"
#include "Uglyph.h"
#include "Ugmain.h"

using namespace vcl;

TSettings *Settings = nullptr;

namespace {

// The hatch style bar's positions 1 to 7 and the brush styles they give.
constexpr TBrushStyle HatchStyles[7] = {bsSolid, bsBDiagonal, bsFDiagonal, bsCross, bsDiagCross, bsHorizontal,
                                        bsVertical};

QScrollBar *bar(QWidget *page, const char *name, Qt::Orientation orientation, int min, int max, int position,
                const QString &hint, QRect where) {
  auto *b = new QScrollBar(orientation, page);
  b->setObjectName(name);
  // The range comes before the value, because setValue clamps to the range in force at that
  // moment.
  b->setRange(min, max);
  b->setValue(position);
  b->setSingleStep(1);
  // With a page step of 1, a click in the trough moves the bar by a single value, as the arrows
  // do.
  b->setPageStep(1);
  b->setToolTip(hint);
  b->setGeometry(where);
  return b;
}

TShape *shape(QWidget *page, const char *name, TShapeType kind, QRect where) {
  auto *s = new TShape(page, name);
  s->SetShape(kind);
  s->setGeometry(where);
  return s;
}

TLabel *label(QWidget *page, const QString &caption, int left, int top) {
  auto *l = new TLabel(page, QString(), caption);
  l->move(left, top);
  l->adjustSize();
  return l;
}

TSpinEdit *spin(QWidget *page, const char *name, int min, int max, int step, QRect where) {
  auto *s = new TSpinEdit(page, name);
  s->SetMinValue(min);
  s->SetMaxValue(max);
  s->SetIncrement(step);
  // 0 lies inside both ranges used on this form, -255 to 255 and 0 to 255.
  s->SetValue(0);
  s->setGeometry(where);
  return s;
}

// The colour of the marks on the form's buttons.
const QColor MarkColour(40, 150, 150);

// The pattern stored with the form: a small check of two colours, so that a custom brush shows
// something before any pattern is loaded or grabbed.
void storedPattern(TBitmap *bitmap) {
  // The halved coordinates make squares of 2 x 2 pixels: (0, 0) sums to 0 and is white, (2, 0)
  // sums to 1 and is black, (2, 2) sums to 2 and is white again.
  bitmap->SetSize(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      bitmap->Canvas().SetPixels(x, y, ((x / 2 + y / 2) % 2) ? clBlack : clWhite);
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
  // The pages start without a parent; addTab below gives them to the tab widget, which then owns
  // them and their controls.
  auto *hatching = new QWidget;
  hatching->setObjectName("Hatching");
  auto *spray = new QWidget;
  spray->setObjectName("Spray Gun");
  auto *tune = new QWidget;
  tune->setObjectName("Tune");
  Optionspad->addTab(hatching, "Hatching");
  Optionspad->addTab(spray, "Spray Gun");
  Optionspad->addTab(tune, "Tune");

  // ---- "Hatching" ----
  Sample_brush = shape(hatching, "Sample_brush", stEllipse, QRect(12, 8, 105, 105));
  Sample_brush->SetBrushStyle(bsDiagCross);
  Sample_brush->SetPenStyle(psClear);
  Sample_brush->SetHint("Preview of Hatch Brush Size and Shape");
  label(hatching, "Width", 130, 12);
  Brush_Width = bar(hatching, "Brush_Width", Qt::Horizontal, 2, 80, 80, "Alter Hatch Brush  -  Width",
                    QRect(175, 10, 190, 17));
  label(hatching, "Height", 130, 40);
  Brush_Height = bar(hatching, "Brush_Height", Qt::Horizontal, 2, 80, 80, "Alter Hatch Brush  -  Height",
                     QRect(175, 38, 190, 17));
  label(hatching, "Style", 130, 68);
  Hatch_Style =
      bar(hatching, "Hatch_Style", Qt::Horizontal, 1, 7, 4, "Alter Hatch Pattern", QRect(175, 66, 190, 17));
  Custom_Brush = new TCheckBox(hatching, "Custom_Brush", "Custom");
  Custom_Brush->setGeometry(175, 94, 80, 20);
  Custom_Brush->SetHint("Check this Option to Enable Custom Hatch Pattern");
  Square_Brush = new TCheckBox(hatching, "Square_Brush", "Square");
  Square_Brush->setGeometry(270, 94, 80, 20);
  Square_Brush->SetHint("Make Hatch Area Square");
  Hatch_Colour = new TColorGrid(hatching, "Hatch_Colour");
  Hatch_Colour->setGeometry(385, 8, 104, 104);
  Hatch_Colour->SetForegroundIndex(9);
  Hatch_Colour->SetHint("Select the Colour for the Hatch Pattern");
  label(hatching, "Pattern", 505, 10);
  Custom_Hatch_Pattern = new TImage(hatching, "Custom_Hatch_Pattern");
  Custom_Hatch_Pattern->setGeometry(522, 30, 9, 9);
  storedPattern(Custom_Hatch_Pattern->Picture()->Bitmap());
  Load_Custom_Hatch = SpeedButton(hatching, "Load_Custom_Hatch", "Load an 8 X 8 Bitmap to Act as Pattern",
                                  PadGlyph("Ld", MarkColour), QSize(20, 20), QRect(505, 50, 26, 26));
  Grab_Custom_Hatch = SpeedButton(hatching, "Grab_Custom_Hatch", "Grab an 8 X 8 Area to act as a Hatch Pattern",
                                  PadGlyph("Gr", MarkColour), QSize(20, 20), QRect(535, 50, 26, 26));

  // ---- "Spray Gun" ----
  label(spray, "Size", 12, 4);
  SpraySize = bar(spray, "SpraySize", Qt::Vertical, 1, 80, 40, "Adjust Spray Nozzle Size - See Preview 1 to 80",
                  QRect(16, 22, 17, 100));
  // The 40 x 40 preview repeats the bar's start value by hand, since SpraySizeChange runs only
  // when the value changes. Alter the two together.
  SpraySize_Preview = shape(spray, "SpraySize_Preview", stCircle, QRect(44, 22, 40, 40));
  SpraySize_Preview->SetBrushColor(clBlue);
  label(spray, "Droplet", 180, 4);
  DropletSize = bar(spray, "DropletSize", Qt::Vertical, 1, 10, 1, "Adjust Guns Droplet Size - See Preview 1 to 10",
                    QRect(186, 22, 17, 100));
  label(spray, "Min ", 216, 30);
  DropletPreviewA = shape(spray, "DropletPreviewA", stCircle, QRect(246, 32, 2, 2));
  DropletPreviewB = shape(spray, "DropletPreviewB", stCircle, QRect(246, 52, 5, 5));
  label(spray, "Max ", 216, 80);
  DropletPreviewC = shape(spray, "DropletPreviewC", stCircle, QRect(246, 80, 10, 10));
  for (TShape *s : {DropletPreviewA, DropletPreviewB, DropletPreviewC})
    s->SetBrushColor(clBlue);
  label(spray, "Density", 330, 4);
  SprayDensity = bar(spray, "SprayDensity", Qt::Vertical, 1, 10, 2, "Adjust Spray Guns Flood Density 1 to 10 [X 4]",
                     QRect(340, 22, 17, 100));
  // Replaces the page step of 1 that bar sets.
  SprayDensity->setPageStep(2);

  // ---- "Tune" ----
  label(tune, "Size", 8, 4);
  Tune_Brush_Size =
      bar(tune, "Tune_Brush_Size", Qt::Vertical, 4, 20, 20, "\"Tint Brush\" Size", QRect(12, 22, 17, 100));
  Tune_Brush_Size_Caption = new TLabel(tune, "Tune_Brush_Size_Caption", "20");
  Tune_Brush_Size_Caption->setGeometry(36, 64, 24, 16);
  label(tune, "Red", 140, 4);
  label(tune, "Green", 220, 4);
  label(tune, "Blue", 300, 4);
  label(tune, "Bias", 76, 26);
  label(tune, "Upper", 76, 58);
  label(tune, "Lower", 76, 90);
  // The bias runs both ways and is wide enough to push any channel value to either end: 0 + 255
  // reaches 255, and 255 - 255 reaches 0.
  const auto bias = [tune](const char *name, int left, const QString &hint) {
    TSpinEdit *s = spin(tune, name, -255, 255, 2, QRect(left, 22, 64, 24));
    s->SetHint(hint);
    QPalette aqua = s->palette();
    aqua.setColor(QPalette::Base, ToQColor(clAqua));
    s->setPalette(aqua);
    return s;
  };
  Red_Tune_Bias = bias("Red_Tune_Bias", 136, "Red Channel Bias");
  Green_Tune_Bias = bias("Green_Tune_Bias", 216, "Green Channel Bias");
  Blue_Tune_Bias = bias("Blue_Tune_Bias", 296, "Blue Channel Bias");
  Tune_Red_Upper = spin(tune, "Tune_Red_Upper", 0, 255, 1, QRect(136, 54, 64, 24));
  Tune_Green_Upper = spin(tune, "Tune_Green_Upper", 0, 255, 1, QRect(216, 54, 64, 24));
  Tune_Blue_Upper = spin(tune, "Tune_Blue_Upper", 0, 255, 1, QRect(296, 54, 64, 24));
  Tune_Red_Lower = spin(tune, "Tune_Red_Lower", 0, 255, 1, QRect(136, 86, 64, 24));
  Tune_Green_Lower = spin(tune, "Tune_Green_Lower", 0, 255, 1, QRect(216, 86, 64, 24));
  Tune_Blue_lower = spin(tune, "Tune_Blue_lower", 0, 255, 1, QRect(296, 86, 64, 24));
  // The two radio buttons share a parent, so Qt lets only one be on at a time. That is why
  // ToolOptions reads this button alone and takes "off" to mean outwith.
  Tune_Within_Range = new QRadioButton(" Within", tune);
  Tune_Within_Range->setObjectName("Tune_Within_Range");
  Tune_Within_Range->setGeometry(384, 22, 90, 20);
  Tune_Within_Range->setToolTip("Alter Pixels within Range");
  Tune_Within_Range->setChecked(true);
  Tune_Outwith_Range = new QRadioButton("Outwith", tune);
  Tune_Outwith_Range->setObjectName("Tune_Outwith_Range");
  Tune_Outwith_Range->setGeometry(384, 46, 90, 20);
  Tune_Outwith_Range->setToolTip("Alter Pixels outwith Range");
  Cumulative_Results = new TCheckBox(tune, "Cumulative_Results", "Cumulative");
  Cumulative_Results->setGeometry(384, 80, 100, 20);
  Tune_Get_Colour = SpeedButton(tune, "Tune_Get_Colour", "Get Pixel Colour", PadGlyph("Pk", MarkColour), QSize(20, 20),
                                QRect(500, 22, 26, 26));
  Tune_Colour = new TPanel(tune, "Tune_Colour");
  Tune_Colour->setGeometry(500, 56, 40, 40);
  Tune_Colour->SetBevelOuter(bvLowered);
  Tune_Colour->SetColor(clBlack);

  Optionspad->setCurrentIndex(2);

  Spray_Colour = new TColorDialog(this, "Spray_Colour");
  Spray_Colour->Options = cdFullOpen;

  // The handlers are connected after the controls have their start values, so building the form
  // runs none of them and leaves the drawing state and the pad's picture alone.
  vcl::connect(Brush_Width, &QScrollBar::valueChanged, this, [this] { Brush_WidthChange(); });
  vcl::connect(Brush_Height, &QScrollBar::valueChanged, this, [this] { Brush_HeightChange(); });
  vcl::connect(Hatch_Style, &QScrollBar::valueChanged, this, [this] { Hatch_StyleChange(); });
  Hatch_Colour->OnChange = [this] { Hatch_ColourChange(); };
  vcl::connect(Load_Custom_Hatch, &QToolButton::clicked, this, [this] { Load_Custom_HatchClick(); });
  vcl::connect(Grab_Custom_Hatch, &QToolButton::clicked, this, [this] { Grab_Custom_HatchClick(); });
  Square_Brush->OnClick = [this] { Square_BrushClick(); };
  Custom_Brush->OnClick = [this] { Custom_BrushClick(); };
  vcl::connect(DropletSize, &QScrollBar::valueChanged, this, [this] { DropletSizeChange(); });
  vcl::connect(SpraySize, &QScrollBar::valueChanged, this, [this] { SpraySizeChange(); });
  vcl::connect(Tune_Brush_Size, &QScrollBar::valueChanged, this, [this] { Tune_Brush_SizeChange(); });
  vcl::connect(Tune_Get_Colour, &QToolButton::clicked, this, [this] { Tune_Get_ColourClick(); });
}

// Takes a snapshot: later changes to the controls do not reach a PadToolOptions already handed
// out, so callers wanting current values must ask again.
PadToolOptions TSettings::ToolOptions() const {
  PadToolOptions options;
  options.SpraySize = SpraySize->value();
  options.DropletSize = DropletSize->value();
  options.SprayDensity = SprayDensity->value();
  options.Cumulative = Cumulative_Results->Checked();
  // The exception to the snapshot: this points at the form's own picture, so it shows later
  // changes to the pattern and must not outlive the form.
  options.HatchPattern = Custom_Hatch_Pattern;
  options.SquareBrush = Square_Brush->Checked();
  options.CustomBrush = Custom_Brush->Checked();
  PadTuneOptions &tune = options.Tune;
  tune.BrushSize = Tune_Brush_Size->value();
  tune.WithinRange = Tune_Within_Range->isChecked();
  // The order is that of PadTuneChannel's fields: upper, lower, bias. All are int, so a swap would
  // compile unnoticed. {200, 100, 10} means that 100 to 200 is in range and 10 is added.
  tune.Channels[0] = {Tune_Red_Upper->Value(), Tune_Red_Lower->Value(), Red_Tune_Bias->Value()};
  tune.Channels[1] = {Tune_Green_Upper->Value(), Tune_Green_Lower->Value(), Green_Tune_Bias->Value()};
  tune.Channels[2] = {Tune_Blue_Upper->Value(), Tune_Blue_lower->Value(), Blue_Tune_Bias->Value()};
  return options;
}

// Without a form the field defaults of PadToolOptions apply. They match the start values of the
// bars, such as spray size 40 and density 2, and have no hatch pattern, so the brush is plain.
// Change a start value in both places.
PadToolOptions PadOptionsNow() { return Settings ? Settings->ToolOptions() : PadToolOptions(); }

// Upper and lower bound both become the colour's own channel value, so the range shrinks to that
// single colour and bounds entered earlier are lost. For clAqua, red becomes 0 to 0, and green and
// blue 255 to 255. The biases are left as they were.
void TSettings::ShowColour(TColor colour) {
  for (TShape *preview : {DropletPreviewA, DropletPreviewB, DropletPreviewC, SpraySize_Preview, Sample_brush})
    preview->SetBrushColor(colour);
  const int red = GetRValue(colour), green = GetGValue(colour), blue = GetBValue(colour);
  Tune_Red_Upper->SetValue(red);
  Tune_Red_Lower->SetValue(red);
  Tune_Green_Upper->SetValue(green);
  Tune_Green_Lower->SetValue(green);
  Tune_Blue_Upper->SetValue(blue);
  Tune_Blue_lower->SetValue(blue);
  Tune_Colour->SetColor(colour);
}

void TSettings::FormCreate() {
  // Whatever is done stays done; a failure here troubles nobody.
  try {
    PadBrushShape = 6;
    // A frame without these buttons throws, and the rest of the block is then skipped. The copy
    // mode, hatch size, hatch style and pen mode keep their initial values, which are the same as
    // those set below.
    PadFrame().DefaultModesDown();
    PadCopyMode = SRCCOPY;
    Sample_brush->SetBrushStyle(bsDiagCross);
    Sample_brush->resize(80, 80);
    PadHatchWidth = 80;
    PadHatchHeight = 80;
    PadHatchStyle = bsDiagCross;
    PadPenMode = pmCopy;
    // Comes after the other state, because SetPadColour applies all of it to the main picture and
    // not just the colour.
    SetPadColour(clAqua);
    ApplyPadTools(Main->MainImage);
  } catch (...) {
  }
}

// The preview doubles as the store: one side is resized, the other kept, and the result read back.
// Moving the bar to 30 while the height is 80 gives a 30 x 80 preview and PadHatchWidth 30. The
// size is no canvas setting, so ApplyPadTools is not needed.
void TSettings::Brush_WidthChange() {
  Sample_brush->resize(Brush_Width->value(), Sample_brush->height());
  PadHatchWidth = int16_t(Sample_brush->width());
}

// Works as Brush_WidthChange does, with the width kept.
void TSettings::Brush_HeightChange() {
  Sample_brush->resize(Sample_brush->width(), Brush_Height->value());
  PadHatchHeight = int16_t(Sample_brush->height());
}

void TSettings::Hatch_StyleChange() {
  const int position = Hatch_Style->value();
  // The bar counts from 1 and the table from 0: position 1 reads entry 0, bsSolid, and position 5
  // reads entry 4, bsDiagCross. The test guards the table against any other position.
  if (position >= 1 && position <= 7)
    Sample_brush->SetBrushStyle(HatchStyles[position - 1]);
  // Holds the style's ordinal, not the bar's position, since ApplyPadTools casts it straight to
  // TBrushStyle. It is read back from the preview, so a position outside the table would leave the
  // style unchanged.
  PadHatchStyle = Sample_brush->BrushStyle();
  PadFrame().ShowBrushStyle(TBrushStyle(PadHatchStyle));
  ApplyPadTools(Main->MainImage);
}

void TSettings::Hatch_ColourChange() {
  // The grid sets the colour of the whole pad, not of the hatch alone: pen, previews and tune
  // bounds follow too.
  SetPadColour(Hatch_Colour->ForegroundColor());
  ApplyPadTools(Main->MainImage);
}

void TSettings::Load_Custom_HatchClick() {
  if (!Main->Diskcontrol)
    throw Exception("the pad has no open dialog");
  Main->Diskcontrol->FilterIndex = 0;
  // Cancelling leaves both the pattern and the brush as they were.
  if (!Main->Diskcontrol->Execute())
    return;
  // A file that is no readable bitmap throws before the pattern changes, so the old one stays.
  Custom_Hatch_Pattern->Picture()->LoadFromFile(Main->Diskcontrol->FileName);
  // Hands the new pattern to the brush at once if the custom box is ticked; otherwise the brush
  // stays plain and the pattern waits in the form.
  ApplyPadTools(Main->MainImage);
}

// Nothing is grabbed yet: tool 4 becomes current, and the mouse on the pad's picture drives it
// from there.
void TSettings::Grab_Custom_HatchClick() { Main->SetPadTool(4); }

// Updates the preview and the frame's indicator only. There is no global for the shape;
// ToolOptions reads the box itself.
void TSettings::Square_BrushClick() {
  const TShapeType kind = Square_Brush->Checked() ? stRectangle : stEllipse;
  Sample_brush->SetShape(kind);
  PadFrame().ShowBrushShape(kind);
}

// ApplyPadTools reads the box afresh: ticking it puts the pattern into the brush, and clearing it
// brings back the plain style in PadColour.
void TSettings::Custom_BrushClick() { ApplyPadTools(Main->MainImage); }

void TSettings::DropletSizeChange() {
  const int size = DropletSize->value();
  for (TShape *preview : {DropletPreviewB, DropletPreviewA, DropletPreviewC})
    preview->resize(size, size);
}

// Keeps the preview circular by giving both sides the bar's value. No drawing state changes,
// because ToolOptions reads the bar.
void TSettings::SpraySizeChange() { SpraySize_Preview->resize(SpraySize->value(), SpraySize->value()); }

void TSettings::Tune_Brush_SizeChange() { Tune_Brush_Size_Caption->SetCaption(QString::number(Tune_Brush_Size->value())); }

// Like the grab button, this only chooses a tool, here 5; the bounds and Tune_Colour change when
// ShowColour is next called.
void TSettings::Tune_Get_ColourClick() { Main->SetPadTool(5); }
