/*
 * Moves pixels out of the kit's image model through a 256-entry colour table, and back in through
 * size and format checks. On the way to Qt, the table is built once per call, then drives the row
 * conversion or becomes the colour table of an indexed copy. On the way in, a foreign image or a
 * byte string gets storage only after its size is allowed, and a failure returns no image instead
 * of a partial one. Images below 24 bits hold one palette index per byte, even at 1 and 4 bits,
 * and the row offsets and copy lengths rely on that.
 */
#include "pixels.h"

#include <cstring>

#include "ikparallel.h"

namespace ik {

std::array<QRgb, 256> paletteLut(const Image &img) {
  std::array<QRgb, 256> lut;
  // Filling the whole table first lets convertRows look up any byte value without a bounds check.
  lut.fill(qRgb(0, 0, 0));
  for (int i = 0; i < img.paletteSize && i < 256; ++i) {
    const Rgb c = img.palette[size_t(i)];
    lut[size_t(i)] = qRgb(c.r, c.g, c.b);
  }
  return lut;
}

// Rows count from the top of area, not of the image: with area.y() at 10, row 2 reads image row 12
// and writes buffer row 2. Disjoint row ranges touch separate memory, so threads can share one
// buffer and one table.
void convertRows(const Image &img, const QRect &area, uchar *dst, qsizetype bytesPerLine, int32_t y0, int32_t y1,
                 const std::array<QRgb, 256> &lut) {
  const int32_t w = area.width();
  for (int32_t y = y0; y < y1; ++y) {
    auto *out = reinterpret_cast<QRgb *>(dst + qsizetype(y) * bytesPerLine);
    if (img.bits == 24) {
      const uint8_t *in = img.row(area.y() + y) + size_t(area.x()) * 3;
      for (int32_t x = 0; x < w; ++x, in += 3) out[x] = qRgb(in[0], in[1], in[2]);
    } else {
      const uint8_t *in = img.row(area.y() + y) + area.x();
      for (int32_t x = 0; x < w; ++x) out[x] = lut[in[x]];
    }
  }
}

QImage toRgb32(const Image &img, const QRect &area) {
  if (img.empty() || area.isEmpty()) return {};
  QImage out(area.size(), QImage::Format_RGB32);
  if (out.isNull()) return {};
  const auto lut = paletteLut(img);
  // bits() may detach: take it once on this thread so that the workers only write rows.
  uchar *base = out.bits();
  // The worker captures these locals by reference, so they must outlive the parallel run.
  const qsizetype bpl = out.bytesPerLine();
  parallelRows(area.height(), area.width(),
               [&](int32_t a, int32_t b) { convertRows(img, area, base, bpl, a, b, lut); });
  return out;
}

QImage toForeignImage(const Image &img, const QRect &area) {
  if (!img.indexed()) return toRgb32(img, area);
  QImage out(area.size(), QImage::Format_Indexed8);
  if (out.isNull()) return {};
  QList<QRgb> table;
  const auto lut = paletteLut(img);
  // The table gets exactly paletteSize entries, so the receiver sees the real colour count and not
  // 256.
  for (int i = 0; i < img.paletteSize; ++i) table.append(lut[size_t(i)]);
  out.setColorTable(table);
  // Rows are copied one by one because Qt pads scan lines to four bytes: a row 5 pixels wide takes
  // 8.
  for (int32_t y = 0; y < area.height(); ++y)
    std::memcpy(out.scanLine(y), img.row(area.y() + y) + area.x(), size_t(area.width()));
  return out;
}

std::optional<Image> fromForeignImage(const QImage &q) {
  if (q.isNull() || !sizeAllowed(q.width(), q.height())) return std::nullopt;
  Image img;
  // Grey bytes are kept as they are and become indexes into the grey palette, so no colour search
  // is needed.
  if (q.format() == QImage::Format_Grayscale8) {
    if (!img.allocate(8, q.width(), q.height())) return std::nullopt;
    greyPalette(img);
    for (int32_t y = 0; y < img.height; ++y) std::memcpy(img.row(y), q.constScanLine(y), size_t(img.width));
    return img;
  }
  // An indexed image without a colour table fails this test and goes through the RGB conversion
  // below.
  if (q.format() == QImage::Format_Indexed8 && q.colorCount() > 0) {
    if (!img.allocate(8, q.width(), q.height())) return std::nullopt;
    const auto table = q.colorTable();
    for (int i = 0; i < 256; ++i) {
      const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
      img.palette[size_t(i)] = Rgb{uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c))};
    }
    // A foreign image may carry indexes past its own colour table; those read as entry 0.
    const int n = int(table.size());
    for (int32_t y = 0; y < img.height; ++y) {
      const uchar *in = q.constScanLine(y);
      uint8_t *out = img.row(y);
      for (int32_t x = 0; x < img.width; ++x) out[x] = in[x] < n ? in[x] : 0;
    }
    return img;
  }
  const QImage rgb = q.convertToFormat(QImage::Format_RGB888);
  if (rgb.isNull() || !img.allocate(24, q.width(), q.height())) return std::nullopt;
  for (int32_t y = 0; y < img.height; ++y) std::memcpy(img.row(y), rgb.constScanLine(y), img.stride);
  return img;
}

namespace {
constexpr char kMagic[4] = {'I', 'K', 'D', '1'};

// Writes the low byte first whatever the machine's byte order: 259 becomes 3, 1, 0, 0.
void putU32(QByteArray &b, uint32_t v) {
  const char bytes[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
  b.append(bytes, 4);
}
// Each byte is widened before its shift, because a plain byte would promote to signed int and
// could overflow at 24 bits.
uint32_t getU32(const uchar *p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
} // namespace

// Layout: four magic bytes, then depth, width, height and palette count as 32-bit values (20 bytes
// in all), then three bytes per palette entry, then the rows without padding. An empty area gives
// an empty array, which deserialise refuses.
QByteArray serialise(const Image &img, const QRect &area) {
  QByteArray b;
  if (img.empty() || area.isEmpty()) return b;
  const size_t rowBytes = size_t(area.width()) * size_t(img.bytesPerPixel());
  b.reserve(qsizetype(20 + 768 + rowBytes * size_t(area.height())));
  b.append(kMagic, 4);
  putU32(b, uint32_t(img.bits));
  putU32(b, uint32_t(area.width()));
  putU32(b, uint32_t(area.height()));
  putU32(b, uint32_t(img.paletteSize));
  for (int i = 0; i < img.paletteSize; ++i) {
    const Rgb c = img.palette[size_t(i)];
    const char rgb[3] = {char(c.r), char(c.g), char(c.b)};
    b.append(rgb, 3);
  }
  for (int32_t y = 0; y < area.height(); ++y)
    b.append(reinterpret_cast<const char *>(img.row(area.y() + y) + size_t(area.x()) * size_t(img.bytesPerPixel())),
             qsizetype(rowBytes));
  return b;
}

std::optional<Image> deserialise(const QByteArray &bytes) {
  // Anything may be put on the clipboard under our type: check every field before trusting it.
  const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
  const size_t n = size_t(bytes.size());
  // The length test comes first, so the magic comparison and the header reads stay inside the
  // buffer.
  if (n < 20 || std::memcmp(p, kMagic, 4) != 0) return std::nullopt;
  const uint32_t bits = getU32(p + 4), w = getU32(p + 8), h = getU32(p + 12), pal = getU32(p + 16);
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return std::nullopt;
  if (!sizeAllowed(int64_t(w), int64_t(h))) return std::nullopt;
  // The palette must be full for its depth: 2, 16 or 256 entries, and none at 24 bits.
  const uint32_t wantPal = bits == 24 ? 0 : (1u << bits);
  if (pal != wantPal) return std::nullopt;
  const size_t bpp = bits == 24 ? 3 : 1;
  // The length must match exactly, so the copies below cannot run past the input. An 8-bit image
  // of 10 x 4 needs 20 + 768 + 40 = 828 bytes.
  const size_t need = 20 + size_t(pal) * 3 + size_t(w) * bpp * size_t(h);
  if (n != need) return std::nullopt;
  Image img;
  if (!img.allocate(int(bits), int32_t(w), int32_t(h))) return std::nullopt;
  const uchar *q = p + 20;
  for (uint32_t i = 0; i < pal; ++i, q += 3) img.palette[i] = Rgb{q[0], q[1], q[2]};
  std::memcpy(img.data.data(), q, img.data.size());
  // One index past the palette refuses the whole image, for example a 16 in a 4-bit image.
  if (img.indexed()) {
    for (uint8_t v : img.data)
      if (v >= img.paletteSize) return std::nullopt;
  }
  return img;
}

int nearestIndex(const Image &img, Rgb c) {
  int best = 0;
  // Larger than the greatest possible distance, 3 * 255 * 255 = 195075, so the first entry always
  // replaces it. An empty palette returns 0.
  int bestD = 1 << 30;
  for (int i = 0; i < img.paletteSize; ++i) {
    const Rgb e = img.palette[size_t(i)];
    const int dr = int(e.r) - c.r, dg = int(e.g) - c.g, db = int(e.b) - c.b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestD) {
      bestD = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

int defaultPaletteWith(Image &img, Rgb colour) {
  if (!img.indexed()) return 0;
  if (img.bits == 1) {
    img.paletteSize = 2;
    img.palette[0] = Rgb{0, 0, 0};
    img.palette[1] = Rgb{255, 255, 255};
  } else if (img.bits == 4) {
    static constexpr Rgb vga[16] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                    {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    img.paletteSize = 16;
    for (int i = 0; i < 16; ++i) img.palette[size_t(i)] = vga[i];
  } else {
    // 6 x 6 x 6 colour cube, then 40 greys between the cube's own grey steps
    img.paletteSize = 256;
    // The cube fills entries 0 to 215 at r * 36 + g * 6 + b, so (1, 2, 3) lands at 51 as colour
    // 51, 102, 153. The greys follow at 216 to 255, with values from 6 to 248.
    int i = 0;
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) img.palette[size_t(i++)] = Rgb{uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51)};
    for (int k = 0; k < 40; ++k) {
      const uint8_t v = uint8_t((k + 1) * 255 / 41);
      img.palette[size_t(i++)] = Rgb{v, v, v};
    }
  }
  // An exact match leaves the standard palette untouched. In a 1-bit image, colour 200, 0, 0 is
  // nearer to black (40000) than to white (133075), so it replaces entry 0.
  const int near = nearestIndex(img, colour);
  if (img.palette[size_t(near)] == colour) return near;
  // Small palettes give up their nearest entry, so the rest stays the standard set; the 8-bit
  // palette gives up its last grey and keeps the cube whole for dithering.
  const int slot = img.bits == 8 ? 255 : near;
  img.palette[size_t(slot)] = colour;
  return slot;
}

// Clips by intersection: in an image 100 wide, a selection at left -10 with width 30 becomes
// columns 0 to 19.
QRect workArea(const Image &img, int32_t left, int32_t top, int32_t width, int32_t height) {
  const QRect whole(0, 0, img.width, img.height);
  if (width <= 0 || height <= 0) return whole;
  return QRect(left, top, width, height) & whole;
}

} // namespace ik
