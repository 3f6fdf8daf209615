/*
 * Holds the pad's shared drawing state, with both clone points starting at (0, 0).
 */
#include "Ugstate.h"

using namespace vcl;

TPenStyle PadPenStyle = psClear;
TColor PadColour = 0x00FFFF00;
TColor FloodSample = 0x00FFFF00;
TSmallPoint CloneOffset;
TSmallPoint CloneAnchor;
