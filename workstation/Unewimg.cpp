/*
 * Sets up the centred dialog for a new image or mask.
 */
#include "Unewimg.h"

using namespace vcl;

TNewImage *NewImage = nullptr;

TNewImage::TNewImage() {
  SetName("NewImage");
  SetCaption("New Image or Mask");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
}
