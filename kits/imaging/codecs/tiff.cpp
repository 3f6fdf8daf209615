// TIFF files through libtiff, read from and written to memory. The first image of a file is read
// from its strips or tiles in any of the library's compressions; palette and grey images keep
// their depth (2 bits widen to 4), 16-bit samples are cut to 8, an alpha sample is passed over.
// Layouts the direct path does not know (CMYK, subsampled YCbCr, ...) go through the library's
// RGBA reader. Stored uncompressed: 24-bit RGB, or a palette image at its depth.
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "bytes.h"
#include "codec.h"

namespace ik::codec {

namespace {

// ---- the file in memory ----

struct MemFile {
  const uint8_t *data = nullptr; // reading
  size_t size = 0;
  Bytes *out = nullptr; // writing
  uint64_t pos = 0;
  bool failed = false; // a write the stream refused (memory)
  size_t length() const { return out ? out->size() : size; }
};

tmsize_t memRead(thandle_t h, void *buf, tmsize_t n) {
  auto *m = static_cast<MemFile *>(h);
  const uint8_t *src = m->out ? m->out->data() : m->data;
  const size_t len = m->length();
  if (n <= 0 || m->pos >= len) return 0;
  const size_t k = std::min<size_t>(size_t(n), len - size_t(m->pos));
  std::memcpy(buf, src + m->pos, k);
  m->pos += k;
  return tmsize_t(k);
}

tmsize_t memWrite(thandle_t h, void *buf, tmsize_t n) {
  auto *m = static_cast<MemFile *>(h);
  if (!m->out || n < 0) return -1;
  try {
    const size_t end = size_t(m->pos) + size_t(n);
    if (end > m->out->size()) m->out->resize(end);
    std::memcpy(m->out->data() + m->pos, buf, size_t(n));
  } catch (const std::bad_alloc &) {
    m->failed = true;
    return -1;
  }
  m->pos += uint64_t(n);
  return n;
}

toff_t memSeek(thandle_t h, toff_t off, int whence) {
  auto *m = static_cast<MemFile *>(h);
  uint64_t base = 0;
  if (whence == SEEK_CUR) base = m->pos;
  else if (whence == SEEK_END) base = m->length();
  const uint64_t to = base + off;
  if (to < base || to > (uint64_t(1) << 40)) return toff_t(-1);
  m->pos = to;
  return to;
}

int memClose(thandle_t) { return 0; }
toff_t memSize(thandle_t h) { return static_cast<MemFile *>(h)->length(); }

int memMap(thandle_t h, void **base, toff_t *size) {
  auto *m = static_cast<MemFile *>(h);
  if (m->out) return 0;
  *base = const_cast<uint8_t *>(m->data); // the library only reads through it
  *size = m->size;
  return 1;
}
void memUnmap(thandle_t, void *, toff_t) {}

// Hostile files make the library complain; the codec answers with its own result instead.
int quiet(TIFF *, void *, const char *, const char *, va_list) { return 1; }

TIFF *openMem(MemFile &m, const char *mode) {
  TIFFOpenOptions *opts = TIFFOpenOptionsAlloc();
  if (!opts) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(opts, quiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(opts, quiet, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(opts, tmsize_t(maxFileSize));
  TIFF *tif = TIFFClientOpenExt("image", mode, &m, memRead, memWrite, memSeek, memClose, memSize, memMap,
                                memUnmap, opts);
  TIFFOpenOptionsFree(opts);
  return tif;
}

struct Closer {
  TIFF *tif;
  ~Closer() {
    if (tif) TIFFClose(tif);
  }
};

// ---- reading ----

enum class Kind { Palette, Grey, Rgb };

struct Layout {
  Kind kind;
  uint32_t width, height;
  uint16_t bps, spp;
  bool separate; // one plane a sample
};

// Puts one decoded row of a strip or tile (n pixels from column x0) into image row y; plane is
// the sample a separate-plane chunk holds.
void putRow(const Layout &l, const uint8_t *src, uint32_t n, uint32_t x0, int plane, Image &img, int32_t y) {
  const int step = l.separate ? 1 : l.spp; // samples a pixel in this chunk
  if (l.kind == Kind::Rgb) {
    uint8_t *d = img.row(y) + size_t(x0) * 3;
    if (l.bps == 8) {
      if (l.separate) {
        d += plane;
        for (uint32_t x = 0; x < n; ++x, d += 3) *d = src[x];
      } else {
        for (uint32_t x = 0; x < n; ++x, src += step, d += 3) {
          d[0] = src[0];
          d[1] = src[1];
          d[2] = src[2];
        }
      }
    } else { // 16 bits, native order after the library's swab
      uint16_t v[3];
      if (l.separate) {
        d += plane;
        for (uint32_t x = 0; x < n; ++x, d += 3) {
          std::memcpy(v, src + 2 * x, 2);
          *d = uint8_t(v[0] >> 8);
        }
      } else {
        for (uint32_t x = 0; x < n; ++x, src += 2 * step, d += 3) {
          std::memcpy(v, src, 6);
          d[0] = uint8_t(v[0] >> 8);
          d[1] = uint8_t(v[1] >> 8);
          d[2] = uint8_t(v[2] >> 8);
        }
      }
    }
    return;
  }
  uint8_t *d = img.row(y) + x0;
  if (l.bps < 8) {
    unpackRow(src, l.bps, int32_t(n), d);
  } else if (l.bps == 8) {
    for (uint32_t x = 0; x < n; ++x, src += step) d[x] = *src;
  } else {
    for (uint32_t x = 0; x < n; ++x, src += 2 * step) {
      uint16_t v;
      std::memcpy(&v, src, 2);
      d[x] = uint8_t(v >> 8);
    }
  }
}

int32_t readDirect(TIFF *tif, const Layout &l, Image &img) {
  const bool tiled = TIFFIsTiled(tif);
  uint32_t cw = l.width, ch = 0;
  if (tiled) {
    if (!TIFFGetField(tif, TIFFTAG_TILEWIDTH, &cw) || !TIFFGetField(tif, TIFFTAG_TILELENGTH, &ch)) return IK_E_FORMAT;
    if (cw == 0 || ch == 0 || cw > 65536 || ch > 65536) return IK_E_FORMAT;
    // a tile far larger than the whole image only serves to make us allocate
    if (uint64_t(cw) * ch > 4 * uint64_t(l.width) * l.height + (uint64_t(1) << 20)) return IK_E_FORMAT;
  } else {
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &ch);
    if (ch == 0 || ch > l.height) ch = l.height;
  }
  const uint64_t chunkSamples = l.separate ? 1 : l.spp;
  const uint64_t rowBytes = (uint64_t(cw) * chunkSamples * l.bps + 7) / 8;
  const uint64_t chunkBytes = rowBytes * ch;
  if (chunkBytes == 0 || chunkBytes > maxFileSize) return IK_E_FORMAT;
  // Whole 8-bit RGB or 8-bit index rows, contiguous, are laid out as the image keeps them.
  const bool direct = !tiled && !l.separate && l.bps == 8 &&
                      ((l.kind == Kind::Rgb && l.spp == 3) || (l.kind != Kind::Rgb && l.spp == 1)) &&
                      rowBytes == img.stride;
  Bytes buf(direct ? 0 : static_cast<size_t>(chunkBytes));
  // Planes past the ones the image keeps (alpha, extra samples) are not read at all.
  const int planes = l.separate ? (l.kind == Kind::Rgb ? 3 : 1) : 1;
  for (int p = 0; p < planes; ++p) {
    for (uint32_t y0 = 0; y0 < l.height; y0 += ch) {
      const uint32_t rows = std::min(ch, l.height - y0);
      if (!tiled) {
        const uint32_t strip = TIFFComputeStrip(tif, y0, uint16_t(p));
        const tmsize_t want = tmsize_t(rowBytes * rows);
        if (direct) {
          // The strip's rows are the image's rows byte for byte: decode straight into them.
          if (TIFFReadEncodedStrip(tif, strip, img.row(int32_t(y0)), want) < want) return IK_E_FORMAT;
          continue;
        }
        if (TIFFReadEncodedStrip(tif, strip, buf.data(), want) < want) return IK_E_FORMAT;
        for (uint32_t r = 0; r < rows; ++r)
          putRow(l, buf.data() + r * rowBytes, l.width, 0, p, img, int32_t(y0 + r));
        continue;
      }
      for (uint32_t x0 = 0; x0 < l.width; x0 += cw) {
        const uint32_t tile = TIFFComputeTile(tif, x0, y0, 0, uint16_t(p));
        if (TIFFReadEncodedTile(tif, tile, buf.data(), tmsize_t(chunkBytes)) < tmsize_t(chunkBytes))
          return IK_E_FORMAT;
        const uint32_t cols = std::min(cw, l.width - x0);
        for (uint32_t r = 0; r < rows; ++r)
          putRow(l, buf.data() + r * rowBytes, cols, x0, p, img, int32_t(y0 + r));
      }
    }
  }
  return IK_OK;
}

int32_t readRgba(TIFF *tif, uint32_t w, uint32_t h, Image &img) {
  char message[1024];
  if (!TIFFRGBAImageOK(tif, message)) return IK_E_FORMAT;
  if (!img.allocate(24, int32_t(w), int32_t(h))) return IK_E_FORMAT;
  std::vector<uint32_t> raster(size_t(w) * h);
  if (!TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) return IK_E_FORMAT;
  const uint32_t *s = raster.data();
  uint8_t *d = img.data.data();
  for (size_t i = 0, n = raster.size(); i < n; ++i, d += 3) {
    d[0] = uint8_t(TIFFGetR(s[i]));
    d[1] = uint8_t(TIFFGetG(s[i]));
    d[2] = uint8_t(TIFFGetB(s[i]));
  }
  return IK_OK;
}

int32_t readTiff(TIFF *tif, Image &img) {
  uint32_t w = 0, h = 0;
  if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h)) return IK_E_FORMAT;
  if (!sizeAllowed(w, h)) return IK_E_FORMAT;
  uint16_t bps = 1, spp = 1, planar = PLANARCONFIG_CONTIG, photometric = 0, compression = COMPRESSION_NONE,
           format = SAMPLEFORMAT_UINT;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
    photometric = spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  if (spp == 0 || spp > 16) return IK_E_FORMAT;
  if (format != SAMPLEFORMAT_UINT && format != SAMPLEFORMAT_VOID) return IK_E_FORMAT;

  if (photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG) {
    // the JPEG codec converts to RGB itself
    TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    photometric = PHOTOMETRIC_RGB;
  }

  Layout l{Kind::Grey, w, h, bps, spp, planar == PLANARCONFIG_SEPARATE};
  int bits = 0;
  const bool small = bps == 1 || bps == 2 || bps == 4;
  if (compression == COMPRESSION_OJPEG) {
    bits = 0; // the old JPEG scheme is left to the RGBA reader
  } else if (photometric == PHOTOMETRIC_PALETTE && spp == 1 && (small || bps == 8)) {
    l.kind = Kind::Palette;
    bits = bps == 1 ? 1 : bps == 8 ? 8 : 4;
  } else if ((photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE) &&
             ((small && spp == 1) || bps == 8 || bps == 16)) {
    l.kind = Kind::Grey;
    bits = bps == 1 ? 1 : small ? 4 : 8;
  } else if (photometric == PHOTOMETRIC_RGB && spp >= 3 && (bps == 8 || bps == 16)) {
    l.kind = Kind::Rgb;
    bits = 24;
  }
  if (bits == 0) return readRgba(tif, w, h, img);

  if (!img.allocate(bits, int32_t(w), int32_t(h))) return IK_E_FORMAT;
  int entries = 0;
  if (l.kind == Kind::Palette) {
    uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b) return IK_E_FORMAT;
    entries = 1 << bps; // the library holds a map of exactly this many entries
    // Some writers give 8-bit map values; real 16-bit maps always use the high byte.
    bool eight = true;
    for (int i = 0; i < entries && eight; ++i) eight = r[i] < 256 && g[i] < 256 && b[i] < 256;
    const int shift = eight ? 0 : 8;
    for (int i = 0; i < entries; ++i)
      img.palette[size_t(i)] = Rgb{uint8_t(r[i] >> shift), uint8_t(g[i] >> shift), uint8_t(b[i] >> shift)};
  } else if (l.kind == Kind::Grey) {
    const int levels = bps >= 8 ? 256 : 1 << bps;
    entries = levels;
    const bool white = photometric == PHOTOMETRIC_MINISWHITE;
    for (int i = 0; i < levels; ++i) {
      const uint8_t v = uint8_t(i * 255 / (levels - 1));
      img.palette[size_t(i)] = white ? Rgb{uint8_t(255 - v), uint8_t(255 - v), uint8_t(255 - v)} : Rgb{v, v, v};
    }
  }
  if (const int32_t r = readDirect(tif, l, img); r != IK_OK) return r;
  if (img.indexed()) clampIndexes(img, entries);
  return IK_OK;
}

} // namespace

int32_t decodeTiff(const uint8_t *data, size_t size, Image &out) {
  out.clear();
  if (size < 8) return IK_E_FORMAT;
  MemFile m;
  m.data = data;
  m.size = size;
  TIFF *tif = openMem(m, "r");
  if (!tif) return IK_E_FORMAT;
  Closer closer{tif};
  int32_t r;
  try {
    r = readTiff(tif, out);
  } catch (const std::bad_alloc &) {
    r = IK_E_MEMORY;
  }
  if (r != IK_OK) out.clear();
  return r;
}

int32_t encodeTiff(const Image &img, Bytes &out) {
  out.clear();
  if (img.empty()) return IK_E_NOIMAGE;
  MemFile m;
  m.out = &out;
  TIFF *tif = openMem(m, "w");
  if (!tif) return IK_E_FILE;
  const bool rgb = img.bits == 24;
  const uint32_t rowBytes = uint32_t((uint64_t(img.width) * uint64_t(img.bits) + 7) / 8);
  bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(img.width)) &&
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(img.height)) &&
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(rgb ? 8 : img.bits)) &&
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(rgb ? 3 : 1)) &&
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(rgb ? PHOTOMETRIC_RGB : PHOTOMETRIC_PALETTE)) &&
            TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_NONE)) &&
            TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG)) &&
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, std::max<uint32_t>(1, 65536 / std::max<uint32_t>(rowBytes, 1))) &&
            TIFFSetField(tif, TIFFTAG_XRESOLUTION, 72.0) && TIFFSetField(tif, TIFFTAG_YRESOLUTION, 72.0) &&
            TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
  std::vector<uint16_t> map;
  if (ok && !rgb) {
    const int n = 1 << img.bits;
    map.assign(size_t(3 * n), 0);
    for (int i = 0; i < n && i < img.paletteSize; ++i) {
      map[size_t(i)] = uint16_t(img.palette[size_t(i)].r * 257);
      map[size_t(n + i)] = uint16_t(img.palette[size_t(i)].g * 257);
      map[size_t(2 * n + i)] = uint16_t(img.palette[size_t(i)].b * 257);
    }
    ok = TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + n, map.data() + 2 * n);
  }
  Bytes row(rowBytes);
  for (int32_t y = 0; ok && y < img.height; ++y) {
    if (rgb)
      std::memcpy(row.data(), img.row(y), rowBytes);
    else
      packRow(img.row(y), img.bits, img.width, row.data());
    ok = TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) == 1;
  }
  if (ok) ok = TIFFFlush(tif) == 1;
  TIFFClose(tif);
  if (!ok || m.failed) {
    out.clear();
    return m.failed ? IK_E_MEMORY : IK_E_FILE;
  }
  return IK_OK;
}

} // namespace ik::codec
