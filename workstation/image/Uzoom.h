// The zoom window of the dynamic zoom.
#pragma once

#include <QToolButton>
#include <memory>

#include "image/Upicbuf.h"
#include "vcl.h"

class TZoom : public vcl::TForm {
  Q_OBJECT
public:
  TZoom();

  void DZ_Zoom_InClick();
  void DZ_Zoom_OutClick();
  void NewZoomImage_IconClick();
  void DZ_CloseClick();
  // However the window closes, the image windows go back to idle and the picture is emptied.
  void FormClose(vcl::TCloseAction &Action) override;

  // The enlarged area under the pointer; the image windows' dynamic zoom writes into it.
  TPicBuf *PicBuf1 = nullptr;
  QToolButton *DZ_Zoom_In = nullptr;
  QToolButton *DZ_Zoom_Out = nullptr;
  QToolButton *NewZoomImage_Icon = nullptr;
  QToolButton *DZ_Close = nullptr;

private:
  std::unique_ptr<TPicBuf> picBuf_; // goes before the widgets it lives in
};

extern TZoom *Zoom;
