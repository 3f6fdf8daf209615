#include "Uprogram.h"

#include "Uabout.h"
#include "Ualign.h"
#include "Uamount.h"
#include "Ubackgnd.h"
#include "Udisplay.h"
#include "Ugmain.h"
#include "Ugset.h"
#include "Ugtrans.h"
#include "Uhist.h"
#include "Uikbind.h"
#include "Ulaunch.h"
#include "Umaster.h"
#include "Umatrix.h"
#include "Umedia.h"
#include "Unewimg.h"
#include "Upalette.h"
#include "Uprefs.h"
#include "Uprinter.h"
#include "Uresize.h"
#include "Usplash.h"
#include "Utext.h"
#include "Utint.h"
#include "Utune.h"
#include "Uzoom.h"
#include "vcl.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

using namespace vcl;

namespace veldra {

namespace {

const QString kTitle = QStringLiteral("QV Zenix");

int startFailed(const QString &message) {
  Application->MessageBox(message, kTitle, MB_OK | MB_ICONSTOP);
  Application->Finish();
  return 1;
}

} // namespace

int RunProgram(const StartOptions &options) {
  Application->Reset();
  QString message;
  // The settings file lives in the Windows folder of the private drive.
  win::ensureSystemFolders();

  if (!BindImagingKit(&message, options.imagingKit))
    return startFailed(message);
  Application->AddExitProc("FreeImagingKit", FreeImagingKit);
  InitUbackgnd();
  if (!BindChartKit(&message, options.chartKit))
    return startFailed(message);
  Application->AddExitProc("FreeChartKit", FreeChartKit);
  InitUdisplay();

  Application->SetTitle(kTitle);
  // Every window of the program carries its own icon, as the frame and its children always did.
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(ProgramIcon())));
  // A dependency order: the launcher writes into the frame's items, the pad options into the
  // frame and the pad.
  Application->CreateForm(MASTERFORM);
  Application->CreateForm(LAUNCH);
  Application->CreateForm(PREFERENCES);
  Application->CreateForm(BACKGROUND);
  Application->CreateForm(HISTOGRAM);
  Application->CreateForm(PALETTE);
  Application->CreateForm(Zoom);
  Application->CreateForm(Textform);
  Application->CreateForm(RESIZE);
  Application->CreateForm(Tint);
  Application->CreateForm(Tuner);
  Application->CreateForm(AboutBox);
  Application->CreateForm(Amount);
  Application->CreateForm(PrinterPreview);
  Application->CreateForm(matrix);
  Application->CreateForm(Splash);
  Application->CreateForm(Alignoptions);
  Application->CreateForm(Media);
  Application->CreateForm(Main);
  Application->CreateForm(Settings);
  Application->CreateForm(NewImage);
  Application->CreateForm(Transfers);

  if (!options.runLoop) {
    Application->ShowMainForm();
    return 0;
  }
  return Application->Run();
}

} // namespace veldra
