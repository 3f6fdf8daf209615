// The real program started as a person starts it, on the test program's display, and driven from
// outside: the test program's own frame, built by the same code, tells where its controls lie.
#pragma once

#include <QPoint>
#include <QProcess>
#include <QTemporaryDir>

#include "testpaths.h"
#include "xserver.h"
#include "workstationwindowtest.h"

namespace qvtest {

class RealProgramTest : public WorkstationWindowTest {
protected:
  void TearDown() override {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished(30000);
    }
    WorkstationWindowTest::TearDown();
  }
  // Starts veldra with folders of its own; its output goes to the test's.
  bool startProgram() {
    program.setProcessEnvironment(xEnvironmentUnder(root.path()));
    program.setWorkingDirectory(binDir());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(binDir() + "/veldra", {});
    return program.waitForStarted(30000);
  }
  // A click at a point of the window's client area, or of the screen for window 0.
  static bool clickAt(qulonglong window, const QPoint &at) {
    const QPoint p = (window ? windowGeometry(window).topLeft() : QPoint()) + at;
    return xdotool({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())}) &&
           xdotool({"click", "1"});
  }
  QTemporaryDir root;
  QProcess program;
};

} // namespace qvtest
