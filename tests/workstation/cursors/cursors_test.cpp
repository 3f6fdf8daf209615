// The 15 custom cursors as the frame installs them.
#include "cursors.h"

#include <QBitmap>
#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// A set bit of a QBitmap becomes black in RGB32. The same test therefore finds drawn pixels in the
// picture and opaque ones in the mask.
bool set(const QImage &img, QPoint p) { return qGray(img.pixel(p)) < 128; }

TEST(CustomCursors, EverySlotIsItsOwn32By32PictureWithItsHotSpotOnIt) {
  // Indexed by slot; entry 0 is a filler, since the slots start at 1.
  const QPoint hotSpots[16] = {{},       {16, 16}, {16, 16}, {0, 0},   {0, 0},   {16, 16},
                               {16, 16}, {16, 16}, {16, 16}, {16, 16}, {9, 28},  {3, 9},
                               {16, 16}, {1, 30},  {16, 16}, {4, 27}};
  QSet<QByteArray> pictures;
  for (int slot = 1; slot <= 15; ++slot) {
    const QCursor c = qvres::customCursor(slot);
    // Fatal, because cursors of other shapes have no bitmap or mask to examine.
    ASSERT_EQ(c.shape(), Qt::BitmapCursor) << "slot " << slot;
    EXPECT_EQ(c.hotSpot(), hotSpots[slot]) << "slot " << slot;
    EXPECT_EQ(qvres::customCursorHotSpot(slot), hotSpots[slot]) << "slot " << slot;
    const QImage shape = c.bitmap().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage mask = c.mask().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shape.size(), QSize(32, 32)) << "slot " << slot;
    ASSERT_EQ(mask.size(), QSize(32, 32)) << "slot " << slot;
    // The point that acts is a black, opaque pixel of the picture.
    EXPECT_TRUE(set(shape, hotSpots[slot]) && set(mask, hotSpots[slot])) << "slot " << slot;
    // Every black pixel is opaque, and some pixels stay clear.
    int clear = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        if (set(shape, {x, y})) {
          EXPECT_TRUE(set(mask, {x, y})) << "slot " << slot << " at " << x << "," << y;
        }
        clear += !set(mask, {x, y});
      }
    // At least 342 of the 1024 pixels must be transparent, which a solid block would fail.
    EXPECT_GT(clear, 32 * 32 / 3) << "slot " << slot;
    // Copies the pixel bytes, so the key outlives the image. Two identical pictures would collapse
    // into one entry and make the final count less than 15.
    pictures.insert(QByteArray(reinterpret_cast<const char *>(shape.constBits()), int(shape.sizeInBytes())));
  }
  EXPECT_EQ(pictures.size(), 15);
}

// Tries both neighbours of the valid range 1 to 15, and a negative number.
TEST(CustomCursors, SlotsOutsideTheTableGiveTheArrow) {
  for (int slot : {0, -1, 16})
    EXPECT_EQ(qvres::customCursor(slot).shape(), Qt::ArrowCursor) << slot;
}

} // namespace
