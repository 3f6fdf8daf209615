#include "Ugmain.h"

using namespace vcl;

TMain *Main = nullptr;

TMain::TMain() {
  SetName("Main");
  SetCaption("Graphics Pad+");
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetColor(clSilver);
  SetClientSize(516, 350);
}
