// New images for the operations' results.
#include <cstring>
#include <vector>

#include "../ikparallel.h"
#include "ikops.h"

namespace ik::ops {

bool allocateImage(Image &img, int bits, int32_t w, int32_t h) {
  img.clear();
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return false;
  if (!sizeAllowed(w, h)) return false;
  const size_t stride = size_t(w) * (bits == 24 ? 3 : 1), n = stride * size_t(h);
  Pixels data;
  data.assignZero(n);
  // A large block comes fresh from the system, and one thread faulting it in page by page as the
  // operation writes it costs more than most operations themselves; every core touches its share
  // of the pages first (an operation writes its whole result anyway).
  constexpr size_t kPage = 4096;
  if (n >= (size_t(8) << 20)) {
    data.willFillAll();
    uint8_t *p = data.data();
    parallelRows(int32_t((n + kPage - 1) / kPage), int64_t(kPage), [p](int32_t a, int32_t b) {
      for (int32_t i = a; i < b; ++i) p[size_t(i) * kPage] = 0;
    });
  }
  img.width = w;
  img.height = h;
  img.bits = bits;
  img.stride = stride;
  img.paletteSize = bits == 24 ? 0 : (1 << bits);
  img.data = std::move(data);
  return true;
}

} // namespace ik::ops

namespace ik::ops {

bool copyImage(const Image &src, Image &out) {
  if (src.empty()) {
    out.clear();
    return true;
  }
  Image o;
  if (!allocateImage(o, src.bits, src.width, src.height)) return false;
  o.palette = src.palette;
  o.paletteSize = src.paletteSize;
  parallelRows(src.height, src.width, [&](int32_t y0, int32_t y1) {
    std::memcpy(o.row(y0), src.row(y0), size_t(y1 - y0) * src.stride);
  });
  out = std::move(o);
  return true;
}

} // namespace ik::ops
