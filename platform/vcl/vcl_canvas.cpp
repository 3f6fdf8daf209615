#include "vcl_canvas.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "vcl_app.h"
#include "vcl_screen.h"
#include "win.h"

namespace vcl {

namespace {

// The alpha byte of a finished pixel. Complements and truth-table results can clear it, so writers
// put it back with an OR; FloodFill takes a pixel with alpha 0 as already filled.
constexpr uint32_t Opaque = 0xFF000000u;

// TColor ($00BBGGRR) to the image's pixel (0xFFRRGGBB) and back.
constexpr uint32_t toPixel(TColor c) {
  // Red and blue change places and green stays: $00112233 becomes 0xFF332211. The top byte of the
  // colour is dropped.
  return Opaque | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr TColor toColour(uint32_t p) { return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16); }

// The truth table of a ternary operation: bit P*4 + S*2 + D.
uint32_t rop3Bits(uint8_t table, uint32_t p, uint32_t s, uint32_t d) {
  // Each set bit of the table adds the minterm for its P, S, D combination, worked on all 32 bits
  // at once. SRCCOPY has table 0xCC, bits 2, 3, 6 and 7, which are the four with S set, so the
  // result is s.
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i)
    if (table >> i & 1)
      r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return r;
}

// The truth tables of the pen modes by their ordinals: bit P*2 + D.
constexpr uint8_t Rop2Tables[16] = {0x0, 0xF, 0xA, 0x5, 0xC, 0x3, 0xD, 0x4, 0xB, 0x2, 0xE, 0x1, 0x8, 0x7, 0x6, 0x9};

// The named cases are shortcuts that give what the loop would give. Table 0x6, for instance, takes
// the loop: bit 1 adds ~p & d and bit 2 adds p & ~d, together p xor d. The alpha byte goes through
// the operation too, so callers must set or mask it afterwards.
inline uint32_t rop2Bits(uint8_t table, uint32_t p, uint32_t d) {
  switch (table) {
  case 0xC:
    return p;
  case 0x3:
    return ~p;
  case 0x2:
    return ~p & d;
  case 0xE:
    return p | d;
  case 0x8:
    return p & d;
  default: {
    uint32_t r = 0;
    for (int i = 0; i < 4; ++i)
      if (table >> i & 1)
        r |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
    return r;
  }
  }
}

// Tells whether a hatch line covers the pixel. The 8 by 8 pattern is anchored at the bitmap's
// origin, not at the shape, so hatches of neighbouring fills join without a seam.
bool hatchBit(TBrushStyle style, int x, int y) {
  const int xm = x & 7, ym = y & 7;
  switch (style) {
  case bsHorizontal:
    return ym == 0;
  case bsVertical:
    return xm == 0;
  case bsFDiagonal:
    return ((x - y) & 7) == 0;
  case bsBDiagonal:
    return ((x + y) & 7) == 7;
  case bsCross:
    return ym == 0 || xm == 0;
  case bsDiagCross:
    return ((x - y) & 7) == 0 || ((x + y) & 7) == 7;
  default:
    return false;
  }
}

// The new bitmap surface starts white; SetSize relies on this for the area that the old image does
// not cover.
QImage blank(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(0xFFFFFFFFu);
  return image;
}

} // namespace

// Works on colours as they are, without toPixel: the operation is bitwise, so the byte order does
// not matter as long as all three operands share it. The mask removes a top byte that a complement
// would set.
TColor Rop3(TCopyMode rop, TColor p, TColor s, TColor d) {
  return rop3Bits(uint8_t(rop >> 16), p, s, d) & 0x00FFFFFFu;
}

TColor Rop2(TPenMode mode, TColor p, TColor d) { return rop2Bits(Rop2Tables[mode & 15], p, d) & 0x00FFFFFFu; }

// ---- brush ----

void TBrush::SetBitmap(const TBitmap *bitmap) {
  // A null or empty bitmap takes the pattern away, and brushAt then goes by style and colour
  // again.
  if (!bitmap || bitmap->Empty()) {
    pattern_ = QImage();
    return;
  }
  const QImage &image = bitmap->Image();
  // Keeps a copy of the top left corner, at most 8 by 8 pixels, so later drawing on the bitmap, or
  // its end, does not alter the brush. A smaller bitmap repeats at its own size.
  pattern_ = image.copy(0, 0, std::min(8, image.width()), std::min(8, image.height()));
}

// ---- canvas ----

int TCanvas::brushPeriod() const {
  if (brush_.HasBitmap())
    return brush_.Bitmap().width();
  return brush_.Style() == bsSolid || brush_.Style() == bsClear ? 1 : 8;
}

bool TCanvas::brushAt(int x, int y, uint32_t &pixel) const {
  // A pattern bitmap wins over style and colour. The coordinates must not be negative here, since
  // % would then give a negative index; the callers clip to the bitmap first.
  if (brush_.HasBitmap()) {
    const QImage &p = brush_.Bitmap();
    pixel = reinterpret_cast<const uint32_t *>(p.constScanLine(y % p.height()))[x % p.width()] | Opaque;
    return true;
  }
  switch (brush_.Style()) {
  case bsSolid:
    pixel = toPixel(brush_.Color());
    return true;
  case bsClear:
    return false;
  // For a hatch the colour is stored even where the result is false, so a caller must go by the
  // result and not by the pixel.
  default:
    pixel = toPixel(brush_.Color());
    return hatchBit(brush_.Style(), x, y);
  }
}

// Copies without scaling: the area is the smaller of the two sizes in each direction, laid at the
// top left of both rectangles. Pattern operations use this canvas's brush, at destination
// coordinates.
void TCanvas::CopyRect(const QRect &dest, const TCanvas &source, const QRect &src) {
  QImage &di = owner_.Image();
  const QImage &si = source.owner_.Image();
  if (di.isNull() || si.isNull())
    return;
  const int w = std::min(dest.width(), src.width()), h = std::min(dest.height(), src.height());
  // Offsets into the common size that stay inside both bitmaps.
  const int k0 = std::max({0, -dest.left(), -src.left()});
  // k runs over columns common to both rectangles. With dest.left() -3, src.left() 0 and a width
  // of 10, k0 is 3: source column 3 lands in column 0 and seven columns are copied, if both
  // bitmaps are wide enough.
  const int k1 = std::min({w, di.width() - dest.left(), si.width() - src.left()});
  const int j0 = std::max({0, -dest.top(), -src.top()});
  const int j1 = std::min({h, di.height() - dest.top(), si.height() - src.top()});
  if (k0 >= k1 || j0 >= j1)
    return;
  const int n = k1 - k0;
  // A copy within one bitmap reads the source as it was.
  QImage kept;
  const QImage *from = &si;
  int sx = src.left() + k0, sy = src.top() + j0;
  if (&source.owner_ == &owner_) {
    // The copy holds just the clipped part, so its own origin takes the place of the source
    // offsets.
    kept = si.copy(sx, sy, n, j1 - j0);
    from = &kept;
    sx = 0;
    sy = 0;
  }
  const uint8_t table = uint8_t(copyMode_ >> 16);
  // Bits 4 to 7 of the table are the cases with P set, bits 0 to 3 those without. When both halves
  // agree, the pattern cannot affect the result and the brush lookup is skipped for each pixel.
  const bool needPattern = ((table >> 4) & 0xF) != (table & 0xF);
  for (int j = j0; j < j1; ++j) {
    const int y = dest.top() + j;
    uint32_t *d = reinterpret_cast<uint32_t *>(di.scanLine(y)) + dest.left() + k0;
    const uint32_t *s = reinterpret_cast<const uint32_t *>(from->constScanLine(sy + j - j0)) + sx;
    switch (copyMode_) {
    case SRCCOPY:
      std::copy(s, s + n, d);
      break;
    case NOTSRCCOPY:
      // The complement clears the alpha byte, so it is set again. The OR and AND cases below need
      // no such step, as two alpha bytes of 0xFF give 0xFF.
      for (int i = 0; i < n; ++i)
        d[i] = ~s[i] | Opaque;
      break;
    case SRCPAINT:
      for (int i = 0; i < n; ++i)
        d[i] |= s[i];
      break;
    case SRCAND:
      for (int i = 0; i < n; ++i)
        d[i] &= s[i];
      break;
    default:
      for (int i = 0; i < n; ++i) {
        uint32_t p = 0xFFFFFFFFu;
        // Where a hatch leaves a gap the pattern is white.
        if (needPattern && !brushAt(dest.left() + k0 + i, y, p))
          p = 0xFFFFFFFFu;
        d[i] = rop3Bits(table, p, s[i], d[i]) | Opaque;
      }
      break;
    }
  }
  owner_.Changed(QRect(dest.left() + k0, dest.top() + j0, n, j1 - j0));
}

TColor TCanvas::Pixels(int x, int y) const {
  const QImage &i = owner_.Image();
  // An empty bitmap has width and height 0, so this test covers it as well.
  if (x < 0 || y < 0 || x >= i.width() || y >= i.height())
    return CLR_INVALID;
  return toColour(reinterpret_cast<const uint32_t *>(i.constScanLine(y))[x]);
}

void TCanvas::SetPixels(int x, int y, TColor colour) {
  QImage &i = owner_.Image();
  if (x < 0 || y < 0 || x >= i.width() || y >= i.height())
    return;
  reinterpret_cast<uint32_t *>(i.scanLine(y))[x] = toPixel(colour);
  owner_.Changed(QRect(x, y, 1, 1));
}

namespace {

// A shape as one span [x0, x1] (inclusive) per row from the top; an empty row has x0 > x1.
struct Spans {
  int top = 0;
  std::vector<int> x0, x1;
  int rows() const { return int(x0.size()); }
};

// As in the box of an ellipse, r and b lie just outside the shape: l 2 and r 5 give the span 2 to
// 4.
Spans rectangleSpans(int l, int t, int r, int b) {
  Spans s;
  s.top = t;
  s.x0.assign(std::max(0, b - t), l);
  s.x1.assign(std::max(0, b - t), r - 1);
  return s;
}

// The pixels whose centres lie inside the ellipse inscribed in the box, and every pixel its two
// axes pass through. Centres alone leave a flat ellipse short of its box (80 x 2 would span 70
// pixels): the row or two on the long axis and the column or two on the short one always reach
// the box's sides, as a person drawing it in that box expects.
Spans ellipseSpans(int l, int t, int r, int b) {
  Spans s;
  s.top = t;
  const double cx = (l + r) / 2.0, cy = (t + b) / 2.0, a = (r - l) / 2.0, e = (b - t) / 2.0;
  // The middle row, or the two on either side of the axis when the height is even; so for columns.
  const int midRow0 = t + (b - t - 1) / 2, midRow1 = t + (b - t) / 2;
  const int midCol0 = l + (r - l - 1) / 2, midCol1 = l + (r - l) / 2;
  for (int y = t; y < b; ++y) {
    int x0 = midCol0, x1 = midCol1;
    if (y >= midRow0 && y <= midRow1) {
      x0 = l;
      x1 = r - 1;
    } else {
      const double dy = (y + 0.5 - cy) / e;
      if (dy * dy <= 1.0) {
        const double half = a * std::sqrt(1.0 - dy * dy);
        x0 = std::min(x0, std::max(l, int(std::ceil(cx - half - 0.5))));
        x1 = std::max(x1, std::min(r - 1, int(std::floor(cx + half - 0.5))));
      }
    }
    s.x0.push_back(x0);
    s.x1.push_back(x1);
  }
  return s;
}

// brushAt is asked once for each pixel of the brush's period on every row, not for every pixel.
void drawSpans(TCanvas &canvas, TBitmap &owner, const Spans &shape, int period,
               const std::function<bool(int, int, uint32_t &)> &brushAt) {
  QImage &image = owner.Image();
  if (image.isNull() || shape.rows() == 0)
    return;
  const bool outline = canvas.Pen().Style() != psClear;
  const uint8_t table = Rop2Tables[canvas.Pen().Mode() & 15];
  const uint32_t pen = toPixel(canvas.Pen().Color());
  const int width = image.width(), height = image.height();
  int minX = width, maxX = -1, minY = height, maxY = -1;
  for (int row = 0; row < shape.rows(); ++row) {
    const int y = shape.top + row;
    int x0 = shape.x0[row], x1 = shape.x1[row];
    if (y < 0 || y >= height || x0 > x1)
      continue;
    // Inner pixels have all four neighbours inside the shape; the others are the outline.
    int i0 = x1 + 1, i1 = x1;
    if (outline) {
      if (row > 0 && row + 1 < shape.rows()) {
        i0 = std::max({x0 + 1, shape.x0[row - 1], shape.x0[row + 1]});
        i1 = std::min({x1 - 1, shape.x1[row - 1], shape.x1[row + 1]});
      }
    } else {
      i0 = x0;
      i1 = x1;
    }
    uint32_t *line = reinterpret_cast<uint32_t *>(image.scanLine(y));
    const int c0 = std::max(x0, 0), c1 = std::min(x1, width - 1);
    if (c0 > c1)
      continue;
    minX = std::min(minX, c0);
    maxX = std::max(maxX, c1);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
    uint32_t fill[8];
    bool sets[8];
    for (int i = 0; i < period; ++i)
      sets[i] = brushAt(i, y, fill[i]);
    for (int x = c0, j = c0 % period; x <= c1; ++x, j = j + 1 == period ? 0 : j + 1) {
      if (x >= i0 && x <= i1) {
        if (sets[j])
          line[x] = rop2Bits(table, fill[j], line[x]) | Opaque;
      } else {
        line[x] = rop2Bits(table, pen, line[x]) | Opaque;
      }
    }
  }
  if (maxX >= 0)
    owner.Changed(QRect(QPoint(minX, minY), QPoint(maxX, maxY)));
}

} // namespace

void TCanvas::drawShape(bool ellipse, int l, int t, int r, int b) {
  if (r <= l || b <= t)
    return;
  drawSpans(*this, owner_, ellipse ? ellipseSpans(l, t, r, b) : rectangleSpans(l, t, r, b), brushPeriod(),
            [this](int x, int y, uint32_t &p) { return brushAt(x, y, p); });
}

void TCanvas::Rectangle(int l, int t, int r, int b) { drawShape(false, l, t, r, b); }
void TCanvas::Ellipse(int l, int t, int r, int b) { drawShape(true, l, t, r, b); }

// Replaces pixels without the pen or its mode. Gaps in a hatch and a clear brush leave what is
// there, and brushAt's pixels are already opaque.
void TCanvas::FillRect(const QRect &rect) {
  QImage &image = owner_.Image();
  const QRect r = rect.intersected(image.rect());
  if (r.isEmpty())
    return;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    uint32_t *line = reinterpret_cast<uint32_t *>(image.scanLine(y));
    for (int x = r.left(); x <= r.right(); ++x) {
      uint32_t p;
      if (brushAt(x, y, p))
        line[x] = p;
    }
  }
  owner_.Changed(r);
}

namespace {

// One row of a bit map whose words lie column by column: word k of row y next to word k of rows
// y - 1 and y + 1, so that a fill down a narrow corridor keeps to a few cache lines where the
// pixels, a row apart, would need one each.
struct BitRow {
  uint64_t *w;
  size_t stride;
  uint64_t &operator[](int k) const { return w[size_t(k) * stride]; }
};

// The pixels a flood may still take, one bit each. A row is worked out from the image the first
// time the fill comes near it, so a small fill in a large picture looks at few rows.
class OpenMap {
public:
  OpenMap(const QImage &image, uint32_t target, bool border)
      : image_(image), width_(image.width()), words_((image.width() + 63) / 64), target_(target),
        border_(border), height_(size_t(image.height())), bits_(size_t(words_) * height_), ready_(height_) {}

  int words() const { return words_; }

  BitRow row(int y) {
    const BitRow r{bits_.data() + y, height_};
    if (!ready_[size_t(y)]) {
      ready_[size_t(y)] = 1;
      compute(reinterpret_cast<const uint32_t *>(image_.constScanLine(y)), r);
    }
    return r;
  }

private:
  // Open: of the surface colour (fsSurface), or not of the border colour (fsBorder).
  void compute(const uint32_t *line, BitRow out) const {
    for (int k = 0; k < words_; ++k) {
      const int x0 = k * 64, n = std::min(64, width_ - x0);
      uint64_t m = 0;
      int i = 0;
#ifdef __SSE2__
      const __m128i rgb = _mm_set1_epi32(0x00FFFFFF), want = _mm_set1_epi32(int(target_));
      for (; i + 4 <= n; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i *>(line + x0 + i));
        const __m128i eq = _mm_cmpeq_epi32(_mm_and_si128(p, rgb), want);
        m |= uint64_t(_mm_movemask_ps(_mm_castsi128_ps(eq))) << i;
      }
#endif
      for (; i < n; ++i)
        m |= uint64_t((line[x0 + i] & 0x00FFFFFFu) == target_) << i;
      const uint64_t valid = n == 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
      out[k] = (border_ ? ~m : m) & valid;
    }
  }

  const QImage &image_;
  int width_, words_;
  uint32_t target_;
  bool border_;
  size_t height_;
  std::vector<uint64_t> bits_;
  std::vector<uint8_t> ready_;
};

inline bool bitAt(BitRow row, int x) { return (row[x >> 6] >> (x & 63)) & 1; }

// The first set bit at or after x, or -1.
inline int nextSet(BitRow row, int words, int x) {
  int k = x >> 6;
  if (k >= words)
    return -1;
  uint64_t m = row[k] & (~uint64_t(0) << (x & 63));
  while (!m) {
    if (++k >= words)
      return -1;
    m = row[k];
  }
  return k * 64 + std::countr_zero(m);
}
// A word with its bits in the opposite order.
inline uint64_t reversed(uint64_t v) {
  v = __builtin_bswap64(v);
  v = (v >> 4 & 0x0F0F0F0F0F0F0F0Full) | (v & 0x0F0F0F0F0F0F0F0Full) << 4;
  v = (v >> 2 & 0x3333333333333333ull) | (v & 0x3333333333333333ull) << 2;
  return (v >> 1 & 0x5555555555555555ull) | (v & 0x5555555555555555ull) << 1;
}

// A piece of a flood's work: the words k0..k1 of row y, whose open pixels next to what the row
// behind it (y - dir) has taken are to be taken with the whole runs they lie in. The seeds are
// read from the map when the piece is worked, so a piece another path has taken meanwhile costs
// a look and nothing more. The direction rides in the row's top bits.
struct Piece {
  int32_t yd, k0, k1;
  int y() const { return yd & 0x3FFFFFFF; }
  int dir() const { return (yd >> 30 & 3) - 1; }
  static int32_t pack(int y, int dir) { return int32_t(uint32_t(y) | uint32_t(dir + 1) << 30); }
};

// The whole runs of a row's open pixels that hold a seed (words k0..k1 of seeds, each a subset of
// the open pixels), 64 pixels at a time: an add carries each seed up to the end of its run (a seed
// that the carry from one below it runs into stays as it was, hence the or), and the same on the
// reversed bits carries it down to the run's start, a carry going on into the next word where a
// run does. Returns the words of the result, whose bits lie in got; the words outside it are left
// as they were.
[[gnu::always_inline]] inline std::pair<int, int> wholeRuns(BitRow open, int words, const uint64_t *seeds, int k0,
                                                            int k1, uint64_t *got) {
  uint64_t carry = 0;
  int k = k0;
  for (; k < words && (k <= k1 || carry); ++k) {
    const uint64_t o = open[k], s = k <= k1 ? seeds[k] : 0;
    const unsigned __int128 sum = static_cast<unsigned __int128>(o) + s + carry;
    got[k] = ((uint64_t(sum) ^ o) & o) | s;
    carry = uint64_t(sum >> 64);
  }
  const int hi = k - 1;
  // Down only from a run's lowest pixel whose lower neighbour is open: that neighbour cannot
  // have been reached upwards.
  bool down = false;
  int top = -1;
  for (int j = hi; j >= k0 && !down; --j) {
    const uint64_t g = got[j], under = g << 1 | (j > k0 ? got[j - 1] >> 63 : 0);
    const uint64_t openUnder = open[j] << 1 | (j > 0 ? open[j - 1] >> 63 : 0);
    if (g & ~under & openUnder) {
      down = true;
      top = j;
    }
  }
  if (!down)
    return {k0, hi};
  int lo = k0;
  carry = 0;
  for (int j = top; j >= 0 && (j >= k0 || carry); --j) {
    const uint64_t g = j >= k0 ? got[j] : 0;
    const uint64_t s = g & ~(g << 1 | (j > k0 ? got[j - 1] >> 63 : 0));
    const uint64_t o = reversed(open[j]), r = reversed(s);
    const unsigned __int128 sum = static_cast<unsigned __int128>(o) + r + carry;
    got[j] = g | reversed(((uint64_t(sum) ^ o) & o) | r);
    carry = uint64_t(sum >> 64);
    lo = j;
  }
  return {lo, hi};
}

// Writes from[i] to out[i] for each of the 64 bits i set in m. A flood of a ragged area leaves
// words that are neither empty nor full in most rows, and a bit at a time costs a branch that
// cannot be foreseen for each; four pixels at a time under a mask cost none.
inline void blendWord(uint32_t *out, const uint32_t *from, uint64_t m) {
#ifdef __SSE2__
  alignas(16) static constexpr uint32_t masks[16][4] = {
      {0, 0, 0, 0},    {~0u, 0, 0, 0},    {0, ~0u, 0, 0},    {~0u, ~0u, 0, 0},
      {0, 0, ~0u, 0},  {~0u, 0, ~0u, 0},  {0, ~0u, ~0u, 0},  {~0u, ~0u, ~0u, 0},
      {0, 0, 0, ~0u},  {~0u, 0, 0, ~0u},  {0, ~0u, 0, ~0u},  {~0u, ~0u, 0, ~0u},
      {0, 0, ~0u, ~0u}, {~0u, 0, ~0u, ~0u}, {0, ~0u, ~0u, ~0u}, {~0u, ~0u, ~0u, ~0u}};
  for (int i = 0; i < 64; i += 4) {
    const __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i *>(masks[(m >> i) & 15]));
    __m128i *at = reinterpret_cast<__m128i *>(out + i);
    const __m128i was = _mm_loadu_si128(at);
    const __m128i now = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i));
    _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(mask, now), _mm_andnot_si128(mask, was)));
  }
#else
  for (; m; m &= m - 1) {
    const int b = std::countr_zero(m);
    out[b] = from[b];
  }
#endif
}

} // namespace

void TCanvas::FloodFill(int x, int y, TColor colour, TFillStyle style) {
  QImage &image = owner_.Image();
  const int width = image.width(), height = image.height();
  if (x < 0 || y < 0 || x >= width || y >= height)
    return;
  // The fill finds its area on a map of the pixels it may take, and paints only at the end: a
  // hatch that leaves gaps or a brush of the target colour cannot fool it.
  OpenMap open(image, toPixel(colour) & 0x00FFFFFFu, style == fsBorder);
  if (!bitAt(open.row(y), x))
    return;
  const int words = open.words();
  std::vector<uint64_t> taken(size_t(words) * size_t(height));
  const auto takenRow = [&](int ry) { return BitRow{taken.data() + ry, size_t(height)}; };
  std::vector<uint64_t> seeds(static_cast<size_t>(words)), got(static_cast<size_t>(words));
  std::vector<Piece> stack;
  stack.reserve(1024);
  // Takes the runs of row ry that the seeds in words k0..k1 lie in, and hands on to the rows above
  // and below the words where those runs meet open pixels.
  const auto work = [&](int ry, int k0, int k1) {
    const BitRow line = open.row(ry), mine = takenRow(ry);
    const auto [lo, hi] = wholeRuns(line, words, seeds.data(), k0, k1, got.data());
    for (int k = lo; k <= hi; ++k) {
      line[k] &= ~got[k];
      mine[k] |= got[k];
    }
    for (const int ny : {ry - 1, ry + 1}) {
      if (ny < 0 || ny >= height)
        continue;
      const BitRow next = open.row(ny);
      int first = hi + 1, last = lo - 1;
      for (int k = lo; k <= hi; ++k)
        if (got[k] & next[k]) {
          first = std::min(first, k);
          last = k;
        }
      if (first <= last)
        stack.push_back({Piece::pack(ny, ny - ry), first, last});
    }
  };
  seeds[size_t(x >> 6)] = uint64_t(1) << (x & 63);
  work(y, x >> 6, x >> 6);
  while (!stack.empty()) {
    const Piece piece = stack.back();
    stack.pop_back();
    const int py = piece.y();
    const BitRow line = open.row(py), behind = takenRow(py - piece.dir());
    uint64_t any = 0;
    for (int k = piece.k0; k <= piece.k1; ++k)
      any |= seeds[size_t(k)] = line[k] & behind[k];
    if (!any)
      continue;
    const int k = piece.k0;
    const uint64_t s = seeds[size_t(k)];
    if (piece.k1 != k || (s & (s - 1)) || (s & 0x8000000000000001ull) || (line[k] & (s << 1 | s >> 1))) {
      work(py, piece.k0, piece.k1);
      continue;
    }
    // A corridor one pixel wide: on along it pixel by pixel while the next pixel is open and alone
    // in its row; behind each lies only what it came from. Where it widens, the usual way.
    const int dir = piece.dir();
    uint64_t *at = &line[k], *mark = &takenRow(py)[k];
    for (int ny = py + dir;; ny += dir) {
      *at &= ~s;
      *mark |= s;
      if (ny < 0 || ny >= height)
        break;
      at = &open.row(ny)[k];
      if (!(*at & s))
        break;
      if (*at & (s << 1 | s >> 1)) {
        stack.push_back({Piece::pack(ny, dir), k, k});
        break;
      }
      mark += dir; // the words of neighbouring rows lie next to each other
    }
  }

  // The brush along one row: a period of at most eight pixels, each written or left, laid out
  // once over a word's 64 pixels and a period more, so that a word starting anywhere in the
  // period reads its pixels in one run.
  const int period = brushPeriod();
  uint32_t pixels[64 + 8];
  uint64_t writes[8]; // by the word's offset into the period: which of its 64 pixels the brush sets
  int minX = width, maxX = -1, minY = height, maxY = -1;
  for (int ry = 0; ry < height; ++ry) {
    const BitRow row{taken.data() + ry, size_t(height)};
    const int l = nextSet(row, words, 0);
    if (l < 0)
      continue;
    int last = words - 1;
    while (!row[last])
      --last;
    minX = std::min(minX, l);
    maxX = std::max(maxX, last * 64 + 63 - std::countl_zero(row[last]));
    minY = std::min(minY, ry);
    maxY = ry;
    uint32_t one[8];
    bool sets[8];
    for (int i = 0; i < period; ++i) {
      uint32_t p = 0;
      sets[i] = brushAt(i, ry, p);
      one[i] = p | Opaque;
    }
    for (int i = 0; i < 64 + period; ++i)
      pixels[i] = one[i % period];
    unsigned __int128 along = 0;
    for (int i = 0; i < 64 + period; ++i)
      along |= static_cast<unsigned __int128>(sets[i % period]) << i;
    for (int offset = 0; offset < period; ++offset)
      writes[offset] = uint64_t(along >> offset);
    uint32_t *out = reinterpret_cast<uint32_t *>(image.scanLine(ry));
    for (int k = l >> 6; k <= last; ++k) {
      const int base = k * 64, offset = base % period;
      uint64_t m = row[k] & writes[offset];
      if (!m)
        continue;
      const uint32_t *from = pixels + offset;
      if (m == ~uint64_t(0)) {
        std::copy(from, from + 64, out + base);
        continue;
      }
      if (base + 64 <= width) {
        blendWord(out + base, from, m);
        continue;
      }
      for (; m; m &= m - 1) { // the row's last word, short of 64 pixels: none past its end
        const int b = std::countr_zero(m);
        out[base + b] = from[b];
      }
    }
  }
  owner_.Changed(QRect(QPoint(minX, minY), QPoint(maxX, maxY)));
}

// ---- bitmap ----

TBitmap::TBitmap() : canvas_(std::make_unique<TCanvas>(*this)) {}
TBitmap::~TBitmap() = default;

// Keeps the old content at the top left: growth shows white, shrinking cuts off. Negative sizes
// count as 0, and a 0 in either direction empties the bitmap. The canvas stays, with its pen and
// brush, unlike in replaced(). An unchanged size does not call OnReplaced.
void TBitmap::SetSize(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (width == Width() && height == Height())
    return;
  QImage next = (width && height) ? blank(width, height) : QImage();
  if (!image_.isNull() && !next.isNull()) {
    QPainter p(&next);
    p.drawImage(0, 0, image_);
  }
  image_ = next;
  if (OnReplaced)
    OnReplaced();
}

// While a batch is open, rectangles merge into one bounding box: columns 0 to 9 and 20 to 29 are
// later reported as 0 to 29.
void TBitmap::Changed(const QRect &r) const {
  if (batching_ > 0) {
    pending_ = pending_.united(r);
    return;
  }
  if (OnChanged)
    OnChanged(r);
}

TDamageBatch::~TDamageBatch() {
  // With nested batches, just the one that brings the count to 0 reports. The pending area is
  // emptied before the callback runs, so drawing done from there does not report it again.
  if (--bitmap_.batching_ == 0 && !bitmap_.pending_.isEmpty()) {
    const QRect r = std::exchange(bitmap_.pending_, QRect());
    bitmap_.Changed(r);
  }
}

void TBitmap::replaced() {
  // The canvas starts afresh with the new image, so pen, brush and copy mode fall back to their
  // initial state, and a pointer to the earlier canvas is no longer valid.
  canvas_ = std::make_unique<TCanvas>(*this);
  if (OnReplaced)
    OnReplaced();
}

namespace {

// The toolkit's reader limit is one setting for the whole program; a load that asks for its own
// has it only for as long as it reads.
class ReaderLimit {
public:
  explicit ReaderLimit(qint64 maxPixels) : kept_(QImageReader::allocationLimit()) {
    // Four bytes a pixel as read, a megabyte more for the rounding.
    if (maxPixels > 0)
      QImageReader::setAllocationLimit(int(std::min<qint64>(maxPixels * 4 / (1024 * 1024) + 1, INT_MAX)));
  }
  ~ReaderLimit() { QImageReader::setAllocationLimit(kept_); }
  ReaderLimit(const ReaderLimit &) = delete;
  ReaderLimit &operator=(const ReaderLimit &) = delete;

private:
  int kept_;
};

} // namespace

void TBitmap::LoadFromFile(const QString &fileName, qint64 maxPixels) {
  const QString path = win::toLinuxPath(fileName);
  QImage loaded;
  const ReaderLimit limit(maxPixels);
  if (path.isEmpty() || !loaded.load(path, "BMP"))
    throw EInvalidGraphic(("Bitmap image is not valid: " + fileName).toStdString());
  image_ = loaded.convertToFormat(QImage::Format_RGB32);
  replaced();
}

void TBitmap::SaveToFile(const QString &fileName) const {
  const QString path = win::toLinuxPath(fileName);
  if (image_.isNull() || path.isEmpty() || !image_.save(path, "BMP"))
    throw EInvalidGraphic(("Cannot write bitmap: " + fileName).toStdString());
}

void TBitmap::Assign(const TBitmap *other) {
  // Assigning a bitmap to itself keeps its canvas too; null empties the bitmap.
  if (other == this)
    return;
  image_ = other ? other->image_.copy() : QImage();
  replaced();
}

void TBitmap::Assign(const QImage &image) {
  image_ = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
  replaced();
}

// ---- picture control ----

TImage::TImage(QWidget *parent, const QString &name) : QWidget(parent) {
  setObjectName(name);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  frame_ = new QTimer(this);
  frame_->setSingleShot(true);
  frame_->setTimerType(Qt::PreciseTimer);
  connect(frame_, &QTimer::timeout, this, &TImage::flushHeld);
  bind();
}

TImage::~TImage() { endStroke(); }

bool TImage::eventFilter(QObject *watched, QEvent *e) {
  if (e->type() != QEvent::UpdateRequest || !watched->isWidgetType() || !static_cast<QWidget *>(watched)->isWindow())
    return QWidget::eventFilter(watched, e);
  if (const auto mine = std::find(ours_.begin(), ours_.end(), e); mine != ours_.end()) {
    ours_.erase(mine);
  } else {
    const QScreen *on = screen();
    const int frameMs = on && on->refreshRate() > 1 ? int(1000 / on->refreshRate()) : 16;
    const qint64 since = sinceFlush_.isValid() ? sinceFlush_.elapsed() : frameMs;
    if (since < frameMs) {
      // The window's repaint manager sends no other request while this one is unanswered; the
      // frame's end answers it.
      if (std::find(held_.begin(), held_.end(), watched) == held_.end())
        held_.push_back(static_cast<QWidget *>(watched));
      if (!frame_->isActive())
        frame_->start(int(frameMs - since));
      return true;
    }
  }
  sinceFlush_.start();
  return false;
}

void TImage::flushHeld() {
  for (const QPointer<QWidget> &window : std::exchange(held_, {}))
    if (window) {
      auto *request = new QEvent(QEvent::UpdateRequest);
      ours_.push_back(request);
      QCoreApplication::postEvent(window, request, Qt::LowEventPriority);
    }
}

void TImage::endStroke() {
  if (!stroke_)
    return;
  stroke_ = false;
  qApp->removeEventFilter(this);
  frame_->stop();
  flushHeld();
  ours_.clear(); // the filter is gone: they pass anyway
}

// The bitmap is drawn unscaled at the widget's origin, so a changed rectangle can be passed to
// update() as it is. The hooks hold this and sit on the TBitmap object, so they survive a new
// image being loaded or assigned into it.
void TImage::bind() {
  TBitmap *b = picture_.Bitmap();
  b->OnChanged = [this](const QRect &r) { update(r); };
  b->OnReplaced = [this] {
    if (autoSize_)
      resize(picture_.Width(), picture_.Height());
    update();
  };
}

// Switching it off leaves the current size.
void TImage::SetAutoSize(bool on) {
  autoSize_ = on;
  if (on)
    resize(picture_.Width(), picture_.Height());
}

void TImage::SetCursor(int slot) {
  cursor_ = slot;
  setCursor(Screen->Cursors(slot));
}

// Paints before returning, whereas update() waits for the event loop and may merge several
// requests.
void TImage::Refresh() { repaint(); }

// Reading resets: the count covers the paint events since the last call, and TakePaintedRect does
// the same for their bounding box.
int TImage::TakeRepaintCount() { return std::exchange(repaints_, 0); }
QRect TImage::TakePaintedRect() { return std::exchange(painted_, QRect()); }

TShiftState TImage::ShiftOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers keys) {
  TShiftState s = 0;
  if (keys & Qt::ShiftModifier)
    s |= ssShift;
  if (keys & Qt::AltModifier)
    s |= ssAlt;
  if (keys & Qt::ControlModifier)
    s |= ssCtrl;
  if (buttons & Qt::LeftButton)
    s |= ssLeft;
  if (buttons & Qt::RightButton)
    s |= ssRight;
  if (buttons & Qt::MiddleButton)
    s |= ssMiddle;
  return s;
}

namespace {
TMouseButton buttonOf(Qt::MouseButton b) {
  // Buttons other than right and middle are reported as left.
  return b == Qt::RightButton ? mbRight : b == Qt::MiddleButton ? mbMiddle : mbLeft;
}
} // namespace

void TImage::paintEvent(QPaintEvent *e) {
  ++repaints_;
  QPainter p(this);
  const QImage &image = picture_.Bitmap()->Image();
  const QRect r = e->rect();
  painted_ = painted_.united(r);
  // With a bitmap 100 pixels wide and columns 0 to 149 exposed, 0 to 99 come from the bitmap and
  // 100 to 149 are filled below. An empty bitmap leaves the whole area to the filling.
  const QRect inside = r.intersected(image.rect());
  if (!inside.isEmpty())
    p.drawImage(inside.topLeft(), image, inside);
  // What the bitmap does not cover shows the parent's surface colour.
  if (inside != r) {
    const QRegion rest = QRegion(r).subtracted(QRegion(inside));
    for (const QRect &part : rest)
      p.fillRect(part, palette().window());
  }
}

void TImage::mousePressEvent(QMouseEvent *e) {
  const QPoint at = e->position().toPoint();
  if (!stroke_) {
    stroke_ = true;
    sinceFlush_.invalidate();
    qApp->installEventFilter(this);
  }
  if (OnMouseDown)
    guarded([&] { OnMouseDown(buttonOf(e->button()), ShiftOf(e->buttons(), e->modifiers()), at.x(), at.y()); });
}

void TImage::mouseMoveEvent(QMouseEvent *e) {
  const QPoint at = e->position().toPoint();
  if (OnMouseMove)
    guarded([&] { OnMouseMove(ShiftOf(e->buttons(), e->modifiers()), at.x(), at.y()); });
}

void TImage::mouseReleaseEvent(QMouseEvent *e) {
  const QPoint at = e->position().toPoint();
  if (OnMouseUp)
    guarded([&] { OnMouseUp(buttonOf(e->button()), ShiftOf(e->buttons(), e->modifiers()), at.x(), at.y()); });
  // The stroke's end goes to the screen at the next turn of the event loop.
  if (e->buttons() == Qt::NoButton)
    endStroke();
}

// ---- shape control ----

TShape::TShape(QWidget *parent, const QString &name) : QWidget(parent) { setObjectName(name); }

void TShape::SetShape(TShapeType shape) {
  shape_ = shape;
  update();
}
void TShape::SetBrushStyle(TBrushStyle style) {
  brushStyle_ = style;
  update();
}
void TShape::SetBrushColor(TColor color) {
  brushColor_ = color;
  update();
}
void TShape::SetPenStyle(TPenStyle style) {
  penStyle_ = style;
  update();
}
void TShape::SetPenColor(TColor color) {
  penColor_ = color;
  update();
}
void TShape::SetCursor(int slot) {
  cursor_ = slot;
  setCursor(Screen->Cursors(slot));
}

void TShape::paintEvent(QPaintEvent *) {
  QPainter p(this);
  // Indexed by the brush style's ordinal, so the order must follow TBrushStyle; the mask keeps the
  // index within the eight entries.
  static constexpr Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::NoBrush,    Qt::HorPattern,   Qt::VerPattern,
                                              Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
  p.setBrush(QBrush(ToQColor(brushColor_), styles[brushStyle_ & 7]));
  p.setPen(penStyle_ == psClear ? QPen(Qt::NoPen) : QPen(ToQColor(penColor_)));
  // A one pixel pen draws its right and bottom lines one pixel beyond the rectangle's size, which
  // would fall outside the widget.
  QRect r = rect().adjusted(0, 0, -1, -1);
  if (shape_ == stSquare || shape_ == stCircle || shape_ == stRoundSquare) {
    // The equal-sided shapes take the shorter side and are centred: a widget of 101 by 61 leaves
    // 100 by 60, so the side is 60 and the left edge 20.
    const int side = std::min(r.width(), r.height());
    r = QRect(r.left() + (r.width() - side) / 2, r.top() + (r.height() - side) / 2, side, side);
  }
  if (shape_ == stEllipse || shape_ == stCircle)
    p.drawEllipse(r);
  else if (shape_ == stRoundRect || shape_ == stRoundSquare)
    p.drawRoundedRect(r, 25, 25, Qt::RelativeSize);
  else
    p.drawRect(r);
}

void TShape::mousePressEvent(QMouseEvent *e) {
  const QPoint at = e->position().toPoint();
  if (OnMouseDown)
    guarded([&] { OnMouseDown(buttonOf(e->button()), TImage::ShiftOf(e->buttons(), e->modifiers()), at.x(), at.y()); });
}

} // namespace vcl
