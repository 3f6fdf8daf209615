// Loading and saving image files from the frame.
#include "Umaster.h"

void TMASTERFORM::LoadFile1Click() {}
void TMASTERFORM::SaveAs1Click() {}
void TMASTERFORM::LoadDroppedFiles(const QStringList &) {}
