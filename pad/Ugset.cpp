#include "Ugset.h"

using namespace vcl;

TSettings *Settings = nullptr;

TSettings::TSettings() {
  SetName("Settings");
  SetCaption("Pad Options");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu | biMinimize);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetColor(clSilver);
  SetClientSize(606, 175);
}
