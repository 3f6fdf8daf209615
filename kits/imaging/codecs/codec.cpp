// Choosing a format by extension, the bounded file read, and the small helpers the formats share.
#include "codec.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace ik::codec {

Format formatOf(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return Format::Unknown;
  std::string ext = path.substr(dot + 1);
  for (char &c : ext) c = char((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
  if (ext == "tif" || ext == "tiff") return Format::Tiff;
  if (ext == "jpg" || ext == "jpeg") return Format::Jpeg;
  if (ext == "bmp" || ext == "dib") return Format::Bmp;
  if (ext == "tga") return Format::Tga;
  if (ext == "pcx") return Format::Pcx;
  if (ext == "fif") return Format::Fif;
  if (ext == "pal") return Format::Pal;
  return Format::Unknown;
}

namespace {

// The whole file into a buffer that is not zero-filled first: for a large image the filling
// costs as much as the read itself.
int32_t readRaw(const std::string &path, std::unique_ptr<uint8_t[]> &out, size_t &size) {
  out.reset();
  size = 0;
  if (path.empty()) return IK_E_FILE;
  if (const int32_t r = settleLeftover(path); r != IK_OK) return r;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return IK_E_FILE;
  struct stat st {};
  int32_t result = IK_OK;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 || uint64_t(st.st_size) > maxFileSize) {
    result = IK_E_FILE;
  } else {
    const size_t want = size_t(st.st_size);
    out.reset(new (std::nothrow) uint8_t[want ? want : 1]);
    if (!out) result = IK_E_MEMORY;
    while (result == IK_OK && size < want) {
      const ssize_t n = ::read(fd, out.get() + size, want - size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break; // the file shrank while we read it: take what is there
      size += size_t(n);
    }
  }
  ::close(fd);
  if (result != IK_OK) {
    out.reset();
    size = 0;
  }
  return result;
}

} // namespace

int32_t readWhole(const std::string &path, Bytes &out) {
  out.clear();
  std::unique_ptr<uint8_t[]> raw;
  size_t size = 0;
  const int32_t r = readRaw(path, raw, size);
  if (r == IK_OK) out.assign(raw.get(), raw.get() + size);
  return r;
}

int32_t jpegQuality(int32_t requested) {
  if (requested == 0) return 75;
  return std::clamp<int32_t>(requested, 5, 100);
}

bool isGreyPalette(const Image &img) {
  if (!img.indexed()) return false;
  for (int i = 0; i < img.paletteSize; ++i) {
    const Rgb &c = img.palette[size_t(i)];
    if (c.r != c.g || c.g != c.b) return false;
  }
  return true;
}

void clampIndexes(Image &img, int count, int32_t first, int32_t rows) {
  if (!img.indexed() || count <= 0 || count >= (1 << img.bits)) return;
  if (rows < 0) rows = img.height - first;
  // Only the bytes out of range are written: rows a file never filled are still untouched zero
  // pages, and writing them all would take the memory of the whole declared image.
  const uint8_t last = uint8_t(count - 1);
  uint8_t *const end = img.row(first + rows);
  for (uint8_t *p = img.row(first); p < end; ++p)
    if (*p > last) *p = last;
  // The entries past the file's palette are never shown; they repeat its last one so that a
  // mapping onto this palette finds no colour the file did not give.
  for (int i = count; i < img.paletteSize; ++i) img.palette[size_t(i)] = img.palette[size_t(count - 1)];
}

bool paletteSwatch(const std::vector<Rgb> &palette, Image &out) {
  out.clear();
  const int n = int(palette.size());
  if (n < 1 || n > 256) return false;
  const int bits = n <= 2 ? 1 : n <= 16 ? 4 : 8;
  const int32_t w = std::min(n, 16), h = (n + 15) / 16;
  if (!out.allocate(bits, w, h)) return false;
  for (int i = 0; i < out.paletteSize; ++i) out.palette[size_t(i)] = palette[size_t(std::min(i, n - 1))];
  for (int32_t i = 0; i < w * h; ++i) out.data[size_t(i)] = uint8_t(std::min(i, n - 1));
  return true;
}

int32_t readFile(const std::string &path, Image &out, const LoadOptions &) {
  out.clear();
  const Format f = formatOf(path);
  // There is no FIF decoder; its load options therefore have nothing to act on.
  if (f == Format::Unknown || f == Format::Fif) return IK_E_FORMAT;
  if (f == Format::Tiff) {
    if (path.empty()) return IK_E_FILE;
    if (const int32_t r = settleLeftover(path); r != IK_OK) return r;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return IK_E_FILE;
    struct stat st {};
    // read a strip at a time, so the file's size is no limit of its own
    int32_t r = ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ? IK_E_FILE : readTiffFile(fd, out);
    ::close(fd);
    if (r != IK_OK) out.clear();
    return r;
  }
  std::unique_ptr<uint8_t[]> file;
  size_t size = 0;
  if (const int32_t r = readRaw(path, file, size); r != IK_OK) return r;
  const uint8_t *data = file.get();
  int32_t r = IK_E_FORMAT;
  switch (f) {
  case Format::Tiff: r = decodeTiff(data, size, out); break;
  case Format::Jpeg: r = decodeJpeg(data, size, out); break;
  case Format::Bmp: r = decodeBmp(data, size, out); break;
  case Format::Tga: r = decodeTga(data, size, out); break;
  case Format::Pcx: r = decodePcx(data, size, out); break;
  case Format::Pal: {
    std::vector<Rgb> pal;
    r = decodePal(data, size, pal);
    if (r == IK_OK && !paletteSwatch(pal, out)) r = IK_E_FORMAT;
    break;
  }
  default: break;
  }
  if (r != IK_OK) out.clear();
  return r;
}

int32_t writeFile(const std::string &path, const Image &img, int32_t quality) {
  if (img.empty()) return IK_E_NOIMAGE;
  const Format f = formatOf(path);
  // A TIFF goes straight into the new file, strip by strip.
  if (f == Format::Tiff) return replaceWith(path, [&img](int fd) { return writeTiffFile(fd, img); });
  Bytes bytes;
  // Room for the uncompressed pixels up front, so the encoders never move a growing buffer.
  bytes.reserve(std::min(maxFileSize, img.stride * size_t(img.height) + 4096 + 256 * 4));
  int32_t r = IK_E_FORMAT;
  switch (f) {
  case Format::Jpeg: r = encodeJpeg(img, quality, bytes); break;
  case Format::Bmp: r = encodeBmp(img, bytes); break;
  case Format::Tga: r = encodeTga(img, bytes); break;
  case Format::Pcx: r = encodePcx(img, bytes); break;
  case Format::Pal:
    r = img.indexed() ? encodePal(img.palette.data(), img.paletteSize, bytes) : IK_E_DEPTH;
    break;
  default: break; // FIF and unknown names cannot be written
  }
  if (r != IK_OK) return r;
  return replaceFile(path, bytes);
}

} // namespace ik::codec
