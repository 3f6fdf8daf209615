// placeholder until the codecs land
#include "../ikdsp16.h"
extern "C" {
// The control handle is never read, so every value, null included, gets the same error and changes
// nothing.
VBX_EXPORT int32_t ikLoad(VBX_HCTL) { return IK_E_NOTSUPPORTED; }
VBX_EXPORT int32_t ikLoadPal(VBX_HCTL) { return IK_E_NOTSUPPORTED; }
VBX_EXPORT int32_t ikStore(VBX_HCTL) { return IK_E_NOTSUPPORTED; }
VBX_EXPORT int32_t ikStorePal(VBX_HCTL) { return IK_E_NOTSUPPORTED; }
}
