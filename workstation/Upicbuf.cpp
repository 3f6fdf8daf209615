// TPicBuf.
#include "Upicbuf.h"

#include "Uikbind.h"

// Reads ImagingKit.Controls at the moment of construction, then delegates.
TPicBuf::TPicBuf(QWidget *parent) : TPicBuf(ImagingKit.Controls, parent) {}

TPicBuf::TPicBuf(const vbx::Kit &kit, QWidget *parent) : vbx::Control(kit, IK_CLASS_PICBUF, parent) {}
