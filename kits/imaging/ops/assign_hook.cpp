// placeholder: plain replacement until the assign modes land
#include "../ikcontrol.h"
namespace ik {
int32_t assignLoaded(Control &dest, Image &&src) {
  dest.image = std::move(src);
  dest.imageChanged();
  return IK_OK;
}
} // namespace ik
