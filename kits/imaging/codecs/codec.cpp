// Choosing a format by extension, the bounded file read, the replace-by-rename write, and the
// small helpers the formats share.
#include "codec.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/mman.h>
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

namespace {

int32_t writeAll(int fd, const uint8_t *p, size_t n) {
  size_t done = 0;
  while (done < n) {
    const ssize_t k = ::write(fd, p + done, n - done);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return IK_E_FILE;
    done += size_t(k);
  }
  return IK_OK;
}

// The file a path leads to through any symbolic links (the path itself when it is none, or when
// the links end in a name that does not exist yet, which a save then creates).
std::string linkTarget(std::string path) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string to(size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
    if (n <= 0 || size_t(n) >= to.size()) return path;
    to.resize(size_t(n));
    if (to[0] != '/') {
      const size_t slash = path.find_last_of('/');
      to = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + to;
    }
    path = to;
  }
  return path; // a loop of links: the open below fails on it
}

// Copies len bytes from one file to the other, at the given offsets.
int32_t copyRange(int from, off_t fromAt, int to, off_t toAt, off_t len, std::vector<uint8_t> &buf) {
  while (len > 0) {
    const ssize_t n = ::pread(from, buf.data(), size_t(std::min<off_t>(len, off_t(buf.size()))), fromAt);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return IK_E_FILE;
    for (ssize_t done = 0; done < n;) {
      const ssize_t k = ::pwrite(to, buf.data() + done, size_t(n - done), toAt + done);
      if (k < 0 && errno == EINTR) continue;
      if (k <= 0) return IK_E_FILE;
      done += k;
    }
    fromAt += n;
    toAt += n;
    len -= n;
  }
  return IK_OK;
}

// Copies the finished content into the existing file, which keeps its inode, links and owner.
// Nothing makes this atomic, so the steps go in the order that can do least harm. What lies past
// the old end is written first: that is where a full disk or a size limit shows, and a failure
// there only has to cut the file back to its old length. The old bytes are then overwritten from
// the content, with a copy of them kept aside that is written back should the overwrite fail (a
// write error, or a file system that needs new room even to overwrite).
int32_t rewriteInPlace(const std::string &target, int content) {
  struct stat cs {};
  if (::fstat(content, &cs) != 0) return IK_E_FILE;
  const off_t size = cs.st_size;
  bool readable = true;
  int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0 && errno == EACCES) {
    // a file we may write but not read: overwritten without a copy to go back to
    readable = false;
    fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  }
  if (fd < 0) return IK_E_FILE;
  struct stat ts {};
  if (::fstat(fd, &ts) != 0) {
    ::close(fd);
    return IK_E_FILE;
  }
  const off_t old = ts.st_size, common = std::min(old, size);
  std::vector<uint8_t> buf(size_t(1) << 20);
  int32_t r = size > old ? copyRange(content, old, fd, old, size - old, buf) : IK_OK;
  int backup = -1;
  if (r == IK_OK && readable && common > 0) {
    backup = ::memfd_create("ik-backup", MFD_CLOEXEC);
    if (backup < 0 || copyRange(fd, 0, backup, 0, common, buf) != IK_OK) r = IK_E_MEMORY;
  }
  bool overwritten = false;
  if (r == IK_OK) {
    overwritten = true;
    r = copyRange(content, 0, fd, 0, common, buf);
  }
  if (r == IK_OK && size < old && ::ftruncate(fd, size) != 0) r = IK_E_FILE;
  if (r == IK_OK && ::fsync(fd) != 0) r = IK_E_FILE;
  if (r != IK_OK) {
    // back to the old bytes and the old length, as far as the file lets us
    if (overwritten && backup >= 0) (void)copyRange(backup, 0, fd, 0, common, buf);
    if (::ftruncate(fd, old) == 0) (void)::fsync(fd);
  }
  if (backup >= 0) ::close(backup);
  if (::close(fd) != 0 && r == IK_OK) r = IK_E_FILE;
  return r;
}

} // namespace

int32_t replaceWith(const std::string &path, const std::function<int32_t(int fd)> &write) {
  if (path.empty() || path.back() == '/') return IK_E_FILE;
  const std::string target = linkTarget(path);
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists) {
    if (!S_ISREG(st.st_mode)) return IK_E_FILE;
    // A read-only file stays as it is, although the rename could replace it and root could write it.
    if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) return IK_E_FILE;
  }
  bool inPlace = exists && st.st_nlink > 1;
  std::string temp;
  int fd = -1;
  if (!inPlace) {
    // The temporary file lies beside the target so that the rename never crosses file systems.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      temp = target + ".~" + std::to_string(::getpid()) + "_" + std::to_string(attempt);
      fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
      // A folder that takes no new files may still hold a file that can be written.
      if (!exists || (errno != EACCES && errno != EPERM)) return IK_E_FILE;
      inPlace = true;
    } else if (exists) {
      // The owner first: changing it clears the set-id bits that the mode then restores.
      if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
        ::close(fd);
        ::unlink(temp.c_str());
        fd = -1;
        inPlace = true;
      } else if (::fchmod(fd, st.st_mode & 07777) != 0) {
        ::close(fd);
        ::unlink(temp.c_str());
        return IK_E_FILE;
      }
    }
  }
  if (inPlace) {
    // The content is made whole in memory before the file is touched.
    const int content = ::memfd_create("ik-store", MFD_CLOEXEC);
    if (content < 0) return IK_E_FILE;
    int32_t r = write(content);
    if (r == IK_OK) r = rewriteInPlace(target, content);
    ::close(content);
    return r;
  }
  int32_t r = write(fd);
  // on the disk before the rename, or a crash could leave the name on an empty file
  if (r == IK_OK && ::fsync(fd) != 0) r = IK_E_FILE;
  if (::close(fd) != 0 && r == IK_OK) r = IK_E_FILE;
  if (r == IK_OK && ::rename(temp.c_str(), target.c_str()) != 0) r = IK_E_FILE;
  if (r != IK_OK) ::unlink(temp.c_str());
  return r;
}

int32_t replaceFile(const std::string &path, const Bytes &bytes) {
  return replaceWith(path, [&bytes](int fd) { return writeAll(fd, bytes.data(), bytes.size()); });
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
