/*
 * Sets up the stay-on-top matrix filter dialog, centred, with only a system menu.
 */
#include "Umatrix.h"

using namespace vcl;

Tmatrix *matrix = nullptr;

Tmatrix::Tmatrix() {
  SetName("matrix");
  SetCaption("Matix Filters");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
}
