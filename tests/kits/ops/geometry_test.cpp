// Mirror, rotate, crop and resize.
#include <gtest/gtest.h>

#include <cmath>

#include "support.h"

using namespace opstest;
namespace ops = ik::ops;

namespace {
// Pixel (x, y) of a w-wide image carries its own position, so moves can be read back.
Image numbered(int32_t w, int32_t h) {
  return rgbImage(w, h, [](int32_t x, int32_t y) { return Rgb{uint8_t(x), uint8_t(y), 7}; });
}
Image numberedIndexed(int32_t w, int32_t h) {
  std::vector<Rgb> pal;
  for (int i = 0; i < 256; ++i) pal.push_back(Rgb{uint8_t(i), 0, 0});
  return indexedImage(8, w, h, pal, [w](int32_t x, int32_t y) { return uint8_t(y * w + x); });
}
} // namespace

TEST(Mirror, BothDirectionsOnEveryDepth) {
  for (Image img : {numbered(3, 2), numberedIndexed(3, 2)}) {
    const Image src = img;
    ASSERT_EQ(ops::mirror(img, true, false), IK_OK);
    EXPECT_EQ(px(img, 0, 0), px(src, 2, 0));
    EXPECT_EQ(px(img, 2, 1), px(src, 0, 1));
    EXPECT_EQ(px(img, 1, 1), px(src, 1, 1));
    img = src;
    ASSERT_EQ(ops::mirror(img, false, true), IK_OK);
    EXPECT_EQ(px(img, 0, 0), px(src, 0, 1));
    EXPECT_EQ(px(img, 2, 1), px(src, 2, 0));
    img = src;
    ASSERT_EQ(ops::mirror(img, true, true), IK_OK);
    EXPECT_EQ(px(img, 0, 0), px(src, 2, 1));
    ASSERT_EQ(ops::mirror(img, false, false), IK_OK);
    EXPECT_EQ(px(img, 0, 0), px(src, 2, 1));
  }
}

TEST(Rotate, QuarterTurnsAreExact) {
  // 90 turns counter-clockwise: the top right corner comes to the top left.
  for (Image img : {numbered(3, 2), numberedIndexed(3, 2)}) {
    const Image src = img;
    ASSERT_EQ(ops::rotate(img, 90, 0), IK_OK);
    ASSERT_EQ(img.width, 2);
    ASSERT_EQ(img.height, 3);
    EXPECT_EQ(px(img, 0, 0), px(src, 2, 0));
    EXPECT_EQ(px(img, 1, 0), px(src, 2, 1));
    EXPECT_EQ(px(img, 0, 2), px(src, 0, 0));
    Image back = img;
    ASSERT_EQ(ops::rotate(back, -90, 0), IK_OK);
    EXPECT_TRUE(samePixels(back, src));
    Image half = src;
    ASSERT_EQ(ops::rotate(half, 180, 0), IK_OK);
    EXPECT_EQ(px(half, 0, 0), px(src, 2, 1));
    Image whole = src;
    ASSERT_EQ(ops::rotate(whole, 720, 0), IK_OK);
    EXPECT_TRUE(samePixels(whole, src));
  }
  // Large enough for tiles and bands.
  Image big = noise(301, 257, 4);
  const Image src = big;
  ASSERT_EQ(ops::rotate(big, 270, 0), IK_OK);
  EXPECT_EQ(px(big, 0, 0), px(src, 0, 256));
  EXPECT_EQ(px(big, 256, 300), px(src, 300, 0));
}

TEST(Rotate, AnyAngleGrowsAndFills) {
  Image img = flat(40, 20, Rgb{200, 100, 50});
  ASSERT_EQ(ops::rotate(img, 45, 0x00FF0000), IK_OK); // fill blue
  const int32_t want = int32_t(std::ceil(60 * std::sqrt(0.5) - 1e-6));
  EXPECT_EQ(img.width, want);
  EXPECT_EQ(img.height, want);
  EXPECT_EQ(px(img, 0, 0), (Rgb{0, 0, 255}));
  EXPECT_EQ(px(img, want / 2, want / 2), (Rgb{200, 100, 50}));
  // Indexed images take the nearest palette entry for the fill.
  Image idx = indexedImage(8, 10, 10, {{0, 0, 0}, {250, 250, 250}, {0, 0, 240}},
                           [](int32_t, int32_t) { return uint8_t(1); });
  ASSERT_EQ(ops::rotate(idx, -30, 0x00FF0000), IK_OK);
  EXPECT_EQ(idx.bits, 8);
  EXPECT_EQ(idx.row(0)[0], 2);
  EXPECT_EQ(idx.row(idx.height / 2)[idx.width / 2], 1);
}

TEST(Crop, SelectionsAreClippedToTheImage) {
  const Image src = numbered(10, 8);
  struct Case {
    ops::Area sel;
    int32_t rc, x, y, w, h; // expected result and area
  } cases[] = {
      {{2, 3, 4, 2}, IK_OK, 2, 3, 4, 2},
      {{-3, -2, 6, 5}, IK_OK, 0, 0, 3, 3},     // partly above and left
      {{8, 6, 10, 10}, IK_OK, 8, 6, 2, 2},     // partly right and below
      {{-5, -5, 30, 30}, IK_OK, 0, 0, 10, 8},  // all around
      {{0, 0, 0, 0}, IK_OK, 0, 0, 10, 8},      // none set: the whole image
      {{3, 3, -4, 2}, IK_OK, 0, 0, 10, 8},
      {{10, 0, 5, 5}, IK_E_ARG, 0, 0, 0, 0},   // wholly outside
      {{-6, 2, 6, 2}, IK_E_ARG, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    Image out, inPlace = src;
    ASSERT_EQ(ops::crop(src, c.sel, out), c.rc) << c.sel.left << "," << c.sel.top;
    ASSERT_EQ(ops::cropInPlace(inPlace, c.sel), c.rc);
    if (c.rc != IK_OK) {
      EXPECT_TRUE(out.empty());
      EXPECT_TRUE(samePixels(inPlace, src));
      continue;
    }
    EXPECT_TRUE(samePixels(inPlace, out));
    ASSERT_EQ(out.width, c.w);
    ASSERT_EQ(out.height, c.h);
    EXPECT_EQ(px(out, 0, 0), px(src, c.x, c.y));
    EXPECT_EQ(px(out, c.w - 1, c.h - 1), px(src, c.x + c.w - 1, c.y + c.h - 1));
  }
}

TEST(Resize, ReplicationAndResampling) {
  Image two = rgbImage(2, 1, [](int32_t x, int32_t) { return x ? Rgb{200, 200, 200} : Rgb{0, 0, 0}; });
  Image rep, res;
  ASSERT_EQ(ops::resize(two, 4, 1, false, rep), IK_OK);
  const uint8_t wantRep[4] = {0, 0, 200, 200};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(px(rep, x, 0).r, wantRep[x]);
  ASSERT_EQ(ops::resize(two, 4, 1, true, res), IK_OK);
  const uint8_t wantRes[4] = {0, 50, 150, 200}; // bilinear between the pixel centres
  for (int x = 0; x < 4; ++x) EXPECT_EQ(px(res, x, 0).r, wantRes[x]);
  // Halving averages over the covered pixels; a flat image stays flat at any size.
  Image ramp = rgbImage(8, 2, [](int32_t x, int32_t) { return Rgb{uint8_t(x * 20), 0, 0}; });
  ASSERT_EQ(ops::resize(ramp, 4, 1, true, res), IK_OK);
  for (int x = 1; x < 3; ++x) EXPECT_EQ(px(res, x, 0).r, 40 * x + 10) << x; // away from the repeated edges
  ASSERT_EQ(ops::resize(flat(700, 500, Rgb{9, 99, 199}), 631, 449, true, res), IK_OK);
  for (auto [x, y] : {std::pair{0, 0}, {630, 448}, {300, 200}}) EXPECT_EQ(px(res, x, y), (Rgb{9, 99, 199}));
  // Replication keeps an indexed image's depth; resampling gives colour.
  Image idx = numberedIndexed(4, 4);
  ASSERT_EQ(ops::resize(idx, 2, 2, false, rep), IK_OK);
  EXPECT_EQ(rep.bits, 8);
  EXPECT_EQ(rep.row(1)[1], idx.row(3)[3]);
  ASSERT_EQ(ops::resize(idx, 1, 1, true, res), IK_OK);
  EXPECT_EQ(res.bits, 24);
  EXPECT_EQ(ops::resize(idx, 0, 5, true, res), IK_E_ARG);
}

// Resampling against the triangle filter worked out in floating point, within one level: for
// enlarging and shrinking by several factors (two to eight taps a pixel), on rows whose length
// is no multiple of a vector, with every channel of every pixel different.
TEST(Resize, ResamplingMatchesTheTriangleFilter) {
  const int32_t sw = 203, sh = 61;
  const Image src = rgbImage(sw, sh, [](int32_t x, int32_t y) {
    return Rgb{uint8_t((x * 37 + y * 11) & 255), uint8_t((x * 5 + y * 53 + 7) & 255), uint8_t((255 - x * 19 - y * 3) & 255)};
  });
  // the weights of one output coordinate over the source, edges repeated
  auto weights = [](int32_t n, int32_t m, int32_t o) {
    const double scale = double(m) / n, support = scale >= 1 ? 1 : 1 / scale, f = scale >= 1 ? 1 : scale;
    const double c = (o + 0.5) / scale - 0.5;
    std::vector<double> w(size_t(n), 0.0);
    double sum = 0;
    for (int32_t i = int32_t(std::floor(c - support)); i <= int32_t(std::ceil(c + support)); ++i) {
      const double v = std::max(0.0, 1 - std::abs(i - c) * f);
      w[size_t(std::clamp(i, 0, n - 1))] += v;
      sum += v;
    }
    for (double &v : w) v /= sum;
    return w;
  };
  for (const double factor : {1.7, 0.9, 0.5, 0.3}) {
    SCOPED_TRACE(factor);
    const int32_t dw = int32_t(std::lround(sw * factor)), dh = int32_t(std::lround(sh * factor));
    Image out;
    ASSERT_EQ(ops::resize(src, dw, dh, true, out), IK_OK);
    int worst = 0;
    for (int32_t y = 0; y < dh; ++y) {
      const std::vector<double> wy = weights(sh, dh, y);
      for (int32_t x = 0; x < dw; ++x) {
        const std::vector<double> wx = weights(sw, dw, x);
        for (int ch = 0; ch < 3; ++ch) {
          double v = 0;
          for (int32_t sy = 0; sy < sh; ++sy)
            if (wy[size_t(sy)] != 0)
              for (int32_t sx = 0; sx < sw; ++sx) v += wy[size_t(sy)] * wx[size_t(sx)] * src.row(sy)[3 * sx + ch];
          worst = std::max(worst, std::abs(int(std::lround(v)) - int(out.row(y)[3 * x + ch])));
        }
      }
    }
    EXPECT_LE(worst, 1);
  }
}
