// Targa files: colour-mapped, true-colour (15/16, 24, 32 bits) and grey images, uncompressed or
// run-length encoded, with the origin in any corner. Stored uncompressed: 24-bit, or colour-mapped
// with 8-bit indexes.
#include <algorithm>
#include <cstring>

#include "bytes.h"
#include "codec.h"

namespace ik::codec {

namespace {

enum : uint8_t { Mapped = 1, TrueColour = 2, Grey = 3, RleMapped = 9, RleTrueColour = 10, RleGrey = 11 };

inline Rgb from16(uint16_t v) {
  auto five = [](uint32_t c) { return uint8_t((c << 3) | (c >> 2)); };
  return Rgb{five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31)};
}

// Turns one file pixel of `bytes` bytes into the image's pixel at d (3 bytes RGB, or 1 index).
inline void put(const uint8_t *s, int bytes, bool toRgb, uint8_t *d) {
  if (!toRgb) {
    d[0] = s[0];
  } else if (bytes == 2) {
    const Rgb c = from16(le16(s));
    d[0] = c.r;
    d[1] = c.g;
    d[2] = c.b;
  } else {
    d[0] = s[2];
    d[1] = s[1];
    d[2] = s[0];
  }
}

} // namespace

int32_t decodeTga(const uint8_t *data, size_t size, Image &out) {
  out.clear();
  const Span f{data, size};
  if (!f.has(0, 18)) return IK_E_FORMAT;
  const uint8_t idLength = data[0], mapType = data[1], type = data[2];
  const uint16_t mapFirst = le16(data + 3), mapLength = le16(data + 5);
  const uint8_t mapEntryBits = data[7];
  const int32_t w = le16(data + 12), h = le16(data + 14);
  const uint8_t depth = data[16], descriptor = data[17];
  const bool rle = type >= 9;
  const uint8_t kind = rle ? uint8_t(type - 8) : type;
  if (kind != Mapped && kind != TrueColour && kind != Grey) return IK_E_FORMAT;
  if (mapType > 1) return IK_E_FORMAT;
  if (!sizeAllowed(w, h)) return IK_E_FORMAT;

  int imageBits, pixelBytes;
  if (kind == Mapped) {
    if (mapType != 1 || depth != 8 || mapLength == 0 || size_t(mapFirst) + mapLength > 256) return IK_E_FORMAT;
    imageBits = 8;
    pixelBytes = 1;
  } else if (kind == Grey) {
    if (depth != 8 && depth != 16) return IK_E_FORMAT; // 16: grey and alpha, the grey byte first
    imageBits = 8;
    pixelBytes = depth / 8;
  } else {
    if (depth != 15 && depth != 16 && depth != 24 && depth != 32) return IK_E_FORMAT;
    imageBits = 24;
    pixelBytes = (depth + 7) / 8;
  }

  size_t pos = 18 + size_t(idLength);
  const int mapEntryBytes = (mapEntryBits + 7) / 8;
  const size_t mapBytes = mapType == 1 ? size_t(mapLength) * size_t(mapEntryBytes) : 0;
  if (!f.has(pos, mapBytes)) return IK_E_FORMAT;
  // Before allocating: the file must be able to hold the pixels (a run packet gives at most 128).
  const size_t total = size_t(w) * size_t(h);
  const size_t left = size - pos - mapBytes;
  if (rle ? left / (1 + size_t(pixelBytes)) * 128 + 128 < total : left / size_t(pixelBytes) < total)
    return IK_E_FORMAT;
  if (!out.allocate(imageBits, w, h)) return IK_E_FORMAT;
  if (kind == Mapped) {
    if (mapEntryBits != 15 && mapEntryBits != 16 && mapEntryBits != 24 && mapEntryBits != 32) {
      out.clear();
      return IK_E_FORMAT;
    }
    const uint8_t *m = data + pos;
    for (int i = 0; i < mapLength; ++i, m += mapEntryBytes) {
      Rgb c;
      if (mapEntryBytes == 2)
        c = from16(le16(m));
      else
        c = Rgb{m[2], m[1], m[0]};
      out.palette[size_t(mapFirst + i)] = c;
    }
  } else if (kind == Grey) {
    greyPalette(out);
  }
  pos += mapBytes;

  // Pixels run in file order over the whole image; the rows are put right side up afterwards.
  const bool toRgb = imageBits == 24;
  const int outBytes = toRgb ? 3 : 1;
  uint8_t *d = out.data.data();
  if (!rle) {
    if (!f.has(pos, total * size_t(pixelBytes))) {
      out.clear();
      return IK_E_FORMAT;
    }
    const uint8_t *s = data + pos;
    if (!toRgb && pixelBytes == 1) {
      std::memcpy(d, s, total);
    } else {
      for (size_t i = 0; i < total; ++i, s += pixelBytes, d += outBytes) put(s, pixelBytes, toRgb, d);
    }
  } else {
    size_t done = 0;
    while (done < total) {
      if (!f.has(pos, 1)) {
        out.clear();
        return IK_E_FORMAT;
      }
      const uint8_t head = data[pos++];
      // a packet reaching past the last pixel is cut at it
      const size_t count = std::min<size_t>((head & 0x7F) + 1, total - done);
      if (head & 0x80) {
        if (!f.has(pos, size_t(pixelBytes))) {
          out.clear();
          return IK_E_FORMAT;
        }
        uint8_t px[3];
        put(data + pos, pixelBytes, toRgb, px);
        pos += size_t(pixelBytes);
        if (toRgb) {
          for (size_t k = 0; k < count; ++k, d += 3) {
            d[0] = px[0];
            d[1] = px[1];
            d[2] = px[2];
          }
        } else {
          std::memset(d, px[0], count);
          d += count;
        }
      } else {
        if (!f.has(pos, count * size_t(pixelBytes))) {
          out.clear();
          return IK_E_FORMAT;
        }
        const uint8_t *s = data + pos;
        for (size_t k = 0; k < count; ++k, s += pixelBytes, d += outBytes) put(s, pixelBytes, toRgb, d);
        pos += count * size_t(pixelBytes);
      }
      done += count;
    }
  }

  // Origin: bit 5 set means the first row is the top one, bit 4 that rows run right to left.
  if (!(descriptor & 0x20)) {
    for (int32_t y = 0; y < h / 2; ++y) std::swap_ranges(out.row(y), out.row(y) + out.stride, out.row(h - 1 - y));
  }
  if (descriptor & 0x10) {
    for (int32_t y = 0; y < h; ++y) {
      uint8_t *r = out.row(y);
      for (int32_t a = 0, b = w - 1; a < b; ++a, --b)
        for (int k = 0; k < outBytes; ++k) std::swap(r[a * outBytes + k], r[b * outBytes + k]);
    }
  }
  if (kind == Mapped) {
    // Indexes below the map's first entry or past its last take the nearest entry.
    uint8_t map[256];
    for (int i = 0; i < 256; ++i) map[i] = uint8_t(std::clamp<int>(i, mapFirst, mapFirst + mapLength - 1));
    if (mapFirst > 0 || mapFirst + mapLength < 256) {
      for (uint8_t &p : out.data) p = map[p];
      for (int i = 0; i < 256; ++i) out.palette[size_t(i)] = out.palette[map[i]];
    }
  }
  return IK_OK;
}

int32_t encodeTga(const Image &img, Bytes &out) {
  out.clear();
  if (img.empty()) return IK_E_NOIMAGE;
  if (img.width > 0xFFFF || img.height > 0xFFFF) return IK_E_FORMAT;
  const bool mapped = img.indexed();
  const int entries = mapped ? img.paletteSize : 0;
  const size_t offset = 18 + size_t(entries) * 3;
  out.reserve(offset + img.data.size());
  out.push_back(0);                                 // no image ID
  out.push_back(mapped ? 1 : 0);                    // colour map present
  out.push_back(mapped ? Mapped : TrueColour);
  put16(out, 0);                                    // first map entry
  put16(out, uint32_t(entries));
  out.push_back(mapped ? 24 : 0);                   // map entry size
  put16(out, 0);                                    // x origin
  put16(out, 0);                                    // y origin
  put16(out, uint32_t(img.width));
  put16(out, uint32_t(img.height));
  out.push_back(mapped ? 8 : 24);
  out.push_back(0);                                 // bottom-left origin, no alpha
  for (int i = 0; i < entries; ++i) {
    const Rgb c = img.palette[size_t(i)];
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
  }
  out.resize(offset + img.data.size());
  for (int32_t y = 0; y < img.height; ++y) {
    const uint8_t *s = img.row(img.height - 1 - y);
    uint8_t *d = out.data() + offset + size_t(y) * img.stride;
    if (mapped) {
      std::memcpy(d, s, img.stride);
    } else {
      for (int32_t x = 0; x < img.width; ++x, s += 3, d += 3) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
      }
    }
  }
  return IK_OK;
}

} // namespace ik::codec
