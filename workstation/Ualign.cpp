/*
 * Sets up the align window as a screen-centred dialog that stays above the others.
 */
#include "Ualign.h"

using namespace vcl;

TAlignoptions *Alignoptions = nullptr;

TAlignoptions::TAlignoptions() {
  SetName("Alignoptions");
  SetCaption("Align Functions");
  SetBorderStyle(bsDialog);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetClientSize(212, 284);
}
