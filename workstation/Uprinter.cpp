/*
 * Sets up the print preview dialog, a centred stay-on-top window with an aqua background.
 */
#include "Uprinter.h"

using namespace vcl;

TPrinterPreview *PrinterPreview = nullptr;

TPrinterPreview::TPrinterPreview() {
  SetName("PrinterPreview");
  SetCaption("Print Preview");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetColor(clAqua);
}
