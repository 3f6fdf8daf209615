/*
 * Sets up the about box as a screen-centred dialog with a system menu.
 */
#include "Uabout.h"

using namespace vcl;

TAboutBox *AboutBox = nullptr;

TAboutBox::TAboutBox() {
  SetName("AboutBox");
  SetCaption("About");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetPosition(poScreenCenter);
}
