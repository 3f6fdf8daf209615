// ikbench: times the imaging kit's operations, converts image files exactly as the kit loads and
// stores them, and runs one fixed pipeline for comparisons with other image programs.
//
//   ikbench ops W H [--runs N]             a W x H 24-bit image; per operation the median time
//                                          over N runs (5) and megapixels a second
//   ikbench convert IN OUT [--quality N]   IN loaded and OUT stored through a PicBuf control,
//                                          with ikLoad and ikStore (N: JPEG quality)
//   ikbench pipeline IN.tif OUT.tif [--direct-tiff]
//                                          load, crop 100 pixels off every edge, shrink to 90 %
//                                          by resampling, 3 x 3 filter -1 -1 -1 / -1 16 -1 /
//                                          -1 -1 -1 over 8, store an uncompressed TIFF; step times
//                                          go to stderr. The TIFF files go through the kit's
//                                          codec; --direct-tiff reads and writes them with libtiff.
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>
#include <vector>

#include "codecs/codec.h"
#include "ikcontrol.h"
#include "ikdsp16.h"
#include "ikparallel.h"
#include "ops/ikops.h"

namespace {

using ik::Image;
namespace ops = ik::ops;
using Clock = std::chrono::steady_clock;

// Milliseconds as a fraction, taken from a steady clock, so setting the system time during a run
// cannot distort a figure.
double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Returns 2 for a wrong command line, which main passes on as the exit status; a failed operation
// gives 1 instead.
int usage() {
  std::fprintf(stderr, "usage: ikbench ops W H [--runs N]\n"
                       "       ikbench convert IN OUT [--quality N]\n"
                       "       ikbench pipeline IN.tif OUT.tif [--direct-tiff]\n");
  return 2;
}

// Takes a whole decimal number within lo..hi and leaves out untouched on failure, so a caller's
// default survives. The end pointer refuses both an empty text (end == s) and trailing characters:
// "12x" stops at the x. The bounds have to fit int32_t because the cast comes after the range
// test.
bool parseInt(const char *s, long lo, long hi, int32_t &out) {
  char *end = nullptr;
  const long v = std::strtol(s, &end, 10);
  if (!end || *end || end == s || v < lo || v > hi) return false;
  out = int32_t(v);
  return true;
}

// ---- ops ------------------------------------------------------------------------------------

// Smooth gradients with fine noise over them, so that filters, quantising and resampling all
// meet both flat areas and detail.
Image testImage(int32_t w, int32_t h) {
  Image img;
  // On failure the image goes back without pixels; runOps finds that out with empty().
  if (!img.allocate(24, w, h)) return img;
  for (int32_t y = 0; y < h; ++y) {
    uint8_t *p = img.row(y);
    // The noise restarts from the row number alone, so the same size gives the same picture in
    // every run and timings stay comparable.
    uint32_t seed = uint32_t(y) * 2654435761u + 12345u;
    for (int32_t x = 0; x < w; ++x, p += 3) {
      seed = seed * 1664525u + 1013904223u;
      // The top four bits give 0..15, so n runs from -8 to 7. One n serves all three bytes of a
      // pixel.
      const int n = int(seed >> 28) - 8;
      // The product is taken in 64 bits because x * 255 can outgrow 32 bits on a very wide image.
      // With w = 1000, x = 500 gives 127, and noise of -8 makes it 119. The clamp matters near
      // both ends, where the noise would leave 0..255.
      p[0] = uint8_t(std::clamp(int(int64_t(x) * 255 / w) + n, 0, 255));
      p[1] = uint8_t(std::clamp(int(int64_t(y) * 255 / h) + n, 0, 255));
      p[2] = uint8_t(std::clamp(128 + int(100 * std::sin((x + y) * 0.01)) + n, 0, 255));
    }
  }
  return img;
}

// One line of the result table. run works in place and returns the kit's status; an operation with
// a separate output moves that output back into its argument. input is borrowed and must outlive
// the benchmark loop.
struct Bench {
  const char *name;
  std::function<int32_t(Image &)> run;
  const Image *input; // null: the 24-bit test image
};

// Prepares the shared inputs once, then times each table entry on fresh copies. The first
// operation that fails ends the whole benchmark with status 1.
int runOps(int32_t w, int32_t h, int runs) {
  const Image base = testImage(w, h);
  if (base.empty()) {
    std::fprintf(stderr, "ikbench: cannot make a %d x %d image\n", w, h);
    return 1;
  }
  // Inputs some operations need: an 8-bit version, a palette, a mask.
  Image reduced = base;
  // This image serves twice: as the palette source for the remap and dither entries and as the
  // 8-bit input of the increase entry.
  if (ops::reduceColors(reduced, 254) != IK_OK) return 1;
  Image mask;
  mask.allocate(8, w, h);
  ik::greyPalette(mask);
  // The pattern spreads the mask values: x = 5, y = 3 gives 6, and any 256 neighbouring pixels
  // from a multiple of 256 on hold each value once.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) mask.row(y)[x] = uint8_t((x ^ y) & 255);
  const Image source = testImage(w, h);

  // The weights add up to 8, equal to the norm, so flat areas keep their level: for a flat 100,
  // (1600 - 800) / 8 = 100.
  const int16_t sharp3[9] = {-1, -1, -1, -1, 16, -1, -1, -1, -1};
  // These weights add up to 6 against a norm of 8, so a flat 100 sums to 600 and divides down to
  // 75.
  const int16_t antique5[25] = {1, -2, 2, -2, 1, -2, 2, -4, 2, -2, 2, -4, 18, -4, 2, -2, 2, -4, 2, -2, 1, -2, 2, -2, 1};
  // Rounded to the nearest pixel: 1800 becomes 1620. A side of 1 stays 1, so neither size can
  // reach zero.
  const int32_t w9 = int32_t(std::lround(w * 0.9)), h9 = int32_t(std::lround(h * 0.9));
  // Builds the run function for either resize method. The inner lambda captures by value because
  // it outlives the call that makes it.
  auto resized = [w9, h9](bool resample) {
    return [w9, h9, resample](Image &img) {
      Image out;
      const int32_t r = ops::resize(img, w9, h9, resample, out);
      img = std::move(out);
      return r;
    };
  };
  // Entries that capture by reference use arrays and images local to runOps, so the table must not
  // leave this function.
  const std::vector<Bench> benches = {
      {"matrix 3x3 (norm 8)", [&](Image &i) { return ops::matrixFilter(i, 3, sharp3, 1, 8, 0); }, nullptr},
      {"matrix 5x5 (norm 8)", [&](Image &i) { return ops::matrixFilter(i, 5, antique5, 1, 8, 1); }, nullptr},
      {"blur", [](Image &i) { return ops::blur(i); }, nullptr},
      {"soften 5", [](Image &i) { return ops::soften(i, 5); }, nullptr},
      {"sharpen 5", [](Image &i) { return ops::sharpen(i, 5); }, nullptr},
      {"extract edges 5", [](Image &i) { return ops::extractEdges(i, 5); }, nullptr},
      {"bright/contrast", [](Image &i) { return ops::brightCont(i, 0.55, 0.55); }, nullptr},
      {"gamma 7", [](Image &i) { return ops::gamma(i, 7.0); }, nullptr},
      {"grey scale", [](Image &i) { return ops::grayScale(i); }, nullptr},
      {"negate", [](Image &i) { return ops::negate(i); }, nullptr},
      {"mirror horizontal", [](Image &i) { return ops::mirror(i, true, false); }, nullptr},
      {"mirror vertical", [](Image &i) { return ops::mirror(i, false, true); }, nullptr},
      {"rotate 90", [](Image &i) { return ops::rotate(i, 90, 0); }, nullptr},
      {"rotate 30", [](Image &i) { return ops::rotate(i, 30, 0); }, nullptr},
      {"resize 90% resample", resized(true), nullptr},
      {"resize 90% replicate", resized(false), nullptr},
      {"crop 100 each edge",
       [&](Image &i) {
         Image out;
         // The rectangle is left, top, width, height: a width of 1000 leaves 800 columns, starting
         // at column 100.
         const int32_t r = ops::crop(i, {100, 100, w - 200, h - 200}, out);
         i = std::move(out);
         return r;
       },
       nullptr},
      {"reduce to 254 colours", [](Image &i) { return ops::reduceColors(i, 254); }, nullptr},
      {"reduce to 16 colours", [](Image &i) { return ops::reduceColors(i, 16); }, nullptr},
      {"remap to palette", [&](Image &i) { return ops::remapPal(i, reduced); }, nullptr},
      {"dither to palette", [&](Image &i) { return ops::ditherPal(i, reduced); }, nullptr},
      {"increase 8 to 24 bits", [](Image &i) { return ops::increaseColors(i, 24); }, &reduced},
      {"mask copy", [&](Image &i) { return ops::maskCopy(i, 0, 0, source, 0, 0, mask, 0, 0); }, nullptr},
  };

  // Converting w first keeps the product out of 32-bit integer arithmetic.
  const double mp = double(w) * h / 1e6;
  std::printf("%d x %d 24-bit, %d runs, median\n", w, h, runs);
  std::printf("%-24s %10s %10s\n", "operation", "ms", "MP/s");
  for (const Bench &b : benches) {
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
      // Operations change their image, so each run needs a new copy. It is made before the clock
      // starts and stays out of the time.
      Image work = b.input ? *b.input : base;
      const auto t0 = Clock::now();
      const int32_t rc = b.run(work);
      times.push_back(msSince(t0));
      if (rc != IK_OK) {
        std::fprintf(stderr, "ikbench: %s failed (%d)\n", b.name, rc);
        return 1;
      }
    }
    std::sort(times.begin(), times.end());
    // With 5 runs this is the third smallest time; with an even count it is the upper of the two
    // middle ones. At least one run is needed, which main ensures.
    const double med = times[times.size() / 2];
    // Milliseconds become seconds first: 12 megapixels in 60 ms print as 200 MP/s.
    std::printf("%-24s %10.2f %10.1f\n", b.name, med, mp / (med / 1000.0));
  }
  return 0;
}

// ---- convert --------------------------------------------------------------------------------

void ignoreEvents(void *, VBX_HCTL, int32_t, const VbxEventArgs *) {}

bool setString(VBX_HCTL h, int32_t index, const std::string &s) {
  VbxValue v{};
  v.type = VBX_T_STRING;
  // Only a pointer to the characters of s is handed over, so s has to stay unchanged until the
  // call returns.
  v.s = s.c_str();
  return VBXSetProperty(h, index, &v) == VBX_OK;
}

bool setInt(VBX_HCTL h, int32_t index, int32_t i) {
  VbxValue v{};
  v.type = VBX_T_INT;
  v.i = i;
  return VBXSetProperty(h, index, &v) == VBX_OK;
}

// One control does both halves: its file name property names IN for ikLoad and is then switched to
// OUT for ikStore, while the picture stays in the control.
int runConvert(int argc, char **argv, const std::string &in, const std::string &out, int32_t quality) {
  // Must precede QApplication, which picks its platform when constructed. The final 0 keeps a
  // value the user has already set.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  VBX_HCTL h = 0;
  void *widget = nullptr;
  const int32_t rc = VBXCreateControl(IK_CLASS_PICBUF, nullptr, ignoreEvents, nullptr, &h, &widget);
  if (rc != VBX_OK) {
    std::fprintf(stderr, "ikbench: no PicBuf control (%d)\n", rc);
    return 1;
  }
  int status = 0;
  int32_t r = IK_OK;
  // r changes only through ikLoad or ikStore, so a refused property leaves IK_OK as the number in
  // the message.
  if (!setString(h, IKP_FILENAME, in) || (r = ikLoad(h)) != IK_OK) {
    std::fprintf(stderr, "ikbench: cannot load %s (%d)\n", in.c_str(), r);
    // Reached only after a successful load. A quality of 0 means none was given, and the control
    // then keeps its own setting.
    status = 1;
  } else if (!setString(h, IKP_FILENAME, out) || (quality > 0 && !setInt(h, IKP_IMAGECOMPRESSION, quality)) ||
             (r = ikStore(h)) != IK_OK) {
    std::fprintf(stderr, "ikbench: cannot store %s (%d)\n", out.c_str(), r);
    status = 1;
  }
  // Both outcomes come through here, so the control is gone before app is destroyed at the return.
  VBXDestroyControl(h);
  return status;
}

// ---- pipeline -------------------------------------------------------------------------------

// The fallback that reads and writes TIFF with libtiff directly, for 8-bit RGB files only; it
// stands beside the kit's codec so that the two can be compared.
bool fallbackTiffRead(const std::string &path, Image &img) {
  TIFF *t = TIFFOpen(path.c_str(), "r");
  if (!t) return false;
  uint32_t w = 0, h = 0;
  uint16_t spp = 0, bps = 0, config = PLANARCONFIG_CONTIG;
  TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
  // The defaulted calls fill in the TIFF default for an absent tag. An absent sample count reads
  // as 1 and so fails the test for 3.
  TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
  TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
  TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &config);
  // allocate comes last in the chain, so a file of another layout is refused before memory is
  // taken for it.
  bool ok = spp == 3 && bps == 8 && config == PLANARCONFIG_CONTIG && img.allocate(24, int32_t(w), int32_t(h));
  for (uint32_t y = 0; ok && y < h; ++y) ok = TIFFReadScanline(t, img.row(int32_t(y)), y, 0) >= 0;
  TIFFClose(t);
  // A read that breaks off halfway leaves no partly filled image with the caller.
  if (!ok) img.clear();
  return ok;
}

bool fallbackTiffWrite(const std::string &path, const Image &img) {
  // Tested before the open, because mode "w" would already have emptied an existing file.
  if (img.bits != 24) return false;
  TIFF *t = TIFFOpen(path.c_str(), "w");
  if (!t) return false;
  // Strips aim at 1 MiB: a stride of 4860 bytes gives 215 rows. The lower bound of 1 covers a row
  // longer than that, where the division yields 0.
  const uint32_t rowsPerStrip = std::max<uint32_t>(1, uint32_t((1u << 20) / img.stride));
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(img.width));
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(img.height));
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
  TIFFSetField(t, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_NONE));
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
  bool ok = true;
  // y moves by whole strips while s counts them; the last strip takes what is left. With 500 rows
  // and 215 a strip, the strips hold 215, 215 and 70.
  for (uint32_t y = 0, s = 0; ok && y < uint32_t(img.height); y += rowsPerStrip, ++s) {
    const uint32_t rows = std::min(rowsPerStrip, uint32_t(img.height) - y);
    ok = TIFFWriteEncodedStrip(t, s, const_cast<uint8_t *>(img.row(int32_t(y))), tmsize_t(rows * img.stride)) >= 0;
  }
  TIFFClose(t);
  return ok;
}

// The kit's own file functions, exactly as ikLoad and ikStore call them.
bool kitTiffRead(const std::string &path, Image &img) { return ik::codec::readFile(path, img) == IK_OK; }
bool kitTiffWrite(const std::string &path, const Image &img) { return ik::codec::writeFile(path, img) == IK_OK; }

// Runs the steps in a fixed order and stops at the first failure with status 1. direct chooses the
// TIFF reader and writer; the image operations between them are the same.
int runPipeline(const std::string &in, const std::string &out, bool direct) {
  const auto start = Clock::now();
  auto t = Clock::now();
  // Prints the time since the previous step, then restarts t after printing, so the output is
  // charged to no step, though the total includes it.
  auto step = [&](const char *name) {
    std::fprintf(stderr, "%-10s %8.1f ms\n", name, msSince(t));
    t = Clock::now();
  };
  Image img;
  const bool loaded = direct ? fallbackTiffRead(in, img) : kitTiffRead(in, img);
  if (!loaded) {
    std::fprintf(stderr, "ikbench: cannot read %s\n", in.c_str());
    return 1;
  }
  step("load");
  // The selection assign of an image onto itself: the area 100 pixels inside every edge
  // replaces the image (what ikAssign does for a control assigned its own selection).
  if (img.width <= 200 || img.height <= 200 ||
      ops::cropInPlace(img, {100, 100, img.width - 200, img.height - 200}) != IK_OK) {
    // A side of 200 or less would leave nothing inside the border and is refused before the crop;
    // 201 leaves one pixel.
    std::fprintf(stderr, "ikbench: cannot crop a %d x %d image\n", img.width, img.height);
    return 1;
  }
  step("crop");
  Image small;
  // The size follows from the cropped image: 2000 columns become 1800 by the crop and 1620 here.
  if (ops::resize(img, int32_t(std::lround(img.width * 0.9)), int32_t(std::lround(img.height * 0.9)), true, small) !=
      IK_OK) {
    std::fprintf(stderr, "ikbench: cannot resize\n");
    return 1;
  }
  // The cropped image is no longer needed, so it is let go before filtering and storing. This
  // still counts towards the resize time.
  img = Image();
  step("resize");
  const int16_t k[9] = {-1, -1, -1, -1, 16, -1, -1, -1, -1};
  if (ops::matrixFilter(small, 3, k, 1, 8, 0) != IK_OK) {
    std::fprintf(stderr, "ikbench: cannot filter\n");
    return 1;
  }
  step("filter");
  const bool stored = direct ? fallbackTiffWrite(out, small) : kitTiffWrite(out, small);
  if (!stored) {
    std::fprintf(stderr, "ikbench: cannot write %s\n", out.c_str());
    return 1;
  }
  step("store");
  std::fprintf(stderr, "%-10s %8.1f ms\n", "total", msSince(start));
  return 0;
}

} // namespace

// Each mode accepts exact argument counts, with an option and its value as a pair; anything else
// falls through to the usage text.
int main(int argc, char **argv) {
  if (argc < 2) return usage();
  const std::string mode = argv[1];
  if (mode == "ops" && (argc == 4 || argc == 6)) {
    int32_t w = 0, h = 0, runs = 5;
    if (!parseInt(argv[2], 1, IK_MAX_DIM, w) || !parseInt(argv[3], 1, IK_MAX_DIM, h)) return usage();
    // The lower bound of 1 matters to runOps, which picks a median from the collected times.
    if (argc == 6 && (std::strcmp(argv[4], "--runs") != 0 || !parseInt(argv[5], 1, 1000, runs))) return usage();
    return runOps(w, h, runs);
  }
  if (mode == "convert" && (argc == 4 || argc == 6)) {
    int32_t quality = 0;
    if (argc == 6 && (std::strcmp(argv[4], "--quality") != 0 || !parseInt(argv[5], 1, 100, quality))) return usage();
    return runConvert(argc, argv, argv[2], argv[3], quality);
  }
  if (mode == "pipeline" && (argc == 4 || argc == 5)) {
    if (argc == 5 && std::strcmp(argv[4], "--direct-tiff") != 0) return usage();
    // Five arguments can only mean --direct-tiff here, as the line above refuses any other word.
    return runPipeline(argv[2], argv[3], argc == 5);
  }
  return usage();
}
