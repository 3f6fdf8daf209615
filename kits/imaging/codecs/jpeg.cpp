// JPEG files through libjpeg: baseline and progressive, colour (YCbCr, RGB, CMYK) and grey, read
// from memory. Grey files load as 8-bit images with a grey palette. Palette images are stored as
// colour, or as grey when their palette holds only greys.
//
// libjpeg reports fatal errors through a callback that must not return, so the codec jumps back
// with longjmp. Everything the jump may leave behind lives in one calloc'ed block of plain C
// data, which the landing side frees; no object with a destructor is alive between setjmp and
// longjmp, and no local that changes after setjmp is read after the jump.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

#include "codec.h"

namespace ik::codec {

namespace {

struct ErrorMgr {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

[[noreturn]] void onError(j_common_ptr c) { std::longjmp(reinterpret_cast<ErrorMgr *>(c->err)->jump, 1); }

// A file cut short or damaged in its data makes libjpeg warn and fill in grey; we take that as
// a failed load rather than show an image that is partly invented.
void onMessage(j_common_ptr c, int level) {
  if (level < 0) {
    const int code = c->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_MUST_RESYNC)
      onError(c);
    c->err->num_warnings++;
  }
}

void silent(j_common_ptr) {}

// Progressive files may hold any number of scans, each one a pass over the whole image; a
// hostile file uses that to take forever.
void onProgress(j_common_ptr c) {
  if (c->is_decompressor && reinterpret_cast<j_decompress_ptr>(c)->input_scan_number > 500) onError(c);
}

void setUp(ErrorMgr &err) {
  jpeg_std_error(&err.pub);
  err.pub.error_exit = onError;
  err.pub.emit_message = onMessage;
  err.pub.output_message = silent;
}

struct ReadState {
  jpeg_decompress_struct cinfo;
  ErrorMgr err;
  jpeg_progress_mgr progress;
};

struct WriteState {
  jpeg_compress_struct cinfo;
  ErrorMgr err;
  unsigned char *buf;
  unsigned long len;
};

// Coefficient buffers of progressive files are the one large allocation inside libjpeg.
constexpr long jpegMemory = 1L << 30;

} // namespace

int32_t decodeJpeg(const uint8_t *data, size_t size, Image &out) {
  out.clear();
  if (size < 4 || size > maxFileSize) return IK_E_FORMAT;
  auto *s = static_cast<ReadState *>(std::calloc(1, sizeof(ReadState)));
  if (!s) return IK_E_MEMORY;
  s->cinfo.err = &s->err.pub;
  setUp(s->err);
  if (setjmp(s->err.jump)) {
    jpeg_destroy_decompress(&s->cinfo);
    std::free(s);
    out.clear();
    return IK_E_FORMAT;
  }
  jpeg_create_decompress(&s->cinfo);
  j_decompress_ptr ci = &s->cinfo;
  ci->mem->max_memory_to_use = jpegMemory;
  s->progress.progress_monitor = onProgress;
  ci->progress = &s->progress;
  jpeg_mem_src(ci, data, static_cast<unsigned long>(size));
  jpeg_read_header(ci, TRUE);
  if (!sizeAllowed(ci->image_width, ci->image_height)) onError(reinterpret_cast<j_common_ptr>(ci));

  const bool grey = ci->jpeg_color_space == JCS_GRAYSCALE;
  const bool cmyk = ci->jpeg_color_space == JCS_CMYK || ci->jpeg_color_space == JCS_YCCK;
  ci->out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(ci);
  const int bits = grey ? 8 : 24;
  bool allocated = false;
  try {
    allocated = out.allocate(bits, int32_t(ci->output_width), int32_t(ci->output_height));
  } catch (const std::bad_alloc &) {
  }
  if (!allocated) {
    jpeg_destroy_decompress(ci);
    std::free(s);
    out.clear();
    return IK_E_MEMORY;
  }
  if (grey) greyPalette(out);
  const JDIMENSION w = ci->output_width;
  JSAMPARRAY scratch = cmyk ? (*ci->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(ci), JPOOL_IMAGE, w * 4, 1)
                            : nullptr;
  // Files from one well-known writer store CMYK inverted and say so with an Adobe marker.
  const bool inverted = ci->saw_Adobe_marker;
  while (ci->output_scanline < ci->output_height) {
    uint8_t *row = out.row(int32_t(ci->output_scanline));
    if (!cmyk) {
      JSAMPROW rows[1] = {row};
      jpeg_read_scanlines(ci, rows, 1);
      continue;
    }
    jpeg_read_scanlines(ci, scratch, 1);
    const uint8_t *p = scratch[0];
    for (JDIMENSION x = 0; x < w; ++x, p += 4, row += 3) {
      const unsigned c = inverted ? p[0] : 255u - p[0], m = inverted ? p[1] : 255u - p[1],
                     y = inverted ? p[2] : 255u - p[2], k = inverted ? p[3] : 255u - p[3];
      row[0] = uint8_t(c * k / 255);
      row[1] = uint8_t(m * k / 255);
      row[2] = uint8_t(y * k / 255);
    }
  }
  jpeg_finish_decompress(ci);
  jpeg_destroy_decompress(ci);
  std::free(s);
  return IK_OK;
}

int32_t encodeJpeg(const Image &img, int32_t quality, Bytes &out) {
  out.clear();
  if (img.empty()) return IK_E_NOIMAGE;
  const bool grey = img.indexed() && isGreyPalette(img);
  const bool indexed = img.indexed();
  auto *s = static_cast<WriteState *>(std::calloc(1, sizeof(WriteState)));
  if (!s) return IK_E_MEMORY;
  s->cinfo.err = &s->err.pub;
  setUp(s->err);
  if (setjmp(s->err.jump)) {
    jpeg_destroy_compress(&s->cinfo);
    std::free(s->buf);
    std::free(s);
    return IK_E_FILE;
  }
  jpeg_create_compress(&s->cinfo);
  j_compress_ptr ci = &s->cinfo;
  jpeg_mem_dest(ci, &s->buf, &s->len);
  ci->image_width = JDIMENSION(img.width);
  ci->image_height = JDIMENSION(img.height);
  ci->input_components = grey ? 1 : 3;
  ci->in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(ci);
  jpeg_set_quality(ci, jpegQuality(quality), TRUE);
  ci->density_unit = 1; // dots an inch
  ci->X_density = 72;
  ci->Y_density = 72;
  jpeg_start_compress(ci, TRUE);
  JSAMPARRAY scratch = indexed ? (*ci->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(ci), JPOOL_IMAGE,
                                                          JDIMENSION(img.width) * 3, 1)
                               : nullptr;
  while (ci->next_scanline < ci->image_height) {
    const uint8_t *src = img.row(int32_t(ci->next_scanline));
    JSAMPROW row;
    if (!indexed) {
      row = const_cast<uint8_t *>(src); // libjpeg only reads its input rows
    } else {
      row = scratch[0];
      if (grey) {
        for (int32_t x = 0; x < img.width; ++x) row[x] = img.palette[src[x]].r;
      } else {
        for (int32_t x = 0; x < img.width; ++x) {
          const Rgb c = img.palette[src[x]];
          row[3 * x] = c.r;
          row[3 * x + 1] = c.g;
          row[3 * x + 2] = c.b;
        }
      }
    }
    jpeg_write_scanlines(ci, &row, 1);
  }
  jpeg_finish_compress(ci);
  jpeg_destroy_compress(ci);
  int32_t result = IK_OK;
  try {
    out.assign(s->buf, s->buf + s->len);
  } catch (const std::bad_alloc &) {
    result = IK_E_MEMORY;
  }
  std::free(s->buf);
  std::free(s);
  return result;
}

} // namespace ik::codec
