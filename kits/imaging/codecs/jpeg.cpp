// JPEG files through libjpeg: baseline and progressive, colour (YCbCr, RGB, CMYK) and grey, read
// from memory. Grey files load as 8-bit images with a grey palette. Palette images are stored as
// colour, or as grey when their palette holds only greys.
//
// libjpeg is given only the primary image's own segments: application segments it has no use
// for (EXIF, XMP, multi-picture indexes, ...) are left out, so that a damaged one cannot stop the
// image, and the stream ends where the primary image ends, so that further images after it (a
// gain map, a preview) are not taken for a damaged file.
//
// libjpeg reports fatal errors through a callback that must not return, so the codec jumps back
// with longjmp. Everything the jump may leave behind lives in one calloc'ed block of plain C
// data, which the landing side frees; no object with a destructor is alive between setjmp and
// longjmp, and no local that changes after setjmp is read after the jump.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "codec.h"

namespace ik::codec {

namespace {

struct ErrorMgr {
  jpeg_error_mgr pub;
  jmp_buf jump;
  int32_t result; // what the jump reports; 0 for a damaged file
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
// hostile file of a few kilobytes uses that to take minutes. Beside a count that no encoder
// comes near, the scans' total work (scans x image size) is held to what a dozen scans of the
// largest progressive image libjpeg buffers take (encoders write ten); past it the load fails as
// out of memory, as an image too large for the kit would.
constexpr uint64_t maxScanWork = uint64_t(1) << 32;

void onProgress(j_common_ptr c) {
  if (!c->is_decompressor) return;
  const auto *d = reinterpret_cast<j_decompress_ptr>(c);
  if (d->input_scan_number > 500) onError(c);
  if (uint64_t(d->input_scan_number) * d->image_width * d->image_height > maxScanWork) {
    reinterpret_cast<ErrorMgr *>(c->err)->result = IK_E_MEMORY;
    onError(c);
  }
}

void setUp(ErrorMgr &err) {
  jpeg_std_error(&err.pub);
  err.pub.error_exit = onError;
  err.pub.emit_message = onMessage;
  err.pub.output_message = silent;
}


struct WriteState {
  jpeg_compress_struct cinfo;
  ErrorMgr err;
  unsigned char *buf;
  unsigned long len;
};

// ---- the primary image's segments ----

struct Piece {
  size_t begin, end;
  bool zeros = false; // no bytes of the file: the zero bytes an arithmetic scan may read
};

// An arithmetic decoder that meets a marker inside a scan goes on as if zero bytes followed, and
// says nothing: encoders end their scans so, leaving out the last zero bytes. A scan whose data
// was cut out therefore decodes into an invented rest without a warning. So after each scan's
// data the decoder is given zero bytes of our own, as many as a whole scan can have left out,
// before the marker; a scan that asks for more has lost its data. A first scan (and every scan of
// a sequential file) codes each block with adaptive decisions, which cost next to nothing where
// the image is flat: a few bytes, and some thousandths of a byte a block, are left out at most.
// A refinement scan codes one bit of each block or coefficient at even odds, so that a black
// image may rightly leave out an eighth of a byte a block: it gets what it asks for.
size_t zerosAllowed(j_decompress_ptr ci) {
  if (ci->Ah != 0) return 0; // as many as asked for
  uint64_t blocks = 0;
  for (int i = 0; i < ci->comps_in_scan; ++i)
    blocks += uint64_t(ci->cur_comp_info[i]->width_in_blocks) * ci->cur_comp_info[i]->height_in_blocks;
  return size_t(64 + blocks / 4096);
}

inline bool arithmeticFrame(uint8_t m) { return m == 0xC9 || m == 0xCA || m == 0xCB || (m >= 0xCD && m <= 0xCF); }

struct Plan {
  std::vector<Piece> pieces;
  bool arithmetic = false;
  bool addEnd = false; // the primary image ends without its end marker: one is added
  bool cut = false;    // the file ends inside the scans, before any end marker
};

inline size_t be16(const uint8_t *p) { return size_t(p[0]) << 8 | p[1]; }
inline bool isApp(uint8_t m) { return (m >= 0xE0 && m <= 0xEF) || m == 0xFE; }
// Markers that can begin a segment of the frame's header (or an embedded image, 0xD8).
inline bool headerMarker(uint8_t m) { return (m >= 0xC0 && m <= 0xCF) || m == 0xDB || m == 0xDD || m == 0xDA || m == 0xD8 || isApp(m); }

// The next marker at or after pos (its 0xFF), passing over stuffed and restart codes, fill bytes
// and, when `header`, anything that is not a header marker; n when there is none.
size_t nextMarker(const uint8_t *d, size_t n, size_t pos, bool header) {
  while (pos + 1 < n) {
    const auto *ff = static_cast<const uint8_t *>(std::memchr(d + pos, 0xFF, n - pos - 1));
    if (!ff) return n;
    size_t q = size_t(ff - d);
    while (q + 1 < n && d[q + 1] == 0xFF) ++q;
    if (q + 1 >= n) return n;
    const uint8_t m = d[q + 1];
    if (header ? headerMarker(m) : (m != 0x00 && (m < 0xD0 || m > 0xD7))) return q;
    pos = q + 2;
  }
  return n;
}

// Past an embedded image that begins at pos (its start marker): after its end marker.
size_t pastEmbedded(const uint8_t *d, size_t n, size_t pos) {
  for (size_t q = pos + 2; (q = nextMarker(d, n, q, false)) < n; q += 2)
    if (d[q + 1] == 0xD9) return q + 2;
  return n;
}

void planStream(const uint8_t *d, size_t n, Plan &plan) {
  plan.pieces.push_back({0, std::min<size_t>(n, 2)});
  size_t pos = 2;
  while (pos + 4 <= n) {
    if (d[pos] != 0xFF) { // a segment's length was wrong: find the next header segment
      pos = nextMarker(d, n, pos, true);
      continue;
    }
    while (pos + 1 < n && d[pos + 1] == 0xFF) ++pos;
    if (pos + 4 > n) break;
    const uint8_t m = d[pos + 1];
    if (m == 0xD8) { // an image inside a segment that a damaged length laid open
      pos = pastEmbedded(d, n, pos);
      continue;
    }
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
      pos += 2;
      continue;
    }
    if (m == 0xD9) break; // no scan: libjpeg reports the file as it stands
    const size_t len = be16(d + pos + 2), end = pos + 2 + len;
    const bool whole = len >= 2 && end <= n && (end == n || d[end] == 0xFF);
    if (isApp(m)) {
      if (!whole) {
        pos = nextMarker(d, n, pos + 2, true);
        continue;
      }
      // JFIF and Adobe segments tell libjpeg the colour space; the others it never reads.
      if (m == 0xE0 || m == 0xEE) plan.pieces.push_back({pos, end});
      pos = end;
      continue;
    }
    if (m != 0xDA) {
      if (!whole) break; // a damaged table: libjpeg judges it
      if (arithmeticFrame(m)) plan.arithmetic = true;
      plan.pieces.push_back({pos, end});
      pos = end;
      continue;
    }
    // The scans: on to the primary image's end marker, or to the start of a next image.
    size_t q = std::min(end, n);
    bool afterData = true; // the next marker ends a scan's data
    for (;;) {
      q = nextMarker(d, n, q, false);
      if (q >= n) {
        plan.pieces.push_back({pos, n});
        plan.cut = true;
        return;
      }
      const uint8_t c = d[q + 1];
      if (afterData && plan.arithmetic) {
        plan.pieces.push_back({pos, q});
        plan.pieces.push_back({0, 0, true});
        pos = q;
      }
      afterData = c == 0xDA;
      if (c == 0xD9) {
        plan.pieces.push_back({pos, q + 2});
        return;
      }
      if (c == 0xD8) {
        plan.pieces.push_back({pos, q});
        plan.addEnd = true;
        return;
      }
      q += 2;
      if (c != 0x01 && q + 2 <= n) q += be16(d + q) >= 2 ? be16(d + q) : 0;
    }
  }
  plan.pieces.push_back({pos, n}); // libjpeg meets the end of the file as it would
}

struct PieceSource {
  jpeg_source_mgr pub;
  const uint8_t *data;
  const Piece *pieces;
  size_t count, next;
  bool addEnd;
  size_t zerosLeft; // of the scan's allowance, past the bytes in the buffer
};

void noop(j_decompress_ptr) {}

// The next zero bytes of the scan's allowance into the buffer; false when none are left.
bool giveZeros(PieceSource *s, j_decompress_ptr ci) {
  static const JOCTET zeros[4096] = {};
  size_t n = sizeof zeros;
  if (ci->Ah == 0) {
    if (s->zerosLeft == 0) return false;
    n = std::min(n, s->zerosLeft);
    s->zerosLeft -= n;
  }
  s->pub.next_input_byte = zeros;
  s->pub.bytes_in_buffer = n;
  return true;
}

boolean fillPiece(j_decompress_ptr ci) {
  static const JOCTET endMarker[2] = {0xFF, 0xD9};
  auto *s = reinterpret_cast<PieceSource *>(ci->src);
  // Zero bytes asked for while the scan still has rows to decode go to the decoder; once the scan
  // is whole, the marker reader passes over what is left of them.
  if (s->next > 0 && s->pieces[s->next - 1].zeros && ci->input_iMCU_row < ci->total_iMCU_rows) {
    if (!giveZeros(s, ci)) WARNMS(ci, JWRN_HIT_MARKER); // the scan lost data: a failed load (onMessage)
    return TRUE;
  }
  while (s->next < s->count) {
    const Piece &p = s->pieces[s->next++];
    if (p.zeros) {
      s->zerosLeft = zerosAllowed(ci);
      giveZeros(s, ci);
      return TRUE;
    }
    if (p.end <= p.begin) continue;
    s->pub.next_input_byte = s->data + p.begin;
    s->pub.bytes_in_buffer = p.end - p.begin;
    return TRUE;
  }
  if (!s->addEnd) WARNMS(ci, JWRN_JPEG_EOF); // the file ends early: a failed load (onMessage)
  s->addEnd = false;
  s->pub.next_input_byte = endMarker;
  s->pub.bytes_in_buffer = 2;
  return TRUE;
}

void skipPiece(j_decompress_ptr ci, long n) {
  auto *s = reinterpret_cast<PieceSource *>(ci->src);
  if (n <= 0) return;
  while (size_t(n) > s->pub.bytes_in_buffer) {
    n -= long(s->pub.bytes_in_buffer);
    s->pub.bytes_in_buffer = 0;
    fillPiece(ci);
  }
  s->pub.next_input_byte += n;
  s->pub.bytes_in_buffer -= size_t(n);
}

struct ReadState {
  jpeg_decompress_struct cinfo;
  ErrorMgr err;
  jpeg_progress_mgr progress;
  PieceSource src;
};

// Coefficient buffers of progressive files are the one large allocation inside libjpeg.
constexpr long jpegMemory = 1L << 30;

} // namespace

int32_t decodeJpeg(const uint8_t *data, size_t size, Image &out) {
  out.clear();
  if (size < 4 || size > maxFileSize) return IK_E_FORMAT;
  if (data[0] != 0xFF || data[1] != 0xD8) return IK_E_FORMAT;
  // Made before the jump target and not changed after it.
  Plan plan;
  planStream(data, size, plan);
  // libjpeg would refuse such a file too, but only once it met the end: after decoding every scan
  // into the whole image, which for a progressive file of a few hundred bytes claiming a large
  // image takes seconds and gigabytes.
  if (plan.cut) return IK_E_FORMAT;
  auto *s = static_cast<ReadState *>(std::calloc(1, sizeof(ReadState)));
  if (!s) return IK_E_MEMORY;
  s->cinfo.err = &s->err.pub;
  setUp(s->err);
  if (setjmp(s->err.jump)) {
    const int32_t result = s->err.result ? s->err.result : IK_E_FORMAT;
    jpeg_destroy_decompress(&s->cinfo);
    std::free(s);
    out.clear();
    return result;
  }
  jpeg_create_decompress(&s->cinfo);
  j_decompress_ptr ci = &s->cinfo;
  ci->mem->max_memory_to_use = jpegMemory;
  s->progress.progress_monitor = onProgress;
  ci->progress = &s->progress;
  s->src.pub.init_source = noop;
  s->src.pub.fill_input_buffer = fillPiece;
  s->src.pub.skip_input_data = skipPiece;
  s->src.pub.resync_to_restart = jpeg_resync_to_restart;
  s->src.pub.term_source = noop;
  s->src.data = data;
  s->src.pieces = plan.pieces.data();
  s->src.count = plan.pieces.size();
  s->src.addEnd = plan.addEnd;
  ci->src = &s->src.pub;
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
      // rounded to the nearest level (255 is odd: no exact halves)
      row[0] = uint8_t((c * k + 127) / 255);
      row[1] = uint8_t((m * k + 127) / 255);
      row[2] = uint8_t((y * k + 127) / 255);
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
  const int32_t q = jpegQuality(quality);
  jpeg_set_quality(ci, q, TRUE);
  // The defaults halve the colour resolution both ways, which caps what a high quality can give:
  // from 90 up every component keeps full resolution.
  if (q >= 90)
    for (int c = 0; c < ci->num_components; ++c) ci->comp_info[c].h_samp_factor = ci->comp_info[c].v_samp_factor = 1;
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
