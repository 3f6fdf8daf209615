/*
 * Shows an enlarged picture beside four buttons. The picture is scaled to fill a fixed control, so
 * zooming means changing how large an area is copied into it: the two zoom buttons step the width
 * and height kept in PREFERENCES. The third button passes the work to CopySelectionToNewImage, and
 * closing the window by any route ends in FormClose.
 */
#include "image/Uzoom.h"

#include "compute/Uresize.h"
#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "image/Uroutine.h"
#include "settings/Uprefs.h"

using namespace vcl;

TZoom *Zoom = nullptr;

TZoom::TZoom() {
  SetName("Zoom");
  SetCaption("Zoom Window");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetClientSize(378, 255);
  QWidget *c = Client();
  picBuf_ = std::make_unique<TPicBuf>(c);
  // A borrowed pointer for other windows; picBuf_ owns the control, so PicBuf1 must never be
  // deleted.
  PicBuf1 = picBuf_.get();
  PicBuf1->widget()->setObjectName("PicBuf1");
  PicBuf1->widget()->setGeometry(8, 12, 316, 231);
  // Auto-scaled, so that whatever it holds fills it.
  PicBuf1->setAutoScale(true);
  PicBuf1->setBackColor(clSilver);
  PicBuf1->widget()->setCursor(Screen->Cursors(2));

  DZ_Zoom_In = SpeedButton(c, "DZ_Zoom_In", "Zoom In on Image", "+", QRect(334, 12, 36, 36));
  vcl::connect(DZ_Zoom_In, &QToolButton::clicked, this, [this] { DZ_Zoom_InClick(); });
  DZ_Zoom_Out = SpeedButton(c, "DZ_Zoom_Out", "Zoom Out on Image", "-", QRect(334, 60, 36, 36));
  vcl::connect(DZ_Zoom_Out, &QToolButton::clicked, this, [this] { DZ_Zoom_OutClick(); });
  NewZoomImage_Icon =
      SpeedButton(c, "NewZoomImage_Icon", "Create New Image Based on Zoom Window", "N", QRect(334, 108, 36, 36));
  vcl::connect(NewZoomImage_Icon, &QToolButton::clicked, this, [this] { NewZoomImage_IconClick(); });
  DZ_Close = SpeedButton(c, "DZ_Close", "Close Dynamic Zoom", "X", QRect(334, 207, 36, 36));
  vcl::connect(DZ_Close, &QToolButton::clicked, this, [this] { DZ_CloseClick(); });
}

// A smaller area copied into the same control shows larger.
void TZoom::DZ_Zoom_InClick() {
  // Without the preferences window there is no size to step, and the click does nothing.
  if (!PREFERENCES)
    return;
  PREFERENCES->DzWidthDownClick();
  PREFERENCES->DzHeightDownClick();
}

void TZoom::DZ_Zoom_OutClick() {
  if (!PREFERENCES)
    return;
  PREFERENCES->DzWidthUpClick();
  PREFERENCES->DzHeightUpClick();
}

void TZoom::NewZoomImage_IconClick() { CopySelectionToNewImage(); }

void TZoom::DZ_CloseClick() { Close(); }

void TZoom::FormClose(TCloseAction &) {
  try {
    // Set before the clear, so the mouse mode is reset even when ikClear fails and its error is
    // reported.
    MouseMode = 5;
    KitCheck(ImagingKit.ikClear(PicBuf1->ControlHandle()), "ikClear");
  } catch (...) {
    ReportError("A System Error has occured. Choose OK to Continue.");
  }
}
