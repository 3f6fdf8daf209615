// The zoom window of the dynamic zoom.
#pragma once

#include "vcl.h"

class TZoom : public vcl::TForm {
  Q_OBJECT
public:
  TZoom();
};

extern TZoom *Zoom;
