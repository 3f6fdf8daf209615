/*
 * Manages pixel memory as a malloc-family block and sizes images on top of it. Pointer and length
 * change together, so an empty buffer holds neither. Image allocation checks depth and size before
 * it takes zeroed memory.
 */
#include "ikimage.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace ik {

Pixels::Pixels(const Pixels &o) {
  if (o.n_ == 0) return;
  p_ = static_cast<uint8_t *>(std::malloc(o.n_));
  if (!p_) throw std::bad_alloc();
  std::memcpy(p_, o.p_, o.n_);
  n_ = o.n_;
}

Pixels &Pixels::operator=(const Pixels &o) {
  if (this != &o) {
    // Copying first means a failed allocation throws with the old pixels still in place.
    Pixels copy(o);
    *this = std::move(copy);
  }
  return *this;
}

Pixels &Pixels::operator=(Pixels &&o) noexcept {
  if (this != &o) {
    std::free(p_);
    p_ = o.p_;
    n_ = o.n_;
    o.p_ = nullptr;
    o.n_ = 0;
  }
  return *this;
}

Pixels::~Pixels() { std::free(p_); }

void Pixels::reset() {
  std::free(p_);
  p_ = nullptr;
  n_ = 0;
}

void Pixels::assignZero(size_t n) {
  reset();
  if (n == 0) return;
  // calloc hands out fresh pages for a large block without writing them
  p_ = static_cast<uint8_t *>(std::calloc(n, 1));
  if (!p_) throw std::bad_alloc();
  n_ = n;
}

void Pixels::willFillAll() {
  constexpr uintptr_t kHuge = uintptr_t(2) << 20;
  // Only whole 2 MiB pages inside the block are advised: 6 MiB starting at 3 MiB gives 4 to 8 MiB.
  const uintptr_t from = (uintptr_t(p_) + kHuge - 1) & ~(kHuge - 1), to = (uintptr_t(p_) + n_) & ~(kHuge - 1);
  if (to > from) (void)::madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
}

void Pixels::resize(size_t n) {
  if (n == n_) return;
  if (n == 0) return reset();
  if (!p_) return assignZero(n);
  auto *q = static_cast<uint8_t *>(std::realloc(p_, n));
  // A failed realloc keeps the old block, which p_ and n_ still describe.
  if (!q) throw std::bad_alloc();
  if (n > n_) std::memset(q + n_, 0, n - n_);
  p_ = q;
  n_ = n;
}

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
  // Indexed pixels take a byte each even at 1 or 4 bits, with no row padding: 10 pixels need 10
  // bytes, or 30 at 24 bits.
  stride = size_t(w) * (bits == 24 ? 3 : 1);
  data.assignZero(stride * size_t(h));
  paletteSize = bits == 24 ? 0 : (1 << bits);
  return true;
}

void greyPalette(Image &img) {
  if (!img.indexed()) return;
  const int n = 1 << img.bits;
  img.paletteSize = n;
  for (int i = 0; i < n; ++i) {
    // At 4 bits index 1 gives 255 / 15 = 17 and index 15 gives 255.
    const uint8_t v = uint8_t(i * 255 / (n - 1));
    img.palette[size_t(i)] = Rgb{v, v, v};
  }
}

} // namespace ik
