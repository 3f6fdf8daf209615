/*
 * Sets up the media control dialog as a silver, stay-on-top window of fixed client size.
 */
#include "Umedia.h"

using namespace vcl;

TMedia *Media = nullptr;

TMedia::TMedia() {
  SetName("Media");
  SetCaption("Media Control");
  SetBorderStyle(bsDialog);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetColor(clSilver);
  SetClientSize(272, 127);
}
