// placeholder until the routines land
#include "Uroutine.h"

void ReportError(const QString &) {}
// Always null, so callers take their no-active-image path.
TDISPLAY *ActiveImage() { return nullptr; }
// Always false, so callers stop as if no window could be opened.
bool CreateNewImage(int, int, int, uint32_t, const QString &) { return false; }
void CopyImage(TPicBuf *, TPicBuf *, int, int, const QString &, TPicBuf *) {}
void ChangeColourDepth(TPicBuf *, int) {}
void CreateImageFromDialog() {}
void BlendWithRatio(TPicBuf *, TPicBuf *, TPicBuf *, int, bool) {}
