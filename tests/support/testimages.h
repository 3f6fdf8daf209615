// Images for the workstation's tests, drawn and read through the kit's scan lines.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "image/Uikbind.h"
#include "image/Upicbuf.h"
#include "vcl_graphics.h"

namespace qvtest {

using Pattern = std::function<IkPixel(int x, int y)>;

// Element x + 1 of row y: the pixel, or its palette index for 8 bits or fewer.
inline IkPixel pixel(TPicBuf *control, int x, int y) {
  std::vector<IkPixel> line(IK_SCANLINE_ELEMENTS);
  EXPECT_EQ(ImagingKit.ikGetScanLine(control->ControlHandle(), y, line.data()), IK_OK);
  return line[size_t(x) + 1];
}

// The colour of pixel (x, y) as $00BBGGRR, through the palette for 8 bits or fewer.
inline vcl::TColor colourAt(TPicBuf *control, int x, int y) {
  const IkPixel p = pixel(control, x, y);
  if (control->ImageBitsPerPixel() > 8)
    return vcl::RGB(p.r, p.g, p.b);
  uint32_t table[256] = {};
  EXPECT_EQ(ImagingKit.ikGetPalette(control->ControlHandle(), table), IK_OK);
  return table[p.r];
}

// A 24-bit image of the given size whose pixel (x, y) is pattern(x, y).
inline void paint(TPicBuf *control, int width, int height, const Pattern &pattern) {
  ASSERT_EQ(ImagingKit.ikInit(control->ControlHandle(), 24, width, height, 0), IK_OK);
  std::vector<IkPixel> line(IK_SCANLINE_ELEMENTS);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      line[size_t(x) + 1] = pattern(x, y);
    ASSERT_EQ(ImagingKit.ikPutScanLine(control->ControlHandle(), y, line.data()), IK_OK);
  }
}

} // namespace qvtest
