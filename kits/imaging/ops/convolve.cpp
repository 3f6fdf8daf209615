// Convolution: the matrix filter and the named filters built on it.
//
// The image is filtered in place. Each band of rows keeps a small ring of padded copies of the
// original rows it still needs, and the rows just outside the band are copied before any band
// starts, so no band ever reads a row another band has already written. Sums are integers
// (16-bit lanes, modulo 65536, when the kernel's range of sums fits them, else 32-bit), taken
// over whole rows with vector arithmetic; one table then turns a sum into the output byte, which
// is where scale, norm, offset, rounding and clamping happen, so nothing per pixel depends on the
// factors or the kernel size.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "../ikchunks.h"
#include "ikops.h"

namespace ik::ops {
namespace {

typedef uint16_t v16u __attribute__((vector_size(32)));
typedef uint8_t v16b __attribute__((vector_size(16)));
typedef int32_t v8i __attribute__((vector_size(32)));
typedef uint8_t v8b __attribute__((vector_size(8)));

constexpr int kSlack = 64; // bytes past every padded row, so whole vectors may read past its end

// Output byte for a sum: table[clamp(s, lo, hi) - lo]. base is the least sum the kernel can
// reach: 16-bit sums are taken modulo 65536 and recovered as base + (sum - base) mod 65536,
// which is exact while the kernel's whole range of sums spans fewer than 65536 values.
struct SumMap {
  int32_t lo = 0, hi = 0, base = 0;
  std::vector<uint8_t> table;
  // When every entry is clamp(round(s / 2^shift) + add, 0, 255), halves to even, the map is
  // worked out with vector arithmetic instead of looked up; shift is -1 otherwise.
  int shift = -1;
  int32_t add = 0;
};

// s / 2^k rounded to the nearest integer, a half to the even neighbour.
inline int32_t roundShift(int32_t s, int k) {
  if (k == 0) return s;
  const int32_t q = s >> k, r = s & ((1 << k) - 1), half = 1 << (k - 1);
  return q + ((r > half) | ((r == half) & (q & 1)));
}

// Finds the shift form of a table where it has one (the usual filters divide by a power of two).
void findShiftForm(SumMap &m) {
  // the offset comes from an entry that is not clamped, if there is one
  size_t at = m.table.size();
  for (size_t i = 0; i < m.table.size(); ++i)
    if (m.table[i] != 0 && m.table[i] != 255) {
      at = i;
      break;
    }
  if (at == m.table.size()) return;
  for (int k = 0; k <= 12; ++k) {
    const int32_t add = int32_t(m.table[at]) - roundShift(m.lo + int32_t(at), k);
    bool same = true;
    for (size_t i = 0; i < m.table.size() && same; ++i)
      same = m.table[i] == std::clamp(roundShift(m.lo + int32_t(i), k) + add, 0, 255);
    if (same) {
      m.shift = k;
      m.add = add;
      return;
    }
  }
}

// Builds the table over the sums the kernel can reach. For a monotone f the table covers only
// the sums between the two saturation points, since every sum beyond them gives the same byte;
// otherwise it covers the whole range, which the one such filter keeps small.
SumMap makeSumMap(int64_t sMin, int64_t sMax, const std::function<int(int64_t)> &f, bool monotone) {
  SumMap m;
  if (monotone) {
    const int first = f(sMin), last = f(sMax);
    int64_t a = sMin, b = sMax; // largest s with f(s) == first
    while (a < b) {
      const int64_t mid = a + (b - a + 1) / 2;
      if (f(mid) == first) a = mid;
      else b = mid - 1;
    }
    sMin = a;
    a = sMin;
    b = sMax; // smallest s with f(s) == last
    while (a < b) {
      const int64_t mid = a + (b - a) / 2;
      if (f(mid) == last) b = mid;
      else a = mid + 1;
    }
    sMax = a;
  }
  m.lo = int32_t(sMin);
  m.hi = int32_t(sMax);
  m.table.resize(size_t(sMax - sMin + 1));
  for (int64_t s = sMin; s <= sMax; ++s) m.table[size_t(s - sMin)] = uint8_t(std::clamp(f(s), 0, 255));
  if (sMin >= -(int64_t(1) << 24) && sMax <= (int64_t(1) << 24)) findShiftForm(m);
  return m;
}

// n / d rounded to the nearest integer, a half to the even neighbour (d > 0).
int64_t roundDiv(int64_t n, int64_t d) {
  int64_t q = n / d, r = n % d;
  if (r < 0) {
    r += d;
    --q;
  }
  const int64_t twice = 2 * r;
  if (twice > d || (twice == d && (q & 1))) ++q;
  return q;
}

// Row sums over 16 elements a step. rows[i] points at element 0 of padded row i; tap (i, j) reads
// rows[i] + (j - K / 2) * bpp. Writes roundUp(n, 16) sums.
template <int K, class Lane>
__attribute__((target_clones("avx2", "default"))) void sumRow(const uint8_t *const *rows, int n, int bpp, const int32_t *k, Lane *acc) {
  constexpr int R = K / 2;
  if constexpr (sizeof(Lane) == 2) {
    for (int x = 0; x < n; x += 16) {
      v16u s = {};
      for (int i = 0; i < K; ++i) {
        for (int j = 0; j < K; ++j) {
          const uint16_t kv = uint16_t(k[i * K + j]);
          if (kv == 0) continue;
          v16b p;
          std::memcpy(&p, rows[i] + x + (j - R) * bpp, 16);
          s += __builtin_convertvector(p, v16u) * kv;
        }
      }
      std::memcpy(acc + x, &s, sizeof s);
    }
  } else {
    for (int x = 0; x < n; x += 8) {
      v8i s = {};
      for (int i = 0; i < K; ++i) {
        for (int j = 0; j < K; ++j) {
          const int32_t kv = k[i * K + j];
          if (kv == 0) continue;
          v8b p;
          std::memcpy(&p, rows[i] + x + (j - R) * bpp, 8);
          s += __builtin_convertvector(p, v8i) * kv;
        }
      }
      std::memcpy(acc + x, &s, sizeof s);
    }
  }
}

#if defined(__x86_64__)
// The shift form over 16-bit sums, sixteen at a time, to the same bytes as the table. Returns
// how many sums it mapped (whole vectors); the caller maps the rest.
__attribute__((target("avx2"))) int mapShiftedAvx2(const uint16_t *acc, int n, const SumMap &m, uint8_t *out) {
  const int k = m.shift;
  const __m256i base = _mm256_set1_epi32(m.base), low16 = _mm256_set1_epi32(0xFFFF);
  const __m256i lo = _mm256_set1_epi32(m.lo), hi = _mm256_set1_epi32(m.hi), add = _mm256_set1_epi32(m.add);
  const __m256i mask = _mm256_set1_epi32((1 << k) - 1), half = _mm256_set1_epi32(k ? 1 << (k - 1) : 0);
  const __m256i one = _mm256_set1_epi32(1);
  const __m128i count = _mm_cvtsi32_si128(k);
  int x = 0;
  for (; x + 16 <= n; x += 16) {
    __m256i half8[2];
    for (int h = 0; h < 2; ++h) {
      __m256i v = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(acc + x + 8 * h)));
      v = _mm256_add_epi32(base, _mm256_and_si256(_mm256_sub_epi32(v, base), low16));
      v = _mm256_min_epi32(_mm256_max_epi32(v, lo), hi);
      __m256i q = _mm256_sra_epi32(v, count);
      if (k > 0) {
        const __m256i r = _mm256_and_si256(v, mask);
        const __m256i up = _mm256_or_si256(_mm256_cmpgt_epi32(r, half),
                                           _mm256_and_si256(_mm256_cmpeq_epi32(r, half),
                                                            _mm256_cmpeq_epi32(_mm256_and_si256(q, one), one)));
        q = _mm256_sub_epi32(q, up); // a true comparison is -1
      }
      half8[h] = _mm256_add_epi32(q, add);
    }
    // to 16 bits with saturation, then to bytes held to 0..255; the lanes come back in order
    const __m256i words = _mm256_permute4x64_epi64(_mm256_packs_epi32(half8[0], half8[1]), 0xD8);
    const __m128i bytes = _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), bytes);
  }
  return x;
}
#endif

template <class Lane>
__attribute__((target_clones("avx2", "default"))) void mapRow(const Lane *acc, int n, const SumMap &m, uint8_t *out) {
#if defined(__x86_64__)
  if constexpr (sizeof(Lane) == 2) {
    if (m.shift >= 0 && __builtin_cpu_supports("avx2")) {
      const int done = mapShiftedAvx2(acc, n, m, out);
      acc += done;
      out += done;
      n -= done;
    }
  }
#endif
  const uint8_t *t = m.table.data();
  const int32_t span = m.hi - m.lo;
  if constexpr (sizeof(Lane) == 2) {
    const uint16_t base = uint16_t(m.base);
    const int32_t skip = m.lo - m.base;
    for (int x = 0; x < n; ++x) {
      const int32_t v = std::clamp(int32_t(uint16_t(acc[x] - base)) - skip, int32_t(0), span);
      out[x] = t[v];
    }
  } else {
    const int32_t lo = m.lo;
    for (int x = 0; x < n; ++x) {
      const int32_t v = std::clamp(int32_t(acc[x]) - lo, int32_t(0), span);
      out[x] = t[v];
    }
  }
}

// Filters a 24-bit image in place.
template <int K, class Lane> void convolveRgb(Image &img, const int32_t *k, const SumMap &m) {
  constexpr int R = K / 2;
  const int32_t w = img.width, h = img.height;
  const int bpp = 3;
  const int n = w * bpp;
  const size_t padded = size_t(w + 2 * R) * bpp + kSlack;

  // Bands of our own, so that the rows next to every band can be saved before any band writes;
  // several a core, taken as the threads come free.
  unsigned bands = workerCount() * 4;
  if (int64_t(w) * h < 256 * 1024) bands = 1;
  bands = unsigned(std::min<int64_t>(bands, h));
  const int32_t bandRows = (h + int32_t(bands) - 1) / int32_t(bands);
  struct Halo {
    int32_t a = 0, b = 0;
    std::vector<uint8_t> above, below; // original rows [a - R, a) and [b, b + R) inside the image
  };
  std::vector<Halo> halos(bands);
  for (unsigned t = 0; t < bands; ++t) {
    Halo &hl = halos[t];
    hl.a = std::min(h, int32_t(t) * bandRows);
    hl.b = std::min(h, hl.a + bandRows);
    for (int32_t j = std::max(0, hl.a - R); j < hl.a; ++j)
      hl.above.insert(hl.above.end(), img.row(j), img.row(j) + n);
    for (int32_t j = hl.b; j < std::min(h, hl.b + R); ++j)
      hl.below.insert(hl.below.end(), img.row(j), img.row(j) + n);
  }

  parallelChunks(int32_t(bands), 1, int64_t(w) * bandRows, [&](int32_t t0, int32_t t1) {
    std::vector<uint8_t> ring(padded * K);
    std::vector<Lane> acc(size_t((n + 15) / 16 * 16));
    for (int32_t t = t0; t < t1; ++t) {
      const Halo &hl = halos[size_t(t)];
      if (hl.a >= hl.b) continue;
      // The original of row j (clamped into the image), for a row not yet overwritten here.
      auto original = [&](int32_t j) -> const uint8_t * {
        j = std::clamp(j, int32_t(0), h - 1);
        if (j < hl.a) return hl.above.data() + size_t(j - (hl.a - R < 0 ? 0 : hl.a - R)) * n;
        if (j >= hl.b) return hl.below.data() + size_t(j - hl.b) * n;
        return img.row(j);
      };
      auto slot = [&](int32_t j) { return ring.data() + size_t(((j % K) + K) % K) * padded; };
      auto load = [&](int32_t j) {
        uint8_t *dst = slot(j);
        const uint8_t *src = original(j);
        std::memcpy(dst + R * bpp, src, size_t(n));
        for (int p = 0; p < R; ++p) {
          std::memcpy(dst + p * bpp, src, size_t(bpp));
          std::memcpy(dst + size_t(R + w + p) * bpp, src + size_t(n - bpp), size_t(bpp));
        }
      };
      for (int32_t j = hl.a - R; j < hl.a + R; ++j) load(j);
      const uint8_t *rows[K];
      for (int32_t y = hl.a; y < hl.b; ++y) {
        load(y + R); // row y + R is still original: it lies below y, or in the saved halo
        for (int i = 0; i < K; ++i) rows[i] = slot(y - R + i) + R * bpp;
        sumRow<K, Lane>(rows, n, bpp, k, acc.data());
        mapRow(acc.data(), n, m, img.row(y));
      }
    }
  });
}

// The convolution on any depth. Indexed images are filtered as colour and mapped back onto
// their own palette.
int32_t convolve(Image &img, int size, const int32_t *k, const SumMap &m, bool fits16) {
  if (img.empty()) return IK_E_NOIMAGE;
  auto run = [&](Image &rgb) {
    if (size == 3) {
      if (fits16) convolveRgb<3, uint16_t>(rgb, k, m);
      else convolveRgb<3, int32_t>(rgb, k, m);
    } else {
      if (fits16) convolveRgb<5, uint16_t>(rgb, k, m);
      else convolveRgb<5, int32_t>(rgb, k, m);
    }
  };
  try {
    if (!img.indexed()) {
      run(img);
      return IK_OK;
    }
    Image rgb;
    if (!toRgb(img, rgb)) return IK_E_MEMORY;
    run(rgb);
    // Nothing can fail past this point, so the indexes are written straight into the image.
    const NearestMap nearest(img.palette.data(), img.paletteSize);
    parallelRows(img.height, img.width, [&](int32_t y0, int32_t y1) {
      for (int32_t y = y0; y < y1; ++y) {
        const uint8_t *s = rgb.row(y);
        uint8_t *d = img.row(y);
        for (int32_t x = 0; x < img.width; ++x, s += 3) d[x] = nearest(s[0], s[1], s[2]);
      }
    });
    return IK_OK;
  } catch (const std::bad_alloc &) {
    return IK_E_MEMORY;
  }
}

struct KernelRange {
  int64_t sMin = 0, sMax = 0;
  bool fits16 = false;
};

KernelRange rangeOf(const int32_t *k, int taps) {
  KernelRange r;
  int64_t pos = 0, neg = 0;
  for (int i = 0; i < taps; ++i) (k[i] > 0 ? pos : neg) += k[i];
  r.sMin = neg * 255;
  r.sMax = pos * 255;
  r.fits16 = r.sMax - r.sMin <= 65535;
  return r;
}

int32_t filterWith(Image &img, int size, const int32_t *k, const std::function<int(int64_t)> &f, bool monotone) {
  const KernelRange r = rangeOf(k, size * size);
  try {
    SumMap m = makeSumMap(r.sMin, r.sMax, f, monotone);
    m.base = int32_t(r.sMin);
    return convolve(img, size, k, m, r.fits16);
  } catch (const std::bad_alloc &) {
    return IK_E_MEMORY;
  }
}

// A 3 x 3 kernel with one centre weight and eight equal neighbours, over a positive norm.
int32_t centreFilter(Image &img, int32_t centre, int32_t neighbour, int32_t norm) {
  const int32_t k[9] = {neighbour, neighbour, neighbour, neighbour, centre, neighbour, neighbour, neighbour, neighbour};
  return filterWith(img, 3, k, [norm](int64_t s) { return int(roundDiv(s, norm)); }, true);
}

} // namespace

int32_t matrixFilter(Image &img, int32_t size, const int16_t *values, int32_t scale, int32_t norm, int32_t offset) {
  if (img.empty()) return IK_E_NOIMAGE;
  if ((size != 3 && size != 5) || !values) return IK_E_ARG;
  int32_t k[25];
  for (int i = 0; i < size * size; ++i) k[i] = values[i];
  // A norm of -1 asks for the kernel's own sum, so that a kernel keeps the image's brightness (the
  // matrix designer starts with it); a sum of 0, like a norm of 0, divides by 1.
  if (norm == -1) {
    norm = 0;
    for (int i = 0; i < size * size; ++i) norm += k[i];
  }
  if (norm == 0) norm = 1;
  // A negative norm turns the sign of scale instead, so that the division is always by a positive.
  int64_t sc = scale, nm = norm;
  if (nm < 0) {
    nm = -nm;
    sc = -sc;
  }
  const int64_t off = offset;
  auto f = [sc, nm, off](int64_t s) {
    const int64_t v = roundDiv(s * sc, nm) + off;
    return int(std::clamp<int64_t>(v, -1, 256));
  };
  return filterWith(img, size, k, f, true);
}

int32_t blur(Image &img) {
  const int32_t k[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
  return filterWith(img, 3, k, [](int64_t s) { return int(roundDiv(s, 16)); }, true);
}

// With m the 3 x 3 mean, soften gives v + (m - v) * a / 10 and sharpen v + (v - m) * a / 10;
// over a norm of 90 both are whole-number kernels.
int32_t soften(Image &img, int32_t amount) {
  if (img.empty()) return IK_E_NOIMAGE;
  if (amount < 1 || amount > 10) return IK_E_ARG;
  return centreFilter(img, 90 - 8 * amount, amount, 90);
}

int32_t sharpen(Image &img, int32_t amount) {
  if (img.empty()) return IK_E_NOIMAGE;
  if (amount < 1 || amount > 10) return IK_E_ARG;
  return centreFilter(img, 90 + 8 * amount, -amount, 90);
}

int32_t extractEdges(Image &img, int32_t amount) {
  if (img.empty()) return IK_E_NOIMAGE;
  if (amount < 1 || amount > 10) return IK_E_ARG;
  const int32_t k[9] = {-1, -1, -1, -1, 8, -1, -1, -1, -1};
  return filterWith(img, 3, k, [amount](int64_t s) { return int(roundDiv(std::llabs(s) * amount, 8)); }, false);
}

} // namespace ik::ops
