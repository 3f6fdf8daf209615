// The pad's tools over pictures of their own, with no frame and no options form: what a tool reads
// of the options it reads from the state it is handed.
#include <gtest/gtest.h>

#include <QWidget>
#include <vector>

#include "Ugfunct.h"
#include "Ughost.h"
#include "Ugtools.h"
#include "vcl_canvas.h"
#include "vcl_sysutils.h"

using namespace vcl;

namespace {

struct Pictures {
  QWidget surface;
  TImage main{&surface}, undo{&surface}, clone{&surface}, scratch{&surface}, pattern{&surface};
  PadToolOptions options;
  std::vector<TColor> shown;
  PadPictures handed;

  Pictures() {
    for (TImage *p : {&main, &undo, &clone, &scratch})
      p->Picture()->Bitmap()->SetSize(16, 16);
    pattern.Picture()->Bitmap()->SetSize(8, 8);
    handed = {&main, &undo, &clone, &scratch, [](TColor) {}, [this] { return options; },
              [this](TColor c) { shown.push_back(c); }};
  }
  TColor at(TImage &p, int x, int y) { return p.Picture()->Bitmap()->Canvas().Pixels(x, y); }
  void fill(TImage &p, TColor colour) {
    TCanvas &canvas = p.Picture()->Bitmap()->Canvas();
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        canvas.SetPixels(x, y, colour);
  }
};

} // namespace

TEST(PadAlone, TheGrabFillsThePatternItIsHanded) {
  Pictures p;
  p.main.Picture()->Bitmap()->Canvas().SetPixels(5, 6, clRed);
  p.options.HatchPattern = &p.pattern;
  PadToolAction::Make(4, p.handed)->Press(TShiftState(), 5, 6);
  EXPECT_EQ(p.at(p.pattern, 0, 0), clRed);
}

TEST(PadAlone, RubTuneBuildsOnItsStrokeOnlyWhenTheOptionsSaySo) {
  for (const bool cumulative : {false, true}) {
    SCOPED_TRACE(cumulative);
    Pictures p;
    p.main.Picture()->Bitmap()->Canvas().SetPixels(3, 3, clLime);
    p.options.Cumulative = cumulative;
    PadToolAction::Make(6, p.handed)->Release(TShiftState(), 3, 3);
    EXPECT_EQ(p.at(p.scratch, 3, 3) == clLime, cumulative);
  }
}

// The rub-tune brush alters by the ranges and biases it is handed: within or outwith the ranges,
// with a channel out of range leaving the pixel alone inside them, and clamped at 0 and 255.
TEST(PadAlone, RubTuneAltersByTheTuneItIsHanded) {
  const TColor start = RGB(100, 50, 200);
  struct Case {
    bool within;
    PadTuneChannel red, green, blue;
    TColor expected;
  };
  const Case cases[] = {
      {true, {110, 90, 20}, {60, 40, 0}, {255, 0, 0}, RGB(120, 50, 200)},
      {true, {110, 90, 20}, {40, 30, 0}, {255, 0, 0}, start},
      {false, {10, 0, 20}, {60, 40, 7}, {0, 0, 100}, RGB(120, 50, 255)},
      {false, {0, 0, -200}, {255, 0, 9}, {0, 0, 0}, RGB(0, 50, 200)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.within << " " << c.expected);
    Pictures p;
    p.fill(p.main, start);
    p.fill(p.scratch, start);
    p.options.Tune.BrushSize = 4;
    p.options.Tune.WithinRange = c.within;
    p.options.Tune.Channels[0] = c.red;
    p.options.Tune.Channels[1] = c.green;
    p.options.Tune.Channels[2] = c.blue;
    PadToolAction::Make(6, p.handed)->Press(TShiftState(), 8, 8);
    EXPECT_EQ(p.at(p.main, 8, 8), c.expected);
    EXPECT_EQ(p.at(p.main, 1, 1), start);
  }
}

// The spray hatch is square or round, and paints with the custom pattern or the pad colour, as
// the options it is handed say.
TEST(PadAlone, TheHatchTakesItsShapeAndBrushFromTheOptions) {
  struct Case {
    bool square, custom;
    TColor corner, centre;
  };
  const Case cases[] = {
      {true, false, clRed, clRed},
      {false, false, clWhite, clRed},
      {true, true, clBlue, clBlue},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.square << c.custom);
    Pictures p;
    p.fill(p.main, clWhite);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        p.pattern.Picture()->Bitmap()->Canvas().SetPixels(x, y, clBlue);
    p.options.HatchPattern = &p.pattern;
    p.options.SquareBrush = c.square;
    p.options.CustomBrush = c.custom;
    PadHatchStyle = bsSolid;
    PadHatchWidth = PadHatchHeight = 8;
    PadColour = clRed;
    PadToolAction::Make(3, p.handed)->Press(TShiftState(), 8, 8);
    EXPECT_EQ(p.at(p.main, 4, 4), c.corner);
    EXPECT_EQ(p.at(p.main, 8, 8), c.centre);
  }
}

TEST(PadAlone, APickedColourBecomesThePadColourAndIsShownThroughThePictures) {
  Pictures p;
  p.fill(p.main, RGB(1, 2, 3));
  const auto pick = PadToolAction::Make(5, p.handed);
  pick->Press(TShiftState(), 4, 4);
  pick->Release(TShiftState(), 9, 9);
  EXPECT_EQ(PadColour, RGB(1, 2, 3));
  EXPECT_EQ(p.shown, std::vector<TColor>{RGB(1, 2, 3)});
}

TEST(PadAlone, WithoutAFrameThePadFindsNoImageAndNoButtons) {
  EXPECT_FALSE(PadFrame().ImageWindowPresent());
  EXPECT_EQ(PadFrame().ActiveControl(), nullptr);
  EXPECT_THROW(PadFrame().DefaultModesDown(), Exception);
}
