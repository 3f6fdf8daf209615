// Cropping, scaling, mirroring and turning.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "../ikchunks.h"
#include "../ikparallel.h"
#include "ikops.h"

namespace ik::ops {

namespace {

// An image of the same depth and palette as model, w x h.
bool allocateLike(const Image &model, int32_t w, int32_t h, Image &out) {
  if (!allocateImage(out, model.bits, w, h)) return false;
  out.palette = model.palette;
  out.paletteSize = model.paletteSize;
  return true;
}

} // namespace

namespace {

// The selection clipped to the image as [l, r) x [t, b); false when it lies wholly outside.
bool clipArea(const Image &img, const Area &sel, int32_t &l, int32_t &t, int32_t &r, int32_t &b) {
  l = 0;
  t = 0;
  r = img.width;
  b = img.height;
  if (sel.width <= 0 || sel.height <= 0) return true;
  l = int32_t(std::max<int64_t>(0, sel.left));
  t = int32_t(std::max<int64_t>(0, sel.top));
  r = int32_t(std::min<int64_t>(img.width, int64_t(sel.left) + sel.width));
  b = int32_t(std::min<int64_t>(img.height, int64_t(sel.top) + sel.height));
  return l < r && t < b;
}

} // namespace

int32_t crop(const Image &src, const Area &sel, Image &out) {
  if (src.empty()) return IK_E_NOIMAGE;
  int32_t l, t, r, b;
  if (!clipArea(src, sel, l, t, r, b)) return IK_E_ARG;
  try {
    Image o;
    if (!allocateLike(src, int32_t(r - l), int32_t(b - t), o)) return IK_E_MEMORY;
    const size_t bpp = size_t(src.bytesPerPixel()), n = o.stride;
    parallelRows(o.height, o.width, [&](int32_t y0, int32_t y1) {
      for (int32_t y = y0; y < y1; ++y) std::memcpy(o.row(y), src.row(int32_t(t) + y) + size_t(l) * bpp, n);
    });
    out = std::move(o);
    return IK_OK;
  } catch (const std::bad_alloc &) {
    return IK_E_MEMORY;
  }
}

int32_t cropInPlace(Image &img, const Area &sel) {
  if (img.empty()) return IK_E_NOIMAGE;
  int32_t l, t, r, b;
  if (!clipArea(img, sel, l, t, r, b)) return IK_E_ARG;
  if (l == 0 && t == 0 && r == img.width && b == img.height) return IK_OK;
  // Row y moves to a place no later than where it was, so walking down never overwrites a row
  // still to be moved; the walk is sequential for that reason, and cheaper than new memory.
  const size_t bpp = size_t(img.bytesPerPixel()), n = size_t(r - l) * bpp;
  for (int32_t y = 0; y < b - t; ++y)
    std::memmove(img.data.data() + size_t(y) * n, img.row(t + y) + size_t(l) * bpp, n);
  img.width = r - l;
  img.height = b - t;
  img.stride = n;
  img.data.resize(n * size_t(img.height));
  return IK_OK;
}

// ---- scaling ------------------------------------------------------------------------------

namespace {

// The source pixels and 14-bit weights behind each output coordinate: a triangle of width two
// output pixels, which is bilinear interpolation when enlarging and an average over the covered
// source pixels when shrinking. Every output has the same number of taps; unused ones weigh 0.
struct Taps {
  int n = 0;
  std::vector<int32_t> first;   // per output
  std::vector<int16_t> weights; // n per output
};

Taps taps(int32_t src, int32_t dst) {
  Taps t;
  const double scale = double(dst) / src;
  const double support = scale >= 1.0 ? 1.0 : 1.0 / scale; // half width in source pixels
  const double fscale = scale >= 1.0 ? 1.0 : scale;
  const int raw = int(std::ceil(2 * support)) + 1;
  t.n = std::min<int>(raw, src);
  t.first.resize(size_t(dst));
  t.weights.assign(size_t(dst) * size_t(t.n), 0);
  std::vector<double> folded(size_t(t.n));
  for (int32_t o = 0; o < dst; ++o) {
    const double c = (o + 0.5) / scale - 0.5;
    const int32_t a = int32_t(std::floor(c - support)) + 1;
    // Taps past the edges fold onto the edge pixel; the n kept taps start at lo.
    const int32_t lo = std::clamp(a, int32_t(0), src - t.n);
    std::fill(folded.begin(), folded.end(), 0.0);
    double sum = 0;
    for (int i = 0; i < raw; ++i) {
      const double wt = std::max(0.0, 1.0 - std::abs((a + i) - c) * fscale);
      const int32_t k = std::clamp(a + i, int32_t(0), src - 1) - lo;
      folded[size_t(k)] += wt;
      sum += wt;
    }
    t.first[size_t(o)] = lo;
    int total = 0, biggest = 0;
    int16_t *dst16 = &t.weights[size_t(o) * size_t(t.n)];
    for (int i = 0; i < t.n; ++i) {
      dst16[i] = int16_t(std::lround(folded[size_t(i)] / sum * 16384.0));
      total += dst16[i];
      if (dst16[i] > dst16[biggest]) biggest = i;
    }
    dst16[biggest] = int16_t(dst16[biggest] + (16384 - total)); // weights add up to exactly 1
  }
  return t;
}


// rows[0..n) weighted into mid (the vertical pass), kept with 7 extra bits.
void weighRows(const uint8_t *const *rows, const int16_t *wt, int n, size_t len, uint16_t *mid) {
  for (size_t x = 0; x < len; ++x) {
    int32_t a = 0;
    for (int i = 0; i < n; ++i) a += wt[i] * rows[i][x];
    mid[x] = uint16_t((a + 64) >> 7);
  }
}

// The horizontal pass along one row of the vertical pass's results.
void weighColumns(const uint16_t *mid, const Taps &tx, int32_t dw, uint8_t *d) {
  for (int32_t x = 0; x < dw; ++x, d += 3) {
    const uint16_t *p = mid + size_t(tx.first[size_t(x)]) * 3;
    const int16_t *wt = &tx.weights[size_t(x) * size_t(tx.n)];
    int32_t r = 0, g = 0, b = 0;
    for (int i = 0; i < tx.n; ++i, p += 3) {
      r += wt[i] * p[0];
      g += wt[i] * p[1];
      b += wt[i] * p[2];
    }
    d[0] = uint8_t(std::clamp((r + (1 << 20)) >> 21, 0, 255));
    d[1] = uint8_t(std::clamp((g + (1 << 20)) >> 21, 0, 255));
    d[2] = uint8_t(std::clamp((b + (1 << 20)) >> 21, 0, 255));
  }
}

// The same two passes with AVX2, to the same integers: two taps at a time, each pair of 16-bit
// samples multiplied by its pair of weights and added in one step.
#if defined(__x86_64__)
__attribute__((target("avx2"))) void weighRowsAvx2(const uint8_t *const *rows, const int16_t *wt, int n, size_t len,
                                                  uint16_t *mid) {
  size_t x = 0;
  for (; x + 16 <= len; x += 16) {
    __m256i lo = _mm256_setzero_si256(), hi = lo;
    for (int i = 0; i < n; i += 2) {
      const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[i] + x)));
      const bool pair = i + 1 < n;
      const __m256i b = pair ? _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[i + 1] + x)))
                             : _mm256_setzero_si256();
      const __m256i w = _mm256_set1_epi32(int32_t(uint16_t(wt[i])) | int32_t(uint32_t(pair ? uint16_t(wt[i + 1]) : 0) << 16));
      lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), w));
      hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), w));
    }
    const __m256i round = _mm256_set1_epi32(64);
    lo = _mm256_srai_epi32(_mm256_add_epi32(lo, round), 7);
    hi = _mm256_srai_epi32(_mm256_add_epi32(hi, round), 7);
    // the unpacking split each 128-bit lane in halves; packing puts them back in order
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(mid + x), _mm256_packus_epi32(lo, hi));
  }
  for (; x < len; ++x) {
    int32_t a = 0;
    for (int i = 0; i < n; ++i) a += wt[i] * rows[i][x];
    mid[x] = uint16_t((a + 64) >> 7);
  }
}

// Each output pixel's taps lie side by side in mid (r g b of one tap, then the next); two taps'
// samples of one colour are brought next to each other and weighed together. pairWeights holds,
// for each output and pair of taps, the weights as w0 w1 w0 w1 w0 w1 0 0. mid has 8 samples of
// room past its end.
__attribute__((target("avx2"))) void weighColumnsAvx2(const uint16_t *mid, const Taps &tx, const int16_t *pairWeights,
                                                     int32_t dw, uint8_t *d) {
  const int pairs = (tx.n + 1) / 2;
  const __m128i gather = _mm_setr_epi8(0, 1, 6, 7, 2, 3, 8, 9, 4, 5, 10, 11, -1, -1, -1, -1);
  const __m128i round = _mm_set1_epi32(1 << 20);
  for (int32_t x = 0; x < dw; ++x, d += 3) {
    const uint16_t *p = mid + size_t(tx.first[size_t(x)]) * 3;
    const int16_t *w = pairWeights + size_t(x) * size_t(pairs) * 8;
    __m128i acc = _mm_setzero_si128();
    for (int k = 0; k < pairs; ++k, p += 6, w += 8) {
      const __m128i s = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), gather);
      acc = _mm_add_epi32(acc, _mm_madd_epi16(s, _mm_loadu_si128(reinterpret_cast<const __m128i *>(w))));
    }
    acc = _mm_srai_epi32(_mm_add_epi32(acc, round), 21);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(acc, acc), acc);
    const uint32_t rgb = uint32_t(_mm_cvtsi128_si32(bytes));
    std::memcpy(d, &rgb, 3);
  }
}
#endif

// Resampling of a 24-bit image: for each output row the vertical pass first, over whole source
// rows, kept with 7 extra bits; then the horizontal pass along that one row.
void resampleRgb(const Image &src, Image &out) {
  const int32_t sw = src.width, dw = out.width, dh = out.height;
  const Taps tx = taps(sw, dw), ty = taps(src.height, dh);
  const size_t nIn = size_t(sw) * 3;
  bool avx2 = false;
  std::vector<int16_t> pairWeights;
#if defined(__x86_64__)
  avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    const int pairs = (tx.n + 1) / 2;
    pairWeights.assign(size_t(dw) * size_t(pairs) * 8, 0);
    for (int32_t x = 0; x < dw; ++x)
      for (int i = 0; i < tx.n; ++i)
        for (int c = 0; c < 3; ++c)
          pairWeights[(size_t(x) * size_t(pairs) + size_t(i / 2)) * 8 + size_t(2 * c + i % 2)] =
              tx.weights[size_t(x) * size_t(tx.n) + size_t(i)];
  }
#endif
  parallelChunks(dh, 16, int64_t(dw) * (tx.n + ty.n), [&](int32_t y0, int32_t y1) {
    std::vector<uint16_t> mid(nIn + 8);
    std::vector<const uint8_t *> rows(size_t(ty.n));
    for (int32_t y = y0; y < y1; ++y) {
      const int32_t first = ty.first[size_t(y)];
      for (int i = 0; i < ty.n; ++i) rows[size_t(i)] = src.row(first + i);
      const int16_t *wy = &ty.weights[size_t(y) * size_t(ty.n)];
#if defined(__x86_64__)
      if (avx2) {
        weighRowsAvx2(rows.data(), wy, ty.n, nIn, mid.data());
        weighColumnsAvx2(mid.data(), tx, pairWeights.data(), dw, out.row(y));
        continue;
      }
#endif
      weighRows(rows.data(), wy, ty.n, nIn, mid.data());
      weighColumns(mid.data(), tx, dw, out.row(y));
    }
  });
}

} // namespace

int32_t resize(const Image &src, int32_t w, int32_t h, bool resample, Image &out) {
  if (src.empty()) return IK_E_NOIMAGE;
  if (!sizeAllowed(w, h)) return IK_E_ARG;
  try {
    Image o;
    if (resample) {
      Image rgbCopy;
      const Image *rgb = &src;
      if (src.indexed()) {
        if (!toRgb(src, rgbCopy)) return IK_E_MEMORY;
        rgb = &rgbCopy;
      }
      if (!allocateImage(o, 24, w, h)) return IK_E_MEMORY;
      resampleRgb(*rgb, o);
    } else {
      if (!allocateLike(src, w, h, o)) return IK_E_MEMORY;
      std::vector<int32_t> xs(static_cast<size_t>(w));
      for (int32_t x = 0; x < w; ++x) xs[size_t(x)] = int32_t((int64_t(2 * x + 1) * src.width) / (2 * int64_t(w)));
      const int bpp = src.bytesPerPixel();
      parallelRows(h, w, [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y) {
          const uint8_t *s = src.row(int32_t((int64_t(2 * y + 1) * src.height) / (2 * int64_t(h))));
          uint8_t *d = o.row(y);
          if (bpp == 1) {
            for (int32_t x = 0; x < w; ++x) d[x] = s[xs[size_t(x)]];
          } else {
            for (int32_t x = 0; x < w; ++x, d += 3) std::memcpy(d, s + size_t(xs[size_t(x)]) * 3, 3);
          }
        }
      });
    }
    out = std::move(o);
    return IK_OK;
  } catch (const std::bad_alloc &) {
    return IK_E_MEMORY;
  }
}

// ---- mirror and rotate -----------------------------------------------------------------------

int32_t mirror(Image &img, bool horizontal, bool vertical) {
  if (img.empty()) return IK_E_NOIMAGE;
  const int32_t w = img.width, h = img.height;
  const int bpp = img.bytesPerPixel();
  if (horizontal) {
    parallelRows(h, w, [&](int32_t y0, int32_t y1) {
      for (int32_t y = y0; y < y1; ++y) {
        uint8_t *p = img.row(y);
        if (bpp == 1) {
          std::reverse(p, p + w);
        } else {
          for (int32_t a = 0, b = w - 1; a < b; ++a, --b)
            for (int c = 0; c < 3; ++c) std::swap(p[3 * a + c], p[3 * b + c]);
        }
      }
    });
  }
  if (vertical) {
    parallelRows(h / 2, w, [&](int32_t y0, int32_t y1) {
      for (int32_t y = y0; y < y1; ++y) std::swap_ranges(img.row(y), img.row(y) + img.stride, img.row(h - 1 - y));
    });
  }
  return IK_OK;
}

namespace {

// Quarter turns, exact: dst(x, y) = src(sx(x, y), sy(x, y)), in 64 x 64 tiles so that both images
// are walked through the cache.
template <int Bpp> void quarterTurn(const Image &src, Image &dst, int quarter) {
  const int32_t sw = src.width, sh = src.height, dw = dst.width, dh = dst.height;
  constexpr int32_t T = 64;
  parallelRows((dh + T - 1) / T, int64_t(dw) * T, [&](int32_t t0, int32_t t1) {
    for (int32_t ty = t0 * T; ty < std::min(dh, t1 * T); ty += T) {
      for (int32_t tx = 0; tx < dw; tx += T) {
        for (int32_t y = ty; y < std::min(dh, ty + T); ++y) {
          uint8_t *d = dst.row(y) + size_t(tx) * Bpp;
          for (int32_t x = tx; x < std::min(dw, tx + T); ++x, d += Bpp) {
            int32_t sx, sy;
            if (quarter == 1) { // counter-clockwise
              sx = sw - 1 - y;
              sy = x;
            } else if (quarter == 2) {
              sx = sw - 1 - x;
              sy = sh - 1 - y;
            } else {
              sx = y;
              sy = sh - 1 - x;
            }
            const uint8_t *s = src.row(sy) + size_t(sx) * Bpp;
            for (int c = 0; c < Bpp; ++c) d[c] = s[c];
          }
        }
      }
    }
  });
}

} // namespace

int32_t rotate(Image &img, int32_t degrees, uint32_t fill) {
  if (img.empty()) return IK_E_NOIMAGE;
  const int32_t turn = ((degrees % 360) + 360) % 360;
  if (turn == 0) return IK_OK;
  try {
    const int32_t w = img.width, h = img.height;
    if (turn % 90 == 0) {
      const int q = turn / 90;
      Image out;
      if (!allocateLike(img, q == 2 ? w : h, q == 2 ? h : w, out)) return IK_E_MEMORY;
      if (img.bits == 24) quarterTurn<3>(img, out, q);
      else quarterTurn<1>(img, out, q);
      img = std::move(out);
      return IK_OK;
    }
    const double a = turn * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    const int64_t nw = int64_t(std::ceil(w * std::abs(c) + h * std::abs(s) - 1e-6));
    const int64_t nh = int64_t(std::ceil(w * std::abs(s) + h * std::abs(c) - 1e-6));
    if (!sizeAllowed(nw, nh)) return IK_E_MEMORY;
    Image out;
    if (!allocateLike(img, int32_t(nw), int32_t(nh), out)) return IK_E_MEMORY;
    const Rgb f = rgbOf(fill);
    uint8_t fillIndex = 0;
    if (img.indexed()) fillIndex = nearestEntry(img.palette.data(), img.paletteSize, f);
    // Output pixel centre (x + 0.5, y + 0.5) about the output's centre maps back to the source by
    // the inverse turn; positions are stepped in 16.16 fixed point along each row.
    constexpr int64_t ONE = 1 << 16;
    const double ocx = nw / 2.0, ocy = nh / 2.0, icx = w / 2.0, icy = h / 2.0;
    const int64_t dxx = std::llround(c * ONE), dyx = std::llround(s * ONE); // per output x step
    parallelRows(int32_t(nh), nw, [&](int32_t y0, int32_t y1) {
      for (int32_t y = y0; y < y1; ++y) {
        const double oy = y + 0.5 - ocy, ox = 0.5 - ocx;
        // source position, pixel centres at whole numbers
        int64_t sx = std::llround((ox * c - oy * s + icx - 0.5) * ONE);
        int64_t sy = std::llround((ox * s + oy * c + icy - 0.5) * ONE);
        uint8_t *d = out.row(y);
        if (img.bits == 24) {
          for (int64_t x = 0; x < nw; ++x, sx += dxx, sy += dyx, d += 3) {
            if (sx < -ONE / 2 || sy < -ONE / 2 || sx > (w - 1) * ONE + ONE / 2 || sy > (h - 1) * ONE + ONE / 2) {
              d[0] = f.r;
              d[1] = f.g;
              d[2] = f.b;
              continue;
            }
            const int64_t cx = std::clamp<int64_t>(sx, 0, int64_t(w - 1) * ONE);
            const int64_t cy = std::clamp<int64_t>(sy, 0, int64_t(h - 1) * ONE);
            const int32_t x0 = int32_t(cx >> 16), y0i = int32_t(cy >> 16);
            const int32_t x1 = std::min(x0 + 1, w - 1), y1i = std::min(y0i + 1, h - 1);
            const int32_t fx = int32_t((cx & (ONE - 1)) >> 8), fy = int32_t((cy & (ONE - 1)) >> 8);
            const uint8_t *p00 = img.row(y0i) + size_t(x0) * 3, *p01 = img.row(y0i) + size_t(x1) * 3;
            const uint8_t *p10 = img.row(y1i) + size_t(x0) * 3, *p11 = img.row(y1i) + size_t(x1) * 3;
            for (int k = 0; k < 3; ++k) {
              const int32_t top = p00[k] * (256 - fx) + p01[k] * fx;
              const int32_t bottom = p10[k] * (256 - fx) + p11[k] * fx;
              d[k] = uint8_t((top * (256 - fy) + bottom * fy + 32768) >> 16);
            }
          }
        } else {
          for (int64_t x = 0; x < nw; ++x, sx += dxx, sy += dyx) {
            const int64_t rx = (sx + ONE / 2) >> 16, ry = (sy + ONE / 2) >> 16;
            d[x] = (rx < 0 || ry < 0 || rx >= w || ry >= h) ? fillIndex : img.row(int32_t(ry))[rx];
          }
        }
      }
    });
    img = std::move(out);
    return IK_OK;
  } catch (const std::bad_alloc &) {
    return IK_E_MEMORY;
  }
}

} // namespace ik::ops
