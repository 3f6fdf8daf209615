// Placing one image into another under the destination's assign and resize modes; the hook the
// codecs and the clipboard use for every freshly read image.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "../ikcontrol.h"
#include "../ikparallel.h"
#include "ikops.h"

namespace ik::ops {

namespace {

// True when the entries a uses are the first entries of model's palette, so a's indexes mean the
// same colours there. The test is one-way: 16 colours can match the start of 256, but not the
// reverse.
bool samePalette(const Image &a, const Image &model) {
  if (!a.indexed() || !model.indexed() || a.paletteSize > model.paletteSize) return false;
  return std::equal(a.palette.begin(), a.palette.begin() + a.paletteSize, model.palette.begin());
}

// src in model's depth and palette.
bool convertLike(Image &&src, const Image &model, Image &out) {
  if (model.bits == 24) {
    if (src.bits == 24) {
      out = std::move(src);
      return true;
    }
    return toRgb(src, out);
  }
  if (samePalette(src, model)) {
    out = std::move(src);
    // The pixel bytes stay as they are, since each indexed depth stores one byte a pixel; only the
    // depth and palette change.
    out.bits = model.bits;
    out.palette = model.palette;
    out.paletteSize = model.paletteSize;
    return true;
  }
  Image o;
  if (!allocateImage(o, model.bits, src.width, src.height)) return false;
  o.palette = model.palette;
  o.paletteSize = model.paletteSize;
  // Without dithering each colour goes to its nearest entry; o must already have its size, because
  // mapOnto only writes pixels.
  mapOnto(src, model.palette.data(), model.paletteSize, false, o);
  out = std::move(o);
  return true;
}

// Copies src (same depth as dst) into dst with its top left corner at (x0, y0), clipped.
void blit(const Image &src, Image &dst, int32_t x0, int32_t y0) {
  const int bpp = dst.bytesPerPixel();
  // A negative origin skips that many source pixels. With x0 = -3, a source 10 wide and a target 5
  // wide, sx is 3 and w is min(7, 5) = 5.
  const int32_t sx = std::max(0, -x0), sy = std::max(0, -y0);
  const int32_t w = std::min(src.width - sx, dst.width - std::max(0, x0));
  const int32_t h = std::min(src.height - sy, dst.height - std::max(0, y0));
  if (w <= 0 || h <= 0) return;
  parallelRows(h, w, [&](int32_t r0, int32_t r1) {
    for (int32_t r = r0; r < r1; ++r)
      std::memcpy(dst.row(std::max(0, y0) + r) + size_t(std::max(0, x0)) * bpp, src.row(sy + r) + size_t(sx) * bpp,
                  size_t(w) * bpp);
  });
}

void fillImage(Image &img, uint32_t colour) {
  const Rgb c = rgbOf(colour);
  if (img.indexed()) {
    // Needs the palette set beforehand, as the colour becomes its nearest entry.
    const uint8_t idx = nearestEntry(img.palette.data(), img.paletteSize, c);
    std::fill(img.data.begin(), img.data.end(), idx);
    return;
  }
  parallelRows(img.height, img.width, [&](int32_t y0, int32_t y1) {
    for (int32_t y = y0; y < y1; ++y) {
      uint8_t *p = img.row(y);
      for (int32_t x = 0; x < img.width; ++x, p += 3) {
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
      }
    }
  });
}

} // namespace

// Each mode writes dest only as its last step, so an error return leaves dest unchanged. src may
// already have been moved from by then, so callers must not reuse it.
int32_t assign(Image &dest, Image &&src, int32_t assignMode, int32_t resizeMode, uint32_t backColour) {
  if (src.empty()) return IK_E_NOIMAGE;
  if (assignMode < Replace || assignMode > ResizeComposite) return IK_E_ARG;
  if (resizeMode < ReplicateFixed || resizeMode > ResampleFloating) return IK_E_ARG;
  try {
    // An empty dest has no size, depth or palette to fit to, so every mode becomes plain
    // replacement.
    if (assignMode == Replace || dest.empty()) {
      dest = std::move(src);
      return IK_OK;
    }
    // The result has the smaller width and height of the two: 100 x 80 with a 60 x 200 source
    // gives 60 x 80. Only dest's depth and palette survive, not its pixels.
    if (assignMode == Intersection) {
      Image part;
      if (src.width > dest.width || src.height > dest.height) {
        const int32_t r = crop(src, Area{0, 0, std::min(src.width, dest.width), std::min(src.height, dest.height)}, part);
        if (r != IK_OK) return r;
      } else {
        part = std::move(src);
      }
      Image out;
      if (!convertLike(std::move(part), dest, out)) return IK_E_MEMORY;
      dest = std::move(out);
      return IK_OK;
    }
    if (assignMode == Union) {
      Image top;
      if (!convertLike(std::move(src), dest, top)) return IK_E_MEMORY;
      Image out;
      if (!allocateImage(out, dest.bits, std::max(dest.width, top.width), std::max(dest.height, top.height)))
        return IK_E_MEMORY;
      out.palette = dest.palette;
      out.paletteSize = dest.paletteSize;
      // Only a result larger than dest can have uncovered corners: dest 100 x 50 and source 60 x
      // 80 give 100 x 80, with 40 x 30 at the bottom right in backColour.
      if (out.width > dest.width || out.height > dest.height) fillImage(out, backColour);
      blit(dest, out, 0, 0);
      // Drawn second, so the new image wins wherever the two overlap.
      blit(top, out, 0, 0);
      dest = std::move(out);
      return IK_OK;
    }
    // Resize composite: into dest's own size.
    const bool resample = resizeMode == ResampleFixed || resizeMode == ResampleFloating;
    const bool fixed = resizeMode == ReplicateFixed || resizeMode == ResampleFixed;
    int32_t nw = dest.width, nh = dest.height;
    if (fixed) {
      // The smaller ratio makes both sides fit. A 400 x 300 source in a 200 x 100 dest scales by
      // 1/3 to 133 x 100. The clamp below keeps a very thin image at least one pixel thick.
      const double s = std::min(double(dest.width) / src.width, double(dest.height) / src.height);
      nw = std::clamp(int32_t(std::nearbyint(src.width * s)), int32_t(1), dest.width);
      nh = std::clamp(int32_t(std::nearbyint(src.height * s)), int32_t(1), dest.height);
    }
    Image scaled;
    if (nw == src.width && nh == src.height) {
      scaled = std::move(src);
    } else {
      const int32_t r = resize(src, nw, nh, resample, scaled);
      if (r != IK_OK) return r;
    }
    Image fitted;
    if (!convertLike(std::move(scaled), dest, fitted)) return IK_E_MEMORY;
    if (nw == dest.width && nh == dest.height) {
      dest = std::move(fitted);
      return IK_OK;
    }
    // Centres the image and keeps dest's old pixels in the margins: 133 columns in 200 leave 33 on
    // the left and 34 on the right.
    blit(fitted, dest, (dest.width - nw) / 2, (dest.height - nh) / 2);
    return IK_OK;
  } catch (const std::bad_alloc &) {
    return IK_E_MEMORY;
  }
}

} // namespace ik::ops

namespace ik {

int32_t assignLoaded(Control &dest, Image &&src) {
  const int32_t r = ops::assign(dest.image, std::move(src), dest.props.assignMode, dest.props.resizeMode,
                                dest.props.backColor);
  // On failure the image has not changed, so neither the view nor the host is told.
  if (r == IK_OK) dest.imageChanged();
  return r;
}

} // namespace ik
