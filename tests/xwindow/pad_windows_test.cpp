// The pad and the transfer bar on real windows: both stay on top and dock at the same corner of
// the frame's work area, so which one is in front decides what a person can still reach.
#include <QImage>
#include <QtTest/QTest>

#include "Ugmain.h"
#include "Ugtrans.h"
#include "Umaster.h"
#include "Uprogram.h"
#include "vcl.h"
#include "vcl_uitest.h"
#include "xserver.h"
#include "workstationwindowtest.h"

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
};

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
