// The zoom window of the dynamic zoom.
#pragma once

#include <memory>

#include "Upicbuf.h"
#include "vcl.h"

class TZoom : public vcl::TForm {
  Q_OBJECT
public:
  TZoom();

  // The enlarged area under the pointer; the image windows' dynamic zoom writes into it.
  TPicBuf *PicBuf1 = nullptr;

private:
  std::unique_ptr<TPicBuf> picBuf_; // goes before the widgets it lives in
};

extern TZoom *Zoom;
