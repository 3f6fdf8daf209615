#include "vcl_canvas.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "vcl_app.h"
#include "vcl_screen.h"
#include "win.h"

namespace vcl {

namespace {

constexpr uint32_t Opaque = 0xFF000000u;

// TColor ($00BBGGRR) to the image's pixel (0xFFRRGGBB) and back.
constexpr uint32_t toPixel(TColor c) {
  return Opaque | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr TColor toColour(uint32_t p) { return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16); }

// The truth table of a ternary operation: bit P*4 + S*2 + D.
uint32_t rop3Bits(uint8_t table, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i)
    if (table >> i & 1)
      r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return r;
}

// The truth tables of the pen modes by their ordinals: bit P*2 + D.
constexpr uint8_t Rop2Tables[16] = {0x0, 0xF, 0xA, 0x5, 0xC, 0x3, 0xD, 0x4, 0xB, 0x2, 0xE, 0x1, 0x8, 0x7, 0x6, 0x9};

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

QImage blank(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(0xFFFFFFFFu);
  return image;
}

} // namespace

TColor Rop3(TCopyMode rop, TColor p, TColor s, TColor d) {
  return rop3Bits(uint8_t(rop >> 16), p, s, d) & 0x00FFFFFFu;
}

TColor Rop2(TPenMode mode, TColor p, TColor d) { return rop2Bits(Rop2Tables[mode & 15], p, d) & 0x00FFFFFFu; }

// ---- brush ----

void TBrush::SetBitmap(const TBitmap *bitmap) {
  if (!bitmap || bitmap->Empty()) {
    pattern_ = QImage();
    return;
  }
  const QImage &image = bitmap->Image();
  pattern_ = image.copy(0, 0, std::min(8, image.width()), std::min(8, image.height()));
}

// ---- canvas ----

bool TCanvas::brushAt(int x, int y, uint32_t &pixel) const {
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
  default:
    pixel = toPixel(brush_.Color());
    return hatchBit(brush_.Style(), x, y);
  }
}

void TCanvas::CopyRect(const QRect &dest, const TCanvas &source, const QRect &src) {
  QImage &di = owner_.Image();
  const QImage &si = source.owner_.Image();
  if (di.isNull() || si.isNull())
    return;
  const int w = std::min(dest.width(), src.width()), h = std::min(dest.height(), src.height());
  // Offsets into the common size that stay inside both bitmaps.
  const int k0 = std::max({0, -dest.left(), -src.left()});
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
    kept = si.copy(sx, sy, n, j1 - j0);
    from = &kept;
    sx = 0;
    sy = 0;
  }
  const uint8_t table = uint8_t(copyMode_ >> 16);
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

void drawSpans(TCanvas &canvas, TBitmap &owner, const Spans &shape,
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
    for (int x = c0; x <= c1; ++x) {
      if (x >= i0 && x <= i1) {
        uint32_t p;
        if (brushAt(x, y, p))
          line[x] = rop2Bits(table, p, line[x]) | Opaque;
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
  drawSpans(*this, owner_, ellipse ? ellipseSpans(l, t, r, b) : rectangleSpans(l, t, r, b),
            [this](int x, int y, uint32_t &p) { return brushAt(x, y, p); });
}

void TCanvas::Rectangle(int l, int t, int r, int b) { drawShape(false, l, t, r, b); }
void TCanvas::Ellipse(int l, int t, int r, int b) { drawShape(true, l, t, r, b); }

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

void TCanvas::FloodFill(int x, int y, TColor colour, TFillStyle style) {
  QImage &image = owner_.Image();
  const int width = image.width(), height = image.height();
  if (x < 0 || y < 0 || x >= width || y >= height)
    return;
  const uint32_t target = toPixel(colour) & 0x00FFFFFFu;
  const bool border = style == fsBorder;
  // The fill marks the pixels it has taken by clearing their alpha byte (the bitmap is opaque
  // everywhere else), so a hatch that leaves gaps or a brush of the target colour cannot fool
  // it; the marks are taken away again at the end. A pixel is open when it is unmarked and of
  // the surface colour (fsSurface) or not of the border colour (fsBorder).
  const auto open = [target, border](uint32_t pixel) {
    return (pixel >> 24) != 0 && ((pixel & 0x00FFFFFFu) == target) != border;
  };
  uint8_t *bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  const auto row = [&](int ry) { return reinterpret_cast<uint32_t *>(bits + stride * ry); };
  if (!open(row(y)[x]))
    return;
  const bool solid = !brush_.HasBitmap() && brush_.Style() == bsSolid;
  const uint32_t solidPixel = toPixel(brush_.Color()) & 0x00FFFFFFu;
  int minX = x, maxX = x, minY = y, maxY = y;
  // Each seed remembers the span it came from (on row y - dir), which needs no second look.
  struct Seed {
    int x, y, dir, pl, pr;
  };
  std::vector<Seed> stack;
  stack.push_back({x, y, 0, 0, -1});
  const auto scan = [&](int ny, int from, int to, int dir, int l, int r) {
    if (ny < 0 || ny >= height)
      return;
    const uint32_t *next = row(ny);
    bool run = false;
    for (int px = from; px <= to; ++px) {
      const bool o = open(next[px]);
      if (o && !run)
        stack.push_back({px, ny, dir, l, r});
      run = o;
    }
  };
  while (!stack.empty()) {
    const Seed seed = stack.back();
    stack.pop_back();
    const int sy = seed.y;
    uint32_t *line = row(sy);
    if (!open(line[seed.x]))
      continue;
    int l = seed.x, r = seed.x;
    while (l > 0 && open(line[l - 1]))
      --l;
    while (r + 1 < width && open(line[r + 1]))
      ++r;
    if (solid) {
      std::fill(line + l, line + r + 1, solidPixel);
    } else {
      for (int px = l; px <= r; ++px) {
        uint32_t p;
        line[px] = (brushAt(px, sy, p) ? p : line[px]) & 0x00FFFFFFu;
      }
    }
    minX = std::min(minX, l);
    maxX = std::max(maxX, r);
    minY = std::min(minY, sy);
    maxY = std::max(maxY, sy);
    if (seed.dir == 0) {
      scan(sy - 1, l, r, -1, l, r);
      scan(sy + 1, l, r, 1, l, r);
      continue;
    }
    // Onwards the whole span; back towards the parent only where this span reaches past it.
    scan(sy + seed.dir, l, r, seed.dir, l, r);
    scan(sy - seed.dir, l, std::min(r, seed.pl - 1), -seed.dir, l, r);
    scan(sy - seed.dir, std::max(l, seed.pr + 1), r, -seed.dir, l, r);
  }
  for (int ry = minY; ry <= maxY; ++ry) {
    uint32_t *line = row(ry);
    for (int px = minX; px <= maxX; ++px)
      line[px] |= Opaque;
  }
  owner_.Changed(QRect(QPoint(minX, minY), QPoint(maxX, maxY)));
}

// ---- bitmap ----

TBitmap::TBitmap() : canvas_(std::make_unique<TCanvas>(*this)) {}
TBitmap::~TBitmap() = default;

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

void TBitmap::Changed(const QRect &r) const {
  if (batching_ > 0) {
    pending_ = pending_.united(r);
    return;
  }
  if (OnChanged)
    OnChanged(r);
}

TDamageBatch::~TDamageBatch() {
  if (--bitmap_.batching_ == 0 && !bitmap_.pending_.isEmpty()) {
    const QRect r = std::exchange(bitmap_.pending_, QRect());
    bitmap_.Changed(r);
  }
}

void TBitmap::replaced() {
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
  bind();
}

void TImage::bind() {
  TBitmap *b = picture_.Bitmap();
  b->OnChanged = [this](const QRect &r) { update(r); };
  b->OnReplaced = [this] {
    if (autoSize_)
      resize(picture_.Width(), picture_.Height());
    update();
  };
}

void TImage::SetAutoSize(bool on) {
  autoSize_ = on;
  if (on)
    resize(picture_.Width(), picture_.Height());
}

void TImage::SetCursor(int slot) {
  cursor_ = slot;
  setCursor(Screen->Cursors(slot));
}

void TImage::Refresh() { repaint(); }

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
  return b == Qt::RightButton ? mbRight : b == Qt::MiddleButton ? mbMiddle : mbLeft;
}
} // namespace

void TImage::paintEvent(QPaintEvent *e) {
  ++repaints_;
  QPainter p(this);
  const QImage &image = picture_.Bitmap()->Image();
  const QRect r = e->rect();
  painted_ = painted_.united(r);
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
  static constexpr Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::NoBrush,    Qt::HorPattern,   Qt::VerPattern,
                                              Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
  p.setBrush(QBrush(ToQColor(brushColor_), styles[brushStyle_ & 7]));
  p.setPen(penStyle_ == psClear ? QPen(Qt::NoPen) : QPen(ToQColor(penColor_)));
  QRect r = rect().adjusted(0, 0, -1, -1);
  if (shape_ == stSquare || shape_ == stCircle || shape_ == stRoundSquare) {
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
