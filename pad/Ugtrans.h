// The transfers between image controls and pad pictures, always through the transfer bitmap, and
// the transfer bar between the image windows and the pad.
#pragma once

#include <QPointer>
#include <cstdint>

#include "Ugstate.h"
#include "vcl.h"
#include "vcl_canvas.h"

class QToolButton;
class QWidget;
class TPicBuf;

// A control handed to the pad, found again after every point where messages run: an image
// window's control lives only as long as its window, and a close queued before the command may
// free that window meanwhile. Null once the window has gone or is on its way out; the buffers'
// controls live until the end of the run.
class TPadControl {
public:
  TPadControl() = default;
  explicit TPadControl(TPicBuf *control);
  TPicBuf *get() const;

private:
  TPicBuf *control_ = nullptr;
  QPointer<QObject> holder_; // its image window, or a buffer's widget
};

// The control's image becomes the picture's bitmap (nothing when the control holds no image).
// False when the control's window went away while messages ran: nothing was written, and the
// caller stops too.
bool TransferImageToPad(TPicBuf *source, vcl::TImage *destination);
// The picture's bitmap is loaded into the control, under its load settings and AssignMode. False
// when the control's window went away while messages ran, before anything was written.
bool TransferPadToImage(TPicBuf *destination, vcl::TImage *source);
// Blend destination into CloneImage, blend source into MainImage, the brush blend tool.
void TransferBlendToPad();
// A tuned copy of the control's image into CloneImage, the image into MainImage, the brush blend
// tool, the pad shown. kind 0 brightness, 1 contrast (by amount), 2 blur, 3 soften, 4 sharpen (by
// level).
void TuneToPad(TPicBuf *control, double amount, int16_t level, uint8_t kind);
// A bitmap on the clipboard becomes the pad's picture; with or without one the pad is shown.
void ImportClipboardToPad();

// The last press on the bar's handle, in the handle's pixels.
extern TSmallPoint BarDragStart;

// The floating transfer bar "Special": a handle to drag it by and six buttons that move the
// active image into the pad with a tool, or into the blend buffers.
class TTransfers : public vcl::TForm {
  Q_OBJECT
public:
  TTransfers();
  // Docks the bar at the corner of the frame's work area, where the docked pad begins.
  void FormShow() override;
  void Panel1MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void Panel1MouseMove(vcl::TShiftState Shift, int X, int Y);
  void Panel1MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void ToPad_TransfersClick();
  void ToBlender_TransfersClick();
  void ToClone_TransfersClick();
  void ToCloneSelf_TransfersClick();
  void BlendSource_TransfersClick();
  void BlendDistination_TransfersClick();

  vcl::TPanel *Panel1 = nullptr; // the handle

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};

extern TTransfers *Transfers;
