// vipsbench: the steps of `ikbench pipeline`, done by libvips in one process, for side-by-side
// figures: load a TIFF, crop 100 pixels off every edge, shrink to 90 % with a linear (triangle)
// kernel as the kit resamples, the 3 x 3 filter -1 -1 -1 / -1 16 -1 / -1 -1 -1 over 8 in integer
// arithmetic, store an uncompressed TIFF. The total time goes to stderr in ikbench's form.
//
//   vipsbench IN.tif OUT.tif
#include <vips/vips.h>

#include <chrono>
#include <cmath>
#include <cstdio>

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vipsbench IN.tif OUT.tif\n");
    return 2;
  }
  if (VIPS_INIT(argv[0])) vips_error_exit(nullptr);
  const auto start = std::chrono::steady_clock::now();
  VipsImage *in = vips_image_new_from_file(argv[1], "access", VIPS_ACCESS_SEQUENTIAL, nullptr);
  if (!in) vips_error_exit(nullptr);
  VipsImage *cropped = nullptr, *small = nullptr, *kernel = nullptr, *filtered = nullptr;
  const int w = vips_image_get_width(in), h = vips_image_get_height(in);
  if (w <= 200 || h <= 200 || vips_crop(in, &cropped, 100, 100, w - 200, h - 200, nullptr)) vips_error_exit(nullptr);
  const int cw = w - 200;
  // the kit's target size: 90 % rounded; the scale that gives exactly that width
  const double scale = std::lround(cw * 0.9) / double(cw);
  if (vips_resize(cropped, &small, scale, "kernel", VIPS_KERNEL_LINEAR, nullptr)) vips_error_exit(nullptr);
  kernel = vips_image_new_matrixv(3, 3, -1.0, -1.0, -1.0, -1.0, 16.0, -1.0, -1.0, -1.0, -1.0);
  vips_image_set_double(kernel, "scale", 8.0);
  vips_image_set_double(kernel, "offset", 0.0);
  if (vips_conv(small, &filtered, kernel, "precision", VIPS_PRECISION_INTEGER, nullptr)) vips_error_exit(nullptr);
  if (vips_tiffsave(filtered, argv[2], "compression", VIPS_FOREIGN_TIFF_COMPRESSION_NONE, nullptr))
    vips_error_exit(nullptr);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "%-10s %8.1f ms\n", "total", ms);
  g_object_unref(filtered);
  g_object_unref(kernel);
  g_object_unref(small);
  g_object_unref(cropped);
  g_object_unref(in);
  vips_shutdown();
  return 0;
}
