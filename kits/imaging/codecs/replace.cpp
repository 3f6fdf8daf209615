// Putting a store's new content in the place of the file it names, so that whatever happens to
// the process (a failure, a kill, a crash) the file holds its old content or its new one, never a
// mix, and keeps its links, owner, mode, access control list and extended attributes.
//
// The usual way is a temporary file beside the target, synced and renamed over it. Its name is
// short (a fixed prefix, the writer's process id and a counter), so a target whose own name is as
// long as the file system allows still gets one, and the process id tells the next save into the
// folder whether the writer of a temporary file found there is still running.
//
// Where a new file cannot stand in for the old one (more links than one, a folder that takes no
// new files, an owner or attributes that cannot be given), the old file is rewritten in place.
// Before its first byte is overwritten its old content is copied to a leftover file, synced and
// put under a name made of the file's device and inode: beside the file, or in the kit's state
// folder when the file's folder takes no new files. Once the new content is synced the leftover
// is removed. A load or save that finds a leftover for its file puts the old content back.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "codec.h"

namespace ik::codec {

void (*saveStepHook)(const char *step) = nullptr;

namespace {

void step(const char *name) {
  if (saveStepHook) saveStepHook(name);
}

constexpr char kTempPrefix[] = ".ik~";        // then the writer's pid, "-" and a counter
constexpr char kLeftoverPrefix[] = ".ik~old-"; // then the device and the inode

std::string folderOf(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Where leftovers go when a file's own folder takes no new files: private to the user.
std::string stateFolder() {
  const char *state = std::getenv("XDG_STATE_HOME");
  std::string base;
  if (state && state[0] == '/') {
    base = state;
  } else {
    const char *home = std::getenv("HOME");
    if (!home || home[0] != '/') return {};
    base = std::string(home) + "/.local/state";
  }
  return base + "/ikdsp16";
}

bool makeFolders(const std::string &path) {
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    if (::mkdir(path.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

void syncFolder(const std::string &folder) {
  const int d = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d < 0) return;
  (void)::fsync(d);
  ::close(d);
}

int32_t writeAll(int fd, const uint8_t *p, size_t n) {
  size_t done = 0;
  uint64_t started = 0;
  while (done < n) {
    const ssize_t k = ::write(fd, p + done, std::min<size_t>(n - done, size_t(4) << 20));
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return IK_E_FILE;
    done += size_t(k);
    startWriteBack(fd, started, done);
  }
  return IK_OK;
}

// Copies len bytes from one file to the other, at the given offsets; after each piece written
// the hook hears the step's name, when one is given.
int32_t copyRange(int from, off_t fromAt, int to, off_t toAt, off_t len, const char *stepName = nullptr) {
  std::vector<uint8_t> buf(size_t(std::min<off_t>(std::max<off_t>(len, 1), off_t(1) << 20)));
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
    if (stepName) step(stepName);
  }
  return IK_OK;
}

// A new temporary file in the folder; -1 and errno when the folder takes none.
int makeTemporary(const std::string &folder, std::string &name, mode_t mode) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = folder + "/" + kTempPrefix + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Removes the temporary files that saves killed in the middle left in the folder: those whose
// writer is no longer running.
void removeStaleTemporaries(const std::string &folder) {
  std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return;
  const size_t prefix = sizeof kTempPrefix - 1;
  while (const dirent *entry = ::readdir(dir.get())) {
    const char *name = entry->d_name;
    if (std::strncmp(name, kTempPrefix, prefix) != 0) continue;
    char *end = nullptr;
    const long pid = std::strtol(name + prefix, &end, 10);
    if (end == name + prefix || *end != '-' || pid <= 0 || pid == long(::getpid())) continue;
    if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir.get()), name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      (void)::unlinkat(::dirfd(dir.get()), name, 0);
  }
}

// ---- leftovers of rewrites in place ----

struct LeftoverHead {
  char magic[8];
  uint64_t dev, ino;
  uint64_t oldSize, newSize; // the file before and after the rewrite
  uint32_t pathLength;       // the file's path follows the head, then its old content
  uint32_t unused;
};
constexpr char kLeftoverMagic[8] = {'I', 'K', 'O', 'L', 'D', '1', 0, 0};

std::string leftoverName(const struct stat &st) {
  char name[80];
  std::snprintf(name, sizeof name, "%s%llx-%llu", kLeftoverPrefix, static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  return name;
}

// Where a leftover of the file may lie: beside it, then in the state folder.
std::vector<std::string> leftoverFolders(const std::string &target) {
  std::vector<std::string> folders{folderOf(target)};
  if (std::string state = stateFolder(); !state.empty()) folders.push_back(std::move(state));
  return folders;
}

bool readHead(int fd, LeftoverHead &head) {
  return ::pread(fd, &head, sizeof head, 0) == ssize_t(sizeof head) &&
         std::memcmp(head.magic, kLeftoverMagic, sizeof head.magic) == 0 && head.pathLength < 65536;
}

// Puts the leftover's old content back into the open file and removes the leftover. The file
// must be the one the leftover was made from, in one of the states a rewrite passes through
// (unless the rewrite itself, which knows, goes back).
int32_t restoreFrom(const std::string &leftover, int fd, const struct stat &ts, bool &matches, bool ours = false) {
  const int from = ::open(leftover.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  // one that cannot be read may be this file's: it cannot be told otherwise
  matches = from < 0 && errno != ENOENT;
  if (from < 0) return IK_E_FILE;
  LeftoverHead head{};
  struct stat ls {};
  const off_t at = off_t(sizeof head);
  if (!readHead(from, head) || ::fstat(from, &ls) != 0 ||
      uint64_t(ls.st_size) != uint64_t(at) + head.pathLength + head.oldSize) {
    ::close(from);
    return IK_E_FILE;
  }
  // growing, then overwriting, then cutting back
  const uint64_t size = uint64_t(ts.st_size);
  matches = head.dev == uint64_t(ts.st_dev) && head.ino == uint64_t(ts.st_ino) &&
            (ours || (size >= head.oldSize && size <= std::max(head.oldSize, head.newSize)) || size == head.newSize);
  int32_t r = IK_E_FILE;
  if (matches && copyRange(from, at + off_t(head.pathLength), fd, 0, off_t(head.oldSize)) == IK_OK &&
      ::ftruncate(fd, off_t(head.oldSize)) == 0 && ::fsync(fd) == 0)
    r = IK_OK;
  ::close(from);
  if (r == IK_OK && ::unlink(leftover.c_str()) == 0) syncFolder(folderOf(leftover));
  return r;
}

// The old content, with what identifies the file, into a leftover that is synced and named
// before the file is touched; its path, or empty when none could be made.
std::string makeLeftover(const std::string &target, int fd, const struct stat &ts, off_t newSize) {
  for (const std::string &folder : leftoverFolders(target)) {
    if (folder != folderOf(target)) {
      if (!makeFolders(folder)) continue;
      removeStaleTemporaries(folder);
    }
    std::string temp;
    const int out = makeTemporary(folder, temp, 0600);
    if (out < 0) {
      if (errno == EACCES || errno == EPERM || errno == EROFS) continue;
      return {};
    }
    LeftoverHead head{};
    std::memcpy(head.magic, kLeftoverMagic, sizeof head.magic);
    head.dev = uint64_t(ts.st_dev);
    head.ino = uint64_t(ts.st_ino);
    head.oldSize = uint64_t(ts.st_size);
    head.newSize = uint64_t(newSize);
    head.pathLength = uint32_t(std::min<size_t>(target.size(), 65535));
    const std::string name = folder + "/" + leftoverName(ts);
    bool ok = writeAll(out, reinterpret_cast<const uint8_t *>(&head), sizeof head) == IK_OK &&
              writeAll(out, reinterpret_cast<const uint8_t *>(target.data()), head.pathLength) == IK_OK &&
              copyRange(fd, 0, out, off_t(sizeof head + head.pathLength), ts.st_size) == IK_OK;
    step("leftover-written");
    ok = ::fsync(out) == 0 && ok;
    ok = ::close(out) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), name.c_str()) == 0;
    if (!ok) {
      ::unlink(temp.c_str());
      return {};
    }
    syncFolder(folder);
    return name;
  }
  return {};
}

void removeLeftover(const std::string &leftover) {
  if (::unlink(leftover.c_str()) == 0) syncFolder(folderOf(leftover));
}

// ---- extended attributes (the access control list is one of them) ----

std::vector<std::string> attributeNames(int fd, const char *path) {
  std::vector<char> list;
  for (int attempt = 0; attempt < 4; ++attempt) {
    const ssize_t n = fd >= 0 ? ::flistxattr(fd, nullptr, 0) : ::listxattr(path, nullptr, 0);
    if (n <= 0) return {};
    list.resize(size_t(n));
    const ssize_t got = fd >= 0 ? ::flistxattr(fd, list.data(), list.size()) : ::listxattr(path, list.data(), list.size());
    if (got >= 0) {
      list.resize(size_t(got));
      break;
    }
    if (errno != ERANGE) return {};
    list.clear();
  }
  std::vector<std::string> names;
  for (size_t at = 0; at < list.size();) {
    const size_t len = ::strnlen(list.data() + at, list.size() - at);
    if (len) names.emplace_back(list.data() + at, len);
    at += len + 1;
  }
  return names;
}

bool attributeValue(int fd, const char *path, const std::string &name, std::vector<char> &value) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    const ssize_t n = fd >= 0 ? ::fgetxattr(fd, name.c_str(), nullptr, 0) : ::getxattr(path, name.c_str(), nullptr, 0);
    if (n < 0) return false;
    value.resize(size_t(n));
    const ssize_t got =
        fd >= 0 ? ::fgetxattr(fd, name.c_str(), value.data(), value.size()) : ::getxattr(path, name.c_str(), value.data(), value.size());
    if (got >= 0) {
      value.resize(size_t(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

// Gives the new file every extended attribute of the old one (the access control list among
// them, which also sets the group bits of its mode) and takes away an access list that the
// folder's default list gave it but the old file did not have. False when one cannot be given.
bool copyAttributes(const std::string &from, int to) {
  const std::vector<std::string> names = attributeNames(-1, from.c_str());
  std::vector<char> value, present;
  for (const std::string &name : names) {
    if (!attributeValue(-1, from.c_str(), name, value)) return false;
    // what the system gave the new file already (a security label) need not be set again
    if (attributeValue(to, nullptr, name, present) && present == value) continue;
    if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) return false;
  }
  static const std::string acl = "system.posix_acl_access";
  if (std::find(names.begin(), names.end(), acl) == names.end() && attributeValue(to, nullptr, acl, present) &&
      ::fremovexattr(to, acl.c_str()) != 0 && errno != ENODATA)
    return false;
  return true;
}

// ---- the rewrite in place ----

// Copies the finished content into the existing file, which keeps its inode, links and owner.
// The leftover holds the old content from before the first byte changes until the new one is on
// the disk; a failure on the way (a write error, a full disk) puts the old content back at once.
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
  std::string leftover;
  if (readable && old > 0) {
    leftover = makeLeftover(target, fd, ts, size);
    if (leftover.empty()) {
      ::close(fd);
      return IK_E_FILE;
    }
  }
  step("leftover-named");
  int32_t r = size > old ? copyRange(content, old, fd, old, size - old) : IK_OK;
  if (r == IK_OK) r = copyRange(content, 0, fd, 0, common, "overwriting");
  if (r == IK_OK && size < old && ::ftruncate(fd, size) != 0) r = IK_E_FILE;
  if (r == IK_OK && ::fsync(fd) != 0) r = IK_E_FILE;
  step("synced");
  if (r != IK_OK && !leftover.empty()) {
    bool matches = false;
    if (restoreFrom(leftover, fd, ts, matches, true) == IK_OK) leftover.clear();
  } else if (r != IK_OK) {
    if (::ftruncate(fd, old) == 0) (void)::fsync(fd);
  }
  if (::close(fd) != 0 && r == IK_OK) r = IK_E_FILE;
  if (r == IK_OK && !leftover.empty()) removeLeftover(leftover);
  else if (!leftover.empty())
    std::fprintf(stderr, "ikdsp16: the old content of %s is kept in %s\n", target.c_str(), leftover.c_str());
  return r;
}

// The file a path leads to through any symbolic links (the path itself when it is none, or when
// the links end in a name that does not exist yet, which a save then creates); false for a loop
// of links or one that cannot be read.
bool linkTarget(std::string &path) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISLNK(st.st_mode)) return true;
    std::string to(size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
    if (n <= 0 || size_t(n) >= to.size()) return false;
    to.resize(size_t(n));
    if (to[0] != '/') {
      const size_t slash = path.find_last_of('/');
      to = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + to;
    }
    path = to;
  }
  return false;
}

} // namespace

void startWriteBack(int fd, uint64_t &startedTo, uint64_t writtenTo) {
  constexpr uint64_t kRange = uint64_t(4) << 20;
  if (writtenTo < startedTo + kRange) return;
  // Only a hint: where the file system cannot, the sync does it all.
  (void)::sync_file_range(fd, off64_t(startedTo), off64_t(writtenTo - startedTo), SYNC_FILE_RANGE_WRITE);
  startedTo = writtenTo;
}

int32_t settleLeftover(const std::string &path) {
  struct stat ts {};
  if (path.empty() || ::stat(path.c_str(), &ts) != 0 || !S_ISREG(ts.st_mode)) return IK_OK;
  std::string target = path;
  if (!linkTarget(target)) return IK_OK;
  for (const std::string &folder : leftoverFolders(target)) {
    const std::string leftover = folder + "/" + leftoverName(ts);
    struct stat ls {};
    if (::lstat(leftover.c_str(), &ls) != 0 || !S_ISREG(ls.st_mode)) continue;
    int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW); // to tell whether it matches
    bool matches = false;
    const int32_t r = fd >= 0 ? restoreFrom(leftover, fd, ts, matches) : IK_E_FILE;
    if (fd >= 0) ::close(fd);
    if (r == IK_OK || !matches) continue; // restored, or made from another file or an earlier state
    // The file may be half rewritten: it is not shown, and the user is told where its old content is.
    std::fprintf(stderr, "ikdsp16: %s was left half rewritten; its old content is kept in %s\n", target.c_str(),
                 leftover.c_str());
    return IK_E_FILE;
  }
  return IK_OK;
}

int32_t replaceWith(const std::string &path, const std::function<int32_t(int fd)> &write) {
  if (path.empty() || path.back() == '/') return IK_E_FILE;
  std::string target = path;
  if (!linkTarget(target)) return IK_E_FILE; // a loop of links: the link stays as it is
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return IK_E_FILE;
  if (exists) {
    if (!S_ISREG(st.st_mode)) return IK_E_FILE;
    // A read-only file stays as it is, although the rename could replace it and root could write it.
    if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) return IK_E_FILE;
    if (const int32_t r = settleLeftover(target); r != IK_OK) return r;
  }
  const std::string folder = folderOf(target);
  bool inPlace = exists && st.st_nlink > 1;
  removeStaleTemporaries(folder);
  std::string temp;
  int fd = -1;
  if (!inPlace) {
    // The temporary file lies beside the target so that the rename never crosses file systems.
    fd = makeTemporary(folder, temp, 0666);
    if (fd < 0) {
      // A folder that takes no new files may still hold a file that can be written.
      if (!exists || (errno != EACCES && errno != EPERM && errno != EROFS)) return IK_E_FILE;
      inPlace = true;
    } else if (exists) {
      // The owner first: changing it clears the set-id bits that the mode then restores; the
      // attributes last, as an access list sets the mode's group bits again.
      if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
        inPlace = true;
      } else if (::fchmod(fd, st.st_mode & 07777) != 0) {
        ::close(fd);
        ::unlink(temp.c_str());
        return IK_E_FILE;
      } else if (!copyAttributes(target, fd)) {
        inPlace = true;
      }
      if (inPlace) {
        ::close(fd);
        ::unlink(temp.c_str());
        fd = -1;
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
  step("temporary-written");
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

} // namespace ik::codec
