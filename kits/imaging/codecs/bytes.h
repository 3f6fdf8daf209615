// Little-endian reads and writes for the codecs. Readers take a position the caller has already
// checked against the buffer's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ik::codec {

inline uint16_t le16(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t le32(const uint8_t *p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int32_t le32s(const uint8_t *p) { return int32_t(le32(p)); }

inline void put16(std::vector<uint8_t> &o, uint32_t v) {
  o.push_back(uint8_t(v));
  o.push_back(uint8_t(v >> 8));
}
inline void put32(std::vector<uint8_t> &o, uint32_t v) {
  put16(o, v & 0xFFFF);
  put16(o, v >> 16);
}
inline void set32(uint8_t *p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

// A bounded view of the file: every access first asks whether the bytes are there.
struct Span {
  const uint8_t *data;
  size_t size;
  bool has(size_t pos, size_t n) const { return pos <= size && n <= size - pos; }
};

} // namespace ik::codec

namespace ik::codec {

// Spreads n packed indexes of 1, 2, 4 or 8 bits (most significant first, as every format here
// packs them) into one byte each. src must hold (n * bits + 7) / 8 bytes.
inline void unpackRow(const uint8_t *src, int bits, int32_t n, uint8_t *dst) {
  switch (bits) {
  case 8:
    for (int32_t x = 0; x < n; ++x) dst[x] = src[x];
    break;
  case 4: {
    int32_t x = 0;
    for (; x + 1 < n; x += 2) {
      const uint8_t b = *src++;
      dst[x] = b >> 4;
      dst[x + 1] = b & 15;
    }
    if (x < n) dst[x] = *src >> 4;
    break;
  }
  case 2:
    for (int32_t x = 0; x < n; ++x) dst[x] = (src[x >> 2] >> (6 - 2 * (x & 3))) & 3;
    break;
  case 1: {
    int32_t x = 0;
    for (; x + 8 <= n; x += 8) {
      const uint8_t b = *src++;
      for (int k = 0; k < 8; ++k) dst[x + k] = (b >> (7 - k)) & 1;
    }
    for (int k = 0; x < n; ++x, ++k) dst[x] = (*src >> (7 - k)) & 1;
    break;
  }
  default:
    break;
  }
}

// The reverse: packs n one-byte indexes into 1, 4 or 8 bits each; dst must hold
// (n * bits + 7) / 8 bytes and gets zero bits past the last pixel.
inline void packRow(const uint8_t *src, int bits, int32_t n, uint8_t *dst) {
  switch (bits) {
  case 8:
    for (int32_t x = 0; x < n; ++x) dst[x] = src[x];
    break;
  case 4:
    for (int32_t x = 0; x < n; x += 2)
      *dst++ = uint8_t((src[x] & 15) << 4 | (x + 1 < n ? src[x + 1] & 15 : 0));
    break;
  case 1:
    for (int32_t x = 0; x < n; x += 8) {
      uint8_t b = 0;
      for (int k = 0; k < 8 && x + k < n; ++k) b |= uint8_t((src[x + k] & 1) << (7 - k));
      *dst++ = b;
    }
    break;
  default:
    break;
  }
}

} // namespace ik::codec
