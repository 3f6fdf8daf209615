// Channel split, the straight and the aligned merge, the mask copy and the align window, driven
// in-process through the real start-up and the scripted Ui.
#include <QGroupBox>
#include <QMdiArea>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <vector>

#include "compute/Ualign.h"
#include "compute/Uchannel.h"
#include "frame/Umaster.h"
#include "frame/Uprogram.h"
#include "image/Ubackgnd.h"
#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "image/Uroutine.h"
#include "settings/Uprefs.h"
#include "testimages.h"
#include "vcl.h"
#include "vcl_uitest.h"
#include "workstationtest.h"

using namespace vcl;

// Found by argument lookup, so beside the kit's own type.
static bool operator==(const IkPixel &a, const IkPixel &b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
// gtest prints a differing pixel through this; without the casts the bytes would come out as
// characters.
static std::ostream &operator<<(std::ostream &os, const IkPixel &p) {
  return os << "(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ", " << int(p.a) << ")";
}

namespace {

using qvtest::paint;
using qvtest::Pattern;
using qvtest::pixel;

// A failed ASSERT leaves only this helper, at the first pixel that differs, and the calling test
// goes on. The size is checked first so that no row outside the image is read.
void expectImage(TPicBuf *control, int width, int height, const Pattern &expected) {
  ASSERT_EQ(control->ImageBitsPerPixel(), 24);
  ASSERT_EQ(control->ImageWidthPx(), width);
  ASSERT_EQ(control->ImageHeightPx(), height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      ASSERT_EQ(pixel(control, x, y), expected(x, y)) << "at " << x << ", " << y;
}

// Red changes with x alone, green with y alone and blue with both, so swapped channels or shifted
// rows show up. Pixel (0, 0) is (200, 10, 30) and pixel (2, 1) is (198, 11, 45). Wide images wrap
// within the byte.
IkPixel picture(int x, int y) { return {uint8_t(200 - x), uint8_t(10 + y), uint8_t(30 + x * 7 + y), 0}; }

// Each test starts from a running workstation with no image open and works on the three channel
// buffers of the background form.
class ChannelTest : public qvtest::WorkstationTest {
protected:
  void SetUp() override {
    WorkstationTest::SetUp();
    if (HasFatalFailure())
      return;
    // Borrowed pointers, taken only after the start-up because the form that owns the buffers does
    // not exist before it.
    red = BACKGROUND->Redbuffer.get();
    green = BACKGROUND->Greenbuffer.get();
    blue = BACKGROUND->Bluebuffer.get();
  }
  void TearDown() override {
    // These are globals that the end of the workstation does not touch here, so a pick, an offset
    // or a grey request would otherwise carry over into the next test.
    PickPoints = {};
    MergeOffsets = {};
    ChannelAsGrey = 0;
    WorkstationTest::TearDown();
  }

  // Opens a new 24-bit window and paints the pattern into its picture. It uses EXPECT because
  // ASSERT cannot be used in a function that returns a value; the result is null when no window
  // became active.
  TDISPLAY *image(int width, int height, const Pattern &pattern) {
    EXPECT_TRUE(CreateNewImage(24, width, height, 0, "Source"));
    TDISPLAY *d = ActiveImage();
    if (d)
      paint(d->PicBuf1, width, height, pattern);
    return d;
  }

  // Compared before and after a refused operation to show that it opened no window.
  int windows() const { return MASTERFORM->MDIChildCount(); }

  // The status bar describes the window's image as it is after its rows were written.
  static void expectStatusOf(TDISPLAY *window) {
    TPicBuf *p = window->PicBuf1;
    const int colours = ImagingKit.ikGetColorCount(p->ControlHandle());
    // The picture varies in each channel, so even a split of it has more than one colour: the
    // green of a 3 by 2 picture is 10 in one row and 11 in the other.
    EXPECT_GT(colours, 1);
    EXPECT_EQ(MASTERFORM->Properties->Caption().toStdString(),
              QString("[ %1 - %2 ] [ 24 ] [ %3 ]").arg(p->ImageWidthPx()).arg(p->ImageHeightPx()).arg(colours).toStdString());
  }

  TPicBuf *red = nullptr, *green = nullptr, *blue = nullptr;
};

// Runs each channel in colour and in grey. The grey form repeats the channel's byte in all three
// places, the coloured one leaves the other two at zero, and the caption is the same for both.
TEST_F(ChannelTest, ASplitKeepsOneChannelInItsColourOrAsGreyAndMarksTheWindow) {
  struct Case {
    int channel;
    uint8_t grey;
    IkPixel expected; // of the pixel (200, 10, 30)
    const char *caption;
  };
  const Case cases[] = {
      {0, 0, {200, 0, 0, 0}, "Red Channel Data"},     {0, 1, {200, 200, 200, 0}, "Red Channel Data"},
      {1, 0, {0, 10, 0, 0}, "Green Channel Data"},    {1, 1, {10, 10, 10, 0}, "Green Channel Data"},
      {2, 0, {0, 0, 30, 0}, "Blue Channel Data"},     {2, 1, {30, 30, 30, 0}, "Blue Channel Data"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.caption + std::string(c.grey ? " grey" : ""));
    // A new source for each case, since the split works on the active image and the case before
    // left its own result active.
    TDISPLAY *source = image(3, 2, picture);
    ASSERT_NE(source, nullptr);
    ChannelAsGrey = c.grey;
    CreateChannelImage(c.channel, c.grey);
    // The grey request holds for one split only: the call clears it, so the next split is in
    // colour unless it is asked for again.
    EXPECT_EQ(ChannelAsGrey, 0);
    TDISPLAY *made = ActiveImage();
    ASSERT_NE(made, source);
    // The tag tells the windows apart: 1, 2 and 3 for red, green and blue, and 0 for an ordinary
    // image.
    EXPECT_EQ(made->Tag(), c.channel + 1);
    EXPECT_EQ(source->Tag(), 0);
    EXPECT_EQ(made->Caption(), c.caption);
    EXPECT_TRUE(made->Visible());
    // The new window takes its assign mode from the choice in the preferences.
    EXPECT_EQ(made->PicBuf1->AssignMode(), PREFERENCES->Displayassignmode->currentIndex());
    // Literal numbers here, so that a mistake in the rule worked out below cannot hide one in the
    // split.
    EXPECT_EQ(pixel(made->PicBuf1, 0, 0), c.expected);
    // Every other pixel follows the same rule; the source is left as it was.
    expectImage(made->PicBuf1, 3, 2, [&](int x, int y) {
      const IkPixel p = picture(x, y);
      const uint8_t v = c.channel == 0 ? p.r : c.channel == 1 ? p.g : p.b;
      if (c.grey)
        return IkPixel{v, v, v, 0};
      return IkPixel{uint8_t(c.channel == 0 ? v : 0), uint8_t(c.channel == 1 ? v : 0), uint8_t(c.channel == 2 ? v : 0), 0};
    });
    expectImage(source->PicBuf1, 3, 2, picture);
    expectStatusOf(made);
  }
}

TEST_F(ChannelTest, ASplitRefusesRowsTooWideForTheScanLineAndDropsTheGreyRequest) {
  // 1800 is the first width refused and 1799 the last accepted, so the two images stand on either
  // side of the limit.
  TDISPLAY *wide = image(1800, 1, picture);
  ASSERT_NE(wide, nullptr);
  const int before = windows();
  ChannelAsGrey = 1;
  // The message is announced to the scripted Ui before the call that raises it.
  ui.ExpectMessage("Image X-Resolution must be less than 1800 Pixels.");
  CreateChannelImage(0, ChannelAsGrey);
  EXPECT_EQ(ChannelAsGrey, 0);
  EXPECT_EQ(windows(), before);

  // The widest row accepted, split in colour now that the grey request is gone.
  image(1799, 1, [](int, int) { return IkPixel{7, 8, 9, 0}; });
  CreateChannelImage(0, ChannelAsGrey);
  TDISPLAY *made = ActiveImage();
  EXPECT_EQ(made->Tag(), 1);
  // The last pixel of the row, so the whole width was split: of (7, 8, 9) only the red 7 is left.
  EXPECT_EQ(pixel(made->PicBuf1, 1798, 0), (IkPixel{7, 0, 0, 0}));
}

TEST_F(ChannelTest, ASplitWithoutAnActiveImageIsReportedAndStillDropsTheGreyRequest) {
  ChannelAsGrey = 1;
  // No image was opened, so the split finds nothing to work on; it reports this and must still
  // clear the request.
  ui.ExpectMessage("Channel Creation failed - Code UGlobals 377. OK to Continue.");
  CreateChannelImage(1, ChannelAsGrey);
  EXPECT_EQ(ChannelAsGrey, 0);
  EXPECT_EQ(windows(), 0);
}

TEST_F(ChannelTest, MergingTheThreeChannelImagesOfAPictureRebuildsIt) {
  TDISPLAY *source = image(5, 4, picture);
  ASSERT_NE(source, nullptr);
  // A coloured red, a grey green and a coloured blue channel image: each buffer gives only its own byte.
  TPicBuf *buffers[] = {red, green, blue};
  for (int channel = 0; channel < 3; ++channel) {
    // Each split makes its own window the active one; without going back to the source the next
    // channel would be taken from the previous split.
    MASTERFORM->MDIClient()->setActiveSubWindow(source->MDIWindow());
    ASSERT_EQ(ActiveImage(), source);
    // Only green is split as grey. Its buffer then holds the green value in all three bytes, and
    // the merge must not let those reach red or blue.
    CreateChannelImage(channel, channel == 1);
    ASSERT_EQ(ImagingKit.ikAssign(buffers[channel]->ControlHandle(), 0, ActiveImage()->PicBuf1->ControlHandle(), 0), IK_OK);
  }
  MergeChannels();
  TDISPLAY *merged = ActiveImage();
  EXPECT_EQ(merged->Caption(), "RGB Merge");
  EXPECT_EQ(merged->Tag(), 0);
  // Pixel (4, 3), for example, must come back as (196, 13, 61), each byte from a different buffer.
  expectImage(merged->PicBuf1, 5, 4, picture);
  expectStatusOf(merged);
}

TEST_F(ChannelTest, AMergeRefusesBuffersTooWideOrOfDifferentSizes) {
  struct Case {
    int rw, rh, gw, gh, bw, bh;
    const char *text;
  };
  const char *same = "R,G,B Images Must have the Same X/Y resolutions. Choose OK to Continue.";
  // The widths are tested before the sizes, red first, then green, then blue: 10 beside 1800 gives
  // the width message although the sizes differ too. The pair 90 and 110 lies evenly around 100,
  // so differences that were merely added up would cancel out.
  const Case cases[] = {
      {1800, 1, 1800, 1, 1800, 1, "Red Image X-Resolution must be less than 1800 Pixels."},
      {10, 1, 1800, 1, 1800, 1, "Green Image X-Resolution must be less than 1800 Pixels."},
      {10, 1, 10, 1, 1800, 1, "Blue Image X-Resolution must be less than 1800 Pixels."},
      {100, 100, 90, 100, 110, 100, same},
      {100, 100, 100, 100, 110, 100, same},
      {100, 100, 100, 90, 100, 110, same},
      {100, 100, 100, 100, 100, 110, same},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    paint(red, c.rw, c.rh, picture);
    paint(green, c.gw, c.gh, picture);
    paint(blue, c.bw, c.bh, picture);
    const int before = windows();
    // Both merges must refuse with the same text, and the message is announced once for each call.
    for (bool aligned : {false, true}) {
      ui.ExpectMessage(c.text);
      aligned ? MergeChannelsAligned() : MergeChannels();
    }
    EXPECT_EQ(windows(), before);
  }
}

TEST_F(ChannelTest, AnAlignedMergeTakesRedAndBlueFromThePickedPointsAndRepeatsTheEdges) {
  const int w = 8, h = 6;
  // Gives each position its own value in this small image: (7, 1) is 113 and the largest, at (7,
  // 5), is 117, so a value tells where it was taken from.
  auto code = [](int x, int y) { return uint8_t(x * 16 + y); };
  paint(red, w, h, [&](int x, int y) { return IkPixel{code(x, y), 1, 2, 0}; });
  paint(green, w, h, [&](int x, int y) { return IkPixel{3, code(x, y), 4, 0}; });
  paint(blue, w, h, [&](int x, int y) { return IkPixel{5, 6, code(x, y), 0}; });

  // Red point 5 right of and 2 above the anchor; blue 1 left of and 3 below it.
  PickPoints.Anchor = {2, 3};
  PickPoints.Red = {7, 1};
  PickPoints.Blue = {1, 6};
  // An offset is the picked point less the anchor: red is 7 - 2 = 5 and 1 - 3 = -2, blue is 1 - 2
  // = -1 and 6 - 3 = 3.
  ComputeMergeOffsets();
  EXPECT_EQ(MergeOffsets.RedX, 5);
  EXPECT_EQ(MergeOffsets.RedY, -2);
  EXPECT_EQ(MergeOffsets.BlueX, -1);
  EXPECT_EQ(MergeOffsets.BlueY, 3);

  MergeChannelsAligned();
  TDISPLAY *merged = ActiveImage();
  EXPECT_EQ(merged->Caption(), "RGB Merge");
  // Green stays in place, while red and blue are read at the shifted position, held inside the
  // image. At (5, 0) red would come from (10, -2) and is taken from the corner (7, 0), which is
  // 112.
  expectImage(merged->PicBuf1, w, h, [&](int x, int y) {
    return IkPixel{code(std::clamp(x + 5, 0, w - 1), std::clamp(y - 2, 0, h - 1)), code(x, y),
                   code(std::clamp(x - 1, 0, w - 1), std::clamp(y + 3, 0, h - 1)), 0};
  });
  // The feature picked in the red image lands on the anchor.
  EXPECT_EQ(pixel(merged->PicBuf1, 2, 3).r, code(7, 1));

  // The straight merge ignores the offsets.
  MergeChannels();
  // Each buffer holds the same code in its own byte, so without a shift the merge is a pure grey.
  expectImage(ActiveImage()->PicBuf1, w, h, [&](int x, int y) { return IkPixel{code(x, y), code(x, y), code(x, y), 0}; });
}

TEST_F(ChannelTest, OffsetsThatDoNotFitSixteenBitsAreReportedAndTheOldOnesKept) {
  MergeOffsets = {1, 2, 3, 4};
  // The red offset would be 30000 - (-30000) = 60000, beyond the 32767 that a signed 16-bit number
  // can hold.
  PickPoints.Anchor = {-30000, 0};
  PickPoints.Red = {30000, 0};
  ui.ExpectMessage("Offset failed - Code UGlobals 621. OK to Continue.");
  ComputeMergeOffsets();
  EXPECT_EQ(MergeOffsets.RedX, 1);
  EXPECT_EQ(MergeOffsets.BlueY, 4);
}

TEST_F(ChannelTest, TheMaskCopyBlendsTheSourceIntoTheDestinationAtTheMasksGrey) {
  struct Case {
    int grey;
    IkPixel expected;
  };
  // The two ends of the blend: a mask of 255 gives the source (200, 50, 0) and a mask of 0 leaves
  // the destination (0, 0, 100). Red is the source, green the mask and blue the destination.
  for (const Case &c : {Case{255, {200, 50, 0, 0}}, Case{0, {0, 0, 100, 0}}}) {
    SCOPED_TRACE(c.grey);
    paint(red, 4, 3, [](int, int) { return IkPixel{200, 50, 0, 0}; });
    paint(blue, 4, 3, [](int, int) { return IkPixel{0, 0, 100, 0}; });
    // An 8-bit mask is accepted: only the source and the destination must be 24-bit.
    ASSERT_EQ(ImagingKit.ikInit(green->ControlHandle(), 8, 4, 3, RGB(c.grey, c.grey, c.grey)), IK_OK);
    MaskCopyBuffers();
    TDISPLAY *made = ActiveImage();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Caption(), "MASK IMAGE");
    EXPECT_EQ(made->PicBuf1->AssignMode(), 0);
    // The blend is written into the blue buffer itself, and the new window shows the same result.
    expectImage(blue, 4, 3, [&](int, int) { return c.expected; });
    expectImage(made->PicBuf1, 4, 3, [&](int, int) { return c.expected; });
    // The window holds a copy: later changes to the buffer do not reach it.
    paint(blue, 4, 3, [](int, int) { return IkPixel{1, 1, 1, 0}; });
    expectImage(made->PicBuf1, 4, 3, [&](int, int) { return c.expected; });
  }
}

TEST_F(ChannelTest, TheMaskCopyNamesTheFirstBufferThatCannotTakeItsRole) {
  // Puts all three buffers back to valid 24-bit pictures, so that each case is refused for its own
  // fault and not for one left by the case before.
  auto reset = [&] {
    for (TPicBuf *b : {red, green, blue})
      paint(b, 2, 2, picture);
  };
  auto clear = [](TPicBuf *b) { ASSERT_EQ(ImagingKit.ikClear(b->ControlHandle()), IK_OK); };
  // Keeps the size at 2 by 2, so the depth is the only thing wrong with the buffer.
  auto eightBit = [](TPicBuf *b) { ASSERT_EQ(ImagingKit.ikInit(b->ControlHandle(), 8, 2, 2, 0), IK_OK); };
  struct Case {
    std::function<void()> spoil;
    const char *text;
  };
  // There is no case for an 8-bit mask, as that is accepted. The two spaces in the mask's text
  // belong to the message.
  const Case cases[] = {
      {[&] { clear(red); }, "\"Source\" Image for Mask Operation is Not Valid. Choose OK to Continue."},
      {[&] { eightBit(red); }, "Source Image must be 24 Bit. Choose OK to Continue."},
      {[&] { clear(green); }, "\"Mask\" Image for  Mask Operation is Not Valid. Choose OK to Continue."},
      {[&] { clear(blue); }, "\"Destination\" Image for Mask Operation is Not Valid. Choose OK to Continue."},
      {[&] { eightBit(blue); }, "Destination Image Must be 24 Bit. Choose OK to Continue."},
      // The source is tested before the mask, whatever the mask holds.
      {[&] { clear(green); eightBit(red); }, "Source Image must be 24 Bit. Choose OK to Continue."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    reset();
    c.spoil();
    const int before = windows();
    ui.ExpectMessage(c.text);
    MaskCopyBuffers();
    EXPECT_EQ(windows(), before);
  }
}

TEST_F(ChannelTest, TheAlignWindowEditsTheThreeBufferOrigins) {
  ASSERT_NE(Alignoptions, nullptr);
  TAlignoptions &a = *Alignoptions;
  EXPECT_EQ(a.Caption(), "Align Functions");
  EXPECT_EQ(a.ClientWidth(), 212);
  EXPECT_EQ(a.ClientHeight(), 284);
  EXPECT_EQ(a.FormStyle(), fsStayOnTop);
  EXPECT_EQ(a.GroupBox1->title(), "Mask Source Buffer");
  EXPECT_EQ(a.GroupBox2->title(), "Mask Mask Buffer");
  EXPECT_EQ(a.GroupBox3->title(), "Mask Destination Buffer");
  EXPECT_EQ(a.Exit_Align->toolTip(), "Exit Align Module");
  EXPECT_EQ(a.Reset_offset->toolTip(), "Reset and Apply offsets to Zero");
  EXPECT_EQ(a.Apply_offset->toolTip(), "Apply offset Values to Buffers");

  // In the same order as origins() below, so the two lists can be compared element by element.
  TSpinEdit *edits[] = {a.redx, a.redy, a.greenx, a.greeny, a.bluex, a.bluey};
  auto origins = [&] {
    return std::vector<int>{red->Xorigin(), red->Yorigin(), green->Xorigin(), green->Yorigin(), blue->Xorigin(),
                            blue->Yorigin()};
  };
  // Shown before anything is typed, because an activation reloads the fields from the buffers and
  // would replace the text.
  a.Show();
  a.redx->SetText("-20");
  a.redy->SetText("3");
  a.greenx->SetText("700");
  a.greeny->SetText("x"); // reads as 500
  a.bluex->SetText("-1");
  a.bluey->SetText("0");
  // Found by its component name and clicked, so the test goes through the button's own connection
  // and not straight to the handler.
  a.findChild<QToolButton *>("Apply_offset")->click();
  EXPECT_EQ(origins(), (std::vector<int>{-20, 3, 700, 500, -1, 0}));

  // Values typed but not applied give way to the buffers' origins on the next activation.
  a.redx->SetText("99");
  // Called directly, so the test does not depend on the platform delivering an activation.
  a.FormActivate();
  std::vector<int> shown;
  for (TSpinEdit *e : edits)
    shown.push_back(e->Value());
  EXPECT_EQ(shown, origins());

  // A value past the 16-bit origins changes no buffer.
  a.bluey->SetText("40000");
  ui.ExpectMessage("Align System Error.");
  a.findChild<QToolButton *>("Apply_offset")->click();
  EXPECT_EQ(origins(), (std::vector<int>{-20, 3, 700, 500, -1, 0}));

  // Resetting needs no Apply after it: the buffers and the fields both go to zero, the refused
  // 40000 included.
  a.findChild<QToolButton *>("Reset_offset")->click();
  EXPECT_EQ(origins(), std::vector<int>(6, 0));
  for (TSpinEdit *e : edits)
    EXPECT_EQ(e->Value(), 0);

  a.findChild<QToolButton *>("Exit_Align")->click();
  // Exit only hides the window; the form still exists and can be asked.
  EXPECT_FALSE(a.Visible());
}

} // namespace
