/*
 * Sets up the attributes and mosaic dialog, centred, on top and of fixed client size.
 */
#include "Uresize.h"

using namespace vcl;

TRESIZE *RESIZE = nullptr;

TRESIZE::TRESIZE() {
  SetName("RESIZE");
  SetCaption("Attributes and Mosiac");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetClientSize(281, 209);
}
