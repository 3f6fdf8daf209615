/*
 * Runs arbitrary bytes through the PCX decoder, encoder and decoder again.
 */
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return ikfuzz::run(data, size, ik::codec::decodePcx, ik::codec::encodePcx);
}
