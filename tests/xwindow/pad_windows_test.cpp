// The pad and the transfer bar on real windows under the window manager: both stay on top and
// dock at the same corner of the frame's work area, so which one is in front decides what a
// person can still reach, and a click raises whatever it lands on.
#include <QApplication>
#include <QImage>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>
#include <QtTest/QTest>
#include <functional>
#include <utility>
#include <vector>

#include "Ugmain.h"
#include "Ugtrans.h"
#include "frame/Umaster.h"
#include "frame/Uprogram.h"
#include "vcl.h"
#include "vcl_uitest.h"
#include "workstationwindowtest.h"
#include "xserver.h"

using namespace vcl;

namespace {

class PadWindowsTest : public qvtest::WorkstationWindowTest {
protected:
  // Whether the screen shows the bar itself where the bar lies, once painting has settled.
  static bool barOnScreen() {
    return qvtest::waitUntil(
        [] {
          const QImage own = Transfers->grab().toImage().convertToFormat(QImage::Format_RGB32);
          const QImage shown =
              qvtest::grabScreen().copy(QRect(Transfers->mapToGlobal(QPoint(0, 0)), Transfers->size()));
          return own == shown.convertToFormat(QImage::Format_RGB32);
        },
        10000);
  }
  // A click where a person clicks: the window manager raises and activates the window under it.
  static bool clickOn(QWidget *w, QPoint at = {}) {
    const QPoint p = w->mapToGlobal(at.isNull() ? w->rect().center() : at);
    return qvtest::xdotool({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())}) &&
           qvtest::xdotool({"click", "1"});
  }
  static bool becomesActive(QWidget *w) {
    const qulonglong id = w->winId();
    return qvtest::waitUntil([id] { return qvtest::activeWindow() == id; }, 30000);
  }
  static bool barOverPad() { return qvtest::stackedAbove(Transfers->winId(), Main->winId()); }
  // The bar and the pad shown as a person shows them: the bar after the splash, the pad by the
  // frame's "Graphics" tab.
  static void showBarAndPad() {
    Transfers->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Transfers, 30000));
    MASTERFORM->Bottom_Tab->setCurrentIndex(4);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Main, 30000));
  }
};

TEST_F(PadWindowsTest, TheBarStaysInFrontOfThePadWhateverIsClicked) {
  showBarAndPad();
  // A click into the picture raises the pad; the bar, kept in front by the window manager itself,
  // stays over it. So it does after the pad is docked under it and shown again, and after a click
  // on the frame.
  // Clear of the bar's height, wherever the pad lies.
  const QPoint inPicture(5, 40);
  const std::vector<std::pair<const char *, std::function<void()>>> steps = {
      {"a click into the picture",
       [&] {
         ASSERT_TRUE(clickOn(Main->MainImage, inPicture));
         ASSERT_TRUE(becomesActive(Main));
       }},
      {"Align",
       [&] {
         MASTERFORM->Align_toolClick();
         ASSERT_TRUE(clickOn(MASTERFORM->STATUSBAR));
         ASSERT_TRUE(becomesActive(MASTERFORM));
         ASSERT_TRUE(clickOn(Main->MainImage, inPicture));
         ASSERT_TRUE(becomesActive(Main));
       }},
      {"the pad shown again",
       [] {
         Main->Show();
         ASSERT_TRUE(becomesActive(Main));
       }},
      {"a click on the frame",
       [] {
         ASSERT_TRUE(clickOn(MASTERFORM->STATUSBAR));
         ASSERT_TRUE(becomesActive(MASTERFORM));
       }},
  };
  for (const auto &[what, step] : steps) {
    SCOPED_TRACE(what);
    step();
    if (HasFatalFailure())
      return;
    EXPECT_TRUE(barOverPad()) << "the pad lies over the bar; see " << qvtest::saveScreen(what).toStdString();
    EXPECT_TRUE(qvtest::stackedAbove(Transfers->winId(), MASTERFORM->winId()));
  }
  ASSERT_TRUE(Main->frameGeometry().intersects(Transfers->frameGeometry()));
  EXPECT_TRUE(barOnScreen()) << "the pad covers the bar; see " << qvtest::saveScreen("covered").toStdString();
}

TEST_F(PadWindowsTest, HintsShowOnButtonsOfAnInactiveWindow) {
  showBarAndPad();
  struct Case {
    const char *what;
    QWidget *active;
    QWidget *button;
  };
  const Case cases[] = {
      {"a bar button while the frame is active", MASTERFORM, Transfers->findChild<QToolButton *>("ToPad_Transfers")},
      {"a frame button while the pad is active", Main, MASTERFORM->findChild<QToolButton *>("Spray_Colour_tool")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.button, nullptr);
    QToolTip::hideText();
    ASSERT_TRUE(qvtest::xdotool({"windowactivate", "--sync", QString::number(c.active->winId())}));
    ASSERT_TRUE(becomesActive(c.active));
    ASSERT_TRUE(qvtest::waitUntil([&] { return QApplication::activeWindow() == c.active; }, 30000));
    const QPoint p = c.button->mapToGlobal(c.button->rect().center());
    ASSERT_TRUE(qvtest::xdotool({"mousemove", "--sync", QString::number(p.x() - 3), QString::number(p.y() - 3)}));
    ASSERT_TRUE(qvtest::xdotool({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())}));
    EXPECT_TRUE(
        qvtest::waitUntil([&] { return QToolTip::isVisible() && QToolTip::text() == c.button->toolTip(); }, 15000))
        << "no hint; see " << qvtest::saveScreen("no-hint").toStdString();
  }
}

TEST_F(PadWindowsTest, TheDockedBarStaysInFrontOfTheDockedPad) {
  Transfers->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Transfers, 30000));
  ASSERT_TRUE(barOnScreen()) << qvtest::saveScreen("bar").toStdString();

  // The pad shown after the bar and docked under it, as the Graphics tab and the pad's Align
  // button do: the bar's buttons must still be there to press.
  Main->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Main, 30000));
  MASTERFORM->Align_toolClick();
  Application->ProcessMessages();
  ASSERT_TRUE(Main->frameGeometry().intersects(Transfers->frameGeometry()));
  EXPECT_TRUE(barOnScreen()) << "the pad covers the bar; see " << qvtest::saveScreen("docked").toStdString();

  // Brought to the front again (the clipboard import does), the pad still leaves the bar on top.
  Main->BringToFront();
  Application->ProcessMessages();
  EXPECT_TRUE(barOnScreen()) << "see " << qvtest::saveScreen("front").toStdString();
}

} // namespace
