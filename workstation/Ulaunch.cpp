/*
 * Sets up the launcher form as a silver, screen-centred dialog with a fixed starting client size.
 */
#include "Ulaunch.h"

using namespace vcl;

TLAUNCH *LAUNCH = nullptr;

TLAUNCH::TLAUNCH() {
  SetName("LAUNCH");
  SetCaption("Launch & Utilities Setup ");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetPosition(poScreenCenter);
  SetColor(clSilver);
  SetClientSize(403, 425);
}
