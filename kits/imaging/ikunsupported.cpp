// The kit functions the workstation binds but never calls. They are here so that every name in
// the binding table resolves; each leaves the control alone and answers IK_E_NOTSUPPORTED.
#include "ikdsp16.h"

extern "C" {
#define IK_DEFINE_UNSUPPORTED(name) \
  VBX_EXPORT int32_t name(VBX_HCTL) { return IK_E_NOTSUPPORTED; }
IK_UNSUPPORTED_LIST(IK_DEFINE_UNSUPPORTED)
#undef IK_DEFINE_UNSUPPORTED
}
