// Small images for the operation tests, and a few ways of comparing them.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <random>

#include "ikimage.h"
#include "ops/ikops.h"

namespace opstest {

using ik::Image;
using ik::Rgb;

// Builds test images pixel by pixel from a function of x and y, either 24-bit or indexed, and
// reads or compares them. flat and noise hand their colours to rgbImage, which fills the rows from
// top to bottom and each row from left to right. px gives a colour back for both kinds of image.
inline Image rgbImage(int32_t w, int32_t h, const std::function<Rgb(int32_t, int32_t)> &f) {
  Image img;
  img.allocate(24, w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const Rgb c = f(x, y);
      uint8_t *p = img.row(y) + 3 * x;
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
  return img;
}

inline Image flat(int32_t w, int32_t h, Rgb c) {
  return rgbImage(w, h, [c](int32_t, int32_t) { return c; });
}

// The same seed gives the same picture: the braces draw red, green and blue in that order, and
// rgbImage visits the pixels in a fixed order.
inline Image noise(int32_t w, int32_t h, uint32_t seed) {
  std::mt19937 rng(seed);
  return rgbImage(w, h, [&](int32_t, int32_t) { return Rgb{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())}; });
}

// An indexed image whose pixel (x, y) holds index f(x, y), with the given palette.
inline Image indexedImage(int bits, int32_t w, int32_t h, const std::vector<Rgb> &palette,
                          const std::function<uint8_t(int32_t, int32_t)> &f) {
  Image img;
  img.allocate(bits, w, h);
  for (size_t i = 0; i < palette.size(); ++i) img.palette[i] = palette[i];
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) img.row(y)[x] = f(x, y);
  return img;
}

inline Rgb px(const Image &img, int32_t x, int32_t y) {
  if (img.indexed()) return img.palette[img.row(y)[x]];
  const uint8_t *p = img.row(y) + 3 * x;
  return Rgb{p[0], p[1], p[2]};
}

// Compares stored bytes and palettes, not the colours seen: indexed images with reordered palettes
// differ even where px agrees.
inline bool samePixels(const Image &a, const Image &b) {
  return a.bits == b.bits && a.width == b.width && a.height == b.height && a.data == b.data &&
         a.paletteSize == b.paletteSize && a.palette == b.palette;
}

} // namespace opstest

namespace ik {
inline std::ostream &operator<<(std::ostream &os, const Rgb &c) {
  return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}
} // namespace ik
