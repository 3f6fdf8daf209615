// Tones, grey, negative, colour depth, palettes: the operations that change colours but not
// places. Tone changes go through one 256-entry table, applied to the palette of an indexed
// image and to every byte of a 24-bit one.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "../ikparallel.h"
#include "ikops.h"

namespace ik::ops {

// ---- nearest palette entry -------------------------------------------------------------------

// For every 8 x 8 x 8 cell of colour space, the entries that can be nearest to some colour in
// it: those whose least distance to the cell is no more than the smallest greatest distance of
// any entry. Equal entries are dropped first (the lowest index stays), so a palette padded with
// copies of one colour does not lengthen the lists.
NearestMap::NearestMap(const Rgb *palette, int count) {
  count = std::clamp(count, 1, 256);
  std::fill(std::begin(pal_), std::end(pal_), Rgb{});
  for (int i = 0; i < count; ++i) pal_[i] = palette[i];
  std::vector<uint8_t> unique;
  unique.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    bool seen = false;
    for (uint8_t u : unique) seen = seen || pal_[u] == pal_[i];
    if (!seen) unique.push_back(uint8_t(i));
  }
  constexpr int kCells = 32 * 32 * 32;
  std::vector<std::vector<uint8_t>> perR(32);
  std::vector<uint32_t> counts(kCells);
  parallelRows(32, int64_t(1024) * int64_t(unique.size()) * 8, [&](int32_t r0, int32_t r1) {
    std::vector<int> dmin(unique.size());
    for (int32_t cr = r0; cr < r1; ++cr) {
      std::vector<uint8_t> &list = perR[size_t(cr)];
      for (int cg = 0; cg < 32; ++cg) {
        for (int cb = 0; cb < 32; ++cb) {
          const int lo[3] = {cr * 8, cg * 8, cb * 8};
          int bestMax = 1 << 30;
          for (size_t u = 0; u < unique.size(); ++u) {
            const Rgb p = pal_[unique[u]];
            const int c[3] = {p.r, p.g, p.b};
            int mn = 0, mx = 0;
            for (int a = 0; a < 3; ++a) {
              const int l = lo[a], hgh = lo[a] + 7;
              const int dn = c[a] < l ? l - c[a] : (c[a] > hgh ? c[a] - hgh : 0);
              const int df = std::max(std::abs(c[a] - l), std::abs(c[a] - hgh));
              mn += dn * dn;
              mx += df * df;
            }
            dmin[u] = mn;
            bestMax = std::min(bestMax, mx);
          }
          const size_t before = list.size();
          for (size_t u = 0; u < unique.size(); ++u)
            if (dmin[u] <= bestMax) list.push_back(unique[u]);
          counts[size_t((cr << 10) | (cg << 5) | cb)] = uint32_t(list.size() - before);
        }
      }
    }
  });
  start_.resize(kCells + 1);
  uint32_t total = 0;
  for (int c = 0; c < kCells; ++c) {
    start_[size_t(c)] = total;
    total += counts[size_t(c)];
  }
  start_[kCells] = total;
  cand_.reserve(total);
  for (auto &l : perR) cand_.insert(cand_.end(), l.begin(), l.end());
}

uint8_t nearestEntry(const Rgb *palette, int count, Rgb c) {
  int best = 0, bestD = 1 << 30;
  for (int i = 0; i < count && i < 256; ++i) {
    const int dr = palette[i].r - c.r, dg = palette[i].g - c.g, db = palette[i].b - c.b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return uint8_t(best);
}

bool toRgb(const Image &src, Image &out) {
  if (src.empty()) return false;
  if (src.bits == 24) return copyImage(src, out);
  Image o;
  if (!allocateImage(o, 24, src.width, src.height)) return false;
  std::array<Rgb, 256> pal{};
  for (int i = 0; i < src.paletteSize && i < 256; ++i) pal[size_t(i)] = src.palette[size_t(i)];
  parallelRows(src.height, src.width, [&](int32_t y0, int32_t y1) {
    for (int32_t y = y0; y < y1; ++y) {
      const uint8_t *s = src.row(y);
      uint8_t *d = o.row(y);
      for (int32_t x = 0; x < src.width; ++x, d += 3) {
        const Rgb c = pal[s[x]];
        d[0] = c.r;
        d[1] = c.g;
        d[2] = c.b;
      }
    }
  });
  out = std::move(o);
  return true;
}

// ---- tone tables ------------------------------------------------------------------------------

namespace {

void applyTable(Image &img, const std::array<uint8_t, 256> &t) {
  if (img.indexed()) {
    for (int i = 0; i < img.paletteSize; ++i) {
      Rgb &c = img.palette[size_t(i)];
      c = Rgb{t[c.r], t[c.g], t[c.b]};
    }
    return;
  }
  const size_t n = size_t(img.width) * 3;
  parallelRows(img.height, img.width, [&](int32_t y0, int32_t y1) {
    for (int32_t y = y0; y < y1; ++y) {
      uint8_t *p = img.row(y);
      for (size_t x = 0; x < n; ++x) p[x] = t[p[x]];
    }
  });
}

uint8_t clampRound(double v) { return uint8_t(std::clamp(std::nearbyint(v), 0.0, 255.0)); }

} // namespace

int32_t brightCont(Image &img, double brightness, double contrast) {
  if (img.empty()) return IK_E_NOIMAGE;
  if (!(brightness >= 0.0 && brightness <= 1.0) || !(contrast >= 0.0 && contrast <= 1.0)) return IK_E_ARG;
  std::array<uint8_t, 256> t{};
  for (int v = 0; v < 256; ++v)
    // Halves round up here: a shift of exactly x.5 (brightness steps of 0.05 or 0.25) would
    // otherwise send neighbouring levels to one value under rounding to even.
    t[size_t(v)] = uint8_t(std::clamp(
        std::floor((v - 127.5) * 2.0 * contrast + 127.5 + (2.0 * brightness - 1.0) * 255.0 + 0.5), 0.0, 255.0));
  applyTable(img, t);
  return IK_OK;
}

int32_t gamma(Image &img, double level) {
  if (img.empty()) return IK_E_NOIMAGE;
  if (!(level > 0.0) || !std::isfinite(level)) return IK_E_ARG;
  std::array<uint8_t, 256> t{};
  const double e = 5.0 / level;
  for (int v = 0; v < 256; ++v) t[size_t(v)] = clampRound(255.0 * std::pow(v / 255.0, e));
  applyTable(img, t);
  return IK_OK;
}

int32_t negate(Image &img) {
  if (img.empty()) return IK_E_NOIMAGE;
  std::array<uint8_t, 256> t{};
  for (int v = 0; v < 256; ++v) t[size_t(v)] = uint8_t(255 - v);
  applyTable(img, t);
  return IK_OK;
}

namespace {
inline uint8_t luma(int r, int g, int b) { return uint8_t((77 * r + 150 * g + 29 * b + 128) >> 8); }
} // namespace

int32_t grayScale(Image &img) {
  if (img.empty()) return IK_E_NOIMAGE;
  try {
    Image out;
    if (!allocateImage(out, 8, img.width, img.height)) return IK_E_MEMORY;
    greyPalette(out);
    if (img.indexed()) {
      std::array<uint8_t, 256> t{};
      for (int i = 0; i < img.paletteSize; ++i) {
        const Rgb c = img.palette[size_t(i)];
        t[size_t(i)] = luma(c.r, c.g, c.b);
      }
      parallelRows(img.height, img.width, [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y) {
          const uint8_t *s = img.row(y);
          uint8_t *d = out.row(y);
          for (int32_t x = 0; x < img.width; ++x) d[x] = t[s[x]];
        }
      });
    } else {
      parallelRows(img.height, img.width, [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y) {
          const uint8_t *s = img.row(y);
          uint8_t *d = out.row(y);
          for (int32_t x = 0; x < img.width; ++x, s += 3) d[x] = luma(s[0], s[1], s[2]);
        }
      });
    }
    img = std::move(out);
    return IK_OK;
  } catch (const std::bad_alloc &) {
    return IK_E_MEMORY;
  }
}

// ---- mapping onto a palette ---------------------------------------------------------------

void mapOnto(const Image &src, const Rgb *palette, int count, bool dither, Image &out) {
  const int32_t w = src.width, h = src.height;
  std::array<Rgb, 256> spal{};
  if (src.indexed())
    for (int i = 0; i < src.paletteSize; ++i) spal[size_t(i)] = src.palette[size_t(i)];
  if (!dither && src.indexed()) {
    // one lookup per palette entry, not per pixel
    std::array<uint8_t, 256> t{};
    for (size_t i = 0; i < 256; ++i) t[i] = nearestEntry(palette, count, spal[i]);
    parallelRows(h, w, [&](int32_t y0, int32_t y1) {
      for (int32_t y = y0; y < y1; ++y) {
        const uint8_t *s = src.row(y);
        uint8_t *d = out.row(y);
        for (int32_t x = 0; x < w; ++x) d[x] = t[s[x]];
      }
    });
    return;
  }
  const NearestMap nearest(palette, count);
  auto pixel = [&](const uint8_t *row, int32_t x) {
    if (src.indexed()) return spal[row[x]];
    const uint8_t *p = row + size_t(x) * 3;
    return Rgb{p[0], p[1], p[2]};
  };
  if (!dither) {
    parallelRows(h, w, [&](int32_t y0, int32_t y1) {
      for (int32_t y = y0; y < y1; ++y) {
        const uint8_t *s = src.row(y);
        uint8_t *d = out.row(y);
        for (int32_t x = 0; x < w; ++x, s += 3) d[x] = nearest(s[0], s[1], s[2]);
      }
    });
    return;
  }
  // Errors are kept sixteen times over, so that the four shares 7, 3, 5, 1 add up exactly.
  // Rows run left to right as a wavefront: a row may work on a block of pixels once the row above
  // has passed two pixels beyond it, which is all the error it can receive from there. Row y reads
  // the errors flowing into it from slot y % kSlots of a small ring, clearing each as it reads, and
  // adds its own into the next slot; the wavefront keeps every slot's next writer behind its
  // reader.
  constexpr int kSlots = 4;
  constexpr int32_t kBlock = 128;
  const size_t rowLen = size_t(w + 2) * 3;
  std::vector<int32_t> ring(rowLen * kSlots, 0);
  std::vector<std::atomic<int32_t>> done(static_cast<size_t>(h)); // pixels finished in each row
  // Past eight rows at once the wavefront gains little and waits more.
  const int32_t workers =
      int64_t(w) * h >= 256 * 1024 ? int32_t(std::min<int64_t>({int64_t(workerCount()), int64_t(h), 8})) : 1;
  auto row = [&](int32_t y) {
    const uint8_t *s = src.row(y);
    uint8_t *d = out.row(y);
    int32_t *in = ring.data() + size_t(y % kSlots) * rowLen;
    int32_t *below = ring.data() + size_t((y + 1) % kSlots) * rowLen;
    int32_t carry[3] = {0, 0, 0};
    for (int32_t x0 = 0; x0 < w; x0 += kBlock) {
      const int32_t x1 = std::min(w, x0 + kBlock);
      if (y > 0) {
        // A short spin, then sleep until the row above reports progress.
        const int32_t need = std::min(w, x1 + 2);
        std::atomic<int32_t> &above = done[size_t(y - 1)];
        int32_t seen = above.load(std::memory_order_acquire);
        for (int spins = 0; seen < need && spins < 256; ++spins) seen = above.load(std::memory_order_acquire);
        while (seen < need) {
          above.wait(seen, std::memory_order_acquire);
          seen = above.load(std::memory_order_acquire);
        }
      }
      for (int32_t x = x0; x < x1; ++x) {
        const Rgb c = pixel(s, x);
        int32_t *e = in + size_t(x + 1) * 3;
        int v[3] = {c.r, c.g, c.b};
        for (int a = 0; a < 3; ++a) {
          v[a] = std::clamp(v[a] + ((e[a] + carry[a] + 8) >> 4), 0, 255);
          e[a] = 0;
        }
        const uint8_t idx = nearest(v[0], v[1], v[2]);
        d[x] = idx;
        const Rgb q = palette[idx];
        const int err[3] = {v[0] - q.r, v[1] - q.g, v[2] - q.b};
        int32_t *b = below + size_t(x) * 3; // the pixel below and to the left
        for (int a = 0; a < 3; ++a) {
          carry[a] = err[a] * 7;
          b[a] += err[a] * 3;
          b[3 + a] += err[a] * 5;
          b[6 + a] += err[a];
        }
      }
      done[size_t(y)].store(x1, std::memory_order_release);
      done[size_t(y)].notify_all();
    }
  };
  // Every worker must run at once (each waits for the one before it), hence the large cost given.
  parallelRows(workers, int64_t(1) << 30, [&](int32_t t0, int32_t t1) {
    for (int32_t t = t0; t < t1; ++t)
      for (int32_t y = t; y < h; y += workers) row(y);
  });
}

// ---- depth -----------------------------------------------------------------------------------

int32_t increaseColors(Image &img, int32_t bits) {
  if (img.empty()) return IK_E_NOIMAGE;
  if (bits != 4 && bits != 8 && bits != 24) return IK_E_ARG;
  if (bits == img.bits) return IK_OK;
  if (bits < img.bits) return IK_E_ARG;
  try {
    if (bits == 24) {
      Image out;
      if (!toRgb(img, out)) return IK_E_MEMORY;
      img = std::move(out);
      return IK_OK;
    }
    // Indexes stay as they are; the palette gains black entries.
    for (int i = img.paletteSize; i < (1 << bits); ++i) img.palette[size_t(i)] = Rgb{};
    img.paletteSize = 1 << bits;
    img.bits = bits;
    return IK_OK;
  } catch (const std::bad_alloc &) {
    return IK_E_MEMORY;
  }
}

namespace {

int depthFor(int colours) { return colours <= 2 ? 1 : colours <= 16 ? 4 : 8; }

int32_t mapToPalette(Image &img, const Image &paletteImage, bool dither) {
  if (img.empty() || paletteImage.empty()) return IK_E_NOIMAGE;
  if (!paletteImage.indexed()) return IK_E_DEPTH;
  try {
    Image out;
    if (!allocateImage(out, paletteImage.bits, img.width, img.height)) return IK_E_MEMORY;
    out.palette = paletteImage.palette;
    out.paletteSize = paletteImage.paletteSize;
    mapOnto(img, paletteImage.palette.data(), paletteImage.paletteSize, dither, out);
    img = std::move(out);
    return IK_OK;
  } catch (const std::bad_alloc &) {
    return IK_E_MEMORY;
  }
}

// ---- median cut ---------------------------------------------------------------------------------

// Colours counted in a 32 x 32 x 32 histogram; each bin keeps the sum of its exact colours, so
// the palette takes true averages rather than bin centres.
struct Bin {
  uint32_t n = 0;
  uint64_t r = 0, g = 0, b = 0;
};

struct Box {
  int lo[3], hi[3]; // bin coordinates, inclusive
  uint64_t n = 0;
  double score = 0; // squared error it holds
};

int binIndex(int r, int g, int b) { return (r << 10) | (g << 5) | b; }

void shrink(Box &bx, const std::vector<Bin> &bins) {
  int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
  uint64_t n = 0;
  double sr = 0, sg = 0, sb = 0, sq = 0;
  for (int r = bx.lo[0]; r <= bx.hi[0]; ++r)
    for (int g = bx.lo[1]; g <= bx.hi[1]; ++g)
      for (int b = bx.lo[2]; b <= bx.hi[2]; ++b) {
        const Bin &bn = bins[size_t(binIndex(r, g, b))];
        if (!bn.n) continue;
        n += bn.n;
        const int c[3] = {r, g, b};
        for (int a = 0; a < 3; ++a) {
          lo[a] = std::min(lo[a], c[a]);
          hi[a] = std::max(hi[a], c[a]);
        }
        const double mr = double(bn.r) / bn.n, mg = double(bn.g) / bn.n, mb = double(bn.b) / bn.n;
        sr += double(bn.r);
        sg += double(bn.g);
        sb += double(bn.b);
        sq += bn.n * (mr * mr + mg * mg + mb * mb);
      }
  bx.n = n;
  if (!n) return;
  for (int a = 0; a < 3; ++a) {
    bx.lo[a] = lo[a];
    bx.hi[a] = hi[a];
  }
  bx.score = sq - (sr * sr + sg * sg + sb * sb) / double(n);
}

std::vector<Rgb> medianCut(const std::vector<Bin> &bins, int colours) {
  std::vector<Box> boxes;
  Box all{{0, 0, 0}, {31, 31, 31}};
  shrink(all, bins);
  boxes.push_back(all);
  while (int(boxes.size()) < colours) {
    int pick = -1;
    for (size_t i = 0; i < boxes.size(); ++i) {
      const Box &b = boxes[i];
      const bool splittable = b.lo[0] < b.hi[0] || b.lo[1] < b.hi[1] || b.lo[2] < b.hi[2];
      if (splittable && (pick < 0 || b.score > boxes[size_t(pick)].score)) pick = int(i);
    }
    if (pick < 0) break;
    Box &b = boxes[size_t(pick)];
    int axis = 0;
    for (int a = 1; a < 3; ++a)
      if (b.hi[a] - b.lo[a] > b.hi[axis] - b.lo[axis]) axis = a;
    // the weighted median along the axis
    std::vector<uint64_t> slab(size_t(b.hi[axis] - b.lo[axis] + 1), 0);
    for (int r = b.lo[0]; r <= b.hi[0]; ++r)
      for (int g = b.lo[1]; g <= b.hi[1]; ++g)
        for (int bl = b.lo[2]; bl <= b.hi[2]; ++bl) {
          const int c[3] = {r, g, bl};
          slab[size_t(c[axis] - b.lo[axis])] += bins[size_t(binIndex(r, g, bl))].n;
        }
    uint64_t run = 0;
    int cut = b.lo[axis];
    for (size_t i = 0; i + 1 < slab.size(); ++i) {
      run += slab[i];
      cut = b.lo[axis] + int(i);
      if (run * 2 >= b.n) break;
    }
    Box lower = b, upper = b;
    lower.hi[axis] = cut;
    upper.lo[axis] = cut + 1;
    shrink(lower, bins);
    shrink(upper, bins);
    b = lower;
    if (upper.n) boxes.push_back(upper);
  }
  std::vector<Rgb> pal;
  for (const Box &b : boxes) {
    uint64_t n = 0, sr = 0, sg = 0, sbl = 0;
    for (int r = b.lo[0]; r <= b.hi[0]; ++r)
      for (int g = b.lo[1]; g <= b.hi[1]; ++g)
        for (int bl = b.lo[2]; bl <= b.hi[2]; ++bl) {
          const Bin &bn = bins[size_t(binIndex(r, g, bl))];
          n += bn.n;
          sr += bn.r;
          sg += bn.g;
          sbl += bn.b;
        }
    if (n) pal.push_back(Rgb{uint8_t((sr + n / 2) / n), uint8_t((sg + n / 2) / n), uint8_t((sbl + n / 2) / n)});
  }
  // Two rounds of moving each entry to the mean of the bins nearest to it.
  for (int round = 0; round < 2 && !pal.empty(); ++round) {
    std::vector<uint64_t> n(pal.size()), sr(pal.size()), sg(pal.size()), sbl(pal.size());
    for (size_t i = 0; i < bins.size(); ++i) {
      const Bin &bn = bins[i];
      if (!bn.n) continue;
      const int r = int(bn.r / bn.n), g = int(bn.g / bn.n), bl = int(bn.b / bn.n);
      size_t best = 0;
      int bestD = 1 << 30;
      for (size_t p = 0; p < pal.size(); ++p) {
        const int dr = pal[p].r - r, dg = pal[p].g - g, db = pal[p].b - bl;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestD) {
          bestD = d;
          best = p;
        }
      }
      n[best] += bn.n;
      sr[best] += bn.r;
      sg[best] += bn.g;
      sbl[best] += bn.b;
    }
    for (size_t p = 0; p < pal.size(); ++p)
      if (n[p])
        pal[p] = Rgb{uint8_t((sr[p] + n[p] / 2) / n[p]), uint8_t((sg[p] + n[p] / 2) / n[p]),
                     uint8_t((sbl[p] + n[p] / 2) / n[p])};
  }
  return pal;
}

// The distinct colours of an image in order of first use, or none when there are more than limit.
bool distinctColours(const Image &img, int limit, std::vector<Rgb> &out) {
  out.clear();
  if (img.indexed()) {
    std::array<bool, 256> used{};
    for (int32_t y = 0; y < img.height; ++y) {
      const uint8_t *s = img.row(y);
      for (int32_t x = 0; x < img.width; ++x) used[s[x]] = true;
    }
    for (int32_t y = 0; y < img.height; ++y) {
      const uint8_t *s = img.row(y);
      for (int32_t x = 0; x < img.width; ++x) {
        if (!used[s[x]]) continue;
        used[s[x]] = false;
        const Rgb c = img.palette[s[x]];
        if (std::find(out.begin(), out.end(), c) == out.end()) {
          if (int(out.size()) == limit) return false;
          out.push_back(c);
        }
      }
    }
    return true;
  }
  std::vector<uint64_t> seen((size_t(1) << 24) / 64, 0);
  for (int32_t y = 0; y < img.height; ++y) {
    const uint8_t *s = img.row(y);
    for (int32_t x = 0; x < img.width; ++x, s += 3) {
      const uint32_t key = (uint32_t(s[0]) << 16) | (uint32_t(s[1]) << 8) | s[2];
      uint64_t &word = seen[key >> 6];
      const uint64_t bit = uint64_t(1) << (key & 63);
      if (word & bit) continue;
      if (int(out.size()) == limit) return false;
      word |= bit;
      out.push_back(Rgb{s[0], s[1], s[2]});
    }
  }
  return true;
}

} // namespace

int32_t reduceColors(Image &img, int32_t colours) {
  if (img.empty()) return IK_E_NOIMAGE;
  if (colours < 2 || colours > 256) return IK_E_ARG;
  try {
    std::vector<Rgb> pal;
    const bool exact = distinctColours(img, colours, pal);
    if (!exact) {
      std::vector<Bin> bins(32 * 32 * 32);
      for (int32_t y = 0; y < img.height; ++y) {
        const uint8_t *s = img.row(y);
        for (int32_t x = 0; x < img.width; ++x) {
          Rgb c;
          if (img.indexed()) c = img.palette[s[x]];
          else c = Rgb{s[3 * x], s[3 * x + 1], s[3 * x + 2]};
          Bin &b = bins[size_t(binIndex(c.r >> 3, c.g >> 3, c.b >> 3))];
          ++b.n;
          b.r += c.r;
          b.g += c.g;
          b.b += c.b;
        }
      }
      pal = medianCut(bins, colours);
    }
    if (pal.empty()) pal.push_back(Rgb{});
    Image out;
    if (!allocateImage(out, depthFor(colours), img.width, img.height)) return IK_E_MEMORY;
    for (size_t i = 0; i < pal.size(); ++i) out.palette[i] = pal[i];
    mapOnto(img, pal.data(), int(pal.size()), !exact, out);
    img = std::move(out);
    return IK_OK;
  } catch (const std::bad_alloc &) {
    return IK_E_MEMORY;
  }
}

int32_t ditherPal(Image &img, const Image &paletteImage) { return mapToPalette(img, paletteImage, true); }
int32_t remapPal(Image &img, const Image &paletteImage) { return mapToPalette(img, paletteImage, false); }

} // namespace ik::ops
