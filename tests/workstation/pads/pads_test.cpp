// The frame's tool pads, driven through the real start-up under the scripted Ui: the tab set's
// page switching, the glyph buttons and their commands, checks and refusals.
#include <QIcon>
#include <QImage>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <cstdlib>
#include <vector>

#include "Ugmain.h"
#include "effects/Umatrix.h"
#include "frame/Umaster.h"
#include "frame/Uprogram.h"
#include "image/Ubackgnd.h"
#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "image/Uroutine.h"
#include "image/Uzoom.h"
#include "tune/Utint.h"
#include "tune/Utune.h"
#include "vcl.h"
#include "vcl_uitest.h"
#include "workstationtest.h"

using namespace vcl;

namespace {

constexpr TColor Silver = RGB(192, 192, 192);

// Each test begins with the base fixture's start-up, presses buttons by object name through
// press(), and then reads the program's globals: MouseMode, ActiveImage() and the forms. The ui
// object keeps the questions asked so far, so an expected message is announced before the press
// that raises it, and an empty list shows that nothing was asked.
class PadsTest : public qvtest::WorkstationTest {
protected:
  void SetUp() override {
    WorkstationTest::SetUp();
    // An ASSERT in the base SetUp leaves just that function, so a failed start-up has to be
    // noticed here before the form pointers are used.
    if (HasFatalFailure())
      return;
    ASSERT_NE(MASTERFORM, nullptr);
    ASSERT_NE(BACKGROUND, nullptr);
    // Mode 5 is idle. The mode is a global, so it is set here to give each test the same starting
    // point.
    MouseMode = 5;
  }
  // Returns the image control of the new active window, or null if creation fails, no window is
  // active or the control has no image; callers assert on it before use. The window stays open and
  // active, so later presses act on it until another image is opened.
  TPicBuf *openImage(int bits, int width = 40, int height = 30) {
    if (!CreateNewImage(bits, width, height, Silver, "Pad"))
      return nullptr;
    TDISPLAY *window = ActiveImage();
    return window && window->PicBuf1->ImagePresent() ? window->PicBuf1 : nullptr;
  }
  // A buffer holding a blank image of the given depth.
  void fill(TPicBuf *buffer, int bits) {
    // The blank image is made in a window of its own and then copied into the buffer by the kit,
    // so each call also leaves one more image window open. The return type is void because the
    // ASSERT macros need that.
    TPicBuf *image = openImage(bits);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(ImagingKit.ikAssign(buffer->ControlHandle(), 0, image->ControlHandle(), 0), IK_OK);
    ASSERT_EQ(buffer->ImageBitsPerPixel(), bits);
  }
  // Pages are told apart by object name because tab numbers and page positions do not agree after
  // tab 4.
  QString leftPage() const { return MASTERFORM->Left_Pad->currentWidget()->objectName(); }
  QString rightPage() const { return MASTERFORM->Right_Pad->currentWidget()->objectName(); }
};

TEST_F(PadsTest, EveryButtonIsACaptionlessGlyphWithItsHint) {
  const std::vector<std::pair<const char *, const char *>> samples = {
      {"Load_Image_Icon", "Load an Image From Disk"},
      {"Matrix5x5_Icon", "Apply and Desigh a 5x5 Matrix filter"},
      {"MasterpaletteforcedtoChild_Icon", "Force Active Child to 'Master Palette' -  [ReMap]"},
      {"ClearClipBorad_Icon", "Empty the Windows Clipboard"},
      {"Movie_Icon", "Play Multi Media Devices"},
  };
  for (const auto &[name, hint] : samples) {
    // The null check keeps a missing button from being dereferenced, so the remaining samples are
    // still looked at.
    if (QToolButton *b = button(name)) {
      EXPECT_EQ(b->toolTip(), hint) << name;
    }
  }

  // Exact numbers of glyph buttons per page. Adding a button to a page or taking one away means
  // changing its number here.
  const std::vector<std::pair<const char *, int>> pages = {{"File", 9},      {"Tune", 6},     {"Effect", 11},
                                                           {"Compute", 13},  {"Clipboard", 9}, {"Printer", 7},
                                                           {"Palettes", 7},  {"Media", 1}};
  for (const auto &[page, count] : pages) {
    // Pages are direct children of the stacked widget, so a deeper widget that happens to share a
    // page's name is not picked up.
    QWidget *w = MASTERFORM->Left_Pad->findChild<QWidget *>(page, Qt::FindDirectChildrenOnly);
    ASSERT_NE(w, nullptr) << page;
    // The spin buttons' arrows are no glyph buttons.
    const auto buttons = w->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly);
    EXPECT_EQ(int(buttons.size()), count) << page;
    // Each button found on the page must carry an icon and a hint and no text, not just the five
    // samples above.
    for (const QToolButton *b : buttons) {
      EXPECT_EQ(b->size(), QSize(30, 30)) << b->objectName().toStdString();
      EXPECT_TRUE(b->text().isEmpty() && !b->icon().isNull() && !b->toolTip().isEmpty())
          << b->objectName().toStdString();
    }
  }
}

// Tab 3 shows Compute, and the next page, Clipboard, comes with tab 5. Tab 0 is tried last, after
// tab 9, so that choosing it is a real change: QTabBar sends no change signal for the index it
// already has.
TEST_F(PadsTest, BottomTabTurnsTheLeftPad) {
  // Tab 4 has its own rule; every other tab shows the page of its position, skipping it.
  const std::vector<std::pair<int, const char *>> table = {{1, "Tune"},     {2, "Effect"},  {3, "Compute"},
                                                           {5, "Clipboard"}, {6, "Printer"}, {7, "Palettes"},
                                                           {8, "Manager"},   {9, "Media"},   {0, "File"}};
  // Puts the right pad on Filters first, so the loop can show that none of these tabs turns it.
  MASTERFORM->Right_Pad->setCurrentIndex(0);
  for (const auto &[tab, page] : table) {
    MASTERFORM->Bottom_Tab->setCurrentIndex(tab);
    EXPECT_EQ(leftPage(), page) << tab;
    EXPECT_EQ(rightPage(), "Filters") << tab;
  }
  // Main comes up with tab 4, which the table leaves out, so it must still be hidden after the
  // nine other tabs.
  EXPECT_FALSE(Main->Visible());
}

// Everything tab 4 should change starts out different: the right pad on Filters, Graphics_Tab on
// page 1 and Main hidden. The left pad starts on Compute, a page whose survival can be recognised.
TEST_F(PadsTest, GraphicsTabKeepsTheLeftPageAndOpensThePadTools) {
  MASTERFORM->Bottom_Tab->setCurrentIndex(3);
  MASTERFORM->Right_Pad->setCurrentIndex(0);
  MASTERFORM->Graphics_Tab->setCurrentIndex(1);
  // Hidden after the other moves, so that its being visible below can come from the switch to tab
  // 4 and nothing earlier.
  Main->Hide();
  MASTERFORM->Bottom_Tab->setCurrentIndex(4);
  EXPECT_EQ(leftPage(), "Compute");
  EXPECT_EQ(rightPage(), "Graphics_A");
  EXPECT_TRUE(Main->Visible());
  // Tab 4 also returns the graphics notebook from page 1 to its first page.
  EXPECT_EQ(MASTERFORM->Graphics_Tab->currentIndex(), 0);
}

// A button that is down wears a frame, and the frame must stand out from the glyph it frames,
// all the way round, also where the glyph is a black brush shape that reaches the frame.
TEST_F(PadsTest, ADownGraphicsButtonIsSeenAsDownWhateverItsGlyph) {
  // Compares each pixel on the square ring at the given inset with its neighbour one pixel further
  // in, and succeeds if no pair is too alike. For a 24 pixel image and inset 0, last is 23 and i
  // runs from 1 to 22, which gives 88 pairs; inset 1 gives 80. Corners are left out because the
  // pixel beside a corner lies on the ring itself.
  const auto ringStandsOut = [](const QImage &down, int inset) {
    const int last = down.width() - 1 - inset;
    int standsOut = 0, all = 0;
    const auto look = [&](int x, int y, int inX, int inY) {
      ++all;
      // The difference is in grey levels from 0 to 255, and the bool adds 0 or 1. qGray ignores
      // alpha, so a transparent black pixel counts as grey 0.
      standsOut += std::abs(qGray(down.pixel(x, y)) - qGray(down.pixel(inX, inY))) >= 64;
    };
    for (int i = inset + 1; i < last; ++i) {
      look(i, inset, i, inset + 1);
      look(i, last, i, last - 1);
      look(inset, i, inset + 1, i);
      look(last, i, last - 1, i);
    }
    // An image too small for a single pair would otherwise pass with 0 equal to 0.
    return all > 0 && standsOut == all;
  };
  int checked = 0;
  // The search goes through all depths below the pad, so the buttons of its inner pages are
  // included.
  for (QToolButton *b : MASTERFORM->Graphics_Pad->findChildren<QToolButton *>()) {
    if (!b->isCheckable())
      continue;
    SCOPED_TRACE(b->objectName().toStdString());
    ++checked;
    // Off and On select the icon's pictures for a button that is up and one that is down; the
    // button itself is not pressed.
    const QImage up = b->icon().pixmap(24, 24, QIcon::Normal, QIcon::Off).toImage();
    const QImage down = b->icon().pixmap(24, 24, QIcon::Normal, QIcon::On).toImage();
    // QIcon may hand back a smaller pixmap than the one asked for, and the ring positions rely on
    // this size.
    ASSERT_EQ(down.size(), QSize(24, 24));
    EXPECT_NE(up, down);
    // The frame may be drawn on the outermost pixels or one pixel in, but one of the two rings has
    // to stand out completely; two half-visible rings do not add up.
    EXPECT_TRUE(ringStandsOut(down, 0) || ringStandsOut(down, 1)) << "the down frame vanishes into the glyph";
  }
  // Without this the test would also pass if the pad had no checkable button.
  EXPECT_GT(checked, 0);
}

// Page 1 is Graphics_A, so the first press has to leave it and the second has to come back.
TEST_F(PadsTest, FilterIconTogglesTheRightPad) {
  MASTERFORM->Right_Pad->setCurrentIndex(1);
  press("Filter_Icon");
  EXPECT_EQ(rightPage(), "Filters");
  press("Filter_Icon");
  EXPECT_EQ(rightPage(), "Graphics_A");
  EXPECT_TRUE(ui.Questions().empty());
}

// Zooming in raises ScaleScreen and zooming out raises ScaleImage; neither lowers the other. Two
// presses in give 3 and 1, while one in and one out give 2 and 2, not 1 and 1.
TEST_F(PadsTest, ZoomRaisesEachScaleByOne) {
  TPicBuf *image = openImage(24);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->ScaleScreen(), 1);
  ASSERT_EQ(image->ScaleImage(), 1);
  press("Zoom_In_Icon");
  press("Zoom_In_Icon");
  EXPECT_EQ(image->ScaleScreen(), 3);
  EXPECT_EQ(image->ScaleImage(), 1);

  // The second window is now the active one, so the presses below must leave the first image at 3.
  TPicBuf *second = openImage(24);
  ASSERT_NE(second, nullptr);
  press("Zoom_In_Icon");
  press("Zoom_out_Icon");
  EXPECT_EQ(second->ScaleScreen(), 2);
  EXPECT_EQ(second->ScaleImage(), 2);
  EXPECT_EQ(image->ScaleScreen(), 3) << "only the active image zooms";
}

// A mode button takes its own mode when another is set, and goes back to idle when its own is
// already set. Two of the buttons share mode 0.
TEST_F(PadsTest, ModeIconsToggleTheirModeAndIdle) {
  ASSERT_NE(openImage(24), nullptr);
  const std::vector<std::pair<const char *, int>> table = {
      {"Definearea_Icon", 0}, {"SelectClipArea_Icon", 0}, {"Red_point_Icon", 1},
      {"Anchor_Point_Icon", 2}, {"Blue_Point_Icon", 3},    {"Dynamic_Icon", 4}};
  for (const auto &[name, mode] : table) {
    // Set again for each row, so a row that fails does not spoil the next one.
    MouseMode = 5;
    press(name);
    EXPECT_EQ(MouseMode, mode) << name;
    press(name);
    EXPECT_EQ(MouseMode, 5) << name;
  }
  // From another tool's mode a button takes its own mode, not idle.
  for (int from : {1, 2, 3, 4}) {
    // Writing the global changes the mode alone, without the other work its button does, such as
    // opening the zoom window.
    MouseMode = from;
    press("Definearea_Icon");
    EXPECT_EQ(MouseMode, 0) << from;
  }
  EXPECT_TRUE(ui.Questions().empty());
}

TEST_F(PadsTest, DynamicZoomShowsAndHidesTheZoomWindow) {
  ASSERT_NE(openImage(24), nullptr);
  press("Dynamic_Icon");
  EXPECT_TRUE(Zoom->Visible());
  // Picking a point meanwhile leaves the zoom window open.
  press("Red_point_Icon");
  EXPECT_EQ(MouseMode, 1);
  EXPECT_TRUE(Zoom->Visible());
  // The red point button left the mode at 1. Dynamic_Icon closes the window when pressed in its
  // own mode, so mode 4 is put back by hand.
  MouseMode = 4;
  press("Dynamic_Icon");
  EXPECT_EQ(MouseMode, 5);
  EXPECT_FALSE(Zoom->Visible());
  // Closing also empties the zoom window's own image control, not just hides the form.
  EXPECT_FALSE(Zoom->PicBuf1->ImagePresent());
}

TEST_F(PadsTest, WithoutAnImageWindowTheImageButtonsDoNothing) {
  // The start-up must not have opened an image window, or the presses below would act on it.
  ASSERT_EQ(MASTERFORM->MDIChildCount(), 0);
  // No message is announced for these presses, so they must stay silent. Buttons that work without
  // an image window, such as the tint and tune ones, are tested elsewhere.
  for (const char *name :
       {"Zoom_In_Icon", "Zoom_out_Icon", "Dynamic_Icon", "Definearea_Icon", "SelectClipArea_Icon", "Convertto4_Icon",
        "Convertto8_Icon", "Convertto24_Icon", "Grey_Icon", "Sharpen_Icon", "Soften_Icon", "Blur_Icon",
        "Matrix3x3_Icon", "Matrix5x5_Icon", "Rotate_Icon", "Mirror_Icon", "Extractedge_Icon", "Negative_Icon",
        "Histogram_Icon", "Rchannel_Icon", "Gchannel_Icon", "Bchannel_Icon", "Palette_Icon", "DisplayPalette_Icon",
        "Resize_Icon", "CopyFull_Icon", "CopySelection_Icon", "PasteSelection_Icon"})
    press(name);
  EXPECT_EQ(MouseMode, 5);
  EXPECT_FALSE(Zoom->Visible());
  EXPECT_FALSE(matrix->Visible());
  EXPECT_EQ(MASTERFORM->MDIChildCount(), 0);
  EXPECT_TRUE(ui.Questions().empty());
}

// The steps go 24, 8, 4, 24, so each one is a real change of depth. The conversion happens inside
// the same control, which is why the pointer taken at the start serves throughout.
TEST_F(PadsTest, ConvertIconsChangeTheActiveImagesDepth) {
  TPicBuf *image = openImage(24);
  ASSERT_NE(image, nullptr);
  const std::vector<std::pair<const char *, int>> steps = {
      {"Convertto8_Icon", 8}, {"Convertto4_Icon", 4}, {"Convertto24_Icon", 24}};
  for (const auto &[name, bits] : steps) {
    press(name);
    EXPECT_EQ(image->ImageBitsPerPixel(), bits) << name;
  }
  // The conversion's own refusal, not one of the pad's.
  ui.ExpectMessage("The Image already is 24 Bit. OK to Continue.");
  press("Convertto24_Icon");
}

TEST_F(PadsTest, GreyIconMakesAnEightBitImage) {
  TPicBuf *image = openImage(24);
  ASSERT_NE(image, nullptr);
  press("Grey_Icon");
  EXPECT_EQ(image->ImageBitsPerPixel(), 8);
  EXPECT_TRUE(ui.Questions().empty());
}

// The two groups have opposite needs: the channel buttons want 24 bit and the palette buttons 8
// bit or less. Hence an 8 bit image is refused first and a 24 bit one after it.
TEST_F(PadsTest, DepthChecksRefuseBeforeAnythingHappens) {
  ASSERT_NE(openImage(8), nullptr);
  const QString channel = "Image must be 24 Bit for this function. Convert if required.";
  for (const char *name : {"Rchannel_Icon", "Gchannel_Icon", "Bchannel_Icon"}) {
    ui.ExpectMessage(channel);
    press(name);
  }
  ASSERT_NE(openImage(24), nullptr);
  const QString palette = "Image must be 8 Bit or Less and have a Palette for this function. Convert if required.";
  for (const char *name : {"Palette_Icon", "DisplayPalette_Icon"}) {
    ui.ExpectMessage(palette);
    press(name);
  }
}

// Three situations are run through. Without an image the form appears with its own caption; with
// an 8 bit image it appears after a message and keeps the old caption; with a 24 bit image the
// caption is set again.
TEST_F(PadsTest, TintAndTuneShowTheirFormWithTheRightCaption) {
  struct Row {
    const char *button;
    TForm *form;
    const char *caption;
  };
  for (const Row &row : {Row{"TintRGB_Icon", Tint, "Tint Image"}, Row{"Tune_Icon", Tuner, "Tune Image"}}) {
    row.form->Hide();
    // A foreign caption goes in first, so the right one afterwards must have been written by the
    // press.
    row.form->SetCaption("before");
    press(row.button); // no image window: the form alone
    EXPECT_TRUE(row.form->Visible()) << row.button;
    EXPECT_EQ(row.form->Caption(), row.caption) << row.button;
  }
  ASSERT_NE(openImage(8), nullptr);
  for (const Row &row : {Row{"TintRGB_Icon", Tint, "Tint Image"}, Row{"Tune_Icon", Tuner, "Tune Image"}}) {
    row.form->Hide();
    row.form->SetCaption("earlier preview");
    ui.ExpectMessage("Image Must Be 24 Bit Convert If Required. Choose OK to Continue.");
    press(row.button);
    EXPECT_TRUE(row.form->Visible()) << row.button;
    EXPECT_EQ(row.form->Caption(), "earlier preview") << row.button;
  }
  ASSERT_NE(openImage(24), nullptr);
  for (const Row &row : {Row{"TintRGB_Icon", Tint, "Tint Image"}, Row{"Tune_Icon", Tuner, "Tune Image"}}) {
    row.form->SetCaption("earlier preview");
    press(row.button);
    EXPECT_EQ(row.form->Caption(), row.caption) << row.button;
  }
}

TEST_F(PadsTest, MatrixIconsTurnTheDesignerToTheirSize) {
  auto *size = matrix->findChild<QTabWidget *>("MatrixSize");
  if (!size)
    GTEST_SKIP() << "the designer has no size notebook";
  ASSERT_NE(openImage(24), nullptr);
  // 5x5 is page 1 and goes first: if the notebook already stood on page 0, trying 3x3 first would
  // prove nothing.
  press("Matrix5x5_Icon");
  EXPECT_EQ(size->currentIndex(), 1);
  EXPECT_TRUE(matrix->Visible());
  // Hidden again so the second press has to bring the form up itself.
  matrix->Hide();
  press("Matrix3x3_Icon");
  EXPECT_EQ(size->currentIndex(), 0);
  EXPECT_TRUE(matrix->Visible());
}

TEST_F(PadsTest, MergeRefusesInBufferOrder) {
  // These pointers are borrowed; BACKGROUND goes on owning the buffers.
  TPicBuf *red = BACKGROUND->Redbuffer.get();
  TPicBuf *green = BACKGROUND->Greenbuffer.get();
  TPicBuf *blue = BACKGROUND->Bluebuffer.get();
  fill(red, 8);
  fill(green, 8);
  // Red and green have the wrong depth here, yet no message comes, so the check for empty buffers
  // precedes the depth checks.
  press("Merge_Icon"); // the blue buffer is empty: nothing at all
  EXPECT_TRUE(ui.Questions().empty());

  fill(blue, 8);
  // All three buffers are now 8 bit but just the red one is named. Each corrected buffer lets the
  // check move on to the next, in the order red, green, blue.
  ui.ExpectMessage("Red Channel Image must be 24 Bit for this function. Convert if required.");
  press("Merge_Icon");
  fill(red, 24);
  ui.ExpectMessage("Green Channel Image must be 24 Bit for this function. Convert if required.");
  press("Merge_Icon");
  fill(green, 24);
  ui.ExpectMessage("Blue Channel Image must be 24 Bit for this function. Convert if required.");
  press("Merge_Icon");
  fill(blue, 24);
  // The earlier refusals are still in the list, so the count is compared instead of testing for an
  // empty list.
  const size_t asked = ui.Questions().size();
  press("Merge_Icon");
  EXPECT_EQ(ui.Questions().size(), asked);
}

TEST_F(PadsTest, ResetOffsetZeroesThePointsAndOffsets) {
  PickPoints.Anchor = {10, 12};
  PickPoints.Red = {4, 5};
  PickPoints.Blue = {20, 30};
  // The offsets match the points above, each being the point minus the anchor: red 4 - 10 = -6 and
  // 5 - 12 = -7, blue 20 - 10 = 10 and 30 - 12 = 18.
  MergeOffsets = {-6, -7, 10, 18};
  press("Reset_Offset_Icon");
  for (const TSmallPoint &p : {PickPoints.Anchor, PickPoints.Red, PickPoints.Blue})
    EXPECT_TRUE(p.x == 0 && p.y == 0);
  EXPECT_TRUE(MergeOffsets.RedX == 0 && MergeOffsets.RedY == 0 && MergeOffsets.BlueX == 0 && MergeOffsets.BlueY == 0);
  EXPECT_TRUE(ui.Questions().empty());
}

} // namespace
