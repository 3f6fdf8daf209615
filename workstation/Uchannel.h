// Channels and their alignment: the merge offsets taken from the three pick points.
#pragma once

// MergeOffsets from PickPoints: the red and the blue point each less the green anchor.
void ComputeMergeOffsets();
