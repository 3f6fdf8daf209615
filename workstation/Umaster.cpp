/*
 * Sets up the MDI frame, then fills the screen's custom cursor slots when the form is created.
 */
#include "Umaster.h"

#include "cursors.h"

using namespace vcl;

TMASTERFORM *MASTERFORM = nullptr;

TMASTERFORM::TMASTERFORM() {
  SetName("MASTERFORM");
  SetCaption("Image Lumagrain Zenix");
  SetFormStyle(fsMDIForm);
  SetPosition(poScreenCenter);
  SetColor(clSilver);
  SetClientSize(880, 518);
}

void TMASTERFORM::FormCreate() {
  // A throw part-way keeps the slots already set; the message is shown and creation carries on.
  try {
    // Screen cursor slots 1 to 15 take the resources "CURSOR_1" to "CURSOR_15".
    for (int n = 1; n <= 15; ++n)
      Screen->SetCursors(n, qvres::customCursor(n));
  } catch (...) {
    Application->MessageBox("Software Error - Code UMaster 427. OK to Continue.", "Information",
                            MB_OK | MB_ICONINFORMATION);
  }
}
