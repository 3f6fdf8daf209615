// Convolution filters against a plain per-pixel reference, on images small enough to check by
// eye and large enough to run in bands on every core.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support.h"

using namespace opstest;
namespace ops = ik::ops;

namespace {

// n / d to the nearest integer, halves to even, d > 0.
int64_t nearestDiv(int64_t n, int64_t d) {
  const long double q = (long double)n / d;
  long double r = std::floor(q + 0.5L);
  if (r - q == 0.5L && std::fmod(r, 2.0L) != 0) r -= 1;
  return int64_t(r);
}

Image referenceFilter(const Image &src, int size, const std::vector<int16_t> &k, int scale, int norm, int offset) {
  Image out = src;
  const int R = size / 2;
  if (norm == 0) norm = 1;
  for (int32_t y = 0; y < src.height; ++y)
    for (int32_t x = 0; x < src.width; ++x)
      for (int c = 0; c < 3; ++c) {
        int64_t s = 0;
        for (int i = 0; i < size; ++i)
          for (int j = 0; j < size; ++j) {
            const int32_t sy = std::clamp(y + i - R, 0, src.height - 1);
            const int32_t sx = std::clamp(x + j - R, 0, src.width - 1);
            s += int64_t(k[size_t(i * size + j)]) * src.row(sy)[3 * sx + c];
          }
        int64_t n = s * scale, d = norm;
        if (d < 0) {
          n = -n;
          d = -d;
        }
        out.row(y)[3 * x + c] = uint8_t(std::clamp<int64_t>(nearestDiv(n, d) + offset, 0, 255));
      }
  return out;
}

struct MatrixCase {
  const char *name;
  int size;
  std::vector<int16_t> kernel;
  int scale, norm, offset;
  bool banded = false; // also on an image large enough to run in bands
};

const std::vector<MatrixCase> kMatrixCases = {
    {"identity", 3, {0, 0, 0, 0, 1, 0, 0, 0, 0}, 1, 1, 0},
    {"right neighbour", 3, {0, 0, 0, 0, 0, 1, 0, 0, 0}, 1, 1, 0},
    {"mean rounds halves to even", 3, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 1, 9, 0},
    {"sharpen with norm 8", 3, {-1, -1, -1, -1, 16, -1, -1, -1, -1}, 1, 8, 0, true},
    {"blur over 16 with an offset", 3, {1, 2, 1, 2, 4, 2, 1, 2, 1}, 1, 16, -7, true},
    {"emboss: norm 0 counts as 1", 5, {0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, 1, 0, 130},
    {"vibrate: negative norm", 5, {-1, -1, -1, -1, -1, -1, -1, -2, -1, -1, -1, -2, 12, -2, -1, -1, -1, -2, -1, -1, -1, -1, -1, -1, -1}, 1, -16, 1, true},
    {"sums past 32767 in 16-bit lanes", 3, {-60, 0, 0, 0, 150, 0, 0, 0, 0}, 1, 90, 3, true},
    {"large values need 32-bit sums", 5, {1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -900}, 3, 7777, -5, true},
    {"extreme factors", 3, {32767, -32768, 32767, -32768, 32767, -32768, 32767, -32768, 32767}, 32767, 32767, 0},
    {"scale 0 leaves the offset", 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, 5, 77},
};

} // namespace

TEST(MatrixFilter, MatchesReferenceOnSmallAndBandedImages) {
  // 23 x 17 exercises the row tails; 700 x 450 runs in bands whose edges must see original rows.
  const Image small[] = {noise(23, 17, 1), noise(1, 1, 3), noise(2, 9, 4)};
  const Image large = noise(700, 450, 2);
  for (const MatrixCase &mc : kMatrixCases) {
    std::vector<const Image *> images;
    for (const Image &s : small) images.push_back(&s);
    if (mc.banded) images.push_back(&large);
    for (const Image *srcp : images) {
      const Image &src = *srcp;
      Image img = src;
      ASSERT_EQ(ops::matrixFilter(img, mc.size, mc.kernel.data(), mc.scale, mc.norm, mc.offset), IK_OK) << mc.name;
      const Image want = referenceFilter(src, mc.size, mc.kernel, mc.scale, mc.norm, mc.offset);
      EXPECT_TRUE(samePixels(img, want)) << mc.name << " on " << src.width << " x " << src.height;
    }
  }
}

TEST(MatrixFilter, NormMinusOneDividesByTheKernelsSum) {
  // The designer's start state: ones everywhere over norm -1 is the 3 x 3 mean, not a black image;
  // a kernel that sums to 0 divides by 1, and a negative sum turns the sign as a negative norm does.
  const Image src = noise(23, 17, 5);
  const std::vector<std::pair<std::vector<int16_t>, int>> cases = {
      {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 9},
      {{-1, -1, -1, -1, 8, -1, -1, -1, -1}, 1},
      {{0, -1, 0, -1, -2, -1, 0, -1, 0}, -6},
  };
  for (const auto &[kernel, sum] : cases) {
    Image byMinusOne = src, bySum = src;
    ASSERT_EQ(ops::matrixFilter(byMinusOne, 3, kernel.data(), 1, -1, 0), IK_OK);
    ASSERT_EQ(ops::matrixFilter(bySum, 3, kernel.data(), 1, sum, 0), IK_OK);
    EXPECT_TRUE(samePixels(byMinusOne, bySum)) << "sum " << sum;
  }
}

TEST(MatrixFilter, KnownAnswerOnTinyImage) {
  // One bright pixel in the middle of a 3 x 3 image; the right-neighbour tap moves it left and
  // the edges repeat.
  Image img = rgbImage(3, 3, [](int32_t x, int32_t y) { return x == 1 && y == 1 ? Rgb{90, 9, 200} : Rgb{0, 0, 0}; });
  const int16_t k[9] = {0, 0, 0, 0, 0, 1, 0, 0, 0};
  ASSERT_EQ(ops::matrixFilter(img, 3, k, 1, 1, 0), IK_OK);
  EXPECT_EQ(px(img, 0, 1), (Rgb{90, 9, 200}));
  EXPECT_EQ(px(img, 1, 1), (Rgb{0, 0, 0}));
  EXPECT_EQ(px(img, 2, 1), (Rgb{0, 0, 0}));
}

TEST(MatrixFilter, IndexedImagesKeepTheirPalette) {
  // Grey 8-bit image: a mean of greys is a grey, so mapping back onto the grey ramp is exact.
  Image img;
  img.allocate(8, 5, 1);
  ik::greyPalette(img);
  const uint8_t v[5] = {0, 90, 0, 90, 0};
  for (int x = 0; x < 5; ++x) img.row(0)[x] = v[x];
  const int16_t k[9] = {0, 0, 0, 1, 1, 1, 0, 0, 0};
  ASSERT_EQ(ops::matrixFilter(img, 3, k, 1, 3, 0), IK_OK);
  EXPECT_EQ(img.bits, 8);
  const uint8_t want[5] = {30, 30, 60, 30, 30};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(img.row(0)[x], want[x]) << x;
}

TEST(MatrixFilter, RefusesBadArgumentsAndLeavesImage) {
  const Image src = noise(4, 4, 5);
  Image img = src;
  const int16_t k[25] = {};
  EXPECT_EQ(ops::matrixFilter(img, 4, k, 1, 1, 0), IK_E_ARG);
  EXPECT_EQ(ops::matrixFilter(img, 3, nullptr, 1, 1, 0), IK_E_ARG);
  EXPECT_TRUE(samePixels(img, src));
  Image none;
  EXPECT_EQ(ops::matrixFilter(none, 3, k, 1, 1, 0), IK_E_NOIMAGE);
}

TEST(NamedFilters, FlatImagesStayFlatAndEdgesVanish) {
  const Rgb c{40, 120, 250};
  for (int amount : {1, 5, 10}) {
    Image a = flat(9, 7, c), b = a, e = a;
    ASSERT_EQ(ops::soften(a, amount), IK_OK);
    ASSERT_EQ(ops::sharpen(b, amount), IK_OK);
    ASSERT_EQ(ops::extractEdges(e, amount), IK_OK);
    EXPECT_EQ(px(a, 4, 3), c);
    EXPECT_EQ(px(b, 0, 0), c);
    EXPECT_EQ(px(e, 4, 3), (Rgb{0, 0, 0}));
  }
  Image bl = flat(3, 3, c);
  ASSERT_EQ(ops::blur(bl), IK_OK);
  EXPECT_EQ(px(bl, 1, 1), c);
}

TEST(NamedFilters, StepEdge) {
  // A vertical step from 0 to 200: blur spreads it, sharpen overshoots on both sides, soften at
  // its strongest is the 3 x 3 mean, edges mark both sides of the step whatever its sign.
  auto step = [] { return rgbImage(6, 3, [](int32_t x, int32_t) { return x < 3 ? Rgb{0, 0, 0} : Rgb{200, 200, 200}; }); };
  Image b = step(), s = step(), f = step(), e = step();
  ASSERT_EQ(ops::blur(b), IK_OK);
  EXPECT_EQ(px(b, 2, 1).r, 50);  // (1 + 2 + 1) * 200 / 16
  EXPECT_EQ(px(b, 3, 1).r, 150);
  ASSERT_EQ(ops::sharpen(s, 1), IK_OK);
  EXPECT_EQ(px(s, 2, 1).r, 0);   // -600 / 90, clamped
  EXPECT_EQ(px(s, 3, 1).r, 207); // (98 * 200 - 1000) / 90
  EXPECT_EQ(px(s, 4, 1).r, 200);
  ASSERT_EQ(ops::soften(f, 10), IK_OK);
  EXPECT_EQ(px(f, 2, 1).r, 67); // 3 of 9 neighbours are 200
  ASSERT_EQ(ops::extractEdges(e, 1), IK_OK);
  EXPECT_EQ(px(e, 2, 1).r, 75); // |-600| / 8
  EXPECT_EQ(px(e, 3, 1).r, 75);
  EXPECT_EQ(px(e, 0, 1).r, 0);
}

TEST(NamedFilters, AmountOutsideOneToTenIsRefused) {
  const Image src = noise(5, 5, 9);
  for (int amount : {0, 11, -1}) {
    Image img = src;
    EXPECT_EQ(ops::sharpen(img, amount), IK_E_ARG);
    EXPECT_EQ(ops::soften(img, amount), IK_E_ARG);
    EXPECT_EQ(ops::extractEdges(img, amount), IK_E_ARG);
    EXPECT_TRUE(samePixels(img, src));
  }
}
