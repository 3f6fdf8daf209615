/*
 * Paints the whole chart anew on each paint event from the tables in data, keeping no layout
 * between calls. paintEvent() finds the value range, has niceAxis() round it to even steps, fits
 * the margins around the labels, then draws the axes and curves through two mappings from table
 * positions to pixels. The order matters: the left margin depends on the value labels, and the
 * horizontal scale on that margin.
 */
#include "chartview.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace cfx {

namespace {

// The histogram form's stored plot margins (left, right, top, bottom); the left one widens when
// the value labels need more room.
constexpr int kLeft = 50, kRight = 50, kTop = 40, kBottom = 40;
constexpr int kTick = 4;
constexpr double kMarkerRadius = 2.0;

const QColor kBackground(0xC0, 0xC0, 0xC0);
const QColor kWall(0xFF, 0xFF, 0xFF);

QColor fromBgr(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QString label(double v) { return QString::number(v, 'f', 0); }

} // namespace

// For 0 to 37 in 5 ticks, raw is 7.4 and mag is 1; 1, 2 and 5 all fall short, so the step stays 10
// and the axis runs from 0 to 40.
Axis niceAxis(double lo, double hi, int ticks) {
  if (!(hi > lo)) hi = lo + 1;
  ticks = std::max(ticks, 1);
  // Value labels carry no decimals, so a step is never below one.
  const double raw = std::max((hi - lo) / ticks, 1.0);
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  double step = 10 * mag;
  for (double m : {1.0, 2.0, 5.0})
    if (m * mag >= raw * (1 - 1e-9)) {
      step = m * mag;
      break;
    }
  Axis a;
  a.step = step;
  a.lo = std::floor(lo / step) * step;
  a.hi = std::ceil(hi / step) * step;
  if (a.hi <= a.lo) a.hi = a.lo + step;
  return a;
}

ChartView::ChartView(VBX_HCTL handle, QWidget *parent) : QWidget(parent), handle_(handle) {
  // Qt no longer clears the widget before painting, so paintEvent() has to fill the whole
  // rectangle itself, ahead of its early returns.
  setAttribute(Qt::WA_OpaquePaintEvent);
  QFont f = font();
  f.setPointSize(8);
  setFont(f);
}

ChartView::~ChartView() { forgetControl(handle_); }

void ChartView::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), kBackground);

  const int ns = data.series(), np = data.points();
  // Starting both at 0 keeps zero on the axis even when the values all lie between 50 and 60, and
  // gives an empty table a defined range.
  double lo = 0, hi = 0;
  for (int s = 0; s < ns; ++s)
    for (int i = 0; i < np; ++i) {
      const double v = data.value(s, i);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }

  // Margins shrink with a small control so that some plot always remains.
  const QFontMetrics fm(font());
  const int top = std::min(kTop, height() / 5), bottom = std::min(kBottom, height() / 4);
  const int right = std::min(kRight, width() / 8);
  const int plotH = height() - top - bottom;
  if (plotH < 4 || width() < 16) return;
  const Axis ya = niceAxis(lo, hi, std::max(2, plotH / 30));
  const int yTicks = static_cast<int>(std::llround((ya.hi - ya.lo) / ya.step));
  int labelW = 0;
  for (int k = 0; k <= yTicks; ++k) labelW = std::max(labelW, fm.horizontalAdvance(label(ya.lo + k * ya.step)));
  const int left = std::min(std::max(kLeft, labelW + kTick + 6), width() / 3);
  const int plotW = width() - left - right;
  if (plotW < 4) return;

  const QRect plot(left, top, plotW, plotH);
  p.fillRect(plot, kWall);

  // bottom() is the last row inside the plot, hence height() - 1: ya.lo falls on that row and
  // ya.hi on the top one.
  auto yOf = [&](double v) { return plot.bottom() - (v - ya.lo) / (ya.hi - ya.lo) * (plot.height() - 1); };
  // Kept at 1 or more so that a table of no points or one still gets a horizontal axis and nothing
  // divides by zero.
  const int lastPoint = std::max(np - 1, 1);
  auto xOf = [&](int i) {
    return np == 1 ? plot.left() + plot.width() / 2.0 : plot.left() + double(i) * (plot.width() - 1) / lastPoint;
  };

  // Axes with their tick values
  p.setPen(Qt::black);
  p.drawLine(plot.bottomLeft(), plot.topLeft());
  p.drawLine(plot.bottomLeft(), plot.bottomRight());
  for (int k = 0; k <= yTicks; ++k) {
    const double v = ya.lo + k * ya.step;
    const int y = static_cast<int>(std::lround(yOf(v)));
    p.drawLine(plot.left() - kTick, y, plot.left(), y);
    const QRect box(0, y - fm.height(), plot.left() - kTick - 3, 2 * fm.height());
    p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, label(v));
  }
  const Axis xa = niceAxis(0, lastPoint, std::max(2, plotW / 60));
  const int xTicks = static_cast<int>(std::llround((xa.hi - xa.lo) / xa.step));
  for (int k = 0; k <= xTicks; ++k) {
    const double v = xa.lo + k * xa.step;
    // The rounded axis can overshoot the data: 8 points span 0 to 7, which 6 ticks turn into steps
    // of 2 ending at 8, and that last tick is dropped.
    if (v > lastPoint || (np <= 1 && v > 0)) break;
    const int x = static_cast<int>(std::lround(xOf(static_cast<int>(v))));
    p.drawLine(x, plot.bottom(), x, plot.bottom() + kTick);
    const int w = fm.horizontalAdvance(label(v)) + 8;
    p.drawText(QRect(x - w / 2, plot.bottom() + kTick + 1, w, fm.height()), Qt::AlignHCenter | Qt::AlignTop, label(v));
  }

  if (ns == 0 || np == 0) return;

  // One curve per series, later series over earlier ones. Markers are left out once the points
  // stand closer than a pixel: they would only thicken the line and cost time.
  const bool markers = np == 1 || double(plot.width() - 1) / lastPoint >= 1.0;
  QPolygonF line(np);
  for (int s = 0; s < ns; ++s) {
    const QColor c = fromBgr(data.colorOf(s));
    for (int i = 0; i < np; ++i) line[i] = QPointF(xOf(i), yOf(data.value(s, i)));
    // Width 0 makes a cosmetic pen, one pixel wide under any transform.
    p.setPen(QPen(c, 0));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(line);
    if (markers) {
      p.setBrush(c);
      for (const QPointF &pt : line) p.drawEllipse(pt, kMarkerRadius, kMarkerRadius);
    }
  }
}

} // namespace cfx
