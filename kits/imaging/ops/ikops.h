// The kit's image operations as plain functions on ik::Image, below the exported ik* functions.
//
// Every function answers IK_OK or a negative IK_E_*, and leaves its image exactly as it was when
// it fails. Pixel loops walk whole rows; large images are cut into bands that run on every core.
// Indexed images (1, 4, 8 bits) keep one palette index a byte, as ikimage.h says.
#pragma once

#include <cstdint>
#include <vector>

#include "../ikimage.h"

namespace ik::ops {

// ---- geometry -----------------------------------------------------------------------------

// A selection in image pixels, as the control's Select* properties hold it.
struct Area {
  int32_t left = 0, top = 0, width = 0, height = 0;
};

// The part of src that a selection picks. A selection with no width or height picks the whole
// image; one reaching past the image is clipped to it; one lying wholly outside is refused
// (IK_E_ARG).
int32_t crop(const Image &src, const Area &sel, Image &out);
// The same, in place: the rows move up inside the image's own memory.
int32_t cropInPlace(Image &img, const Area &sel);

// src scaled to w x h. Deletion/replication keeps depth and palette; resampling (a triangle
// filter: bilinear when enlarging, averaging over the covered pixels when shrinking) gives a
// 24-bit image.
int32_t resize(const Image &src, int32_t w, int32_t h, bool resample, Image &out);

// Horizontal: left and right change places; vertical: top and bottom.
int32_t mirror(Image &img, bool horizontal, bool vertical);

// Turns the image counter-clockwise by degrees (negative turns clockwise). The result grows to
// hold the whole turned image; corners it does not cover take fill ($00BBGGRR, for indexed
// images the nearest palette entry). Multiples of 90 move pixels exactly.
int32_t rotate(Image &img, int32_t degrees, uint32_t fill);

// ---- placing one image into another ------------------------------------------------------

enum AssignMode : int32_t { Replace = 0, Union = 1, Intersection = 2, ResizeComposite = 3 };
enum ResizeMode : int32_t { ReplicateFixed = 0, ReplicateFloating = 1, ResampleFixed = 2, ResampleFloating = 3 };

// Puts src into dest.
//  Replace: dest becomes src, depth and palette included.
//  Union: dest grows to cover both images, placed with their top left corners together; src
//    lies over dest, and what neither covers takes backColour.
//  Intersection: dest shrinks to the area both images cover, which src fills.
//  ResizeComposite: src is scaled into dest's own size under resizeMode: floating stretches it
//    to fill dest; fixed keeps its aspect, scales it as large as fits and centres it, leaving the
//    rest of dest as it was.
// The three composites keep dest's depth and palette: src's colours are mapped onto that palette
// (exactly when the palettes match). When dest holds no image every mode replaces.
int32_t assign(Image &dest, Image &&src, int32_t assignMode, int32_t resizeMode, uint32_t backColour);

// ---- filters ----------------------------------------------------------------------------

// Convolution with a size x size kernel (3 or 5, row by row). Each channel becomes
// clamp(round(sum * scale / norm) + offset) to 0..255, a half rounding to even; a norm of 0
// counts as 1. Pixels past the edges repeat the edge. Indexed images are filtered in colour
// and mapped back onto their own palette.
int32_t matrixFilter(Image &img, int32_t size, const int16_t *values, int32_t scale, int32_t norm,
                     int32_t offset);
int32_t blur(Image &img);                     // a fixed 3 x 3 Gaussian
int32_t soften(Image &img, int32_t amount);   // 1..10: amount tenths of the way to a 3 x 3 mean
int32_t sharpen(Image &img, int32_t amount);  // 1..10: adds amount tenths of the detail again
int32_t extractEdges(Image &img, int32_t amount); // 1..10: edge strength times amount / 8

// ---- tones and colours ---------------------------------------------------------------------

// brightness and contrast 0..1, 0.5 neutral: each value v becomes
// (v - 127.5) * 2 * contrast + 127.5 + (2 * brightness - 1) * 255, rounded and clamped.
int32_t brightCont(Image &img, double brightness, double contrast);
// level > 0, 5 neutral: v becomes 255 * (v / 255) ^ (5 / level); higher levels lighten.
int32_t gamma(Image &img, double level);
// To 8-bit grey (grey palette 0..255), by luma 0.299 R + 0.587 G + 0.114 B.
int32_t grayScale(Image &img);
// 255 - v for every channel; indexed images negate their palette.
int32_t negate(Image &img);

// Indexed images to a deeper index (4 or 8 bits, the palette kept) or to 24 bits. Asking for the
// depth the image has changes nothing; asking for less is refused.
int32_t increaseColors(Image &img, int32_t bits);
// At most `colours` (2..256) colours: 4 bits for up to 16, else 8. An image that already uses no
// more colours keeps them exactly; others get a median-cut palette and Floyd-Steinberg diffusion.
int32_t reduceColors(Image &img, int32_t colours);
// The image takes paletteImage's depth and palette: ditherPal diffuses the error
// (Floyd-Steinberg), remapPal takes the nearest entry for each pixel.
int32_t ditherPal(Image &img, const Image &paletteImage);
int32_t remapPal(Image &img, const Image &paletteImage);

// dest (24-bit) takes mask level g / 255 of src at every pixel that src and mask cover, g being
// the mask pixel's grey level. Each image's origin places it on one shared plane: pixel (x, y) of
// an image lies at (x + originX, y + originY).
int32_t maskCopy(Image &dest, int32_t destX, int32_t destY, const Image &src, int32_t srcX, int32_t srcY,
                 const Image &mask, int32_t maskX, int32_t maskY);

// ---- helpers shared by the operations --------------------------------------------------

// Exact nearest palette entry (squared distance, the lowest index on a tie) through a
// 32 x 32 x 32 table of candidate entries.
class NearestMap {
public:
  NearestMap(const Rgb *palette, int count);
  uint8_t operator()(int r, int g, int b) const {
    const uint32_t cell = (uint32_t(r >> 3) << 10) | (uint32_t(g >> 3) << 5) | uint32_t(b >> 3);
    const uint32_t a = start_[cell], e = start_[cell + 1];
    if (e - a == 1) return cand_[a];
    int best = cand_[a];
    int bestD = dist(pal_[best], r, g, b);
    for (uint32_t i = a + 1; i < e; ++i) {
      const int d = dist(pal_[cand_[i]], r, g, b);
      if (d < bestD || (d == bestD && cand_[i] < best)) {
        bestD = d;
        best = cand_[i];
      }
    }
    return uint8_t(best);
  }

private:
  static int dist(Rgb p, int r, int g, int b) {
    const int dr = p.r - r, dg = p.g - g, db = p.b - b;
    return dr * dr + dg * dg + db * db;
  }
  Rgb pal_[256];
  std::vector<uint32_t> start_;
  std::vector<uint8_t> cand_;
};

// Image::allocate for results: the same image, made faster for large sizes.
bool allocateImage(Image &img, int bits, int32_t w, int32_t h);
// A copy made the same way; false when memory runs out.
bool copyImage(const Image &src, Image &out);

// The nearest of count entries to one colour, by plain search (for a handful of lookups, where
// building a NearestMap would cost more).
uint8_t nearestEntry(const Rgb *palette, int count, Rgb c);

// A 24-bit copy of any image.
bool toRgb(const Image &src, Image &out);

// src (any depth) onto the first count entries of palette, by nearest entry or with
// Floyd-Steinberg error diffusion, into out: an indexed image of src's size, already allocated.
void mapOnto(const Image &src, const Rgb *palette, int count, bool dither, Image &out);

} // namespace ik::ops
