// placeholder until the operations land
#include "../ikdsp16.h"
extern "C" {
// The parameters are unnamed because the body reads none of them: no handle is looked up, so even
// a null one gets IK_E_NOTSUPPORTED and no image changes.
VBX_EXPORT int32_t ikAssign(VBX_HCTL, int32_t, VBX_HCTL, int32_t) { return IK_E_NOTSUPPORTED; }
VBX_EXPORT int32_t ikBlur(VBX_HCTL) { return IK_E_NOTSUPPORTED; }
VBX_EXPORT int32_t ikBrightCont(VBX_HCTL, double, double) { return IK_E_NOTSUPPORTED; }
VBX_EXPORT int32_t ikDitherPal(VBX_HCTL, VBX_HCTL) { return IK_E_NOTSUPPORTED; }
VBX_EXPORT int32_t ikExtractEdges(VBX_HCTL, int32_t) { return IK_E_NOTSUPPORTED; }
VBX_EXPORT int32_t ikGamma(VBX_HCTL, double) { return IK_E_NOTSUPPORTED; }
VBX_EXPORT int32_t ikGrayScale(VBX_HCTL) { return IK_E_NOTSUPPORTED; }
VBX_EXPORT int32_t ikIncreaseColors(VBX_HCTL, int32_t) { return IK_E_NOTSUPPORTED; }
// Only handles are passed here; the per-image origins that ops::maskCopy takes are not part of
// this signature.
VBX_EXPORT int32_t ikMaskCopy(VBX_HCTL, VBX_HCTL, VBX_HCTL) { return IK_E_NOTSUPPORTED; }
// The kernel pointer is never dereferenced, so null gets the same answer.
VBX_EXPORT int32_t ikMatrixFilter(VBX_HCTL, int32_t, const int16_t *, int32_t, int32_t, int32_t) { return IK_E_NOTSUPPORTED; }
VBX_EXPORT int32_t ikMirror(VBX_HCTL, int32_t, int32_t) { return IK_E_NOTSUPPORTED; }
VBX_EXPORT int32_t ikNegate(VBX_HCTL) { return IK_E_NOTSUPPORTED; }
// C linkage keeps parameter types out of the symbol name, so a mismatched caller declaration would
// still link.
VBX_EXPORT int32_t ikReduceColors(VBX_HCTL, int32_t, int32_t, int32_t, int32_t) { return IK_E_NOTSUPPORTED; }
VBX_EXPORT int32_t ikRemapPal(VBX_HCTL, VBX_HCTL) { return IK_E_NOTSUPPORTED; }
// Even 0 or 360 degrees, which ops::rotate answers with IK_OK for a non-empty image, returns the
// error here.
VBX_EXPORT int32_t ikRotate(VBX_HCTL, int32_t, uint32_t) { return IK_E_NOTSUPPORTED; }
VBX_EXPORT int32_t ikSharpen(VBX_HCTL, int32_t) { return IK_E_NOTSUPPORTED; }
VBX_EXPORT int32_t ikSoften(VBX_HCTL, int32_t) { return IK_E_NOTSUPPORTED; }
}
