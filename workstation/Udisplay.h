// The image window's unit: the tool mode that says what the mouse does over an image window.
#pragma once

#include <cstdint>

// 0 select an area, 1 pick the red point, 2 pick the green (anchor) point, 3 pick the blue point,
// 4 dynamic zoom, 5 idle.
extern uint8_t MouseMode;

// The unit's initialisation at start-up: idle.
void InitUdisplay();
