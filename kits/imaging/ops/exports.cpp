// The exported image operations: each finds its controls by handle, checks that they hold
// images, runs the operation and tells the control when its image changed. Nothing thrown inside
// ever crosses into the caller.
#include <new>

#include "../ikcontrol.h"
#include "ikops.h"

namespace {

using ik::Control;
using ik::Image;

template <class F> int32_t guarded(F &&f) {
  try {
    return f();
  } catch (const std::bad_alloc &) {
    return IK_E_MEMORY;
  } catch (...) {
    return IK_E_ARG;
  }
}

// Runs op on the image of one control.
template <class F> int32_t onImage(VBX_HCTL h, F &&op) {
  return guarded([&] {
    Control *c = ik::findControl(h);
    if (!c) return int32_t(IK_E_HANDLE);
    if (c->image.empty()) return int32_t(IK_E_NOIMAGE);
    const int32_t r = op(c->image);
    if (r == IK_OK) c->imageChanged();
    return r;
  });
}

// Maps the image of h onto the palette of the image of palette.
int32_t mapToPaletteOf(VBX_HCTL h, VBX_HCTL palette, bool dither) {
  return guarded([&] {
    Control *c = ik::findControl(h), *p = ik::findControl(palette);
    if (!c || !p) return int32_t(IK_E_HANDLE);
    if (c->image.empty() || p->image.empty()) return int32_t(IK_E_NOIMAGE);
    const int32_t r = dither ? ik::ops::ditherPal(c->image, p->image) : ik::ops::remapPal(c->image, p->image);
    if (r == IK_OK) c->imageChanged();
    return r;
  });
}

} // namespace

extern "C" {

VBX_EXPORT int32_t ikAssign(VBX_HCTL dest, int32_t, VBX_HCTL source, int32_t selectionOnly) {
  return guarded([&] {
    Control *d = ik::findControl(dest), *s = ik::findControl(source);
    if (!d || !s) return int32_t(IK_E_HANDLE);
    if (s->image.empty()) return int32_t(IK_E_NOIMAGE);
    const ik::Props &p = s->props;
    const ik::ops::Area sel{p.selectLeft, p.selectTop, p.selectWidth, p.selectHeight};
    // Onto itself under total replacement: the selection is cut out where the image lies, and
    // the whole image stays as it is.
    if (d == s && d->props.assignMode == ik::ops::Replace) {
      const int32_t r = selectionOnly ? ik::ops::cropInPlace(d->image, sel) : int32_t(IK_OK);
      if (r == IK_OK) d->imageChanged();
      return r;
    }
    // Otherwise a copy is taken first, so the source stays as it was while dest changes.
    Image copy;
    if (selectionOnly) {
      const int32_t r = ik::ops::crop(s->image, sel, copy);
      if (r != IK_OK) return r;
    } else if (!ik::ops::copyImage(s->image, copy)) {
      return int32_t(IK_E_MEMORY);
    }
    return ik::assignLoaded(*d, std::move(copy));
  });
}

VBX_EXPORT int32_t ikBlur(VBX_HCTL h) {
  return onImage(h, [](Image &img) { return ik::ops::blur(img); });
}

VBX_EXPORT int32_t ikBrightCont(VBX_HCTL h, double brightness, double contrast) {
  return onImage(h, [&](Image &img) { return ik::ops::brightCont(img, brightness, contrast); });
}

VBX_EXPORT int32_t ikDitherPal(VBX_HCTL h, VBX_HCTL palette) { return mapToPaletteOf(h, palette, true); }
VBX_EXPORT int32_t ikRemapPal(VBX_HCTL h, VBX_HCTL palette) { return mapToPaletteOf(h, palette, false); }

VBX_EXPORT int32_t ikExtractEdges(VBX_HCTL h, int32_t amount) {
  return onImage(h, [&](Image &img) { return ik::ops::extractEdges(img, amount); });
}

VBX_EXPORT int32_t ikGamma(VBX_HCTL h, double level) {
  return onImage(h, [&](Image &img) { return ik::ops::gamma(img, level); });
}

VBX_EXPORT int32_t ikGrayScale(VBX_HCTL h) {
  return onImage(h, [](Image &img) { return ik::ops::grayScale(img); });
}

VBX_EXPORT int32_t ikIncreaseColors(VBX_HCTL h, int32_t bits) {
  return onImage(h, [&](Image &img) { return ik::ops::increaseColors(img, bits); });
}

VBX_EXPORT int32_t ikMaskCopy(VBX_HCTL dest, VBX_HCTL source, VBX_HCTL mask) {
  return guarded([&] {
    Control *d = ik::findControl(dest), *s = ik::findControl(source), *m = ik::findControl(mask);
    if (!d || !s || !m) return int32_t(IK_E_HANDLE);
    if (d->image.empty() || s->image.empty() || m->image.empty()) return int32_t(IK_E_NOIMAGE);
    // A source or mask that is the destination itself is read from a copy, so that the pixels
    // already written are never read again.
    Image srcCopy, maskCopy;
    const Image *src = &s->image, *msk = &m->image;
    if (s == d) src = &(srcCopy = s->image);
    if (m == d) msk = &(maskCopy = m->image);
    const int32_t r = ik::ops::maskCopy(d->image, d->props.xorigin, d->props.yorigin, *src, s->props.xorigin,
                                        s->props.yorigin, *msk, m->props.xorigin, m->props.yorigin);
    if (r == IK_OK) d->imageChanged();
    return r;
  });
}

VBX_EXPORT int32_t ikMatrixFilter(VBX_HCTL h, int32_t size, const int16_t *values, int32_t scale, int32_t norm,
                                  int32_t offset) {
  return onImage(h, [&](Image &img) { return ik::ops::matrixFilter(img, size, values, scale, norm, offset); });
}

VBX_EXPORT int32_t ikMirror(VBX_HCTL h, int32_t horizontal, int32_t vertical) {
  return onImage(h, [&](Image &img) { return ik::ops::mirror(img, horizontal != 0, vertical != 0); });
}

VBX_EXPORT int32_t ikNegate(VBX_HCTL h) {
  return onImage(h, [](Image &img) { return ik::ops::negate(img); });
}

VBX_EXPORT int32_t ikReduceColors(VBX_HCTL h, int32_t colours, int32_t, int32_t, int32_t) {
  return onImage(h, [&](Image &img) { return ik::ops::reduceColors(img, colours); });
}

VBX_EXPORT int32_t ikRotate(VBX_HCTL h, int32_t degrees, uint32_t fill) {
  return onImage(h, [&](Image &img) { return ik::ops::rotate(img, degrees, fill); });
}

VBX_EXPORT int32_t ikSharpen(VBX_HCTL h, int32_t amount) {
  return onImage(h, [&](Image &img) { return ik::ops::sharpen(img, amount); });
}

VBX_EXPORT int32_t ikSoften(VBX_HCTL h, int32_t amount) {
  return onImage(h, [&](Image &img) { return ik::ops::soften(img, amount); });
}

} // extern "C"
