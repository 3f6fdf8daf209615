// Images stored by the kit and loaded back by the kit, per format and depth.
#include "codec_helpers.h"

using namespace cdt;
namespace codec = ik::codec;

namespace {

// One case of the suite. The file name carries the format, since writeFile gets no other hint of
// it.
struct RoundTrip {
  const char *name;
  int bits;       // depth stored
  // Differs from bits for TGA and PCX, where images of 1 and 4 bits come back at 8.
  int loadedBits; // depth it comes back at
  // Above zero it also marks the format as lossy, which changes the source image the test builds.
  int tolerance;  // per channel
};

// GoogleTest prints parameters through this, so a failure shows "a.tga@4" instead of raw bytes.
std::ostream &operator<<(std::ostream &o, const RoundTrip &c) { return o << c.name << "@" << c.bits; }

class CodecRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(CodecRoundTrip, ColoursSurvive) {
  const RoundTrip c = GetParam();
  TempDir dir;
  const bool lossy = c.tolerance > 0;
  // odd sizes make every format pad its rows
  Image img = c.bits == 24 ? (lossy ? smoothImage(33, 17) : rgbImage(13, 7)) : indexedImage(c.bits, 13, 7);
  // Only a grey palette lets a JPEG come back at 8 bits; one with colours comes back at 24, as the
  // colour palette test below checks.
  if (lossy && c.bits == 8) ik::greyPalette(img);
  const std::string path = dir.path(c.name);
  ASSERT_EQ(codec::writeFile(path, img, 95), IK_OK);
  Image back;
  ASSERT_EQ(codec::readFile(path, back), IK_OK);
  EXPECT_EQ(back.bits, c.loadedBits);
  // Compares colours rather than indices, so a 4-bit image that returns at 8 bits can still match.
  EXPECT_TRUE(sameColours(img, back, c.tolerance));
  if (back.indexed()) {
    // The palette must be full for the loaded depth, even when the source had fewer entries: 256
    // for a 4-bit image that returns at 8.
    EXPECT_EQ(back.paletteSize, 1 << back.bits);
    // Pixels take a byte each at every indexed depth, so at 1 and 4 bits a stray value could point
    // past the palette.
    for (uint8_t p : back.data) EXPECT_LT(p, back.paletteSize);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, CodecRoundTrip,
                         ::testing::Values(RoundTrip{"a.tif", 1, 1, 0}, RoundTrip{"a.tif", 4, 4, 0},
                                           RoundTrip{"a.tif", 8, 8, 0}, RoundTrip{"a.tif", 24, 24, 0},
                                           RoundTrip{"a.bmp", 1, 1, 0}, RoundTrip{"a.bmp", 4, 4, 0},
                                           RoundTrip{"a.bmp", 8, 8, 0}, RoundTrip{"a.bmp", 24, 24, 0},
                                           RoundTrip{"a.dib", 8, 8, 0}, RoundTrip{"a.tga", 1, 8, 0},
                                           RoundTrip{"a.tga", 4, 8, 0}, RoundTrip{"a.tga", 8, 8, 0},
                                           RoundTrip{"a.tga", 24, 24, 0}, RoundTrip{"a.pcx", 1, 8, 0},
                                           RoundTrip{"a.pcx", 4, 8, 0}, RoundTrip{"a.pcx", 8, 8, 0},
                                           RoundTrip{"a.pcx", 24, 24, 0}, RoundTrip{"a.jpg", 24, 24, 12},
                                           RoundTrip{"a.jpg", 8, 8, 6}));

TEST(CodecJpeg, ColourPaletteImageIsStoredAsColour) {
  Image img;
  img.allocate(4, 16, 16);
  img.palette[0] = Rgb{200, 30, 30};
  img.palette[1] = Rgb{30, 30, 200};
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) img.row(y)[x] = x < 8 ? 0 : 1;
  codec::Bytes file;
  ASSERT_EQ(codec::encodeJpeg(img, 90, file), IK_OK);
  Image back;
  ASSERT_EQ(codec::decodeJpeg(file.data(), file.size(), back), IK_OK);
  EXPECT_EQ(back.bits, 24);
  // Columns 2 and 13 lie well away from the colour change at x = 8, where JPEG may blend
  // neighbours. The limit of 150 leaves room for loss below the stored 200.
  const Rgb left = colourAt(back, 2, 8), right = colourAt(back, 13, 8);
  EXPECT_GT(left.r, 150);
  EXPECT_GT(right.b, 150);
}

TEST(CodecJpeg, QualityIsHeldToItsRange) {
  const Image img = smoothImage(64, 64);
  // Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a lambda
  // that returns one. Whole files are compared: two qualities held to the same value must give
  // identical bytes.
  auto encoded = [&](int32_t q) {
    codec::Bytes b;
    EXPECT_EQ(codec::encodeJpeg(img, q, b), IK_OK);
    return b;
  };
  EXPECT_EQ(encoded(0), encoded(75));   // unset takes the default
  EXPECT_EQ(encoded(1), encoded(5));    // below the range
  EXPECT_EQ(encoded(-3), encoded(5));
  EXPECT_EQ(encoded(250), encoded(100)); // above it
  EXPECT_LT(encoded(5).size(), encoded(100).size());
}

TEST(CodecPalette, RoundTripAndSwatch) {
  TempDir dir;
  std::vector<Rgb> pal;
  // Twenty entries are too many for 4 bits and far from filling 8, so the swatch needs both the
  // deeper format and padding.
  for (int i = 0; i < 20; ++i) pal.push_back(Rgb{uint8_t(i), uint8_t(i * 10), uint8_t(255 - i)});
  codec::Bytes file;
  ASSERT_EQ(codec::encodePal(pal.data(), int(pal.size()), file), IK_OK);
  std::vector<Rgb> back;
  ASSERT_EQ(codec::decodePal(file.data(), file.size(), back), IK_OK);
  EXPECT_EQ(back, pal);

  // a palette file loads as an image of its entries, deep enough to hold them
  const std::string path = dir.path("p.PAL");
  writeBytes(path, file);
  Image swatch;
  ASSERT_EQ(codec::readFile(path, swatch), IK_OK);
  EXPECT_EQ(swatch.bits, 8);
  EXPECT_EQ(swatch.width, 16);
  // Sixteen entries to a row, so 20 entries take two rows.
  EXPECT_EQ(swatch.height, 2);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(swatch.palette[size_t(i)], pal[size_t(i)]);
  // Entries past the stored ones repeat the last colour.
  for (int i = 20; i < 256; ++i) EXPECT_EQ(swatch.palette[size_t(i)], pal.back()) << i;

  // and stores its palette back: a palette image saved under ".pal" keeps every entry
  const std::string again = dir.path("again.pal");
  ASSERT_EQ(codec::writeFile(again, indexedImage(4, 3, 3)), IK_OK);
  ASSERT_EQ(codec::readFile(again, swatch), IK_OK);
  // Sixteen entries were stored, which fit 4 bits, so this swatch is shallower than the one of 20.
  EXPECT_EQ(swatch.bits, 4);
  const Image src = indexedImage(4, 3, 3);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(swatch.palette[size_t(i)], src.palette[size_t(i)]);
  // A 24-bit image has no palette to store, so the save is refused for its depth.
  EXPECT_EQ(codec::writeFile(dir.path("rgb.pal"), rgbImage(2, 2)), IK_E_DEPTH);
}

} // namespace
