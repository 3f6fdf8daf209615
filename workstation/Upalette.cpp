/*
 * Sets up the palette dialog, which stays on top and can also be minimised.
 */
#include "Upalette.h"

using namespace vcl;

TPALETTE *PALETTE = nullptr;

TPALETTE::TPALETTE() {
  SetName("PALETTE");
  SetCaption("PALETTE");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu | biMinimize);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
}
