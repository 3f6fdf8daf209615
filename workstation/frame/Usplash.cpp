#include "frame/Usplash.h"

#include "Ugtrans.h"

using namespace vcl;

TSplash *Splash = nullptr;

TSplash::TSplash() {
  SetName("Splash");
  SetCaption("QV Zenix");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetColor(clSilver);
  SetClientSize(320, 150);
  auto *title = new TLabel(Client(), "Title", "Image Lumagrain Zenix");
  title->setAlignment(Qt::AlignCenter);
  title->setGeometry(10, 20, 300, 40);
  QFont font = title->font();
  font.setPointSize(14);
  font.setBold(true);
  title->setFont(font);
  Close_Splash = new QPushButton("---> Continue", Client());
  Close_Splash->setObjectName("Close_Splash");
  Close_Splash->setGeometry(100, 95, 120, 30);
  vcl::connect(Close_Splash, &QPushButton::clicked, this, [this] { Close_SplashClick(); });
}

void TSplash::FormCreate() { Show(); }

void TSplash::Close_SplashClick() { showTransfersAndRelease(); }

void TSplash::FormClose(TCloseAction &) { showTransfersAndRelease(); }

void TSplash::showTransfersAndRelease() {
  // The transfer bar is made after the splash; a press before then has nothing to show.
  if (Transfers)
    Transfers->Show();
  Release();
  // The person goes on in the frame: its keys work at once, not the bar's after a click.
  if (vcl::TForm *frame = Application->MainForm())
    frame->activateWindow();
}
