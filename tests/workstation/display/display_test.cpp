// The image window and the shared image routines, driven in-process through the real start-up and
// the scripted Ui: the mouse over the image control, the close question, the New Image dialog,
// colour depth changes, copies and blends.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRubberBand>
#include <QScrollBar>

#include "compute/Unewimg.h"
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

using qvtest::colourAt;

// Holds the four selection values of an image control together, so one EXPECT_EQ compares the
// whole rectangle. Values are in image pixels, not screen pixels. The defaulted comparison goes
// member by member, so a new field takes part in it without further code.
struct Selection {
  int left, top, width, height;
  bool operator==(const Selection &) const = default;
};
// Lets GoogleTest print a readable rectangle when a comparison fails. It must stay in the same
// namespace as Selection, because the lookup goes by the argument's type.
std::ostream &operator<<(std::ostream &os, const Selection &s) {
  return os << "(" << s.left << ", " << s.top << ", " << s.width << ", " << s.height << ")";
}
Selection selectionOf(TPicBuf *c) { return {c->SelectLeft(), c->SelectTop(), c->SelectWidth(), c->SelectHeight()}; }

// The fixture adds to the real start-up what the image window tests share: status labels, windows
// of a known client size, and mouse events sent straight to the image control. MouseMode is a
// global, so tests set it themselves and TearDown puts it back.
class DisplayTest : public qvtest::WorkstationTest {
protected:
  void SetUp() override {
    WorkstationTest::SetUp();
    // A fatal failure in the base SetUp leaves just that function, so the check is needed here
    // before MASTERFORM is dereferenced.
    if (HasFatalFailure())
      return;
    // The status labels the image windows write to.
    if (!MASTERFORM->Mouse)
      MASTERFORM->Mouse = new TLabel(MASTERFORM->Client(), "Mouse");
    if (!MASTERFORM->Properties)
      MASTERFORM->Properties = new TLabel(MASTERFORM->Client(), "Properties");
  }
  void TearDown() override {
    // Some tests finish in another mode, such as 4, which survives a release. Going back to idle,
    // 5, keeps that from changing how the next test's mouse events are handled.
    MouseMode = 5;
    WorkstationTest::TearDown();
  }

  // A new image window with a blank image, its client area of the given size.
  TDISPLAY *image(int bits, int width, int height, TColor colour = clSilver, int clientW = 200, int clientH = 200) {
    // EXPECT is used because the ASSERT macros need a function returning void. A failure is
    // therefore recorded but does not stop the test, and callers have to check the returned
    // pointer for null.
    EXPECT_TRUE(CreateNewImage(bits, width, height, colour, "Test Image"));
    TDISPLAY *d = ActiveImage();
    EXPECT_NE(d, nullptr);
    if (d)
      clientSize(d, clientW, clientH);
    return d;
  }

  // The client area of an image window, the MDI window's frame around it.
  static void clientSize(TDISPLAY *d, int width, int height) {
    // The MDI window is resized from outside, so its margins are added to get the wanted client
    // area. The messages are then processed so that the resize has reached the image control
    // before its size is compared. Sizes under 5 pixels fail here, because the control does not
    // follow them.
    const QMargins m = d->MDIWindow()->contentsMargins();
    d->MDIWindow()->resize(width + m.left() + m.right(), height + m.top() + m.bottom());
    Application->ProcessMessages();
    EXPECT_EQ(d->PicBuf1->widget()->size(), QSize(width, height));
  }

  // Delivers the event directly and synchronously, so its effects can be checked as soon as the
  // call returns. Coordinates are local to the control and may lie outside it, which the tests of
  // drags past the edges use. sendEvent does not take ownership, so the event can live on the
  // stack.
  static void send(TDISPLAY *d, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, int x, int y) {
    QWidget *w = d->PicBuf1->widget();
    const QPointF local(x, y);
    QMouseEvent e(type, local, w->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  static void press(TDISPLAY *d, int x, int y, Qt::MouseButton b = Qt::LeftButton) {
    // As in Qt's own press events, the pressed button is also among the held ones; on a release it
    // no longer is.
    send(d, QEvent::MouseButtonPress, b, b, x, y);
  }
  // A move names no button of its own and reports the left one as held, even where a test uses it
  // as plain pointer movement. What the window does with it is decided by MouseMode.
  static void drag(TDISPLAY *d, int x, int y) { send(d, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, x, y); }
  static void release(TDISPLAY *d, int x, int y, Qt::MouseButton b = Qt::LeftButton) {
    send(d, QEvent::MouseButtonRelease, b, Qt::NoButton, x, y);
  }
  // The result is null until the control has a rubber band child, so tests check it before use.
  static QRubberBand *band(TDISPLAY *d) { return d->PicBuf1->widget()->findChild<QRubberBand *>(); }
};

TEST_F(DisplayTest, ANewWindowTakesItsSizeFromThePreferencesAndShowsTheImagesProperties) {
  // The child's menus merge into whatever bar the frame has.
  if (!MASTERFORM->Menu())
    MASTERFORM->SetMenu(new TMainMenu(MASTERFORM, "FrameMenu"));
  ASSERT_TRUE(CreateNewImage(24, 100, 60, clSilver, "Fresh"));
  TDISPLAY *d = ActiveImage();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Caption(), "Fresh");
  EXPECT_EQ(d->FormStyle(), fsMDIChild);
  EXPECT_EQ(MASTERFORM->ActiveMDIChild(), d);
  EXPECT_EQ(d->ClientWidth(), 250);
  EXPECT_EQ(d->ClientHeight(), 250);
  EXPECT_EQ(d->PicBuf1->widget()->size(), QSize(250, 250));
  EXPECT_EQ(d->PicBuf1Cursor(), 1);
  EXPECT_TRUE(d->PicBuf1->AutoScale());
  EXPECT_EQ(d->PicBuf1->BackColor(), clSilver);
  EXPECT_EQ(MASTERFORM->Properties->Caption(), "[ 100 - 60 ] [ 24 ] [ 1 ]");

  // The five menus merge into the frame's bar; the pop-up is there, empty.
  for (TMenuItem *m : {d->Image1, d->Tune1, d->Effect1, d->Compute1, d->Tools1})
    EXPECT_EQ(m->GroupIndex(), 2);
  QStringList bar;
  for (QAction *a : MASTERFORM->MenuBar()->actions())
    bar << a->text();
  for (const char *caption : {"Image", "Tune", "Effect", "Compute", "Tools"})
    EXPECT_TRUE(bar.contains(caption)) << caption;
  EXPECT_NE(d->Popupoptions, nullptr);

  // The control follows the client area, but not below 5 pixels either way.
  clientSize(d, 180, 120);
  const QMargins m = d->MDIWindow()->contentsMargins();
  // A width of 4 is under the limit while a height of 90 is not, yet the control keeps both old
  // measures, 180 x 120: one side that is too small stops the whole resize. The window is resized
  // by hand here because clientSize expects the control to match.
  d->MDIWindow()->resize(4 + m.left() + m.right(), 90 + m.top() + m.bottom());
  Application->ProcessMessages();
  EXPECT_EQ(d->ClientWidth(), 4);
  EXPECT_EQ(d->PicBuf1->widget()->size(), QSize(180, 120));
}

TEST_F(DisplayTest, TheWindowAndTheZoomFollowThePreferencesAndReportSizesThatAreNoNumbers) {
  // The preferences are read from the text of these labels, so a test changes them by setting text
  // before the window is created or the pointer moves.
  QLabel *width = PREFERENCES ? PREFERENCES->findChild<QLabel *>("Defaultwidth") : nullptr;
  QLabel *zoom = PREFERENCES ? PREFERENCES->findChild<QLabel *>("Zoomwidth") : nullptr;
  ASSERT_TRUE(width && zoom);
  width->setText("300");
  zoom->setText("40");
  ASSERT_TRUE(CreateNewImage(24, 100, 100, clSilver, "Wide"));
  EXPECT_EQ(ActiveImage()->ClientWidth(), 300);
  EXPECT_EQ(ActiveImage()->ClientHeight(), 250);
  TDISPLAY *d = image(24, 100, 100);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(ui.Questions().size(), 0u);
  MouseMode = 4;
  drag(d, 100, 100);
  // Screen point (100, 100) is image point (50, 50) at two screen pixels to one. A zoom width of
  // 40 starts at 50 - 20 = 30; the height was not changed from 70 and starts at 50 - 35 = 15.
  EXPECT_EQ(selectionOf(d->PicBuf1), (Selection{30, 15, 40, 70}));

  zoom->setText("wide");
  // MouseMode is still 4, so the next movement reads the zoom width again and meets the text that
  // is no number. The expected message has to be queued before the movement that raises it.
  ui.ExpectMessage("Software Error - Code UDisplay 271. OK to Continue.");
  drag(d, 100, 100);
  // A size that is no number is reported once, and the window still shows: the default size in
  // that direction, the preference in the other.
  struct Odd {
    const char *width, *height;
    int clientWidth, clientHeight;
  };
  QLabel *height = PREFERENCES->findChild<QLabel *>("Defaultheight");
  ASSERT_NE(height, nullptr);
  // The rows spoil the width, then the height, then both. The last one still expects a single
  // message, so a bad width and a bad height are not reported separately.
  for (const Odd c : {Odd{"wide", "120", 250, 120}, Odd{"300", "abc", 300, 250}, Odd{"", "x", 250, 250}}) {
    SCOPED_TRACE(c.width);
    width->setText(c.width);
    height->setText(c.height);
    ui.ExpectMessage("Software Error - Code UDisplay 565. OK to Continue.");
    ASSERT_TRUE(CreateNewImage(24, 10, 10, clSilver, "Odd"));
    TDISPLAY *odd = ActiveImage();
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->ClientWidth(), c.clientWidth);
    EXPECT_EQ(odd->ClientHeight(), c.clientHeight);
    EXPECT_TRUE(odd->Visible());
  }
}

TEST_F(DisplayTest, ANewWindowShowsTheCaptionLoadingUntilItsCreatorSetsOne) {
  // NewForm builds the window without the steps of CreateNewImage that give it an image and a
  // caption, which leaves its first state visible.
  QPointer<TDISPLAY> d = NewForm<TDISPLAY>();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Caption(), "Loading......");
  EXPECT_FALSE(d->PicBuf1->ImagePresent());
}

TEST_F(DisplayTest, ADragInEveryDirectionSelectsTheImageAreaUnderTheBand) {
  // 100 x 100 pixels fitted into 200 x 200: two screen pixels to an image pixel.
  struct Case {
    const char *name;
    QPoint from, to;
  } cases[] = {{"down right", {20, 40}, {100, 140}},
               {"up left", {100, 140}, {20, 40}},
               {"down left", {100, 40}, {20, 140}},
               {"up right", {20, 140}, {100, 40}}};
  TDISPLAY *d = image(24, 100, 100);
  ASSERT_NE(d, nullptr);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The release at the end of a drag sets the mode back to 5, so selecting has to be switched on
    // again for every direction.
    MouseMode = 0;
    press(d, c.from.x(), c.from.y());
    drag(d, (c.from.x() + c.to.x()) / 2, (c.from.y() + c.to.y()) / 2);
    drag(d, c.to.x(), c.to.y());
    ASSERT_NE(band(d), nullptr);
    EXPECT_TRUE(band(d)->isVisible());
    // Whichever corner the drag starts from, the band is normalised to left 20, top 40, width 80,
    // height 100. Halved by the scale of two, this gives the selection 10, 20, 40, 50 checked
    // after the release.
    EXPECT_EQ(band(d)->geometry(), QRect(20, 40, 80, 100));
    EXPECT_EQ(d->PicBuf1Cursor(), 3);
    // A right release in the middle of the drag changes nothing.
    release(d, c.to.x(), c.to.y(), Qt::RightButton);
    EXPECT_EQ(MouseMode, 0);
    release(d, c.to.x(), c.to.y());
    EXPECT_EQ(selectionOf(d->PicBuf1), (Selection{10, 20, 40, 50}));
    EXPECT_EQ(MouseMode, 5);
    EXPECT_EQ(d->PicBuf1Cursor(), 1);
    EXPECT_FALSE(band(d)->isVisible());
    // The values are combined with OR, so the result is 0 only if all four sides of the shared
    // rectangle were reset.
    EXPECT_EQ(RubberBand.Left | RubberBand.Top | RubberBand.Right | RubberBand.Bottom, 0);
  }
}

TEST_F(DisplayTest, TheDragTextTrailsTheBandByOneMovement) {
  TDISPLAY *d = image(24, 100, 100);
  ASSERT_NE(d, nullptr);
  drag(d, 20, 40); // idle: the position only
  EXPECT_EQ(MASTERFORM->Mouse->Caption(), "X: 10 Y:20");
  MouseMode = 0;
  press(d, 20, 40);
  drag(d, 60, 80);
  EXPECT_EQ(MASTERFORM->Mouse->Caption(), "T:0 L:0 W:0 H:0");
  drag(d, 100, 140);
  // The text describes the band as it stood before this movement, from (20, 40) to (60, 80). In
  // image pixels that is top 20, left 10, width 20 and height 20. The first movement had no
  // earlier band and showed zeros.
  EXPECT_EQ(MASTERFORM->Mouse->Caption(), "T:20 L:10 W:20 H:20");
  release(d, 100, 140);
}

TEST_F(DisplayTest, ASelectionOverAScrolledViewOrPastTheEdgesStaysInTheImage) {
  {
    SCOPED_TRACE("scrolled");
    TDISPLAY *d = image(24, 300, 300);
    ASSERT_NE(d, nullptr);
    // Without scaling, one screen pixel is one image pixel, and the 300 pixel image exceeds the
    // 200 pixel view, so there is something to scroll.
    d->PicBuf1->setAutoScale(false);
    d->PicBuf1->setScrollBars(3);
    QScrollBar *horizontal = nullptr;
    for (QScrollBar *s : d->PicBuf1->widget()->findChildren<QScrollBar *>())
      if (s->orientation() == Qt::Horizontal)
        horizontal = s;
    ASSERT_NE(horizontal, nullptr);
    ASSERT_TRUE(horizontal->isVisible());
    horizontal->setValue(50);
    MouseMode = 0;
    press(d, 10, 10);
    drag(d, 60, 30);
    release(d, 60, 30);
    // The scroll position is added to the pointer: 10 + 50 = 60 on the left. The vertical bar was
    // not moved, so the top stays at 10.
    EXPECT_EQ(selectionOf(d->PicBuf1), (Selection{60, 10, 50, 20}));
  }
  {
    SCOPED_TRACE("past the edges");
    TDISPLAY *d = image(24, 100, 100);
    ASSERT_NE(d, nullptr);
    MouseMode = 0;
    press(d, 40, 60);
    drag(d, -30, -20);
    release(d, -30, -20);
    // The end point (-30, -20) is held at the corner (0, 0), so the band covers 40 x 60 screen
    // pixels, or 20 x 30 in the image.
    EXPECT_EQ(selectionOf(d->PicBuf1), (Selection{0, 0, 20, 30}));
    MouseMode = 0;
    press(d, 150, 150);
    drag(d, 260, 230); // beyond the right and bottom edges of the 200 x 200 control
    release(d, 260, 230);
    // The end point is held at 200 both ways, so the selection runs from 75 to 100 and ends
    // exactly at the image's edge.
    EXPECT_EQ(selectionOf(d->PicBuf1), (Selection{75, 75, 25, 25}));
  }
}

TEST_F(DisplayTest, EachPickModeSetsItsPointAndTheOffsetsAndReturnsToIdle) {
  TDISPLAY *d = image(24, 100, 100);
  ASSERT_NE(d, nullptr);
  // The member pointer says which point a mode must set, so one loop can check all three. The
  // anchor row comes first because the red and blue offsets are measured from it.
  struct Case {
    int mode;
    QPoint at;
    Qt::MouseButton button;
    TSmallPoint TPickPoints::*point;
    int x, y;
  } cases[] = {{2, {10, 10}, Qt::LeftButton, &TPickPoints::Anchor, 5, 5},
               {1, {30, 50}, Qt::RightButton, &TPickPoints::Red, 15, 25},
               {3, {2, 4}, Qt::MiddleButton, &TPickPoints::Blue, 1, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    MouseMode = uint8_t(c.mode);
    drag(d, c.at.x(), c.at.y());
    // The cursor number follows from the mode: modes 1, 2 and 3 show cursors 7, 8 and 9.
    EXPECT_EQ(d->PicBuf1Cursor(), 6 + c.mode);
    press(d, c.at.x(), c.at.y(), c.button);
    EXPECT_EQ((PickPoints.*c.point).x, c.x);
    EXPECT_EQ((PickPoints.*c.point).y, c.y);
    release(d, c.at.x(), c.at.y(), c.button);
    EXPECT_EQ(MouseMode, 5);
    EXPECT_EQ(d->PicBuf1Cursor(), 1);
  }
  // Offsets are the picked point less the anchor at (5, 5): red (15, 25) gives 10 and 20, blue (1,
  // 2) gives -4 and -3. Negative offsets are valid.
  EXPECT_EQ(MergeOffsets.RedX, 10);
  EXPECT_EQ(MergeOffsets.RedY, 20);
  EXPECT_EQ(MergeOffsets.BlueX, -4);
  EXPECT_EQ(MergeOffsets.BlueY, -3);
  EXPECT_TRUE(ui.Popups().empty()); // a right press picks; it opens nothing
}

TEST_F(DisplayTest, TheDynamicZoomCopiesTheSquareUnderThePointerIntoTheZoomWindow) {
  TDISPLAY *d = image(24, 100, 100);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(Zoom->PicBuf1, nullptr);
  MouseMode = 4;
  drag(d, 100, 100);
  EXPECT_EQ(d->PicBuf1Cursor(), 2);
  EXPECT_EQ(selectionOf(d->PicBuf1), (Selection{15, 15, 70, 70}));
  EXPECT_TRUE(Zoom->PicBuf1->ImagePresent());
  EXPECT_EQ(Zoom->PicBuf1->ImageWidthPx(), 70);
  // Near the top left corner the square starts off the image; only its part on the image is copied.
  drag(d, 20, 10);
  // Screen point (20, 10) is image point (10, 5), and half of 70 is 35, so the square starts at
  // -25 and -30. The selection keeps these negative values, while the copy is cut to 70 - 25 = 45
  // by 70 - 30 = 40 pixels.
  EXPECT_EQ(selectionOf(d->PicBuf1), (Selection{-25, -30, 70, 70}));
  EXPECT_EQ(Zoom->PicBuf1->ImageWidthPx(), 45);
  EXPECT_EQ(Zoom->PicBuf1->ImageHeightPx(), 40);
  release(d, 20, 10);
  EXPECT_EQ(MouseMode, 4);
}

TEST_F(DisplayTest, AMovementOverAWindowWithoutAnImageChangesNothing) {
  QPointer<TDISPLAY> d = NewForm<TDISPLAY>();
  ASSERT_TRUE(d);
  clientSize(d, 200, 200);
  // The comparison is with whatever selection the control starts with, so the test does not depend
  // on particular initial values.
  const Selection before = selectionOf(d->PicBuf1);
  MASTERFORM->Mouse->SetCaption("unchanged");
  for (int mode : {0, 4, 5}) {
    SCOPED_TRACE(mode);
    MouseMode = uint8_t(mode);
    press(d, 10, 10);
    drag(d, 50, 60);
    EXPECT_EQ(MASTERFORM->Mouse->Caption(), "unchanged");
    EXPECT_EQ(d->PicBuf1Cursor(), 1);
    // The band may not exist at all here, so a null pointer counts as not shown.
    EXPECT_TRUE(!band(d) || !band(d)->isVisible());
    EXPECT_EQ(selectionOf(d->PicBuf1), before);
    EXPECT_FALSE(Zoom->PicBuf1->ImagePresent());
  }
}

TEST_F(DisplayTest, ARightPressWhenIdleOpensTheOptionsAtThePointer) {
  TDISPLAY *d = image(24, 100, 100);
  ASSERT_NE(d, nullptr);
  press(d, 30, 40, Qt::LeftButton);
  EXPECT_TRUE(ui.Popups().empty());
  press(d, 30, 40, Qt::RightButton);
  ASSERT_EQ(ui.Popups().size(), 1u);
  EXPECT_EQ(ui.Popups()[0].menu, "Popupoptions");
  // The menu position must be in screen coordinates, so the control's local point is converted the
  // same way as in send.
  EXPECT_EQ(ui.Popups()[0].point, d->PicBuf1->widget()->mapToGlobal(QPoint(30, 40)));
}

TEST_F(DisplayTest, ClosingAsksFirstAndNoKeepsTheWindowAndItsImage) {
  // The QPointer turns null when the window is destroyed, which lets the test tell a closed window
  // from a kept one without touching freed memory.
  QPointer<TDISPLAY> d = image(24, 40, 30, clRed);
  ASSERT_TRUE(d);
  ui.ExpectMessage("Please confirm you wish to close Display:- Test Image", mrNo);
  d->Close();
  // Messages are processed after the refusal too. A deletion wrongly left pending would happen
  // here and be caught by the next check.
  Application->ProcessMessages();
  ASSERT_TRUE(d);
  const auto &q = ui.Questions().back();
  EXPECT_TRUE(q.dlg);
  EXPECT_EQ(q.caption, "Information");
  EXPECT_EQ(q.buttons, unsigned(mbYes | mbNo));
  EXPECT_EQ(Application->TopMostsNormalized(), 0);
  EXPECT_TRUE(d->Visible());
  EXPECT_EQ(colourAt(d->PicBuf1, 5, 5), clRed);
  EXPECT_EQ(MASTERFORM->MDIChildCount(), 1);

  ui.ExpectMessage("Please confirm you wish to close Display:- Test Image", mrYes);
  d->Close();
  Application->ProcessMessages();
  EXPECT_FALSE(d);
  EXPECT_EQ(MASTERFORM->MDIChildCount(), 0);
  EXPECT_EQ(ActiveImage(), nullptr);
}

TEST_F(DisplayTest, TheNewImageDialogMakesAGreyOrColouredImageOfTheChosenDepth) {
  struct Case {
    const char *name;
    int depthItem, ratio;
    bool useBlend;
    std::optional<TColor> chosen; // through the colour dialog
    int bits;
    TColor colour;
  } cases[] = {{"ratio 10", 2, 10, true, {}, 24, RGB(26, 26, 26)},
               {"ratio 50", 1, 50, true, {}, 8, RGB(128, 128, 128)},
               {"sample colour", 2, 50, false, RGB(10, 20, 30), 24, RGB(10, 20, 30)},
               {"silver sample", 0, 50, false, {}, 4, clSilver}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The dialog object is shared by the cases, and the third one leaves its own colour in the
    // sample. Without this reset the last case would not find silver.
    NewImage->NewColour->SetColor(clSilver);
    // The callback runs inside CreateImageFromDialog while the dialog is open. It returns mrNone
    // so that the result comes from the clicked OK button. The colour dialog is opened from within
    // the callback, hence its expectation is queued after this one.
    ui.ExpectModal("NewImage", [&](TForm &form) {
      auto &dialog = static_cast<TNewImage &>(form);
      EXPECT_EQ(dialog.Caption(), "New Image or Mask");
      dialog.NewWidth->SetValue(120);
      dialog.NewHeight->SetValue(40);
      dialog.NewDepth->SetItemIndex(c.depthItem);
      dialog.BlendRatio->SetValue(c.ratio);
      dialog.UseBlend->SetChecked(c.useBlend);
      if (c.chosen)
        dialog.ShowColour->click();
      dialog.OKBtn->click();
      return mrNone;
    });
    if (c.chosen)
      ui.ExpectColour(*c.chosen);
    CreateImageFromDialog();
    TDISPLAY *d = ActiveImage();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Caption(), "User Image or Mask");
    EXPECT_EQ(d->PicBuf1->ImageBitsPerPixel(), c.bits);
    EXPECT_EQ(d->PicBuf1->ImageWidthPx(), 120);
    EXPECT_EQ(d->PicBuf1->ImageHeightPx(), 40);
    EXPECT_EQ(colourAt(d->PicBuf1, 7, 3), c.colour);
    EXPECT_EQ(Screen->Cursor(), 0);
  }
  // The script records the New Image dialogs as well: indexes 0 to 2 are those of the first three
  // cases, and 3 is the colour dialog opened inside the third.
  EXPECT_EQ(ui.Questions()[3].kind, ScriptedUi::Colour);
  EXPECT_TRUE(ui.Questions()[3].buttons & cdFullOpen);

  // Cancel makes nothing; a colour dialog cancelled leaves the sample as it was.
  const int windows = MASTERFORM->MDIChildCount();
  ui.ExpectModal("NewImage", [](TForm &form) {
    static_cast<TNewImage &>(form).ShowColour->click();
    return mrCancel;
  });
  ui.ExpectColour(std::nullopt);
  NewImage->NewColour->SetColor(clAqua);
  CreateImageFromDialog();
  EXPECT_EQ(MASTERFORM->MDIChildCount(), windows);
  EXPECT_EQ(NewImage->NewColour->Color(), clAqua);
}

TEST_F(DisplayTest, TheNewImageDialogStartsWithItsStoredValues) {
  ASSERT_NE(NewImage, nullptr);
  EXPECT_EQ(NewImage->BorderStyle(), bsDialog);
  EXPECT_EQ(NewImage->NewWidth->Value(), 100);
  EXPECT_EQ(NewImage->NewWidth->MinValue(), 2);
  EXPECT_EQ(NewImage->NewWidth->MaxValue(), 1800);
  EXPECT_EQ(NewImage->NewHeight->Increment(), 10);
  EXPECT_EQ(NewImage->NewDepth->Caption(), "Bit Depths");
  EXPECT_EQ(NewImage->NewDepth->Items(), QStringList({"4 Bit", "8 Bit", "24 Bit"}));
  EXPECT_EQ(NewImage->NewDepth->ItemIndex(), 1);
  EXPECT_EQ(NewImage->BlendRatio->Value(), 50);
  EXPECT_TRUE(NewImage->UseBlend->Checked());
  EXPECT_EQ(NewImage->NewColour->Color(), clSilver);
}

TEST_F(DisplayTest, GreyLevelsRoundHalvesToTheEvenNeighbour) {
  // The grey is level * 255 / 100. Level 30 gives 76.5 and 70 gives 178.5, which go down to 76 and
  // 178, while 10 gives 25.5 and goes up to 26. Rounding halves upwards would yield 77 and 179
  // instead.
  const std::pair<int, int> cases[] = {{0, 0}, {10, 26}, {30, 76}, {50, 128}, {70, 178}, {100, 255}};
  for (const auto &[level, grey] : cases)
    EXPECT_EQ(GreyLevel(level), grey) << level;
}

TEST_F(DisplayTest, ChangingTheColourDepthRefusesWideImagesAndTheDepthAlreadyThere) {
  // The first two rows stand on either side of the width limit: 1349 is converted and 1350
  // refused. Refused images must keep the depth they had.
  struct Case {
    int bits, width, target;
    QString refusal;
    int after;
  } cases[] = {{24, 1349, 8, {}, 8},
               {24, 1350, 8, "The Image X Resolution must be less than 1350 Pixels.", 24},
               {24, 40, 4, {}, 4},
               {4, 40, 8, {}, 8},
               {8, 40, 8, "The Image already is 8 Bit. OK to Continue.", 8}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.width);
    TDISPLAY *d = image(c.bits, c.width, 2, RGB(200, 10, 10));
    ASSERT_NE(d, nullptr);
    if (!c.refusal.isEmpty())
      ui.ExpectMessage(c.refusal);
    // Creating the image may have changed the cursor already, so the history is emptied to leave
    // just the changes made by the conversion.
    Screen->ClearCursorHistory();
    ChangeColourDepth(d->PicBuf1, c.target);
    EXPECT_EQ(d->PicBuf1->ImageBitsPerPixel(), c.after);
    // A conversion sets cursor 4 and then returns to 0. A refusal leaves the history empty, so the
    // checks must come before the cursor is touched.
    EXPECT_EQ(Screen->CursorHistory(), c.refusal.isEmpty() ? std::vector<int>({4, 0}) : std::vector<int>());
    if (!c.refusal.isEmpty()) {
      EXPECT_EQ(ui.Questions().back().caption, "Information");
    }
  }
}

TEST_F(DisplayTest, CopyImageCopiesOnlyWhenTheTestedControlHoldsAnImageAndTheDepthsAgree) {
  TDISPLAY *destination = image(24, 30, 30, clRed);
  TDISPLAY *source = image(24, 20, 10, clBlue);
  QPointer<TDISPLAY> empty = NewForm<TDISPLAY>();
  ASSERT_TRUE(destination && source && empty);

  // The last argument is the control tested for an image. It is empty here, so the call ends
  // silently although the source has an image and the two depths agree.
  CopyImage(destination->PicBuf1, source->PicBuf1, 1, 1, "", empty->PicBuf1);
  EXPECT_EQ(destination->PicBuf1->ImageWidthPx(), 30);
  EXPECT_EQ(colourAt(destination->PicBuf1, 0, 0), clRed);
  EXPECT_TRUE(ui.Questions().empty());

  ui.ExpectMessage("Unable to Copy Image. Images are of a different Colour Depth. Choose OK.");
  // Both images really are 24 bit. The refusal comes from the depths passed in, 24 and 8, so
  // callers must pass the true ones. The text argument is appended to the message.
  CopyImage(destination->PicBuf1, source->PicBuf1, 24, 8, "Choose OK.", source->PicBuf1);
  EXPECT_EQ(colourAt(destination->PicBuf1, 0, 0), clRed);

  CopyImage(destination->PicBuf1, source->PicBuf1, 24, 24, "", source->PicBuf1);
  EXPECT_EQ(destination->PicBuf1->ImageWidthPx(), 20);
  EXPECT_EQ(colourAt(destination->PicBuf1, 0, 0), clBlue);
}

TEST_F(DisplayTest, ABlendRefusesAnythingButTwentyFourBitImagesAndLeavesTheBuffersAlone) {
  TPicBuf *red = BACKGROUND->Redbuffer.get(), *green = BACKGROUND->Greenbuffer.get(),
          *blue = BACKGROUND->Bluebuffer.get();
  ASSERT_EQ(ImagingKit.ikInit(red->ControlHandle(), 8, 10, 10, clRed), IK_OK);
  // The mask buffer gets a size and colour of its own, so any rebuilding of it before the refusal
  // would show. The depth check therefore has to come before the mask is made.
  ASSERT_EQ(ImagingKit.ikInit(green->ControlHandle(), 24, 12, 12, clLime), IK_OK);
  ASSERT_EQ(ImagingKit.ikInit(blue->ControlHandle(), 24, 10, 10, clBlue), IK_OK);
  ui.ExpectMessage("Either the Blend Source or the Blend Destination Image is not Valid.  OK to Continue.");
  BlendWithRatio(blue, red, green, 50, true);
  EXPECT_EQ(red->ImageBitsPerPixel(), 8);
  EXPECT_EQ(colourAt(red, 1, 1), clRed);
  EXPECT_EQ(green->ImageBitsPerPixel(), 24);
  EXPECT_EQ(green->ImageWidthPx(), 12);
  EXPECT_EQ(colourAt(green, 1, 1), clLime);
  EXPECT_EQ(colourAt(blue, 1, 1), clBlue);
  // The last argument asks for a result window, but a refused blend must not open one.
  EXPECT_EQ(MASTERFORM->MDIChildCount(), 0);
}

TEST_F(DisplayTest, ABlendMixesThroughAUniformGreyMaskAndCanOpenTheResult) {
  TPicBuf *red = BACKGROUND->Redbuffer.get(), *green = BACKGROUND->Greenbuffer.get(),
          *blue = BACKGROUND->Bluebuffer.get();
  ASSERT_EQ(ImagingKit.ikInit(red->ControlHandle(), 24, 16, 8, RGB(200, 0, 0)), IK_OK);
  // The mask buffer starts with the wrong size, depth and colour on purpose. The blend has to
  // replace it with an 8 bit grey mask as large as the images.
  ASSERT_EQ(ImagingKit.ikInit(green->ControlHandle(), 24, 3, 3, clLime), IK_OK);
  ASSERT_EQ(ImagingKit.ikInit(blue->ControlHandle(), 24, 16, 8, RGB(0, 0, 200)), IK_OK);
  BlendWithRatio(blue, red, green, 50, true);
  EXPECT_EQ(green->ImageBitsPerPixel(), 8);
  EXPECT_EQ(green->ImageWidthPx(), 16);
  EXPECT_EQ(green->ImageHeightPx(), 8);
  EXPECT_EQ(colourAt(green, 2, 2), RGB(128, 128, 128));
  const TColor mixed = colourAt(blue, 2, 2);
  // A mask of 128 out of 255 weighs one image by about 0.502 and the other by 0.498, so 200
  // becomes roughly 100 in both channels. The tolerance of 2 leaves room for rounding.
  EXPECT_NEAR(GetRValue(mixed), 100, 2);
  EXPECT_NEAR(GetBValue(mixed), 100, 2);
  TDISPLAY *d = ActiveImage();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Caption(), "Blend Image");
  EXPECT_EQ(d->PicBuf1->ImageWidthPx(), 16);
  EXPECT_EQ(colourAt(d->PicBuf1, 2, 2), mixed);
  EXPECT_EQ(Screen->Cursor(), 0);
}

TEST_F(DisplayTest, PastingToANewImageOpensAClipboardWindowAndReportsAFailedPaste) {
  QImage picture(6, 4, QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 255));
  QApplication::clipboard()->setImage(picture);
  PasteClipboardToNewImage();
  TDISPLAY *d = ActiveImage();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Caption(), "Clipboard Image");
  EXPECT_EQ(d->PicBuf1->ImageWidthPx(), 6);
  EXPECT_EQ(colourAt(d->PicBuf1, 1, 1), clBlue);

  QApplication::clipboard()->clear();
  ui.ExpectMessage("Cannot Paste Image. Check Bit Depths and Modes. - Code UDisplay 953. OK to Continue.");
  PasteClipboardToNewImage();
  d = ActiveImage();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Caption(), "Clipboard Image");
  EXPECT_EQ(d->PicBuf1->ImageWidthPx(), 100); // the silver image stays
  // The failed paste keeps its window, so it stands beside the one from the successful paste.
  EXPECT_EQ(MASTERFORM->MDIChildCount(), 2);
}

TEST_F(DisplayTest, AFailedCreationIsReportedAndLeavesNoWindow) {
  ui.ExpectMessage("Unable to Create New Image. Choose OK to Continue.");
  // A width of 0 makes the creation fail. Messages are processed before counting, so that a window
  // whose deletion is pending is gone by then.
  EXPECT_FALSE(CreateNewImage(24, 0, 10, clSilver, "Nothing"));
  Application->ProcessMessages();
  EXPECT_EQ(MASTERFORM->MDIChildCount(), 0);
  EXPECT_EQ(Screen->Cursor(), 0);
}

} // namespace
