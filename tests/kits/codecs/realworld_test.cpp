// Files as other programs write them: colour spaces, sample layouts, orientations, headers and
// extra segments that the kit once read wrong or refused.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include <jpeglib.h>
#include <tiffio.h>

#include "codec_helpers.h"

using namespace cdt;
namespace codec = ik::codec;

namespace {

// ---------------- TIFF sample layouts ----------------

struct TiffLayout {
  // The tables below fill this by position, so reordering the members changes what their entries
  // mean. An entry that stops after the third value describes unsigned samples, no extra sample,
  // top-left orientation and chroma for each pixel.
  uint16_t photometric, bps, spp;
  uint16_t format = SAMPLEFORMAT_UINT;
  uint16_t extra = 0; // EXTRASAMPLE_* of the last sample, 0 for none
  uint16_t orientation = ORIENTATION_TOPLEFT;
  uint16_t subsampling = 1; // YCbCr: chroma for blocks of this many pixels across and down
};

// One uncompressed strip of the given bytes (samples in native order for 16 and 32 bits).
Bytes rawTiff(const TiffLayout &l, uint32_t w, uint32_t h, const Bytes &pixels, const TempDir &dir) {
  // Calls that share a directory overwrite the same file. That works because the bytes are read
  // back into memory before the function returns.
  const std::string path = dir.path("raw.tif");
  TIFF *tif = libtiffCreate(path, {w, h, l.bps, l.spp, l.photometric});
  TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, l.format);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, l.orientation);
  // The subsampling has to be set before the strip is written, since libtiff works out the size of
  // YCbCr data from it.
  if (l.photometric == PHOTOMETRIC_YCBCR) TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, l.subsampling, l.subsampling);
  // The map is three runs of 256 entries, red then green then blue. Multiplying by 257 repeats a
  // byte in both halves of 16 bits, so 255 becomes 65535. The channels run differently so that a
  // swapped one shows: index 35 is red 35, green 220, blue 245.
  if (l.photometric == PHOTOMETRIC_PALETTE) {
    std::vector<uint16_t> map(3 * 256);
    for (int i = 0; i < 256; ++i) {
      map[size_t(i)] = uint16_t(i * 257);
      map[size_t(256 + i)] = uint16_t((255 - i) * 257);
      map[size_t(512 + i)] = uint16_t((i * 7 % 256) * 257);
    }
    TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + 256, map.data() + 512);
  }
  if (l.extra) TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &l.extra);
  // EXPECT is used because gtest's ASSERT macros need a function that returns void. After a failed
  // write the test is marked failed, but the function still closes the file and returns what was
  // stored.
  EXPECT_GE(TIFFWriteEncodedStrip(tif, 0, const_cast<uint8_t *>(pixels.data()), tmsize_t(pixels.size())), 0);
  // Closing writes the directory out, so the file is complete only after this and must not be read
  // back earlier.
  TIFFClose(tif);
  return readBytes(path);
}

// Copies the values as they lie in memory, which gives the native order rawTiff expects: on a
// little-endian machine the 16-bit value 0xFE00 becomes the bytes 00 FE.
template <class T> Bytes samples(std::initializer_list<T> v) {
  Bytes b(v.size() * sizeof(T));
  std::memcpy(b.data(), std::data(v), b.size());
  return b;
}

// The width of the file is taken from the number of expected colours, so pixels must hold exactly
// that many pixels in the given layout.
struct SampleCase {
  const char *name;
  TiffLayout layout;
  Bytes pixels; // one row
  std::vector<Rgb> expected;
  int tolerance = 0;
};

// One channel from its ink c and the black k, both running from 0 to full: each ink lets through
// the share it does not cover. For cmyk(100, 50, 255) that is 255 * 155/255 * 205/255 = 124.6,
// rounded to 125.
uint8_t cmyk(double c, double k, double full) { return uint8_t(std::lround(255.0 * (1 - c / full) * (1 - k / full))); }

TEST(CodecTiffSamples, ReducedToEightBitsRoundingToNearest) {
  const auto grey = [](std::initializer_list<int> v) {
    std::vector<Rgb> out;
    for (int g : v) out.push_back(Rgb{uint8_t(g), uint8_t(g), uint8_t(g)});
    return out;
  };
  // 12-bit samples 0, 4095, 2048 and 1, packed most significant bit first
  const Bytes grey12 = {0x00, 0x0F, 0xFF, 0x80, 0x00, 0x01};
  // Several values tell true scaling from keeping the high byte: 0xFE00 / 257 is 253.01, so 253
  // and not 254, and 0x00C0 / 257 is 0.75, so 1 and not 0. Signed samples are shifted so that
  // their lowest value is black, and floats are clamped to 0..1. Associated alpha is divided out,
  // 100 * 255 / 128 = 199.2 giving 199, with alpha 0 giving black; unassociated alpha leaves the
  // colour alone. Neutral a and b are 0 in CIELAB but 128 in ICCLAB.
  const std::vector<SampleCase> cases = {
      {"lab8", {PHOTOMETRIC_CIELAB, 8, 3}, {255, 0, 0, 0, 0, 0, 128, 0, 0, 138, 81, 70},
       {{255, 255, 255}, {0, 0, 0}, {119, 119, 119}, {255, 0, 0}}, 2},
      {"lab16", {PHOTOMETRIC_CIELAB, 16, 3}, samples<uint16_t>({65535, 0, 0, 32768, 0, 0}),
       {{255, 255, 255}, {119, 119, 119}}, 1},
      {"icclab8", {PHOTOMETRIC_ICCLAB, 8, 3}, {255, 128, 128, 0, 128, 128}, {{255, 255, 255}, {0, 0, 0}}},
      {"cmyk8", {PHOTOMETRIC_SEPARATED, 8, 4}, {100, 0, 255, 50, 0, 0, 0, 0},
       {{cmyk(100, 50, 255), 205, 0}, {255, 255, 255}}},
      {"cmyk16", {PHOTOMETRIC_SEPARATED, 16, 4}, samples<uint16_t>({0x8000, 0, 0xFFFF, 0x4000, 1000, 2000, 3000, 4000}),
       {{cmyk(0x8000, 0x4000, 65535), cmyk(0, 0x4000, 65535), 0},
        {cmyk(1000, 4000, 65535), cmyk(2000, 4000, 65535), cmyk(3000, 4000, 65535)}}},
      {"grey12", {PHOTOMETRIC_MINISBLACK, 12, 1}, grey12, grey({0, 255, 128, 0})},
      {"grey16", {PHOTOMETRIC_MINISBLACK, 16, 1}, samples<uint16_t>({0xFE00, 0x00C0, 0xFFFF}), grey({253, 1, 255})},
      {"white16", {PHOTOMETRIC_MINISWHITE, 16, 1}, samples<uint16_t>({0, 0xFFFF}), grey({255, 0})},
      {"grey32", {PHOTOMETRIC_MINISBLACK, 32, 1}, samples<uint32_t>({0xFFFFFFFFu, 0x80000000u, 0}), grey({255, 128, 0})},
      {"signed8", {PHOTOMETRIC_MINISBLACK, 8, 1, SAMPLEFORMAT_INT}, samples<int8_t>({-128, 127, 0}), grey({0, 255, 128})},
      {"signed16", {PHOTOMETRIC_MINISBLACK, 16, 1, SAMPLEFORMAT_INT}, samples<int16_t>({-32768, 32767, 0}),
       grey({0, 255, 128})},
      {"float32", {PHOTOMETRIC_MINISBLACK, 32, 1, SAMPLEFORMAT_IEEEFP}, samples<float>({0.5f, 1.5f, -1.0f}),
       grey({128, 255, 0})},
      {"rgb16", {PHOTOMETRIC_RGB, 16, 3}, samples<uint16_t>({0xFE00, 0x00C0, 0xFFFF}), {{253, 1, 255}}},
      {"rgba_associated", {PHOTOMETRIC_RGB, 8, 4, SAMPLEFORMAT_UINT, EXTRASAMPLE_ASSOCALPHA},
       {100, 50, 25, 128, 0, 0, 0, 0, 255, 255, 255, 255}, {{199, 100, 50}, {0, 0, 0}, {255, 255, 255}}},
      {"rgba16_associated", {PHOTOMETRIC_RGB, 16, 4, SAMPLEFORMAT_UINT, EXTRASAMPLE_ASSOCALPHA},
       samples<uint16_t>({100 * 257, 50 * 257, 25 * 257, 128 * 257}), {{199, 100, 50}}},
      {"rgba_unassociated", {PHOTOMETRIC_RGB, 8, 4, SAMPLEFORMAT_UINT, EXTRASAMPLE_UNASSALPHA}, {100, 50, 25, 128},
       {{100, 50, 25}}},
      {"grey_associated", {PHOTOMETRIC_MINISBLACK, 8, 2, SAMPLEFORMAT_UINT, EXTRASAMPLE_ASSOCALPHA}, {64, 128, 10, 255},
       grey({128, 10})},
  };
  TempDir dir;
  for (const SampleCase &c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = rawTiff(c.layout, uint32_t(c.expected.size()), 1, c.pixels, dir);
    seed("tiff", std::string(c.name) + ".tif", file);
    Image img;
    ASSERT_EQ(codec::decodeTiff(file.data(), file.size(), img), IK_OK);
    // The width is checked before the pixels are read, so that the loop cannot ask for a column
    // outside the image.
    ASSERT_EQ(img.width, int32_t(c.expected.size()));
    for (size_t x = 0; x < c.expected.size(); ++x) {
      const Rgb got = colourAt(img, int32_t(x), 0), want = c.expected[x];
      // The bytes are promoted to int before the subtraction, so a negative difference does not
      // wrap, and they are cast for the message because a uint8_t would print as a character.
      EXPECT_LE(std::abs(got.r - want.r), c.tolerance) << "pixel " << x << ": " << int(got.r) << " vs " << int(want.r);
      EXPECT_LE(std::abs(got.g - want.g), c.tolerance) << "pixel " << x << ": " << int(got.g) << " vs " << int(want.g);
      EXPECT_LE(std::abs(got.b - want.b), c.tolerance) << "pixel " << x << ": " << int(got.b) << " vs " << int(want.b);
    }
  }
}

// A grey ramp of every depth from 1 to 16 bits, packed most significant bit first, loads with
// each sample scaled to 8 bits (white-is-zero turned over).
TEST(CodecTiffSamples, GreyOfEveryDepthScalesToEightBits) {
  TempDir dir;
  for (const uint16_t photometric : {PHOTOMETRIC_MINISBLACK, PHOTOMETRIC_MINISWHITE})
    for (uint16_t bps = 1; bps <= 16; ++bps) {
      SCOPED_TRACE(std::to_string(bps) + (photometric == PHOTOMETRIC_MINISWHITE ? " bits white" : " bits"));
      // Shallow depths use each of their values once, deeper ones 64 spread over the range. One
      // bit gives top = 1 and n = 2, so n - 1 in the next step is never zero.
      const uint32_t top = (1u << bps) - 1, n = std::min<uint32_t>(top + 1, 64);
      std::vector<uint32_t> values(n);
      // The ramp starts at 0 and ends exactly at top, so both extremes are tested at each depth.
      // With 12 bits the second value is 4095 / 63 = 65.
      for (uint32_t i = 0; i < n; ++i) values[i] = uint32_t(uint64_t(i) * top / (n - 1));
      // The row is rounded up to whole bytes and starts as zeros, because the packing below only
      // sets bits. Two 1-bit samples take one byte with six spare zero bits.
      Bytes row((size_t(n) * bps + 7) / 8, 0);
      size_t bit = 0;
      // The position runs on across samples, so one may straddle two bytes: the 3-bit values 0, 1,
      // 2 are the bits 000 001 010, and the first byte is 0x05.
      for (uint32_t v : values)
        for (int k = bps - 1; k >= 0; --k, ++bit)
          if ((v >> k) & 1) row[bit / 8] |= uint8_t(0x80 >> (bit % 8));
      // This replaces the packed row. The copy takes the low half of each value, which is its
      // first two bytes on a little-endian machine.
      if (bps == 16) // whole 16-bit samples are stored in the file's (native) order
        for (uint32_t i = 0; i < n; ++i) std::memcpy(&row[2 * i], &values[i], 2);
      const Bytes file = rawTiff({photometric, bps, 1}, n, 1, row, dir);
      seed("tiff", "grey" + std::to_string(bps) + ".tif", file);
      Image img;
      ASSERT_EQ(codec::decodeTiff(file.data(), file.size(), img), IK_OK);
      ASSERT_EQ(img.width, int32_t(n));
      for (uint32_t x = 0; x < n; ++x) {
        // Since top is odd, the scaled value never falls halfway between two integers, so turning
        // white-is-zero over after the rounding gives the same result as before it. With 2 bits,
        // sample 1 is 85, or 170 when white is zero.
        long want = std::lround(values[x] * 255.0 / top);
        if (photometric == PHOTOMETRIC_MINISWHITE) want = 255 - want;
        const Rgb got = colourAt(img, int32_t(x), 0);
        ASSERT_EQ(got.r, want) << "sample " << values[x];
        ASSERT_TRUE(got.g == got.r && got.b == got.r);
      }
    }
}

// Uncompressed YCbCr with chroma for blocks of 2 x 2 pixels holds half the bytes of its RGB: the
// file is whole and loads. Luma varies inside each block; a grey block beside a red one.
TEST(CodecTiffSamples, SubsampledYCbCrLoads) {
  TempDir dir;
  // The odd sides leave the last column and row of blocks partly outside the image. The file holds
  // 32 x 17 blocks of 6 bytes, 3264 in all, against 6237 bytes of RGB.
  const uint32_t w = 63, h = 33; // rounded up to whole blocks in the file
  Bytes pixels;
  // The padding pixels are computed too, up to x = 63 and y = 33, where the value is 219 and still
  // fits in a byte.
  auto lumaAt = [](uint32_t x, uint32_t y) { return uint8_t(60 + x * 2 + y); };
  // Block (3, 2) covers columns 6 and 7 of rows 4 and 5.
  auto red = [](uint32_t bx, uint32_t by) { return bx == 3 && by == 2; };
  for (uint32_t by = 0; by < (h + 1) / 2; ++by)
    for (uint32_t bx = 0; bx < (w + 1) / 2; ++bx) {
      // A block stores its four lumas row by row and then one Cb and one Cr. The first block has
      // lumas 60, 62, 61, 63. Chroma of 128 is neutral and leaves grey, while 76, 85, 255 is pure
      // red.
      for (uint32_t k = 0; k < 4; ++k) pixels.push_back(red(bx, by) ? 76 : lumaAt(2 * bx + k % 2, 2 * by + k / 2));
      pixels.push_back(red(bx, by) ? 85 : 128);  // Cb
      pixels.push_back(red(bx, by) ? 255 : 128); // Cr
    }
  const Bytes file = rawTiff({PHOTOMETRIC_YCBCR, 8, 3, SAMPLEFORMAT_UINT, 0, ORIENTATION_TOPLEFT, 2}, w, h, pixels, dir);
  ASSERT_LT(file.size(), size_t(w) * h * 3) << "the file holds less than the RGB it stands for";
  seed("tiff", "ycbcr22.tif", file);
  Image img;
  ASSERT_EQ(codec::decodeTiff(file.data(), file.size(), img), IK_OK);
  ASSERT_EQ(img.width, int32_t(w));
  ASSERT_EQ(img.height, int32_t(h));
  ASSERT_EQ(img.bits, 24);
  // The points take in two pixels of one block, which share chroma but not luma, and the last
  // pixel, whose block is partly padding.
  for (const auto &[x, y] : {std::pair{0u, 0u}, {1u, 1u}, {20u, 9u}, {w - 1, h - 1}}) {
    const Rgb c = colourAt(img, int32_t(x), int32_t(y));
    EXPECT_LE(std::abs(c.r - lumaAt(x, y)), 1) << x << "," << y;
    EXPECT_TRUE(c.g == c.r && c.b == c.r) << x << "," << y;
  }
  // The bottom right pixel of the red block, so the chroma has to reach the whole block and not
  // just its first pixel.
  const Rgb r = colourAt(img, 7, 5);
  EXPECT_GT(r.r, 240);
  EXPECT_LT(r.g, 16);
  EXPECT_LT(r.b, 16);
}

// Every layout turns the same way: the codec's own rows (8-bit RGB, palette), the 16-bit path,
// and the library's RGBA reader (YCbCr).
TEST(CodecTiffSamples, OrientationIsHonouredOnEveryPath) {
  // Unequal sides make a missed swap of width and height show up in the size checks.
  const uint32_t w = 3, h = 2;
  struct Path {
    const char *name;
    TiffLayout layout;
    Bytes pixels;
  };
  Bytes rgb8, rgb16, pal8, ycc;
  for (uint32_t i = 0; i < w * h; ++i) {
    // The six pixels differ from one another, so a misplaced one cannot pass for its neighbour.
    // The last, i = 5, is 200, 50, 62.
    const uint8_t v[3] = {uint8_t(40 * i), uint8_t(200 - 30 * i), uint8_t(7 + 11 * i)};
    for (uint8_t s : v) {
      rgb8.push_back(s);
      // Both bytes of s * 257 equal s, so the order in which they are pushed does not matter.
      const uint16_t s16 = uint16_t(s * 257);
      rgb16.push_back(uint8_t(s16));
      rgb16.push_back(uint8_t(s16 >> 8));
    }
    pal8.push_back(uint8_t(30 * i + 5));
    ycc.insert(ycc.end(), {uint8_t(40 * i + 10), 128, 128});
  }
  const std::vector<Path> paths = {{"rgb8", {PHOTOMETRIC_RGB, 8, 3}, rgb8},
                                   {"rgb16", {PHOTOMETRIC_RGB, 16, 3}, rgb16},
                                   {"palette", {PHOTOMETRIC_PALETTE, 8, 1}, pal8},
                                   {"ycbcr", {PHOTOMETRIC_YCBCR, 8, 3}, ycc}};
  TempDir dir;
  for (const Path &p : paths) {
    // The top-left decoding of the same pixels is the reference. This test therefore checks only
    // where pixels land; their colours are checked against fixed values in the tests above.
    Image stored;
    const Bytes plain = rawTiff(p.layout, w, h, p.pixels, dir);
    ASSERT_EQ(codec::decodeTiff(plain.data(), plain.size(), stored), IK_OK) << p.name;
    for (uint16_t o = ORIENTATION_TOPRIGHT; o <= ORIENTATION_LEFTBOT; ++o) {
      SCOPED_TRACE(std::string(p.name) + " orientation " + std::to_string(o));
      TiffLayout l = p.layout;
      l.orientation = o;
      const Bytes file = rawTiff(l, w, h, p.pixels, dir);
      Image shown;
      ASSERT_EQ(codec::decodeTiff(file.data(), file.size(), shown), IK_OK);
      // The tag values from LEFTTOP to LEFTBOT are the last four, so one comparison picks out the
      // orientations that swap the sides.
      const bool across = o >= ORIENTATION_LEFTTOP; // stored rows are shown as columns
      ASSERT_EQ(shown.width, int32_t(across ? h : w));
      ASSERT_EQ(shown.height, int32_t(across ? w : h));
      // Where stored pixel (x, y) is shown: the tag names the sides that row 0 and column 0 lie on.
      for (int32_t y = 0; y < int32_t(h); ++y)
        for (int32_t x = 0; x < int32_t(w); ++x) {
          // These are the sides of the shown image, already swapped where needed. For RIGHTTOP the
          // shown image is 2 x 3: stored (0, 0) goes to (1, 0), the top right corner, and stored
          // (2, 1) to (0, 2).
          const int32_t W = shown.width, H = shown.height;
          int32_t sx = x, sy = y;
          switch (o) {
          case ORIENTATION_TOPRIGHT: sx = W - 1 - x; break;
          case ORIENTATION_BOTRIGHT: sx = W - 1 - x; sy = H - 1 - y; break;
          case ORIENTATION_BOTLEFT: sy = H - 1 - y; break;
          case ORIENTATION_LEFTTOP: sx = y; sy = x; break;
          case ORIENTATION_RIGHTTOP: sx = W - 1 - y; sy = x; break;
          case ORIENTATION_RIGHTBOT: sx = W - 1 - y; sy = H - 1 - x; break;
          default: sx = y; sy = H - 1 - x; break;
          }
          EXPECT_EQ(colourAt(shown, sx, sy), colourAt(stored, x, y)) << "stored " << x << "," << y;
        }
    }
  }
}

// ---------------- OS/2 2.x bitmaps ----------------

TEST(CodecBmpOs2, VersionTwoHeadersLoad) {
  // 2 x 2, bottom row first; 8 bits with a palette of four-byte entries, and 24 bits
  const Bytes pal8 = Builder{}.str("BM").u32(0).u32(0).u32(14 + 16 + 8).u32(16).u32(2).u32(2).u16(1).u16(8)
                         .u8({255, 0, 0, 0, 0, 0, 255, 0}).u8({0, 1, 0, 0, 1, 0, 0, 0}).b;
  // Pixels are stored blue, green, red, and each row of 6 bytes is padded to 8. The first row in
  // the file, blue then green, is the bottom one of the image.
  const Bytes rgb24 = Builder{}.str("BM").u32(0).u32(0).u32(14 + 16).u32(16).u32(2).u32(2).u16(1).u16(24)
                          .u8({255, 0, 0, 0, 255, 0, 0, 0}).u8({0, 0, 255, 9, 9, 9, 0, 0}).b;
  // The same pixels behind the 64-byte header, whose further 48 bytes are zero, which includes the
  // compression field and so means uncompressed.
  const Bytes full = Builder{}.str("BM").u32(0).u32(0).u32(14 + 64).u32(64).u32(2).u32(2).u16(1).u16(24).zeros(48)
                         .u8({255, 0, 0, 0, 255, 0, 0, 0}).u8({0, 0, 255, 9, 9, 9, 0, 0}).b;
  Image img;
  // The 16-byte header has no count of colours; the pixel offset leaves room for two entries, blue
  // and red. The top row holds the indexes 1, 0, hence red then blue.
  ASSERT_EQ(codec::decodeBmp(pal8.data(), pal8.size(), img), IK_OK);
  EXPECT_EQ(img.bits, 8);
  EXPECT_EQ(colourAt(img, 0, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(colourAt(img, 1, 0), (Rgb{0, 0, 255}));
  EXPECT_EQ(colourAt(img, 0, 1), (Rgb{0, 0, 255}));
  for (const Bytes *b : {&rgb24, &full}) {
    ASSERT_EQ(codec::decodeBmp(b->data(), b->size(), img), IK_OK);
    EXPECT_EQ(img.bits, 24);
    EXPECT_EQ(colourAt(img, 0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(colourAt(img, 1, 0), (Rgb{9, 9, 9}));
    EXPECT_EQ(colourAt(img, 0, 1), (Rgb{0, 0, 255}));
    EXPECT_EQ(colourAt(img, 1, 1), (Rgb{0, 255, 0}));
  }
  // OS/2's own schemes (Huffman, 24-bit runs) are refused rather than misread as bit fields
  Bytes huffman = full;
  // The low byte of the compression field, 16 bytes into the header that follows the 14-byte file
  // header. In a Windows header the value 3 means bit fields.
  huffman[14 + 16] = 3;
  EXPECT_EQ(codec::decodeBmp(huffman.data(), huffman.size(), img), IK_E_FORMAT);
}

// ---------------- JPEG segments ----------------

size_t markerAt(const Bytes &b, uint8_t m) {
  // Finds the first such pair, or returns the size when there is none, so a caller that cuts there
  // keeps the whole file. Inside a scan, 0xFF is followed by zero or a restart marker, so a search
  // for the end marker 0xD9 does not stop in the coded data.
  for (size_t i = 0; i + 1 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == m) return i;
  return b.size();
}

Bytes segment(uint8_t marker, const Bytes &payload, int lengthDelta = 0) {
  // The length field counts its own two bytes but not the marker, so a payload of 3 bytes is
  // declared as 5. The delta falsifies only the declared length; the payload is still written
  // whole. A negative delta wraps in size_t and the sum wraps back.
  const size_t len = payload.size() + 2 + size_t(lengthDelta);
  Builder b;
  b.u8({0xFF, marker, int((len >> 8) & 0xFF), int(len & 0xFF)}).bytes(payload);
  return b.b;
}

Bytes withAfterStart(const Bytes &jpeg, const Bytes &insert) {
  // The first two bytes are the start marker, which has to stay in front; jpeg must hold at least
  // those.
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  out.insert(out.end(), insert.begin(), insert.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

TEST(CodecJpegSegments, PrimaryImageLoadsPastDamagedAndExtraSegments) {
  const Image picture = smoothImage(32, 24);
  const Bytes baseline = jpegOf(picture, false), progressive = jpegOf(picture, true);
  const Bytes thumb = jpegOf(smoothImage(8, 8), false);
  // References decoded from the undamaged files. The progressive one has its own, so its cases are
  // compared with a decoding of the same coded data.
  Image want, wantProgressive;
  ASSERT_EQ(codec::decodeJpeg(baseline.data(), baseline.size(), want), IK_OK);
  ASSERT_EQ(codec::decodeJpeg(progressive.data(), progressive.size(), wantProgressive), IK_OK);

  // The stray bytes before the thumbnail are met as if they were markers when the declared length
  // stops short of them.
  Bytes exif = Builder{}.str("Exif").u8({0, 0}).str("II").u8({42, 0, 8, 0, 0, 0}).u8({0xFF, 0xFF, 0x13}).b;
  exif.insert(exif.end(), thumb.begin(), thumb.end());
  Bytes mpf = Builder{}.str("MPF").u8({0}).str("II").u8({42, 0, 8, 0, 0, 0}).zeros(40).b;
  // Cut just before the end marker, so that a thumbnail appended later puts its start marker where
  // the end marker was.
  const Bytes noEnd(baseline.begin(), baseline.begin() + std::ptrdiff_t(markerAt(baseline, 0xD9)));
  const Bytes progressiveNoEnd(progressive.begin(), progressive.begin() + std::ptrdiff_t(markerAt(progressive, 0xD9)));
  auto then = [](Bytes a, const Bytes &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    const char *name;
    Bytes file;
    const Image *expect;
  };
  // The short length comes to 12, which covers 10 bytes of payload: a reader that trusts it lands
  // inside the Exif header, with a complete thumbnail still ahead. A delta of minus the size and 2
  // more declares 0. The delta of 3 reaches over the first three bytes of the segment that
  // follows. In each case the large picture must come out, not the thumbnail.
  const std::vector<Case> cases = {
      {"exif with a thumbnail", withAfterStart(baseline, segment(0xE1, exif)), &want},
      {"exif length too short", withAfterStart(baseline, segment(0xE1, exif, -(int(exif.size()) - 10))), &want},
      {"exif length of zero", withAfterStart(baseline, segment(0xE1, exif, -int(exif.size()) - 2)), &want},
      {"exif length past its end", withAfterStart(baseline, segment(0xE1, exif, 3)), &want},
      {"gain map after the end", then(withAfterStart(baseline, segment(0xE2, mpf)), thumb), &want},
      {"next image without an end marker", then(noEnd, thumb), &want},
      {"progressive, next image without an end marker", then(progressiveNoEnd, thumb), &wantProgressive},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    seed("jpeg", std::string(c.name) + ".jpg", c.file);
    Image img;
    ASSERT_EQ(codec::decodeJpeg(c.file.data(), c.file.size(), img), IK_OK);
    EXPECT_TRUE(sameColours(img, *c.expect));
  }
  // A file that ends inside its scan is still refused.
  const Bytes cut(baseline.begin(), baseline.begin() + std::ptrdiff_t(baseline.size() * 3 / 4));
  Image img;
  EXPECT_EQ(codec::decodeJpeg(cut.data(), cut.size(), img), IK_E_FORMAT);
  // The same bytes load above when another image follows them, but are refused when the data
  // simply stops.
  EXPECT_EQ(codec::decodeJpeg(noEnd.data(), noEnd.size(), img), IK_E_FORMAT);
}

} // namespace
