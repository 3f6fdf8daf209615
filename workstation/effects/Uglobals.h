// The image operations without a form of their own: each acts on the active image window.
#pragma once

// Single-image operations (sharpen, soften, extract edges and rotate ask the Amount dialog first).
void SharpenActiveImage();
void SoftenActiveImage();
void ExtractEdgesActiveImage();
void RotateActiveImage();
void BlurActiveImage();
void NegateActiveImage();
void MirrorActiveVertical();
void MirrorActiveHorizontal();
