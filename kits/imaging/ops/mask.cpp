// The mask copy: the source blended into the destination, pixel by pixel, by the mask's grey.
#include <algorithm>
#include <array>

#include "../ikparallel.h"
#include "ikops.h"

namespace ik::ops {

int32_t maskCopy(Image &dest, int32_t destX, int32_t destY, const Image &src, int32_t srcX, int32_t srcY,
                 const Image &mask, int32_t maskX, int32_t maskY) {
  if (dest.empty() || src.empty() || mask.empty()) return IK_E_NOIMAGE;
  if (dest.bits != 24) return IK_E_DEPTH;
  // Where a destination pixel lies in the other two images.
  const int64_t sdx = int64_t(destX) - srcX, sdy = int64_t(destY) - srcY;
  const int64_t mdx = int64_t(destX) - maskX, mdy = int64_t(destY) - maskY;
  // Destination columns and rows covered by both source and mask.
  const int64_t x0 = std::max<int64_t>({0, -sdx, -mdx});
  const int64_t x1 = std::min<int64_t>({dest.width, src.width - sdx, mask.width - mdx});
  const int64_t y0 = std::max<int64_t>({0, -sdy, -mdy});
  const int64_t y1 = std::min<int64_t>({dest.height, src.height - sdy, mask.height - mdy});
  if (x0 >= x1 || y0 >= y1) return IK_OK;

  std::array<uint8_t, 256> maskGrey{};
  if (mask.indexed())
    for (int i = 0; i < mask.paletteSize; ++i) {
      const Rgb c = mask.palette[size_t(i)];
      maskGrey[size_t(i)] = uint8_t((77 * c.r + 150 * c.g + 29 * c.b + 128) >> 8);
    }
  std::array<Rgb, 256> srcPal{};
  if (src.indexed())
    for (int i = 0; i < src.paletteSize; ++i) srcPal[size_t(i)] = src.palette[size_t(i)];
  // blend[g][v] = v * g / 255 rounded, so that a pixel costs two lookups and an add per channel.
  static const auto blend = [] {
    std::array<std::array<uint8_t, 256>, 256> t{};
    for (int g = 0; g < 256; ++g)
      for (int v = 0; v < 256; ++v) t[size_t(g)][size_t(v)] = uint8_t((v * g + 127) / 255);
    return t;
  }();

  const int32_t cols = int32_t(x1 - x0);
  parallelRows(int32_t(y1 - y0), cols, [&](int32_t r0, int32_t r1) {
    for (int32_t r = r0; r < r1; ++r) {
      const int64_t y = y0 + r;
      uint8_t *d = dest.row(int32_t(y)) + size_t(x0) * 3;
      const uint8_t *s = src.row(int32_t(y + sdy)) + size_t(x0 + sdx) * size_t(src.bytesPerPixel());
      const uint8_t *m = mask.row(int32_t(y + mdy)) + size_t(x0 + mdx) * size_t(mask.bytesPerPixel());
      for (int32_t x = 0; x < cols; ++x, d += 3) {
        int g;
        if (mask.indexed()) {
          g = maskGrey[m[x]];
        } else {
          const uint8_t *p = m + size_t(x) * 3;
          g = (77 * p[0] + 150 * p[1] + 29 * p[2] + 128) >> 8;
        }
        Rgb c;
        if (src.indexed()) {
          c = srcPal[s[x]];
        } else {
          const uint8_t *p = s + size_t(x) * 3;
          c = Rgb{p[0], p[1], p[2]};
        }
        const auto &in = blend[size_t(g)], &keep = blend[size_t(255 - g)];
        d[0] = uint8_t(in[c.r] + keep[d[0]]);
        d[1] = uint8_t(in[c.g] + keep[d[1]]);
        d[2] = uint8_t(in[c.b] + keep[d[2]]);
      }
    }
  });
  return IK_OK;
}

} // namespace ik::ops
