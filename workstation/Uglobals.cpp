// placeholder until the single-image operations land
#include "Uglobals.h"

void SharpenActiveImage() {}
void SoftenActiveImage() {}
void ExtractEdgesActiveImage() {}
void RotateActiveImage() {}
void BlurActiveImage() {}
void NegateActiveImage() {}
void MirrorActiveVertical() {}
void MirrorActiveHorizontal() {}
