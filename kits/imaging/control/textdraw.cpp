// ikTextDraw: the control's Text drawn into its selection (the whole image without one) with
// the control's font, ForeColor and text settings.
//
// The area is painted as an RGB copy and written back; in an image of 8 bits or fewer only the
// pixels the text changed are written, each as the nearest entry of the image's own palette.
// Alignment is horizontal (0 left, 1 right, 2 centred; any other value left); lines start at the
// top of the area. Font sizes are points at 96 pixels an inch of image.
#include <QFontMetricsF>
#include <QPainter>
#include <unordered_map>

#include "picbuf.h"
#include "pixels.h"

using ik::PicBuf;

namespace {

constexpr int kDotsPerMeter96 = 3780;

int alignmentFlags(const ik::Props &p) {
  int h = Qt::AlignLeft;
  if (p.textAlignment == 1) h = Qt::AlignRight;
  else if (p.textAlignment == 2) h = Qt::AlignHCenter;
  return h | Qt::AlignTop | (p.textMultiLine ? Qt::TextWordWrap : Qt::TextSingleLine);
}

QFont fontOf(const ik::Props &p) {
  QFont f(QString::fromStdString(p.fontName));
  f.setPointSizeF(p.fontSize);
  f.setBold(p.fontBold);
  f.setItalic(p.fontItalic);
  f.setUnderline(p.fontUnderline);
  f.setStrikeOut(p.fontStrikethru);
  return f;
}

// The largest pixel size at which the text, laid out with flags, fits the box.
void fitFont(QFont &font, const QImage &device, const QRect &box, int flags, const QString &text) {
  const auto fits = [&](int px) {
    font.setPixelSize(px);
    const QRectF r = QFontMetricsF(font, &device).boundingRect(QRectF(box), flags, text);
    return r.width() <= box.width() && r.height() <= box.height();
  };
  int lo = 1, hi = std::max(1, std::min(box.height(), 4096));
  while (lo < hi) {
    const int mid = lo + (hi - lo + 1) / 2;
    if (fits(mid)) lo = mid;
    else hi = mid - 1;
  }
  font.setPixelSize(lo);
}

} // namespace

extern "C" VBX_EXPORT int32_t ikTextDraw(VBX_HCTL h) {
  return ik::withControl(h, [](PicBuf &c) {
    ik::Image &img = c.image;
    const ik::Props &p = c.props;
    if (img.empty()) return int32_t(IK_E_NOIMAGE);
    const QRect area = ik::workArea(img, p.selectLeft, p.selectTop, p.selectWidth, p.selectHeight);
    if (area.isEmpty()) return int32_t(IK_E_ARG);
    QString text = QString::fromStdString(p.text);
    text.remove(QLatin1Char('\r'));
    if (text.isEmpty()) return int32_t(IK_OK);

    QImage canvas = ik::toRgb32(img, area);
    if (canvas.isNull()) return int32_t(IK_E_MEMORY);
    canvas.setDotsPerMeterX(kDotsPerMeter96);
    canvas.setDotsPerMeterY(kDotsPerMeter96);

    const int flags = alignmentFlags(p);
    const QRect box(QPoint(0, 0), area.size());
    QFont font = fontOf(p);
    if (p.textAutoSize) fitFont(font, canvas, box, flags, text);
    {
      QPainter painter(&canvas);
      painter.setFont(font);
      if (!p.fontTransparent) {
        const ik::Rgb b = ik::rgbOf(p.backColor);
        painter.fillRect(painter.boundingRect(box, flags, text) & box, QColor(b.r, b.g, b.b));
      }
      const ik::Rgb f = ik::rgbOf(p.foreColor);
      painter.setPen(QColor(f.r, f.g, f.b));
      painter.drawText(box, flags, text);
    }

    const auto lut = ik::paletteLut(img);
    std::unordered_map<QRgb, uint8_t> nearest;
    for (int32_t y = 0; y < area.height(); ++y) {
      const auto *in = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
      uint8_t *out = img.row(area.y() + y);
      for (int32_t x = 0; x < area.width(); ++x) {
        const QRgb v = in[x] | 0xFF000000u;
        const int32_t dx = area.x() + x;
        if (img.bits == 24) {
          out[dx * 3] = uint8_t(qRed(v));
          out[dx * 3 + 1] = uint8_t(qGreen(v));
          out[dx * 3 + 2] = uint8_t(qBlue(v));
        } else if (v != lut[out[dx]]) {
          auto it = nearest.find(v);
          if (it == nearest.end())
            it = nearest.emplace(v, uint8_t(ik::nearestIndex(img, ik::Rgb{uint8_t(qRed(v)), uint8_t(qGreen(v)), uint8_t(qBlue(v))}))).first;
          out[dx] = it->second;
        }
      }
    }
    c.imageChanged();
    return int32_t(IK_OK);
  });
}
