#include "frame/Uprogram.h"

#include "Ugmain.h"
#include "Ugset.h"
#include "Ugtrans.h"
#include "compute/Ualign.h"
#include "compute/Uhist.h"
#include "compute/Unewimg.h"
#include "compute/Upalette.h"
#include "compute/Uresize.h"
#include "effects/Uamount.h"
#include "effects/Umatrix.h"
#include "effects/Utext.h"
#include "frame/Uabout.h"
#include "frame/Umaster.h"
#include "frame/Usplash.h"
#include "image/Ubackgnd.h"
#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "image/Uzoom.h"
#include "media/Umedia.h"
#include "print/Uprinter.h"
#include "settings/Ulaunch.h"
#include "settings/Uprefs.h"
#include "tune/Utint.h"
#include "tune/Utune.h"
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
