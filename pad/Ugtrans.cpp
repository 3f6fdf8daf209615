#include "Ugtrans.h"

#include <QFile>

#include "Ugfunct.h"
#include "Uikbind.h"
#include "Umaster.h"
#include "Upicbuf.h"
#include "Uroutine.h"
#include "win.h"

using namespace vcl;

TTransfers *Transfers = nullptr;

namespace {

const QString FrameTitle = QStringLiteral("Image Lumagrain Zenix");
const QString PhaseTitle = QStringLiteral("Image Lumagrain Zenix >>>>[ Pad Initialisation Phase ]");

void setFrameCaption(const QString &caption) {
  if (MASTERFORM)
    MASTERFORM->SetCaption(caption);
}

void deleteTransferFile(const QString &windowsName) {
  const QString path = win::toLinuxPath(windowsName);
  if (!path.isEmpty())
    QFile::remove(path);
}

} // namespace

TTransfers::TTransfers() {
  SetName("Transfers");
  SetCaption("Special");
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  SetColor(clSilver);
  SetClientSize(230, 30);
}

void TransferImageToPad(TPicBuf *, TImage *) {}

void TransferPadToImage(TPicBuf *destination, TImage *source) {
  try {
    Screen->SetCursor(4);
    Application->ProcessMessages();
    setFrameCaption(PhaseTitle);
    const QString name = GetScratchDir() + "\\" + TransferBitmapName;
    // The file holds the pad's pixels only for this one load, in the person's private folder.
    try {
      source->Picture()->SaveToFile(name);
      // The kit opens files by their Linux names.
      destination->setFileName(win::toLinuxPath(name));
      KitCheck(ImagingKit.ikLoad(destination->ControlHandle()), "ikLoad");
    } catch (...) {
      deleteTransferFile(name);
      throw;
    }
    deleteTransferFile(name);
    setFrameCaption(FrameTitle);
    Application->ProcessMessages();
    Screen->SetCursor(0);
  } catch (...) {
    Screen->SetCursor(0);
    ReportError("Transfer failed - Code UGfunct 218. OK to Continue.");
  }
}

void TransferBlendToPad() {}

void TuneToPad(TPicBuf *, double, int16_t, uint8_t) {}
