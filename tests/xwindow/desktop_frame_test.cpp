// The frame as a person sizes it on a desktop, and where the windows the program places come up:
// under the window manager, in a frame made short by hand.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QtTest/QTest>
#include <vector>

#include "compute/Uhist.h"
#include "frame/Umaster.h"
#include "frame/Uprogram.h"
#include "image/Udisplay.h"
#include "image/Uroutine.h"
#include "vcl.h"
#include "vcl_uitest.h"
#include "workstationwindowtest.h"
#include "xserver.h"

using namespace vcl;

namespace {

class DesktopFrameTest : public qvtest::WorkstationWindowTest {
protected:
  // The frame sized by the window manager as a person drags its border: 880 by 420.
  static void makeShort() {
    const int before = MASTERFORM->height();
    ASSERT_TRUE(qvtest::xdotool({"windowsize", QString::number(MASTERFORM->winId()), "880", "420"}));
    ASSERT_TRUE(qvtest::waitUntil([before] { return MASTERFORM->height() != before; }, 30000))
        << "the frame kept its size; see " << qvtest::saveScreen("not-sized").toStdString();
    Application->ProcessMessages();
  }
  // The controls of a notebook's pages that lie outside the notebook as it stands: a person
  // cannot reach them.
  static QStringList cutOff(const QStackedWidget *book, const std::vector<int> &pages) {
    QStringList cut;
    const QRect shown(QPoint(0, 0), book->size());
    for (int page : pages)
      for (const QWidget *control : book->widget(page)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!control->isHidden() && !shown.contains(control->geometry()))
          cut << control->objectName();
    return cut;
  }
};

TEST_F(DesktopFrameTest, EveryToolPadControlIsReachableInAShortFrame) {
  makeShort();
  MASTERFORM->Bottom_Tab->setCurrentIndex(4);
  Application->ProcessMessages();
  qvtest::saveScreen("short");
  std::vector<int> left;
  for (int i = 0; i < MASTERFORM->Left_Pad->count(); ++i)
    left.push_back(i);
  EXPECT_EQ(cutOff(MASTERFORM->Left_Pad, left).join(' ').toStdString(), "");
  EXPECT_EQ(cutOff(MASTERFORM->Right_Pad, {0}).join(' ').toStdString(), "") << "the filters";
  EXPECT_EQ(cutOff(MASTERFORM->Graphics_Pad, {0, 1}).join(' ').toStdString(), "") << "the pad tools";
  // The pads themselves lie inside the frame's client, above the bottom tab set.
  const QRect client = MASTERFORM->Client()->rect();
  for (QWidget *pad : std::vector<QWidget *>{MASTERFORM->Left_Pad, MASTERFORM->Right_Pad, MASTERFORM->Bottom_Tab})
    EXPECT_TRUE(client.contains(QRect(pad->mapTo(MASTERFORM->Client(), QPoint(0, 0)), pad->size())))
        << pad->objectName().toStdString();
}

TEST_F(DesktopFrameTest, NewWindowsOpenInsideTheWorkArea) {
  makeShort();
  // More windows than the work area holds side by side, and one as wide as the work area, as
  // a blend or merge of large images makes them.
  const QRect room = MASTERFORM->MDIClient()->viewport()->rect();
  for (int n = 1; n <= 5; ++n)
    ASSERT_TRUE(CreateNewImage(24, 120, 90, clSilver, QString("Image %1").arg(n)));
  ASSERT_TRUE(CreateNewImage(24, room.width() + 50, room.height() + 50, clSilver, "Blend Image"));
  Application->ProcessMessages();
  qvtest::saveScreen("children");
  for (QMdiSubWindow *w : MASTERFORM->MDIClient()->subWindowList())
    EXPECT_TRUE(room.contains(w->geometry())) << w->windowTitle().toStdString() << " reaches out of the work area";

  // A top-level form whose place the program leaves open comes up on the screen, clear of the
  // frame's tool pads.
  HISTOGRAM->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(HISTOGRAM, 30000));
  const qulonglong histogram = HISTOGRAM->winId();
  ASSERT_TRUE(qvtest::waitUntil([histogram] { return qvtest::windowVisible(histogram); }, 30000));
  const QRect outer = qvtest::windowGeometry(histogram).marginsAdded(qvtest::frameExtents(histogram));
  qvtest::saveScreen("histogram");
  EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(outer));
  for (QWidget *pad : std::vector<QWidget *>{MASTERFORM->Left_Pad, MASTERFORM->Right_Pad})
    EXPECT_FALSE(outer.intersects(QRect(pad->mapToGlobal(QPoint(0, 0)), pad->size())))
        << "the histogram covers " << pad->objectName().toStdString();
}

} // namespace
