// The 15 custom screen cursors, slots 1 to 15, each 32 x 32 and monochrome.
#pragma once

#include <QCursor>
#include <QPoint>

namespace qvres {

// The cursor of a slot with its hot spot; the system arrow for a slot outside 1..15.
QCursor customCursor(int slot);
// The hot spot of a slot, (0, 0) outside 1..15.
QPoint customCursorHotSpot(int slot);

} // namespace qvres
