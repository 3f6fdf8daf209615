// Small images made by the tests, byte builders for hand-made files, and a private folder.
#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <tiffio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "codecs/codec.h"
#include "ikimage.h"

namespace cdt {

using ik::Image;
using ik::Rgb;
using Bytes = std::vector<uint8_t>;

// A 24-bit image whose every pixel differs from its neighbours in all three channels.
inline Image rgbImage(int32_t w, int32_t h) {
  Image img;
  img.allocate(24, w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t *p = img.row(y) + 3 * x;
      p[0] = uint8_t(x * 37 + y * 11);
      p[1] = uint8_t(x * 5 + y * 53 + 7);
      p[2] = uint8_t(255 - x * 19 - y * 3);
    }
  return img;
}

// A palette image using every index of its depth, with a palette of distinct colours.
inline Image indexedImage(int bits, int32_t w, int32_t h) {
  Image img;
  img.allocate(bits, w, h);
  const int n = 1 << bits;
  for (int i = 0; i < n; ++i) img.palette[size_t(i)] = Rgb{uint8_t(i * 7 + 3), uint8_t(255 - i), uint8_t(i * 131)};
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) img.row(y)[x] = uint8_t((x * 3 + y * 5) % n);
  return img;
}

// Smooth content for the lossy format: a JPEG of it stays close to the original.
inline Image smoothImage(int32_t w, int32_t h) {
  Image img;
  img.allocate(24, w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t *p = img.row(y) + 3 * x;
      p[0] = uint8_t(x * 255 / std::max(1, w - 1));
      p[1] = uint8_t(y * 255 / std::max(1, h - 1));
      p[2] = 128;
    }
  return img;
}

inline Rgb colourAt(const Image &img, int32_t x, int32_t y) {
  if (img.bits == 24) {
    const uint8_t *p = img.row(y) + 3 * x;
    return Rgb{p[0], p[1], p[2]};
  }
  return img.palette[img.row(y)[x]];
}

// Same size and the same colour at every pixel, whatever the two depths.
inline ::testing::AssertionResult sameColours(const Image &a, const Image &b, int tolerance = 0) {
  if (a.width != b.width || a.height != b.height)
    return ::testing::AssertionFailure() << "size " << a.width << "x" << a.height << " vs " << b.width << "x"
                                         << b.height;
  for (int32_t y = 0; y < a.height; ++y)
    for (int32_t x = 0; x < a.width; ++x) {
      const Rgb p = colourAt(a, x, y), q = colourAt(b, x, y);
      if (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance || std::abs(p.b - q.b) > tolerance)
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << ": " << int(p.r) << "," << int(p.g)
                                             << "," << int(p.b) << " vs " << int(q.r) << "," << int(q.g) << ","
                                             << int(q.b);
    }
  return ::testing::AssertionSuccess();
}

// A JPEG as libjpeg writes it: w x h with `components` samples a pixel (1 grey, 3 RGB, 4 CMYK),
// each row filled by fill(y, row).
struct JpegSpec {
  int32_t width, height;
  int components = 3;
  bool progressive = false;
  int quality = 95;
  bool arithmetic = false; // arithmetic coding in place of Huffman tables
  bool manyScans = false;  // progressive, one scan for each bit of each coefficient band
};
Bytes libjpegEncode(const JpegSpec &spec, const std::function<void(int32_t, uint8_t *)> &fill);
// An image's colours as libjpeg writes them (grey samples: the red byte).
Bytes jpegOf(const Image &img, bool progressive, bool grey = false);

// A TIFF opened for writing by libtiff with the fields every test file sets: one strip of
// rowsPerStrip rows (all of them when 0), samples contiguous unless separate.
struct TiffFields {
  uint32_t width, height;
  uint16_t bps, spp, photometric;
  uint16_t compression = 1; // none
  bool separate = false;
  uint32_t rowsPerStrip = 0;
};
TIFF *libtiffCreate(const std::string &path, const TiffFields &f);
// The first of the strip byte counts (little-endian longs) in the first directory of a
// little-endian TIFF, where a test cuts them; null when the file has none.
uint8_t *stripByteCounts(Bytes &file);

// Little-endian byte building for hand-made files.
struct Builder {
  Bytes b;
  Builder &u8(std::initializer_list<int> v) {
    for (int x : v) b.push_back(uint8_t(x));
    return *this;
  }
  Builder &u16(uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
    return *this;
  }
  Builder &u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  Builder &str(const char *s) {
    while (*s) b.push_back(uint8_t(*s++));
    return *this;
  }
  Builder &zeros(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  Builder &bytes(const Bytes &v) {
    b.insert(b.end(), v.begin(), v.end());
    return *this;
  }
};

inline void writeBytes(const std::string &path, const Bytes &b) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
}

inline Bytes readBytes(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Every file in a folder, hidden ones too (where the kit's temporary files go).
inline QStringList filesIn(const std::string &folder) {
  return QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A fresh folder per test.
class TempDir {
public:
  std::string path(const std::string &name) const { return (dir.path() + "/").toStdString() + name; }

private:
  QTemporaryDir dir;
};

} // namespace cdt

namespace cdt {
// With VELDRA_CODEC_SEEDS set to a folder, the files the tests make are also kept there, one
// sub-folder per format, as seeds for the fuzzers.
inline void seed(const char *format, const std::string &name, const Bytes &b) {
  const char *root = std::getenv("VELDRA_CODEC_SEEDS");
  if (!root || b.size() > 4096) return;
  const QString dir = QString::fromLocal8Bit(root) + "/" + format;
  QDir().mkpath(dir);
  writeBytes((dir + "/").toStdString() + name, b);
}
} // namespace cdt
