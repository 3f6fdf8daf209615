/*
 * Carries out what the graphics pad asks of the frame: it updates the frame's labels, samples and
 * buttons, finds image windows and buffers, and runs imaging kit calls on a picture control. The
 * object has no fields and looks up MASTERFORM and BACKGROUND on each call. Without a frame the
 * display calls do nothing, whereas DefaultModesDown throws, as Buffer does without the buffer
 * store. Kit results go through KitCheck. HolderOf and ControlHeldBy work as a pair, so that a
 * control can be found again later through the object that holds it.
 */
#include "frame/Upadframe.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

#include "Ughost.h"
#include "frame/Umaster.h"
#include "image/Ubackgnd.h"
#include "image/Udisplay.h"
#include "image/Ufileio.h"
#include "image/Uikbind.h"
#include "image/Upicbuf.h"
#include "image/Uroutine.h"
#include "win.h"

using namespace vcl;

namespace {

// A missing button is an error here, unlike in ToolDown, which passes over it.
void setDown(QToolButton *button) {
  if (!button)
    throw Exception("no frame button");
  button->setChecked(true);
}

class TFramePadFrame final : public TPadFrame {
public:
  // Screen rectangle left for the pad between the side pads, below the status bar and above the
  // bottom tab; empty without a frame. With a client width of 1000, pads of 60 and 40 and lines of
  // 2 each, the area starts 62 right of the client's corner and is 1000 - 60 - 2 - 2 - 40 = 896
  // wide.
  QRect WorkArea() const override {
    if (!MASTERFORM)
      return {};
    const TMASTERFORM &f = *MASTERFORM;
    // The old platform found the corner by adding the frame's border, caption and menu heights to
    // the frame's position; those are the window manager's here, so the client area's own place
    // is asked.
    const QPoint client = f.Client()->mapToGlobal(QPoint(0, 0));
    const int height = f.ClientHeight() - f.STATUSBAR->height() - f.Bottom_Tab->height();
    const int width = f.ClientWidth() - f.Left_Pad->width() - f.leftline->width() - f.rightline->width() -
                      f.Right_Pad->width();
    return {client.x() + f.Left_Pad->width() + f.leftline->width(), client.y() + f.STATUSBAR->height(), width,
            height};
  }
  void ShowPosition(const QString &text) override {
    if (MASTERFORM && MASTERFORM->Mouse)
      MASTERFORM->Mouse->SetCaption(text);
  }
  void ShowColour(TColor colour) override {
    if (MASTERFORM) {
      MASTERFORM->Current_Brush->SetBrushColor(colour);
      MASTERFORM->Current_Colour->SetColor(colour);
    }
  }
  void ShowFloodSample(TColor colour) override {
    if (MASTERFORM && MASTERFORM->FloodMatchColourSample)
      MASTERFORM->FloodMatchColourSample->SetColor(colour);
  }
  void ShowBrushStyle(TBrushStyle style) override {
    if (MASTERFORM)
      MASTERFORM->Current_Brush->SetBrushStyle(style);
  }
  void ShowBrushShape(TShapeType shape) override {
    if (MASTERFORM)
      MASTERFORM->Current_Brush->SetShape(shape);
  }
  void DefaultModesDown() override {
    if (!MASTERFORM)
      throw Exception("no frame button");
    // The buttons go down one after another, so if a later one is missing the earlier ones are
    // already down when the exception leaves.
    setDown(MASTERFORM->Erasersize6);
    setDown(MASTERFORM->Emode1);
    setDown(MASTERFORM->Pmode1);
  }
  void ToolDown(int tool) override {
    if (!MASTERFORM)
      return;
    // Only tools 9, 10 and 11 have a button here; another number gives null and leaves the buttons
    // as they are.
    QToolButton *button = tool == 9    ? MASTERFORM->BrushBlendTool_Tool
                          : tool == 10 ? MASTERFORM->CloneTool_Tool
                          : tool == 11 ? MASTERFORM->SelfCloneTool_Tool
                                       : nullptr;
    if (button)
      button->setChecked(true);
  }
  void ShowGraphicsTab() override {
    if (!MASTERFORM)
      return;
    // Qt sends no change signal when the index set is already the current one, so in that case the
    // tab's click routine is called directly.
    if (MASTERFORM->Bottom_Tab->currentIndex() != 4)
      MASTERFORM->Bottom_Tab->setCurrentIndex(4);
    else
      MASTERFORM->Bottom_TabClick();
  }
  void SetCaption(const QString &caption) override {
    if (MASTERFORM)
      MASTERFORM->SetCaption(caption);
  }

  bool ImageWindowPresent() const override { return MASTERFORM && MASTERFORM->MDIChildCount() != 0; }
  TPicBuf *ActiveControl() const override {
    TDISPLAY *window = ActiveImage();
    return window ? window->PicBuf1 : nullptr;
  }
  bool NewImage(int bits, int width, int height, TColor colour, const QString &caption) override {
    return CreateNewImage(bits, width, height, colour, caption);
  }
  // The pointer is borrowed: the buffer store owns the control through a unique_ptr, so callers
  // must not delete it.
  TPicBuf *Buffer(PadBuffer which) const override {
    if (!BACKGROUND)
      throw Exception("no image buffers");
    switch (which) {
    case PadBuffer::Scratch:
      return BACKGROUND->Scratch.get();
    case PadBuffer::Red:
      return BACKGROUND->Redbuffer.get();
    case PadBuffer::Blue:
      return BACKGROUND->Bluebuffer.get();
    }
    return nullptr;
  }
  // Gives the object whose life stands for the control's: the image window that shows it, or else
  // the control's own widget. Null in gives null out.
  QObject *HolderOf(TPicBuf *control) const override {
    if (!control)
      return nullptr;
    if (MASTERFORM)
      for (int i = 0; i < MASTERFORM->MDIChildCount(); ++i) {
        auto *window = qobject_cast<TDISPLAY *>(MASTERFORM->MDIChildren(i));
        if (window && window->PicBuf1 == control)
          return window;
      }
    // A buffer's control, or one whose window is already closing: it lives as long as its widget.
    return control->widget();
  }
  // The way back from HolderOf. The cast reads the holder, so it must be null or still alive. For
  // an image window the control is read afresh from the window; for another holder the control
  // passed in is returned unchanged.
  TPicBuf *ControlHeldBy(QObject *holder, TPicBuf *control) const override {
    auto *window = qobject_cast<TDISPLAY *>(holder);
    if (!window)
      return holder ? control : nullptr;
    // A window on its way out has left the frame's list of children.
    if (MASTERFORM)
      for (int i = 0; i < MASTERFORM->MDIChildCount(); ++i)
        if (MASTERFORM->MDIChildren(i) == window)
          return window->PicBuf1;
    return nullptr;
  }
  int64_t LargestImage() const override { return IK_MAX_PIXELS; }
  bool HasImage(TPicBuf *control) const override { return control->ImagePresent(); }
  // The kit call receives nothing but the handle, so the compression and the file name must be set
  // on the control first.
  void StoreImage(TPicBuf *control, const QString &file) override {
    control->setImageCompression(0);
    control->setFileName(LocalFileName(file));
    KitCheck(ImagingKit.ikStore(control->ControlHandle()), "ikStore");
  }
  void LoadImage(TPicBuf *control, const QString &file) override {
    // The kit opens files by their Linux names.
    control->setFileName(win::toLinuxPath(file));
    KitCheck(ImagingKit.ikLoad(control->ControlHandle()), "ikLoad");
  }
  // Returns the mode that was in force, so that a caller can put it back with a second call.
  int32_t ExchangeAssignMode(TPicBuf *control, int32_t mode) override {
    const int32_t kept = control->AssignMode();
    control->setAssignMode(mode);
    return kept;
  }
  // The destination comes first, in this method as in the kit call.
  void AssignImage(TPicBuf *destination, TPicBuf *source) override {
    KitCheck(ImagingKit.ikAssign(destination->ControlHandle(), 0, source->ControlHandle(), 0), "ikAssign");
  }
  // Which arguments count depends on the kind: amount for 0 and 1, level for 3 and 4, neither for
  // 2. Kind 1 with an amount of 0.7 calls ikBrightCont with 0.5 and 0.7, so brightness stays put.
  // An unknown kind does nothing and raises no error.
  void TuneImage(TPicBuf *control, double amount, int16_t level, uint8_t kind) override {
    const VBX_HCTL copy = control->ControlHandle();
    switch (kind) {
    case 0: // brightness; 0.5 leaves the contrast as it is
      KitCheck(ImagingKit.ikBrightCont(copy, amount, 0.5), "ikBrightCont");
      break;
    case 1: // contrast
      KitCheck(ImagingKit.ikBrightCont(copy, 0.5, amount), "ikBrightCont");
      break;
    case 2:
      KitCheck(ImagingKit.ikBlur(copy), "ikBlur");
      break;
    case 3:
      KitCheck(ImagingKit.ikSoften(copy, level), "ikSoften");
      break;
    case 4:
      KitCheck(ImagingKit.ikSharpen(copy, level), "ikSharpen");
      break;
    default:
      break;
    }
  }
  void ClearImage(TPicBuf *control) override { KitCheck(ImagingKit.ikClear(control->ControlHandle()), "ikClear"); }
};

} // namespace

// Built on the first call and kept until the process ends; callers get a reference and own
// nothing.
TPadFrame &FramePadFrame() {
  static TFramePadFrame frame;
  return frame;
}
