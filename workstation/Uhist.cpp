/*
 * Sets up the histogram window, which stays on top without being a dialog.
 */
#include "Uhist.h"

using namespace vcl;

THISTOGRAM *HISTOGRAM = nullptr;

THISTOGRAM::THISTOGRAM() {
  SetName("HISTOGRAM");
  SetCaption("HISTOGRAM");
  SetFormStyle(fsStayOnTop);
  SetClientSize(548, 341);
}
