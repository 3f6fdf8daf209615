// placeholder until the control lands
#include "../ikcontrol.h"
namespace ik { Control *findControl(VBX_HCTL) { return nullptr; } }
extern "C" {
// Refuses each class name and writes through none of its pointers, so a caller must test the
// result before it uses a handle.
VBX_EXPORT int32_t VBXCreateControl(const char *, void *, VbxEventProc, void *, VBX_HCTL *, void **) { return VBX_E_CLASS; }
VBX_EXPORT int32_t VBXDestroyControl(VBX_HCTL) { return VBX_E_HANDLE; }
// Leaves the value structure untouched, so its contents mean nothing after this result.
VBX_EXPORT int32_t VBXGetProperty(VBX_HCTL, int32_t, VbxValue *) { return VBX_E_HANDLE; }
VBX_EXPORT int32_t VBXSetProperty(VBX_HCTL, int32_t, const VbxValue *) { return VBX_E_HANDLE; }
// The image calls report failure by code and leave the buffers passed to them alone.
VBX_EXPORT int32_t ikClear(VBX_HCTL) { return IK_E_NOTSUPPORTED; }
VBX_EXPORT int32_t ikGetColorCount(VBX_HCTL) { return IK_E_NOTSUPPORTED; }
VBX_EXPORT int32_t ikGetPalette(VBX_HCTL, uint32_t *) { return IK_E_NOTSUPPORTED; }
VBX_EXPORT int32_t ikGetScanLine(VBX_HCTL, int32_t, IkPixel *) { return IK_E_NOTSUPPORTED; }
VBX_EXPORT int32_t ikInit(VBX_HCTL, int32_t, int32_t, int32_t, uint32_t) { return IK_E_NOTSUPPORTED; }
VBX_EXPORT int32_t ikPutScanLine(VBX_HCTL, int32_t, const IkPixel *) { return IK_E_NOTSUPPORTED; }
// The result is the coordinate itself, so it passes through as at scale 1 without scrolling: 25
// gives 25.
VBX_EXPORT int32_t ikScreenToImageX(VBX_HCTL, int32_t x) { return x; }
VBX_EXPORT int32_t ikScreenToImageY(VBX_HCTL, int32_t y) { return y; }
VBX_EXPORT int32_t ikSetScreenPal(VBX_HCTL) { return IK_E_NOTSUPPORTED; }
VBX_EXPORT int32_t ikTextDraw(VBX_HCTL) { return IK_E_NOTSUPPORTED; }
}
