// Placing one image into another under the four assign modes, and the mask copy.
#include <gtest/gtest.h>

#include "support.h"

using namespace opstest;
namespace ops = ik::ops;

namespace {
const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kGrey{128, 128, 128};
// Passed to assign as the colour for area that neither image covers, as at (3, 2) in the Union
// test.
constexpr uint32_t kWhite = 0x00FFFFFF;

// The position is offset by 10 and 20, so pixel (1, 1) is {11, 21, 7} and a pixel read back names
// its place in the source.
Image numbered(int32_t w, int32_t h) {
  return rgbImage(w, h, [](int32_t x, int32_t y) { return Rgb{uint8_t(10 + x), uint8_t(20 + y), 7}; });
}
} // namespace

TEST(AssignModes, ReplaceTakesTheSourceWhole) {
  // The destination differs from the source in size, depth and colour, so a match afterwards means
  // that nothing of it was kept.
  Image dest = indexedImage(8, 4, 4, {{1, 1, 1}}, [](int32_t, int32_t) { return uint8_t(0); });
  const Image src = numbered(3, 2);
  ASSERT_EQ(ops::assign(dest, Image(src), ops::Replace, 0, kWhite), IK_OK);
  EXPECT_TRUE(samePixels(dest, src));
}

TEST(AssignModes, UnionCoversBothImages) {
  Image dest = flat(4, 2, kRed);
  // 4 x 2 joined with 2 x 3 gives the larger extent each way, 4 x 3. Where the two overlap the
  // source lies on top, as (0, 0) shows.
  ASSERT_EQ(ops::assign(dest, flat(2, 3, kGreen), ops::Union, 0, kWhite), IK_OK);
  ASSERT_EQ(dest.width, 4);
  ASSERT_EQ(dest.height, 3);
  EXPECT_EQ(px(dest, 0, 0), kGreen);
  EXPECT_EQ(px(dest, 1, 2), kGreen);
  EXPECT_EQ(px(dest, 3, 0), kRed);
  EXPECT_EQ(px(dest, 3, 2), (Rgb{255, 255, 255})); // covered by neither
}

TEST(AssignModes, IntersectionKeepsTheCommonArea) {
  Image dest = flat(4, 2, kRed);
  ASSERT_EQ(ops::assign(dest, numbered(2, 3), ops::Intersection, 0, kWhite), IK_OK);
  ASSERT_EQ(dest.width, 2);
  ASSERT_EQ(dest.height, 2);
  EXPECT_EQ(px(dest, 1, 1), (Rgb{11, 21, 7}));
}

TEST(AssignModes, CompositesKeepTheDestinationPalette) {
  const std::vector<Rgb> pal = {{0, 0, 0}, {250, 10, 10}, {10, 250, 10}};
  Image dest = indexedImage(8, 3, 1, pal, [](int32_t, int32_t) { return uint8_t(0); });
  // {240, 0, 0} is not in the palette. Its squared distance is 300 to {250, 10, 10} and 57600 to
  // black, so index 1 is written; pixel 2 lies beyond the 2-wide source and keeps index 0.
  ASSERT_EQ(ops::assign(dest, flat(2, 1, Rgb{240, 0, 0}), ops::Union, 0, kWhite), IK_OK);
  EXPECT_EQ(dest.bits, 8);
  EXPECT_EQ(dest.palette[2], pal[2]);
  EXPECT_EQ(dest.row(0)[0], 1);
  EXPECT_EQ(dest.row(0)[2], 0);
}

TEST(AssignModes, ResizeCompositeFitsTheSourceIntoTheDestination) {
  // Floating: stretched to the destination's size.
  Image dest = flat(6, 4, kGrey);
  const Image src = numbered(3, 2);
  ASSERT_EQ(ops::assign(dest, Image(src), ops::ResizeComposite, ops::ReplicateFloating, kWhite), IK_OK);
  ASSERT_EQ(dest.width, 6);
  ASSERT_EQ(dest.height, 4);
  EXPECT_EQ(px(dest, 0, 0), px(src, 0, 0));
  EXPECT_EQ(px(dest, 5, 3), px(src, 2, 1));
  EXPECT_EQ(px(dest, 3, 1), px(src, 1, 0));
  // Fixed: scaled by 2 to 6 x 2 and centred; the rows above and below stay as they were.
  dest = flat(6, 6, kGrey);
  // The factor is the smaller of 6 / 3 and 6 / 1, and the 2 rows start at (6 - 2) / 2 = 2.
  ASSERT_EQ(ops::assign(dest, flat(3, 1, kRed), ops::ResizeComposite, ops::ResampleFixed, kWhite), IK_OK);
  for (int32_t y = 0; y < 6; ++y) EXPECT_EQ(px(dest, 3, y), (y == 2 || y == 3) ? kRed : kGrey) << y;
  // Resampling into an indexed blank that has the source's palette keeps that depth and palette.
  std::vector<Rgb> greys;
  for (int i = 0; i < 16; ++i) greys.push_back(Rgb{uint8_t(i * 17), uint8_t(i * 17), uint8_t(i * 17)});
  // The columns hold indices 0, 5, 10 and 15, so the corners checked below must come back as 0 and
  // 15, neither of them the 8 that fills the blank.
  const Image idx = indexedImage(4, 4, 4, greys, [](int32_t x, int32_t) { return uint8_t(x * 5); });
  Image scratch = indexedImage(4, 8, 2, greys, [](int32_t, int32_t) { return uint8_t(8); });
  ASSERT_EQ(ops::assign(scratch, Image(idx), ops::ResizeComposite, ops::ResampleFloating, kWhite), IK_OK);
  EXPECT_EQ(scratch.bits, 4);
  EXPECT_EQ(scratch.width, 8);
  EXPECT_EQ(scratch.palette, idx.palette);
  EXPECT_EQ(scratch.row(0)[0], 0);
  EXPECT_EQ(scratch.row(1)[7], 15);
}

TEST(AssignModes, EmptyDestinationAndBadModes) {
  Image dest;
  // An empty destination has no size to fit into, so the source's own size is taken.
  ASSERT_EQ(ops::assign(dest, numbered(3, 2), ops::ResizeComposite, ops::ResampleFixed, kWhite), IK_OK);
  EXPECT_EQ(dest.width, 3);
  const Image before = dest;
  // Mode 4 and resize mode 7 must each be refused with the destination left as it was.
  EXPECT_EQ(ops::assign(dest, numbered(5, 5), 4, 0, kWhite), IK_E_ARG);
  EXPECT_EQ(ops::assign(dest, numbered(5, 5), ops::ResizeComposite, 7, kWhite), IK_E_ARG);
  EXPECT_TRUE(samePixels(dest, before));
}

TEST(MaskCopy, MaskLevelsBlendTheSourceIn) {
  Image dest = flat(5, 1, Rgb{0, 0, 0});
  const Image src = flat(5, 1, Rgb{255, 200, 100});
  Image mask;
  mask.allocate(8, 5, 1);
  ik::greyPalette(mask);
  // Over a black destination each channel becomes source * level / 255: level 128 gives 200 * 128
  // / 255 = 100.4, stored as 100, and 51 is exactly one fifth.
  const uint8_t levels[5] = {0, 128, 255, 64, 51};
  for (int x = 0; x < 5; ++x) mask.row(0)[x] = levels[x];
  ASSERT_EQ(ops::maskCopy(dest, 0, 0, src, 0, 0, mask, 0, 0), IK_OK);
  EXPECT_EQ(px(dest, 0, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(px(dest, 1, 0), (Rgb{128, 100, 50}));
  EXPECT_EQ(px(dest, 2, 0), (Rgb{255, 200, 100}));
  EXPECT_EQ(px(dest, 3, 0), (Rgb{64, 50, 25}));
  EXPECT_EQ(px(dest, 4, 0), (Rgb{51, 40, 20}));
  // The mask's level is its colour's grey, whatever index holds it.
  Image dest2 = flat(1, 1, Rgb{0, 0, 0});
  // Level 102 is two fifths of 255, giving {102, 80, 40}; taking index 1 as the level would leave
  // the pixel almost black.
  const Image oddMask = indexedImage(8, 1, 1, {{0, 0, 0}, {102, 102, 102}}, [](int32_t, int32_t) { return uint8_t(1); });
  ASSERT_EQ(ops::maskCopy(dest2, 0, 0, src, 0, 0, oddMask, 0, 0), IK_OK);
  EXPECT_EQ(px(dest2, 0, 0), (Rgb{102, 80, 40}));
}

TEST(MaskCopy, OriginsPlaceTheImages) {
  // The source's origin -1 brings its pixel 1 over the destination's pixel 0; the mask's origin 2
  // leaves the destination's first two pixels outside it.
  Image dest = flat(4, 1, Rgb{0, 0, 0});
  const Image src = rgbImage(4, 1, [](int32_t x, int32_t) { return Rgb{uint8_t(100 + x), 0, 0}; });
  const Image mask = flat(4, 1, Rgb{255, 255, 255});
  // Destination pixel x reads the source at x + 1 and the mask at x - 2, so only x = 2 has both,
  // and it takes source pixel 3, red 103.
  ASSERT_EQ(ops::maskCopy(dest, 0, 0, src, -1, 0, mask, 2, 0), IK_OK);
  EXPECT_EQ(px(dest, 0, 0).r, 0);
  EXPECT_EQ(px(dest, 1, 0).r, 0);
  EXPECT_EQ(px(dest, 2, 0).r, 103);
  EXPECT_EQ(px(dest, 3, 0).r, 0); // past the source's end
  // Nothing in common: nothing changes.
  ASSERT_EQ(ops::maskCopy(dest, 0, 0, src, 0, 50, mask, 0, 0), IK_OK);
  EXPECT_EQ(px(dest, 2, 0).r, 103);
}
