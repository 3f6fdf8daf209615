// Small files that declare large images: each must be refused quickly, holding little more memory
// than its content can fill, while a large image that the file really holds still loads. The
// figures are taken in a child process, so that each case has its own high-water mark.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

#include <tiffio.h>

#include "codec_helpers.h"

using namespace cdt;
namespace codec = ik::codec;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

long statusKb(const char *key) {
  FILE *f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  const size_t n = std::strlen(key);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, key, n) == 0 && line[n] == ':') kb = std::atol(line + n + 1);
  std::fclose(f);
  return kb;
}

struct Cost {
  int32_t result = 1;
  double seconds = 0;
  long extraKb = -1; // the high-water mark above what the process held before
};

// Runs f in a forked child whose resident high-water mark is reset first.
Cost measured(const std::function<int32_t()> &f) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    if (FILE *c = std::fopen("/proc/self/clear_refs", "w")) {
      std::fputs("5", c); // the high-water mark starts again from what is resident now
      std::fclose(c);
    }
    Cost c;
    const long base = statusKb("VmHWM");
    const auto t0 = std::chrono::steady_clock::now();
    c.result = f();
    c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    c.extraKb = statusKb("VmHWM") - base;
    const ssize_t w = ::write(fds[1], &c, sizeof c);
    ::_exit(w == sizeof c ? 0 : 1);
  }
  ::close(fds[1]);
  Cost c;
  const ssize_t r = ::read(fds[0], &c, sizeof c);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (r != sizeof c) c = Cost{};
  return c;
}

// A little-endian TIFF of one directory; a value of kPayload in a tag stands for the offset of
// payload, which follows the directory.
constexpr uint32_t kPayload = 0xFFFFFFFEu;
struct Tag {
  uint16_t tag, type; // 3 short, 4 long
  std::vector<uint32_t> values;
};
Bytes tiffFile(const std::vector<Tag> &tags, const Bytes &payload) {
  const size_t ifd = 8, ifdSize = 2 + 12 * tags.size() + 4;
  size_t extra = ifd + ifdSize;
  Bytes arrays;
  std::vector<uint32_t> fieldOffsets;
  for (const Tag &t : tags) {
    const size_t bytes = t.values.size() * (t.type == 3 ? 2 : 4);
    fieldOffsets.push_back(bytes > 4 ? uint32_t(extra + arrays.size()) : 0);
    if (bytes > 4)
      for (uint32_t v : t.values) {
        for (size_t k = 0; k < (t.type == 3 ? 2u : 4u); ++k) arrays.push_back(uint8_t(v >> (8 * k)));
      }
  }
  const uint32_t payloadAt = uint32_t(extra + arrays.size());
  Builder b;
  b.str("II").u16(42).u32(8).u16(uint32_t(tags.size()));
  for (size_t i = 0; i < tags.size(); ++i) {
    const Tag &t = tags[i];
    b.u16(t.tag).u16(t.type).u32(uint32_t(t.values.size()));
    if (fieldOffsets[i]) {
      b.u32(fieldOffsets[i]);
    } else if (t.type == 3) {
      b.u16(t.values.size() > 0 ? t.values[0] : 0).u16(t.values.size() > 1 ? t.values[1] : 0);
    } else {
      b.u32(t.values[0] == kPayload ? payloadAt : t.values[0]);
    }
  }
  b.u32(0).bytes(arrays).bytes(payload);
  return b.b;
}

// A JPEG of a small image (8 x 8 unless the case says) whose frame header then claims w x h.
Bytes jpegClaiming(uint16_t w, uint16_t h, JpegSpec small) {
  const size_t rowBytes = size_t(small.width) * size_t(small.components);
  Bytes out = libjpegEncode(small, [&](int32_t, uint8_t *row) { std::fill(row, row + rowBytes, 128); });
  auto frame = [](uint8_t m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; };
  for (size_t i = 2; i + 9 < out.size(); ++i)
    if (out[i] == 0xFF && frame(out[i + 1])) {
      out[i + 5] = uint8_t(h >> 8);
      out[i + 6] = uint8_t(h);
      out[i + 7] = uint8_t(w >> 8);
      out[i + 8] = uint8_t(w);
      break;
    }
  return out;
}

constexpr uint32_t kSide = 16384;

std::vector<Tag> tiffTags(uint16_t photometric, uint16_t spp, uint16_t compression, bool tiled) {
  std::vector<Tag> t = {{256, 4, {kSide}}, {257, 4, {kSide}}, {258, 3, std::vector<uint32_t>(spp, 8)},
                        {259, 3, {compression}}, {262, 3, {photometric}}};
  if (!tiled) t.push_back({273, 4, {kPayload}});
  t.push_back({277, 3, {spp}});
  if (!tiled) t.push_back({278, 4, {kSide}});
  if (!tiled) t.push_back({279, 4, {0xFFFFFFF0u}});
  if (tiled) {
    t.push_back({322, 4, {kSide}});
    t.push_back({323, 4, {kSide}});
    t.push_back({324, 4, {kPayload}});
    t.push_back({325, 4, {0xFFFFFFF0u}});
  }
  if (photometric == 6) t.push_back({530, 3, {2, 2}});
  return t;
}

TEST(CodecMemory, SmallFilesClaimingLargeImagesAreRefusedCheaply) {
  const Bytes noise = Builder{}.u8({0x78, 0x9C, 0x63, 0x60, 0x18, 0x05, 0xA3, 0x60, 0x14}).zeros(24).b;
  struct Case {
    const char *name;
    std::function<int32_t(const uint8_t *, size_t, Image &)> decode;
    Bytes file;
  };
  const std::vector<Case> cases = {
      {"tiff strip of 4 GB", codec::decodeTiff, tiffFile(tiffTags(2, 3, 1, false), noise)},
      {"tiff deflate tile", codec::decodeTiff, tiffFile(tiffTags(2, 3, 8, true), noise)},
      {"tiff deflate cmyk", codec::decodeTiff, tiffFile(tiffTags(5, 4, 8, false), noise)},
      {"tiff deflate ycbcr", codec::decodeTiff, tiffFile(tiffTags(6, 3, 8, false), noise)},
      {"jpeg baseline", codec::decodeJpeg, jpegClaiming(kSide, kSide, {8, 8, 3, false})},
      {"jpeg progressive", codec::decodeJpeg, jpegClaiming(kSide, kSide, {8, 8, 3, true})},
      // arithmetic coding reads a flat image out of data that ends at once; here the file then
      // ends before its end marker, which libjpeg met only after decoding every scan
      {"jpeg arithmetic progressive, cut", codec::decodeJpeg, [] {
         Bytes b = jpegClaiming(kSide, kSide, {8, 8, 3, true, 95, true});
         b.resize(b.size() - 2);
         return b;
       }()},
      {"bmp packed", codec::decodeBmp,
       Builder{}.u32(40).u32(kSide).u32(kSide).u16(1).u16(24).u32(0).zeros(20).zeros(16).b},
      {"bmp offset 0", codec::decodeBmp,
       Builder{}.str("BM").u32(0).u32(0).u32(0).u32(40).u32(kSide).u32(kSide).u16(1).u16(24).u32(0).zeros(20).zeros(16).b},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_LT(c.file.size(), 1024u);
    const Cost cost = measured([&] {
      Image img;
      return c.decode(c.file.data(), c.file.size(), img);
    });
    EXPECT_NE(cost.result, IK_OK);
    EXPECT_NE(cost.result, 1) << "the child did not report";
    // Under the address sanitizer every allocation has its shadow (an eighth of its size) mapped
    // and written, whether or not the image is ever filled: some 100 MB and 0.2 to 0.5 s for the
    // declared 16384 x 16384 here, which are the sanitizer's and not the kit's. The time is held
    // more loosely there and the memory figure is left out.
    EXPECT_LT(cost.seconds, kSanitized ? 5.0 : 0.5);
    if (!kSanitized) {
      EXPECT_LT(cost.extraKb, 100 * 1024) << cost.extraKb << " KB";
    }
  }
}

// A planar TIFF whose planes are one strip each, made by libtiff, then one plane's data cut to a
// few bytes: found before any plane is decoded into the image, where decoding the whole planes
// ahead of it first took their size several times over. The whole file loads.
TEST(CodecMemory, PlanarTiffWithABrokenPlaneIsRefusedCheaply) {
  const uint16_t compression = TIFFIsCODECConfigured(COMPRESSION_LERC) ? COMPRESSION_LERC : COMPRESSION_ADOBE_DEFLATE;
  const uint32_t side = 8192;
  TempDir dir;
  const std::string path = dir.path("planes.tif");
  TIFF *tif = libtiffCreate(path, {side, side, 8, 3, PHOTOMETRIC_RGB, compression, true});
  ASSERT_NE(tif, nullptr);
  {
    Bytes plane(size_t(side) * side);
    for (int p = 0; p < 3; ++p) {
      std::fill(plane.begin(), plane.end(), uint8_t(40 * (p + 1)));
      ASSERT_GT(TIFFWriteEncodedStrip(tif, uint32_t(p), plane.data(), tmsize_t(plane.size())), 0);
    }
  }
  TIFFClose(tif);
  const Bytes whole = readBytes(path);
  for (const int broken : {-1, 1, 2}) {
    SCOPED_TRACE(broken);
    Bytes file = whole;
    if (broken >= 0) {
      ASSERT_NE(stripByteCounts(file), nullptr);
      uint8_t *count = stripByteCounts(file) + 4 * size_t(broken);
      ASSERT_GT(count[0] | count[1] << 8 | count[2] << 16, 20);
      std::memcpy(count, "\x14\0\0\0", 4); // 20 bytes
    }
    const Cost cost = measured([&] {
      Image img;
      const int32_t rc = codec::decodeTiff(file.data(), file.size(), img);
      if (rc == IK_OK && colourAt(img, int32_t(side) - 1, int32_t(side) - 1) != Rgb{40, 80, 120}) return 99;
      return rc;
    });
    if (broken < 0) {
      EXPECT_EQ(cost.result, IK_OK);
      continue;
    }
    EXPECT_EQ(cost.result, IK_E_FORMAT);
    EXPECT_LT(cost.seconds, kSanitized ? 10.0 : 2.0);
    if (!kSanitized) { // what the library takes to decode one plane, and no image
      EXPECT_LT(cost.extraKb, 100 * 1024) << cost.extraKb << " KB";
    }
  }
}

// Every scan of a progressive file is a pass over the whole image: a file of a few kilobytes with
// hundreds of scans (here arithmetic-coded, whose decoder reads a flat image from data that ends
// at once) must be refused as out of memory long before it has made them all, while a small image
// with as many scans loads.
TEST(CodecMemory, ProgressiveScansAreHeldToTheirTotalWork) {
  const JpegSpec manyScans{8, 8, 1, true, 95, true, true};
  const Bytes claiming = jpegClaiming(8192, 8192, manyScans);
  JpegSpec smallSpec = manyScans;
  smallSpec.width = smallSpec.height = 64;
  const Bytes small = jpegClaiming(64, 64, smallSpec);
  EXPECT_LT(claiming.size(), 8192u);
  for (const Bytes *file : {&claiming, &small}) {
    const bool big = file == &claiming;
    SCOPED_TRACE(big ? "claiming 8192 x 8192" : "64 x 64");
    const Cost cost = measured([&] {
      Image img;
      return codec::decodeJpeg(file->data(), file->size(), img);
    });
    EXPECT_EQ(cost.result, big ? IK_E_MEMORY : IK_OK);
    EXPECT_LT(cost.seconds, kSanitized ? 30.0 : 5.0);
    if (!kSanitized && big) { // libjpeg holds the coefficients of the whole image: 128 MB here
      EXPECT_LT(cost.extraKb, 200 * 1024) << cost.extraKb << " KB";
    }
  }
}

// A run-length bitmap may end its codes at once and leave the rest of the image blank: that loads,
// and holds only the rows its codes wrote, nor does it spend time on the blank ones (keeping the
// indexes inside a short palette must not read or write them), even when the codes jump over
// them to the far end of the image.
TEST(CodecMemory, RunLengthBitmapThatEndsEarlyHoldsOnlyWhatItWrote) {
  // the largest image allowed, 8-bit RLE, two palette entries; ten pixels of index 5 in one row,
  // then the end
  const uint32_t w = IK_MAX_DIM, h = uint32_t(IK_MAX_PIXELS / IK_MAX_DIM);
  Builder toTop; // deltas of 255 rows up to the last row of the file, the top one of the image
  for (uint32_t y = 0; y < h - 1; y += 255) toTop.u8({0, 2, 0, int(std::min<uint32_t>(255, h - 1 - y))});
  struct Case {
    const char *name;
    Bytes codes;
    int32_t row; // the image row the run lands in
  };
  const Case cases[] = {
      {"bottom row", Builder{}.u8({10, 5, 0, 1}).b, int32_t(h) - 1},
      {"top row after deltas", Builder{toTop}.u8({10, 5, 0, 1}).b, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = Builder{}.str("BM").u32(0).u32(0).u32(62).u32(40).u32(w).u32(h).u16(1).u16(8).u32(1)
                           .zeros(12).u32(2).u32(0).u8({0, 0, 0, 0, 255, 255, 255, 0}).bytes(c.codes).b;
    EXPECT_LT(file.size(), 400u);
    const Cost cost = measured([&] {
      Image img;
      const int32_t rc = codec::decodeBmp(file.data(), file.size(), img);
      if (rc == IK_OK && (img.width != int32_t(w) || img.row(c.row)[9] != 1 || img.row(c.row)[10] != 0 ||
                          img.row(c.row == 0 ? 1 : 0)[0] != 0))
        return 99;
      return rc;
    });
    EXPECT_EQ(cost.result, IK_OK);
    EXPECT_LT(cost.seconds, kSanitized ? 5.0 : 0.2);
    if (!kSanitized) {
      EXPECT_LT(cost.extraKb, 100 * 1024) << cost.extraKb << " KB";
    }
  }
}

// A large image the file really holds (one colour, so the file is small) loads, and takes about
// its own size.
TEST(CodecMemory, LargeImageTheFileHoldsLoads) {
  const int32_t w = 20000, h = 20000;
  const Bytes file = libjpegEncode({w, h, 1}, [](int32_t, uint8_t *row) { std::fill(row, row + w, 200); });
  const Cost cost = measured([&] {
    Image img;
    const int32_t rc = codec::decodeJpeg(file.data(), file.size(), img);
    if (rc == IK_OK && (img.width != w || img.height != h || img.bits != 8 || img.row(h - 1)[w - 1] != 200)) return 99;
    return rc;
  });
  EXPECT_EQ(cost.result, IK_OK);
  const long imageKb = long(w) * h / 1024;
  if (!kSanitized) { // the sanitizer adds its shadow (see above)
    EXPECT_GT(cost.extraKb, imageKb * 9 / 10);
    EXPECT_LT(cost.extraKb, imageKb + 32 * 1024);
  }
}

} // namespace
