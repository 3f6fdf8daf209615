// The drive map. Windows paths stay Windows paths in every text the programs keep; they become
// Linux paths only here, at the moment the file system is touched. The old file system ignored
// case, so each component is looked up without regard to case against what is on disk.
#include "win.h"
#include "winpaths.h"

#include <QDir>
#include <QFileInfo>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace win {

namespace {

QString envValue(const char *name) {
  const char *v = std::getenv(name);
  return v && *v ? QString::fromLocal8Bit(v) : QString();
}

bool hasDriveLetter(const QString &path) {
  return path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].unicode() < 128 && path[0].isLetter();
}

QString joinPath(const QString &base, const QString &name) {
  return base.endsWith(QLatin1Char('/')) ? base + name : base + QLatin1Char('/') + name;
}

} // namespace

QString driveRoot() {
  QString root = envValue("QV_ROOT");
  if (root.isEmpty()) {
    QString data = envValue("XDG_DATA_HOME");
    // A relative data home is to be ignored, as the base directory rules say.
    if (data.isEmpty() || QDir::isRelativePath(data))
      data = QDir::homePath() + QStringLiteral("/.local/share");
    root = data + QStringLiteral("/qv/drive_c");
  }
  root = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
  if (!QFileInfo::exists(root)) {
    // The drive holds the settings file and scratch images: nobody else gets to read it.
    QDir().mkpath(QFileInfo(root).absolutePath());
    const QByteArray native = QFile::encodeName(root);
    if (::mkdir(native.constData(), 0700) == 0)
      ::chmod(native.constData(), 0700);
  }
  return root;
}

bool resolveComponents(const QString &base, const QStringList &parts, QString *out, QString *error) {
  // Resolved names below base; ".." never climbs above base, as it never climbed above a drive's root.
  QStringList names;
  bool parentExists = QFileInfo(base).isDir();
  // Whether every component resolved so far exists; ".." keeps it as it was for the parent.
  std::vector<bool> existed;
  for (const QString &part : parts) {
    if (part.isEmpty() || part == QLatin1String("."))
      continue;
    if (part == QLatin1String("..")) {
      if (!names.isEmpty()) {
        names.removeLast();
        existed.pop_back();
        parentExists = existed.empty() ? QFileInfo(base).isDir() : bool(existed.back());
      }
      continue;
    }
    QString chosen = part;
    bool exists = false;
    if (parentExists) {
      const QString dir = names.isEmpty() ? base : joinPath(base, names.join(QLatin1Char('/')));
      const QStringList entries =
          QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
      QStringList matches;
      for (const QString &entry : entries)
        if (entry.compare(part, Qt::CaseInsensitive) == 0)
          matches << entry;
      if (matches.size() > 1) {
        if (error)
          *error = QStringLiteral("\"%1\" is ambiguous in %2: %3 differ only in case")
                       .arg(part, dir, matches.join(QStringLiteral(" and ")));
        return false;
      }
      if (matches.size() == 1) {
        chosen = matches.front();
        exists = QFileInfo(joinPath(dir, chosen)).isDir();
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
  const QString abs = QDir::cleanPath(QFileInfo(linuxPath).absoluteFilePath());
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
  return QFileInfo(QFile::decodeName(exe.c_str())).absolutePath();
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
    if (!QFileInfo(path).isDir() && !QDir().mkdir(path)) ok = false;
  }
  return ok;
}

} // namespace win
