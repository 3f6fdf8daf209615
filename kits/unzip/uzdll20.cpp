// EXTRACTZIPFILES over libzip. The member name given by the caller is the only name ever written:
// stored paths inside the archive are never used, so an archive cannot place a file outside the
// folder. The platform's file-replacing writer writes the member beside its target as a file
// without a name (or, where the file system cannot make one, under a temporary name) and gives it
// its name only after the whole member has been read, which is when libzip checks its CRC; a
// damaged member, a full disk or a cancel thus leave neither a half file nor a stray temporary
// one. A process killed in the middle can leave a named temporary file only on such file systems:
// the next extraction into that folder removes it.
//
// QV_UZ_FREE_SPACE=<bytes> makes the library see no more free space than that, so that a test
// can meet a full disk without filling one.
#include "uzdll20.h"

#include "replacefile.h"
#include "win.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zip.h>

namespace {

using Result = int16_t;

// Temporary files of this library: the prefix, the writing process's id, a hyphen and a counter.
// Names of the older form (without the process id) are ours too. The member's mode is the one
// the archive records; a link in the member's place is replaced, never followed.
files::ReplaceOptions writerOptions(zip_uint32_t mode) {
  files::ReplaceOptions options;
  options.tempPrefix = ".uzdll20-";
  options.agedTempPrefix = ".uz-";
  options.followLinks = false;
  options.mode = (mode & 0111) != 0 ? 0755 : 0644;
  options.unnamedTemporary = true;
  return options;
}

bool nameAcceptable(const QString &member) {
  if (member.isEmpty() || member == "." || member == "..")
    return false;
  for (QChar c : member)
    if (c == '/' || c == '\\' || c == ':' || c.unicode() < 0x20)
      return false;
  return true;
}

bool hasDriveLetter(const QString &path) {
  return path.size() >= 2 && path[1] == ':' && path[0].unicode() < 128 && path[0].isLetter();
}

Result fromErrno(int error) {
  switch (error) {
  case ENOSPC:
  case EDQUOT:
  case EFBIG:
    return UZ_DISK_FULL;
  case EACCES:
  case EPERM:
  case EROFS:
    return UZ_ACCESS_DENIED;
  default:
    return UZ_IO_ERROR;
  }
}

// The index of the member whose whole stored name equals the given one without regard to case;
// an entry that matches with its case too wins over one that matches only without it.
zip_int64_t findMember(zip_t *archive, const QString &member) {
  zip_int64_t found = -1;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char *stored = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
    if (!stored)
      continue;
    const QString name = QString::fromUtf8(stored);
    if (name == member)
      return i;
    if (found < 0 && name.compare(member, Qt::CaseInsensitive) == 0)
      found = i;
  }
  return found;
}

// The unix mode the archive records, or 0 when it records none.
zip_uint32_t recordedMode(zip_t *archive, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0 || opsys != ZIP_OPSYS_UNIX)
    return 0;
  return attributes >> 16;
}

int64_t freeSpace(const QByteArray &folder) {
  struct statvfs fs;
  int64_t available = ::statvfs(folder.constData(), &fs) == 0 ? int64_t(fs.f_bavail) * int64_t(fs.f_frsize) : -1;
  if (const char *cap = std::getenv("QV_UZ_FREE_SPACE"); cap && *cap) {
    const long long limit = std::strtoll(cap, nullptr, 10);
    if (available < 0 || limit < available)
      available = limit;
  }
  return available;
}

struct ArchiveCloser {
  zip_t *archive;
  ~ArchiveCloser() {
    if (archive)
      zip_discard(archive);
  }
};

// Reads the member whole into the open descriptor.
Result copyMember(zip_t *archive, zip_uint64_t index, int fd, int64_t total, UZPROGRESSFn progress, void *context) {
  if (progress && progress(context, 0, total) != 0)
    return UZ_CANCELLED;
  zip_file_t *member = zip_fopen_index(archive, index, 0);
  if (!member)
    return UZ_DAMAGED;
  std::unique_ptr<char[]> buffer(new char[65536]);
  Result result = UZ_OK;
  int64_t done = 0;
  for (;;) {
    const zip_int64_t got = zip_fread(member, buffer.get(), 65536);
    if (got < 0) {
      result = UZ_DAMAGED;
      break;
    }
    if (got == 0)
      break;
    if (!files::writeAll(fd, buffer.get(), size_t(got))) {
      result = fromErrno(errno);
      break;
    }
    done += got;
    // More than the member claims to hold is a damaged (or hostile) member.
    if (done > total) {
      result = UZ_DAMAGED;
      break;
    }
    if (progress && progress(context, done, total) != 0) {
      result = UZ_CANCELLED;
      break;
    }
  }
  if (zip_fclose(member) != 0 && result == UZ_OK)
    result = UZ_DAMAGED;
  return result;
}

int16_t extract(const char *archivePath, const char *memberName, const char *folderPath, UZPROGRESSFn progress,
                void *context) {
  if (!memberName)
    return UZ_NAME_REFUSED;
  const QString member = win::decodeFileName(QByteArray(memberName));
  if (!nameAcceptable(member))
    return UZ_NAME_REFUSED;
  if (!archivePath || !*archivePath)
    return UZ_NO_ARCHIVE;
  if (!folderPath || !*folderPath)
    return UZ_NO_FOLDER;

  const QString archiveFile = win::toLinuxPath(win::decodeFileName(QByteArray(archivePath)));
  if (archiveFile.isEmpty())
    return UZ_NO_ARCHIVE;
  const QString windowsFolder = win::decodeFileName(QByteArray(folderPath));
  const QString folder = win::toLinuxPath(windowsFolder);
  if (folder.isEmpty() || !win::isDirectory(folder))
    return UZ_NO_FOLDER;
  const QByteArray folderBytes = win::encodeFileName(folder);
  if (::access(folderBytes.constData(), W_OK | X_OK) != 0)
    return UZ_ACCESS_DENIED;
  // A Windows folder matches an existing file of the member's name without regard to case, as the
  // old file system did; a Linux folder is taken as it is.
  const QString target = hasDriveLetter(windowsFolder) ? win::toLinuxPath(windowsFolder + "\\" + member)
                                                       : folder + "/" + member;
  if (target.isEmpty())
    return UZ_NO_FOLDER;

  files::removeStaleTemporaries(folderBytes.toStdString(), writerOptions(0));

  int error = 0;
  ArchiveCloser archive{zip_open(win::encodeFileName(archiveFile).constData(), ZIP_RDONLY, &error)};
  if (!archive.archive)
    return UZ_NO_ARCHIVE;
  const zip_int64_t found = findMember(archive.archive, member);
  if (found < 0)
    return UZ_NO_MEMBER;
  const auto index = zip_uint64_t(found);
  const zip_uint32_t mode = recordedMode(archive.archive, index);
  // A link would be written as a file holding its target's name; it is never written at all.
  if ((mode & S_IFMT) == S_IFLNK)
    return UZ_LINK_REFUSED;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive.archive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
    return UZ_DAMAGED;
  const int64_t size = int64_t(st.size);
  if (size < 0)
    return UZ_DAMAGED;
  const int64_t available = freeSpace(folderBytes);
  if (available >= 0 && size > available)
    return UZ_DISK_FULL;

  const int r = files::replaceWith(
      win::encodeFileName(target).toStdString(),
      [&](int fd) { return int(copyMember(archive.archive, index, fd, size, progress, context)); }, writerOptions(mode));
  return r == files::kReplaceFailed ? fromErrno(errno) : Result(r);
}

} // namespace

extern "C" UZ_EXPORT int16_t EXTRACTZIPFILES(const char *archive, const char *member, const char *folder, int16_t, int16_t) {
  try {
    return extract(archive, member, folder, nullptr, nullptr);
  } catch (...) {
    return UZ_IO_ERROR;
  }
}

extern "C" UZ_EXPORT int16_t EXTRACTZIPFILESPROGRESS(const char *archive, const char *member, const char *folder,
                                                     UZPROGRESSFn progress, void *context) {
  try {
    return extract(archive, member, folder, progress, context);
  } catch (...) {
    return UZ_IO_ERROR;
  }
}
