// Files the kit writes, read by the reference libraries, and files the reference libraries write,
// read by the kit.
#include <QColor>
#include <QImage>
#include <cstdio>
#include <jpeglib.h>
#include <tiffio.h>

#include "codec_helpers.h"

using namespace cdt;
namespace codec = ik::codec;

namespace {

// ---------------- TIFF ----------------

TEST(CodecTiffInterop, KitFilesReadByLibtiff) {
  TempDir dir;
  // The width of 21 does not fill whole bytes at the low depths: 21 one-bit pixels take 3 bytes
  // with 3 bits to spare, 21 four-bit pixels 11 bytes with half a byte to spare.
  for (int bits : {1, 4, 8, 24}) {
    SCOPED_TRACE(bits);
    const Image img = bits == 24 ? rgbImage(21, 9) : indexedImage(bits, 21, 9);
    const std::string path = dir.path("k.tif");
    ASSERT_EQ(codec::writeFile(path, img), IK_OK);
    seed("tiff", "kit" + std::to_string(bits) + ".tif", readBytes(path));
    TIFF *tif = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    // Zero to start with, because TIFFGetField leaves its argument alone when a tag is absent; a
    // missing tag then shows up as a mismatch below.
    uint16_t compression = 0, bps = 0;
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    EXPECT_EQ(compression, COMPRESSION_NONE);
    // The tag counts the bits of one sample, so a 24-bit image is stored as three samples of 8.
    EXPECT_EQ(bps, bits == 24 ? 8 : bits);
    std::vector<uint32_t> raster(size_t(img.width) * img.height);
    // The raster's first row is the top one because of the orientation asked for; the plain
    // TIFFReadRGBAImage would start at the bottom and the rows would compare upside down.
    ASSERT_EQ(TIFFReadRGBAImageOriented(tif, uint32_t(img.width), uint32_t(img.height), raster.data(),
                                        ORIENTATION_TOPLEFT, 0),
              1);
    TIFFClose(tif);
    Image seen;
    seen.allocate(24, img.width, img.height);
    // One running index serves both buffers. It relies on the 24-bit rows of `seen` following one
    // another without padding, so that pixel i starts at byte 3 * i.
    for (size_t i = 0; i < raster.size(); ++i) {
      seen.data[3 * i] = uint8_t(TIFFGetR(raster[i]));
      seen.data[3 * i + 1] = uint8_t(TIFFGetG(raster[i]));
      seen.data[3 * i + 2] = uint8_t(TIFFGetB(raster[i]));
    }
    EXPECT_TRUE(sameColours(img, seen));
  }
}

// One file layout for writeLibtiff to produce, together with what the kit must make of it. The
// first group of fields holds libtiff's own tag values.
struct TiffCase {
  const char *name;
  uint16_t photometric;
  uint16_t bps;
  uint16_t spp; // with an alpha sample when one more than the colour needs
  uint16_t compression;
  // Tiles of 16 x 16 instead of strips.
  bool tiled;
  // One plane per sample instead of interleaved samples.
  bool separate;
  // Depth of the loaded image, which need not follow from the file's: 2-bit grey loads as 4 bits,
  // 16-bit grey as 8, and 16-bit RGB or RGBA as 24.
  int loadedBits;
  // Handed to sameColours: 0 for the lossless compressions, 10 for JPEG.
  int tolerance;
};
// GoogleTest prints a parameter through this operator, so a failure names the case instead of
// dumping its bytes.
std::ostream &operator<<(std::ostream &o, const TiffCase &c) { return o << c.name; }

// What the kit should load: colour for RGB, index images with the photometric's palette otherwise.
Image tiffReference(const TiffCase &c, int32_t w, int32_t h) {
  // YCbCr counts as RGB here because libtiff does the conversion while writing. JPEG gets the
  // smooth picture, since its loss on hard edges would exceed a small tolerance.
  if (c.photometric == PHOTOMETRIC_RGB || c.photometric == PHOTOMETRIC_YCBCR)
    return c.compression == COMPRESSION_JPEG ? smoothImage(w, h) : rgbImage(w, h);
  // Files of 2 bits are held in a 4-bit image and files of 16 bits in an 8-bit one.
  const int bits = c.bps >= 8 ? 8 : c.bps == 1 ? 1 : 4;
  Image img = indexedImage(bits, w, h);
  // How many different values an index may take, which for 2 bits is 4 although the 4-bit image
  // has 16 palette entries.
  const int levels = c.bps >= 8 ? 256 : 1 << c.bps;
  // Brings the indexes into the file's range: with 2 bits, 13 becomes 1. A larger value would
  // spill into the neighbouring pixels' bits when packSamples shifts it into place.
  for (auto &p : img.data) p = uint8_t(p % levels);
  // A palette file keeps the colours of indexedImage, which writeLibtiff stores as the colour map;
  // the grey kinds have no map, so their palette is worked out here.
  if (c.photometric != PHOTOMETRIC_PALETTE) {
    for (int i = 0; i < levels; ++i) {
      // Spreads the levels evenly from 0 to 255: 2 bits give 0, 85, 170 and 255. For min-is-white
      // the scale is turned round, so index 1 of 16 is 238 instead of 17.
      uint8_t v = uint8_t(i * 255 / (levels - 1));
      if (c.photometric == PHOTOMETRIC_MINISWHITE) v = uint8_t(255 - v);
      img.palette[size_t(i)] = Rgb{v, v, v};
    }
  }
  return img;
}

// Sample s of pixel (x, y) as the file holds it.
uint32_t tiffSample(const TiffCase &c, const Image &ref, int32_t x, int32_t y, int s) {
  uint32_t v;
  // Sample 3 of a colour image is an opaque alpha. An index image ignores s, so the alpha of
  // grey_alpha repeats the grey value, and the test expects it to leave the loaded colours
  // unchanged.
  if (ref.bits == 24)
    v = s < 3 ? ref.row(y)[3 * x + s] : 255;
  else
    v = ref.row(y)[x];
  // 257 is 0x0101, which repeats the byte: 200 becomes 0xC8C8 and 255 becomes 0xFFFF. The high
  // byte is the original value, so the 16-bit cases can be compared with tolerance 0.
  return c.bps == 16 ? v * 257 : v;
}

// Packs samples first to first + count - 1 of n pixels, interleaved, starting at the first bit of
// out. For separate planes the caller passes the plane as `first` and a count of 1. Below 8 bits
// the samples are ORed in, so the caller must clear the buffer beforehand.
void packSamples(const TiffCase &c, const Image &ref, int32_t y, int32_t x0, int32_t n, int first, int count,
                 uint8_t *out) {
  size_t bit = 0;
  for (int32_t x = x0; x < x0 + n; ++x)
    for (int s = first; s < first + count; ++s) {
      // tiles past the image repeat its edge, as a JPEG-compressed tile must not meet a hard edge
      const uint32_t v = tiffSample(c, ref, std::min(x, ref.width - 1), y, s);
      if (c.bps == 16) {
        // Stored in the machine's byte order, which is what libtiff expects of samples handed to
        // it; memcpy because out is a plain byte pointer.
        const uint16_t v16 = uint16_t(v);
        std::memcpy(out + bit / 8, &v16, 2);
      } else if (c.bps == 8) {
        out[bit / 8] = uint8_t(v);
      } else {
        // The leftmost pixel takes the highest bits. With 2 bits per sample the third pixel has
        // bit = 4 and is shifted left by 8 - 2 - 4 = 2.
        out[bit / 8] |= uint8_t(v << (8 - c.bps - bit % 8));
      }
      bit += c.bps;
    }
}

// Writes ref in the layout of c and returns the path, so that the call can stand in an
// initialiser. Failures are reported with EXPECT, since the ASSERT macros do not compile in a
// function that returns a value. Tiled cases ignore rowsPerStrip.
std::string writeLibtiff(const TiffCase &c, const Image &ref, const std::string &path, uint32_t rowsPerStrip = 16) {
  TIFF *tif = TIFFOpen(path.c_str(), "w");
  const int32_t w = ref.width, h = ref.height;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(w));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(h));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, c.bps);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, c.spp);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, c.photometric);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, c.compression);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(c.separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG));
  const bool colour = c.photometric == PHOTOMETRIC_RGB || c.photometric == PHOTOMETRIC_YCBCR;
  // A sample beyond those the photometric needs has to be declared. Unassociated alpha means the
  // colours are not multiplied by it, so a reader can take them as they stand.
  if ((colour && c.spp == 4) || (!colour && c.spp == 2)) {
    const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  // These two tags belong to the JPEG codec and exist only once the compression has been set, so
  // this must come after that call. The RGB colour mode lets packSamples supply RGB rows while the
  // file holds YCbCr.
  if (c.compression == COMPRESSION_JPEG) {
    TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 95);
    TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  }
  std::vector<uint16_t> map;
  if (c.photometric == PHOTOMETRIC_PALETTE) {
    const int n = 1 << c.bps;
    // A TIFF colour map is all the reds, then all the greens, then all the blues, with 16 bits per
    // entry; hence the offsets n and 2 * n, and 257 to reach the full range.
    map.resize(size_t(3 * n));
    for (int i = 0; i < n; ++i) {
      map[size_t(i)] = uint16_t(ref.palette[size_t(i)].r * 257);
      map[size_t(n + i)] = uint16_t(ref.palette[size_t(i)].g * 257);
      map[size_t(2 * n + i)] = uint16_t(ref.palette[size_t(i)].b * 257);
    }
    TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + n, map.data() + 2 * n);
  }
  // RGBA in separate planes makes 4 planes of 1 sample, interleaved it makes 1 plane of 4.
  const int planes = c.separate ? c.spp : 1, per = c.separate ? 1 : c.spp;
  if (c.tiled) {
    // TIFF wants tile sides in multiples of 16. An image of 37 x 29 takes 3 x 2 tiles covering 48
    // x 32, so the right and bottom tiles reach past it.
    const uint32_t tw = 16, th = 16;
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, tw);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, th);
    const size_t rowBytes = (size_t(tw) * per * c.bps + 7) / 8;
    std::vector<uint8_t> buf(rowBytes * th);
    for (int p = 0; p < planes; ++p)
      for (int32_t ty = 0; ty < h; ty += th)
        for (int32_t tx = 0; tx < w; tx += tw) {
          // Needed for every tile, as packSamples ORs the low depths into what is already there.
          std::fill(buf.begin(), buf.end(), 0);
          // Rows below the image repeat its last one: with h = 29, rows 13 to 15 of the second row
          // of tiles all take image row 28. Columns past the right edge are clamped in
          // packSamples.
          for (uint32_t r = 0; r < th; ++r)
            packSamples(c, ref, std::min(ty + int32_t(r), h - 1), tx, int32_t(tw), c.separate ? p : 0, per,
                        buf.data() + r * rowBytes);
          // The position is given in pixels, not in tile numbers, and the result is a byte count,
          // or -1 on failure.
          EXPECT_GT(TIFFWriteTile(tif, buf.data(), uint32_t(tx), uint32_t(ty), 0, uint16_t(p)), 0);
        }
  } else {
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    const size_t rowBytes = (size_t(w) * per * c.bps + 7) / 8;
    std::vector<uint8_t> buf(rowBytes);
    // The plane is the outer loop, so that the rows of a strip arrive in order, which the
    // compressing codecs need.
    for (int p = 0; p < planes; ++p)
      for (int32_t y = 0; y < h; ++y) {
        std::fill(buf.begin(), buf.end(), 0);
        packSamples(c, ref, y, 0, w, c.separate ? p : 0, per, buf.data());
        EXPECT_EQ(TIFFWriteScanline(tif, buf.data(), uint32_t(y), uint16_t(p)), 1);
      }
  }
  // Closing writes out the last strip and the directory; the file cannot be read back before this.
  TIFFClose(tif);
  return path;
}

class CodecTiffRead : public ::testing::TestWithParam<TiffCase> {};

TEST_P(CodecTiffRead, LibtiffFilesLoad) {
  const TiffCase c = GetParam();
  TempDir dir;
  const Image ref = tiffReference(c, 37, 29); // several strips, partial tiles
  const std::string path = writeLibtiff(c, ref, dir.path(std::string(c.name) + ".tif"));
  const Bytes file = readBytes(path);
  seed("tiff", std::string(c.name) + ".tif", file);
  Image img;
  ASSERT_EQ(codec::decodeTiff(file.data(), file.size(), img), IK_OK);
  EXPECT_EQ(img.bits, c.loadedBits);
  EXPECT_TRUE(sameColours(ref, img, c.tolerance));
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CodecTiffRead,
    ::testing::Values(
        TiffCase{"rgb_none", PHOTOMETRIC_RGB, 8, 3, COMPRESSION_NONE, false, false, 24, 0},
        TiffCase{"rgb_packbits", PHOTOMETRIC_RGB, 8, 3, COMPRESSION_PACKBITS, false, false, 24, 0},
        TiffCase{"rgb_lzw_tiles", PHOTOMETRIC_RGB, 8, 3, COMPRESSION_LZW, true, false, 24, 0},
        TiffCase{"rgb_deflate_planes", PHOTOMETRIC_RGB, 8, 3, COMPRESSION_ADOBE_DEFLATE, false, true, 24, 0},
        TiffCase{"rgba_lzw", PHOTOMETRIC_RGB, 8, 4, COMPRESSION_LZW, false, false, 24, 0},
        TiffCase{"rgba_tiles_planes", PHOTOMETRIC_RGB, 8, 4, COMPRESSION_NONE, true, true, 24, 0},
        TiffCase{"rgb16", PHOTOMETRIC_RGB, 16, 3, COMPRESSION_LZW, false, false, 24, 0},
        TiffCase{"rgb_jpeg", PHOTOMETRIC_YCBCR, 8, 3, COMPRESSION_JPEG, false, false, 24, 10},
        TiffCase{"rgb_jpeg_tiles", PHOTOMETRIC_YCBCR, 8, 3, COMPRESSION_JPEG, true, false, 24, 10},
        TiffCase{"pal1", PHOTOMETRIC_PALETTE, 1, 1, COMPRESSION_PACKBITS, false, false, 1, 0},
        TiffCase{"pal4_tiles", PHOTOMETRIC_PALETTE, 4, 1, COMPRESSION_LZW, true, false, 4, 0},
        TiffCase{"pal8", PHOTOMETRIC_PALETTE, 8, 1, COMPRESSION_ADOBE_DEFLATE, false, false, 8, 0},
        TiffCase{"grey8", PHOTOMETRIC_MINISBLACK, 8, 1, COMPRESSION_LZW, false, false, 8, 0},
        TiffCase{"grey_alpha", PHOTOMETRIC_MINISBLACK, 8, 2, COMPRESSION_NONE, false, false, 8, 0},
        TiffCase{"white1", PHOTOMETRIC_MINISWHITE, 1, 1, COMPRESSION_NONE, false, false, 1, 0},
        TiffCase{"grey2", PHOTOMETRIC_MINISBLACK, 2, 1, COMPRESSION_NONE, false, false, 4, 0},
        TiffCase{"white4_tiles", PHOTOMETRIC_MINISWHITE, 4, 1, COMPRESSION_PACKBITS, true, false, 4, 0},
        TiffCase{"grey16", PHOTOMETRIC_MINISBLACK, 16, 1, COMPRESSION_ADOBE_DEFLATE, false, false, 8, 0}),
    [](const auto &i) { return std::string(i.param.name); });

// Uncompressed strips of a large image are read in bands on every core, each band reading its rows
// at their place in the file: bands that begin and end inside strips, one strip for the whole
// image, and rows that are converted on the way, from a file and from memory.
TEST(CodecTiffInterop, LargeUncompressedFilesLoadInBands) {
  const TiffCase cases[] = {
      {"rgb", PHOTOMETRIC_RGB, 8, 3, COMPRESSION_NONE, false, false, 24, 0},
      {"rgba", PHOTOMETRIC_RGB, 8, 4, COMPRESSION_NONE, false, false, 24, 0},
      {"rgb16", PHOTOMETRIC_RGB, 16, 3, COMPRESSION_NONE, false, false, 24, 0},
      {"grey2", PHOTOMETRIC_MINISBLACK, 2, 1, COMPRESSION_NONE, false, false, 4, 0},
      {"pal8", PHOTOMETRIC_PALETTE, 8, 1, COMPRESSION_NONE, false, false, 8, 0},
  };
  TempDir dir;
  for (const TiffCase &c : cases)
    for (const uint32_t rowsPerStrip : {7u, 1000u}) {
      // With 601 rows, 7 per strip gives 86 strips, the last of 6 rows, while 1000 puts the whole
      // image into one.
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(rowsPerStrip));
      // At 2 bits a row of 1501 pixels is 3002 bits, so its 376 bytes end in 6 unused bits.
      const Image ref = tiffReference(c, 1501, 601);
      const std::string path = writeLibtiff(c, ref, dir.path(std::string(c.name) + ".tif"), rowsPerStrip);
      Image fromFile, fromMemory;
      ASSERT_EQ(codec::readFile(path, fromFile), IK_OK);
      EXPECT_EQ(fromFile.bits, c.loadedBits);
      EXPECT_TRUE(sameColours(ref, fromFile));
      const Bytes file = readBytes(path);
      ASSERT_EQ(codec::decodeTiff(file.data(), file.size(), fromMemory), IK_OK);
      EXPECT_TRUE(sameColours(ref, fromMemory));
    }
}

// Layouts outside the direct path still load, through the library's RGBA reader.
TEST(CodecTiffInterop, CmykLoadsAsColour) {
  TempDir dir;
  const std::string path = dir.path("cmyk.tif");
  TIFF *tif = TIFFOpen(path.c_str(), "w");
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 4u);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 2u);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 2u);
  // cyan, magenta, yellow, black; then white four times
  uint8_t rows[2][16] = {{255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255}, {}};
  TIFFWriteScanline(tif, rows[0], 0, 0);
  TIFFWriteScanline(tif, rows[1], 1, 0);
  TIFFClose(tif);
  Image img;
  ASSERT_EQ(codec::readFile(path, img), IK_OK);
  ASSERT_EQ(img.bits, 24);
  // Without black, each ink takes away its own complement: full cyan leaves red at 0 and the
  // others at 255. Full or absent inks leave no room for rounding, so the colours are compared
  // exactly.
  EXPECT_EQ(colourAt(img, 0, 0), (Rgb{0, 255, 255}));
  EXPECT_EQ(colourAt(img, 1, 0), (Rgb{255, 0, 255}));
  EXPECT_EQ(colourAt(img, 2, 0), (Rgb{255, 255, 0}));
  EXPECT_EQ(colourAt(img, 3, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(colourAt(img, 2, 1), (Rgb{255, 255, 255}));
}

// ---------------- JPEG ----------------

Image libjpegRead(const Bytes &file) {
  // Decodes a JPEG with libjpeg alone, as the independent opinion on the kit's encoder. The
  // standard error manager ends the process on a fatal error, so the file must be a readable JPEG.
  jpeg_decompress_struct ci;
  jpeg_error_mgr err;
  ci.err = jpeg_std_error(&err);
  jpeg_create_decompress(&ci);
  // The bytes are read in place, so file has to outlive the decoding.
  jpeg_mem_src(&ci, file.data(), file.size());
  jpeg_read_header(&ci, TRUE);
  // Must stand between these two calls: reading the header sets a default output space, and
  // starting the decompression fixes it.
  ci.out_color_space = JCS_RGB;
  jpeg_start_decompress(&ci);
  Image img;
  img.allocate(24, int32_t(ci.output_width), int32_t(ci.output_height));
  // jpeg_read_scanlines advances output_scanline itself, which moves the loop on. All rows must be
  // read before jpeg_finish_decompress.
  while (ci.output_scanline < ci.output_height) {
    JSAMPROW row = img.row(int32_t(ci.output_scanline));
    jpeg_read_scanlines(&ci, &row, 1);
  }
  jpeg_finish_decompress(&ci);
  jpeg_destroy_decompress(&ci);
  return img;
}

// Mind the order: the two flags are swapped on their way to jpegOf.
Bytes libjpegWrite(const Image &img, bool grey, bool progressive) { return jpegOf(img, progressive, grey); }

TEST(CodecJpegInterop, KitFilesReadByLibjpeg) {
  const Image img = smoothImage(40, 30);
  Bytes file;
  ASSERT_EQ(codec::encodeJpeg(img, 95, file), IK_OK);
  seed("jpeg", "kit.jpg", file);
  EXPECT_TRUE(sameColours(img, libjpegRead(file), 12));
}

// One-pixel stripes of two colours: a writer that halves the colour resolution mixes them, which
// no quality setting can make up for.
TEST(CodecJpegInterop, HighQualitiesKeepTheColourAtFullResolution) {
  Image img;
  ASSERT_TRUE(img.allocate(24, 32, 16));
  for (int32_t y = 0; y < img.height; ++y)
    for (int32_t x = 0; x < img.width; ++x) {
      uint8_t *p = img.row(y) + 3 * x;
      // The colours alternate in x and in y, so two neighbours, or a 2 x 2 block, average to the
      // same mixture everywhere once the colour resolution is halved.
      const bool odd = (x + y) % 2 != 0;
      // Red and blue swing in opposite directions while green stays put: the brightness of the two
      // colours differs by only about 27, their Cb by about 117. Nearly all of the pattern
      // therefore rests on the colour channels.
      p[0] = odd ? 200 : 40, p[1] = 90, p[2] = odd ? 30 : 210;
    }
  struct Case {
    int quality;
    bool full;
  };
  // 89 and 90 pin the quality at which the encoder changes over, from both sides.
  for (const Case c : {Case{89, false}, Case{90, true}, Case{100, true}}) {
    SCOPED_TRACE(c.quality);
    Bytes file;
    ASSERT_EQ(codec::encodeJpeg(img, c.quality, file), IK_OK);
    // The sampling factors are in the header, so no decompression is started here and destroying
    // the object is enough.
    jpeg_decompress_struct ci;
    jpeg_error_mgr err;
    ci.err = jpeg_std_error(&err);
    jpeg_create_decompress(&ci);
    jpeg_mem_src(&ci, file.data(), file.size());
    ASSERT_EQ(jpeg_read_header(&ci, TRUE), JPEG_HEADER_OK);
    ASSERT_EQ(ci.num_components, 3);
    // Sampling factors are relative to one another, so the test is whether both colour components
    // match the brightness, not whether the factors are 1.
    const bool full = ci.comp_info[0].h_samp_factor == ci.comp_info[1].h_samp_factor &&
                      ci.comp_info[0].v_samp_factor == ci.comp_info[1].v_samp_factor &&
                      ci.comp_info[0].h_samp_factor == ci.comp_info[2].h_samp_factor &&
                      ci.comp_info[0].v_samp_factor == ci.comp_info[2].v_samp_factor;
    jpeg_destroy_decompress(&ci);
    EXPECT_EQ(full, c.full);
    // At 89 the colours are expected to be mixed, so comparing pixels would say nothing there.
    if (c.full) {
      EXPECT_TRUE(sameColours(img, libjpegRead(file), c.quality == 100 ? 4 : 24));
    }
  }
}

TEST(CodecJpegInterop, LibjpegFilesLoad) {
  const Image colour = smoothImage(40, 30);
  Image grey = indexedImage(8, 40, 30);
  // A one-component JPEG holds levels and no palette, so the source must be grey too for its
  // colours to be comparable.
  ik::greyPalette(grey);
  struct Case {
    const char *name;
    bool grey, progressive;
  };
  for (const Case c : {Case{"baseline", false, false}, Case{"progressive", false, true}, Case{"grey", true, false},
                       Case{"grey_progressive", true, true}}) {
    SCOPED_TRACE(c.name);
    const Image &src = c.grey ? grey : colour;
    const Bytes file = libjpegWrite(src, c.grey, c.progressive);
    seed("jpeg", std::string(c.name) + ".jpg", file);
    Image img;
    ASSERT_EQ(codec::decodeJpeg(file.data(), file.size(), img), IK_OK);
    EXPECT_EQ(img.bits, c.grey ? 8 : 24);
    // Grey files must stay index images with a grey palette, not merely look grey.
    if (c.grey) {
      EXPECT_TRUE(codec::isGreyPalette(img));
    }
    EXPECT_TRUE(sameColours(src, img, 10));
  }
}

// CMYK files carry an Adobe marker and inverted values (255: no ink).
TEST(CodecJpegInterop, CmykLoadsAsColour) {
  // Four components, not progressive, quality 100. The callback ignores the row number, so the
  // rows are all alike, and the change at x = 8 falls on the edge of an 8 x 8 block.
  const Bytes file = libjpegEncode({16, 8, 4, false, 100}, [](int32_t, uint8_t *row) {
    for (int x = 0; x < 16; ++x) {
      const bool left = x < 8; // magenta, then yellow
      // On the left only the second value, magenta, is 0, which is full ink; on the right only the
      // third, yellow, is.
      const uint8_t px[4] = {255, uint8_t(left ? 0 : 255), uint8_t(left ? 255 : 0), 255};
      std::memcpy(&row[size_t(4 * x)], px, 4);
    }
  });
  seed("jpeg", "cmyk.jpg", file);
  Image img;
  ASSERT_EQ(codec::decodeJpeg(file.data(), file.size(), img), IK_OK);
  ASSERT_EQ(img.bits, 24);
  // The subtraction is done in int, so a difference below zero does not wrap round before
  // std::abs. The tolerance allows for JPEG's loss.
  auto near = [](Rgb a, Rgb b) { return std::abs(a.r - b.r) < 12 && std::abs(a.g - b.g) < 12 && std::abs(a.b - b.b) < 12; };
  // Both points lie well away from the border between the colours at x = 8.
  EXPECT_TRUE(near(colourAt(img, 2, 4), Rgb{255, 0, 255}));
  EXPECT_TRUE(near(colourAt(img, 13, 4), Rgb{255, 255, 0}));
}

// ---------------- BMP through Qt ----------------

TEST(CodecBmpInterop, KitFilesReadByQt) {
  TempDir dir;
  for (int bits : {1, 4, 8, 24}) {
    SCOPED_TRACE(bits);
    // BMP rows are padded to 4 bytes, and a width of 13 needs that at every depth: 2 bytes become
    // 4, 7 become 8, 13 become 16 and 39 become 40.
    const Image img = bits == 24 ? rgbImage(13, 5) : indexedImage(bits, 13, 5);
    const std::string path = dir.path("k.bmp");
    ASSERT_EQ(codec::writeFile(path, img), IK_OK);
    seed("bmp", "kit" + std::to_string(bits) + ".bmp", readBytes(path));
    QImage q;
    ASSERT_TRUE(q.load(QString::fromStdString(path), "BMP"));
    ASSERT_EQ(q.width(), img.width);
    ASSERT_EQ(q.height(), img.height);
    for (int32_t y = 0; y < img.height; ++y)
      for (int32_t x = 0; x < img.width; ++x) {
        // pixel() looks indexes up in the colour table, so one comparison serves all four depths.
        const QRgb p = q.pixel(x, y);
        ASSERT_EQ(colourAt(img, x, y), (Rgb{uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p))})) << x << "," << y;
      }
  }
}

TEST(CodecBmpInterop, QtFilesLoad) {
  TempDir dir;
  struct Case {
    const char *name;
    QImage::Format format;
    int loadedBits;
  };
  for (const Case c : {Case{"mono", QImage::Format_Mono, 1}, Case{"indexed8", QImage::Format_Indexed8, 8},
                       Case{"rgb32", QImage::Format_RGB32, 24}, Case{"argb32", QImage::Format_ARGB32, 24}}) {
    SCOPED_TRACE(c.name);
    QImage q(11, 6, c.format);
    // The colour tables are set before the pixels, because setPixel on an indexed image takes an
    // index that must already be in the table.
    if (c.format == QImage::Format_Mono) q.setColorTable({qRgb(10, 20, 30), qRgb(240, 230, 220)});
    if (c.format == QImage::Format_Indexed8) {
      QVector<QRgb> table;
      // Red equals the index, so no two entries share a colour and a wrong index cannot go
      // unnoticed.
      for (int i = 0; i < 256; ++i) table.push_back(qRgb(i, 255 - i, i / 2));
      q.setColorTable(table);
    }
    for (int y = 0; y < q.height(); ++y)
      for (int x = 0; x < q.width(); ++x) {
        // The values stay in range at the far corner, x = 10 and y = 5: the index there is 205,
        // red and green are 200.
        if (q.format() == QImage::Format_Mono)
          q.setPixel(x, y, uint((x + y) & 1));
        else if (q.format() == QImage::Format_Indexed8)
          q.setPixel(x, y, uint(x * 20 + y));
        else
          q.setPixel(x, y, qRgba(x * 20, y * 40, 100, 255));
      }
    const std::string path = dir.path(std::string(c.name) + ".bmp");
    ASSERT_TRUE(q.save(QString::fromStdString(path), "BMP"));
    seed("bmp", std::string(c.name) + ".bmp", readBytes(path));
    Image img;
    ASSERT_EQ(codec::readFile(path, img), IK_OK);
    EXPECT_EQ(img.bits, c.loadedBits);
    // BMP loses nothing, so the loaded file is compared exactly with the image still in memory.
    for (int y = 0; y < q.height(); ++y)
      for (int x = 0; x < q.width(); ++x) {
        const QRgb p = q.pixel(x, y);
        ASSERT_EQ(colourAt(img, x, y), (Rgb{uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p))})) << x << "," << y;
      }
  }
}

} // namespace
