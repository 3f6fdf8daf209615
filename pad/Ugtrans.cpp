#include "Ugtrans.h"

using namespace vcl;

TTransfers *Transfers = nullptr;

TTransfers::TTransfers() {
  SetName("Transfers");
  SetCaption("Special");
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  SetColor(clSilver);
  SetClientSize(230, 30);
}
