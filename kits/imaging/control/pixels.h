// Pixel conversions between the kit's image model and Qt images, the default palettes of new
// images, nearest-colour lookup, and the kit's own clipboard bytes.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <array>
#include <cstdint>
#include <optional>

#include "ikimage.h"

namespace ik {

// 0xFFRRGGBB values for every palette index; indexes past the palette read as black, so a
// damaged index can never reach past the table.
std::array<QRgb, 256> paletteLut(const Image &img);

// Rows [y0, y1) of the image area into the same rows of an RGB32 buffer at least as large as
// area. area must lie inside the image.
void convertRows(const Image &img, const QRect &area, uchar *dst, qsizetype bytesPerLine, int32_t y0, int32_t y1,
                 const std::array<QRgb, 256> &lut);

// A Format_RGB32 copy of part of the image (rows in parallel for large areas); null on failure.
QImage toRgb32(const Image &img, const QRect &area);

// A copy for other programs: Indexed8 with the palette for images of 8 bits or fewer, RGB32 at 24.
QImage toForeignImage(const Image &img, const QRect &area);

// A pasted foreign image in the kit's model: 8-bit for an indexed 8-bit or grey image, else 24-bit.
// Empty optional when the image is null or too large.
std::optional<Image> fromForeignImage(const QImage &q);

// The kit's own clipboard bytes, which keep depth and palette exactly.
QByteArray serialise(const Image &img, const QRect &area);
std::optional<Image> deserialise(const QByteArray &bytes);

// Index of the palette entry nearest to c (squared distance; the lowest index on a tie).
int nearestIndex(const Image &img, Rgb c);

// Gives an allocated indexed image its default palette with colour in it, and returns the index
// that holds colour.
int defaultPaletteWith(Image &img, Rgb colour);

// The rectangle an operation works on: the selection inside the image, or the whole image when
// no selection is set (zero or negative width or height). Empty when a selection is set but lies
// wholly outside the image.
QRect workArea(const Image &img, int32_t left, int32_t top, int32_t width, int32_t height);

} // namespace ik
