// Hand-made files for the layouts of the kit's own decoders that no reference library writes
// for us: every pixel checked against the colours the file was made with.
#include "codec_helpers.h"

using namespace cdt;
namespace codec = ik::codec;

namespace {

using Pixels = std::vector<Rgb>; // top row first

::testing::AssertionResult hasPixels(const Image &img, int32_t w, int32_t h, const Pixels &want) {
  if (img.width != w || img.height != h)
    return ::testing::AssertionFailure() << "size " << img.width << "x" << img.height;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const Rgb got = colourAt(img, x, y), exp = want[size_t(y * w + x)];
      if (!(got == exp))
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << int(got.r) << ","
                                             << int(got.g) << "," << int(got.b) << ", want " << int(exp.r) << ","
                                             << int(exp.g) << "," << int(exp.b);
    }
  return ::testing::AssertionSuccess();
}

const Rgb R{255, 0, 0}, G{0, 255, 0}, B{0, 0, 255}, K{0, 0, 0}, W{255, 255, 255};

// ---------------- BMP ----------------

struct BmpSpec {
  int bpp;
  int32_t w, h; // h < 0: top-down
  uint32_t compression;
  std::vector<Rgb> palette;
  std::vector<uint32_t> masks; // after a 40-byte header
  bool core;                   // the 12-byte OS/2 header
  bool fileHeader;
};
BmpSpec spec(int bpp, int32_t w, int32_t h, uint32_t compression = 0, std::vector<Rgb> palette = {},
             std::vector<uint32_t> masks = {}, bool core = false, bool fileHeader = true) {
  return BmpSpec{bpp, w, h, compression, std::move(palette), std::move(masks), core, fileHeader};
}

Bytes bmp(const BmpSpec &s, const Bytes &pixels) {
  Builder info;
  if (s.core) {
    info.u32(12).u16(uint32_t(s.w)).u16(uint32_t(s.h)).u16(1).u16(uint32_t(s.bpp));
    for (const Rgb c : s.palette) info.u8({c.b, c.g, c.r});
  } else {
    info.u32(40).u32(uint32_t(s.w)).u32(uint32_t(s.h)).u16(1).u16(uint32_t(s.bpp)).u32(s.compression);
    info.u32(uint32_t(pixels.size())).u32(0).u32(0).u32(uint32_t(s.palette.size())).u32(0);
    for (uint32_t m : s.masks) info.u32(m);
    for (const Rgb c : s.palette) info.u8({c.b, c.g, c.r, 0});
  }
  if (!s.fileHeader) return Builder{}.bytes(info.b).bytes(pixels).b;
  const uint32_t offset = 14 + uint32_t(info.b.size());
  return Builder{}.str("BM").u32(offset + uint32_t(pixels.size())).u32(0).u32(offset).bytes(info.b).bytes(pixels).b;
}

struct FileCase {
  const char *name;
  Bytes file;
  int bits;
  int32_t w, h;
  Pixels pixels;
};
std::ostream &operator<<(std::ostream &o, const FileCase &c) { return o << c.name; }

std::vector<FileCase> bmpCases() {
  const Rgb grey16{132, 132, 132};
  return {
      {"rgb555", bmp(spec(16, 2, 2), Builder{}.u16(0x4210).u16(0x7FFF).u16(0x7C00).u16(0x03E0).b), 24, 2, 2,
       {R, G, grey16, W}},
      {"bitfields565",
       bmp(spec(16, 2, 1, 3, {}, {0xF800, 0x07E0, 0x001F}), Builder{}.u16(0x8410).u16(0x07E0).b), 24, 2, 1,
       {Rgb{132, 130, 132}, G}},
      {"bgrx32", bmp(spec(32, 2, 1), Builder{}.u8({255, 0, 0, 9, 0, 0, 255, 9}).b), 24, 2, 1, {B, R}},
      {"topdown24", bmp(spec(24, 1, -2), Builder{}.u8({0, 0, 255, 0}).u8({255, 0, 0, 0}).b), 24, 1, 2, {R, B}},
      {"os2_8bit", bmp(spec(8, 3, 1, 0, {K, R, G}, {}, true), Builder{}.u8({2, 1, 0, 0}).b), 8, 3, 1, {G, R, K}},
      {"packed_dib", bmp(spec(4, 3, 1, 0, {K, W, R}, {}, false, false), Builder{}.u8({0x12, 0x00, 0, 0}).b), 4, 3, 1,
       {W, R, K}},
      // RLE8, 4 x 3, bottom row first: a run, an absolute run (padded), an end of line; a delta
      // of one row up past the middle row; then a run at x 1 and the end of the bitmap
      {"rle8",
       bmp(spec(8, 4, 3, 1, {K, R, G, B}),
           Builder{}.u8({1, 1, 0, 3, 1, 2, 3, 0}).u8({0, 0}).u8({0, 2, 1, 1}).u8({2, 2}).u8({0, 1}).b),
       8, 4, 3, {K, G, G, K, K, K, K, K, R, R, G, B}},
      // RLE4, 6 x 1: a run of alternating nibbles, then an absolute run of three
      {"rle4", bmp(spec(4, 6, 1, 2, {K, R, G, B}), Builder{}.u8({3, 0x12, 0, 3, 0x30, 0x10}).u8({0, 1}).b), 4, 6, 1,
       {R, G, R, B, K, R}},
  };
}

class CodecBmpFiles : public ::testing::TestWithParam<FileCase> {};
TEST_P(CodecBmpFiles, Load) {
  const FileCase &c = GetParam();
  seed("bmp", std::string(c.name) + ".bmp", c.file);
  Image img;
  ASSERT_EQ(codec::decodeBmp(c.file.data(), c.file.size(), img), IK_OK);
  EXPECT_EQ(img.bits, c.bits);
  EXPECT_TRUE(hasPixels(img, c.w, c.h, c.pixels));
}
INSTANTIATE_TEST_SUITE_P(Layouts, CodecBmpFiles, ::testing::ValuesIn(bmpCases()),
                         [](const auto &i) { return std::string(i.param.name); });

// ---------------- Targa ----------------

Bytes tga(int type, int32_t w, int32_t h, int depth, int descriptor, const Bytes &map = {}, int mapFirst = 0,
          int mapLength = 0, int mapBits = 0, const Bytes &pixels = {}) {
  return Builder{}
      .u8({3, mapLength ? 1 : 0, type}) // three bytes of image ID follow the header
      .u16(uint32_t(mapFirst))
      .u16(uint32_t(mapLength))
      .u8({mapBits})
      .u16(0)
      .u16(0)
      .u16(uint32_t(w))
      .u16(uint32_t(h))
      .u8({depth, descriptor})
      .str("abc")
      .bytes(map)
      .bytes(pixels)
      .b;
}

std::vector<FileCase> tgaCases() {
  return {
      // bottom-left origin; a run of three red pixels crosses from the bottom row into the top one
      {"rle24", tga(10, 2, 2, 24, 0, {}, 0, 0, 0, Builder{}.u8({0x82, 0, 0, 255}).u8({0x00, 255, 0, 0}).b), 24, 2,
       2, {R, B, R, R}},
      {"mapped16_topleft",
       tga(1, 3, 1, 8, 0x20, Builder{}.u16(0x7C00).u16(0x001F).b, 0, 2, 16, Builder{}.u8({1, 0, 1}).b), 8, 3, 1,
       {B, R, B}},
      // the map's first entry is 5: index 5 is its first colour, 6 its second
      {"mapped_offset", tga(1, 2, 1, 8, 0x20, Builder{}.u8({0, 0, 255, 255, 0, 0}).b, 5, 2, 24, Builder{}.u8({6, 5}).b),
       8, 2, 1, {B, R}},
      {"grey_rle", tga(11, 3, 1, 8, 0x20, {}, 0, 0, 0, Builder{}.u8({0x81, 255, 0x00, 0}).b), 8, 3, 1, {W, W, K}},
      // rows right to left, top first, 32 bits with alpha
      {"bgra_rtl", tga(2, 2, 1, 32, 0x38, {}, 0, 0, 0, Builder{}.u8({255, 0, 0, 128, 0, 255, 0, 128}).b), 24, 2, 1,
       {G, B}},
      {"rgb15", tga(2, 2, 1, 15, 0x20, {}, 0, 0, 0, Builder{}.u16(0x03E0).u16(0x7FFF).b), 24, 2, 1, {G, W}},
  };
}

class CodecTgaFiles : public ::testing::TestWithParam<FileCase> {};
TEST_P(CodecTgaFiles, Load) {
  const FileCase &c = GetParam();
  seed("tga", std::string(c.name) + ".tga", c.file);
  Image img;
  ASSERT_EQ(codec::decodeTga(c.file.data(), c.file.size(), img), IK_OK);
  EXPECT_EQ(img.bits, c.bits);
  EXPECT_TRUE(hasPixels(img, c.w, c.h, c.pixels));
}
INSTANTIATE_TEST_SUITE_P(Layouts, CodecTgaFiles, ::testing::ValuesIn(tgaCases()),
                         [](const auto &i) { return std::string(i.param.name); });

// ---------------- PCX ----------------

Bytes pcx(int version, int bpp, int planes, int32_t w, int32_t h, int bytesPerLine, const std::vector<Rgb> &header16,
          const Bytes &data) {
  Builder b;
  b.u8({0x0A, version, 1, bpp}).u16(0).u16(0).u16(uint32_t(w - 1)).u16(uint32_t(h - 1)).u16(72).u16(72);
  for (int i = 0; i < 16; ++i) {
    const Rgb c = size_t(i) < header16.size() ? header16[size_t(i)] : Rgb{};
    b.u8({c.r, c.g, c.b});
  }
  b.u8({0, planes}).u16(uint32_t(bytesPerLine)).u16(1).zeros(58);
  return b.bytes(data).b;
}

std::vector<FileCase> pcxCases() {
  Builder tail;
  tail.u8({0x0C});
  for (int i = 0; i < 256; ++i) tail.u8({i, 0, 255 - i});
  const Rgb p7{7, 0, 248}, p200{200, 0, 55};
  return {
      // one bit, no palette of its own: black and white
      {"mono", pcx(5, 1, 1, 10, 1, 2, {}, Builder{}.u8({0xA0, 0x40}).b), 1, 10, 1, {W, K, W, K, K, K, K, K, K, W}},
      // four planes of one bit: index bits 0..3 from planes 0..3
      {"planes4", pcx(5, 1, 4, 2, 1, 2, {K, R, G, B, W}, Builder{}.u8({0x80, 0, 0x40, 0, 0x40, 0, 0x40, 0}).b), 4, 2, 1,
       {R, Rgb{0, 0, 0}}},
      {"nibbles", pcx(5, 4, 1, 3, 1, 2, {K, R, G, B}, Builder{}.u8({0x12, 0x30}).b), 4, 3, 1, {R, G, B}},
      // a run of three 7s, then 200 written as a run of one since it looks like a run code
      {"indexed8", pcx(5, 8, 1, 4, 1, 4, {}, Builder{}.u8({0xC3, 7, 0xC1, 200}).bytes(tail.b).b), 8, 4, 1,
       {p7, p7, p7, p200}},
      {"rgb24", pcx(5, 8, 3, 2, 1, 2, {}, Builder{}.u8({0xC1, 255, 0, 0, 9, 0, 0xC1, 255}).b), 24, 2, 1,
       {Rgb{255, 0, 0}, Rgb{0, 9, 255}}},
  };
}

class CodecPcxFiles : public ::testing::TestWithParam<FileCase> {};
TEST_P(CodecPcxFiles, Load) {
  const FileCase &c = GetParam();
  seed("pcx", std::string(c.name) + ".pcx", c.file);
  Image img;
  ASSERT_EQ(codec::decodePcx(c.file.data(), c.file.size(), img), IK_OK);
  EXPECT_EQ(img.bits, c.bits);
  EXPECT_TRUE(hasPixels(img, c.w, c.h, c.pixels));
}
INSTANTIATE_TEST_SUITE_P(Layouts, CodecPcxFiles, ::testing::ValuesIn(pcxCases()),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace
