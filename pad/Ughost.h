// What the graphics pad asks of the frame it lives in. The pad knows the frame only through this
// interface, so that the pad builds and links without the workstation; the frame sets its own
// implementation as it is created. Image controls are the frame's: the pad holds them only to hand
// them back, and the kit's work on them is the frame's too.
#pragma once

#include <QRect>
#include <QString>
#include <cstdint>

#include "vcl_canvas.h"

class QObject;
class TPicBuf;

// The frame's hidden image buffers the pad moves images through.
enum class PadBuffer { Scratch, Red, Blue };

class TPadFrame {
public:
  virtual ~TPadFrame() = default;

  // ---- the frame ----
  // The frame's work area on the screen: right of its left tool pad, below its status bar, left of
  // its right tool pad, above its bottom tab set.
  virtual QRect WorkArea() const = 0;
  // The mouse position in the frame's status bar.
  virtual void ShowPosition(const QString &text) = 0;
  // The frame's indicators: the pad colour, the flood sample, the hatch style, the brush shape.
  virtual void ShowColour(vcl::TColor colour) = 0;
  virtual void ShowFloodSample(vcl::TColor colour) = 0;
  virtual void ShowBrushStyle(vcl::TBrushStyle style) = 0;
  virtual void ShowBrushShape(vcl::TShapeType shape) = 0;
  // The frame's default mode buttons down: eraser size 6, eraser mode 1, pen mode 1. Throws when
  // the frame has none.
  virtual void DefaultModesDown() = 0;
  // The frame's button of a pad tool down (9 brush blend, 10 clone from copy, 11 clone from self).
  virtual void ToolDown(int tool) = 0;
  // The bottom tab set on "Graphics", whose click shows the pad tools and the pad: once, whether
  // or not the tab was current already.
  virtual void ShowGraphicsTab() = 0;
  virtual void SetCaption(const QString &caption) = 0;

  // ---- the image windows and their controls ----
  virtual bool ImageWindowPresent() const = 0;
  // The active image window's control, or none.
  virtual TPicBuf *ActiveControl() const = 0;
  // A new image window (the frame's "New Image"); false when none was made.
  virtual bool NewImage(int bits, int width, int height, vcl::TColor colour, const QString &caption) = 0;
  virtual TPicBuf *Buffer(PadBuffer which) const = 0;
  // What a control lives as long as: the image window that holds it, or a buffer's own widget;
  // none for no control.
  virtual QObject *HolderOf(TPicBuf *control) const = 0;
  // The control again, or none once its image window has gone or is on its way out (a confirmed
  // close takes a window off the frame's list before it is freed).
  virtual TPicBuf *ControlHeldBy(QObject *holder, TPicBuf *control) const = 0;
  virtual bool HasImage(TPicBuf *control) const = 0;
  // The most pixels an image control holds: what the pad must take from one.
  virtual int64_t LargestImage() const = 0;
  // The control's image stored uncompressed to the file / loaded from it (names in the old
  // platform's spelling); the kit's failure throws.
  virtual void StoreImage(TPicBuf *control, const QString &file) = 0;
  virtual void LoadImage(TPicBuf *control, const QString &file) = 0;
  // Sets the control's assign mode and gives the one it had.
  virtual int32_t ExchangeAssignMode(TPicBuf *control, int32_t mode) = 0;
  virtual void AssignImage(TPicBuf *destination, TPicBuf *source) = 0;
  // kind 0 brightness, 1 contrast (by amount), 2 blur, 3 soften, 4 sharpen (by level).
  virtual void TuneImage(TPicBuf *control, double amount, int16_t level, uint8_t kind) = 0;
  virtual void ClearImage(TPicBuf *control) = 0;
};

// The frame the pad lives in; until one is set, a frame that shows nothing and has no image.
TPadFrame &PadFrame();
// The frame's implementation, or none (back to the empty frame).
void SetPadFrame(TPadFrame *frame);
