// The pad's tools over pictures of their own, with no frame and no options form: what a tool reads
// of the options it reads from the state it is handed.
#include <gtest/gtest.h>

#include <QWidget>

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
  PadPictures handed;

  Pictures() {
    for (TImage *p : {&main, &undo, &clone, &scratch})
      p->Picture()->Bitmap()->SetSize(16, 16);
    pattern.Picture()->Bitmap()->SetSize(8, 8);
    handed = {&main, &undo, &clone, &scratch, [](TColor) {}, [this] { return options; }};
  }
  TColor at(TImage &p, int x, int y) { return p.Picture()->Bitmap()->Canvas().Pixels(x, y); }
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

TEST(PadAlone, WithoutAFrameThePadFindsNoImageAndNoButtons) {
  EXPECT_FALSE(PadFrame().ImageWindowPresent());
  EXPECT_EQ(PadFrame().ActiveControl(), nullptr);
  EXPECT_THROW(PadFrame().DefaultModesDown(), Exception);
}
