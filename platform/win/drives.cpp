// The drive map. Windows paths stay Windows paths in every text the programs keep; they become
// Linux paths only here, at the moment the file system is touched. The old file system ignored
// case, so each component is looked up without regard to case against what is on disk.
#include "win.h"
#include "winpaths.h"

#include <QDir>
#include <QFileInfo>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

namespace win {

QString decodeFileName(const QByteArray &bytes) {
  QString out;
  out.reserve(bytes.size());
  const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n;) {
    const unsigned char lead = b[i];
    int length = 0;
    char32_t code = 0, least = 0;
    if (lead < 0x80)
      length = 1, code = lead;
    else if (lead >= 0xC2 && lead <= 0xDF)
      length = 2, code = lead & 0x1F, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
      length = 3, code = lead & 0x0F, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
      length = 4, code = lead & 0x07, least = 0x10000;
    bool valid = length > 0 && i + length <= n;
    for (int k = 1; valid && k < length; ++k) {
      if ((b[i + k] & 0xC0) != 0x80)
        valid = false;
      else
        code = (code << 6) | (b[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point are not UTF-8.
    if (valid && (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF))
      valid = false;
    if (!valid) {
      out += QChar(char16_t(0xDC00 + lead));
      ++i;
      continue;
    }
    if (code >= 0x10000) {
      out += QChar(QChar::highSurrogate(code));
      out += QChar(QChar::lowSurrogate(code));
    } else {
      out += QChar(char16_t(code));
    }
    i += length;
  }
  return out;
}

QByteArray encodeFileName(const QString &name) {
  QByteArray out;
  out.reserve(name.size());
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t u = name[i].unicode();
    char32_t code = u;
    if (QChar::isHighSurrogate(u) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
      code = QChar::surrogateToUcs4(u, name[i + 1].unicode());
      ++i;
    } else if (u >= 0xDC80 && u <= 0xDCFF) {
      out += char(u - 0xDC00); // a byte kept from a name that was not UTF-8
      continue;
    } else if (QChar::isSurrogate(u)) {
      code = 0xFFFD;
    }
    if (code < 0x80) {
      out += char(code);
    } else if (code < 0x800) {
      out += char(0xC0 | (code >> 6));
      out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += char(0xE0 | (code >> 12));
      out += char(0x80 | ((code >> 6) & 0x3F));
      out += char(0x80 | (code & 0x3F));
    } else {
      out += char(0xF0 | (code >> 18));
      out += char(0x80 | ((code >> 12) & 0x3F));
      out += char(0x80 | ((code >> 6) & 0x3F));
      out += char(0x80 | (code & 0x3F));
    }
  }
  return out;
}

namespace {

bool statIs(const QString &path, mode_t type) {
  struct stat st;
  return ::stat(encodeFileName(path).constData(), &st) == 0 && (st.st_mode & S_IFMT) == type;
}

QString envValue(const char *name) {
  const char *v = std::getenv(name);
  return v && *v ? decodeFileName(QByteArray(v)) : QString();
}

bool hasDriveLetter(const QString &path) {
  return path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].unicode() < 128 && path[0].isLetter();
}

QString joinPath(const QString &base, const QString &name) {
  return base.endsWith(QLatin1Char('/')) ? base + name : base + QLatin1Char('/') + name;
}

} // namespace

bool isDirectory(const QString &linuxPath) { return statIs(linuxPath, S_IFDIR); }

QStringList folderEntries(const QString &dir) {
  QStringList names;
  std::unique_ptr<DIR, int (*)(DIR *)> d(::opendir(encodeFileName(dir).constData()), ::closedir);
  if (!d)
    return names;
  while (const dirent *e = ::readdir(d.get())) {
    const QByteArray name(e->d_name);
    if (name != "." && name != "..")
      names << decodeFileName(name);
  }
  return names;
}

bool isRegularFile(const QString &linuxPath) { return statIs(linuxPath, S_IFREG); }

QString driveRoot() {
  QString root = envValue("QV_ROOT");
  if (root.isEmpty()) {
    QString data = envValue("XDG_DATA_HOME");
    // A relative data home is to be ignored, as the base directory rules say.
    if (data.isEmpty() || QDir::isRelativePath(data))
      data = QDir::homePath() + QStringLiteral("/.local/share");
    root = data + QStringLiteral("/qv/drive_c");
  }
  if (QDir::isRelativePath(root))
    root = QDir::currentPath() + QLatin1Char('/') + root;
  root = QDir::cleanPath(root);
  struct stat st;
  const QByteArray native = encodeFileName(root);
  if (::stat(native.constData(), &st) != 0) {
    // The drive holds the settings file and scratch images: nobody else gets to read it.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(encodeFileName(root).toStdString()).parent_path(), ec);
    if (::mkdir(native.constData(), 0700) == 0)
      ::chmod(native.constData(), 0700);
  }
  return root;
}

bool resolveComponents(const QString &base, const QStringList &parts, QString *out, QString *error) {
  // Resolved names below base; ".." never climbs above base, as it never climbed above a drive's root.
  QStringList names;
  bool parentExists = isDirectory(base);
  // Whether every component resolved so far exists; ".." keeps it as it was for the parent.
  std::vector<bool> existed;
  for (const QString &part : parts) {
    if (part.isEmpty() || part == QLatin1String("."))
      continue;
    if (part == QLatin1String("..")) {
      if (!names.isEmpty()) {
        names.removeLast();
        existed.pop_back();
        parentExists = existed.empty() ? isDirectory(base) : bool(existed.back());
      }
      continue;
    }
    QString chosen = part;
    bool exists = false;
    if (parentExists) {
      const QString dir = names.isEmpty() ? base : joinPath(base, names.join(QLatin1Char('/')));
      const QStringList entries = folderEntries(dir);
      QStringList matches;
      for (const QString &entry : entries)
        if (entry.compare(part, Qt::CaseInsensitive) == 0)
          matches << entry;
      // The exact spelling names one entry even beside siblings that differ only in case; only a
      // name that fits several and none of them exactly cannot be told apart.
      if (matches.size() > 1 && matches.contains(part))
        matches = QStringList{part};
      if (matches.size() > 1) {
        if (error)
          *error = QStringLiteral("\"%1\" is ambiguous in %2: %3 differ only in case")
                       .arg(part, dir, matches.join(QStringLiteral(" and ")));
        return false;
      }
      if (matches.size() == 1) {
        chosen = matches.front();
        exists = isDirectory(joinPath(dir, chosen));
      }
    }
    names << chosen;
    existed.push_back(exists);
    parentExists = exists;
  }
  *out = names.isEmpty() ? base : joinPath(base, names.join(QLatin1Char('/')));
  return true;
}

QString toLinuxPath(const QString &path, QString *error) {
  if (path.isEmpty()) {
    if (error)
      *error = QStringLiteral("empty path");
    return QString();
  }
  if (!hasDriveLetter(path))
    return path;
  const QChar drive = path[0].toUpper();
  QString base;
  if (drive == QLatin1Char('C'))
    base = driveRoot();
  else if (drive == QLatin1Char('Z'))
    base = QStringLiteral("/");
  else {
    if (error)
      *error = QStringLiteral("drive %1: is not mapped (%2)").arg(drive).arg(path);
    return QString();
  }
  QString rest = path.mid(2);
  rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
  QString out;
  QString why;
  if (!resolveComponents(base, rest.split(QLatin1Char('/')), &out, &why)) {
    if (error)
      *error = path + QStringLiteral(": ") + why;
    return QString();
  }
  return out;
}

QString toWindowsPath(const QString &linuxPath) {
  if (linuxPath.isEmpty())
    return QString();
  if (hasDriveLetter(linuxPath)) {
    QString p = linuxPath;
    p[0] = p[0].toUpper();
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return p;
  }
  const QString abs =
      QDir::cleanPath(QDir::isRelativePath(linuxPath) ? QDir::currentPath() + QLatin1Char('/') + linuxPath : linuxPath);
  const QString root = driveRoot();
  auto under = [](const QString &p, const QString &r) {
    return p == r || (r == QLatin1String("/") ? p.startsWith(r) : p.startsWith(r + QLatin1Char('/')));
  };
  QString rest;
  QString drive = QStringLiteral("Z:");
  if (under(abs, root)) {
    drive = QStringLiteral("C:");
    rest = abs.mid(root.size());
  } else {
    // The drive root may be reached through a symbolic link (a temporary folder, a moved home).
    const QString canonRoot = QFileInfo(root).canonicalFilePath();
    const QString canonAbs = QFileInfo(abs).canonicalFilePath();
    if (!canonRoot.isEmpty() && !canonAbs.isEmpty() && under(canonAbs, canonRoot)) {
      drive = QStringLiteral("C:");
      rest = canonAbs.mid(canonRoot.size());
    } else {
      rest = abs;
    }
  }
  if (!rest.startsWith(QLatin1Char('/')))
    rest.prepend(QLatin1Char('/'));
  rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
  return drive + rest;
}

QString GetWindowsDirectory() { return QStringLiteral("C:\\WINDOWS"); }
QString GetSystemDirectory() { return QStringLiteral("C:\\WINDOWS\\SYSTEM"); }

QString programDirectory() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec)
    return QDir::currentPath();
  const QString path = decodeFileName(QByteArray(exe.c_str()));
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

} // namespace win

namespace win {

bool ensureSystemFolders() {
  // An installed system always had its Windows and system folders; a fresh private drive gets
  // them when a program starts, so the settings file can be written there.
  bool ok = true;
  for (const char *folder : {"C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM"}) {
    QString error;
    const QString path = toLinuxPath(QString::fromLatin1(folder), &error);
    if (path.isEmpty()) {
      ok = false;
      continue;
    }
    if (!isDirectory(path) && ::mkdir(encodeFileName(path).constData(), 0755) != 0)
      ok = false;
  }
  return ok;
}

} // namespace win
