// The usual way is a temporary file beside the target, synced and renamed over it.
//
// Where a new file cannot stand in for the old one and the caller allows it, the old file is
// rewritten in place. Before its first byte is overwritten its old content is copied to a leftover
// file, synced and put under a name made of the file's device and inode: beside the file, or in the
// writer's state folder when the file's folder takes no new files. Once the new content is synced
// the leftover is removed. A read or write that finds a leftover for its file puts the old content
// back.
#include "replacefile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace files {

void (*stepHook)(const char *step) = nullptr;

namespace {

void step(const char *name) {
  if (stepHook) stepHook(name);
}

// Fails with the given errno, which the clean-up on the way out must not change.
int failed(int error) {
  errno = error;
  return kReplaceFailed;
}

constexpr char kLeftoverTag[] = "old-"; // after the temporary prefix, then the device and the inode

std::string folderOf(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Where leftovers go when a file's own folder takes no new files: private to the user.
std::string stateFolder(const ReplaceOptions &options) {
  const char *state = std::getenv("XDG_STATE_HOME");
  std::string base;
  if (state && state[0] == '/') {
    base = state;
  } else {
    const char *home = std::getenv("HOME");
    if (!home || home[0] != '/') return {};
    base = std::string(home) + "/.local/state";
  }
  return base + "/" + options.owner;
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

// Copies len bytes from one file to the other, at the given offsets; after each piece written
// the hook hears the step's name, when one is given.
bool copyRange(int from, off_t fromAt, int to, off_t toAt, off_t len, const char *stepName = nullptr) {
  std::vector<uint8_t> buf(size_t(std::min<off_t>(std::max<off_t>(len, 1), off_t(1) << 20)));
  while (len > 0) {
    const ssize_t n = ::pread(from, buf.data(), size_t(std::min<off_t>(len, off_t(buf.size()))), fromAt);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    for (ssize_t done = 0; done < n;) {
      const ssize_t k = ::pwrite(to, buf.data() + done, size_t(n - done), toAt + done);
      if (k < 0 && errno == EINTR) continue;
      if (k == 0) errno = ENOSPC;
      if (k <= 0) return false;
      done += k;
    }
    fromAt += n;
    toAt += n;
    len -= n;
    if (stepName) step(stepName);
  }
  return true;
}

std::string temporaryName(const std::string &folder, const ReplaceOptions &options) {
  static std::atomic<unsigned> counter{0};
  return folder + "/" + options.tempPrefix + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// A new temporary file in the folder; -1 and errno when the folder takes none.
int makeTemporary(const std::string &folder, std::string &name, mode_t mode, const ReplaceOptions &options) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = temporaryName(folder, options);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Gives the complete file without a name a temporary name beside the target; false and errno.
bool nameTemporary(int fd, const std::string &folder, std::string &name, const ReplaceOptions &options) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = temporaryName(folder, options);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) break;
  }
  name.clear();
  return false;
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

std::string leftoverName(const struct stat &st, const ReplaceOptions &options) {
  char name[80];
  std::snprintf(name, sizeof name, "%s%llx-%llu", kLeftoverTag, static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  return options.tempPrefix + name;
}

// Where a leftover of the file may lie: beside it, then in the state folder.
std::vector<std::string> leftoverFolders(const std::string &target, const ReplaceOptions &options) {
  std::vector<std::string> folders{folderOf(target)};
  if (std::string state = stateFolder(options); !state.empty()) folders.push_back(std::move(state));
  return folders;
}

bool readHead(int fd, LeftoverHead &head) {
  return ::pread(fd, &head, sizeof head, 0) == ssize_t(sizeof head) &&
         std::memcmp(head.magic, kLeftoverMagic, sizeof head.magic) == 0 && head.pathLength < 65536;
}

// Puts the leftover's old content back into the open file and removes the leftover. The file
// must be the one the leftover was made from, in one of the states a rewrite passes through
// (unless the rewrite itself, which knows, goes back).
bool restoreFrom(const std::string &leftover, int fd, const struct stat &ts, bool &matches, bool ours = false) {
  const int from = ::open(leftover.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  // one that cannot be read may be this file's: it cannot be told otherwise
  matches = from < 0 && errno != ENOENT;
  if (from < 0) return false;
  LeftoverHead head{};
  struct stat ls {};
  const off_t at = off_t(sizeof head);
  if (!readHead(from, head) || ::fstat(from, &ls) != 0 ||
      uint64_t(ls.st_size) != uint64_t(at) + head.pathLength + head.oldSize) {
    ::close(from);
    return false;
  }
  // growing, then overwriting, then cutting back
  const uint64_t size = uint64_t(ts.st_size);
  matches = head.dev == uint64_t(ts.st_dev) && head.ino == uint64_t(ts.st_ino) &&
            (ours || (size >= head.oldSize && size <= std::max(head.oldSize, head.newSize)) || size == head.newSize);
  const bool restored = matches && copyRange(from, at + off_t(head.pathLength), fd, 0, off_t(head.oldSize)) &&
                        ::ftruncate(fd, off_t(head.oldSize)) == 0 && ::fsync(fd) == 0;
  ::close(from);
  if (restored && ::unlink(leftover.c_str()) == 0) syncFolder(folderOf(leftover));
  return restored;
}

// The old content, with what identifies the file, into a leftover that is synced and named
// before the file is touched; its path, or empty when none could be made.
std::string makeLeftover(const std::string &target, int fd, const struct stat &ts, off_t newSize,
                         const ReplaceOptions &options) {
  for (const std::string &folder : leftoverFolders(target, options)) {
    if (folder != folderOf(target)) {
      if (!makeFolders(folder)) continue;
      removeStaleTemporaries(folder, options);
    }
    std::string temp;
    const int out = makeTemporary(folder, temp, 0600, options);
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
    const std::string name = folder + "/" + leftoverName(ts, options);
    bool ok = writeAll(out, &head, sizeof head) && writeAll(out, target.data(), head.pathLength) &&
              copyRange(fd, 0, out, off_t(sizeof head + head.pathLength), ts.st_size);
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
int rewriteInPlace(const std::string &target, int content, const ReplaceOptions &options) {
  struct stat cs {};
  if (::fstat(content, &cs) != 0) return kReplaceFailed;
  const off_t size = cs.st_size;
  bool readable = true;
  int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0 && errno == EACCES) {
    // a file we may write but not read: overwritten without a copy to go back to
    readable = false;
    fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  }
  if (fd < 0) return kReplaceFailed;
  struct stat ts {};
  if (::fstat(fd, &ts) != 0) {
    const int error = errno;
    ::close(fd);
    return failed(error);
  }
  const off_t old = ts.st_size, common = std::min(old, size);
  std::string leftover;
  if (readable && old > 0) {
    leftover = makeLeftover(target, fd, ts, size, options);
    if (leftover.empty()) {
      const int error = errno;
      ::close(fd);
      return failed(error);
    }
  }
  step("leftover-named");
  bool ok = size <= old || copyRange(content, old, fd, old, size - old);
  ok = ok && copyRange(content, 0, fd, 0, common, "overwriting");
  ok = ok && (size >= old || ::ftruncate(fd, size) == 0);
  ok = ok && ::fsync(fd) == 0;
  int error = errno;
  step("synced");
  if (!ok && !leftover.empty()) {
    bool matches = false;
    if (restoreFrom(leftover, fd, ts, matches, true)) leftover.clear();
  } else if (!ok) {
    if (::ftruncate(fd, old) == 0) (void)::fsync(fd);
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && !leftover.empty()) removeLeftover(leftover);
  else if (!leftover.empty())
    std::fprintf(stderr, "%s: the old content of %s is kept in %s\n", options.owner.c_str(), target.c_str(),
                 leftover.c_str());
  return ok ? 0 : failed(error);
}

// The file a path leads to through any symbolic links (the path itself when it is none, or when
// the links end in a name that does not exist yet, which a write then creates); false for a loop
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
  errno = ELOOP;
  return false;
}

// Writes the content through the temporary file fd (named temp, or without a name yet) and puts
// it in the target's place.
int replaceThrough(int fd, std::string &temp, const std::string &target, const std::function<int(int fd)> &write,
                   const ReplaceOptions &options) {
  int r = write(fd);
  step("temporary-written");
  int error = errno;
  if (r == 0 && options.mode >= 0 && ::fchmod(fd, mode_t(options.mode) & 07777) != 0) r = kReplaceFailed;
  // on the disk before the rename, or a crash could leave the name on an empty file
  if (r == 0 && ::fsync(fd) != 0) r = kReplaceFailed;
  if (r == 0 && temp.empty() && !nameTemporary(fd, folderOf(target), temp, options)) r = kReplaceFailed;
  if (r == kReplaceFailed) error = errno;
  if (::close(fd) != 0 && r == 0) r = kReplaceFailed, error = errno;
  if (r == 0 && ::rename(temp.c_str(), target.c_str()) != 0) r = kReplaceFailed, error = errno;
  if (r != 0 && !temp.empty()) ::unlink(temp.c_str());
  if (r == kReplaceFailed) errno = error;
  return r;
}

} // namespace

void removeStaleTemporaries(const std::string &folder, const ReplaceOptions &options) {
  std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return;
  const std::string &prefix = options.tempPrefix, &aged = options.agedTempPrefix;
  const time_t now = std::time(nullptr);
  while (const dirent *entry = ::readdir(dir.get())) {
    const char *name = entry->d_name;
    struct stat st {};
    bool stale = false;
    if (std::strncmp(name, prefix.c_str(), prefix.size()) == 0) {
      char *end = nullptr;
      const long pid = std::strtol(name + prefix.size(), &end, 10);
      stale = end != name + prefix.size() && *end == '-' && pid > 0 && pid != long(::getpid()) &&
              ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
    } else if (!aged.empty() && std::strncmp(name, aged.c_str(), aged.size()) == 0) {
      stale = ::fstatat(::dirfd(dir.get()), name, &st, AT_SYMLINK_NOFOLLOW) == 0 && now - st.st_mtime > 600;
    }
    if (stale && ::fstatat(::dirfd(dir.get()), name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      (void)::unlinkat(::dirfd(dir.get()), name, 0);
  }
}

bool writeAll(int fd, const void *data, size_t size) {
  const auto *p = static_cast<const uint8_t *>(data);
  size_t done = 0;
  uint64_t started = 0;
  while (done < size) {
    const ssize_t k = ::write(fd, p + done, std::min<size_t>(size - done, size_t(4) << 20));
    if (k < 0 && errno == EINTR) continue;
    if (k == 0) errno = ENOSPC;
    if (k <= 0) return false;
    done += size_t(k);
    startWriteBack(fd, started, done);
  }
  return true;
}

void startWriteBack(int fd, uint64_t &startedTo, uint64_t writtenTo) {
  constexpr uint64_t kRange = uint64_t(4) << 20;
  if (writtenTo < startedTo + kRange) return;
  // Only a hint: where the file system cannot, the sync does it all.
  (void)::sync_file_range(fd, off64_t(startedTo), off64_t(writtenTo - startedTo), SYNC_FILE_RANGE_WRITE);
  startedTo = writtenTo;
}

int settleLeftover(const std::string &path, const ReplaceOptions &options) {
  struct stat ts {};
  if (path.empty() || ::stat(path.c_str(), &ts) != 0 || !S_ISREG(ts.st_mode)) return 0;
  std::string target = path;
  if (!linkTarget(target)) return 0;
  for (const std::string &folder : leftoverFolders(target, options)) {
    const std::string leftover = folder + "/" + leftoverName(ts, options);
    struct stat ls {};
    if (::lstat(leftover.c_str(), &ls) != 0 || !S_ISREG(ls.st_mode)) continue;
    int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW); // to tell whether it matches
    bool matches = false;
    const bool restored = fd >= 0 && restoreFrom(leftover, fd, ts, matches);
    if (fd >= 0) ::close(fd);
    if (restored || !matches) continue; // restored, or made from another file or an earlier state
    // The file may be half rewritten: it is not taken, and the user is told where its old content is.
    std::fprintf(stderr, "%s: %s was left half rewritten; its old content is kept in %s\n", options.owner.c_str(),
                 target.c_str(), leftover.c_str());
    return failed(EIO);
  }
  return 0;
}

int replaceWith(const std::string &path, const std::function<int(int fd)> &write, const ReplaceOptions &options) {
  if (path.empty() || path.back() == '/') return failed(EINVAL);
  std::string target = path;
  if (options.followLinks && !linkTarget(target)) return kReplaceFailed; // a loop of links: the link stays as it is
  struct stat st {};
  bool exists = (options.followLinks ? ::stat(target.c_str(), &st) : ::lstat(target.c_str(), &st)) == 0;
  if (!exists && errno != ENOENT) return kReplaceFailed;
  // a name that is not followed (a link, say) is replaced as a name, and nothing of it carries over
  if (exists && !options.followLinks && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) exists = false;
  if (exists) {
    if (!S_ISREG(st.st_mode)) return failed(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    // A read-only file stays as it is, although the rename could replace it and root could write it.
    if (options.refuseReadOnly && ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0))
      return failed(EACCES);
    if (options.rewriteInPlace && settleLeftover(target, options) != 0) return kReplaceFailed;
  }
  const bool carry = exists && options.mode < 0;
  const std::string folder = folderOf(target);
  bool inPlace = options.rewriteInPlace && exists && st.st_nlink > 1;
  removeStaleTemporaries(folder, options);
  std::string temp;
  int fd = -1;
  if (!inPlace) {
    // The temporary file lies beside the target so that the rename never crosses file systems.
    const mode_t mode = options.mode >= 0 ? 0600 : 0666;
    fd = options.unnamedTemporary ? ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode) : -1;
    if (fd < 0) fd = makeTemporary(folder, temp, mode, options);
    if (fd < 0) {
      // A folder that takes no new files may still hold a file that can be written.
      if (!options.rewriteInPlace || !exists || (errno != EACCES && errno != EPERM && errno != EROFS))
        return kReplaceFailed;
      inPlace = true;
    } else if (carry) {
      // The owner first: changing it clears the set-id bits that the mode then restores; the
      // attributes last, as an access list sets the mode's group bits again. Where they cannot be
      // given, only a rewrite in place keeps them.
      if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
        inPlace = options.rewriteInPlace;
      } else if (::fchmod(fd, st.st_mode & 07777) != 0) {
        const int error = errno;
        ::close(fd);
        if (!temp.empty()) ::unlink(temp.c_str());
        return failed(error);
      } else if (!copyAttributes(target, fd)) {
        inPlace = options.rewriteInPlace;
      }
      if (inPlace) {
        ::close(fd);
        if (!temp.empty()) ::unlink(temp.c_str());
        fd = -1;
      }
    }
  }
  if (inPlace) {
    // The content is made whole in memory before the file is touched.
    const int content = ::memfd_create("replace", MFD_CLOEXEC);
    if (content < 0) return kReplaceFailed;
    int r = write(content);
    if (r == 0) r = rewriteInPlace(target, content, options);
    const int error = errno;
    ::close(content);
    errno = error;
    return r;
  }
  return replaceThrough(fd, temp, target, write, options);
}

int replaceFile(const std::string &path, const void *data, size_t size, const ReplaceOptions &options) {
  return replaceWith(
      path, [data, size](int fd) { return writeAll(fd, data, size) ? 0 : kReplaceFailed; }, options);
}

} // namespace files
