// The kit functions that work on one control's image as a whole: a blank image, emptying, scan
// lines, colour count, palette, the mouse mapping and the screen palette.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <mutex>

#include "ikparallel.h"
#include "picbuf.h"
#include "pixels.h"

using ik::Image;
using ik::PicBuf;

namespace {

// Elements 1..this carry a row; wider images have no scan-line access at all.
constexpr int32_t kScanLineWidth = IK_SCANLINE_ELEMENTS - 1;

int32_t scanLineCheck(const Image &img, int32_t row, const void *line) {
  if (img.empty()) return IK_E_NOIMAGE;
  if (!line || img.width > kScanLineWidth || row < 0 || row >= img.height) return IK_E_ARG;
  return IK_OK;
}

int32_t countColours(const Image &img) {
  if (img.indexed()) {
    std::array<bool, 256> used{};
    for (uint8_t v : img.data) used[v] = true;
    std::vector<uint32_t> colours;
    for (int i = 0; i < img.paletteSize; ++i)
      if (used[size_t(i)]) colours.push_back(ik::colourOf(img.palette[size_t(i)]));
    std::sort(colours.begin(), colours.end());
    return int32_t(std::unique(colours.begin(), colours.end()) - colours.begin());
  }
  // One bit for every possible colour, a set per band of rows, merged at the end.
  constexpr size_t words = (size_t(1) << 24) / 64;
  std::vector<uint64_t> seen(words, 0);
  std::mutex merge;
  std::atomic<bool> failed{false};
  ik::parallelRows(img.height, img.width, [&](int32_t a, int32_t b) {
    try {
      std::vector<uint64_t> mine(words, 0);
      for (int32_t y = a; y < b; ++y) {
        const uint8_t *p = img.row(y);
        for (int32_t x = 0; x < img.width; ++x, p += 3) {
          const uint32_t c = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
          mine[c >> 6] |= uint64_t(1) << (c & 63);
        }
      }
      std::lock_guard g(merge);
      for (size_t i = 0; i < words; ++i) seen[i] |= mine[i];
    } catch (...) {
      failed = true;
    }
  });
  if (failed) return IK_E_MEMORY;
  int64_t n = 0;
  for (uint64_t w : seen) n += std::popcount(w);
  return int32_t(n);
}

} // namespace

extern "C" {

VBX_EXPORT int32_t ikInit(VBX_HCTL h, int32_t bits, int32_t width, int32_t height, uint32_t colour) {
  return ik::withControl(h, [&](PicBuf &c) {
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return int32_t(IK_E_DEPTH);
    if (width < 1 || height < 1 || width > IK_MAX_DIM || height > IK_MAX_DIM) return int32_t(IK_E_ARG);
    if (!ik::sizeAllowed(width, height)) return int32_t(IK_E_MEMORY);
    Image img;
    if (!img.allocate(bits, width, height)) return int32_t(IK_E_MEMORY);
    const ik::Rgb rgb = ik::rgbOf(colour & 0x00FFFFFF);
    if (bits == 24) {
      uint8_t *first = img.row(0);
      for (int32_t x = 0; x < width; ++x) {
        first[x * 3] = rgb.r;
        first[x * 3 + 1] = rgb.g;
        first[x * 3 + 2] = rgb.b;
      }
      for (int32_t y = 1; y < height; ++y) std::memcpy(img.row(y), first, img.stride);
    } else {
      std::fill(img.data.begin(), img.data.end(), uint8_t(ik::defaultPaletteWith(img, rgb)));
    }
    c.image = std::move(img);
    c.props.selectLeft = c.props.selectTop = c.props.selectWidth = c.props.selectHeight = 0;
    c.imageChanged();
    return int32_t(IK_OK);
  });
}

VBX_EXPORT int32_t ikClear(VBX_HCTL h) {
  return ik::withControl(h, [](PicBuf &c) {
    c.image.clear();
    c.imageChanged();
    return int32_t(IK_OK);
  });
}

VBX_EXPORT int32_t ikGetScanLine(VBX_HCTL h, int32_t row, IkPixel *line) {
  return ik::withControl(h, [&](PicBuf &c) {
    const Image &img = c.image;
    if (const int32_t rc = scanLineCheck(img, row, line); rc != IK_OK) return rc;
    const uint8_t *p = img.row(row);
    IkPixel *out = line + 1;
    if (img.bits == 24) {
      for (int32_t x = 0; x < img.width; ++x, p += 3) out[x] = IkPixel{p[0], p[1], p[2], 0};
    } else {
      for (int32_t x = 0; x < img.width; ++x) out[x] = IkPixel{p[x], 0, 0, 0};
    }
    return int32_t(IK_OK);
  });
}

VBX_EXPORT int32_t ikPutScanLine(VBX_HCTL h, int32_t row, const IkPixel *line) {
  return ik::withControl(h, [&](PicBuf &c) {
    Image &img = c.image;
    if (const int32_t rc = scanLineCheck(img, row, line); rc != IK_OK) return rc;
    const IkPixel *in = line + 1;
    uint8_t *p = img.row(row);
    if (img.bits == 24) {
      for (int32_t x = 0; x < img.width; ++x, p += 3) {
        p[0] = in[x].r;
        p[1] = in[x].g;
        p[2] = in[x].b;
      }
    } else {
      // An index past the palette refuses the whole row, which is left as it was.
      for (int32_t x = 0; x < img.width; ++x)
        if (in[x].r >= img.paletteSize) return int32_t(IK_E_ARG);
      for (int32_t x = 0; x < img.width; ++x) p[x] = in[x].r;
    }
    // A row at a time is how whole images are written: only the view follows each row, the host
    // hears of the change from the operation that wrote them.
    c.rowChanged(row);
    return int32_t(IK_OK);
  });
}

VBX_EXPORT int32_t ikGetColorCount(VBX_HCTL h) {
  return ik::withControl(h, [](PicBuf &c) {
    if (c.image.empty()) return int32_t(IK_E_NOIMAGE);
    return countColours(c.image);
  });
}

VBX_EXPORT int32_t ikGetPalette(VBX_HCTL h, uint32_t *table256) {
  return ik::withControl(h, [&](PicBuf &c) {
    if (!table256) return int32_t(IK_E_ARG);
    if (c.image.empty()) return int32_t(IK_E_NOIMAGE);
    for (int i = 0; i < 256; ++i)
      table256[i] = i < c.image.paletteSize ? ik::colourOf(c.image.palette[size_t(i)]) : 0u;
    return int32_t(IK_OK);
  });
}

VBX_EXPORT int32_t ikScreenToImageX(VBX_HCTL h, int32_t x) {
  return ik::withControl(h, [&](PicBuf &c) { return c.screenToImageX(x); });
}

VBX_EXPORT int32_t ikScreenToImageY(VBX_HCTL h, int32_t y) {
  return ik::withControl(h, [&](PicBuf &c) { return c.screenToImageY(y); });
}

VBX_EXPORT int32_t ikSetScreenPal(VBX_HCTL h) {
  // A true-colour display shows every palette as it is; there is nothing to realise.
  return ik::withControl(h, [](PicBuf &c) {
    if (c.image.empty()) return int32_t(IK_E_NOIMAGE);
    c.update();
    return int32_t(IK_OK);
  });
}

} // extern "C"
