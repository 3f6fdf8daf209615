// Resizing, selection copies and mosaics of the active image, and the zoom window, driven through
// the real start-up under the scripted Ui.
#include <QPointer>
#include <vector>

#include "compute/Uresize.h"
#include "frame/Umaster.h"
#include "frame/Uprogram.h"
#include "image/Ubackgnd.h"
#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "image/Uroutine.h"
#include "image/Uzoom.h"
#include "settings/Uprefs.h"
#include "testimages.h"
#include "vcl.h"
#include "vcl_uitest.h"
#include "workstationtest.h"

using namespace vcl;

namespace {

constexpr TColor Red = RGB(255, 0, 0);
constexpr TColor Green = RGB(0, 255, 0);
constexpr TColor Blue = RGB(0, 0, 255);
constexpr TColor White = RGB(255, 255, 255);

using qvtest::colourAt;

// The base class runs the start-up, so the tests use the program's own global forms. A test queues
// its dialog answers and messages on ui first and then calls the function that asks for them.
class ResizeTest : public qvtest::WorkstationTest {
protected:
  void SetUp() override {
    WorkstationTest::SetUp();
    // An ASSERT that fails in the base SetUp only leaves that function, so this check stops the
    // rest from running on a start-up that failed.
    if (HasFatalFailure())
      return;
    // The tests use both dialogs without further checks. A fatal failure here makes googletest
    // skip the test body, so no null form is reached.
    ASSERT_NE(RESIZE, nullptr);
    ASSERT_NE(Zoom, nullptr);
  }

  // Gives the window of the new image, or null when creation fails, no image window is active or
  // the window holds no image. It takes the active window to be the new one. The white default
  // matters to the mosaic test, which leaves one quarter unpainted.
  TDISPLAY *openImage(int bits, int width, int height, const QString &caption, TColor colour = White) {
    if (!CreateNewImage(bits, width, height, colour, caption))
      return nullptr;
    TDISPLAY *window = ActiveImage();
    return window && window->PicBuf1->ImagePresent() ? window : nullptr;
  }
  // Paints a w × h rectangle at (x, y) of a 24-bit image.
  void fill(TPicBuf *control, int x, int y, int w, int h, TColor colour) {
    const VBX_HCTL c = control->ControlHandle();
    // One buffer serves all rows. Each row is read before it is changed, so the pixels left and
    // right of the rectangle are written back as they were.
    std::vector<IkPixel> line(IK_SCANLINE_ELEMENTS);
    for (int row = y; row < y + h; ++row) {
      ASSERT_EQ(ImagingKit.ikGetScanLine(c, row, line.data()), IK_OK);
      // Column col lies at element col + 1, so columns 10 to 19 go to elements 11 to 20. The
      // colour is split from its lowest byte upwards, red first. There is no clipping, so the
      // rectangle must lie within the image.
      for (int col = x; col < x + w; ++col)
        line[size_t(col) + 1] = IkPixel{uint8_t(colour & 0xFF), uint8_t((colour >> 8) & 0xFF),
                                        uint8_t((colour >> 16) & 0xFF), 0};
      ASSERT_EQ(ImagingKit.ikPutScanLine(c, row, line.data()), IK_OK);
    }
  }
  // Matches the start of the caption only, so a search for number 1 would also find number 10. MDI
  // children of other classes are skipped, and the order is that of the child list.
  std::vector<TDISPLAY *> windowsCaptioned(const QString &prefix) {
    std::vector<TDISPLAY *> out;
    for (int i = 0; i < MASTERFORM->MDIChildCount(); ++i)
      if (auto *d = qobject_cast<TDISPLAY *>(MASTERFORM->MDIChildren(i)); d && d->Caption().startsWith(prefix))
        out.push_back(d);
    return out;
  }
  // Queues the answer for the next showing of the dialog and must be called before the function
  // that opens it. The lambda runs after this call has returned, so it copies its values. A
  // negative mode leaves the list as it stands.
  void answerResize(int x, int y, int mode, int result = mrOk) {
    ui.ExpectModal("RESIZE", [=](TForm &) {
      RESIZE->NewXres->SetValue(x);
      RESIZE->NewYres->SetValue(y);
      if (mode >= 0)
        RESIZE->Modes->setCurrentIndex(mode);
      return result;
    });
  }
};

TEST_F(ResizeTest, DialogTexts) {
  EXPECT_EQ(RESIZE->Caption(), "Attributes and Mosiac");
  EXPECT_EQ(RESIZE->ClientWidth(), 281);
  EXPECT_EQ(RESIZE->ClientHeight(), 209);
  EXPECT_EQ(RESIZE->Label1->Caption(), "New X Res:");
  EXPECT_EQ(RESIZE->Label2->Caption(), "New Y Res:");
  EXPECT_EQ(RESIZE->NewXres->Hint(), "Enter new X resolution between 2 and 1800 Pixels");
  EXPECT_EQ(RESIZE->NewYres->Hint(), "Enter new Y resolution between 2 and 1800 Pixels");
  for (TSpinEdit *s : {RESIZE->NewXres, RESIZE->NewYres}) {
    EXPECT_EQ(s->MinValue(), 2);
    EXPECT_EQ(s->MaxValue(), 1800);
    EXPECT_EQ(s->Increment(), 10);
    EXPECT_EQ(s->Value(), 2);
  }
  EXPECT_EQ(RESIZE->Image_Mosiac->MinValue(), 2);
  EXPECT_EQ(RESIZE->Image_Mosiac->MaxValue(), 10);
  EXPECT_EQ(RESIZE->Image_Mosiac->Value(), 2);
  ASSERT_EQ(RESIZE->Modes->count(), 4);
  EXPECT_EQ(RESIZE->Modes->itemText(0), "FixedRatio  - Delete/Replicate");
  EXPECT_EQ(RESIZE->Modes->itemText(1), "Floating Ratio - Delete/Replicate");
  EXPECT_EQ(RESIZE->Modes->itemText(2), "Fixed Ratio - Resample");
  EXPECT_EQ(RESIZE->Modes->itemText(3), "Floating Ratio - Resample");
  // The list shows its first text although nothing is chosen and its index is -1. ChosenResizeMode
  // turns that -1 into mode 0, so callers get a valid mode from an untouched dialog.
  EXPECT_EQ(RESIZE->Modes->currentText(), "FixedRatio  - Delete/Replicate");
  EXPECT_EQ(RESIZE->Modes->currentIndex(), -1);
  EXPECT_EQ(RESIZE->ChosenResizeMode(), 0);
  EXPECT_EQ(RESIZE->Modes->toolTip(), "Select Resample Options - Floating Ratio allows Sretch/Sqeeze");
  EXPECT_EQ(RESIZE->BitBtn1->text(), "Resample");
  EXPECT_EQ(RESIZE->BitBtn1->toolTip(), "Accept Inputs for Image Resize");
  EXPECT_EQ(RESIZE->BitBtn2->toolTip(), "Exit Attributes and Mosiac function");
  EXPECT_EQ(RESIZE->Image_Mosiac->Hint(),
            "Image Mosiac - Used for Poster Printing - Cut the Image into X Areas Wide [Auto Height]");
  EXPECT_EQ(RESIZE->ImageMosiac_Icon->toolTip(), "Activate Mosiac function");
  EXPECT_EQ(RESIZE->Abort_Mosiac->toolTip(), "Abort Mosaic function");

  EXPECT_EQ(Zoom->Caption(), "Zoom Window");
  EXPECT_EQ(Zoom->ClientWidth(), 378);
  EXPECT_EQ(Zoom->ClientHeight(), 255);
  EXPECT_EQ(Zoom->DZ_Zoom_In->toolTip(), "Zoom In on Image");
  EXPECT_EQ(Zoom->DZ_Zoom_Out->toolTip(), "Zoom Out on Image");
  EXPECT_EQ(Zoom->NewZoomImage_Icon->toolTip(), "Create New Image Based on Zoom Window");
  EXPECT_EQ(Zoom->DZ_Close->toolTip(), "Close Dynamic Zoom");
}

// Stretching a half-red, half-blue image keeps the halves; the source and the scratch buffer end
// as they should.
TEST_F(ResizeTest, ResizeMakesNewWindowOfChosenSizeAndDepth) {
  struct Case {
    int bits, mode;
  };
  for (const Case c : {Case{24, 1}, Case{8, 3}, Case{24, -1}}) {
    // The trace reads 241, 83 or 239, which tells the three cases apart.
    SCOPED_TRACE(c.bits * 10 + c.mode);
    TDISPLAY *source = openImage(24, 20, 10, "Source");
    ASSERT_NE(source, nullptr);
    // Columns 0 to 9 become red and 10 to 19 blue, so the colour at a point of the result tells
    // which half it came from.
    fill(source->PicBuf1, 0, 0, 10, 10, Red);
    fill(source->PicBuf1, 10, 0, 10, 10, Blue);
    if (c.bits == 8)
      ChangeColourDepth(source->PicBuf1, 8);
    ASSERT_EQ(source->PicBuf1->ImageBitsPerPixel(), c.bits);
    answerResize(40, 40, c.mode);
    ResizeImage();
    TDISPLAY *result = ActiveImage();
    ASSERT_NE(result, nullptr);
    // The resize must open a window of its own. If the source were still active, the checks below
    // would look at the wrong image.
    ASSERT_NE(result, source);
    EXPECT_EQ(result->Caption(), "Resized Image");
    TPicBuf *r = result->PicBuf1;
    EXPECT_EQ(r->ImageWidthPx(), 40);
    EXPECT_EQ(r->ImageHeightPx(), 40);
    EXPECT_EQ(r->ImageBitsPerPixel(), c.bits);
    EXPECT_TRUE(r->AutoScale());
    EXPECT_FALSE(r->AutoSize());
    if (c.mode == -1) {
      // No mode chosen: the first, fixed ratio, centred on grey.
      EXPECT_EQ(colourAt(r, 0, 0), RGB(128, 128, 128));
      // Fixed ratio enlarges 20 x 10 by 2 to 40 x 20, which centred in 40 rows covers rows 10 to
      // 29. Row 20 therefore lies in the picture and row 0 in the grey. Columns 5 and 35 come from
      // source columns 2 and 17.
      EXPECT_EQ(colourAt(r, 5, 20), Red);
      EXPECT_EQ(colourAt(r, 35, 20), Blue);
    } else {
      // A floating ratio fills the whole 40 x 40, twice as wide and four times as high, so points
      // near the corners show the image and no grey.
      EXPECT_EQ(colourAt(r, 2, 2), Red);
      EXPECT_EQ(colourAt(r, 37, 37), Blue);
    }
    EXPECT_EQ(source->PicBuf1->ImageWidthPx(), 20);
    EXPECT_FALSE(BACKGROUND->Scratch->ImagePresent());
    // The dialog lives on between rounds. Without this the third case, which leaves the list
    // alone, would run with mode 3 from the second.
    RESIZE->Modes->setCurrentIndex(-1);
  }
}

TEST_F(ResizeTest, CancelMakesNothingAndTwoIsAccepted) {
  TDISPLAY *source = openImage(24, 20, 10, "Source");
  ASSERT_NE(source, nullptr);
  const int before = MASTERFORM->MDIChildCount();
  // The script fills in a valid size and mode before it cancels, so the result of the dialog alone
  // must prevent the new window.
  answerResize(40, 40, 0, mrCancel);
  ResizeImage();
  EXPECT_EQ(MASTERFORM->MDIChildCount(), before);
  EXPECT_EQ(ActiveImage(), source);
  EXPECT_FALSE(BACKGROUND->Scratch->ImagePresent());

  // 2 is the lowest value the spin edits take, so this tries the limit itself.
  answerResize(2, 2, 1);
  ResizeImage();
  EXPECT_EQ(MASTERFORM->MDIChildCount(), before + 1);
  EXPECT_EQ(ActiveImage()->PicBuf1->ImageWidthPx(), 2);
  EXPECT_EQ(ActiveImage()->PicBuf1->ImageHeightPx(), 2);
}

TEST_F(ResizeTest, SelectionCopyMakesImageOfSelection) {
  TDISPLAY *source = openImage(24, 30, 20, "Source");
  ASSERT_NE(source, nullptr);
  fill(source->PicBuf1, 5, 4, 7, 3, Green);
  source->PicBuf1->setSelectLeft(5);
  source->PicBuf1->setSelectTop(4);
  source->PicBuf1->setSelectWidth(7);
  source->PicBuf1->setSelectHeight(3);
  // The preference lists are read when the copy is made: index 1 turns AutoSize on, and index 2
  // becomes the resize mode of the new window.
  PREFERENCES->Displayautosize->setCurrentIndex(1);
  PREFERENCES->Displayresizemode->setCurrentIndex(2);
  CopySelectionToNewImage();
  TDISPLAY *copy = ActiveImage();
  ASSERT_NE(copy, source);
  EXPECT_EQ(copy->Caption(), "Selection Area");
  EXPECT_EQ(copy->PicBuf1->ImageWidthPx(), 7);
  EXPECT_EQ(copy->PicBuf1->ImageHeightPx(), 3);
  EXPECT_EQ(colourAt(copy->PicBuf1, 0, 0), Green);
  // (0, 0) and (6, 2) are source pixels (5, 4) and (11, 6), the first and last of the green area.
  // A copy shifted by one pixel would show white at one of them.
  EXPECT_EQ(colourAt(copy->PicBuf1, 6, 2), Green);
  EXPECT_EQ(copy->PicBuf1->AssignMode(), 0);
  EXPECT_TRUE(copy->PicBuf1->AutoSize());
  EXPECT_EQ(copy->PicBuf1->ResizeMode(), 2);

  // A list with no choice gives the kit the first mode rather than a refused value.
  PREFERENCES->Displayresizemode->setCurrentIndex(-1);
  CopySelectionToNewImage();
  EXPECT_EQ(ActiveImage()->PicBuf1->ResizeMode(), 0);
}

TEST_F(ResizeTest, MosaicCutsTilesInReadingOrder) {
  // 101 / 2 gives tiles 50 wide and 51 / 2 gives 25 high. Column 100 and row 50 are left over and
  // belong to no tile.
  TDISPLAY *source = openImage(24, 101, 51, "Source");
  ASSERT_NE(source, nullptr);
  // The top left quarter stays white, so each of the four tiles has its own colour and a wrong
  // order shows.
  fill(source->PicBuf1, 50, 0, 50, 25, Red);
  fill(source->PicBuf1, 0, 25, 50, 25, Green);
  fill(source->PicBuf1, 50, 25, 50, 25, Blue);
  // Started from the dialog: it is closed with Cancel, so no resize follows.
  const int before = MASTERFORM->MDIChildCount();
  ui.ExpectModal("RESIZE", [](TForm &) {
    RESIZE->Image_Mosiac->SetValue(2);
    RESIZE->ImageMosiac_Icon->click();
    return mrOk;
  });
  ResizeImage();
  EXPECT_EQ(MASTERFORM->MDIChildCount(), before + 4);
  const TColor expected[] = {White, Red, Green, Blue};
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    auto tiles = windowsCaptioned("Mosiac # " + QString::number(i));
    ASSERT_EQ(tiles.size(), 1u);
    TPicBuf *t = tiles[0]->PicBuf1;
    EXPECT_EQ(t->ImageWidthPx(), 50);
    EXPECT_EQ(t->ImageHeightPx(), 25);
    EXPECT_EQ(colourAt(t, 0, 0), expected[i - 1]);
    // Checking the first and the last pixel catches a shifted cut. The red tile covers columns 50
    // to 99, with white on both sides at 49 and 100.
    EXPECT_EQ(colourAt(t, 49, 24), expected[i - 1]);
  }
  // The script ends with mrOk, but the mosaic click decides: a resized window beside the four
  // tiles would fail here.
  EXPECT_TRUE(windowsCaptioned("Resized Image").empty());
  // The selection is left one row of tiles below the last.
  EXPECT_EQ(source->PicBuf1->SelectLeft(), 0);
  EXPECT_EQ(source->PicBuf1->SelectTop(), 50);
  EXPECT_EQ(source->PicBuf1->SelectWidth(), 50);
  EXPECT_EQ(source->PicBuf1->SelectHeight(), 25);
}

TEST_F(ResizeTest, MosaicAbortAndTooSmallImage) {
  TDISPLAY *source = openImage(24, 40, 40, "Source");
  ASSERT_NE(source, nullptr);
  int before = MASTERFORM->MDIChildCount();
  // An abort left over from an earlier mosaic is cleared at the start.
  MosaicAbort = 1;
  MakeMosaic(2);
  EXPECT_EQ(MASTERFORM->MDIChildCount(), before + 4);

  // A click on the abort button waiting in the queue is taken while the first tile is made.
  source = openImage(24, 40, 40, "Source 2");
  ASSERT_NE(source, nullptr);
  before = MASTERFORM->MDIChildCount();
  // The click has to be queued. MakeMosaic clears the abort flag when it starts, so a click made
  // directly here would be lost before the first tile.
  QMetaObject::invokeMethod(RESIZE->Abort_Mosiac, [] { RESIZE->Abort_Mosiac->click(); }, Qt::QueuedConnection);
  MakeMosaic(3);
  // One of the nine tiles exists, because the abort takes effect after the tile in hand and does
  // not remove it.
  EXPECT_EQ(MASTERFORM->MDIChildCount(), before + 1);
  EXPECT_EQ(MosaicAbort, 1);

  // Narrower or lower than the tile count: no tiles can be cut, and the box says why.
  for (const QSize size : {QSize(3, 30), QSize(30, 3)}) {
    TDISPLAY *tiny = openImage(24, size.width(), size.height(), "Tiny");
    ASSERT_NE(tiny, nullptr);
    before = MASTERFORM->MDIChildCount();
    // Opening the image may have changed the cursor. With the history cleared, an empty list
    // afterwards shows that the refusal comes before any cursor change.
    Screen->ClearCursorHistory();
    ui.ExpectMessage("Image too Small for a 4 x 4 Mosiac - it must be at least 4 Pixels Wide and High. "
                     "Choose OK to Continue.");
    MakeMosaic(4);
    EXPECT_EQ(MASTERFORM->MDIChildCount(), before);
    EXPECT_TRUE(Screen->CursorHistory().empty());
  }
}

TEST_F(ResizeTest, ZoomButtonsAndClose) {
  PREFERENCES->Zoomwidth->SetCaption("70");
  PREFERENCES->Zoomheight->SetCaption("40");
  for (int i = 0; i < 6; ++i)
    Zoom->DZ_Zoom_In->click();
  // Each click takes 10 off. The width goes from 70 to 10 in six clicks, while the height gets
  // from 40 to 10 in three and then stays at the lower limit.
  EXPECT_EQ(PREFERENCES->Zoomwidth->Caption(), "10");
  EXPECT_EQ(PREFERENCES->Zoomheight->Caption(), "10");
  Zoom->DZ_Zoom_Out->click();
  EXPECT_EQ(PREFERENCES->Zoomwidth->Caption(), "20");
  PREFERENCES->Zoomwidth->SetCaption("995");
  Zoom->DZ_Zoom_Out->click();
  // 995 + 10 would be 1005, so the value is held at the upper limit of 1000.
  EXPECT_EQ(PREFERENCES->Zoomwidth->Caption(), "1000");

  TDISPLAY *source = openImage(24, 30, 30, "Source", Red);
  ASSERT_NE(source, nullptr);
  // The zoom window is given an image first, otherwise the check that closing empties it would
  // pass without proving anything.
  ASSERT_EQ(ImagingKit.ikAssign(Zoom->PicBuf1->ControlHandle(), 0, source->PicBuf1->ControlHandle(), 0), IK_OK);
  // Any mode other than 5 will do here, so that the 5 found afterwards must come from the close
  // button.
  MouseMode = 4;
  Zoom->Show();
  Zoom->DZ_Close->click();
  EXPECT_EQ(MouseMode, 5);
  EXPECT_FALSE(Zoom->PicBuf1->ImagePresent());
  EXPECT_FALSE(Zoom->Visible());
}

TEST_F(ResizeTest, ZoomNewImageCopiesSelection) {
  TDISPLAY *source = openImage(24, 30, 30, "Source");
  ASSERT_NE(source, nullptr);
  fill(source->PicBuf1, 10, 10, 8, 6, Blue);
  source->PicBuf1->setSelectLeft(10);
  source->PicBuf1->setSelectTop(10);
  source->PicBuf1->setSelectWidth(8);
  source->PicBuf1->setSelectHeight(6);
  // The button copies the selection of the image window, not the contents of the zoom window,
  // which this test never fills.
  Zoom->NewZoomImage_Icon->click();
  TDISPLAY *copy = ActiveImage();
  EXPECT_EQ(copy->Caption(), "Selection Area");
  EXPECT_EQ(copy->PicBuf1->ImageWidthPx(), 8);
  // (7, 5) is source pixel (17, 15), the last one painted blue.
  EXPECT_EQ(colourAt(copy->PicBuf1, 7, 5), Blue);
}

} // namespace
