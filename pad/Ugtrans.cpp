// The transfers between the image windows' controls and the pad's pictures, all through the one
// transfer bitmap in the private scratch folder; the floating transfer bar; the clipboard into
// the pad.
#include "Ugtrans.h"

#include <QClipboard>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

#include "Ugfunct.h"
#include "Ughost.h"
#include "Uglyph.h"
#include "Ugmain.h"
#include "win.h"

using namespace vcl;

TTransfers *Transfers = nullptr;

namespace {

// Normal frame caption; PhaseTitle replaces it while a transfer or tune runs.
const QString FrameTitle = QStringLiteral("Image Lumagrain Zenix");
const QString PhaseTitle = QStringLiteral("Image Lumagrain Zenix >>>>[ Pad Initialisation Phase ]");

// Any spelling of the name is the same file to the drive map.
void deleteTransferFile(const QString &windowsName) {
  // A name that maps to no path is skipped, and the result of the removal is ignored, so cleaning
  // up after a store that never wrote the file raises no second error.
  const QString path = win::toLinuxPath(windowsName);
  if (!path.isEmpty())
    QFile::remove(path);
}

// Turns a missing active control into an exception. The click handlers evaluate it before
// TransferImageToPad is entered, so that function's catch does not see the throw; in intoBuffer it
// falls inside the try and is reported there.
TPicBuf *activeControl() {
  TPicBuf *control = PadFrame().ActiveControl();
  if (!control)
    throw Exception("no active image window");
  return control;
}

void copyPicture(TImage *destination, TImage *source) { destination->Picture()->Assign(source->Picture()); }

} // namespace


// Remembers the holder along with the control, so that get() can later ask the frame about that
// same pair instead of trusting a bare pointer.
TPadControl::TPadControl(TPicBuf *control) : control_(control), holder_(PadFrame().HolderOf(control)) {}

// Asks the frame afresh on each call and gives null when there is no holder. Call it again after
// anything that runs events, and test the result before use.
TPicBuf *TPadControl::get() const { return holder_ ? PadFrame().ControlHeldBy(holder_.data(), control_) : nullptr; }

namespace {

// The picture now in MainImage came from this control, or failed to.
void mainPictureFrom(TImage *destination, const TPadControl &source, bool arrived) {
  // Only MainImage is tracked: a successful transfer clears MissedImage, a failed one stores the
  // control that should have arrived. Loading CloneImage leaves the record untouched.
  if (Main && destination == Main->MainImage)
    Main->MissedImage = arrived ? TPadControl() : source;
}

} // namespace

// Stores the control's image in the transfer bitmap and loads that into the destination. False
// means only that the control was gone once pending events had run. A null control, one without an
// image and a failure already reported all give true, so true does not prove that the destination
// changed.
bool TransferImageToPad(TPicBuf *control, TImage *destination) {
  // Declared outside the try so that the catch can still name the control as missed.
  TPadControl held;
  try {
    if (!control || !PadFrame().HasImage(control))
      return true;
    // Taken before ProcessMessages, because the events run there may close the window; get() below
    // then tells whether the control is still held.
    held = TPadControl(control);
    const TBusyCursor busy;
    Application->ProcessMessages();
    TPicBuf *source = held.get();
    if (!source)
      return false;
    PadFrame().SetCaption(PhaseTitle);
    const QString file = GetScratchDir() + "\\" + TransferBitmapName;
    try {
      PadFrame().StoreImage(source, file);
      // Whatever size the kit holds, the pad takes.
      destination->Picture()->LoadFromFile(file, PadFrame().LargestImage());
    } catch (...) {
      // Nothing of the image stays on disk, whatever step failed.
      deleteTransferFile(file);
      // Passes the failure on to the outer catch, which records the missed control and reports
      // once.
      throw;
    }
    deleteTransferFile(file);
    mainPictureFrom(destination, held, true);
    PadFrame().SetCaption(FrameTitle);
    Application->ProcessMessages();
  } catch (...) {
    mainPictureFrom(destination, held, false);
    ReportError("Transfer failed - Code UGfunct 199. OK to Continue.");
  }
  return true;
}

// The reverse path: the pad's picture is saved to the transfer bitmap and the control loads it. As
// above, false means only that the control went away, and a reported failure still gives true.
// MissedImage is not touched here.
bool TransferPadToImage(TPicBuf *control, TImage *source) {
  try {
    const TPadControl held(control);
    const TBusyCursor busy;
    Application->ProcessMessages();
    TPicBuf *destination = held.get();
    if (!destination)
      return false;
    PadFrame().SetCaption(PhaseTitle);
    const QString name = GetScratchDir() + "\\" + TransferBitmapName;
    // The file holds the pad's pixels only for this one load, in the person's private folder.
    try {
      source->Picture()->SaveToFile(name);
      PadFrame().LoadImage(destination, name);
    } catch (...) {
      deleteTransferFile(name);
      throw;
    }
    deleteTransferFile(name);
    PadFrame().SetCaption(FrameTitle);
    Application->ProcessMessages();
  } catch (...) {
    ReportError("Transfer failed - Code UGfunct 218. OK to Continue.");
  }
  return true;
}

// Under tool 9 a left stroke copies from CloneImage into MainImage, so the blue buffer is brushed
// over the red one. A buffer without an image leaves its pad picture as it was.
void TransferBlendToPad() {
  try {
    const TBusyCursor busy;
    TransferImageToPad(PadFrame().Buffer(PadBuffer::Blue), Main->CloneImage);
    TransferImageToPad(PadFrame().Buffer(PadBuffer::Red), Main->MainImage);
    // Must follow the load of MainImage, so that right strokes restore the red buffer's picture
    // and not the one before it.
    copyPicture(Main->UndoImage, Main->MainImage);
    // The tool without its button: the blend menus leave the frame's buttons as they are.
    Main->SetPadTool(9);
  } catch (...) {
    ReportError("Blend Transfer failed - Code URoutine 204. OK to Continue.");
  }
}

namespace {

// The tune's steps; a window closed on the way leaves the pad as it was, with nothing to tell.
void tuneIntoPad(TPicBuf *control, double amount, int16_t level, uint8_t kind) {
  const TPadControl held(control);
  // Kept because the tuned picture overwrites CloneImage before it is known whether the window
  // survives.
  const QImage clone = Main->CloneImage->Picture()->Bitmap()->Image();
  const TBusyCursor busy;
  PadFrame().SetCaption(PhaseTitle);
  Application->ProcessMessages();
  if (!held.get())
    return;
  // The tune works on the scratch buffer, so the window's own image stays untuned. CloneImage then
  // gets the tuned picture and MainImage the plain one, and the brush blend paints the tune in by
  // hand.
  TPicBuf *scratch = PadFrame().Buffer(PadBuffer::Scratch);
  PadFrame().AssignImage(scratch, held.get());
  PadFrame().TuneImage(scratch, amount, level, kind);
  TransferImageToPad(scratch, Main->CloneImage);
  // The transfer above ran events, so the window is checked again. The null test has to come
  // first: TransferImageToPad answers true for a null control, and a closed window would pass as a
  // success.
  if (!held.get() || !TransferImageToPad(held.get(), Main->MainImage)) {
    // Only CloneImage needs putting back, since a false result comes before MainImage is loaded.
    Main->CloneImage->Picture()->Bitmap()->Assign(clone);
    PadFrame().ClearImage(scratch);
    return;
  }
  Main->SetPadTool(9);
  PadFrame().ToolDown(9);
  copyPicture(Main->UndoImage, Main->MainImage);
  Main->Show();
  PadFrame().ClearImage(scratch);
}

} // namespace

void TuneToPad(TPicBuf *control, double amount, int16_t level, uint8_t kind) {
  try {
    tuneIntoPad(control, amount, level, kind);
  } catch (...) {
    ReportError("Transfer failed - Code UGrountine 289. OK to Continue.");
  }
  // Stands after the try so that it also covers the early returns of tuneIntoPad, which leave the
  // phase title showing.
  PadFrame().SetCaption(FrameTitle);
}

// ---- the transfer bar ----

TSmallPoint BarDragStart;

namespace {

const QString HandleHint = QStringLiteral("Click and Hold to Move, Right Click to align Tool Bar");

// One row of the button table: left is the x position on the bar, mark the text for the glyph,
// handler the member called on a click.
struct BarButton {
  const char *name;
  const char *hint;
  const char *mark;
  int left;
  void (TTransfers::*handler)();
};

} // namespace

TTransfers::TTransfers() {
  SetName("Transfers");
  SetCaption("Special");
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  // The bar docks at the corner where the pad docks too, and a click into the pad must not
  // bury it: as a tool window of the program it stays in front of the pad and of the frame.
  SetToolWindow(true);
  SetColor(clSilver);
  // The width fits the last button, which starts at 200 and is 30 wide.
  SetClientSize(230, 30);

  Panel1 = new TPanel(Client(), "Panel1");
  Panel1->setGeometry(0, 0, 38, 30);
  Panel1->SetCaption("::");
  Panel1->SetHint(HandleHint);
  Panel1->setCursor(Qt::DragMoveCursor);
  Panel1->installEventFilter(this);

  const QColor tint(40, 150, 150), buffers(200, 70, 70);
  const BarButton buttons[] = {
      {"ToPad_Transfers", "Graphics Work Pad - Open with Active Image", "Pad", 40,
       &TTransfers::ToPad_TransfersClick},
      {"ToBlender_Transfers", "Magic Brush Blender", "BB", 73, &TTransfers::ToBlender_TransfersClick},
      {"ToClone_Transfers", "Clone from Copy - Clones from Copy of Image - No 'Co - Add'", "CC", 104,
       &TTransfers::ToClone_TransfersClick},
      {"ToCloneSelf_Transfers", "Clone from Self - Image 'Co - Add'", "C+", 136,
       &TTransfers::ToCloneSelf_TransfersClick},
      {"BlendSource_Transfers", "Blend Source Image", "Src", 168, &TTransfers::BlendSource_TransfersClick},
      {"BlendDistination_Transfers", "Blend Destination Image", "Dst", 200,
       &TTransfers::BlendDistination_TransfersClick},
  };
  for (const BarButton &b : buttons) {
    // Buttons from x = 168 on, the two that fill the blend buffers, get the second tint; the one
    // at 136 still gets the first.
    QToolButton *button = SpeedButton(Client(), b.name, b.hint, PadGlyph(b.mark, b.left >= 168 ? buffers : tint),
                                      QSize(24, 24), QRect(b.left, 0, 30, 30));
    // The handler is captured by value because the table is local to the constructor and gone by
    // the time of a click.
    vcl::connect(button, &QToolButton::clicked, this, [this, h = b.handler] { (this->*h)(); });
  }
}

// Turns the handle panel's mouse events into the Panel1 handlers and consumes them; everything
// else goes on to the form. It receives them through the filter installed in the constructor.
bool TTransfers::eventFilter(QObject *watched, QEvent *event) {
  if (watched != Panel1)
    return TForm::eventFilter(watched, event);
  const auto *mouse = dynamic_cast<QMouseEvent *>(event);
  if (!mouse)
    return TForm::eventFilter(watched, event);
  const QPoint at = mouse->position().toPoint();
  const TShiftState shift = TImage::ShiftOf(mouse->buttons(), mouse->modifiers());
  // Whatever is neither right nor middle counts as left. The handlers ignore this value and go by
  // the shift state, which carries the buttons held.
  const TMouseButton button = mouse->button() == Qt::RightButton ? mbRight
                              : mouse->button() == Qt::MiddleButton ? mbMiddle
                                                                     : mbLeft;
  switch (event->type()) {
  case QEvent::MouseButtonPress:
    guarded([&] { Panel1MouseDown(button, shift, at.x(), at.y()); });
    return true;
  case QEvent::MouseMove:
    guarded([&] { Panel1MouseMove(shift, at.x(), at.y()); });
    return true;
  case QEvent::MouseButtonRelease:
    guarded([&] { Panel1MouseUp(button, shift, at.x(), at.y()); });
    return true;
  default:
    return TForm::eventFilter(watched, event);
  }
}

// Puts the bar at the pad's dock corner, both on showing and on a right press of the handle. A
// failure is dropped without a report.
void TTransfers::FormShow() {
  try {
    Application->ProcessMessages();
    const QPoint corner = PadDockOrigin();
    SetLeft(corner.x());
    SetTop(corner.y());
  } catch (...) {
  }
}

void TTransfers::Panel1MouseDown(TMouseButton, TShiftState Shift, int X, int Y) {
  // The hint is blank while the handle is held; the release sets it again, and a right press does
  // so at once after aligning.
  Panel1->SetHint(QString());
  BarDragStart = {int16_t(X), int16_t(Y)};
  if (Shift & ssRight) {
    FormShow();
    Panel1->SetHint(HandleHint);
  }
  Application->ProcessMessages();
}

void TTransfers::Panel1MouseMove(TShiftState Shift, int X, int Y) {
  if (!(Shift & ssLeft))
    return;
  // The pressed point stays under the mouse.
  SetTop(Top() - (BarDragStart.y - Y));
  // Positions are relative to the panel, which moves along. Pressed at x = 10 with the mouse now
  // at 13, Left grows by 3 and the mouse is at 10 again, so BarDragStart must not be updated
  // during the drag.
  SetLeft(Left() - (BarDragStart.x - X));
}

void TTransfers::Panel1MouseUp(TMouseButton, TShiftState, int, int) { Panel1->SetHint(HandleHint); }

// The pad is shown first, so it opens even when there is no image window to take a picture from.
void TTransfers::ToPad_TransfersClick() {
  Main->Show();
  Application->ProcessMessages();
  if (!PadFrame().ImageWindowPresent())
    return;
  // A window closed on the way ends the click here, before UndoImage is replaced.
  if (!TransferImageToPad(activeControl(), Main->MainImage))
    return;
  {
    const TBusyCursor busy;
    copyPicture(Main->UndoImage, Main->MainImage);
  }
  ApplyPadTools(Main->MainImage);
}

void TTransfers::ToBlender_TransfersClick() {
  if (!PadFrame().ImageWindowPresent())
    return;
  // The active image is brushed into whatever the pad holds.
  if (!TransferImageToPad(activeControl(), Main->CloneImage))
    return;
  PadFrame().ShowGraphicsTab();
  // Tool 9 reads CloneImage, just filled; MainImage and UndoImage keep their pictures.
  Main->SetPadTool(9);
  PadFrame().ToolDown(9);
}

void TTransfers::ToClone_TransfersClick() {
  if (!PadFrame().ImageWindowPresent())
    return;
  if (!TransferImageToPad(activeControl(), Main->MainImage))
    return;
  // Tool 10 clones from this separate copy, so strokes never pick up pixels painted by earlier
  // strokes.
  copyPicture(Main->CloneImage, Main->MainImage);
  copyPicture(Main->UndoImage, Main->MainImage);
  PadFrame().ShowGraphicsTab();
  Main->SetPadTool(10);
  ApplyPadTools(Main->MainImage);
  PadFrame().ToolDown(10);
  Main->Show();
}

void TTransfers::ToCloneSelf_TransfersClick() {
  if (!PadFrame().ImageWindowPresent())
    return;
  if (!TransferImageToPad(activeControl(), Main->MainImage))
    return;
  copyPicture(Main->UndoImage, Main->MainImage);
  PadFrame().ShowGraphicsTab();
  // Tool 11 reads from MainImage itself, so pixels already cloned can be cloned again; CloneImage
  // is not needed and stays as it was.
  Main->SetPadTool(11);
  ApplyPadTools(Main->MainImage);
  PadFrame().ToolDown(11);
  Main->Show();
}

namespace {

// Copies the active image into a blend buffer. Without an image window it does nothing; a failure
// is reported with the caller's own text.
void intoBuffer(TPicBuf *buffer, const QString &failure) {
  if (!PadFrame().ImageWindowPresent())
    return;
  try {
    PadFrame().AssignImage(buffer, activeControl());
  } catch (...) {
    ReportError(failure);
  }
}

} // namespace

void TTransfers::BlendSource_TransfersClick() {
  // TransferBlendToPad later loads the red buffer into MainImage, the picture painted on.
  intoBuffer(PadFrame().Buffer(PadBuffer::Red), "Software Error - Code UDisplay 896. OK to Continue.");
}

void TTransfers::BlendDistination_TransfersClick() {
  // The blue buffer goes to CloneImage, the picture the brush copies from.
  intoBuffer(PadFrame().Buffer(PadBuffer::Blue), "Software Error - Code UDisplay 881. OK to Continue.");
}

// ---- the clipboard into the pad ----

void ImportClipboardToPad() {
  // With no image on the clipboard the pad is still shown and brought forward, its picture
  // unchanged.
  try {
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    if (data && data->hasImage()) {
      const QImage image = clipboard->image();
      // The clipboard can announce an image that does not decode; throwing here keeps the null
      // image out of MainImage.
      if (image.isNull())
        throw Exception("the clipboard's bitmap cannot be read");
      Main->MainImage->Picture()->Bitmap()->Assign(image);
      // The pad now holds the clipboard's picture, which OK may give to any window.
      Main->MissedImage = TPadControl();
    }
    Main->Show();
    Main->BringToFront();
  } catch (...) {
    ReportError("Paste Error [ Clipboard format Incorrect ] - Code UDisplay 1487. OK to Continue.");
  }
}
