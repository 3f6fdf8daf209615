// The real program's boxes and dialogs under the window manager, asked while the pad (a window
// that stays on top) is on the screen: each must stand in front of every window of the program
// and have the focus, or the program looks frozen behind a box nobody sees.
//
// Where the buttons lie is read from the same frame built in this test program (same code, fonts
// and style on the same display), which then steps aside for the real one.
#include <QApplication>
#include <QTabBar>
#include <QtTest/QTest>
#include <algorithm>
#include <functional>
#include <vector>

#include "frame/Umaster.h"
#include "frame/Uprogram.h"
#include "realprogram.h"
#include "vcl.h"
#include "vcl_uitest.h"
#include "xserver.h"

using namespace vcl;
using qvtest::xdotool;

namespace {

class DialogsInFrontTest : public qvtest::RealProgramTest {
protected:
  qulonglong waitFor(const char *title) {
    const qulonglong w = qvtest::waitForWindow(title, program.processId());
    EXPECT_NE(w, 0u) << "no window " << title << "; see " << qvtest::saveScreen("missing").toStdString();
    return w;
  }
  // The dialog is the program's front window, above the pad too, and the active one.
  void expectInFront(qulonglong dialog, const char *what) {
    const std::vector<qulonglong> others = qvtest::visibleWindows(program.processId());
    EXPECT_TRUE(qvtest::waitUntil([&] { return qvtest::activeWindow() == dialog; }, 30000))
        << what << " has no focus; see " << qvtest::saveScreen("inactive").toStdString();
    EXPECT_TRUE(qvtest::stackedAbove(dialog, pad)) << what << " lies under the pad";
    EXPECT_TRUE(qvtest::onTop(dialog, others)) << what << " is not in front; see "
                                                << qvtest::saveScreen("behind").toStdString();
    qvtest::saveScreen(what);
  }
  // The real program started and its splash answered; the frame's window, or 0 (with a failure
  // recorded) when a step did not come.
  qulonglong startPastTheSplash() {
    for (QWidget *w : QApplication::topLevelWidgets())
      w->hide();
    Application->ProcessMessages();
    if (!startProgram()) {
      ADD_FAILURE() << "veldra did not start";
      return 0;
    }
    const qulonglong frame = waitFor("^Image Lumagrain Zenix$");
    // The bar comes when the splash has gone: the start-up is over.
    const qulonglong splash = waitFor("^QV Zenix$");
    if (!frame || !splash || !xdotool({"windowactivate", "--sync", QString::number(splash)}) ||
        !xdotool({"key", "Return"}) || !waitFor("^Special$"))
      return 0;
    return frame;
  }
  qulonglong pad = 0;
};

TEST_F(DialogsInFrontTest, BoxesDialogsAndModalFormsStandInFrontOfThePad) {
  QTabBar *tabs = MASTERFORM->Bottom_Tab;
  const QPoint graphicsTab = tabs->mapTo(MASTERFORM, tabs->tabRect(4).center());
  tabs->setCurrentIndex(4);
  Application->ProcessMessages();
  QWidget *brush = MASTERFORM->Current_Brush;
  const QPoint brushAt = brush->mapTo(MASTERFORM, brush->rect().center());
  const qulonglong frame = startPastTheSplash();
  ASSERT_NE(frame, 0u);

  ASSERT_TRUE(clickAt(frame, graphicsTab));
  pad = waitFor("^Graphics Pad\\+$");
  ASSERT_NE(pad, 0u);
  ASSERT_TRUE(qvtest::waitUntil([&] { return qvtest::stackedAbove(pad, frame); }, 30000));

  // Each question asked from the frame, with the pad on the screen: the colour dialog of the
  // brush sample, the Exit confirmation and a form shown modally. Escape answers each with Cancel
  // or No, and the program goes on.
  struct Question {
    const char *what, *title;
    std::function<bool()> ask;
  };
  const auto key = [&](const char *keys) {
    return [&, keys] {
      return xdotool({"windowactivate", "--sync", QString::number(frame)}) && xdotool({"key", keys});
    };
  };
  const Question questions[] = {
      {"colour-dialog", "^Select Colou?r$", [&] { return clickAt(frame, brushAt); }},
      {"exit-box", "^Information$", key("ctrl+e")},
      {"modal-form", "^New Image or Mask$", key("ctrl+i")},
  };
  for (const Question &q : questions) {
    SCOPED_TRACE(q.what);
    ASSERT_TRUE(q.ask());
    const qulonglong dialog = waitFor(q.title);
    ASSERT_NE(dialog, 0u);
    expectInFront(dialog, q.what);
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(qvtest::waitUntil([dialog] { return !qvtest::windowVisible(dialog); }, 30000))
        << "see " << qvtest::saveScreen("still-open").toStdString();
    ASSERT_EQ(program.state(), QProcess::Running);
  }

  ASSERT_TRUE(xdotool({"windowactivate", "--sync", QString::number(frame)}));
  ASSERT_TRUE(xdotool({"key", "ctrl+F1"}));
  ASSERT_TRUE(program.waitForFinished(60000));
  EXPECT_EQ(program.exitCode(), 0);
}


// The bar shown as the splash goes takes no focus: the frame has it, so the person's first key
// reaches the frame without a click.
TEST_F(DialogsInFrontTest, AfterTheSplashTheFrameHasTheFocusAndItsKeysWork) {
  const qulonglong frame = startPastTheSplash();
  ASSERT_NE(frame, 0u);
  EXPECT_TRUE(qvtest::waitUntil([&] { return qvtest::activeWindow() == frame; }, 30000))
      << "the focus is elsewhere; see " << qvtest::saveScreen("focus").toStdString();
  ASSERT_TRUE(xdotool({"key", "ctrl+l"}));
  const qulonglong open = waitFor("^Load Image from Disk\\.$");
  ASSERT_NE(open, 0u);
  ASSERT_TRUE(xdotool({"key", "Escape"}));
  EXPECT_TRUE(qvtest::waitUntil([open] { return !qvtest::windowVisible(open); }, 30000));
}

} // namespace
