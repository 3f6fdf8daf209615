// Copy and paste through the system clipboard. A copy carries the image twice: as an ordinary
// image for other programs and as the kit's own bytes, so that a paste back into a control keeps
// the colour depth and palette exactly.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <unordered_map>

#include "picbuf.h"
#include "pixels.h"

namespace ik {

namespace {

QString ownType() { return QStringLiteral("application/x-ikdsp16-image"); }

std::optional<Image> clipboardImage() {
  const QMimeData *m = QGuiApplication::clipboard()->mimeData();
  if (!m) return std::nullopt;
  std::optional<Image> img;
  if (m->hasFormat(ownType())) img = deserialise(m->data(ownType()));
  if (!img && m->hasImage()) img = fromForeignImage(qvariant_cast<QImage>(m->imageData()));
  return img;
}

// Stretches src over the area of dst (nearest pixel) in dst's depth: indexed targets take the
// nearest entry of their own palette.
void stretchInto(Image &dst, const QRect &area, const Image &src) {
  const int64_t aw = area.width(), ah = area.height();
  std::vector<int32_t> colOf(size_t(area.width()));
  for (int64_t x = 0; x < aw; ++x) colOf[size_t(x)] = int32_t(x * src.width / aw);

  const auto srcRgb = [&](const uint8_t *row, int32_t x) {
    if (src.bits == 24) return Rgb{row[x * 3], row[x * 3 + 1], row[x * 3 + 2]};
    return src.palette[row[x]];
  };

  std::array<uint8_t, 256> indexMap{};
  if (dst.indexed() && src.indexed())
    for (int i = 0; i < src.paletteSize; ++i) indexMap[size_t(i)] = uint8_t(nearestIndex(dst, src.palette[size_t(i)]));
  std::unordered_map<uint32_t, uint8_t> nearest;

  for (int64_t y = 0; y < ah; ++y) {
    const uint8_t *in = src.row(int32_t(y * src.height / ah));
    uint8_t *out = dst.row(area.y() + int32_t(y));
    for (int64_t x = 0; x < aw; ++x) {
      const int32_t sx = colOf[size_t(x)];
      const int32_t dx = area.x() + int32_t(x);
      if (dst.bits == 24) {
        const Rgb c = srcRgb(in, sx);
        out[dx * 3] = c.r;
        out[dx * 3 + 1] = c.g;
        out[dx * 3 + 2] = c.b;
      } else if (src.indexed()) {
        out[dx] = indexMap[in[sx]];
      } else {
        const Rgb c = srcRgb(in, sx);
        const uint32_t key = colourOf(c);
        auto it = nearest.find(key);
        if (it == nearest.end()) it = nearest.emplace(key, uint8_t(nearestIndex(dst, c))).first;
        out[dx] = it->second;
      }
    }
  }
}

} // namespace

int32_t PicBuf::copyToClipboard(bool selectionOnly) {
  if (image.empty()) return VBX_E_FAILED;
  const QRect area = selectionOnly ? workArea(image, props.selectLeft, props.selectTop, props.selectWidth, props.selectHeight)
                                   : QRect(0, 0, image.width, image.height);
  if (area.isEmpty()) return VBX_E_FAILED;
  const QImage foreign = toForeignImage(image, area);
  const QByteArray own = serialise(image, area);
  if (foreign.isNull() || own.isEmpty()) return VBX_E_FAILED;
  auto *m = new QMimeData;
  m->setImageData(foreign);
  m->setData(ownType(), own);
  QGuiApplication::clipboard()->setMimeData(m);
  return VBX_OK;
}

int32_t PicBuf::pasteFromClipboard(bool intoSelection) {
  std::optional<Image> pasted = clipboardImage();
  if (!pasted) return VBX_E_FAILED;
  if (!intoSelection) return assignLoaded(*this, std::move(*pasted)) == IK_OK ? VBX_OK : VBX_E_FAILED;

  if (image.empty()) return VBX_E_FAILED;
  const QRect area = workArea(image, props.selectLeft, props.selectTop, props.selectWidth, props.selectHeight);
  if (area.isEmpty()) return VBX_E_FAILED;
  stretchInto(image, area, *pasted);
  imageChanged();
  return VBX_OK;
}

} // namespace ik
