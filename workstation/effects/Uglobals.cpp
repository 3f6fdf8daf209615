#include "effects/Uglobals.h"

#include <QPointer>
#include <functional>

#include "effects/Uamount.h"
#include "image/Ubackgnd.h"
#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "image/Upicbuf.h"
#include "image/Uroutine.h"
#include "vcl.h"

using namespace vcl;

namespace {

const QString SystemErrorText = QStringLiteral("A System Error has occured. Choose OK to Continue.");

// The kit's answer is deliberately not looked at: these operations have no message of their own
// for a refused call, and the image stays as the kit left it.
void RunOnActiveImage(const std::function<void(VBX_HCTL)> &call) {
  try {
    QPointer<TDISPLAY> window = ActiveImage();
    if (!window)
      throw Exception("no image window");
    Application->ProcessMessages();
    // Messages may have closed the window meanwhile.
    if (!window)
      throw Exception("image window closed");
    const TBusyCursor busy;
    call(window->PicBuf1->ControlHandle());
  } catch (...) {
    ReportError(SystemErrorText);
  }
}

// The level or angle is asked first; anything but Apply leaves the image alone.
void RunAfterAmount(const std::function<void(VBX_HCTL)> &call) {
  bool apply = false;
  try {
    if (!Amount)
      throw Exception("no amount dialog");
    apply = Amount->ShowModal() == mrOk;
  } catch (...) {
    Screen->SetCursor(0);
    ReportError(SystemErrorText);
    return;
  }
  if (apply)
    RunOnActiveImage(call);
}

} // namespace

void SharpenActiveImage() {
  RunAfterAmount([](VBX_HCTL h) { ImagingKit.ikSharpen(h, AmountLevel); });
}

void SoftenActiveImage() {
  RunAfterAmount([](VBX_HCTL h) { ImagingKit.ikSoften(h, AmountLevel); });
}

void ExtractEdgesActiveImage() {
  RunAfterAmount([](VBX_HCTL h) { ImagingKit.ikExtractEdges(h, AmountLevel); });
}

void RotateActiveImage() {
  RunAfterAmount([](VBX_HCTL h) { ImagingKit.ikRotate(h, RotateAngle, RGB(0, 0, 0)); });
}

void BlurActiveImage() {
  RunOnActiveImage([](VBX_HCTL h) { ImagingKit.ikBlur(h); });
}

void NegateActiveImage() {
  RunOnActiveImage([](VBX_HCTL h) { ImagingKit.ikNegate(h); });
}

void MirrorActiveVertical() {
  RunOnActiveImage([](VBX_HCTL h) { ImagingKit.ikMirror(h, 0, -1); });
}

void MirrorActiveHorizontal() {
  RunOnActiveImage([](VBX_HCTL h) { ImagingKit.ikMirror(h, -1, 0); });
}
