// placeholder until the chart control lands
#include "vbx.h"
extern "C" {
// Creation refuses every class name without writing a handle, so the calls below have no control
// to find and answer VBX_E_HANDLE.
VBX_EXPORT int32_t VBXCreateControl(const char *, void *, VbxEventProc, void *, VBX_HCTL *, void **) { return VBX_E_CLASS; }
VBX_EXPORT int32_t VBXDestroyControl(VBX_HCTL) { return VBX_E_HANDLE; }
VBX_EXPORT int32_t VBXGetProperty(VBX_HCTL, int32_t, VbxValue *) { return VBX_E_HANDLE; }
VBX_EXPORT int32_t VBXSetProperty(VBX_HCTL, int32_t, const VbxValue *) { return VBX_E_HANDLE; }
}
