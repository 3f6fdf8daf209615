/*
 * Sets up the preferences dialog, centred on the screen and kept on top.
 */
#include "Uprefs.h"

using namespace vcl;

TPREFERENCES *PREFERENCES = nullptr;

TPREFERENCES::TPREFERENCES() {
  SetName("PREFERENCES");
  SetCaption("PREFERENCES");
  SetBorderStyle(bsDialog);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
}
