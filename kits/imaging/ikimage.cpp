#include "ikimage.h"

namespace ik {

bool sizeAllowed(int64_t w, int64_t h) {
  return w >= 1 && h >= 1 && w <= IK_MAX_DIM && h <= IK_MAX_DIM && w * h <= IK_MAX_PIXELS;
}

bool Image::allocate(int bitsPerPixel, int32_t w, int32_t h) {
  clear();
  if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24) return false;
  if (!sizeAllowed(w, h)) return false;
  width = w;
  height = h;
  bits = bitsPerPixel;
  stride = size_t(w) * (bits == 24 ? 3 : 1);
  data.assign(stride * size_t(h), 0);
  paletteSize = bits == 24 ? 0 : (1 << bits);
  return true;
}

void greyPalette(Image &img) {
  if (!img.indexed()) return;
  const int n = 1 << img.bits;
  img.paletteSize = n;
  for (int i = 0; i < n; ++i) {
    const uint8_t v = uint8_t(i * 255 / (n - 1));
    img.palette[size_t(i)] = Rgb{v, v, v};
  }
}

} // namespace ik
