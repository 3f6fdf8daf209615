// What every decoder promises for any input, checked by each harness: a failure leaves no image;
// a success gives a whole image whose indexes stay inside its palette, and which stores and
// loads back in its own format with the same colours.
#pragma once

#include <cstdlib>

#include "codecs/codec.h"

namespace ikfuzz {

inline void require(bool ok) {
  if (!ok) std::abort();
}

inline void checkImage(int32_t result, const ik::Image &img) {
  if (result != IK_OK) {
    require(img.empty());
    return;
  }
  require(!img.empty() && img.data.size() == img.stride * size_t(img.height));
  if (img.indexed()) {
    require(img.paletteSize == 1 << img.bits);
    for (uint8_t p : img.data) require(p < img.paletteSize);
  }
}

inline ik::Rgb colourAt(const ik::Image &img, int32_t x, int32_t y) {
  if (img.bits == 24) {
    const uint8_t *p = img.row(y) + 3 * x;
    return ik::Rgb{p[0], p[1], p[2]};
  }
  return img.palette[img.row(y)[x]];
}

using Decoder = int32_t (*)(const uint8_t *, size_t, ik::Image &);
using Encoder = int32_t (*)(const ik::Image &, ik::codec::Bytes &);

inline int run(const uint8_t *data, size_t size, Decoder decode, Encoder encode) {
  ik::Image img;
  const int32_t r = decode(data, size, img);
  checkImage(r, img);
  if (r != IK_OK || !encode || size_t(img.width) * size_t(img.height) > (1u << 20)) return 0;
  ik::codec::Bytes again;
  require(encode(img, again) == IK_OK);
  ik::Image back;
  require(decode(again.data(), again.size(), back) == IK_OK);
  require(back.width == img.width && back.height == img.height);
  for (int32_t y = 0; y < img.height; ++y)
    for (int32_t x = 0; x < img.width; ++x) require(colourAt(img, x, y) == colourAt(back, x, y));
  return 0;
}

} // namespace ikfuzz
