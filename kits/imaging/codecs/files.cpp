// The kit's four file functions: they read or write the file the control's FileName names,
// choosing the format by its extension. A load that fails leaves the control without an image,
// so that the caller's ImagePresent test tells a good file from a bad one.
#include <new>

#include "../ikcontrol.h"
#include "codec.h"

namespace {

using namespace ik;

// Empties the control after a failed load; the view hears of it only when it had an image.
int32_t failLoad(Control &c, int32_t result) {
  if (!c.image.empty()) {
    c.image.clear();
    c.imageChanged();
  }
  return result;
}

int32_t load(VBX_HCTL h) {
  Control *c = findControl(h);
  if (!c) return IK_E_HANDLE;
  const codec::LoadOptions opts{c->props.loadOptions, c->props.loadScale, c->props.loadWidth, c->props.loadHeight};
  Image img;
  int32_t r;
  try {
    r = codec::readFile(c->props.fileName, img, opts);
  } catch (const std::bad_alloc &) {
    r = IK_E_MEMORY;
  }
  if (r != IK_OK) return failLoad(*c, r);
  return assignLoaded(*c, std::move(img));
}

int32_t store(VBX_HCTL h) {
  Control *c = findControl(h);
  if (!c) return IK_E_HANDLE;
  if (c->image.empty()) return IK_E_NOIMAGE;
  return codec::writeFile(c->props.fileName, c->image, c->props.imageCompression);
}

// A palette file loads as a small image of its entries (see paletteSwatch): the control then
// holds a palette image that other images can be mapped onto, and ImagePresent reads 1.
int32_t loadPal(VBX_HCTL h) {
  Control *c = findControl(h);
  if (!c) return IK_E_HANDLE;
  codec::Bytes file;
  int32_t r = codec::readWhole(c->props.fileName, file);
  if (r != IK_OK) return failLoad(*c, r);
  std::vector<Rgb> pal;
  r = codec::decodePal(file.data(), file.size(), pal);
  Image img;
  if (r == IK_OK && !codec::paletteSwatch(pal, img)) r = IK_E_FORMAT;
  if (r != IK_OK) return failLoad(*c, r);
  c->image = std::move(img);
  c->imageChanged();
  return IK_OK;
}

// The palette goes to FileName whatever its extension.
int32_t storePal(VBX_HCTL h) {
  Control *c = findControl(h);
  if (!c) return IK_E_HANDLE;
  if (c->image.empty()) return IK_E_NOIMAGE;
  if (!c->image.indexed()) return IK_E_DEPTH;
  codec::Bytes bytes;
  const int32_t r = codec::encodePal(c->image.palette.data(), c->image.paletteSize, bytes);
  if (r != IK_OK) return r;
  return codec::replaceFile(c->props.fileName, bytes);
}

// No exception may cross into the caller, which is C.
template <class F> int32_t guarded(F &&f, VBX_HCTL h) {
  try {
    return f(h);
  } catch (const std::bad_alloc &) {
    return IK_E_MEMORY;
  } catch (...) {
    return IK_E_FORMAT;
  }
}

} // namespace

extern "C" {
VBX_EXPORT int32_t ikLoad(VBX_HCTL h) { return guarded(load, h); }
VBX_EXPORT int32_t ikLoadPal(VBX_HCTL h) { return guarded(loadPal, h); }
VBX_EXPORT int32_t ikStore(VBX_HCTL h) { return guarded(store, h); }
VBX_EXPORT int32_t ikStorePal(VBX_HCTL h) { return guarded(storePal, h); }
}
