#include "fuzz_common.h"

namespace {
// A palette read is checked by writing it again and reading that back.
int32_t decodeSwatch(const uint8_t *data, size_t size, ik::Image &img) {
  std::vector<ik::Rgb> pal;
  img.clear();
  const int32_t r = ik::codec::decodePal(data, size, pal);
  if (r != IK_OK) return r;
  ikfuzz::require(ik::codec::paletteSwatch(pal, img));
  ik::codec::Bytes again;
  ikfuzz::require(ik::codec::encodePal(pal.data(), int(pal.size()), again) == IK_OK);
  std::vector<ik::Rgb> back;
  ikfuzz::require(ik::codec::decodePal(again.data(), again.size(), back) == IK_OK && back == pal);
  return r;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return ikfuzz::run(data, size, decodeSwatch, nullptr);
}
