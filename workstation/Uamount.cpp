/*
 * Sets up the amount window as a stay-on-top dialog with a system menu.
 */
#include "Uamount.h"

using namespace vcl;

TAmount *Amount = nullptr;

TAmount::TAmount() {
  SetName("Amount");
  SetCaption("Set Amount");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
}
