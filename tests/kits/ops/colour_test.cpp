// Colour operations: nearest-colour lookup, quantising, palette mapping, tones and depth.
#include <gtest/gtest.h>

#include <set>

#include "support.h"

using namespace opstest;
namespace ops = ik::ops;

namespace {

// Reference search over squared RGB distance. The strict < keeps the lowest index among equal
// distances, and the starting 1 << 30 is above the largest possible distance, 3 * 255 * 255 =
// 195075.
int bruteNearest(const std::vector<Rgb> &pal, int r, int g, int b) {
  int best = 0, bestD = 1 << 30;
  for (size_t i = 0; i < pal.size(); ++i) {
    const int dr = pal[i].r - r, dg = pal[i].g - g, db = pal[i].b - b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestD) {
      bestD = d;
      best = int(i);
    }
  }
  return best;
}

// Collects colours as seen through the palette, so unused or repeated palette entries add nothing.
std::set<uint32_t> coloursOf(const Image &img) {
  std::set<uint32_t> s;
  for (int32_t y = 0; y < img.height; ++y)
    for (int32_t x = 0; x < img.width; ++x) s.insert(ik::colourOf(px(img, x, y)));
  return s;
}

// The palette operations take their palette from an image, so a single pixel is enough to carry
// it.
Image paletteImage(const std::vector<Rgb> &pal, int bits) {
  return indexedImage(bits, 1, 1, pal, [](int32_t, int32_t) { return uint8_t(0); });
}

} // namespace

TEST(NearestMap, AgreesWithExhaustiveSearch) {
  std::mt19937 rng(11);
  for (int n : {1, 2, 16, 254, 256}) {
    std::vector<Rgb> pal;
    for (int i = 0; i < n; ++i) pal.push_back(Rgb{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
    if (n > 3) pal[3] = pal[1]; // a repeated entry: the lower index must win
    const ops::NearestMap m(pal.data(), n);
    for (int t = 0; t < 20000; ++t) {
      const int r = int(rng() & 255), g = int(rng() & 255), b = int(rng() & 255);
      ASSERT_EQ(m(r, g, b), bruteNearest(pal, r, g, b)) << n << " entries at " << r << "," << g << "," << b;
    }
  }
}

TEST(ReduceColors, SixteenColoursAreKeptExactly) {
  // 16 colours that no 32-level histogram could tell apart keep their exact values.
  Image img = rgbImage(40, 30, [](int32_t x, int32_t y) {
    // i = 5 gives {101, 101, 35}. The blue step of 7 keeps all 16 distinct, while i = 0 and i = 1,
    // {100, 100, 0} and {101, 100, 7}, share one 8-wide histogram cell.
    const int i = (x / 3 + y) % 16;
    return Rgb{uint8_t(100 + i % 4), uint8_t(100 + i / 4), uint8_t(7 * i)};
  });
  const Image src = img;
  ASSERT_EQ(ops::reduceColors(img, 16), IK_OK);
  EXPECT_EQ(img.bits, 4);
  EXPECT_EQ(img.paletteSize, 16);
  for (int32_t y = 0; y < img.height; ++y)
    for (int32_t x = 0; x < img.width; ++x) ASSERT_EQ(px(img, x, y), px(src, x, y)) << x << "," << y;
}

TEST(ReduceColors, ManyColoursGiveAGoodPalette) {
  // A smooth gradient of many colours: 254 entries, diffusion keeps each area's mean colour.
  Image img = rgbImage(256, 64, [](int32_t x, int32_t y) { return Rgb{uint8_t(x), uint8_t(y * 4), uint8_t(255 - x)}; });
  const Image src = img;
  ASSERT_EQ(ops::reduceColors(img, 254), IK_OK);
  EXPECT_EQ(img.bits, 8);
  // The table has the full 256 entries although 254 colours were asked for, so the limit is
  // checked on the colours in use.
  EXPECT_EQ(img.paletteSize, 256);
  EXPECT_LE(coloursOf(img).size(), 254u);
  // Means over 8 x 8 blocks stay within a few levels (the gamut edges, which box means cannot
  // quite reach, are the worst).
  for (int32_t by = 0; by < 64; by += 8)
    for (int32_t bx = 0; bx < 256; bx += 8) {
      // Signed sums let the errors of neighbouring pixels cancel, as diffusion intends; a single
      // pixel may be further off.
      int64_t d[3] = {0, 0, 0};
      for (int32_t y = by; y < by + 8; ++y)
        for (int32_t x = bx; x < bx + 8; ++x) {
          const Rgb a = px(img, x, y), b = px(src, x, y);
          d[0] += a.r - b.r;
          d[1] += a.g - b.g;
          d[2] += a.b - b.b;
        }
      // A block has 64 pixels. The division drops the remainder, so a sum of up to 319 passes.
      for (int64_t v : d) ASSERT_LE(std::abs(v) / 64, 4) << bx << "," << by;
    }
  // An 8-bit image goes down to 16 colours as well.
  ASSERT_EQ(ops::reduceColors(img, 16), IK_OK);
  EXPECT_EQ(img.bits, 4);
  EXPECT_LE(coloursOf(img).size(), 16u);
}

TEST(PaletteMapping, RemapTakesNearestAndDitherKeepsTheMean) {
  const std::vector<Rgb> bw = {{0, 0, 0}, {255, 255, 255}};
  const Image pal = paletteImage(bw, 1);
  Image grey = flat(64, 64, Rgb{128, 128, 128});
  Image remapped = grey;
  ASSERT_EQ(ops::remapPal(remapped, pal), IK_OK);
  EXPECT_EQ(remapped.bits, 1);
  // 128 is 127 away from white and 128 from black, so without diffusion every pixel turns white.
  EXPECT_EQ(coloursOf(remapped), (std::set<uint32_t>{0xFFFFFF}));
  ASSERT_EQ(ops::ditherPal(grey, pal), IK_OK);
  EXPECT_EQ(grey.bits, 1);
  int white = 0;
  // Index 1 is white and a row holds one index per byte even at 1 bit, so adding the indices
  // counts the white pixels.
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) white += grey.row(y)[x];
  // The mean is kept when 128 / 255 of the 4096 pixels are white, about 2056 of them.
  EXPECT_NEAR(white, 64 * 64 * 128 / 255, 40);

  // An indexed image onto a 16-entry palette: result 4-bit with that palette.
  std::vector<Rgb> p16;
  for (int i = 0; i < 16; ++i) p16.push_back(Rgb{uint8_t(i * 17), 0, 0});
  // Red 30 lies 4 from entry 2 (34) and 13 from entry 1 (17); {250, 5, 5} is closest to entry 15
  // (255). Blue 90 adds the same distance to every entry, so red 0 decides for entry 0.
  Image src = indexedImage(8, 3, 1, {{30, 0, 0}, {250, 5, 5}, {0, 0, 90}}, [](int32_t x, int32_t) { return uint8_t(x); });
  ASSERT_EQ(ops::remapPal(src, paletteImage(p16, 4)), IK_OK);
  EXPECT_EQ(src.bits, 4);
  EXPECT_EQ(src.row(0)[0], 2);
  EXPECT_EQ(src.row(0)[1], 15);
  EXPECT_EQ(src.row(0)[2], 0);
}

TEST(PaletteMapping, DitherOfALargeImageMatchesPlainErrorDiffusion) {
  // Large enough that rows are diffused side by side; the result must be exactly that of one
  // pass left to right, top to bottom.
  std::mt19937 rng(5);
  std::vector<Rgb> pal;
  for (int i = 0; i < 40; ++i) pal.push_back(Rgb{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
  const Image src = noise(700, 450, 8);
  Image img = src;
  ASSERT_EQ(ops::ditherPal(img, indexedImage(8, 1, 1, pal, [](int32_t, int32_t) { return uint8_t(0); })), IK_OK);
  // The reference needs those entries too, since a dark pixel can be nearest to them.
  pal.resize(256); // an 8-bit palette image has 256 entries, the unset ones black
  const int32_t w = src.width;
  // Errors are kept in sixteenths, with pixel x at slot x + 1. The spare slot at each end takes
  // what falls outside the image and is never read, so the edges need no test.
  std::vector<int> cur(size_t(w + 2) * 3, 0), next(size_t(w + 2) * 3, 0);
  for (int32_t y = 0; y < src.height; ++y) {
    // After the swap next still holds the errors of the row already finished, so it is cleared
    // first.
    std::fill(next.begin(), next.end(), 0);
    for (int32_t x = 0; x < w; ++x) {
      const Rgb c = px(src, x, y);
      int v[3] = {c.r, c.g, c.b};
      // Adding 8 before the shift rounds sixteenths to the nearest level. The clamp comes before
      // the lookup, so the error passed on is measured from a value that is in range.
      for (int a = 0; a < 3; ++a) v[a] = std::clamp(v[a] + ((cur[size_t(x + 1) * 3 + a] + 8) >> 4), 0, 255);
      const int idx = bruteNearest(pal, v[0], v[1], v[2]);
      // Stops at the first difference, since the error carried on from there could make later
      // pixels differ too.
      ASSERT_EQ(img.row(y)[x], idx) << x << "," << y;
      const int err[3] = {v[0] - pal[size_t(idx)].r, v[1] - pal[size_t(idx)].g, v[2] - pal[size_t(idx)].b};
      for (int a = 0; a < 3; ++a) {
        // The weights 7, 3, 5 and 1 add up to 16, so the whole error is passed on: right, below
        // left, below and below right. An error of 10 sends 70, 30, 50 and 10 sixteenths.
        cur[size_t(x + 2) * 3 + a] += 7 * err[a];
        next[size_t(x) * 3 + a] += 3 * err[a];
        next[size_t(x + 1) * 3 + a] += 5 * err[a];
        next[size_t(x + 2) * 3 + a] += err[a];
      }
    }
    std::swap(cur, next);
  }
}

TEST(Tones, NeutralValuesChangeNothingAndRangesAreChecked) {
  const Image src = noise(30, 20, 3);
  Image img = src;
  ASSERT_EQ(ops::brightCont(img, 0.5, 0.5), IK_OK);
  ASSERT_EQ(ops::gamma(img, 5.0), IK_OK);
  EXPECT_TRUE(samePixels(img, src));
  // NaN compares false with both bounds, so a check written as b < 0 || b > 1 would let it
  // through.
  for (auto [b, c] : {std::pair{-0.1, 0.5}, {0.5, 1.5}, {std::nan(""), 0.5}})
    EXPECT_EQ(ops::brightCont(img, b, c), IK_E_ARG);
  EXPECT_EQ(ops::gamma(img, 0.0), IK_E_ARG);
  EXPECT_EQ(ops::gamma(img, -2.0), IK_E_ARG);
  EXPECT_TRUE(samePixels(img, src));
}

TEST(Tones, KnownValues) {
  Image img = rgbImage(3, 1, [](int32_t x, int32_t) { const uint8_t v = uint8_t(x * 100); return Rgb{v, v, v}; });
  Image b = img, c = img, g = img, n = img;
  ASSERT_EQ(ops::brightCont(b, 0.55, 0.5), IK_OK); // +25.5
  EXPECT_EQ(px(b, 0, 0).r, 26);
  EXPECT_EQ(px(b, 1, 0).r, 126);
  ASSERT_EQ(ops::brightCont(c, 0.5, 0.75), IK_OK); // contrast x1.5 about 127.5
  EXPECT_EQ(px(c, 0, 0).r, 0);
  EXPECT_EQ(px(c, 1, 0).r, 86); // (100 - 127.5) * 1.5 + 127.5 = 86.25
  EXPECT_EQ(px(c, 2, 0).r, 236);
  ASSERT_EQ(ops::gamma(g, 10.0), IK_OK); // square root
  EXPECT_EQ(px(g, 1, 0).r, 160);        // 255 * sqrt(100 / 255) = 159.7
  ASSERT_EQ(ops::negate(n), IK_OK);
  EXPECT_EQ(px(n, 2, 0), (Rgb{55, 55, 55}));
}

TEST(Tones, BrightnessStepsKeepNeighbouringLevelsApart) {
  // Steps that shift by exactly x.5 must not merge two input levels into one.
  for (double brightness : {0.45, 0.55, 0.25, 0.75}) {
    Image img = rgbImage(256, 1, [](int32_t x, int32_t) { const uint8_t v = uint8_t(x); return Rgb{v, v, v}; });
    ASSERT_EQ(ops::brightCont(img, brightness, 0.5), IK_OK);
    for (int32_t x = 1; x < 256; ++x) {
      const int before = px(img, x - 1, 0).r, after = px(img, x, 0).r;
      // Levels clamped to 0 or 255 do merge, so only pairs clear of both ends must stay one apart.
      if (before > 0 && after < 255) {
        EXPECT_EQ(after, before + 1) << "brightness " << brightness << " level " << x;
      }
    }
  }
}

TEST(Tones, IndexedImagesChangeTheirPaletteOnly) {
  Image img = indexedImage(4, 2, 1, {{10, 20, 30}, {200, 100, 0}}, [](int32_t x, int32_t) { return uint8_t(x); });
  const auto pixels = img.data;
  ASSERT_EQ(ops::negate(img), IK_OK);
  EXPECT_EQ(img.data, pixels);
  EXPECT_EQ(img.bits, 4);
  EXPECT_EQ(img.palette[0], (Rgb{245, 235, 225}));
  EXPECT_EQ(img.palette[1], (Rgb{55, 155, 255}));
}

TEST(GrayScale, EveryDepthBecomesEightBitGrey) {
  Image rgb = rgbImage(2, 1, [](int32_t x, int32_t) { return x ? Rgb{255, 0, 0} : Rgb{0, 0, 255}; });
  ASSERT_EQ(ops::grayScale(rgb), IK_OK);
  EXPECT_EQ(rgb.bits, 8);
  EXPECT_EQ(rgb.paletteSize, 256);
  // A grey ramp with entry i at level i, so the indices below are the grey levels themselves.
  EXPECT_EQ(rgb.palette[77], (Rgb{77, 77, 77}));
  // Weights of 29 for blue, 150 for green and 77 for red add up to 256, so white would stay 255.
  // Here (29 * 255 + 128) >> 8 = 29.
  EXPECT_EQ(rgb.row(0)[0], 29);
  EXPECT_EQ(rgb.row(0)[1], 77);
  Image idx = indexedImage(4, 1, 1, {{0, 255, 0}}, [](int32_t, int32_t) { return uint8_t(0); });
  ASSERT_EQ(ops::grayScale(idx), IK_OK);
  EXPECT_EQ(idx.bits, 8);
  EXPECT_EQ(idx.row(0)[0], 149); // (150 * 255 + 128) >> 8
}

TEST(IncreaseColors, KeepsPixelsAndRefusesLessDepth) {
  Image img = indexedImage(4, 2, 1, {{1, 2, 3}, {4, 5, 6}}, [](int32_t x, int32_t) { return uint8_t(x); });
  ASSERT_EQ(ops::increaseColors(img, 8), IK_OK);
  EXPECT_EQ(img.bits, 8);
  EXPECT_EQ(img.paletteSize, 256);
  EXPECT_EQ(px(img, 1, 0), (Rgb{4, 5, 6}));
  EXPECT_EQ(ops::increaseColors(img, 4), IK_E_ARG);
  EXPECT_EQ(ops::increaseColors(img, 12), IK_E_ARG);
  EXPECT_EQ(ops::increaseColors(img, 8), IK_OK);
  ASSERT_EQ(ops::increaseColors(img, 24), IK_OK);
  EXPECT_EQ(img.bits, 24);
  EXPECT_EQ(px(img, 0, 0), (Rgb{1, 2, 3}));
  EXPECT_EQ(px(img, 1, 0), (Rgb{4, 5, 6}));
}

TEST(DepthRefusals, OperationsThatNeedAPaletteOrColour) {
  Image rgb = noise(4, 4, 1), rgbPal = noise(2, 2, 2);
  const Image src = rgb;
  EXPECT_EQ(ops::ditherPal(rgb, rgbPal), IK_E_DEPTH);
  EXPECT_EQ(ops::remapPal(rgb, rgbPal), IK_E_DEPTH);
  Image idx = indexedImage(8, 4, 4, {{9, 9, 9}}, [](int32_t, int32_t) { return uint8_t(0); });
  const Image idxBefore = idx;
  // The indexed destination is what is refused here; source and mask are both 24-bit.
  EXPECT_EQ(ops::maskCopy(idx, 0, 0, rgb, 0, 0, rgb, 0, 0), IK_E_DEPTH);
  EXPECT_TRUE(samePixels(rgb, src));
  EXPECT_TRUE(samePixels(idx, idxBefore));
  EXPECT_EQ(ops::reduceColors(rgb, 1), IK_E_ARG);
  EXPECT_EQ(ops::reduceColors(rgb, 257), IK_E_ARG);
}

TEST(EmptyImages, EveryOperationAnswersNoImage) {
  Image e;
  const Image some = noise(2, 2, 1);
  // A complete 3 x 3 kernel, so that the missing image is the only thing to refuse.
  const int16_t k[9] = {};
  Image out;
  EXPECT_EQ(ops::blur(e), IK_E_NOIMAGE);
  EXPECT_EQ(ops::matrixFilter(e, 3, k, 1, 1, 0), IK_E_NOIMAGE);
  EXPECT_EQ(ops::brightCont(e, 0.5, 0.5), IK_E_NOIMAGE);
  EXPECT_EQ(ops::gamma(e, 5), IK_E_NOIMAGE);
  EXPECT_EQ(ops::grayScale(e), IK_E_NOIMAGE);
  EXPECT_EQ(ops::negate(e), IK_E_NOIMAGE);
  EXPECT_EQ(ops::increaseColors(e, 24), IK_E_NOIMAGE);
  EXPECT_EQ(ops::reduceColors(e, 16), IK_E_NOIMAGE);
  EXPECT_EQ(ops::ditherPal(e, some), IK_E_NOIMAGE);
  EXPECT_EQ(ops::mirror(e, true, true), IK_E_NOIMAGE);
  EXPECT_EQ(ops::rotate(e, 90, 0), IK_E_NOIMAGE);
  EXPECT_EQ(ops::crop(e, {}, out), IK_E_NOIMAGE);
  EXPECT_EQ(ops::resize(e, 2, 2, true, out), IK_E_NOIMAGE);
  Image dest = some;
  EXPECT_EQ(ops::maskCopy(dest, 0, 0, e, 0, 0, some, 0, 0), IK_E_NOIMAGE);
  // Here the source is empty and the destination is not; assign refuses that, though it accepts an
  // empty destination.
  EXPECT_EQ(ops::assign(dest, Image{}, 0, 0, 0), IK_E_NOIMAGE);
}
