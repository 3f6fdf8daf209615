/*
 * Sets up the tint dialog, which stays on top and can be minimised.
 */
#include "Utint.h"

using namespace vcl;

TTint *Tint = nullptr;

TTint::TTint() {
  SetName("Tint");
  SetCaption("Tint Image");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu | biMinimize);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
}
