/*
 * Builds the stay-on-top zoom window around one picture control, which other code reaches through
 * PicBuf1.
 */
#include "Uzoom.h"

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
  // picBuf_ owns the control; PicBuf1 is a plain alias that must not be deleted.
  picBuf_ = std::make_unique<TPicBuf>(Client());
  PicBuf1 = picBuf_.get();
  PicBuf1->widget()->setObjectName("PicBuf1");
  PicBuf1->widget()->setGeometry(8, 12, 316, 231);
  // Auto-scaled, so that whatever it holds fills it.
  PicBuf1->setAutoScale(true);
  PicBuf1->setBackColor(clSilver);
  PicBuf1->widget()->setCursor(Screen->Cursors(2));
}
