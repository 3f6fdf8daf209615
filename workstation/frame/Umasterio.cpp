// Loading and saving image files from the frame.
#include <QPointer>

#include "frame/Umaster.h"
#include "image/Ubackgnd.h"
#include "image/Ufileio.h"
#include "image/Uikbind.h"
#include "image/Upicbuf.h"
#include "image/Uroutine.h"
#include "settings/Uprefs.h"

using namespace vcl;

namespace {

// A window that was closed while messages ran leaves nothing to load into.
TPicBuf *controlOf(const QPointer<TForm> &window) {
  TPicBuf *control = window ? ImageControlOf(window) : nullptr;
  if (!control)
    throw Exception("no image window to load into");
  return control;
}

// One file into a new image window. False when the window holds no image afterwards: it has
// then been asked to close (the person may keep it).
bool loadIntoNewWindow(const QString &name, bool letMessagesRun) {
  QPointer<TForm> window = NewImageWindow();
  TPicBuf *control = controlOf(window);
  if (letMessagesRun) {
    Application->ProcessMessages();
    control = controlOf(window);
  }
  ApplyLoadOptions(*control);
  control->setFileName(LocalFileName(name));
  // A file the kit cannot read is no failure of its own: the window is left without an image.
  ImagingKit.ikLoad(control->ControlHandle());
  window->SetCaption(ShownFileName(name));
  LoadedPaletteStep(*control);
  control = controlOf(window);
  if (control->ImagePresent())
    return true;
  window->Close();
  return false;
}

} // namespace

void TMASTERFORM::LoadFile1Click() {
  try {
    TOpenDialog *dialog = FrameOpenDialog();
    dialog->Title = "Load Image from Disk.";
    dialog->FilterIndex = LastFilterIndex;
    if (dialog->Execute()) {
      const QString chosen = dialog->FileName;
      Application->ProcessMessages();
      const TBusyCursor busy;
      if (!loadIntoNewWindow(chosen, true))
        return;
    }
    // Also after a cancel: the name last chosen still names the type.
    LastFilterIndex = int16_t(FilterIndexOf(dialog->FileName));
  } catch (...) {
    ReportError("Load Error - Code UMaster 697. OK to Continue.");
  }
}

// Names are taken whole, however long: a name cut short could open another file.
void TMASTERFORM::LoadDroppedFiles(const QStringList &files) {
  try {
    for (const QString &name : files) {
      const TBusyCursor busy;
      loadIntoNewWindow(name, false);
    }
  } catch (...) {
    ReportError("Load Error - Code UMaster 538. OK to Continue.");
  }
}

void TMASTERFORM::SaveAs1Click() {
  try {
    if (!ActiveMDIChild())
      return;
    // FIF files and palettes are not offered as image types to save: the Tif type stands in.
    if (LastFilterIndex > 7)
      LastFilterIndex = 2;
    TSaveDialog *dialog = FrameSaveDialog();
    dialog->FilterIndex = LastFilterIndex - 1;
    dialog->Title = "Save Image to Disk as File Type...";
    if (!dialog->Execute())
      return;
    const QString chosen = dialog->FileName;
    Application->ProcessMessages();
    const TBusyCursor busy;
    TForm *child = ActiveMDIChild();
    // The window may have closed while messages ran: nothing was saved, and the user hears so.
    if (!child)
      throw Exception("the image window has gone");
    TPicBuf *control = ImageControlOf(child);
    if (!control)
      throw Exception("the active window holds no image control");
    if (!PREFERENCES)
      throw Exception("the preferences are not there");
    control->setImageCompression(IsJpegName(chosen) ? StrToInt(PREFERENCES->Jpeglabel->Caption()) : 0);
    control->setFileName(LocalFileName(chosen));
    const int32_t result = ImagingKit.ikStore(control->ControlHandle());
    // A file that was not written must not pass for saved.
    if (result != IK_OK)
      throw Exception("the image was not stored");
  } catch (...) {
    ReportError("Save As Error - Code UMaster 773. OK to Continue.");
  }
}
