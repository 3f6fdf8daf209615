// The tune and tint dialogs: previews rebuilt row by row from the active image window, the labels
// of their bars, the copies in and out of the preview, gamma and the brightness and contrast steps,
// driven through the real start-up under the scripted Ui.
#include <QWidget>
#include <array>
#include <vector>

#include "frame/Umaster.h"
#include "frame/Uprogram.h"
#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "image/Uroutine.h"
#include "tune/Utint.h"
#include "tune/Utune.h"
#include "vcl.h"
#include "vcl_uitest.h"
#include "win.h"
#include "workstationtest.h"

using namespace vcl;

// This stands outside the unnamed namespace so that std::vector's own comparison finds it through
// argument-dependent lookup. The a member counts too, so expected pixels spell out its 0.
bool operator==(const IkPixel &a, const IkPixel &b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

namespace {

using Pixels = std::vector<IkPixel>;
using Rgb = std::vector<std::array<int, 3>>;

Rgb rgb(const Pixels &p) {
  Rgb out;
  for (const IkPixel &x : p)
    out.push_back({x.r, x.g, x.b});
  return out;
}

// Tests make an active image window with openRow or openBlank, drive the global Tuner and Tint
// forms, and compare the pixels of a preview or window. A preview is computed from the active
// window, while gamma and the brightness and contrast steps work on what the preview already
// holds.
class TuneTest : public qvtest::WorkstationTest {
protected:
  void SetUp() override {
    WorkstationTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_NE(Tuner, nullptr);
    ASSERT_NE(Tint, nullptr);
  }

  // A new active image window of one row holding the pixels given.
  static TPicBuf *openRow(const Pixels &row, int bits = 24) {
    if (!CreateNewImage(bits, int(row.size()), 1, RGB(0, 0, 0), "Test Image") || !ActiveImage())
      return nullptr;
    TPicBuf *image = ActiveImage()->PicBuf1;
    if (bits == 24) {
      Pixels line(IK_SCANLINE_ELEMENTS);
      // Element 0 of a scan line is not a pixel, so copying starts at element 1, as reading does
      // in pixels below.
      std::copy(row.begin(), row.end(), line.begin() + 1);
      EXPECT_EQ(ImagingKit.ikPutScanLine(image->ControlHandle(), 0, line.data()), IK_OK);
    }
    return image;
  }
  static TPicBuf *openBlank(int width, int height, int bits = 24) {
    if (!CreateNewImage(bits, width, height, RGB(9, 9, 9), "Test Image") || !ActiveImage())
      return nullptr;
    return ActiveImage()->PicBuf1;
  }
  static Pixels pixels(TPicBuf *image) {
    Pixels out, line(IK_SCANLINE_ELEMENTS);
    for (int y = 0; y < image->ImageHeightPx(); ++y) {
      EXPECT_EQ(ImagingKit.ikGetScanLine(image->ControlHandle(), y, line.data()), IK_OK);
      out.insert(out.end(), line.begin() + 1, line.begin() + 1 + image->ImageWidthPx());
    }
    return out;
  }
};

TEST_F(TuneTest, PreviewsApplyEachModesRuleToEveryChannel) {
  const Pixels source = {{0, 0, 0, 0}, {1, 3, 5, 0}, {7, 200, 10, 0}, {255, 128, 2, 0}};
  struct Case {
    const char *what;
    char mode;
    int r, g, b; // bar positions
    Rgb expected;
  };
  // Offset and tint bars run backwards: position -40 adds 40, so 1 becomes 41 and 255 stays 255.
  // The percent rows fit a factor of (250 - position) / 100: 150 gives 1, 50 gives 2, and 175
  // gives 0.75, which takes 10 to 7.5 and then to 8.
  const Case cases[] = {
      // Offsets leave black channels black; tints lift them too.
      {"offset top end", 'T', -255, 0, 255, {{0, 0, 0}, {255, 3, 0}, {255, 200, 0}, {255, 128, 0}}},
      {"offset small", 'T', -40, 2, 0, {{0, 0, 0}, {41, 1, 5}, {47, 198, 10}, {255, 126, 2}}},
      {"tint top end", 'C', -255, 100, 0, {{255, 0, 0}, {255, 0, 5}, {255, 100, 10}, {255, 28, 2}}},
      {"tint bottom", 'C', 255, -10, 1, {{0, 10, 0}, {0, 13, 4}, {0, 210, 9}, {0, 138, 1}}},
      {"percent neutral", 'P', 150, 150, 150, {{0, 0, 0}, {1, 3, 5}, {7, 200, 10}, {255, 128, 2}}},
      // Halving: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, 3.5 -> 4, 127.5 -> 128, 1 -> 1.
      {"percent halves to even", 'P', 200, 200, 200, {{0, 0, 0}, {0, 2, 2}, {4, 100, 5}, {128, 64, 1}}},
      {"percent doubles and clamps", 'P', 50, 50, 175, {{0, 0, 0}, {2, 6, 4}, {14, 255, 8}, {255, 255, 2}}},
  };
  ASSERT_NE(openRow(source), nullptr);
  for (const Case &c : cases) {
    // The mode decides both which bars matter and which form's preview is filled: 'C' belongs to
    // Tint, 'T' and 'P' to Tuner.
    if (c.mode == 'C') {
      Tint->Rchannel->setValue(c.r), Tint->Gchannel->setValue(c.g), Tint->Bchannel->setValue(c.b);
    } else if (c.mode == 'T') {
      Tuner->red->setValue(c.r), Tuner->green->setValue(c.g), Tuner->blue->setValue(c.b);
    } else {
      Tuner->redprcnt->setValue(c.r), Tuner->greenprcnt->setValue(c.g), Tuner->blueprcnt->setValue(c.b);
    }
    // Cleared after the bars have moved, so the history holds what TunePreview alone does to the
    // cursor.
    Screen->ClearCursorHistory();
    // The window's pixels stay as they are through the loop, so each case starts from the same
    // source and not from the result of the case before.
    TunePreview(c.mode);
    TPicBuf *preview = c.mode == 'C' ? Tint->PicBuf1 : Tuner->PicBuf1;
    EXPECT_EQ(preview->ImageBitsPerPixel(), 24) << c.what;
    EXPECT_EQ(rgb(pixels(preview)), c.expected) << c.what;
    // Busy before the one row, normal after it.
    EXPECT_EQ(Screen->CursorHistory(), (std::vector<int>{4, 0})) << c.what;
  }
}

TEST_F(TuneTest, PreviewFollowsTheWindowActiveNowAndTransferWritesIntoIt) {
  ASSERT_NE(openRow({{10, 20, 30, 0}, {40, 50, 60, 0}}), nullptr);
  Tuner->GrabtuneClick();
  EXPECT_EQ(Tuner->PicBuf1->ImageWidthPx(), 2);
  // The second window becomes the active one, and Preview must take its 3 by 2 size even though
  // the grab came from the 2 by 1 window.
  TPicBuf *second = openBlank(3, 2);
  ASSERT_NE(second, nullptr);
  Tuner->red->setValue(-1);
  Tuner->Preview->click();
  EXPECT_EQ(Tuner->PicBuf1->ImageWidthPx(), 3);
  EXPECT_EQ(Tuner->PicBuf1->ImageHeightPx(), 2);
  EXPECT_EQ(pixels(Tuner->PicBuf1), Pixels(6, IkPixel{10, 9, 9, 0}));

  Tuner->Transfer->click();
  EXPECT_EQ(pixels(second), Pixels(6, IkPixel{10, 9, 9, 0}));

  // The window now holds the transferred 10, 9, 9, so Tint grabs that, and a green bar at -5 turns
  // it into 10, 14, 9.
  Tint->GrabtintClick();
  Tint->Gchannel->setValue(-5);
  Tint->PreviewClick();
  Tint->Transfer->click();
  EXPECT_EQ(pixels(second), Pixels(6, IkPixel{10, 14, 9, 0}));
}

TEST_F(TuneTest, WideSourcesAreRefusedAndLeaveThePreview) {
  // 1799 is the widest source accepted. The bars are untouched, so the preview repeats the
  // source's 9s.
  ASSERT_NE(openBlank(1799, 1), nullptr);
  TunePreview('T');
  EXPECT_EQ(Tuner->PicBuf1->ImageWidthPx(), 1799);
  EXPECT_EQ(pixels(Tuner->PicBuf1).back(), (IkPixel{9, 9, 9, 0}));

  ASSERT_NE(openBlank(1800, 1), nullptr);
  // The unknown mode 'x' gets the message too, so the width is checked before the mode is looked
  // at; in the next test an unknown mode on a small image passes without one.
  for (char mode : {'T', 'C', 'x'}) {
    ui.ExpectMessage("Image X-Resolution must be less than 1800 Pixels.");
    TunePreview(mode);
  }
  EXPECT_EQ(Tuner->PicBuf1->ImageWidthPx(), 1799);
  EXPECT_FALSE(Tint->PicBuf1->ImagePresent());
}

TEST_F(TuneTest, UnknownModeAndNoWindowDoNothing) {
  // No image window: nothing is asked, nothing is copied.
  for (auto press : {+[] { Tuner->GrabtuneClick(); }, +[] { Tuner->TransferClick(); }, +[] { Tint->GrabtintClick(); },
                     +[] { Tint->TransferClick(); }, +[] { TunePreview('T'); }, +[] { TunePreview('C'); }})
    press();
  EXPECT_FALSE(Tuner->PicBuf1->ImagePresent());
  EXPECT_FALSE(Tint->PicBuf1->ImagePresent());

  // With a window open, the unknown mode is the one thing left that can keep the previews empty.
  ASSERT_NE(openBlank(2, 2), nullptr);
  TunePreview('Q');
  EXPECT_FALSE(Tuner->PicBuf1->ImagePresent());
  EXPECT_FALSE(Tint->PicBuf1->ImagePresent());
}

TEST_F(TuneTest, DepthRefusalsOfGrabAndTransfer) {
  ASSERT_NE(openBlank(2, 2, 8), nullptr);
  ui.ExpectMessage("Image Must Be 24 Bit Convert If Required. Choose OK to Continue.");
  Tuner->Grabtune->click();
  ui.ExpectMessage("Image Must Be 24 Bit Convert If Required. Choose OK to Continue.");
  Tint->Grabtint->click();
  EXPECT_FALSE(Tuner->PicBuf1->ImagePresent());
  // An empty preview transfers nothing and asks nothing.
  Tuner->Transfer->click();

  // Both previews are filled from a 24-bit window first; the 8-bit one opened afterwards becomes
  // the active target that Transfer refuses.
  ASSERT_NE(openBlank(2, 2), nullptr);
  Tuner->GrabtuneClick();
  Tint->GrabtintClick();
  TPicBuf *eight = openBlank(3, 3, 8);
  ASSERT_NE(eight, nullptr);
  for (QPushButton *transfer : {Tuner->Transfer, Tint->Transfer}) {
    ui.ExpectMessage("The Active child must be 24 Bit to Transfer Image. Choose OK to Continue.");
    transfer->click();
  }
  EXPECT_EQ(eight->ImageBitsPerPixel(), 8);
  EXPECT_EQ(eight->ImageWidthPx(), 3);

  // The rows of a palette image hold indexes: every preview from it is refused and leaves the
  // preview as it was, so a later Transfer cannot write indexes as red.
  for (char mode : {'T', 'P', 'C'}) {
    ui.ExpectMessage("Image Must Be 24 Bit Convert If Required. Choose OK to Continue.");
    TunePreview(mode);
  }
  EXPECT_EQ(Tuner->PicBuf1->ImageWidthPx(), 2);
  EXPECT_EQ(pixels(Tuner->PicBuf1), Pixels(4, IkPixel{9, 9, 9, 0}));
  EXPECT_EQ(pixels(Tint->PicBuf1), Pixels(4, IkPixel{9, 9, 9, 0}));
}

TEST_F(TuneTest, LabelsOfTheBars) {
  // The starting captions are spaced differently from those written when a bar moves, so they are
  // read before the first move.
  EXPECT_EQ(Tuner->rvalue->Caption(), "Red:0 % ");
  EXPECT_EQ(Tuner->gpvalue->Caption(), "Green:0 % ");
  EXPECT_EQ(Tuner->gavalue->Caption(), "Gamma: 5 ");
  EXPECT_EQ(Tuner->gavalue->Hint(), "Gamma Level Selected 1 to 10 [ 5 is Neutral ]");
  EXPECT_EQ(Tint->Bluevalue->Caption(), "Blue: 0");

  // Offset and tint labels show the negated position, so -40 reads 40. Percent bars are neutral at
  // 150: 50 reads 150 - 50 = 100, while above 150 the difference is doubled, 175 reading -50 and
  // 200 reading -100.
  const struct {
    QScrollBar *bar;
    vcl::TLabel *label;
    int position;
    const char *shown;
  } cases[] = {
      {Tuner->red, Tuner->rvalue, -40, "Red: 40"},
      {Tuner->blue, Tuner->bvalue, 255, "Blue: -255"},
      {Tuner->redprcnt, Tuner->rpvalue, 50, "Red: 100 %"},
      {Tuner->greenprcnt, Tuner->gpvalue, 175, "Green: -50 %"},
      {Tuner->greenprcnt, Tuner->gpvalue, 150, "Green: 0 %"},
      {Tuner->blueprcnt, Tuner->bpvalue, 200, "Blue: -100 %"},
      {Tuner->gamma, Tuner->gavalue, 7, "Gamma: 7"},
      {Tint->Gchannel, Tint->Greenvalue, -17, "Green: 17"},
  };
  // Order matters for greenprcnt: a Qt bar set to the value it already holds signals nothing, so
  // 175 comes first to make 150 a real move.
  for (const auto &c : cases) {
    c.bar->setValue(c.position);
    EXPECT_EQ(c.label->Caption(), c.shown) << c.shown;
  }
  // An empty preview: the labels change and nothing else, even in real time.
  EXPECT_FALSE(Tuner->PicBuf1->ImagePresent());
}

TEST_F(TuneTest, RealTimeRebuildsOnlyWhenCheckedAndHoldingAnImage) {
  ASSERT_NE(openRow({{100, 100, 100, 0}}), nullptr);
  Tint->Realtime->SetChecked(true);
  Tint->Rchannel->setValue(-10); // preview empty: label only
  EXPECT_FALSE(Tint->PicBuf1->ImagePresent());
  Tint->GrabtintClick();
  Tint->Rchannel->setValue(-20);
  EXPECT_EQ(pixels(Tint->PicBuf1), (Pixels{{120, 100, 100, 0}}));
  Tint->Realtime->SetChecked(false);
  // With the box unchecked, the move to -30 waits for the Preview button, which then gives 100 +
  // 30 = 130 from the source, not 120 + 30.
  Tint->Rchannel->setValue(-30);
  EXPECT_EQ(pixels(Tint->PicBuf1), (Pixels{{120, 100, 100, 0}}));
  Tint->Preview->click();
  EXPECT_EQ(pixels(Tint->PicBuf1), (Pixels{{130, 100, 100, 0}}));

  Tuner->GrabtuneClick();
  Tuner->Realtime->SetChecked(true);
  Tuner->greenprcnt->setValue(200);
  EXPECT_EQ(pixels(Tuner->PicBuf1), (Pixels{{100, 50, 100, 0}}));
  Tuner->green->setValue(-5); // the offset preview starts from the source again
  EXPECT_EQ(pixels(Tuner->PicBuf1), (Pixels{{100, 105, 100, 0}}));
  Tuner->Realtime->SetChecked(false);
}

TEST_F(TuneTest, StepsAndGammaCompoundOnThePreviewWithTheKitsValues) {
  TPicBuf *image = openRow({{40, 90, 160, 0}, {200, 10, 120, 0}});
  ASSERT_NE(image, nullptr);
  Tuner->GrabtuneClick();
  Screen->ClearCursorHistory();
  // Each step sets the busy cursor and then the normal one, so three clicks leave three pairs.
  Tuner->Brightness->UpButton()->click();
  Tuner->Brightness->UpButton()->click();
  Tuner->Contrast->DownButton()->click();
  EXPECT_EQ(Screen->CursorHistory(), (std::vector<int>{4, 0, 4, 0, 4, 0}));
  Tuner->gamma->setValue(3);
  Tuner->ApplyGamma->click();
  // The same calls straight on the window's image give the same pixels.
  const VBX_HCTL h = image->ControlHandle();
  // The arguments are brightness and then contrast, with 0.5 passed for the side not being stepped
  // and 0.05 either way making one step. The order has to match the clicks, since each call works
  // on the result of the last.
  ImagingKit.ikBrightCont(h, 0.55, 0.5);
  ImagingKit.ikBrightCont(h, 0.55, 0.5);
  ImagingKit.ikBrightCont(h, 0.5, 0.45);
  ImagingKit.ikGamma(h, 3.0);
  EXPECT_EQ(pixels(Tuner->PicBuf1), pixels(image));
  // Guards against both sides agreeing merely because nothing was changed.
  EXPECT_NE(pixels(image), (Pixels{{40, 90, 160, 0}, {200, 10, 120, 0}}));

  const Pixels before = pixels(image);
  // StepBrightness takes 1 for down and StepContrast 0 for up, as the kit values 0.45 and 0.55
  // below bear out; 2 and 7 must change nothing.
  StepBrightness(2, image); // no such direction
  StepContrast(7, image);
  EXPECT_EQ(pixels(image), before);
  StepBrightness(1, image);
  StepContrast(0, image);
  // The roles are swapped here: the steps ran on the window's image, so the kit calls go to the
  // preview, which held the same pixels.
  ImagingKit.ikBrightCont(Tuner->PicBuf1->ControlHandle(), 0.45, 0.5);
  ImagingKit.ikBrightCont(Tuner->PicBuf1->ControlHandle(), 0.5, 0.55);
  EXPECT_EQ(pixels(image), pixels(Tuner->PicBuf1));
}

TEST_F(TuneTest, EmptyPreviewIgnoresButtonsAndSteps) {
  // A window is open, so it is the empty preview that stops the buttons. Unlike a direct
  // TunePreview call, they do not fill it, and the cursor is not touched either.
  ASSERT_NE(openBlank(2, 2), nullptr);
  Screen->ClearCursorHistory();
  Tuner->Preview->click();
  Tuner->Previewprcnt->click();
  Tuner->ApplyGamma->click();
  Tuner->Brightness->UpButton()->click();
  Tuner->Contrast->DownButton()->click();
  Tint->Preview->click();
  EXPECT_TRUE(Screen->CursorHistory().empty());
  EXPECT_FALSE(Tuner->PicBuf1->ImagePresent());
  EXPECT_FALSE(Tint->PicBuf1->ImagePresent());
}

TEST_F(TuneTest, ExitCloseAndHideEmptyThePreview) {
  ASSERT_NE(openBlank(2, 2), nullptr);
  for (QPushButton *exit : {Tuner->exittune, Tint->Exittint}) {
    // window() gives the top-level widget the button sits in, here the dialog itself; the cast is
    // unchecked and relies on that being a TForm.
    TForm *form = static_cast<TForm *>(exit->window());
    form->Show();
    exit == Tuner->exittune ? Tuner->GrabtuneClick() : Tint->GrabtintClick();
    exit->click();
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE((exit == Tuner->exittune ? Tuner->PicBuf1 : Tint->PicBuf1)->ImagePresent());
  }
  // Close and Hide go past the exit button, yet both have to empty the preview.
  Tuner->Show();
  Tuner->GrabtuneClick();
  Tuner->Close();
  EXPECT_FALSE(Tuner->PicBuf1->ImagePresent());
  Tint->Show();
  Tint->GrabtintClick();
  Tint->Hide();
  EXPECT_FALSE(Tint->PicBuf1->ImagePresent());
}

TEST_F(TuneTest, TextsAndPins) {
  EXPECT_EQ(Tuner->Caption(), "Tune Image");
  EXPECT_EQ(Tint->Caption(), "Tint Image");
  EXPECT_EQ(Tuner->Realtime->Caption(), "Real Time Updates");
  EXPECT_EQ(Tint->Realtime->Caption(), "Real Time Updates");
  EXPECT_EQ(Tuner->Preview->toolTip(), "Preview Result  - Straight Addition -- Real time not selected");
  EXPECT_EQ(Tuner->Previewprcnt->toolTip(), "Preview % Result - Real time not selected");
  EXPECT_EQ(Tuner->Grabtune->toolTip(), "Transfer Active Display Image into 'Tune' Module");
  EXPECT_EQ(Tuner->Transfer->toolTip(), "Transfer Image to MainScreen - Overwrites existing");
  EXPECT_EQ(Tuner->exittune->toolTip(), "Exit Tune Unit & Clear Image Buffer");
  EXPECT_EQ(Tint->Preview->toolTip(), "Preview Result - Real time not selected");
  EXPECT_EQ(Tint->Grabtint->toolTip(), "Transfer Active Display Image into 'Tint' Module");
  EXPECT_EQ(Tint->Transfer->toolTip(), "Transfer Image to MainScreen - Overwrites existing");
  EXPECT_EQ(Tint->Exittint->toolTip(), "Exit Tint Unit & Clear Image Buffer");

  struct Pin {
    TForm *form;
    TMenuItem *front, *back;
  };
  for (const Pin &p : {Pin{Tuner, Tuner->PinDisplaytoForeground, Tuner->PinDisplaytoBackground},
                       Pin{Tint, Tint->Pintofront, Tint->Pintoback}}) {
    EXPECT_EQ(p.front->Caption(), "Pin Display to 'Foreground'");
    EXPECT_EQ(p.back->Caption(), "Pin Display to 'Background'");
    EXPECT_TRUE(p.front->Checked());
    EXPECT_EQ(p.form->FormStyle(), fsStayOnTop);
    // Both forms start pinned to the front, so the back item is clicked first to make each click a
    // real change.
    p.back->Click();
    EXPECT_EQ(p.form->FormStyle(), fsNormal);
    EXPECT_TRUE(p.back->Checked());
    EXPECT_FALSE(p.front->Checked());
    p.front->Click();
    EXPECT_EQ(p.form->FormStyle(), fsStayOnTop);
    EXPECT_FALSE(p.back->Checked());
  }
}

} // namespace
