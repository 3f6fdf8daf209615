/*
 * Runs an image window: it builds the picture control and menus, takes its size from the
 * preferences, and turns mouse events into selections, alignment points and zoom squares.
 * MouseMode and RubberBand are globals shared by the image windows, so a mode applies to whichever
 * window is pressed next. A press stores the starting point, movement works from it, and release
 * ends modes 0 to 3 by going back to 5. Positions arrive in control pixels and pass through the
 * kit's mapping to become image pixels. Handlers with a try block report a failure as a message.
 */
#include "image/Udisplay.h"

#include <QLabel>
#include <QPointer>
#include <QMdiSubWindow>
#include <QRubberBand>
#include <algorithm>
#include <stdexcept>

#include "compute/Uchannel.h"
#include "frame/Umaster.h"
#include "image/Ubackgnd.h"
#include "image/Uikbind.h"
#include "image/Uroutine.h"
#include "image/Uzoom.h"
#include "settings/Uprefs.h"

using namespace vcl;

// Mode 0 draws a selection; 1, 2 and 3 pick the red, anchor and blue points; 4 drags the zoom
// square; 5 is the resting mode, in which button 2 opens the popup menu.
uint8_t MouseMode = 5;
// Held in control pixels, not image pixels, until the release converts it.
TRubberBand RubberBand;

namespace {

// The drawn rectangle of the selection in progress: a band over the control being drawn on.
QPointer<QRubberBand> bandWidget;

// Points are stored in 16 bits. Clamping turns 40000 into 32767, where a bare cast would wrap it
// to -25536.
int16_t clip16(int v) { return int16_t(std::clamp(v, -32768, 32767)); }

// The caption of one of the preferences' labels. The preferences keep their captions numeric; a
// label that is not there reads as its default.
QString preferenceCaption(const char *name, const char *fallback) {
  if (PREFERENCES) {
    if (auto *label = PREFERENCES->findChild<QLabel *>(QLatin1String(name)))
      return label->text();
  }
  return QLatin1String(fallback);
}

// The label is passed as a pointer to member, so it is read only after the frame is known to
// exist. Without a frame or label the text is dropped.
void setStatus(TLabel *TMASTERFORM::*label, const QString &text) {
  if (MASTERFORM && MASTERFORM->*label)
    (MASTERFORM->*label)->SetCaption(text);
}

// Hides the band but keeps the widget, so that the next movement over the same control can use it
// again.
void eraseBand() {
  if (bandWidget)
    bandWidget->hide();
}

void drawBand(QWidget *control) {
  if (!RubberBand.Held || !control)
    return;
  // A band is a child of one control, so drawing on another control needs a new one. The QPointer
  // turns null by itself when the parent widget takes the band with it.
  if (!bandWidget || bandWidget->parentWidget() != control) {
    delete bandWidget.data();
    bandWidget = new QRubberBand(QRubberBand::Rectangle, control);
  }
  // The band covers the rectangle with its right and bottom edges exclusive, whichever way it was
  // dragged.
  const int left = std::min(RubberBand.Left, RubberBand.Right), right = std::max(RubberBand.Left, RubberBand.Right);
  const int top = std::min(RubberBand.Top, RubberBand.Bottom), bottom = std::max(RubberBand.Top, RubberBand.Bottom);
  // A drag from (50, 80) to (20, 30) gives a band at 20, 30 that is 30 wide and 50 high.
  bandWidget->setGeometry(left, top, right - left, bottom - top);
  bandWidget->show();
  bandWidget->raise();
}

int screenToImageX(TPicBuf *control, int x) { return ImagingKit.ikScreenToImageX(control->ControlHandle(), x); }
int screenToImageY(TPicBuf *control, int y) { return ImagingKit.ikScreenToImageY(control->ControlHandle(), y); }

} // namespace

void InitUdisplay() {
  MouseMode = 5;
  RubberBand = {};
}

// The mode indexes the table of cursor slots: mode 0 gives 3, mode 4 gives 2. A mode outside 0 to
// 5 gets slot 1, the same as the resting mode.
int CursorForMouseMode(int mode) {
  static const int cursors[] = {3, 7, 8, 9, 2, 1};
  return mode >= 0 && mode <= 5 ? cursors[mode] : 1;
}

TDISPLAY::TDISPLAY() {
  SetName("DISPLAY");
  SetCaption("Loading......");
  SetFormStyle(fsMDIChild);
  SetPosition(poDefault);

  // picBuf_ owns the control; PicBuf1 is a plain pointer to the same object for use elsewhere and
  // must not be deleted.
  picBuf_ = std::make_unique<TPicBuf>(Client());
  PicBuf1 = picBuf_.get();
  QWidget *w = PicBuf1->widget();
  w->setObjectName("PicBuf1");
  w->move(0, 0);
  PicBuf1->setBackColor(clSilver);
  PicBuf1->setAutoScale(true);
  PicBuf1->setAutoSize(false);
  PicBuf1->setAssignMode(0);
  PicBuf1->setResizeMode(0);
  PicBuf1->setScrollBars(0);
  PicBuf1->setScaleImage(1);
  PicBuf1->setScaleScreen(1);
  PicBuf1->setSelectLeft(0);
  PicBuf1->setSelectTop(0);
  PicBuf1->setSelectWidth(0);
  PicBuf1->setSelectHeight(0);
  PicBuf1->OnMouseDown = [this](int b, int s, int x, int y) { PicBuf1MouseDown(b, s, x, y); };
  PicBuf1->OnMouseMove = [this](int b, int s, int x, int y) { PicBuf1MouseMove(b, s, x, y); };
  PicBuf1->OnMouseUp = [this](int b, int s, int x, int y) { PicBuf1MouseUp(b, s, x, y); };
  PicBuf1->OnChange = [this] { PicBuf1Change(); };
  PicBuf1->OnClick = [this] { PicBuf1Click(); };

  MainMenu1 = new TMainMenu(this, "MainMenu1");
  const auto menu = [this](const char *name, const char *caption) {
    auto *item = new TMenuItem(this, name, caption);
    item->SetGroupIndex(2);
    MainMenu1->Items()->Add(item);
    return item;
  };
  Image1 = menu("Image1", "Image");
  Tune1 = menu("Tune1", "Tune");
  Effect1 = menu("Effect1", "Effect");
  Compute1 = menu("Compute1", "Compute");
  Tools1 = menu("Tools1", "Tools");
  SetMenu(MainMenu1);
  Popupoptions = new TPopupMenu(this, "Popupoptions");
  buildMenus();
  buildToolsMenu();
}

TDISPLAY::~TDISPLAY() {
  // A selection in progress on this window ends with it.
  if (bandWidget && bandWidget->parentWidget() == PicBuf1->widget()) {
    // The band goes before the control it is a child of, and Held is cleared so that no later
    // drawBand call carries on this drag. A band on another window is left alone.
    delete bandWidget.data();
    RubberBand.Held = false;
  }
}

void TDISPLAY::setPicBufCursor(int slot) {
  cursor_ = slot;
  if (QWidget *w = PicBuf1->widget())
    w->setCursor(Screen->Cursors(slot));
}

// The control fills the client area, and the selection starts out covering the whole control.
void TDISPLAY::FormCreate() {
  try {
    QWidget *w = PicBuf1->widget();
    w->resize(ClientWidth(), ClientHeight());
    PicBuf1->setSelectTop(0);
    PicBuf1->setSelectLeft(0);
    PicBuf1->setSelectWidth(w->width());
    PicBuf1->setSelectHeight(w->height());
    setPicBufCursor(1);
  } catch (...) {
    ReportError("Software Error - Code UDisplay 231. OK to Continue.");
  }
}

void TDISPLAY::FormShow() {
  // A size that is no number is reported, and the window still comes up at the default size in
  // that direction: left as it was made, it would stay open with no size to be seen.
  constexpr int DefaultSize = 250;
  // Shared by both directions, so two bad sizes give one message. A width of "abc" with a height
  // of "300" opens the window at 250 by 300.
  bool reported = false;
  const auto sizeFrom = [&reported](const char *label) {
    try {
      return StrToInt(preferenceCaption(label, "250"));
    } catch (...) {
      if (!reported)
        ReportError("Software Error - Code UDisplay 565. OK to Continue.");
      reported = true;
      return DefaultSize;
    }
  };
  const int width = sizeFrom("Defaultwidth");
  const int height = sizeFrom("Defaultheight");
  try {
    SetClientSize(width, height);
  } catch (...) {
    if (!reported)
      ReportError("Software Error - Code UDisplay 565. OK to Continue.");
  }
}

// The test covers a resize that arrives while there is no control yet.
void TDISPLAY::FormResize() {
  if (!PicBuf1)
    return;
  try {
    // A window shrunk to almost nothing keeps its control as it was.
    if (ClientWidth() >= 5 && ClientHeight() >= 5)
      PicBuf1->widget()->resize(ClientWidth(), ClientHeight());
  } catch (const std::domain_error &) {
    ReportError("Resize Error - Code UDisplay 207. OK to Continue.");
  } catch (...) {
    ReportError("Software Error - Code UDisplay 210. OK to Continue.");
  }
}

// The window stays open on any answer but Yes. Windows that stay on top are lowered so they cannot
// cover the question; the two TopMosts calls must stay paired.
void TDISPLAY::FormCloseQuery(bool &CanClose) {
  Application->NormalizeTopMosts();
  CanClose = MessageDlg("Please confirm you wish to close Display:- " + Caption(), mtInformation, mbYes | mbNo, 0) == mrYes;
  Application->RestoreTopMosts();
  Application->ProcessMessages();
}

// In the VCL an MDI child is by default minimised on closing; caFree has it destroyed instead.
void TDISPLAY::FormClose(TCloseAction &Action) { Action = caFree; }

// An image of 640 by 480 with 8 bits and 256 colours reads "[ 640 - 480 ] [ 8 ] [ 256 ]". Callers
// check first that an image is present.
void TDISPLAY::showProperties() {
  const QString text = "[ " + QString::number(PicBuf1->ImageWidthPx()) + " - " + QString::number(PicBuf1->ImageHeightPx()) +
                       " ] " + "[ " + QString::number(PicBuf1->ImageBitsPerPixel()) + " ]" + " [ " +
                       QString::number(ImagingKit.ikGetColorCount(PicBuf1->ControlHandle())) + " ]";
  setStatus(&TMASTERFORM::Properties, text);
}

void TDISPLAY::PicBuf1Change() {
  try {
    if (PicBuf1->ImagePresent())
      showProperties();
  } catch (...) {
    ReportError("Software Error - Code UDisplay 480. OK to Continue.");
  }
}

void TDISPLAY::PicBuf1Click() {
  try {
    if (!PicBuf1->ImagePresent())
      return;
    showProperties();
    // Up to 8 bits per pixel the colours come from a palette, so a click makes this image's
    // palette the screen's and repaints the control.
    if (PicBuf1->ImageBitsPerPixel() <= 8) {
      ImagingKit.ikSetScreenPal(PicBuf1->ControlHandle());
      PicBuf1->widget()->update();
    }
  } catch (...) {
    ReportError("Software Error - Code UDisplay 585. OK to Continue.");
  }
}

void TDISPLAY::PicBuf1MouseDown(int button, int, int x, int y) {
  try {
    // Stored in each mode, before the switch; only the selection drag reads it back.
    RubberBand.PressX = clip16(x);
    RubberBand.PressY = clip16(y);
    switch (MouseMode) {
    case 0:
      if (button == 1) {
        eraseBand();
        RubberBand.Held = true;
      }
      break;
    case 1:
    case 2:
    case 3: {
      // The point is kept in image pixels, so later scaling or scrolling of the view does not
      // shift it.
      const TSmallPoint p{clip16(screenToImageX(PicBuf1, x)), clip16(screenToImageY(PicBuf1, y))};
      if (MouseMode == 1)
        PickPoints.Red = p;
      else if (MouseMode == 2)
        PickPoints.Anchor = p;
      else
        PickPoints.Blue = p;
      // Runs after each pick and not just after a third one, so the points can be picked in any
      // order or corrected singly.
      ComputeMergeOffsets();
      break;
    }
    case 5:
      if (button == 2) {
        // The menu opens at the pointer.
        const QPoint at = PicBuf1->widget()->mapToGlobal(QPoint(x, y));
        Popupoptions->Popup(at.x(), at.y());
      }
      break;
    default:
      break;
    }
  } catch (...) {
    ReportError("Software Error - Code UDisplay 283. OK to Continue.");
  }
}

void TDISPLAY::PicBuf1MouseMove(int button, int, int x, int y) {
  try {
    if (!PicBuf1->ImagePresent())
      return;
    setStatus(&TMASTERFORM::Mouse, "X: " + QString::number(screenToImageX(PicBuf1, x)) + " Y:" +
                                       QString::number(screenToImageY(PicBuf1, y)));
    setPicBufCursor(CursorForMouseMode(MouseMode));
    // Here the argument is a set of held buttons, so the lowest bit is tested: 3, with two buttons
    // down, still counts as left. Press and release compare for equality, as they name a single
    // button.
    const bool left = button & 1;
    if (MouseMode == 0 && left) {
      // The text shows the rectangle of the previous movement.
      TRubberBand &r = RubberBand;
      setStatus(&TMASTERFORM::Mouse, "T:" + QString::number(screenToImageY(PicBuf1, r.Top)) + " L:" +
                                         QString::number(screenToImageX(PicBuf1, r.Left)) + " W:" +
                                         QString::number(screenToImageX(PicBuf1, r.Right - r.Left)) + " H:" +
                                         QString::number(screenToImageY(PicBuf1, r.Bottom - r.Top)));
      eraseBand();
      // The rectangle is rebuilt from the press point on each movement, so it may turn over when
      // the pointer crosses that point; the release puts the edges in order.
      r.Left = r.PressX;
      r.Top = r.PressY;
      r.Right = clip16(x);
      r.Bottom = clip16(y);
      drawBand(PicBuf1->widget());
    } else if (MouseMode == 4 && left) {
      const int ix = screenToImageX(PicBuf1, x), iy = screenToImageY(PicBuf1, y);
      const int zw = StrToInt(preferenceCaption("Zoomwidth", "70"));
      const int zh = StrToInt(preferenceCaption("Zoomheight", "70"));
      // Centres the square on the pointer: at image x 200 with a width of 70 the left edge is 200
      // - 35 = 165. This overwrites the selection the window had.
      PicBuf1->setSelectLeft(ix - zw / 2);
      PicBuf1->setSelectTop(iy - zh / 2);
      PicBuf1->setSelectHeight(zh);
      PicBuf1->setSelectWidth(zw);
      // A square wholly off the image copies nothing, and the zoom picture stays as it was.
      if (Zoom && Zoom->PicBuf1)
        ImagingKit.ikAssign(Zoom->PicBuf1->ControlHandle(), 0, PicBuf1->ControlHandle(), -1);
    }
  } catch (...) {
    ReportError("Software Error - Code UDisplay 271. OK to Continue.");
  }
}

void TDISPLAY::PicBuf1MouseUp(int button, int, int, int) {
  try {
    switch (MouseMode) {
    case 0: {
      if (button != 1)
        break;
      eraseBand();
      RubberBand.Held = false;
      TRubberBand &r = RubberBand;
      // The edges are ordered before the mapping, so that the width and height taken from them do
      // not come out negative.
      if (r.Top > r.Bottom)
        std::swap(r.Top, r.Bottom);
      if (r.Left > r.Right)
        std::swap(r.Left, r.Right);
      // Both corners go through the view's mapping, so that a scaled or scrolled view gives the
      // image area under the band; what lies beyond the image is cut off.
      const int w = std::max(0, PicBuf1->ImagePresent() ? PicBuf1->ImageWidthPx() : 0);
      // Without an image both limits are 0 and the selection ends up empty. The max keeps the
      // upper limit from falling below 0, which std::clamp does not allow.
      const int h = std::max(0, PicBuf1->ImagePresent() ? PicBuf1->ImageHeightPx() : 0);
      // If the view maps 100 and 400 to image columns 200 and 800 of an image 640 wide, the right
      // edge is cut to 640 and the selection is 440 wide.
      const int left = std::clamp(screenToImageX(PicBuf1, r.Left), 0, w);
      const int right = std::clamp(screenToImageX(PicBuf1, r.Right), 0, w);
      const int top = std::clamp(screenToImageY(PicBuf1, r.Top), 0, h);
      const int bottom = std::clamp(screenToImageY(PicBuf1, r.Bottom), 0, h);
      PicBuf1->setSelectTop(top);
      PicBuf1->setSelectLeft(left);
      PicBuf1->setSelectHeight(bottom - top);
      PicBuf1->setSelectWidth(right - left);
      // Cleared so that a later press and release without movement gives an empty selection and
      // not this one again.
      r.Left = r.Top = r.Right = r.Bottom = 0;
      MouseMode = 5;
      setPicBufCursor(1);
      break;
    }
    case 1:
    case 2:
    case 3:
      // The point was stored at the press; the release only ends the mode, so picking another
      // point needs its mode set again.
      setPicBufCursor(1);
      MouseMode = 5;
      break;
    // Mode 4 comes here and stays in force, so the zoom square can be dragged again and again.
    default:
      break;
    }
  } catch (...) {
    ReportError("Software Error - Code UDisplay 466. OK to Continue.");
  }
}

void TDISPLAY::PastefromClipboardtoNewImage1Click() { PasteClipboardToNewImage(); }

// Opens a silver window of 100 by 100 at 24 bits and pastes into it. If the paste fails, the
// message appears and that window stays open.
void PasteClipboardToNewImage() {
  if (!CreateNewImage(24, 100, 100, clSilver, "Clipboard Image"))
    return;
  // Relies on the new window having become the active one; its control is reached in no other way.
  TDISPLAY *window = ActiveImage();
  if (!window)
    return;
  try {
    if (window->PicBuf1->ImagePresent())
      window->PicBuf1->PasteDib(true);
  } catch (...) {
    ReportError("Cannot Paste Image. Check Bit Depths and Modes. - Code UDisplay 953. OK to Continue.");
  }
}
