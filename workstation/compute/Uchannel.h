// Channels and their alignment: splitting one colour channel of a 24-bit image into its own
// window, merging the three colour buffers back into one image (straight or shifted by the merge
// offsets taken from the three pick points), and the mask copy over the same three buffers.
#pragma once

#include <cstdint>

// A new image window holding channel 0 red, 1 green or 2 blue of the active image, in that
// channel's colour or, with asGrey non-zero, as grey tones. ChannelAsGrey is 0 afterwards.
void CreateChannelImage(int channel, uint8_t asGrey);

// A new image window "RGB Merge": red from the red buffer, green from the green buffer, blue from
// the blue buffer.
void MergeChannels();

// The same, with the red and the blue buffer shifted by MergeOffsets; the green buffer holds the
// anchor and is never shifted.
void MergeChannelsAligned();

// MergeOffsets from PickPoints: the red and the blue point each less the green anchor.
void ComputeMergeOffsets();

// The kit's mask copy of the red buffer into the blue buffer under the green buffer, then a new
// image window "MASK IMAGE" holding a copy of the result.
void MaskCopyBuffers();
