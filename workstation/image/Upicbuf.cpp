// TPicBuf.
#include "image/Upicbuf.h"

#include "image/Uikbind.h"

// Reads the global table now, so BindImagingKit must have succeeded first.
TPicBuf::TPicBuf(QWidget *parent) : TPicBuf(ImagingKit.Controls, parent) {}

TPicBuf::TPicBuf(const vbx::Kit &kit, QWidget *parent) : vbx::Control(kit, IK_CLASS_PICBUF, parent) {}
