/*
 * Paints a button icon from a short text, centred on a rounded square in shades of one colour.
 */
#include "Uglyph.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

QIcon PadGlyph(const QString &mark, QColor colour) {
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(colour.darker(160));
  painter.setBrush(colour.lighter(170));
  painter.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 3, 3);
  QFont font = painter.font();
  font.setBold(true);
  // Longer marks shrink to fit the 24 pixels: "A" gets 14, "Ld" 10, three characters or more 8.
  font.setPixelSize(mark.size() > 2 ? 8 : mark.size() > 1 ? 10 : 14);
  painter.setFont(font);
  painter.setPen(colour.darker(250));
  painter.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, mark);
  return QIcon(pixmap);
}
