// The installation as a person runs it: a one-disk medium made by mkmedium in a folder whose
// path holds a blank, its setup started from there, handing over to the installer, which is then
// answered with real clicks and keys up to its completion box. The installed files and the menu
// group are looked at afterwards.
//
// Where the welcome form's Continue button lies is read from the same form built in this test
// program (same code, fonts and style on the same display), which then steps aside.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>

#include "Morvane.h"
#include "progman.h"
#include "testpaths.h"
#include "vcl.h"
#include "vcl_uitest.h"
#include "xserver.h"

using namespace vcl;
using qvtest::xdotool;

namespace {

class InstallRunTest : public vcl::testing::ScriptedUiTest {
protected:
  void TearDown() override {
    // setup hands over and ends; the installer it started runs on, on this test's display.
    if (installer)
      QProcess::execute("kill", {QString::number(installer)});
    Application->SetProcessEndHook(nullptr);
    Application->Finish();
    Application->Reset();
    ScriptedUiTest::TearDown();
  }
  // Waits for a window of any program on this display; a failure keeps the screen.
  qulonglong windowNamed(const QString &title) {
    const qulonglong w = qvtest::waitForWindow(title);
    EXPECT_NE(w, 0u) << "no window \"" << title.toStdString() << "\"; see "
                     << qvtest::saveScreen("no-window").toStdString();
    return w;
  }
  // Focuses the window, presses the keys and waits for the window to go.
  bool pressAndWaitGone(qulonglong window, const QString &keys) {
    if (!xdotool({"windowfocus", "--sync", QString::number(window)}) || !xdotool({"key", keys}))
      return false;
    const bool gone = qvtest::waitUntil([window] { return !qvtest::windowVisible(window); }, 60000);
    EXPECT_TRUE(gone) << keys.toStdString() << " left the window open; see "
                      << qvtest::saveScreen("still-open").toStdString();
    return gone;
  }
  qint64 installer = 0;
};

TEST_F(InstallRunTest, SetupHandsOverAndTheInstallationRunsToItsCompletionBox) {
  // Where a person clicks Continue on the welcome form.
  ASSERT_EQ(install::RunProgram({.runLoop = false}), 0);
  QWidget *welcome = nullptr;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->objectName() == "MainForm")
      welcome = w;
  ASSERT_TRUE(welcome);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(welcome, 30000));
  auto *cont = welcome->findChild<QToolButton *>("Continue");
  ASSERT_TRUE(cont);
  const QPoint continueAt = cont->mapTo(welcome, cont->rect().center());
  for (QWidget *w : QApplication::topLevelWidgets())
    w->hide();
  Application->ProcessMessages();
  dde::RemoveProgramManager();
  dde::UnregisterServer("PROGMAN");

  QTemporaryDir root;
  const QString medium = root.filePath("install medium");
  QProcess make;
  make.setProcessChannelMode(QProcess::ForwardedChannels);
  make.start(qvtest::binDir() + "/mkmedium", {medium, "--disks", "1", "--bin", qvtest::binDir()});
  ASSERT_TRUE(make.waitForFinished(120000));
  ASSERT_EQ(make.exitCode(), 0);

  const QProcessEnvironment env = qvtest::xEnvironmentUnder(root.path());
  QProcess setup;
  setup.setProcessEnvironment(env);
  setup.setWorkingDirectory(medium);
  setup.setProcessChannelMode(QProcess::ForwardedChannels);
  setup.start(medium + "/setup", {});
  ASSERT_TRUE(setup.waitForStarted(30000));

  const qulonglong form = windowNamed("^Image Lumagrain V2\\.0 Set Up \\[ XPD \\]$");
  ASSERT_NE(form, 0u);
  ASSERT_TRUE(setup.state() == QProcess::NotRunning || setup.waitForFinished(60000)) << "setup did not end after handing over";
  EXPECT_EQ(setup.exitCode(), 0);
  const QString pid = QString::fromLocal8Bit(qvtest::runTool("xdotool", {"getwindowpid", QString::number(form)}).out).trimmed();
  installer = pid.toLongLong();
  qvtest::saveScreen("welcome");
  const QPoint at = qvtest::windowGeometry(form).topLeft() + continueAt;
  ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())}));
  ASSERT_TRUE(xdotool({"click", "1"}));

  // The chooser's destinations stay as offered; Install by its accelerator.
  const qulonglong groups = windowNamed("^Select Installation File Groups$");
  ASSERT_NE(groups, 0u);
  qvtest::saveScreen("groups");
  ASSERT_TRUE(pressAndWaitGone(groups, "alt+i"));

  // The copy runs without a question on one disk; then the menu group, under the offered name.
  const qulonglong icons = windowNamed("^Install Progman Manager Icons$");
  ASSERT_NE(icons, 0u);
  qvtest::saveScreen("icons");
  ASSERT_TRUE(pressAndWaitGone(icons, "alt+i"));

  const qulonglong done = windowNamed("Installation Complete$");
  ASSERT_NE(done, 0u);
  qvtest::saveScreen("complete");
  ASSERT_TRUE(pressAndWaitGone(done, "Return"));
  // OK on the completion box ends the installer.
  ASSERT_TRUE(qvtest::waitUntil([&] { return !QFileInfo::exists("/proc/" + pid); }, 60000)) << "the installer kept running";
  installer = 0;

  const QString drive = root.filePath("QV_ROOT");
  EXPECT_TRUE(QFileInfo(drive + "/LUMAG/veldra.exe").isExecutable());
  EXPECT_TRUE(QFileInfo::exists(drive + "/WINDOWS/SYSTEM/ikdsp16.vbx"));
  const QStringList entries = QDir(root.filePath("XDG_DATA_HOME") + "/applications").entryList({"*.desktop"});
  EXPECT_EQ(entries.size(), 4) << entries.join(" ").toStdString();
}

} // namespace
