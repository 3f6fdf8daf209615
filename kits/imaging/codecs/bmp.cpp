// Windows and OS/2 (1.x and 2.x) bitmaps (".BMP", and ".DIB", the same format): 1, 4, 8, 16, 24 and 32 bits,
// RLE4 and RLE8, bottom-up and top-down rows. A ".DIB" may also come without the 14-byte file
// header, as a packed bitmap beginning with its info header.
#include <algorithm>
#include <cstring>
#include <vector>

#include "bytes.h"
#include "codec.h"

namespace ik::codec {

namespace {

enum : uint32_t { BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3, BiAlphaBitfields = 6 };

// One colour channel of a 16- or 32-bit pixel: where it sits and how to widen it to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int width = 0;
  uint8_t widen(uint32_t px) const {
    if (width == 0) return 0;
    const uint32_t v = (px & mask) >> shift;
    if (width >= 8) return uint8_t(v >> (width - 8));
    // repeat the high bits into the low ones, so that full scale is 255
    uint32_t out = v << (8 - width);
    for (int have = width; have < 8; have += width) out |= out >> width;
    return uint8_t(out);
  }
  static Channel of(uint32_t mask) {
    Channel c;
    c.mask = mask;
    if (!mask) return c;
    while (!((mask >> c.shift) & 1)) ++c.shift;
    while (c.shift + c.width < 32 && ((mask >> (c.shift + c.width)) & 1)) ++c.width;
    return c;
  }
};

// Decodes RLE8 or RLE4 data into image rows (rows already top-down via rowOf). Pixels the codes
// skip stay index 0. Fails when the data ends before the end-of-bitmap code and before the last
// row has been reached. written gets the image rows the codes wrote pixels into, each once.
bool decodeRle(const uint8_t *p, size_t n, bool four, Image &img, bool topDown, std::vector<int32_t> &written) {
  const int32_t w = img.width, h = img.height;
  int32_t x = 0, y = 0; // y counts file rows, which only ever go on
  size_t i = 0;
  auto rowPtr = [&](int32_t fy) {
    const int32_t row = topDown ? fy : h - 1 - fy;
    if (written.empty() || written.back() != row) written.push_back(row);
    return img.row(row);
  };
  written.clear();
  while (y < h) {
    if (i + 2 > n) return false;
    const uint8_t count = p[i], value = p[i + 1];
    i += 2;
    if (count > 0) {
      // an encoded run, held to the row
      const int32_t run = std::min<int32_t>(count, w - x);
      uint8_t *dst = rowPtr(y) + x;
      if (four) {
        const uint8_t a = value >> 4, b = value & 15;
        for (int32_t k = 0; k < run; ++k) dst[k] = (k & 1) ? b : a;
      } else {
        std::memset(dst, value, size_t(std::max(run, 0)));
      }
      x += std::max(run, 0);
      continue;
    }
    switch (value) {
    case 0: // end of line
      x = 0;
      ++y;
      break;
    case 1: // end of bitmap
      return true;
    case 2: { // delta
      if (i + 2 > n) return false;
      x += p[i];
      y += p[i + 1];
      i += 2;
      if (x > w) x = w;
      break;
    }
    default: { // an absolute run of `value` pixels, padded to a 16-bit boundary
      const size_t bytes = four ? (size_t(value) + 1) / 2 : value;
      if (i + bytes > n) return false;
      const int32_t run = std::min<int32_t>(value, w - x);
      if (run > 0) {
        uint8_t *dst = rowPtr(y) + x;
        if (four)
          unpackRow(p + i, 4, run, dst);
        else
          std::memcpy(dst, p + i, size_t(run));
        x += run;
      }
      i += (bytes + 1) & ~size_t(1);
      break;
    }
    }
  }
  return true;
}

} // namespace

int32_t decodeBmp(const uint8_t *data, size_t size, Image &out) {
  out.clear();
  const Span f{data, size};
  size_t info = 0;        // where the info header begins
  size_t bitsOffset = 0;  // 0: the pixels follow the palette (packed bitmap)
  if (f.has(0, 14) && data[0] == 'B' && data[1] == 'M') {
    info = 14;
    bitsOffset = le32(data + 10);
  }
  if (!f.has(info, 4)) return IK_E_FORMAT;
  const uint32_t hsize = le32(data + info);
  // 12: the OS/2 1.x core header; 16 to 64 (but for Windows' 40): OS/2 2.x, whose fields beyond
  // its length read as zero; 40 and up: Windows.
  const bool core = hsize == 12;
  const bool os2 = (hsize >= 16 && hsize < 40) || hsize == 64;
  if (!core && !os2 && (hsize < 40 || hsize > 1024)) return IK_E_FORMAT;
  if (!f.has(info, hsize)) return IK_E_FORMAT;
  uint8_t padded[64] = {};
  const uint8_t *h = data + info;
  if (os2) {
    std::memcpy(padded, h, hsize);
    h = padded;
  }

  int64_t width, height;
  int bpp;
  uint32_t compression = BiRgb, colorsUsed = 0;
  if (core) {
    width = le16(h + 4);
    height = le16(h + 6);
    if (le16(h + 8) != 1) return IK_E_FORMAT;
    bpp = le16(h + 10);
  } else {
    width = le32s(h + 4);
    height = le32s(h + 8);
    if (le16(h + 12) != 1) return IK_E_FORMAT;
    bpp = le16(h + 14);
    compression = le32(h + 16);
    colorsUsed = le32(h + 32);
    // OS/2 numbers its Huffman and 24-bit run-length schemes where Windows has bit fields
    if (os2 && compression > BiRle4) return IK_E_FORMAT;
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (!sizeAllowed(width, height)) return IK_E_FORMAT;

  // Channel masks: in the header from version 3 on, or right after a 40-byte header.
  size_t after = info + hsize;
  Channel red, green, blue;
  if (compression == BiBitfields || compression == BiAlphaBitfields) {
    if (bpp != 16 && bpp != 32) return IK_E_FORMAT;
    const uint8_t *m;
    if (hsize >= 52) {
      m = h + 40;
    } else {
      const size_t n = compression == BiAlphaBitfields ? 16 : 12;
      if (!f.has(after, n)) return IK_E_FORMAT;
      m = data + after;
      after += n;
    }
    red = Channel::of(le32(m));
    green = Channel::of(le32(m + 4));
    blue = Channel::of(le32(m + 8));
  } else if (bpp == 16) {
    red = Channel::of(0x7C00);
    green = Channel::of(0x03E0);
    blue = Channel::of(0x001F);
  } else if (bpp == 32) {
    red = Channel::of(0x00FF0000);
    green = Channel::of(0x0000FF00);
    blue = Channel::of(0x000000FF);
  }

  int imageBits;
  switch (bpp) {
  case 1: imageBits = 1; break;
  case 4: imageBits = 4; break;
  case 8: imageBits = 8; break;
  case 16: case 24: case 32: imageBits = 24; break;
  default: return IK_E_FORMAT;
  }
  const bool rle = compression == BiRle8 || compression == BiRle4;
  if (rle && ((compression == BiRle8) != (bpp == 8) || (compression == BiRle4) != (bpp == 4)))
    return IK_E_FORMAT;
  if (!rle && compression != BiRgb && compression != BiBitfields && compression != BiAlphaBitfields)
    return IK_E_FORMAT;

  // The palette: as many entries as the header says and the room before the pixels allows.
  int entries = 0;
  const size_t entrySize = core ? 3 : 4;
  if (imageBits <= 8) {
    const int most = 1 << imageBits;
    entries = (colorsUsed == 0 || colorsUsed > uint32_t(most)) ? most : int(colorsUsed);
    size_t room = size > after ? size - after : 0;
    if (bitsOffset > after) room = std::min(room, size_t(bitsOffset) - after);
    entries = int(std::min<size_t>(size_t(entries), room / entrySize));
    if (entries == 0) return IK_E_FORMAT;
  }
  // Without a file offset the pixels follow the palette.
  if (!bitsOffset) bitsOffset = after + size_t(entries) * entrySize;
  if (bitsOffset >= size) return IK_E_FORMAT;
  // Uncompressed pixels must all be in the file; checked before the image is allocated, so that
  // a small file cannot make us allocate for a large image it does not hold.
  const size_t fileStride = ((size_t(width) * size_t(bpp) + 31) / 32) * 4;
  if (!rle && fileStride * size_t(height) > size - bitsOffset) return IK_E_FORMAT;

  if (!out.allocate(imageBits, int32_t(width), int32_t(height))) return IK_E_FORMAT;
  for (int i = 0; i < entries; ++i) {
    const uint8_t *e = data + after + size_t(i) * entrySize;
    out.palette[size_t(i)] = Rgb{e[2], e[1], e[0]};
  }
  const uint8_t *bits = data + bitsOffset;
  const size_t avail = size - bitsOffset;
  const int32_t w = out.width, hgt = out.height;

  // the rows the codes wrote, which alone can hold an index past the palette: the blank rows a
  // run-length file leaves are not even read, so that they take neither memory nor time
  std::vector<int32_t> written;
  if (rle) {
    if (!decodeRle(bits, avail, compression == BiRle4, out, topDown, written)) {
      out.clear();
      return IK_E_FORMAT;
    }
  } else {
    for (int32_t fy = 0; fy < hgt; ++fy) {
      const uint8_t *s = bits + size_t(fy) * fileStride;
      uint8_t *d = out.row(topDown ? fy : hgt - 1 - fy);
      switch (bpp) {
      case 1: case 4: case 8: unpackRow(s, bpp, w, d); break;
      case 24:
        for (int32_t x = 0; x < w; ++x, s += 3, d += 3) {
          d[0] = s[2];
          d[1] = s[1];
          d[2] = s[0];
        }
        break;
      case 16:
        for (int32_t x = 0; x < w; ++x, s += 2, d += 3) {
          const uint32_t px = le16(s);
          d[0] = red.widen(px);
          d[1] = green.widen(px);
          d[2] = blue.widen(px);
        }
        break;
      case 32:
        if (red.mask == 0x00FF0000 && green.mask == 0x0000FF00 && blue.mask == 0x000000FF) {
          for (int32_t x = 0; x < w; ++x, s += 4, d += 3) {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
          }
        } else {
          for (int32_t x = 0; x < w; ++x, s += 4, d += 3) {
            const uint32_t px = le32(s);
            d[0] = red.widen(px);
            d[1] = green.widen(px);
            d[2] = blue.widen(px);
          }
        }
        break;
      }
    }
  }
  if (out.indexed()) {
    if (rle) {
      clampIndexes(out, entries, 0, 0); // the palette alone
      for (const int32_t y : written) clampIndexes(out, entries, y, 1);
    } else {
      clampIndexes(out, entries);
    }
  }
  return IK_OK;
}

int32_t encodeBmp(const Image &img, Bytes &out) {
  out.clear();
  if (img.empty()) return IK_E_NOIMAGE;
  const int bpp = img.bits;
  const int entries = img.indexed() ? (1 << bpp) : 0;
  const size_t fileStride = ((size_t(img.width) * size_t(bpp) + 31) / 32) * 4;
  const size_t offset = 14 + 40 + size_t(entries) * 4;
  const size_t total = offset + fileStride * size_t(img.height);
  if (total > 0xFFFFFFFFu) return IK_E_MEMORY;
  out.reserve(total);
  out.push_back('B');
  out.push_back('M');
  put32(out, uint32_t(total));
  put32(out, 0);
  put32(out, uint32_t(offset));
  put32(out, 40);
  put32(out, uint32_t(img.width));
  put32(out, uint32_t(img.height)); // bottom-up, as most readers expect
  put16(out, 1);
  put16(out, uint32_t(bpp));
  put32(out, BiRgb);
  put32(out, uint32_t(fileStride * size_t(img.height)));
  put32(out, 2835); // 72 dots an inch
  put32(out, 2835);
  put32(out, uint32_t(entries));
  put32(out, 0);
  for (int i = 0; i < entries; ++i) {
    const Rgb c = i < img.paletteSize ? img.palette[size_t(i)] : Rgb{};
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
    out.push_back(0);
  }
  out.resize(total, 0);
  for (int32_t y = 0; y < img.height; ++y) {
    const uint8_t *s = img.row(img.height - 1 - y);
    uint8_t *d = out.data() + offset + size_t(y) * fileStride;
    if (bpp == 24) {
      for (int32_t x = 0; x < img.width; ++x, s += 3, d += 3) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
      }
    } else {
      packRow(s, bpp, img.width, d);
    }
  }
  return IK_OK;
}

} // namespace ik::codec
