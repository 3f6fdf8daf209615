#include "Morvane.h"

#include "Install.h"
#include "Unit1.h"
#include "progman.h"
#include "vcl_app.h"
#include "vcl_ui.h"

namespace install {

int RunProgram(const StartOptions &options) {
  vcl::Application->Reset();
  dde::InstallProgramManager();
  vcl::Application->SetTitle(QStringLiteral("QV Setup"));
  // The unzip library is bound when the program loads; without it nothing could be installed.
  QString error;
  if (!BindUnzipLibrary(&error)) {
    vcl::Application->MessageBox(error, vcl::Application->Title(), vcl::MB_OK | vcl::MB_ICONSTOP);
    return 1;
  }
  vcl::Application->CreateForm(MainForm);
  if (!MainForm)
    return 1;
  if (!options.runLoop) {
    vcl::Application->ShowMainForm();
    return 0;
  }
  vcl::Application->Run();
  return vcl::Application->Halted() ? vcl::Application->ExitCode() : 0;
}

} // namespace install
