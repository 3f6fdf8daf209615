// The view: scale, scroll bars, painting, the screen-to-image mapping and printing.
//
// The image is drawn from the client origin. One image pixel covers num/den screen pixels, with
// num/den = ScaleScreen/ScaleImage, or, under AutoScale, the largest fraction at which the whole
// image fits the control with its aspect kept. Every mapping between the two spaces uses that exact
// fraction, so the mouse conversions are the inverse of the painting.
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "picbuf.h"
#include "pixels.h"

namespace ik {

namespace {

// Plain division rounds toward zero, which would put screen positions -1 and 0 into the same image
// pixel at scale 2. Here -1 / 2 gives -1. b must not be zero.
int64_t floorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int32_t clampInt(int64_t v, int64_t lo, int64_t hi) { return int32_t(std::clamp(v, lo, hi)); }

QColor qcolour(uint32_t c) {
  const Rgb v = rgbOf(c);
  return QColor(v.r, v.g, v.b);
}

} // namespace

ViewScale PicBuf::viewScale() const {
  // With both AutoScale and AutoSize on, the control takes the image's size instead of fitting it.
  if (props.autoScale && !props.autoSize && !image.empty()) {
    const int64_t cw = width(), ch = height();
    if (cw > 0 && ch > 0) {
      // Cross-multiplying finds the tighter side without rounding. An image of 400 x 100 in a
      // control of 200 x 100 compares 20000 with 40000, so the width decides: the scale is 200/400
      // and the image is drawn 50 high.
      if (cw * image.height <= ch * image.width) return {cw, image.width};
      return {ch, image.height};
    }
  }
  // Also used when the control has no area or no image. The minimum of 1 keeps later divisions
  // away from zero.
  return {std::max<int64_t>(1, props.scaleScreen), std::max<int64_t>(1, props.scaleImage)};
}

int64_t PicBuf::scaledWidth() const {
  const ViewScale s = viewScale();
  // A present image stays at least one pixel wide: 3 pixels at 1/10 would otherwise round to 0.
  return image.empty() ? 0 : std::max<int64_t>(1, int64_t(image.width) * s.num / s.den);
}

int64_t PicBuf::scaledHeight() const {
  const ViewScale s = viewScale();
  return image.empty() ? 0 : std::max<int64_t>(1, int64_t(image.height) * s.num / s.den);
}

// A hidden bar keeps its old value, so it must count as 0. isHidden is used because isVisible is
// also false while a parent window is not shown.
int32_t PicBuf::scrollX() const { return hbar_->isHidden() ? 0 : hbar_->value(); }
int32_t PicBuf::scrollY() const { return vbar_->isHidden() ? 0 : vbar_->value(); }

// Adds the scroll offset, then divides by the scale: x = 10 scrolled by 5 at 3/2 gives 15 * 2 / 3
// = 10. The result is held to 16 bits but not to the image, so callers can get positions outside
// it.
int32_t PicBuf::screenToImageX(int32_t x) const {
  const ViewScale s = viewScale();
  return clampInt(floorDiv((int64_t(x) + scrollX()) * s.den, s.num), INT16_MIN, INT16_MAX);
}

int32_t PicBuf::screenToImageY(int32_t y) const {
  const ViewScale s = viewScale();
  return clampInt(floorDiv((int64_t(y) + scrollY()) * s.den, s.num), INT16_MIN, INT16_MAX);
}

QRect PicBuf::imageToScreen(const QRect &r) const {
  const ViewScale s = viewScale();
  constexpr int64_t lim = int64_t(1) << 30;
  const auto map = [&](int64_t v, int32_t scroll) {
    return clampInt(floorDiv(v * s.num, s.den) - scroll, -lim, lim);
  };
  const int32_t l = map(r.x(), scrollX()), t = map(r.y(), scrollY());
  // Maps the far edges rather than the sizes, so neighbouring rectangles meet without gap or
  // overlap. At 3/2 without scrolling, x = 1 with width 2 runs from 1 up to edge 4, and QRect's
  // inclusive right side is therefore 3.
  const int32_t rr = map(int64_t(r.x()) + r.width(), scrollX()), b = map(int64_t(r.y()) + r.height(), scrollY());
  return QRect(QPoint(l, t), QPoint(rr - 1, b - 1));
}

// Under AutoSize, viewScale ignores the control's size, so resizing here cannot change the scale
// that the size came from.
void PicBuf::applyAutoSize() {
  if (!props.autoSize || image.empty()) return;
  const int w = clampInt(scaledWidth(), 1, QWIDGETSIZE_MAX), h = clampInt(scaledHeight(), 1, QWIDGETSIZE_MAX);
  if (size() != QSize(w, h)) resize(w, h);
}

void PicBuf::layoutBars() {
  int vw = width(), vh = height();
  bool needH = false, needV = false;
  const bool fitted = props.autoScale && !props.autoSize;
  int ext = 0;
  if (!image.empty() && props.scrollBars != 0 && !fitted) {
    ext = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int64_t sw = scaledWidth(), sh = scaledHeight();
    const bool wantH = props.scrollBars & 1, wantV = props.scrollBars & 2;
    // Each bar takes room from the other direction, so the order matters. With a 17-pixel bar, an
    // image of 300 x 200 in 310 x 195 needs no horizontal bar at first; the vertical bar then cuts
    // the width to 293, and the check after it adds the horizontal one.
    needH = wantH && sw > vw;
    if (needH) vh -= ext;
    needV = wantV && sh > vh;
    if (needV) vw -= ext;
    if (wantH && !needH && sw > vw) {
      needH = true;
      vh -= ext;
    }
    vw = std::max(0, vw);
    vh = std::max(0, vh);
    if (needH) {
      hbar_->setGeometry(0, vh, vw, ext);
      // The range ends where the last image column touches the viewport edge. Qt pulls the current
      // value back into a range that shrinks.
      hbar_->setRange(0, clampInt(sw - vw, 0, INT32_MAX));
      hbar_->setPageStep(std::max(1, vw));
    }
    if (needV) {
      vbar_->setGeometry(vw, 0, ext, vh);
      vbar_->setRange(0, clampInt(sh - vh, 0, INT32_MAX));
      vbar_->setPageStep(std::max(1, vh));
    }
    const ViewScale s = viewScale();
    const int step = clampInt(std::max<int64_t>(16, s.num / s.den), 1, INT32_MAX);
    hbar_->setSingleStep(step);
    vbar_->setSingleStep(step);
  }
  hbar_->setVisible(needH);
  vbar_->setVisible(needV);
  viewport_ = QRect(0, 0, std::max(0, vw), std::max(0, vh));
}

// Size first, then bars, since the bars depend on the final size. The bars are laid out here as
// well because an unchanged size brings no resize event.
void PicBuf::viewSettingsChanged() {
  applyAutoSize();
  layoutBars();
  update();
}

void PicBuf::resizeEvent(QResizeEvent *) {
  layoutBars();
  update();
}

const QImage &PicBuf::displayImage() {
  if (!cacheValid_) {
    cache_ = toRgb32(image, QRect(0, 0, image.width, image.height));
    // Set even when the conversion failed, so a null result is not retried at each paint;
    // paintEvent then shows only the background.
    cacheValid_ = true;
  }
  return cache_;
}

// Converts just this row in the existing cache instead of rebuilding it. The cache must still have
// the image's size, so this suits pixel writes but not a new image.
void PicBuf::rowChanged(int32_t y) {
  if (cacheValid_ && !cache_.isNull() && y >= 0 && y < cache_.height()) {
    convertRows(image, QRect(0, 0, image.width, image.height), cache_.bits(), cache_.bytesPerLine(), y, y + 1,
                paletteLut(image));
  }
  update(imageToScreen(QRect(0, y, image.width, 1)) & viewport_);
}

void PicBuf::paintEvent(QPaintEvent *e) {
  QPainter p(this);
  const QRegion exposed = e->region() & viewport_;
  if (exposed.isEmpty()) return;
  const QColor back = qcolour(props.backColor);
  if (image.empty()) {
    for (const QRect &r : exposed) p.fillRect(r, back);
    return;
  }
  const QRect onScreen = imageToScreen(QRect(0, 0, image.width, image.height));
  const QImage &pic = displayImage();
  const QRegion drawn = pic.isNull() ? QRegion() : (exposed & onScreen);
  // Background goes only where the image will not be drawn, so no pixel is painted twice and the
  // image does not flicker.
  for (const QRect &r : exposed - drawn) p.fillRect(r, back);

  if (!drawn.isEmpty()) {
    // Only the image pixels under the exposed area are drawn; the painter scales them (nearest
    // neighbour) into place.
    const ViewScale s = viewScale();
    const QRect box = drawn.boundingRect();
    const int64_t sx = scrollX(), sy = scrollY();
    const auto toImage = [&](int64_t v, int64_t scroll, int32_t size) {
      return std::clamp<int64_t>(floorDiv((v + scroll) * s.den, s.num), 0, size - 1);
    };
    const int64_t x0 = toImage(box.left(), sx, image.width), x1 = toImage(box.right(), sx, image.width);
    const int64_t y0 = toImage(box.top(), sy, image.height), y1 = toImage(box.bottom(), sy, image.height);
    const double f = double(s.num) / double(s.den);
    const QRectF source(double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1));
    // Derived from the clamped image pixels and not from the exposed box, so the scale stays
    // num/den whichever part is repainted.
    const QRectF target(double(x0) * f - double(sx), double(y0) * f - double(sy), source.width() * f,
                        source.height() * f);
    p.setClipRegion(drawn);
    p.drawImage(target, pic, source);
  }

  // The committed selection, when it is a part of the image, as a dotted frame.
  const Props &pr = props;
  // A selection equal to the whole image gets no frame.
  if (pr.selectWidth > 0 && pr.selectHeight > 0 &&
      QRect(pr.selectLeft, pr.selectTop, pr.selectWidth, pr.selectHeight) != QRect(0, 0, image.width, image.height)) {
    const QRect sel = imageToScreen(QRect(pr.selectLeft, pr.selectTop, pr.selectWidth, pr.selectHeight));
    p.setClipRegion(exposed);
    // A solid white line under the dotted black one keeps the frame visible on dark and light
    // pixels. The rectangle shrinks by one because a one-pixel pen draws past its right and bottom
    // edges.
    p.setPen(QPen(Qt::white, 1));
    p.drawRect(sel.adjusted(0, 0, -1, -1));
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawRect(sel.adjusted(0, 0, -1, -1));
  }
}

int32_t PicBuf::print(void *painter) {
  auto *p = static_cast<QPainter *>(painter);
  if (!p) return VBX_E_VALUE;
  if (!p->isActive() || image.empty()) return VBX_E_FAILED;
  QRect target(props.printLeft, props.printTop, props.printWidth, props.printHeight);
  // A placement without a size prints the image one pixel to one device pixel.
  if (props.printWidth <= 0 || props.printHeight <= 0) target.setSize(QSize(image.width, image.height));
  // Reuses a valid cache but does not fill it, so printing alone leaves no second copy of the
  // image in memory.
  const QImage pic = cacheValid_ && !cache_.isNull() ? cache_ : toRgb32(image, QRect(0, 0, image.width, image.height));
  if (pic.isNull()) return VBX_E_FAILED;
  p->save();
  // Makes the print properties count in device pixels whatever transform the caller had set;
  // restore brings that transform back. Smoothing is on only when a side shrinks, so enlarged
  // pixels keep hard edges.
  p->resetTransform();
  p->setRenderHint(QPainter::SmoothPixmapTransform, target.width() < image.width || target.height() < image.height);
  p->drawImage(QRectF(target), pic, QRectF(0, 0, image.width, image.height));
  p->restore();
  return VBX_OK;
}

} // namespace ik
