// EXTRACTZIPFILES over libzip. The member name given by the caller is the only name ever written:
// stored paths inside the archive are never used, so an archive cannot place a file outside the
// folder. The member is written beside its target under a temporary name and renamed only after
// the whole member has been read, which is when libzip checks its CRC; a damaged member thus
// leaves neither a half file nor a stray temporary one.
#include "uzdll20.h"

#include "win.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace {

enum Result : int16_t {
  Ok = 0,
  NoArchive = 1,
  NoMember = 2,
  NameRefused = 3,
  FolderBad = 4,
  Damaged = 5,
  Other = 6,
};

bool nameAcceptable(const QString &member) {
  if (member.isEmpty() || member == "." || member == "..")
    return false;
  for (QChar c : member)
    if (c == '/' || c == '\\' || c == ':' || c.unicode() < 0x20)
      return false;
  return true;
}

bool hasDriveLetter(const QString &path) { return path.size() >= 2 && path[1] == ':' && path[0].isLetter(); }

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

bool recordsExecute(zip_t *archive, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0)
    return false;
  return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & 0111) != 0;
}

struct ArchiveCloser {
  zip_t *archive;
  ~ArchiveCloser() {
    if (archive)
      zip_discard(archive);
  }
};

// Reads the member whole into the open descriptor.
Result copyMember(zip_t *archive, zip_uint64_t index, int fd) {
  zip_file_t *member = zip_fopen_index(archive, index, 0);
  if (!member)
    return Damaged;
  char buffer[65536];
  Result result = Ok;
  for (;;) {
    const zip_int64_t got = zip_fread(member, buffer, sizeof buffer);
    if (got < 0) {
      result = Damaged;
      break;
    }
    if (got == 0)
      break;
    const char *p = buffer;
    zip_int64_t left = got;
    while (left > 0) {
      const ssize_t put = ::write(fd, p, size_t(left));
      if (put < 0 && errno == EINTR)
        continue;
      if (put <= 0) {
        result = Other;
        break;
      }
      p += put;
      left -= put;
    }
    if (result != Ok)
      break;
  }
  if (zip_fclose(member) != 0 && result == Ok)
    result = Damaged;
  return result;
}

int16_t extract(const char *archivePath, const char *memberName, const char *folderPath) {
  if (!memberName)
    return NameRefused;
  const QString member = QString::fromUtf8(memberName);
  if (!nameAcceptable(member))
    return NameRefused;
  if (!archivePath || !*archivePath)
    return NoArchive;
  if (!folderPath || !*folderPath)
    return FolderBad;

  const QString archiveFile = win::toLinuxPath(QString::fromUtf8(archivePath));
  if (archiveFile.isEmpty())
    return NoArchive;
  const QString windowsFolder = QString::fromUtf8(folderPath);
  const QString folder = win::toLinuxPath(windowsFolder);
  const QFileInfo folderInfo(folder);
  if (folder.isEmpty() || !folderInfo.isDir() || !folderInfo.isWritable())
    return FolderBad;
  // A Windows folder matches an existing file of the member's name without regard to case, as the
  // old file system did; a Linux folder is taken as it is.
  QString target = hasDriveLetter(windowsFolder) ? win::toLinuxPath(windowsFolder + "\\" + member)
                                                 : folder + "/" + member;
  if (target.isEmpty())
    return FolderBad;

  int error = 0;
  ArchiveCloser archive{zip_open(QFile::encodeName(archiveFile).constData(), ZIP_RDONLY, &error)};
  if (!archive.archive)
    return NoArchive;
  const zip_int64_t index = findMember(archive.archive, member);
  if (index < 0)
    return NoMember;

  QByteArray temp = QFile::encodeName(folder + "/.uz-" + member.left(32) + ".XXXXXX");
  const int fd = ::mkstemp(temp.data());
  if (fd < 0)
    return FolderBad;
  Result result = copyMember(archive.archive, zip_uint64_t(index), fd);
  if (result == Ok && ::fchmod(fd, recordsExecute(archive.archive, zip_uint64_t(index)) ? 0755 : 0644) != 0)
    result = Other;
  if (::close(fd) != 0 && result == Ok)
    result = Other;
  if (result == Ok && ::rename(temp.constData(), QFile::encodeName(target).constData()) != 0)
    result = Other;
  if (result != Ok)
    ::unlink(temp.constData());
  return result;
}

} // namespace

extern "C" UZ_EXPORT int16_t EXTRACTZIPFILES(const char *archive, const char *member, const char *folder, int16_t, int16_t) {
  try {
    return extract(archive, member, folder);
  } catch (...) {
    return Other;
  }
}
