/*
 * Draws sixteen colour cells and keeps the index of the chosen one. A left press goes through
 * CellAt to SetForegroundIndex, which stores the index, schedules a repaint and runs OnChange
 * through guarded. Painting and hit testing share the geometry of cell.
 */
#include "vcl_colorgrid.h"

#include <QMouseEvent>
#include <QPainter>
#include <array>

#include "vcl_app.h"

namespace vcl {

namespace {
constexpr std::array<TColor, 16> kGrid = {clBlack, clMaroon, clGreen,  clOlive, clNavy, clPurple,
                                          clTeal,  clSilver, clGray, clRed,   clLime, clYellow,
                                          clBlue,  clFuchsia, clAqua,  clWhite};
}

TColorGrid::TColorGrid(QWidget *parent, const QString &name) : QWidget(parent) {
  setObjectName(name);
  setCursor(Qt::PointingHandCursor);
}

TColor TColorGrid::GridColor(int index) { return index >= 0 && index < 16 ? kGrid[size_t(index)] : clBlack; }

void TColorGrid::SetForegroundIndex(int index) {
  // The -1 that CellAt gives for a press beside the cells ends here, as does a press on the
  // present foreground.
  if (index < 0 || index > 15 || index == foreground_)
    return;
  foreground_ = index;
  update();
  if (OnChange)
    guarded(OnChange);
}

QRect TColorGrid::cell(int index) const {
  // Whole pixels only: a width of 103 gives cells of 25, and the last 3 columns belong to no cell.
  const int w = width() / 4, h = height() / 4;
  return QRect((index % 4) * w, (index / 4) * h, w, h);
}

int TColorGrid::CellAt(QPoint point) const {
  for (int i = 0; i < 16; ++i)
    if (cell(i).contains(point))
      return i;
  return -1;
}

void TColorGrid::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  QFont font = painter.font();
  font.setPixelSize(9);
  font.setBold(true);
  painter.setFont(font);
  for (int i = 0; i < 16; ++i) {
    const QRect r = cell(i).adjusted(1, 1, -1, -1);
    painter.setPen(Qt::black);
    painter.setBrush(ToQColor(kGrid[size_t(i)]));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, hence the cut.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    if (i == foreground_) {
      // The mark in the colour that stands out from the cell.
      const TColor c = kGrid[size_t(i)];
      // Green counts double, so the sum runs to 1020: lime gives 510 and a black mark, red 255 and
      // a white one.
      const bool light = GetRValue(c) + GetGValue(c) * 2 + GetBValue(c) > 500;
      painter.setPen(light ? Qt::black : Qt::white);
      painter.drawText(r, Qt::AlignCenter, "FG");
    }
  }
}

void TColorGrid::mousePressEvent(QMouseEvent *e) {
  if (e->button() == Qt::LeftButton)
    SetForegroundIndex(CellAt(e->position().toPoint()));
}

} // namespace vcl
