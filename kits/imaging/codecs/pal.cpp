// Palette files (".PAL"): a RIFF file of form "PAL " whose "data" chunk holds the version 0x0300,
// the entry count and the entries as red, green, blue, flags. Up to 256 entries are taken.
#include <algorithm>
#include <cstring>

#include "bytes.h"
#include "codec.h"

namespace ik::codec {

int32_t decodePal(const uint8_t *data, size_t size, std::vector<Rgb> &palette) {
  palette.clear();
  const Span f{data, size};
  if (!f.has(0, 12) || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "PAL ", 4) != 0)
    return IK_E_FORMAT;
  // The RIFF size may claim less than the file holds (padding); never more.
  const size_t riffEnd = std::min<size_t>(size, size_t(le32(data + 4)) + 8);
  size_t pos = 12;
  while (f.has(pos, 8) && pos + 8 <= riffEnd) {
    const size_t chunk = le32(data + pos + 4);
    const size_t body = pos + 8;
    if (std::memcmp(data + pos, "data", 4) == 0) {
      if (chunk < 4 || !f.has(body, chunk)) return IK_E_FORMAT;
      const uint16_t version = le16(data + body), count = le16(data + body + 2);
      if (version != 0x0300 || count == 0 || count > 256 || chunk < 4 + size_t(count) * 4) return IK_E_FORMAT;
      palette.resize(count);
      for (size_t i = 0; i < count; ++i) {
        const uint8_t *e = data + body + 4 + 4 * i;
        palette[i] = Rgb{e[0], e[1], e[2]};
      }
      return IK_OK;
    }
    if (chunk > size) return IK_E_FORMAT;
    pos = body + chunk + (chunk & 1); // chunks are padded to an even length
  }
  return IK_E_FORMAT;
}

int32_t encodePal(const Rgb *palette, int count, Bytes &out) {
  out.clear();
  if (count < 1 || count > 256) return IK_E_DEPTH;
  const uint32_t dataSize = 4 + 4 * uint32_t(count);
  out.reserve(20 + dataSize);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  put32(out, 4 + 8 + dataSize);
  out.insert(out.end(), {'P', 'A', 'L', ' ', 'd', 'a', 't', 'a'});
  put32(out, dataSize);
  put16(out, 0x0300);
  put16(out, uint32_t(count));
  for (int i = 0; i < count; ++i) {
    out.push_back(palette[i].r);
    out.push_back(palette[i].g);
    out.push_back(palette[i].b);
    out.push_back(0);
  }
  return IK_OK;
}

} // namespace ik::codec
