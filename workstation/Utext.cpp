/*
 * Sets up the text dialog as a silver, stay-on-top window of fixed client size.
 */
#include "Utext.h"

using namespace vcl;

TTextform *Textform = nullptr;

TTextform::TTextform() {
  SetName("Textform");
  SetCaption("Text Setup");
  SetBorderStyle(bsDialog);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetColor(clSilver);
  SetClientSize(364, 275);
}
