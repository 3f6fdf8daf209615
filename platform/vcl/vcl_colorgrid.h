// The class library's colour grid: the sixteen standard colours in a 4 x 4 grid, one of them the
// foreground colour (marked "FG"); a left click on a cell makes it the foreground. The background
// choice of the original control is not offered (it stays disabled wherever the system uses one).
#pragma once

#include <QWidget>
#include <functional>

#include "vcl_graphics.h"

namespace vcl {

class TColorGrid : public QWidget {
  Q_OBJECT
public:
  explicit TColorGrid(QWidget *parent, const QString &name = {});
  // The sixteen colours in the grid's order: black, maroon, green, olive, navy, purple, teal,
  // silver, grey, red, lime, yellow, blue, fuchsia, aqua, white.
  static TColor GridColor(int index);
  int ForegroundIndex() const { return foreground_; }
  void SetForegroundIndex(int index); // 0 to 15; others are ignored; fires OnChange when it moves
  TColor ForegroundColor() const { return GridColor(foreground_); }
  // The cell under a client point, or -1.
  int CellAt(QPoint point) const;
  QString Hint() const { return toolTip(); }
  void SetHint(const QString &hint) { setToolTip(hint); }
  std::function<void()> OnChange; // runs under the guard

protected:
  void paintEvent(QPaintEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;

private:
  QRect cell(int index) const;
  int foreground_ = 0;
};

} // namespace vcl
