// The pad's state that the frame shares: the pen, the colour, the flood sample and the clone
// points. The frame's start-up sets them back to their start values (InitUbackgnd).
#pragma once

#include <cstdint>

#include "vcl_canvas.h"

struct TSmallPoint {
  int16_t x = 0;
  int16_t y = 0;
};

extern vcl::TPenStyle PadPenStyle;
extern vcl::TColor PadColour;
extern vcl::TColor FloodSample;
extern TSmallPoint CloneOffset;
extern TSmallPoint CloneAnchor;
