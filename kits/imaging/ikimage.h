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

struct Image {
  int32_t width = 0;
  int32_t height = 0;
  int bits = 0;      // 0: no image; else 1, 4, 8 or 24
  size_t stride = 0; // bytes a row: width * 3 at 24 bits, width otherwise
  std::vector<uint8_t> data;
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
