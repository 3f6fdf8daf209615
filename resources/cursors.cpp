// The custom cursors. Each resource ":/cursors/CURSOR_n" is a 32 x 32 text picture ('#' black,
// '-' white, '.' clear) drawn by cursors/draw_cursors.py; the hot spots live in the table below.
#include "cursors.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <array>
#include <optional>

// A resource file inside a static library registers only when something refers to it; this does.
// It must stand outside every namespace.
static void registerCursorResources() { Q_INIT_RESOURCE(cursors); }

namespace qvres {

namespace {

constexpr int kSize = 32;

constexpr std::array<QPoint, 16> kHotSpots{{
    {0, 0},   // slot 0 is the system arrow
    {16, 16}, // 1 cross hair: image window idle, pad at rest, print preview
    {16, 16}, // 2 dynamic zoom
    {0, 0},   // 3 selecting
    {0, 0},   // 4 busy
    {16, 16}, // 5 pad blend and clone
    {16, 16}, // 6 print placement
    {16, 16}, // 7 red point
    {16, 16}, // 8 green point
    {16, 16}, // 9 blue point
    {9, 28},  // 10 eraser
    {3, 9},   // 11 spray
    {16, 16}, // 12 installed, not used
    {1, 30},  // 13 colour pick
    {16, 16}, // 14 rub-tune
    {4, 27},  // 15 flood
}};

std::array<std::optional<QCursor>, 16> &cache() {
  static std::array<std::optional<QCursor>, 16> c;
  return c;
}

// Cursors hold pixmaps, which must go before the application does.
void dropCache() {
  for (auto &c : cache())
    c.reset();
}

QCursor build(int slot) {
  QImage shape(kSize, kSize, QImage::Format_RGB32);
  QImage mask(kSize, kSize, QImage::Format_RGB32);
  shape.fill(Qt::white);
  mask.fill(Qt::white);
  QFile file(QStringLiteral(":/cursors/CURSOR_%1").arg(slot));
  if (!file.open(QIODevice::ReadOnly))
    return QCursor(Qt::ArrowCursor);
  const QList<QByteArray> rows = file.readAll().split('\n');
  for (int y = 0; y < kSize && y < rows.size(); ++y)
    for (int x = 0; x < kSize && x < rows[y].size(); ++x) {
      const char c = rows[y][x];
      // A set bit in the mask makes the pixel opaque; a set bit in the shape makes it black.
      if (c == '#' || c == '-')
        mask.setPixel(x, y, qRgb(0, 0, 0));
      if (c == '#')
        shape.setPixel(x, y, qRgb(0, 0, 0));
    }
  const QPoint hot = kHotSpots[size_t(slot)];
  return QCursor(QBitmap::fromImage(shape, Qt::MonoOnly | Qt::ThresholdDither),
                 QBitmap::fromImage(mask, Qt::MonoOnly | Qt::ThresholdDither), hot.x(), hot.y());
}

} // namespace

QPoint customCursorHotSpot(int slot) {
  return slot >= 1 && slot <= 15 ? kHotSpots[size_t(slot)] : QPoint(0, 0);
}

QCursor customCursor(int slot) {
  if (slot < 1 || slot > 15)
    return QCursor(Qt::ArrowCursor);
  static const bool registered = [] {
    registerCursorResources();
    qAddPostRoutine(dropCache);
    return true;
  }();
  (void)registered;
  auto &entry = cache()[size_t(slot)];
  if (!entry)
    entry = build(slot);
  return *entry;
}

} // namespace qvres
