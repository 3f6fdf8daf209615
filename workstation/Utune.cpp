/*
 * Sets up the tune dialog, centred and on top, with a system menu.
 */
#include "Utune.h"

using namespace vcl;

TTuner *Tuner = nullptr;

TTuner::TTuner() {
  SetName("Tuner");
  SetCaption("Tune Image");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
}
