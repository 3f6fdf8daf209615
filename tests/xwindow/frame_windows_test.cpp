// The frame's window commands on real windows: minimise all, cascade and arrange icons, with six
// image windows in a frame on the screen.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOption>
#include <QtTest/QTest>
#include <vector>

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

class FrameWindowsTest : public qvtest::WorkstationWindowTest {
protected:
  void SetUp() override {
    WorkstationWindowTest::SetUp();
    if (HasFatalFailure())
      return;
    for (int n = 1; n <= 6; ++n) {
      ASSERT_TRUE(CreateNewImage(24, 120, 90, RGB(40 * n, 100, 200 - 30 * n), QString("Image %1").arg(n)));
      windows.push_back(ActiveImage()->MDIWindow());
    }
    ASSERT_TRUE(qvtest::waitUntil([this] {
      for (QMdiSubWindow *w : windows)
        if (!w->isVisible())
          return false;
      return true;
    }));
  }
  void press(const char *name) {
    auto *item = MASTERFORM->findChild<TMenuItem *>(name);
    ASSERT_NE(item, nullptr) << name;
    item->Click();
    Application->ProcessMessages();
  }
  QRect client() const { return MASTERFORM->MDIClient()->viewport()->rect(); }
  int titleBarHeight() const {
    QStyleOptionTitleBar option;
    option.initFrom(windows.front());
    return windows.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, windows.front());
  }
  std::vector<QMdiSubWindow *> windows;
};

TEST_F(FrameWindowsTest, MinimiseAllLeavesEveryWindowMinimisedAndArrangeIconsKeepsThemInside) {
  press("MinimiseallChildren1");
  for (QMdiSubWindow *w : windows)
    EXPECT_TRUE(w->isMinimized()) << w->windowTitle().toStdString();

  // Scatter the icons, then have them arranged: rows along the bottom, wrapping inside the client
  // (six icons are more than one row of the frame holds).
  for (size_t i = 0; i < windows.size(); ++i)
    windows[i]->move(int(i) * 37, int(i) * 23);
  press("ArrangeIcons1");
  qvtest::saveScreen("icons");
  std::vector<QRect> icons;
  for (QMdiSubWindow *w : windows) {
    EXPECT_TRUE(w->isMinimized());
    EXPECT_TRUE(client().contains(w->geometry())) << w->windowTitle().toStdString() << " lies outside the client";
    for (const QRect &other : icons)
      EXPECT_FALSE(other.intersects(w->geometry())) << w->windowTitle().toStdString() << " covers another icon";
    icons.push_back(w->geometry());
  }
  int rows = 0, lowest = -1;
  for (const QRect &r : icons)
    if (r.bottom() == client().bottom())
      ++lowest;
  for (const QRect &r : icons)
    rows = std::max(rows, (client().bottom() - r.bottom()) / r.height() + 1);
  EXPECT_GE(lowest, 0) << "the first row lies on the bottom edge";
  EXPECT_GE(rows, 2);
}

TEST_F(FrameWindowsTest, CascadeKeepsUsableSizesAndStaggersByTheTitleBar) {
  windows.front()->showMinimized(); // an icon stays an icon
  Application->ProcessMessages();
  QMdiSubWindow *current = MASTERFORM->MDIClient()->currentSubWindow();
  press("Cascade1");
  qvtest::saveScreen("cascade");
  std::vector<QMdiSubWindow *> cascaded;
  for (QMdiSubWindow *w : windows)
    if (!w->isMinimized())
      cascaded.push_back(w);
  ASSERT_EQ(cascaded.size(), 5u);
  EXPECT_TRUE(windows.front()->isMinimized());
  const QSize size = cascaded.front()->size();
  for (QMdiSubWindow *w : cascaded) {
    SCOPED_TRACE(w->windowTitle().toStdString());
    EXPECT_EQ(w->size(), size) << "every cascaded window has one size";
    EXPECT_TRUE(client().contains(w->geometry()));
    // Far more than a title bar: at least half the client each way.
    EXPECT_GE(w->width(), client().width() / 2);
    EXPECT_GE(w->height(), client().height() / 2);
    EXPECT_GT(w->widget()->height(), titleBarHeight());
  }
  // Each window one step below and right of the one behind it, the front one last; the front
  // window stays in front.
  const QList<QMdiSubWindow *> stack = MASTERFORM->MDIClient()->subWindowList(QMdiArea::StackingOrder);
  std::vector<QPoint> corners;
  for (QMdiSubWindow *w : stack)
    if (!w->isMinimized())
      corners.push_back(w->pos());
  ASSERT_EQ(corners.size(), 5u);
  for (size_t i = 1; i < corners.size(); ++i) {
    EXPECT_GT(corners[i].x(), corners[i - 1].x());
    EXPECT_GT(corners[i].y(), corners[i - 1].y());
  }
  EXPECT_EQ(MASTERFORM->MDIClient()->currentSubWindow(), current);
}

} // namespace
