/*
 * Paints a widget as flat colour bands between two colours. A setter that changes a colour, the
 * direction or the count redraws the bitmap through PaintFade and asks for an update; paintEvent
 * then redraws it at the current size and copies it to the screen. MulDiv does the rounding for
 * both band edges and colours.
 */
#include "Ysfltool.h"

#include <QPainter>
#include <cstdint>

namespace install {

int MulDiv(int a, int b, int c) {
  if (c == 0)
    return -1;
  const int64_t p = int64_t(a) * b;
  int64_t q = p / c;
  const int64_t r = p % c;
  // The remainder has the product's sign, so magnitudes are compared: -7 * 1 / 2 gives q = -3 and
  // r = -1, and 2 >= 2 moves q to -4.
  if (2 * (r < 0 ? -r : r) >= (c < 0 ? -int64_t(c) : int64_t(c)))
    q += ((p < 0) != (c < 0)) ? -1 : 1;
  return int(q);
}

TColorFade::TColorFade(QWidget *parent, const QString &name) : QWidget(parent) {
  setObjectName(name);
  resize(105, 105);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TColorFade::SetStartingColor(vcl::TColor c) {
  if (c == start_)
    return;
  start_ = c;
  PaintFade();
  update();
}

void TColorFade::SetEndingColor(vcl::TColor c) {
  if (c == end_)
    return;
  end_ = c;
  PaintFade();
  update();
}

void TColorFade::SetDirection(TFillDirection d) {
  if (d == direction_)
    return;
  direction_ = d;
  PaintFade();
  update();
}

void TColorFade::SetColorCount(int count) {
  if (count == count_)
    return;
  count_ = count;
  // A count of 256 gives 255 bands, while ColorCount still reports 256.
  n_ = count == 256 ? 255 : count;
  PaintFade();
  update();
}

void TColorFade::SetAutoSize(bool value) {
  if (value == autoSize_)
    return;
  autoSize_ = value;
  update();
}

// Entries 0 and 1 both hold the start colour and entry n reaches the end colour, because steps are
// divided by n - 1.
void TColorFade::BuildFadePalette(int R, int G, int B, int dR, int dG, int dB) {
  palette_.clear();
  // A count set from code outside 1..256 gets no palette beyond the start colour.
  const int n = std::clamp(n_, 0, 256);
  palette_.push_back(vcl::RGB(R, G, B));
  for (int i = 1; i <= n; ++i) {
    if (n > 1)
      palette_.push_back(vcl::RGB(R + MulDiv(i - 1, dR, n - 1), G + MulDiv(i - 1, dG, n - 1), B + MulDiv(i - 1, dB, n - 1)));
    else
      palette_.push_back(vcl::RGB(R, G, B));
  }
}

void TColorFade::PaintFade() {
  const int W = width(), H = height();
  bitmap_ = QImage(std::max(W, 1), std::max(H, 1), QImage::Format_RGB32);
  bitmap_.fill(Qt::white);
  const int R = vcl::GetRValue(start_), G = vcl::GetGValue(start_), B = vcl::GetBValue(start_);
  const int dR = vcl::GetRValue(end_) - R, dG = vcl::GetGValue(end_) - G, dB = vcl::GetBValue(end_) - B;
  BuildFadePalette(R, G, B, dR, dG, dB);
  const int n = n_;
  if (n < 1)
    return;
  QPainter p(&bitmap_);
  p.setPen(Qt::NoPen);
  // Dividing by n stops short of the end colour: from silver's 192 to black in 50 bands, the last
  // visible one is 192 - 188 = 4.
  auto colour = [&](int k) {
    if (n > 1)
      return vcl::ToQColor(vcl::RGB(R + MulDiv(k, dR, n), G + MulDiv(k, dG, n), B + MulDiv(k, dB, n)));
    return vcl::ToQColor(vcl::RGB(R, G, B));
  };
  // The bands are filled as the rectangles of the original drawing: n + 1 of them, the last one
  // outside the bitmap.
  for (int step = 0; step <= n; ++step) {
    QRect band;
    if (direction_ == dirTB)
      band = QRect(QPoint(0, MulDiv(step, H, n)), QPoint(W - 1, MulDiv(step + 1, H, n) - 1));
    else if (direction_ == dirLR)
      band = QRect(QPoint(MulDiv(step, W, n), 0), QPoint(MulDiv(step + 1, W, n) - 1, H - 1));
    else if (direction_ == dirBT) {
      // Counting down puts the start colour at the bottom: with H = 100 and n = 4, step 0 fills
      // rows 75 to 99.
      const int i = n - step;
      band = QRect(QPoint(0, MulDiv(i - 1, H, n)), QPoint(W - 1, MulDiv(i, H, n) - 1));
    } else {
      const int i = n - step;
      band = QRect(QPoint(MulDiv(i - 1, W, n), 0), QPoint(MulDiv(i, W, n) - 1, H - 1));
    }
    p.fillRect(band, colour(step));
  }
}

void TColorFade::paintEvent(QPaintEvent *) {
  PaintFade();
  QPainter p(this);
  p.drawImage(0, 0, bitmap_);
}

} // namespace install
