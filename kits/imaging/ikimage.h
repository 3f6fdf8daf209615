// The kit's image model, shared by the control, the codecs and the operations.
//
// Rows run top to bottom. A 24-bit image keeps three bytes a pixel in the order red, green, blue;
// an image of 1, 4 or 8 bits keeps one byte a pixel holding the palette index, whatever its depth,
// so that every operation walks whole rows of bytes. The depth is what the image is (and what the
// codecs pack to on store); indexes never reach past the palette's size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ikdsp16.h"

namespace ik {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb &) const = default;
};

// Windows colour value $00BBGGRR to and from Rgb
inline Rgb rgbOf(uint32_t colour) {
  return Rgb{uint8_t(colour & 0xFF), uint8_t((colour >> 8) & 0xFF), uint8_t((colour >> 16) & 0xFF)};
}
inline uint32_t colourOf(Rgb c) { return uint32_t(c.r) | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16); }

// The bytes of an image. A large block comes straight from the system as zero pages that only
// become memory when they are written: a decoder can size its image from a header and the
// memory taken follows the rows the file really fills, and a failed decode has cost no more than
// the rows it reached. Shrinking gives the tail back in place.
class Pixels {
public:
  Pixels() = default;
  Pixels(const Pixels &o);
  Pixels(Pixels &&o) noexcept : p_(o.p_), n_(o.n_) {
    o.p_ = nullptr;
    o.n_ = 0;
  }
  Pixels &operator=(const Pixels &o);
  Pixels &operator=(Pixels &&o) noexcept;
  ~Pixels();

  uint8_t *data() { return p_; }
  const uint8_t *data() const { return p_; }
  size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  uint8_t *begin() { return p_; }
  uint8_t *end() { return p_ + n_; }
  const uint8_t *begin() const { return p_; }
  const uint8_t *end() const { return p_ + n_; }
  uint8_t &operator[](size_t i) { return p_[i]; }
  uint8_t operator[](size_t i) const { return p_[i]; }
  bool operator==(const Pixels &o) const { return n_ == o.n_ && (n_ == 0 || std::memcmp(p_, o.p_, n_) == 0); }

  // n zero bytes in place of what was held; throws std::bad_alloc.
  void assignZero(size_t n);
  // Keeps the first min(n, size()) bytes; bytes past the old size are zero.
  void resize(size_t n);
  void reset();
  // Says that every byte is about to be written (an operation's result, a file checked to hold
  // all its rows): the block may then come in large pages, with far fewer faults.
  void willFillAll();

private:
  uint8_t *p_ = nullptr;
  size_t n_ = 0;
};

struct Image {
  int32_t width = 0;
  int32_t height = 0;
  int bits = 0;      // 0: no image; else 1, 4, 8 or 24
  size_t stride = 0; // bytes a row: width * 3 at 24 bits, width otherwise
  Pixels data;
  std::array<Rgb, 256> palette{};
  int paletteSize = 0; // 2, 16 or 256 entries in use for 1, 4, 8 bits; 0 at 24 bits

  bool empty() const { return bits == 0; }
  bool indexed() const { return bits > 0 && bits <= 8; }
  int bytesPerPixel() const { return bits == 24 ? 3 : 1; }
  uint8_t *row(int32_t y) { return data.data() + size_t(y) * stride; }
  const uint8_t *row(int32_t y) const { return data.data() + size_t(y) * stride; }

  // Makes a zero-filled image; false (and the image left empty) when the depth is not one of
  // 1, 4, 8, 24 or the size is outside 1..IK_MAX_DIM or above IK_MAX_PIXELS.
  bool allocate(int bitsPerPixel, int32_t w, int32_t h);
  void clear() { *this = Image(); }
};

// True when a size may be allocated at all (decoders check before they read pixel data).
bool sizeAllowed(int64_t w, int64_t h);

// Grey ramp palette of 2^bits entries (the default palette of indexed images)
void greyPalette(Image &img);

} // namespace ik
