/*
 * Makes JPEG and TIFF files for the codec tests through libjpeg and libtiff, and finds the strip
 * byte counts inside a finished TIFF. libjpegEncode asks the caller's callback for one row at a
 * time and returns the complete file; jpegOf feeds it the colours of an Image. libtiffCreate
 * returns a TIFF that is still open, so its caller writes the pixels and closes it.
 */
#include "codec_helpers.h"

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <tiffio.h>

namespace cdt {

Bytes libjpegEncode(const JpegSpec &spec, const std::function<void(int32_t, uint8_t *)> &fill) {
  jpeg_compress_struct ci;
  jpeg_error_mgr err;
  ci.err = jpeg_std_error(&err);
  jpeg_create_compress(&ci);
  unsigned char *buf = nullptr;
  unsigned long len = 0;
  jpeg_mem_dest(&ci, &buf, &len);
  ci.image_width = JDIMENSION(spec.width);
  ci.image_height = JDIMENSION(spec.height);
  ci.input_components = spec.components;
  ci.in_color_space = spec.components == 1 ? JCS_GRAYSCALE : spec.components == 4 ? JCS_CMYK : JCS_RGB;
  // The defaults depend on in_color_space and reset the coding options, so the colour space is set
  // before this call and quality, progression and arithmetic coding after it.
  jpeg_set_defaults(&ci);
  jpeg_set_quality(&ci, spec.quality, TRUE);
  if (spec.progressive) jpeg_simple_progression(&ci);
  ci.arith_code = spec.arithmetic;
  std::vector<jpeg_scan_info> script;
  if (spec.manyScans) {
    // DC goes first at full precision. Each AC coefficient then gets its own scans, with (Ah, Al)
    // running (0,2), (2,1), (1,0). Three components make 3 + 3 * 63 * 3 = 570 scans.
    for (int c = 0; c < spec.components; ++c) script.push_back({1, {c}, 0, 0, 0, 0});
    for (int c = 0; c < spec.components; ++c)
      for (int k = 1; k < 64; ++k)
        for (int al = 2; al >= 0; --al) script.push_back({1, {c}, k, k, al == 2 ? 0 : al + 1, al});
    // libjpeg keeps this pointer while compressing, so script is declared outside the if and must
    // not change before the finish.
    ci.scan_info = script.data();
    ci.num_scans = int(script.size());
  }
  jpeg_start_compress(&ci, TRUE);
  std::vector<uint8_t> row(size_t(spec.width) * size_t(spec.components));
  while (ci.next_scanline < ci.image_height) {
    fill(int32_t(ci.next_scanline), row.data());
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&ci, &r, 1);
  }
  jpeg_finish_compress(&ci);
  jpeg_destroy_compress(&ci);
  // buf and len are final only after jpeg_finish_compress. libjpeg allocated the buffer, so it is
  // copied and then freed here.
  Bytes out(buf, buf + len);
  free(buf);
  return out;
}

Bytes jpegOf(const Image &img, bool progressive, bool grey) {
  return libjpegEncode({img.width, img.height, grey ? 1 : 3, progressive}, [&](int32_t y, uint8_t *row) {
    for (int32_t x = 0; x < img.width; ++x) {
      const Rgb c = colourAt(img, x, y);
      if (grey) {
        row[x] = c.r;
      } else {
        row[3 * x] = c.r;
        row[3 * x + 1] = c.g;
        row[3 * x + 2] = c.b;
      }
    }
  });
}

TIFF *libtiffCreate(const std::string &path, const TiffFields &f) {
  TIFF *tif = TIFFOpen(path.c_str(), "w");
  if (!tif) return nullptr;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, f.width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, f.height);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, f.bps);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, f.spp);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, f.photometric);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, f.compression);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(f.separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG));
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, f.rowsPerStrip ? f.rowsPerStrip : f.height);
  return tif;
}

uint8_t *stripByteCounts(Bytes &file) {
  // Reads n little-endian bytes without a bounds check; the range must be checked first.
  auto at = [&](size_t i, int n) {
    uint32_t v = 0;
    for (int k = n - 1; k >= 0; --k) v = v << 8 | file[i + size_t(k)];
    return v;
  };
  if (file.size() < 8) return nullptr;
  const size_t ifd = at(4, 4);
  if (ifd + 2 > file.size()) return nullptr;
  for (size_t e = 0, n = at(ifd, 2); e < n && ifd + 2 + 12 * (e + 1) <= file.size(); ++e) {
    const size_t entry = ifd + 2 + 12 * e;
    if (at(entry, 2) != TIFFTAG_STRIPBYTECOUNTS || at(entry + 2, 2) != TIFF_LONG) continue;
    // A single 4-byte count sits in the entry itself; two or more are reached through an offset.
    // The result points into file, so resizing file invalidates it.
    const size_t values = at(entry + 4, 4) <= 1 ? entry + 8 : at(entry + 8, 4);
    return values + 4 * size_t(at(entry + 4, 4)) <= file.size() ? file.data() + values : nullptr;
  }
  return nullptr;
}

} // namespace cdt
