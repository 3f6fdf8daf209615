/*
 * Runs the pad's paint window: it builds the pictures, passes the mouse to the current tool and
 * sends the painted picture to the active image on OK. PadTool picks one of thirteen tool objects,
 * which share the same pictures and callbacks from the constructor on. Closing asks first, then
 * blanks the hidden work pictures. Showing, raising or activating the pad is followed by raising
 * the transfer bar, so that the bar stays reachable.
 */
#include "Ugmain.h"

#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

#include "Ugfunct.h"
#include "Ughost.h"
#include "Ugtools.h"
#include "Ugtrans.h"
#include "win.h"

using namespace vcl;

TMain *Main = nullptr;

namespace {

// The blank the work pictures start as and return to: the size of the pad's picture area.
constexpr int BlankWidth = 470, BlankHeight = 346;

// The glyphs of OK and Cancel: a green tick and a red cross.
QIcon glyph(bool ok) {
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(ok ? QColor(0, 128, 0) : QColor(192, 0, 0), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  if (ok) {
    p.drawPolyline(QPolygonF({QPointF(4, 13), QPointF(10, 19), QPointF(20, 5)}));
  } else {
    p.drawLine(QPointF(5, 5), QPointF(19, 19));
    p.drawLine(QPointF(19, 5), QPointF(5, 19));
  }
  return QIcon(pixmap);
}

} // namespace

TMain::TMain() {
  SetName("Main");
  SetCaption("Graphics Pad+");
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetColor(clSilver);
  SetClientSize(516, 350);

  Panel2 = new TPanel(Client(), "Panel2");
  Panel2->resize(42, 350);
  SetAlign(Panel2, alRight);
  Pad_OK = SpeedButton(Panel2, "Pad_OK", "Accept Pad Image and Return to Active Image", glyph(true), QSize(24, 24),
                       QRect(5, 8, 32, 32));
  Pad_Cancel = SpeedButton(Panel2, "Pad_Cancel", "Close Pad and abort Changes", glyph(false), QSize(24, 24),
                           QRect(5, 44, 32, 32));
  vcl::connect(Pad_OK, &QToolButton::clicked, this, [this] { Pad_OKClick(); });
  vcl::connect(Pad_Cancel, &QToolButton::clicked, this, [this] { Pad_CancelClick(); });

  Panel1 = new TPanel(Client(), "Panel1");
  SetAlign(Panel1, alClient);
  ScrollBox1 = new QScrollArea(Panel1);
  ScrollBox1->setObjectName("ScrollBox1");
  ScrollBox1->setFrameShape(QFrame::NoFrame);
  ScrollBox1->setCursor(Screen->Cursors(1));
  ScrollBox1->setBackgroundRole(QPalette::Window);
  SetAlign(ScrollBox1, alClient);
  // setWidget hands the surface to the scroll area, which deletes it together with the pictures
  // placed on it. The surface is not resized automatically, so its size has to be kept in step
  // with MainImage.
  auto *surface = new QWidget;
  surface->setObjectName("ScrollBox1Surface");
  ScrollBox1->setWidget(surface);

  MainImage = new TImage(surface, "MainImage");
  MainImage->move(1, 1);
  MainImage->SetAutoSize(true);
  MainImage->SetCursor(1);
  MainImage->installEventFilter(this);
  UndoImage = new TImage(surface, "UndoImage");
  CloneImage = new TImage(surface, "CloneImage");
  ScratchImage = new TImage(surface, "ScratchImage");
  Clear = new TImage(surface, "Clear");
  for (TImage *hidden : {UndoImage, CloneImage, ScratchImage, Clear})
    hidden->hide();
  // Clear is sized before the loop below, because the other four pictures take their first size
  // and content from it.
  Clear->Picture()->Bitmap()->SetSize(BlankWidth, BlankHeight);
  for (TImage *work : {MainImage, UndoImage, CloneImage, ScratchImage})
    work->Picture()->Assign(Clear->Picture());
  // Qt holds back the resize event of a widget that has not been shown, so the event filter cannot
  // be relied on for this first size. A 470 x 346 picture gives a surface of 471 x 347.
  surface->resize(MainImage->width() + 1, MainImage->height() + 1);

  MainImage->OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) { MainImageMouseDown(b, s, x, y); };
  MainImage->OnMouseMove = [this](TShiftState s, int x, int y) { MainImageMouseMove(s, x, y); };
  MainImage->OnMouseUp = [this](TMouseButton b, TShiftState s, int x, int y) { MainImageMouseUp(b, s, x, y); };

  Diskcontrol = new TOpenDialog(this, "Diskcontrol");
  Diskcontrol->Filter = "Bitmaps *.Bmp|*.bmp";
  Diskcontrol->Options = ofFileMustExist;

  PadPictures pictures;
  pictures.Main = MainImage;
  pictures.Undo = UndoImage;
  pictures.Clone = CloneImage;
  pictures.Scratch = ScratchImage;
  pictures.ShowFloodSample = [](TColor colour) { PadFrame().ShowFloodSample(colour); };
  // The function itself is handed over, not its result, so a tool can ask for the options as they
  // stand while it works.
  pictures.Options = PadOptionsNow;
  pictures.ShowColour = ShowPadColour;
  // The range 0 to 12 is repeated in tools_, PadToolCursor and action; a further tool has to
  // extend them all.
  for (int tool = 0; tool <= 12; ++tool)
    tools_[tool] = PadToolAction::Make(tool, pictures);
}

// Defined here rather than in the header, where PadToolAction is only declared: unique_ptr needs
// the whole type to delete it.
TMain::~TMain() = default;

bool TMain::eventFilter(QObject *watched, QEvent *event) {
  // The scroll box's surface follows the picture, one pixel of margin around it.
  if (watched == MainImage && event->type() == QEvent::Resize)
    ScrollBox1->widget()->resize(MainImage->width() + 1, MainImage->height() + 1);
  return TForm::eventFilter(watched, event);
}

namespace {

void barInFront() {
  if (Transfers && Transfers->isVisible())
    Transfers->raise();
}

} // namespace

void TMain::Show() {
  TForm::Show();
  barInFront();
}

void TMain::BringToFront() {
  TForm::BringToFront();
  barInFront();
}

bool TMain::event(QEvent *event) {
  // The window manager raises the pad as it activates it; the bar follows once it has.
  if (event->type() == QEvent::WindowActivate)
    QMetaObject::invokeMethod(this, barInFront, Qt::QueuedConnection);
  return TForm::event(event);
}

// ---- the mouse ----

void TMain::MainImageMouseDown(TMouseButton, TShiftState Shift, int X, int Y) {
  // Shift with the left button sets the clone source, whichever tool is current. The press still
  // goes on to that tool, which then finds the new anchor already in place.
  if ((Shift & ssShift) && (Shift & ssLeft)) {
    CloneAnchor = {int16_t(X), int16_t(Y)};
    win::MessageBeep(1);
  }
  if (PadToolAction *tool = action(PadTool))
    tool->Press(Shift, X, Y);
}

void TMain::MainImageMouseMove(TShiftState Shift, int X, int Y) {
  PadFrame().ShowPosition("X: " + QString::number(X) + " Y:" + QString::number(Y) + " GP+");
  if (PadToolAction *tool = action(PadTool))
    tool->Move(Shift, X, Y);
}

void TMain::MainImageMouseUp(TMouseButton, TShiftState Shift, int X, int Y) {
  if (PadToolAction *tool = action(PadTool))
    tool->Release(Shift, X, Y);
}

// ---- closing ----

void TMain::FormCloseQuery(bool &CanClose) {
  // Any answer but Yes keeps the pad open. If the dialog throws, CanClose keeps the value the
  // caller gave it.
  try {
    CanClose = MessageDlg("Please Confirm Graphics Pad Exit. All unsaved Pad Data will be lost.", mtInformation,
                          mbYes | mbNo, 0) == mrYes;
  } catch (...) {
    ReportError("Shutdown Error - Code UGmain 346. OK to Continue.");
  }
}

void TMain::FormClose(TCloseAction &) {
  try {
    // MainImage is not among these, so the visible picture survives the close. A failure is
    // swallowed and the form closes all the same.
    for (TImage *work : {CloneImage, ScratchImage, UndoImage})
      work->Picture()->Assign(Clear->Picture());
  } catch (...) {
  }
}

void TMain::Pad_CancelClick() {
  try {
    Close();
  } catch (...) {
    ReportError("Clear Error - Code UGmain 401. OK to Continue.");
  }
}

// ---- OK ----

void TMain::Pad_OKClick() {
  try {
    TBusyCursor busy;
    // With no image window a new one is made, and the picture goes into whichever control is
    // active afterwards. If none is made, or a window exists without an active control, OK does
    // nothing.
    if (!PadFrame().ImageWindowPresent()) {
      if (PadFrame().NewImage(8, 250, 250, clSilver, "Pad Image"))
        if (TPicBuf *control = PadFrame().ActiveControl())
          TransferPadToImage(control, MainImage);
    } else if (TPicBuf *control = PadFrame().ActiveControl()) {
      if (MissedImage.get() == control) {
        // The busy cursor ends before the message, which waits for the person.
        busy.End();
        ReportError("Unable to Return the Pad Image. The Active Image never reached the Pad. OK to Continue.");
        return;
      }
      // Messages run during the transfer: the window is found again afterwards.
      const TPadControl target(control);
      // The pad's picture replaces the image whatever the window's own assign mode is.
      const int32_t kept = PadFrame().ExchangeAssignMode(control, 0);
      TransferPadToImage(control, MainImage);
      if (TPicBuf *again = target.get())
        PadFrame().ExchangeAssignMode(again, kept);
    }
  } catch (...) {
    ReportError("Transfer Error - Code UGmain 382. OK to Continue.");
  }
}

// ---- docking ----

QPoint PadDockOrigin() {
  return PadFrame().WorkArea().topLeft();
}

void TMain::AlignPadToFrame() {
  try {
    const QRect area = PadFrame().WorkArea();
    SetBounds(area.x(), area.y(), area.width(), area.height());
  } catch (...) {
  }
}

// ---- the tool ----

int TMain::PadToolCursor(int tool) {
  // Indexed by tool: 6, the rub-tune, gets slot 14, while 9, 10 and 11 share slot 5. The range
  // test comes first because callers may pass any int.
  static constexpr int cursors[13] = {1, 10, 11, 11, 1, 13, 14, 15, 15, 5, 5, 5, 13};
  return tool >= 0 && tool <= 12 ? cursors[tool] : 1;
}

// The number is stored unchecked. One above 12 gets the default cursor, and action then finds no
// tool, so the mouse paints nothing.
void TMain::SetPadTool(uint8_t tool) {
  PadTool = tool;
  MainImage->SetCursor(PadToolCursor(tool));
}

PadToolAction *TMain::action(int tool) const { return tool >= 0 && tool <= 12 ? tools_[tool].get() : nullptr; }
