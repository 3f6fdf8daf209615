// Damaged and hostile files: cut short, claiming huge sizes, runs past the image, indexes past
// the palette. Each must fail cleanly (or load within bounds), never read or write out of bounds.
#include <QDirIterator>
#include <jpeglib.h>
#include <tiffio.h>

#include "codec_helpers.h"

using namespace cdt;
namespace codec = ik::codec;

namespace {

int32_t decodePalette(const uint8_t *d, size_t n, Image &img) {
  std::vector<Rgb> pal;
  const int32_t r = codec::decodePal(d, n, pal);
  img.clear();
  if (r == IK_OK && !codec::paletteSwatch(pal, img)) return IK_E_FORMAT;
  return r;
}

using Decoder = int32_t (*)(const uint8_t *, size_t, Image &);
struct NamedDecoder {
  const char *name;
  Decoder decode;
};
const NamedDecoder decoders[] = {{"bmp", codec::decodeBmp},   {"tga", codec::decodeTga},
                                 {"pcx", codec::decodePcx},   {"tiff", codec::decodeTiff},
                                 {"jpeg", codec::decodeJpeg}, {"pal", decodePalette}};

// What every decoder promises, whatever it was given.
::testing::AssertionResult wellFormed(int32_t result, const Image &img) {
  if (result != IK_OK) {
    if (!img.empty()) return ::testing::AssertionFailure() << "failed with " << result << " but kept an image";
    return ::testing::AssertionSuccess();
  }
  if (img.empty() || img.data.size() != img.stride * size_t(img.height))
    return ::testing::AssertionFailure() << "succeeded without a whole image";
  if (img.indexed()) {
    if (img.paletteSize != 1 << img.bits) return ::testing::AssertionFailure() << "palette size " << img.paletteSize;
    for (uint8_t p : img.data)
      if (p >= img.paletteSize) return ::testing::AssertionFailure() << "index " << int(p) << " past the palette";
  }
  return ::testing::AssertionSuccess();
}

// ---------------- truncation ----------------

struct Whole {
  const char *name;
  Decoder decode;
  Bytes file;
  const char *format = ""; // the seed folder
};

std::vector<Whole> wholeFiles() {
  std::vector<Whole> all;
  auto add = [&](const char *format, const char *name, Decoder d, int32_t (*enc)(const Image &, Bytes &), const Image &img) {
    Bytes b;
    EXPECT_EQ(enc(img, b), IK_OK) << name;
    all.push_back({name, d, b, format});
  };
  const Image rgb = rgbImage(9, 7), idx = indexedImage(8, 9, 7);
  add("bmp", "bmp24", codec::decodeBmp, codec::encodeBmp, rgb);
  add("bmp", "bmp8", codec::decodeBmp, codec::encodeBmp, idx);
  add("tga", "tga24", codec::decodeTga, codec::encodeTga, rgb);
  add("tga", "tga8", codec::decodeTga, codec::encodeTga, idx);
  add("pcx", "pcx24", codec::decodePcx, codec::encodePcx, rgb);
  add("pcx", "pcx8", codec::decodePcx, codec::encodePcx, idx);
  add("tiff", "tiff24", codec::decodeTiff, codec::encodeTiff, rgb);
  add("tiff", "tiff4", codec::decodeTiff, codec::encodeTiff, indexedImage(4, 9, 7));
  Bytes jpeg;
  EXPECT_EQ(codec::encodeJpeg(smoothImage(40, 24), 80, jpeg), IK_OK);
  all.push_back({"jpeg", codec::decodeJpeg, jpeg, "jpeg"});
  // run-length files end with their runs; cutting them must not pass for a complete image
  all.push_back({"bmp_rle8", codec::decodeBmp,
                 Builder{}.str("BM").u32(0).u32(0).u32(62).u32(40).u32(4).u32(2).u16(1).u16(8).u32(1).zeros(12)
                     .u32(2).u32(0).u8({0, 0, 0, 0, 255, 255, 255, 0})
                     .u8({4, 1, 0, 0, 2, 0, 0, 1}).b,
                 "bmp"});
  all.push_back({"tga_rle", codec::decodeTga,
                 Builder{}.u8({0, 0, 10}).zeros(9).u16(3).u16(2).u8({24, 0x20}).u8({0x82, 1, 2, 3, 0x02, 4, 5, 6, 7, 8, 9, 1, 1, 1}).b,
                 "tga"});
  Bytes pal;
  const std::vector<Rgb> entries(5, Rgb{1, 2, 3});
  EXPECT_EQ(codec::encodePal(entries.data(), 5, pal), IK_OK);
  all.push_back({"pal", decodePalette, pal, "pal"});
  return all;
}

TEST(CodecHostile, TruncatedFilesFail) {
  for (const Whole &w : wholeFiles()) {
    SCOPED_TRACE(w.name);
    if (*w.format) seed(w.format, std::string(w.name) + ".bin", w.file);
    Image img;
    ASSERT_TRUE(wellFormed(w.decode(w.file.data(), w.file.size(), img), img));
    ASSERT_EQ(w.decode(w.file.data(), w.file.size(), img), IK_OK) << "the whole file loads";
    // every cut for small files; for larger ones a spread of cuts and each of the last bytes
    for (size_t cut = 0; cut < w.file.size(); ++cut) {
      if (w.file.size() > 400 && cut % 7 != 0 && cut + 24 < w.file.size()) continue;
      // a copy of exactly the cut length, so that reading past it is an error the sanitizer sees
      const Bytes part(w.file.begin(), w.file.begin() + std::ptrdiff_t(cut));
      const int32_t r = w.decode(part.data(), part.size(), img);
      ASSERT_NE(r, IK_OK) << "cut at " << cut << " of " << w.file.size();
      ASSERT_TRUE(img.empty());
    }
  }
}

// A TIFF of one strip whose data the strip's byte count then cuts to a third: every compression
// must refuse it, not fill in the rest (fax codes as white, JPEG as grey).
TEST(CodecHostile, TiffStripsCutShortFail) {
  struct Case {
    const char *name;
    uint16_t compression, photometric, bps, spp;
  };
  const Case cases[] = {
      {"g4", COMPRESSION_CCITTFAX4, PHOTOMETRIC_MINISWHITE, 1, 1},
      {"g3", COMPRESSION_CCITTFAX3, PHOTOMETRIC_MINISWHITE, 1, 1},
      {"jpeg", COMPRESSION_JPEG, PHOTOMETRIC_YCBCR, 8, 3},
      {"jpeg_grey", COMPRESSION_JPEG, PHOTOMETRIC_MINISBLACK, 8, 1},
      {"lzw", COMPRESSION_LZW, PHOTOMETRIC_RGB, 8, 3},
      {"deflate", COMPRESSION_ADOBE_DEFLATE, PHOTOMETRIC_RGB, 8, 3},
      {"packbits", COMPRESSION_PACKBITS, PHOTOMETRIC_RGB, 8, 3},
  };
  TempDir dir;
  const uint32_t w = 96, h = 64;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path(std::string(c.name) + ".tif");
    TIFF *tif = libtiffCreate(path, {w, h, c.bps, c.spp, c.photometric, c.compression});
    ASSERT_NE(tif, nullptr);
    if (c.compression == COMPRESSION_JPEG && c.photometric == PHOTOMETRIC_YCBCR)
      TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    // shapes that differ from row to row, so that every part of the strip has codes of its own
    Bytes row((size_t(w) * c.spp * c.bps + 7) / 8);
    for (uint32_t y = 0; y < h; ++y) {
      for (size_t i = 0; i < row.size(); ++i)
        row[i] = c.bps == 1 ? uint8_t((i * 7 + y) % 5 ? 0x0F << (y % 4) : 0xC3) : uint8_t(i * 3 + y * 5 + (i * y) % 7);
      ASSERT_EQ(TIFFWriteScanline(tif, row.data(), y, 0), 1);
    }
    TIFFClose(tif);
    Bytes file = readBytes(path);
    Image img;
    ASSERT_EQ(codec::decodeTiff(file.data(), file.size(), img), IK_OK) << "the whole file loads";
    uint8_t *count = stripByteCounts(file);
    ASSERT_NE(count, nullptr);
    const uint32_t bytes = uint32_t(count[0] | count[1] << 8 | count[2] << 16 | count[3] << 24), third = bytes / 3;
    ASSERT_GT(bytes, 30u);
    for (int k = 0; k < 4; ++k) count[k] = uint8_t(third >> (8 * k));
    seed("tiff", std::string("cut_") + c.name + ".tif", file);
    EXPECT_EQ(codec::decodeTiff(file.data(), file.size(), img), IK_E_FORMAT);
    EXPECT_TRUE(img.empty());
  }
}

// An arithmetic-coded JPEG whose first scan keeps a third of its data, the rest of the file
// following as it was: that decoder reads on as if zeros followed, so the file must be refused by
// how much it asks for. Encoders leave out a scan's last zero bytes, so that a large flat image
// rightly asks for some and loads.
TEST(CodecHostile, ArithmeticJpegScanCutShortFails) {
  auto busy = [](int32_t w, int components) {
    return [=](int32_t y, uint8_t *row) {
      for (int32_t x = 0; x < w * components; ++x) row[x] = uint8_t(x * 7 + y * 13 + (x * y) % 11);
    };
  };
  struct Case {
    const char *name;
    JpegSpec spec;
  };
  const Case cases[] = {
      {"sequential", {256, 192, 3, false, 90, true}},
      {"sequential grey", {256, 192, 1, false, 90, true}},
      {"progressive", {256, 192, 3, true, 90, true}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = libjpegEncode(c.spec, busy(c.spec.width, c.spec.components));
    Image img;
    ASSERT_EQ(codec::decodeJpeg(file.data(), file.size(), img), IK_OK) << "the whole file loads";
    size_t sos = 2;
    while (sos + 3 < file.size() && !(file[sos] == 0xFF && file[sos + 1] == 0xDA)) ++sos;
    const size_t data = sos + 2 + size_t(file[sos + 2] << 8 | file[sos + 3]);
    size_t end = data; // the marker after the scan's data
    while (end + 1 < file.size() && !(file[end] == 0xFF && file[end + 1] != 0 && (file[end + 1] & 0xF8) != 0xD0)) ++end;
    ASSERT_GT(end - data, 300u);
    Bytes cut(file.begin(), file.begin() + std::ptrdiff_t(data + (end - data) / 3));
    cut.insert(cut.end(), file.begin() + std::ptrdiff_t(end), file.end());
    seed("jpeg", std::string("arith_cut_") + c.name + ".jpg", cut);
    EXPECT_EQ(codec::decodeJpeg(cut.data(), cut.size(), img), IK_E_FORMAT);
    EXPECT_TRUE(img.empty());
  }
  for (const bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "flat, progressive" : "flat");
    const Bytes flat = libjpegEncode({4096, 4096, 1, progressive, 90, true}, [](int32_t, uint8_t *row) { std::fill(row, row + 4096, 0); });
    Image img;
    EXPECT_EQ(codec::decodeJpeg(flat.data(), flat.size(), img), IK_OK);
  }
}

// ---------------- sizes ----------------

TEST(CodecHostile, HugeSizesAreRefusedBeforeAllocating) {
  TempDir dir;
  // Little more than headers, claiming images past the kit's limits, or larger than the rest of
  // the file could hold.
  Image img;
  const Bytes bmpWide = Builder{}.str("BM").u32(0).u32(0).u32(54).u32(40).u32(40000).u32(1).u16(1).u16(24).u32(0).zeros(20).zeros(64).b;
  const Bytes bmpMany = Builder{}.str("BM").u32(0).u32(0).u32(54).u32(40).u32(30000).u32(uint32_t(-30000)).u16(1).u16(8).u32(1).zeros(20).zeros(64).b;
  const Bytes bmpBig = Builder{}.str("BM").u32(0).u32(0).u32(54).u32(40).u32(16384).u32(16384).u16(1).u16(24).u32(0).zeros(20).zeros(64).b;
  const Bytes tgaBig = Builder{}.u8({0, 0, 2}).zeros(9).u16(65535).u16(65535).u8({24, 0}).zeros(64).b;
  const Bytes tgaRle = Builder{}.u8({0, 0, 10}).zeros(9).u16(16000).u16(16000).u8({24, 0}).u8({0xFF, 1, 2, 3}).b;
  const Bytes pcxBig = Builder{}.u8({10, 5, 1, 8}).u16(0).u16(0).u16(16000).u16(16000).zeros(53).u8({1})
                           .u16(16002).zeros(60).u8({0xFF, 1}).u8({0x0C}).zeros(768).b;
  for (const Whole &c :
       {Whole{"bmp wide", codec::decodeBmp, bmpWide}, Whole{"bmp rle", codec::decodeBmp, bmpMany},
        Whole{"bmp big", codec::decodeBmp, bmpBig}, Whole{"tga big", codec::decodeTga, tgaBig},
        Whole{"tga rle", codec::decodeTga, tgaRle}, Whole{"pcx big", codec::decodePcx, pcxBig}}) {
    EXPECT_EQ(c.decode(c.file.data(), c.file.size(), img), IK_E_FORMAT) << c.name;
    EXPECT_TRUE(img.empty()) << c.name;
  }

  // A TIFF one pixel past the widest image, and a JPEG too, made by the reference libraries.
  const std::string tiffPath = dir.path("wide.tif");
  TIFF *tif = TIFFOpen(tiffPath.c_str(), "w");
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(IK_MAX_DIM + 1));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 1u);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  std::vector<uint8_t> row(IK_MAX_DIM + 1, 0);
  TIFFWriteScanline(tif, row.data(), 0, 0);
  TIFFClose(tif);
  EXPECT_EQ(codec::readFile(tiffPath, img), IK_E_FORMAT);

  const Bytes jpeg = libjpegEncode({IK_MAX_DIM + 1, 8, 1}, [](int32_t, uint8_t *) {});
  EXPECT_EQ(codec::decodeJpeg(jpeg.data(), jpeg.size(), img), IK_E_FORMAT);
}

// ---------------- runs and indexes ----------------

TEST(CodecHostile, RunsStopAtTheImage) {
  Image img;
  // BMP RLE8, 4 x 2: a run of 255 in the bottom row, an absolute run of 10 in the top one, then
  // a delta far past the image
  Bytes bmp = Builder{}.str("BM").u32(0).u32(0).u32(62).u32(40).u32(4).u32(2).u16(1).u16(8).u32(1).zeros(12)
                  .u32(2).u32(0).u8({0, 0, 0, 0, 255, 255, 255, 0})
                  .u8({255, 1, 0, 0, 0, 10, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 2, 255, 255}).b;
  ASSERT_EQ(codec::decodeBmp(bmp.data(), bmp.size(), img), IK_OK);
  EXPECT_TRUE(wellFormed(IK_OK, img));
  for (int32_t x = 0; x < 4; ++x) {
    EXPECT_EQ(img.row(1)[x], 1);
    EXPECT_EQ(img.row(0)[x], x % 2 ? 0 : 1);
  }
  // Targa: one run packet of 128 pixels for an image of 4
  Bytes tga = Builder{}.u8({0, 0, 10}).zeros(9).u16(2).u16(2).u8({24, 0x20}).u8({0xFF, 10, 20, 30}).b;
  ASSERT_EQ(codec::decodeTga(tga.data(), tga.size(), img), IK_OK);
  EXPECT_EQ(colourAt(img, 1, 1), (Rgb{30, 20, 10}));
  // PCX: a run of 63 bytes for lines of 2, which carries over into the next line and past the end
  Bytes pcx = Builder{}.u8({10, 5, 1, 8}).u16(0).u16(0).u16(1).u16(1).zeros(53).u8({1}).u16(2).zeros(60)
                  .u8({0xFF, 9}).u8({0x0C}).zeros(768).b;
  ASSERT_EQ(codec::decodePcx(pcx.data(), pcx.size(), img), IK_OK);
  EXPECT_EQ(img.row(1)[1], 9);
}

TEST(CodecHostile, IndexesPastThePaletteTakeItsLastEntry) {
  Image img;
  // an 8-bit BMP with a palette of two colours and pixels of index 1 and 200
  Bytes bmp = Builder{}.str("BM").u32(0).u32(0).u32(62).u32(40).u32(2).u32(1).u16(1).u16(8).u32(0).zeros(12)
                  .u32(2).u32(0).u8({0, 0, 0, 0, 0, 0, 255, 0}).u8({1, 200, 0, 0}).b;
  ASSERT_EQ(codec::decodeBmp(bmp.data(), bmp.size(), img), IK_OK);
  EXPECT_TRUE(wellFormed(IK_OK, img));
  EXPECT_EQ(img.row(0)[1], 1);
  EXPECT_EQ(colourAt(img, 1, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(img.palette[255], (Rgb{255, 0, 0}));
  // a colour-mapped Targa with a map of two entries and a pixel of index 9
  Bytes tga = Builder{}.u8({0, 1, 1}).u16(0).u16(2).u8({24}).zeros(4).u16(2).u16(1).u8({8, 0x20})
                  .u8({0, 255, 0, 255, 0, 0}).u8({0, 9}).b;
  ASSERT_EQ(codec::decodeTga(tga.data(), tga.size(), img), IK_OK);
  EXPECT_TRUE(wellFormed(IK_OK, img));
  EXPECT_EQ(colourAt(img, 0, 0), (Rgb{0, 255, 0}));
  EXPECT_EQ(colourAt(img, 1, 0), (Rgb{0, 0, 255}));
}

// ---------------- fuzzing corpus and crashers ----------------

// Every seed and every file a fuzzer once crashed on, through every decoder.
TEST(CodecHostile, CorpusAndCrashersReplay) {
  const QString base = QStringLiteral(CODECS_FIXTURES);
  int files = 0;
  for (const char *folder : {"/corpus", "/crashers"}) {
    QDirIterator it(base + folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const std::string path = it.next().toStdString();
      const Bytes file = readBytes(path);
      ++files;
      for (const NamedDecoder &d : decoders) {
        Image img;
        EXPECT_TRUE(wellFormed(d.decode(file.data(), file.size(), img), img)) << d.name << " on " << path;
      }
    }
  }
  EXPECT_GT(files, 0) << "no corpus under " << base.toStdString();
}

} // namespace
