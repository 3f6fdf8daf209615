// The frame's commands: window arrangement, the buffer commands (hold, undo, clear), the forms
// it shows and the way out.
#include "frame/Umaster.h"

#include <QFile>
#include <QPointer>
#include <vector>

#include "Ugfunct.h"
#include "Ugtrans.h"
#include "frame/Uabout.h"
#include "image/Ubackgnd.h"
#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "image/Uroutine.h"
#include "settings/Uprefs.h"
#include "win.h"

using namespace vcl;

namespace {

constexpr TColor Silver = RGB(192, 192, 192);

// A transfer that failed leaves its bitmap behind; any spelling of the name is the same file.
void deleteTransferBitmap() {
  const QString path = win::toLinuxPath(TransferBitmap());
  if (!path.isEmpty())
    QFile::remove(path);
}

TPicBuf *undoBuffer() { return BACKGROUND->Undobuffer.get(); }

} // namespace

// ---- window commands ----

void TMASTERFORM::Tile1Click() {
  try {
    Tile();
  } catch (...) {
    ReportError("Software Error - Code UMaster 733. OK to Continue.");
  }
}

void TMASTERFORM::Cascade1Click() {
  try {
    Cascade();
  } catch (...) {
    ReportError("Software Error - Code UMaster 733. OK to Continue.");
  }
}

void TMASTERFORM::ArrangeIcons1Click() {
  try {
    ArrangeIcons();
  } catch (...) {
    ReportError("Software Error - Code UMaster 733. OK to Continue.");
  }
}

void TMASTERFORM::MinimiseallChildren1Click() {
  try {
    // Minimising a child changes which one is in front and so the order of the list: each pass
    // walks the children as they were listed at its start.
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<QPointer<TForm>> children;
      for (int i = 0; i < MDIChildCount(); ++i)
        children.emplace_back(MDIChildren(i));
      for (const QPointer<TForm> &child : children)
        if (child)
          child->SetWindowState(wsMinimized);
    }
  } catch (...) {
    ReportError("Software Error - Code UMaster 733. OK to Continue.");
  }
}

// ---- buffers: hold, undo, clear ----

void TMASTERFORM::HoldActiveImage1Click() {
  TDISPLAY *active = ActiveImage();
  if (!active)
    return;
  CopyImage(undoBuffer(), active->PicBuf1, 1, 1, QString(), active->PicBuf1);
  // Whether anything was held the timer tells within one tick.
  setUndoItems(true);
}

void TMASTERFORM::PastetoActiveImageHold1Click() {
  TDISPLAY *active = ActiveImage();
  if (!active)
    return;
  CopyImage(active->PicBuf1, undoBuffer(), active->PicBuf1->ImageBitsPerPixel(), undoBuffer()->ImageBitsPerPixel(),
            "Use \"Undo to New Image\" Option.", active->PicBuf1);
}

void TMASTERFORM::UndotoNewImage1Click() {
  try {
    TPicBuf *held = undoBuffer();
    if (!held->ImagePresent())
      return;
    if (!CreateNewImage(held->ImageBitsPerPixel(), held->ImageWidthPx(), held->ImageHeightPx(), Silver, "Undo Image"))
      return;
    TDISPLAY *clone = ActiveImage();
    if (!clone)
      return;
    CopyImage(clone->PicBuf1, held, 1, 1, QString(), clone->PicBuf1);
  } catch (...) {
    ReportError("Undo failed - Code UMaster 1983. OK to Continue.");
  }
}

void TMASTERFORM::ClearallBuffers1Click() {
  try {
    for (TPicBuf *buffer : {BACKGROUND->Redbuffer.get(), BACKGROUND->Greenbuffer.get(), BACKGROUND->Bluebuffer.get(),
                            BACKGROUND->Scratch.get(), BACKGROUND->MasterPalette.get(), BACKGROUND->Undobuffer.get()})
      KitCheck(ImagingKit.ikClear(buffer->ControlHandle()), "ikClear");
    setUndoItems(false);
  } catch (...) {
    ReportError("Clear Error - Code UMaster 836. OK to Continue.");
  }
}

void TMASTERFORM::ClearallBuffers2Click() { ClearallBuffers1Click(); }

// ---- new images ----

void TMASTERFORM::NewImageorMask1Click() { CreateImageFromDialog(); }
void TMASTERFORM::NewImageorMask2Click() { CreateImageFromDialog(); }
void TMASTERFORM::PastefromClipboardtoNewImage1Click() { PasteClipboardToNewImage(); }

// ---- forms ----

void TMASTERFORM::Preferences1Click() { PREFERENCES->ShowModal(); }
void TMASTERFORM::QuickSetupClick() { PREFERENCES->ShowModal(); }
void TMASTERFORM::About1Click() { AboutBox->ShowModal(); }

// ---- exit ----

void TMASTERFORM::Exit1Click() { Close(); }

void TMASTERFORM::FormCloseQuery(bool &CanClose) {
  // Every image window has been asked already, in the order of the list of children.
  try {
    CanClose = MessageDlg("Please Confirm Exit. All unsaved Data will be lost.", mtInformation, mbYes | mbNo, 0) ==
               mrYes;
  } catch (...) {
    CanClose = false;
    ReportError("Shutdown Error - Code UMaster 855. OK to Continue.");
  }
}

void TMASTERFORM::FormClose(TCloseAction &) { deleteTransferBitmap(); }

void TMASTERFORM::TerminateProgramNoWarnings1Click() {
  deleteTransferBitmap();
  Application->Halt(0);
}

// ---- commands built with other units ----

void TMASTERFORM::PastefromClipboard1Click() { Pastefull_IconClick(); }
void TMASTERFORM::Import1Click() { ImportClipboardToPad(); }
// The printer page's mosaic icon runs the resize command.
void TMASTERFORM::Mosaic_IconClick() { Resize_IconClick(); }
