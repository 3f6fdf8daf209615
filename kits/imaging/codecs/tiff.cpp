// TIFF files through libtiff. The first image of a file is read from its strips or tiles in any
// of the library's compressions, a strip or tile at a time: palette images and grey of 1, 2 or 4
// bits keep their depth (2 bits widen to 4); grey of any other depth from 3 to 16 bits (or of 32),
// signed or floating-point grey, 16-bit RGB,
// CMYK and CIE L*a*b* are reduced to 8-bit grey or 24-bit colour, rounding to the nearest level;
// premultiplied alpha is taken out of the colours and any other alpha sample is passed over.
// Layouts the codec does not know (subsampled YCbCr, ...) go through the library's RGBA reader.
// Every layout is turned as its orientation tag says. Stored uncompressed: 24-bit RGB, or a
// palette image at its depth.
#include <tiffio.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "bytes.h"
#include "codec.h"
#include "../ikchunks.h"

namespace ik::codec {

namespace {

// ---- the file: in memory, or an open file read and written at offsets ----

struct Stream {
  const uint8_t *data = nullptr; // reading from memory
  size_t size = 0;
  Bytes *out = nullptr; // writing to memory
  int fd = -1;          // reading or writing a file
  uint64_t fileEnd = 0; // the file's length
  uint64_t pos = 0;
  uint64_t writeBackFrom = 0; // writing a file: what the system was not yet asked to write back
  bool failed = false;        // a write the stream refused (memory, disk)
  // While pixel data decodes, a codec's warning means data that ended early or is damaged (a
  // fax or JPEG strip cut short, which the codec fills in white or grey and calls a success).
  bool watching = false, warned = false;
  uint64_t length() const { return fd >= 0 ? fileEnd : out ? out->size() : size; }
};

tmsize_t memRead(thandle_t h, void *buf, tmsize_t n) {
  auto *m = static_cast<Stream *>(h);
  const uint64_t len = m->length();
  if (n <= 0 || m->pos >= len) return 0;
  const size_t k = size_t(std::min<uint64_t>(uint64_t(n), len - m->pos));
  if (m->fd >= 0) {
    size_t done = 0;
    while (done < k) {
      const ssize_t r = ::pread(m->fd, static_cast<uint8_t *>(buf) + done, k - done, off_t(m->pos + done));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      done += size_t(r);
    }
    m->pos += done;
    return tmsize_t(done);
  }
  std::memcpy(buf, (m->out ? m->out->data() : m->data) + m->pos, k);
  m->pos += k;
  return tmsize_t(k);
}

tmsize_t memWrite(thandle_t h, void *buf, tmsize_t n) {
  auto *m = static_cast<Stream *>(h);
  if (n < 0 || (!m->out && m->fd < 0)) return -1;
  if (m->fd >= 0) {
    size_t done = 0;
    while (done < size_t(n)) {
      const ssize_t r = ::pwrite(m->fd, static_cast<uint8_t *>(buf) + done, size_t(n) - done, off_t(m->pos + done));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) {
        m->failed = true;
        return -1;
      }
      done += size_t(r);
    }
  } else {
    try {
      const size_t end = size_t(m->pos) + size_t(n);
      if (end > m->out->size()) m->out->resize(end);
      std::memcpy(m->out->data() + m->pos, buf, size_t(n));
    } catch (const std::bad_alloc &) {
      m->failed = true;
      return -1;
    }
  }
  m->pos += uint64_t(n);
  if (m->fd >= 0) {
    m->fileEnd = std::max(m->fileEnd, m->pos);
    // the strips go out in order, the directory last
    if (m->pos == m->fileEnd) startWriteBack(m->fd, m->writeBackFrom, m->pos);
  }
  return n;
}

toff_t memSeek(thandle_t h, toff_t off, int whence) {
  auto *m = static_cast<Stream *>(h);
  uint64_t base = 0;
  if (whence == SEEK_CUR) base = m->pos;
  else if (whence == SEEK_END) base = m->length();
  const uint64_t to = base + off;
  if (to < base || to > (uint64_t(1) << 40)) return toff_t(-1);
  m->pos = to;
  return to;
}

int memClose(thandle_t) { return 0; }
toff_t memSize(thandle_t h) { return static_cast<Stream *>(h)->length(); }

// Memory is handed to the library as a map; a file is read a strip at a time, and uncompressed
// strips go straight from the file into the image.
int memMap(thandle_t h, void **base, toff_t *size) {
  auto *m = static_cast<Stream *>(h);
  if (m->out || m->fd >= 0) return 0;
  *base = const_cast<uint8_t *>(m->data); // the library only reads through it
  *size = m->size;
  return 1;
}
void memUnmap(thandle_t, void *, toff_t) {}

// Hostile files make the library complain; the codec answers with its own result instead.
int quiet(TIFF *, void *, const char *, const char *, va_list) { return 1; }
int noteWarning(TIFF *, void *stream, const char *module, const char *, va_list) {
  // The old JPEG scheme settles a disagreement between its tags and its data on its first read,
  // and says so: that is no damage.
  if (module && std::strcmp(module, "OJPEGSubsamplingCorrect") == 0) return 1;
  auto *m = static_cast<Stream *>(stream);
  if (m->watching) m->warned = true;
  return 1;
}

TIFF *openStream(Stream &m, const char *mode) {
  TIFFOpenOptions *opts = TIFFOpenOptionsAlloc();
  if (!opts) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(opts, quiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(opts, noteWarning, &m);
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

// Runs a read of pixel data; true when it succeeded without a warning from the codec.
template <class F> bool cleanly(TIFF *tif, F &&read) {
  auto *m = static_cast<Stream *>(TIFFClientdata(tif));
  m->watching = true;
  m->warned = false;
  const bool ok = read();
  m->watching = false;
  return ok && !m->warned;
}

enum class Kind { Palette, Grey, Rgb, Cmyk, Lab };

struct Layout {
  Kind kind = Kind::Grey;
  uint32_t width = 0, height = 0;
  uint16_t bps = 8, spp = 1, format = SAMPLEFORMAT_UINT;
  bool separate = false; // one plane a sample
  int alpha = -1;        // the sample holding associated (premultiplied) alpha, or -1
  bool white = false;    // grey: 0 is white
  bool iccLab = false;   // Lab: a and b stored offset by half their range rather than signed

  int colours() const { return kind == Kind::Cmyk ? 4 : (kind == Kind::Rgb || kind == Kind::Lab) ? 3 : 1; }
  // Palette indexes, grey of 1, 2, 4 or 8 bits and 8-bit RGB are kept as the file holds them;
  // every other layout (grey of 3, 5, 6 or 7 bits among them) goes through rows of 16-bit samples.
  bool narrow() const {
    if (kind == Kind::Palette) return true;
    if (kind == Kind::Grey && (bps == 1 || bps == 2 || bps == 4) && spp == 1 && format == SAMPLEFORMAT_UINT)
      return true;
    return (kind == Kind::Grey || kind == Kind::Rgb) && bps == 8 && format == SAMPLEFORMAT_UINT && alpha < 0;
  }
  // The planes a separate-plane file must be read for; the others (extra samples) are passed over.
  int planesNeeded() const {
    if (!separate) return 1;
    return std::min<int>(spp, alpha >= 0 ? alpha + 1 : colours());
  }
  // The planes actually read: kept layouts pass over alpha too.
  int planesRead() const { return narrow() && separate ? (kind == Kind::Rgb ? 3 : 1) : planesNeeded(); }
};

// Puts one decoded row of a strip or tile (n pixels from column x0) into image row y, for the
// layouts kept as they are; plane is the sample a separate-plane chunk holds.
void putNarrowRow(const Layout &l, const uint8_t *src, uint32_t n, uint32_t x0, int plane, Image &img, int32_t y) {
  const int step = l.separate ? 1 : l.spp; // samples a pixel in this chunk
  if (l.kind == Kind::Rgb) {
    uint8_t *d = img.row(y) + size_t(x0) * 3;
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
    return;
  }
  uint8_t *d = img.row(y) + x0;
  if (l.bps < 8)
    unpackRow(src, l.bps, int32_t(n), d);
  else
    for (uint32_t x = 0; x < n; ++x, src += step) d[x] = *src;
}

// n samples of a decoded row as 16-bit values at out[0], out[step], ... Signed samples are
// offset by half their range, so that their lowest value is black; floating-point samples run
// from 0 to 1. The library has already put 16- and 32-bit samples into native order.
void widenSamples(const Layout &l, const uint8_t *src, size_t n, uint16_t *out, size_t step) {
  const bool flip = l.format == SAMPLEFORMAT_INT;
  switch (l.bps) {
  case 8: {
    const unsigned x = flip ? 0x80 : 0;
    for (size_t i = 0; i < n; ++i) out[i * step] = uint16_t((src[i] ^ x) * 257);
    return;
  }
  case 16: {
    const uint16_t x = flip ? 0x8000 : 0;
    for (size_t i = 0; i < n; ++i) {
      uint16_t v;
      std::memcpy(&v, src + 2 * i, 2);
      out[i * step] = uint16_t(v ^ x);
    }
    return;
  }
  case 32:
    for (size_t i = 0; i < n; ++i) {
      if (l.format == SAMPLEFORMAT_IEEEFP) {
        float f;
        std::memcpy(&f, src + 4 * i, 4);
        out[i * step] = !(f > 0.0f) ? 0 : f >= 1.0f ? 65535 : uint16_t(f * 65535.0f + 0.5f);
      } else {
        uint32_t v;
        std::memcpy(&v, src + 4 * i, 4);
        if (flip) v ^= 0x80000000u;
        out[i * step] = uint16_t((uint64_t(v) + 32768) / 65537); // 65537 * 65535 == 2^32 - 1
      }
    }
    return;
  default: { // packed samples of 1 to 15 bits, most significant bit first
    const uint32_t top = (1u << l.bps) - 1, sign = flip ? 1u << (l.bps - 1) : 0;
    size_t bit = 0;
    for (size_t i = 0; i < n; ++i) {
      uint32_t v = 0;
      for (int k = 0; k < l.bps; ++k, ++bit) v = (v << 1) | ((src[bit >> 3] >> (7 - (bit & 7))) & 1u);
      v ^= sign;
      out[i * step] = uint16_t((v * 65535u + top / 2) / top);
    }
    return;
  }
  }
}

inline uint8_t to8(uint32_t v16) { return uint8_t((v16 + 128) / 257); }

// Colour out of premultiplied alpha; a pixel without coverage has no colour to recover.
inline uint32_t unmultiply(uint32_t c, uint32_t a) {
  return a == 0 ? 0 : uint32_t(std::min<uint64_t>(65535, (uint64_t(c) * 65535 + a / 2) / a));
}

// Linear light (16 bits) to the sRGB curve (8 bits).
const uint8_t *srgbCurve() {
  static const std::vector<uint8_t> table = [] {
    std::vector<uint8_t> t(65536);
    for (size_t i = 0; i < t.size(); ++i) {
      const double c = double(i) / 65535.0;
      const double v = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
      t[i] = uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
    }
    return t;
  }();
  return table.data();
}

// CIE L*a*b* (D50, as TIFF defines it) to sRGB: through XYZ, adapted to sRGB's white (Bradford).
void labToRgb(double L, double a, double b, uint8_t *d) {
  const double fy = (L + 16.0) / 116.0, fx = fy + a / 500.0, fz = fy - b / 200.0;
  auto finv = [](double t) { return t > 6.0 / 29.0 ? t * t * t : 3.0 * (6.0 / 29.0) * (6.0 / 29.0) * (t - 4.0 / 29.0); };
  const double X = 0.9642 * finv(fx), Y = finv(fy), Z = 0.8249 * finv(fz);
  const double lin[3] = {3.1338561 * X - 1.6168667 * Y - 0.4906146 * Z, -0.9787684 * X + 1.9161415 * Y + 0.0334540 * Z,
                         0.0719453 * X - 0.2289914 * Y + 1.4052427 * Z};
  const uint8_t *curve = srgbCurve();
  for (int i = 0; i < 3; ++i) d[i] = curve[size_t(std::lround(std::clamp(lin[i], 0.0, 1.0) * 65535.0))];
}

// n pixels of spp 16-bit samples each into image row d (8-bit grey indexes or RGB).
void putWideRow(const Layout &l, const uint16_t *s, uint32_t n, uint8_t *d) {
  const size_t spp = l.spp;
  switch (l.kind) {
  case Kind::Grey:
    for (uint32_t x = 0; x < n; ++x, s += spp) {
      uint32_t v = l.alpha >= 0 ? unmultiply(s[0], s[l.alpha]) : s[0];
      if (l.white) v = 65535 - v;
      d[x] = to8(v);
    }
    return;
  case Kind::Rgb:
    for (uint32_t x = 0; x < n; ++x, s += spp, d += 3) {
      if (l.alpha >= 0) {
        const uint32_t a = s[l.alpha];
        for (int i = 0; i < 3; ++i) d[i] = to8(unmultiply(s[i], a));
      } else {
        for (int i = 0; i < 3; ++i) d[i] = to8(s[i]);
      }
    }
    return;
  case Kind::Cmyk:
    // each ink takes its share of what black leaves, rounded to the nearest level
    for (uint32_t x = 0; x < n; ++x, s += spp, d += 3) {
      const uint64_t k = 65535u - s[3];
      for (int i = 0; i < 3; ++i) d[i] = uint8_t(((65535u - s[i]) * k + 65535u * 257u / 2) / (65535u * 257u));
    }
    return;
  case Kind::Lab:
    for (uint32_t x = 0; x < n; ++x, s += spp, d += 3) {
      // CIELab keeps a and b signed, ICCLab offsets them by half their range
      double ab[2];
      for (int i = 0; i < 2; ++i) {
        if (l.bps == 8) {
          const int raw = to8(s[1 + i]);
          ab[i] = l.iccLab ? raw - 128 : int8_t(uint8_t(raw));
        } else {
          ab[i] = (l.iccLab ? double(s[1 + i]) - 32768.0 : double(int16_t(s[1 + i]))) / 256.0;
        }
      }
      labToRgb(s[0] * (100.0 / 65535.0), ab[0], ab[1], d);
    }
    return;
  case Kind::Palette: return;
  }
}

// Uncompressed contiguous strips straight from the file, in bands of rows on every core: each
// band reads its rows at their place in the file (into the image itself where the file's rows are
// the image's) and converts them, so the pages of a large image are filled by all cores at once.
// IK_OK, a failure, or kNotPlain for a layout this does not take (compressed, tiled, separate
// planes, bits that the library would reverse or bytes it would swap, strips it would mend).
constexpr int32_t kNotPlain = 1;

int32_t readPlainStrips(TIFF *tif, const Stream &m, uint16_t compression, const Layout &l, Image &img) {
  uint16_t fill = FILLORDER_MSB2LSB;
  TIFFGetFieldDefaulted(tif, TIFFTAG_FILLORDER, &fill);
  if (compression != COMPRESSION_NONE || TIFFIsTiled(tif) || l.separate || fill != FILLORDER_MSB2LSB ||
      (l.bps > 8 && TIFFIsByteSwapped(tif)))
    return kNotPlain;
  uint32_t ch = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &ch);
  if (ch == 0 || ch > l.height) ch = l.height;
  const uint64_t rowBytes = (uint64_t(l.width) * l.spp * l.bps + 7) / 8;
  const uint32_t strips = (l.height + ch - 1) / ch;
  uint64_t *offsets = nullptr, *counts = nullptr;
  if (TIFFNumberOfStrips(tif) != strips || !TIFFGetField(tif, TIFFTAG_STRIPOFFSETS, &offsets) ||
      !TIFFGetField(tif, TIFFTAG_STRIPBYTECOUNTS, &counts) || !offsets || !counts)
    return kNotPlain;
  const uint64_t length = m.length();
  for (uint32_t s = 0; s < strips; ++s) {
    const uint64_t want = rowBytes * std::min(ch, l.height - s * ch);
    if (counts[s] < want || offsets[s] > length || length - offsets[s] < want) return kNotPlain;
  }
  const bool narrow = l.narrow();
  const bool direct = narrow && l.bps == 8 && ((l.kind == Kind::Rgb && l.spp == 3) || (l.kind != Kind::Rgb && l.spp == 1)) &&
                      rowBytes == img.stride;
  img.data.willFillAll();
  // rows a band converts at a time: about a megabyte
  const uint32_t batch = uint32_t(std::clamp<uint64_t>((uint64_t(1) << 20) / rowBytes, 1, ch));
  std::atomic<int32_t> result{IK_OK};
  parallelChunks(int32_t(l.height), int32_t(batch), int64_t(rowBytes), [&](int32_t y0, int32_t y1) {
    try {
      Bytes buf(direct ? 0 : size_t(rowBytes * batch));
      std::vector<uint16_t> wide(narrow ? 0 : size_t(l.width) * l.spp);
      for (uint32_t y = uint32_t(y0); y < uint32_t(y1) && result.load(std::memory_order_relaxed) == IK_OK;) {
        const uint32_t s = y / ch, r = y % ch;
        const uint32_t n = std::min({uint32_t(y1) - y, ch - r, direct ? ch : batch});
        const uint64_t at = offsets[s] + r * rowBytes, bytes = n * rowBytes;
        uint8_t *into = direct ? img.row(int32_t(y)) : buf.data();
        if (m.fd >= 0) {
          for (uint64_t done = 0; done < bytes;) {
            const ssize_t k = ::pread(m.fd, into + done, size_t(bytes - done), off_t(at + done));
            if (k < 0 && errno == EINTR) continue;
            if (k <= 0) {
              result = IK_E_FORMAT; // the file shrank under us
              return;
            }
            done += uint64_t(k);
          }
        } else {
          std::memcpy(into, (m.out ? m.out->data() : m.data) + at, size_t(bytes));
        }
        for (uint32_t k = 0; !direct && k < n; ++k) {
          const uint8_t *row = buf.data() + k * rowBytes;
          if (narrow) {
            putNarrowRow(l, row, l.width, 0, 0, img, int32_t(y + k));
          } else {
            widenSamples(l, row, size_t(l.width) * l.spp, wide.data(), 1);
            putWideRow(l, wide.data(), l.width, img.row(int32_t(y + k)));
          }
        }
        y += n;
      }
    } catch (const std::bad_alloc &) {
      result = IK_E_MEMORY;
    }
  });
  return result;
}

int32_t readChunks(TIFF *tif, const Layout &l, Image &img) {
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
  const bool narrow = l.narrow();
  // Whole 8-bit RGB or 8-bit index rows, contiguous, are laid out as the image keeps them.
  const bool direct = narrow && !tiled && !l.separate && l.bps == 8 &&
                      ((l.kind == Kind::Rgb && l.spp == 3) || (l.kind != Kind::Rgb && l.spp == 1)) &&
                      rowBytes == img.stride;
  // Planes past the ones the image needs (alpha, extra samples) are not read at all.
  const int planes = l.planesRead();
  // Wide layouts on separate planes need every plane of a chunk at once; the buffers take memory
  // only as far as the chunks really decode.
  std::vector<Pixels> bufs(direct ? 0 : (!narrow && l.separate) ? size_t(planes) : 1);
  for (Pixels &b : bufs) b.assignZero(size_t(chunkBytes));
  std::vector<uint16_t> wide(narrow ? 0 : size_t(cw) * l.spp);
  const int bpp = img.bytesPerPixel();
  auto readChunk = [&](uint32_t x0, uint32_t y0, uint32_t rows, int p, uint8_t *into) {
    return cleanly(tif, [&] {
      if (tiled)
        return TIFFReadEncodedTile(tif, TIFFComputeTile(tif, x0, y0, 0, uint16_t(p)), into, tmsize_t(chunkBytes)) >=
               tmsize_t(chunkBytes);
      const tmsize_t want = tmsize_t(rowBytes * rows);
      return TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, y0, uint16_t(p)), into, want) >= want;
    });
  };
  for (uint32_t y0 = 0; y0 < l.height; y0 += ch) {
    const uint32_t rows = std::min(ch, l.height - y0);
    for (uint32_t x0 = 0; x0 < l.width; x0 += cw) {
      const uint32_t cols = std::min(cw, l.width - x0);
      if (direct) {
        // The strip's rows are the image's rows byte for byte: decode straight into them.
        if (!readChunk(0, y0, rows, 0, img.row(int32_t(y0)))) return IK_E_FORMAT;
        continue;
      }
      if (narrow) {
        for (int p = 0; p < planes; ++p) {
          if (!readChunk(x0, y0, rows, p, bufs[0].data())) return IK_E_FORMAT;
          for (uint32_t r = 0; r < rows; ++r)
            putNarrowRow(l, bufs[0].data() + r * rowBytes, cols, x0, p, img, int32_t(y0 + r));
        }
        continue;
      }
      for (int p = 0; p < int(bufs.size()); ++p)
        if (!readChunk(x0, y0, rows, p, bufs[size_t(p)].data())) return IK_E_FORMAT;
      for (uint32_t r = 0; r < rows; ++r) {
        if (l.separate) {
          for (int p = 0; p < planes; ++p)
            widenSamples(l, bufs[size_t(p)].data() + r * rowBytes, cols, wide.data() + p, l.spp);
        } else {
          widenSamples(l, bufs[0].data() + r * rowBytes, size_t(cols) * l.spp, wide.data(), 1);
        }
        putWideRow(l, wide.data(), cols, img.row(int32_t(y0 + r)) + size_t(x0) * bpp);
      }
    }
  }
  return IK_OK;
}

// Separate planes are read one after the other, each a strip or tile at a time; when a plane is
// one strip, a broken plane behind a whole one would be found only once the whole ones had been
// decoded into the image (gigabytes of work for a file of a few hundred bytes). So the first row
// of every plane the image needs is decoded before the image is allocated.
bool planesStart(TIFF *tif, const Layout &l) {
  uint32_t cw = l.width;
  if (TIFFIsTiled(tif) && !TIFFGetField(tif, TIFFTAG_TILEWIDTH, &cw)) return false;
  const uint64_t rowBytes = (uint64_t(cw) * l.bps + 7) / 8;
  if (rowBytes == 0 || rowBytes > maxFileSize) return false;
  Bytes row(static_cast<size_t>(rowBytes));
  for (int p = 0; p < l.planesRead(); ++p) {
    const bool ok = cleanly(tif, [&] {
      const tmsize_t want = tmsize_t(rowBytes);
      return TIFFIsTiled(tif) ? TIFFReadEncodedTile(tif, TIFFComputeTile(tif, 0, 0, 0, uint16_t(p)), row.data(), want) >= want
                              : TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, 0, uint16_t(p)), row.data(), want) >= want;
    });
    if (!ok) return false;
  }
  return true;
}

// Layouts the codec does not read itself (subsampled YCbCr, the old JPEG scheme, ...) through
// the library's RGBA reader, a band of strips or tiles at a time.
int32_t readRgba(TIFF *tif, uint32_t w, uint32_t h, Image &img) {
  char message[1024];
  if (!TIFFRGBAImageOK(tif, message)) return IK_E_FORMAT;
  TIFFRGBAImage rgba;
  if (!TIFFRGBAImageBegin(&rgba, tif, 0, message)) return IK_E_FORMAT;
  struct End {
    TIFFRGBAImage *r;
    ~End() { TIFFRGBAImageEnd(r); }
  } end{&rgba};
  // Rows in stored order: the orientation is applied afterwards, as for every other layout.
  rgba.req_orientation = ORIENTATION_TOPLEFT;
  rgba.orientation = ORIENTATION_TOPLEFT;
  uint32_t chunk = 0;
  if (TIFFIsTiled(tif))
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &chunk);
  else
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &chunk);
  chunk = std::clamp<uint32_t>(chunk, 1, h);
  const uint32_t band = std::min(h, chunk * std::max<uint32_t>(1, 64 / chunk));
  if (!img.allocate(24, int32_t(w), int32_t(h))) return IK_E_FORMAT;
  Pixels raster;
  raster.assignZero(size_t(w) * band * 4);
  auto *px = reinterpret_cast<uint32_t *>(raster.data());
  const bool premultiplied = rgba.alpha != 0; // the reader premultiplies unassociated alpha too
  for (uint32_t y0 = 0; y0 < h; y0 += band) {
    const uint32_t rows = std::min(band, h - y0);
    rgba.row_offset = int(y0);
    rgba.col_offset = 0;
    if (!cleanly(tif, [&] { return TIFFRGBAImageGet(&rgba, px, w, rows) != 0; })) return IK_E_FORMAT;
    for (uint32_t r = 0; r < rows; ++r) {
      const uint32_t *s = px + size_t(r) * w;
      uint8_t *d = img.row(int32_t(y0 + r));
      for (uint32_t x = 0; x < w; ++x, d += 3) {
        const uint32_t v = s[x], a = TIFFGetA(v);
        const uint32_t c[3] = {TIFFGetR(v), TIFFGetG(v), TIFFGetB(v)};
        for (int i = 0; i < 3; ++i)
          d[i] = !premultiplied ? uint8_t(c[i]) : a == 0 ? 0 : uint8_t(std::min<uint32_t>(255, (c[i] * 255 + a / 2) / a));
      }
    }
  }
  return IK_OK;
}

// Turns the stored rows into the rows the orientation tag says are shown.
bool orient(Image &img, uint16_t o) {
  if (o <= ORIENTATION_TOPLEFT || o > ORIENTATION_LEFTBOT) return true;
  const size_t bpp = size_t(img.bytesPerPixel());
  const int32_t w = img.width, h = img.height;
  if (o <= ORIENTATION_BOTLEFT) {
    if (o != ORIENTATION_BOTLEFT) // mirrored left to right
      for (int32_t y = 0; y < h; ++y) {
        uint8_t *r = img.row(y);
        for (int32_t a = 0, b = w - 1; a < b; ++a, --b)
          for (size_t i = 0; i < bpp; ++i) std::swap(r[size_t(a) * bpp + i], r[size_t(b) * bpp + i]);
      }
    if (o != ORIENTATION_TOPRIGHT) // upside down
      for (int32_t a = 0, b = h - 1; a < b; ++a, --b) std::swap_ranges(img.row(a), img.row(a) + img.stride, img.row(b));
    return true;
  }
  // Rows stored as columns: the shown image is h wide and w high.
  Image t;
  if (!t.allocate(img.bits, h, w)) return false;
  t.palette = img.palette;
  t.paletteSize = img.paletteSize;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t *s = img.row(y);
    for (int32_t x = 0; x < w; ++x, s += bpp) {
      const int32_t dx = (o == ORIENTATION_LEFTTOP || o == ORIENTATION_LEFTBOT) ? y : h - 1 - y;
      const int32_t dy = (o == ORIENTATION_LEFTTOP || o == ORIENTATION_RIGHTTOP) ? x : w - 1 - x;
      std::memcpy(t.row(dy) + size_t(dx) * bpp, s, bpp);
    }
  }
  img = std::move(t);
  return true;
}

int32_t readTiff(TIFF *tif, const Stream &m, Image &img) {
  const uint64_t fileSize = m.length();
  uint32_t w = 0, h = 0;
  if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h)) return IK_E_FORMAT;
  if (!sizeAllowed(w, h)) return IK_E_FORMAT;
  uint16_t bps = 1, spp = 1, planar = PLANARCONFIG_CONTIG, photometric = 0, compression = COMPRESSION_NONE,
           format = SAMPLEFORMAT_UINT, orientation = ORIENTATION_TOPLEFT, inkset = INKSET_CMYK;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
  TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inkset);
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
    photometric = spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  if (spp == 0 || spp > 16 || bps == 0) return IK_E_FORMAT;
  if (format == SAMPLEFORMAT_VOID) format = SAMPLEFORMAT_UINT;
  if (format != SAMPLEFORMAT_UINT && format != SAMPLEFORMAT_INT && !(format == SAMPLEFORMAT_IEEEFP && bps == 32))
    return IK_E_FORMAT;

  // Uncompressed pixels must all be in the file: checked before anything is allocated, so that a
  // small file cannot make us allocate for a large image it does not hold.
  if (compression == COMPRESSION_NONE) {
    const bool separate = planar == PLANARCONFIG_SEPARATE;
    uint16_t sh = 1, sv = 1;
    if (photometric == PHOTOMETRIC_YCBCR && !separate && spp == 3)
      TIFFGetFieldDefaulted(tif, TIFFTAG_YCBCRSUBSAMPLING, &sh, &sv);
    auto oneOf124 = [](uint16_t v) { return v == 1 || v == 2 || v == 4; };
    uint64_t need;
    if (oneOf124(sh) && oneOf124(sv) && sh * sv > 1) {
      // Subsampled YCbCr: each block of sh x sv pixels holds its sh * sv luma samples and one
      // pair of chroma samples; the blocks cover the image rounded up to whole blocks.
      const uint64_t across = (uint64_t(w) + sh - 1) / sh, down = (uint64_t(h) + sv - 1) / sv;
      need = (across * (uint64_t(sh) * sv + 2) * bps + 7) / 8 * down;
    } else {
      const uint64_t row = (uint64_t(w) * (separate ? 1 : spp) * bps + 7) / 8;
      need = row * h * (separate ? spp : 1);
    }
    if (need > fileSize) return IK_E_FORMAT;
  }

  if (photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG) {
    // the JPEG codec converts to RGB itself
    TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    photometric = PHOTOMETRIC_RGB;
  }

  Layout l;
  l.width = w;
  l.height = h;
  l.bps = bps;
  l.spp = spp;
  l.format = format;
  l.separate = planar == PLANARCONFIG_SEPARATE;
  const bool sampleBits = bps <= 16 || bps == 32;
  bool known = sampleBits && compression != COMPRESSION_OJPEG; // the old JPEG scheme is left to the RGBA reader
  if (photometric == PHOTOMETRIC_PALETTE && spp == 1 && (bps == 1 || bps == 2 || bps == 4 || bps == 8) &&
      format == SAMPLEFORMAT_UINT) {
    l.kind = Kind::Palette;
  } else if (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE) {
    l.kind = Kind::Grey;
    l.white = photometric == PHOTOMETRIC_MINISWHITE;
  } else if (photometric == PHOTOMETRIC_RGB && spp >= 3) {
    l.kind = Kind::Rgb;
  } else if (photometric == PHOTOMETRIC_SEPARATED && inkset == INKSET_CMYK && spp >= 4) {
    l.kind = Kind::Cmyk;
  } else if ((photometric == PHOTOMETRIC_CIELAB || photometric == PHOTOMETRIC_ICCLAB) && spp >= 3 &&
             (bps == 8 || bps == 16)) {
    l.kind = Kind::Lab;
    l.iccLab = photometric == PHOTOMETRIC_ICCLAB;
    l.format = SAMPLEFORMAT_UINT; // a and b carry their own sign
  } else {
    known = false;
  }
  if (known && spp > l.colours() && l.kind != Kind::Palette) {
    uint16_t extras = 0, *types = nullptr;
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extras, &types) && extras > 0 && types &&
        types[0] == EXTRASAMPLE_ASSOCALPHA && (l.kind == Kind::Grey || l.kind == Kind::Rgb))
      l.alpha = l.colours();
  }
  if (!known) {
    if (const int32_t r = readRgba(tif, w, h, img); r != IK_OK) return r;
    return orient(img, orientation) ? IK_OK : IK_E_MEMORY;
  }

  if (l.separate && !planesStart(tif, l)) return IK_E_FORMAT;
  const bool narrow = l.narrow();
  const int bits = l.kind == Kind::Palette ? (bps == 1 ? 1 : bps == 8 ? 8 : 4)
                   : l.kind == Kind::Grey  ? (!narrow || bps == 8 ? 8 : bps == 1 ? 1 : 4)
                                           : 24;
  if (!img.allocate(bits, int32_t(w), int32_t(h))) return IK_E_FORMAT;
  int entries = 0;
  if (l.kind == Kind::Palette) {
    uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b) return IK_E_FORMAT;
    entries = 1 << bps; // the library holds a map of exactly this many entries
    // Some writers give 8-bit map values; real 16-bit maps scale 255 to 65535.
    bool eight = true;
    for (int i = 0; i < entries && eight; ++i) eight = r[i] < 256 && g[i] < 256 && b[i] < 256;
    auto level = [eight](uint16_t v) { return eight ? uint8_t(v) : to8(v); };
    for (int i = 0; i < entries; ++i) img.palette[size_t(i)] = Rgb{level(r[i]), level(g[i]), level(b[i])};
  } else if (l.kind == Kind::Grey) {
    // Wide grey is already turned the right way up by the sample conversion.
    const int levels = bits == 8 ? 256 : 1 << bps;
    entries = levels;
    const bool white = narrow && l.white;
    for (int i = 0; i < levels; ++i) {
      const uint8_t v = uint8_t(i * 255 / (levels - 1));
      img.palette[size_t(i)] = white ? Rgb{uint8_t(255 - v), uint8_t(255 - v), uint8_t(255 - v)} : Rgb{v, v, v};
    }
  }
  int32_t r = readPlainStrips(tif, m, compression, l, img);
  if (r == kNotPlain) r = readChunks(tif, l, img);
  if (r != IK_OK) return r;
  if (img.indexed()) clampIndexes(img, entries);
  return orient(img, orientation) ? IK_OK : IK_E_MEMORY;
}

int32_t decodeFrom(Stream &m, Image &out) {
  out.clear();
  if (m.length() < 8) return IK_E_FORMAT;
  TIFF *tif = openStream(m, "r");
  if (!tif) return IK_E_FORMAT;
  Closer closer{tif};
  int32_t r;
  try {
    r = readTiff(tif, m, out);
  } catch (const std::bad_alloc &) {
    r = IK_E_MEMORY;
  }
  if (r != IK_OK) out.clear();
  return r;
}

// Rows a strip of the stored file: about 64 KB a strip.
uint32_t storedRowsPerStrip(uint32_t rowBytes) { return std::max<uint32_t>(1, 65536 / std::max<uint32_t>(rowBytes, 1)); }

int32_t encodeTo(Stream &m, const Image &img) {
  if (img.empty()) return IK_E_NOIMAGE;
  TIFF *tif = openStream(m, "w");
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
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, storedRowsPerStrip(rowBytes)) &&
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
  // Whole strips at a time: 24-bit rows are the file's rows as they stand.
  const uint32_t rps = storedRowsPerStrip(rowBytes);
  Bytes packed(rgb ? 0 : size_t(rowBytes) * rps);
  for (uint32_t y = 0, s = 0; ok && y < uint32_t(img.height); y += rps, ++s) {
    const uint32_t rows = std::min(rps, uint32_t(img.height) - y);
    const uint8_t *src = img.row(int32_t(y));
    if (!rgb) {
      for (uint32_t r = 0; r < rows; ++r) packRow(img.row(int32_t(y + r)), img.bits, img.width, packed.data() + r * rowBytes);
      src = packed.data();
    }
    // stored as they stand: the library writes from our rows without a copy of its own
    ok = TIFFWriteRawStrip(tif, s, const_cast<uint8_t *>(src), tmsize_t(rows) * rowBytes) >= 0;
  }
  if (ok) ok = TIFFFlush(tif) == 1;
  TIFFClose(tif);
  if (!ok || m.failed) return m.failed && m.fd < 0 ? IK_E_MEMORY : IK_E_FILE;
  return IK_OK;
}

} // namespace

int32_t decodeTiff(const uint8_t *data, size_t size, Image &out) {
  Stream m;
  m.data = data;
  m.size = size;
  return decodeFrom(m, out);
}

int32_t readTiffFile(int fd, Image &out) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return IK_E_FILE;
  Stream m;
  m.fd = fd;
  m.fileEnd = uint64_t(st.st_size);
  return decodeFrom(m, out);
}

size_t tiffSizeHint(const Image &img) {
  const uint64_t rowBytes = (uint64_t(img.width) * uint64_t(img.bits) + 7) / 8;
  const uint64_t strips = (uint64_t(img.height) + storedRowsPerStrip(uint32_t(rowBytes)) - 1) /
                          storedRowsPerStrip(uint32_t(rowBytes));
  // header, pixels, the two strip tables, the directory and its values, the colour map
  return size_t(8 + rowBytes * uint64_t(img.height) + strips * 8 + 1024 + 3 * 2 * 256);
}

int32_t encodeTiff(const Image &img, Bytes &out) {
  out.clear();
  if (img.empty()) return IK_E_NOIMAGE;
  out.reserve(tiffSizeHint(img));
  Stream m;
  m.out = &out;
  const int32_t r = encodeTo(m, img);
  if (r != IK_OK) out.clear();
  return r;
}

int32_t writeTiffFile(int fd, const Image &img) {
  Stream m;
  m.fd = fd;
  return encodeTo(m, img);
}

} // namespace ik::codec
