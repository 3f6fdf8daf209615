// The program block of the workstation, as a routine that tests run in-process.
#pragma once

#include <QString>

namespace veldra {

struct StartOptions {
  // false: start up and show the frame, then return 0 without running the message loop; the
  // caller then drives the run and ends it with vcl::Application->Finish().
  bool runLoop = true;
  QString imagingKit = QStringLiteral("ikdsp16.vbx");
  QString chartKit = QStringLiteral("chart2fx.vbx");
};

// The start-up steps in their fixed order, the forms, the message loop and the end of the run.
// A kit that cannot be loaded, or lacks a name, is reported at once and the run ends with 1.
int RunProgram(const StartOptions &options = {});

} // namespace veldra
