#include "Uchannel.h"

#include <limits>
#include <stdexcept>

#include "Ubackgnd.h"
#include "Uroutine.h"

namespace {

// The offsets are 16-bit, as the points are; a difference that does not fit is refused rather
// than wrapped into an offset pointing the other way.
int16_t offset(int point, int anchor) {
  // Two 16-bit values are subtracted as int, so the difference itself cannot overflow: 30000 less
  // -10000 is 40000, which is then refused as too large for 16 bits.
  const int d = point - anchor;
  if (d < std::numeric_limits<int16_t>::min() || d > std::numeric_limits<int16_t>::max())
    throw std::range_error("offset out of range");
  return int16_t(d);
}

} // namespace

void ComputeMergeOffsets() {
  try {
    TMergeOffsets m;
    // With the anchor at x 10 and the red point at x 12, RedX is 2: the merge then reads red two
    // columns further right, which brings the red point onto the anchor.
    m.BlueX = offset(PickPoints.Blue.x, PickPoints.Anchor.x);
    m.BlueY = offset(PickPoints.Blue.y, PickPoints.Anchor.y);
    m.RedX = offset(PickPoints.Red.x, PickPoints.Anchor.x);
    m.RedY = offset(PickPoints.Red.y, PickPoints.Anchor.y);
    // Assigned once all four differences have fitted, so a refused one leaves the earlier offsets
    // whole instead of half replaced.
    MergeOffsets = m;
  } catch (...) {
    ReportError("Offset failed - Code UGlobals 621. OK to Continue.");
  }
}
