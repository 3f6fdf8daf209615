// The print preview: where on the page the active image is printed.
#pragma once

#include "vcl.h"

class TPrinterPreview : public vcl::TForm {
  Q_OBJECT
public:
  TPrinterPreview();
};

extern TPrinterPreview *PrinterPreview;
