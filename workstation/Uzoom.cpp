#include "Uzoom.h"

using namespace vcl;

TZoom *Zoom = nullptr;

TZoom::TZoom() {
  SetName("Zoom");
  SetCaption("Zoom Window");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetClientSize(378, 255);
}
