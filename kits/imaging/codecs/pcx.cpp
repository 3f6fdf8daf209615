// PCX files: 1 bit, 2 or 4 bits in one plane, up to four planes of 1 bit (16 colours), 8 bits
// with the 256-colour palette at the file's end, and 24 bits in three planes (a fourth, alpha,
// plane is passed over). Stored run-length encoded with 8 bits in one plane or in three.
#include <algorithm>
#include <cstring>

#include "bytes.h"
#include "codec.h"

namespace ik::codec {

namespace {

// The 16 colours a 4-bit file without a palette of its own is shown in.
constexpr uint8_t standard16[16][3] = {
    {0, 0, 0},       {0, 0, 170},   {0, 170, 0},   {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},    {170, 170, 170}, {85, 85, 85}, {85, 85, 255},  {85, 255, 85}, {85, 255, 255},
    {255, 85, 85},   {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};

constexpr size_t headerSize = 128;
constexpr size_t tailPalette = 769; // 0x0C and 256 entries of red, green, blue

void rleLine(const uint8_t *s, size_t n, Bytes &out) {
  size_t i = 0;
  while (i < n) {
    const uint8_t v = s[i];
    size_t run = 1;
    while (run < 63 && i + run < n && s[i + run] == v) ++run;
    if (run > 1 || (v & 0xC0) == 0xC0) out.push_back(uint8_t(0xC0 | run));
    out.push_back(v);
    i += run;
  }
}

} // namespace

int32_t decodePcx(const uint8_t *data, size_t size, Image &out) {
  out.clear();
  if (size < headerSize || data[0] != 0x0A || data[2] > 1) return IK_E_FORMAT;
  const uint8_t version = data[1];
  const bool encoded = data[2] == 1;
  const int bpp = data[3];
  const int64_t w = int64_t(le16(data + 8)) - le16(data + 4) + 1;
  const int64_t h = int64_t(le16(data + 10)) - le16(data + 6) + 1;
  const int planes = data[65];
  const size_t bpl = le16(data + 66);
  if (!sizeAllowed(w, h)) return IK_E_FORMAT;

  int imageBits;
  if (bpp == 8 && planes == 1)
    imageBits = 8;
  else if (bpp == 8 && (planes == 3 || planes == 4))
    imageBits = 24;
  else if (bpp == 1 && planes == 1)
    imageBits = 1;
  else if ((bpp == 1 && planes >= 2 && planes <= 4) || ((bpp == 2 || bpp == 4) && planes == 1))
    imageBits = 4;
  else
    return IK_E_FORMAT;
  if (bpl == 0 || bpl * 8 < size_t(w) * size_t(bpp)) return IK_E_FORMAT;

  // An 8-bit file keeps its palette behind the pixels; the pixels must not run into it.
  size_t end = size;
  const bool tail = imageBits == 8 && version >= 5 && size >= headerSize + tailPalette &&
                    data[size - tailPalette] == 0x0C;
  if (tail) end = size - tailPalette;

  // Version 5 marks a file that carries the 256-colour palette; without it the file was cut short.
  if (imageBits == 8 && version >= 5 && !tail) return IK_E_FORMAT;
  // Before allocating: two bytes of runs give at most 63 bytes of line, so a small file cannot
  // stand for a large image.
  const size_t lineBytes = bpl * size_t(planes);
  const size_t have = end - headerSize;
  if (encoded ? have / 2 * 63 + 63 < lineBytes * size_t(h) : have < lineBytes * size_t(h)) return IK_E_FORMAT;

  if (!out.allocate(imageBits, int32_t(w), int32_t(h))) return IK_E_FORMAT;
  const uint8_t *hp = data + 16;
  if (imageBits == 8) {
    if (tail) {
      const uint8_t *p = data + size - tailPalette + 1;
      for (int i = 0; i < 256; ++i, p += 3) out.palette[size_t(i)] = Rgb{p[0], p[1], p[2]};
    } else {
      greyPalette(out); // files before version 5 had no palette for 256 colours
    }
  } else if (imageBits == 1) {
    const Rgb a{hp[0], hp[1], hp[2]}, b{hp[3], hp[4], hp[5]};
    if (a == b) {
      out.palette[0] = Rgb{0, 0, 0};
      out.palette[1] = Rgb{255, 255, 255};
    } else {
      out.palette[0] = a;
      out.palette[1] = b;
    }
  } else if (imageBits == 4) {
    bool none = version == 3;
    if (!none) {
      none = true;
      for (int i = 0; i < 48; ++i) none = none && hp[i] == 0;
    }
    for (int i = 0; i < 16; ++i) {
      const uint8_t *c = none ? standard16[i] : hp + 3 * i;
      out.palette[size_t(i)] = Rgb{c[0], c[1], c[2]};
    }
  }

  Bytes line(lineBytes);
  size_t pos = headerSize;
  uint8_t runValue = 0;
  size_t runLeft = 0; // a run may reach over into the next line
  const int32_t iw = out.width;
  for (int32_t y = 0; y < out.height; ++y) {
    if (encoded) {
      size_t i = 0;
      while (i < lineBytes) {
        if (runLeft) {
          const size_t n = std::min(runLeft, lineBytes - i);
          std::memset(line.data() + i, runValue, n);
          i += n;
          runLeft -= n;
          continue;
        }
        if (pos >= end) {
          out.clear();
          return IK_E_FORMAT;
        }
        const uint8_t b = data[pos++];
        if ((b & 0xC0) == 0xC0) {
          if (pos >= end) {
            out.clear();
            return IK_E_FORMAT;
          }
          runLeft = b & 0x3F;
          runValue = data[pos++];
        } else {
          line[i++] = b;
        }
      }
    } else {
      if (pos > end || end - pos < lineBytes) {
        out.clear();
        return IK_E_FORMAT;
      }
      std::memcpy(line.data(), data + pos, lineBytes);
      pos += lineBytes;
    }

    uint8_t *d = out.row(y);
    const uint8_t *s = line.data();
    if (imageBits == 24) {
      const uint8_t *r = s, *g = s + bpl, *b = s + 2 * bpl;
      for (int32_t x = 0; x < iw; ++x, d += 3) {
        d[0] = r[x];
        d[1] = g[x];
        d[2] = b[x];
      }
    } else if (planes == 1) {
      unpackRow(s, bpp, iw, d);
    } else {
      std::memset(d, 0, size_t(iw));
      for (int p = 0; p < planes; ++p) {
        const uint8_t *plane = s + size_t(p) * bpl;
        for (int32_t x = 0; x < iw; ++x) d[x] |= uint8_t(((plane[x >> 3] >> (7 - (x & 7))) & 1) << p);
      }
    }
  }
  if (imageBits == 4 && planes == 1 && bpp == 2) clampIndexes(out, 4);
  else if (imageBits == 4 && planes < 4 && bpp == 1) clampIndexes(out, 1 << planes);
  return IK_OK;
}

int32_t encodePcx(const Image &img, Bytes &out) {
  out.clear();
  if (img.empty()) return IK_E_NOIMAGE;
  if (img.width > 0xFFFF || img.height > 0xFFFF) return IK_E_FORMAT;
  const bool rgb = img.bits == 24;
  const int planes = rgb ? 3 : 1;
  const size_t bpl = (size_t(img.width) + 1) & ~size_t(1); // lines are an even number of bytes
  out.assign(headerSize, 0);
  uint8_t *h = out.data();
  h[0] = 0x0A;
  h[1] = 5;
  h[2] = 1;
  h[3] = 8;
  auto set16 = [&](size_t at, uint32_t v) {
    h[at] = uint8_t(v);
    h[at + 1] = uint8_t(v >> 8);
  };
  set16(8, uint32_t(img.width - 1));
  set16(10, uint32_t(img.height - 1));
  set16(12, 72);
  set16(14, 72);
  if (!rgb) {
    for (int i = 0; i < 16 && i < img.paletteSize; ++i) {
      h[16 + 3 * i] = img.palette[size_t(i)].r;
      h[17 + 3 * i] = img.palette[size_t(i)].g;
      h[18 + 3 * i] = img.palette[size_t(i)].b;
    }
  }
  h[65] = uint8_t(planes);
  set16(66, uint32_t(bpl));
  set16(68, isGreyPalette(img) ? 2 : 1);
  out.reserve(headerSize + img.data.size() + img.data.size() / 4 + tailPalette);

  Bytes plane(bpl, 0);
  for (int32_t y = 0; y < img.height; ++y) {
    const uint8_t *s = img.row(y);
    for (int p = 0; p < planes; ++p) {
      if (rgb) {
        for (int32_t x = 0; x < img.width; ++x) plane[size_t(x)] = s[3 * x + p];
      } else {
        std::memcpy(plane.data(), s, size_t(img.width));
      }
      rleLine(plane.data(), bpl, out);
    }
  }
  if (!rgb) {
    out.push_back(0x0C);
    for (int i = 0; i < 256; ++i) {
      const Rgb c = i < img.paletteSize ? img.palette[size_t(i)] : Rgb{};
      out.push_back(c.r);
      out.push_back(c.g);
      out.push_back(c.b);
    }
  }
  return IK_OK;
}

} // namespace ik::codec
