#include "fuzz_common.h"

// JPEG is lossy: a decoded image is checked, not stored again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return ikfuzz::run(data, size, ik::codec::decodeJpeg, nullptr);
}
