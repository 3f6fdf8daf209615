// Program starts. Neither WinExec nor ShellExecute hands a command line to a shell: the line is
// split into a program and its arguments here, and the program is started from that vector.
#include "win.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace win {

namespace {
std::function<unsigned(const QString &, const QStringList &)> execProvider;

constexpr unsigned FileNotFound = 2;
constexpr unsigned PathNotFound = 3;
constexpr unsigned AccessDenied = 5;
constexpr unsigned BadFormat = 11;
constexpr unsigned NoAssociation = 31;
constexpr unsigned Started = 33;
constexpr unsigned ShellStarted = 42;

bool hasFolder(const QString &program) {
  return program.contains('\\') || program.contains('/') || (program.size() >= 2 && program[1] == ':');
}

QString locate(const QString &program) {
  if (hasFolder(program))
    return toLinuxPath(program);
  const QString folders[] = {QDir::currentPath(), toLinuxPath(GetWindowsDirectory()), toLinuxPath(GetSystemDirectory())};
  for (const QString &folder : folders) {
    if (folder.isEmpty())
      continue;
    const QString candidate = toLinuxPath(toWindowsPath(folder) + "\\" + program);
    if (!candidate.isEmpty() && QFileInfo::exists(candidate))
      return candidate;
  }
  return QStandardPaths::findExecutable(program);
}
} // namespace

QStringList splitCommandLine(const QString &commandLine) {
  QStringList parts;
  QString current;
  bool quoted = false, any = false;
  for (qsizetype i = 0; i < commandLine.size(); ++i) {
    const QChar c = commandLine[i];
    if (c == '\\') {
      qsizetype run = 0;
      while (i + run < commandLine.size() && commandLine[i + run] == '\\')
        ++run;
      any = true;
      if (i + run >= commandLine.size() || commandLine[i + run] != '"') {
        current += QString(run, '\\'); // backslashes not before a quote are plain characters
        i += run - 1;
        continue;
      }
      // Before a quote, backslashes pair up; an odd one out makes the quote a plain character.
      current += QString(run / 2, '\\');
      if (run % 2) {
        current += '"';
        i += run;
      } else {
        i += run - 1;
      }
      continue;
    }
    if (c == '"') {
      if (quoted && i + 1 < commandLine.size() && commandLine[i + 1] == '"') {
        current += '"'; // a doubled quote inside quotes is one quote
        ++i;
      } else {
        quoted = !quoted;
      }
      any = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
      if (any)
        parts << current;
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any)
    parts << current;
  return parts;
}

unsigned WinExec(const QString &commandLine, int /*show*/) {
  QStringList parts = splitCommandLine(commandLine);
  if (parts.isEmpty() || parts.first().isEmpty())
    return FileNotFound;
  const QString program = locate(parts.takeFirst());
  if (program.isEmpty())
    return FileNotFound;
  const QFileInfo info(program);
  if (!info.exists())
    return FileNotFound;
  if (!info.isFile() || !info.isExecutable())
    return AccessDenied;
  if (execProvider)
    return execProvider(info.absoluteFilePath(), parts);
  return QProcess::startDetached(info.absoluteFilePath(), parts) ? Started : AccessDenied;
}

namespace {

// A file named for the shell: a path with a folder goes through the drive map, relative to the
// working folder; a bare name is looked for in the working folder first, then where WinExec looks.
QString locateFor(const QString &file, const QString &folder) {
  if (hasFolder(file)) {
    const bool rooted = file.startsWith('/') || file.startsWith('\\') || (file.size() >= 2 && file[1] == ':');
    return rooted ? toLinuxPath(file) : toLinuxPath(toWindowsPath(folder) + "\\" + file);
  }
  const QString here = toLinuxPath(toWindowsPath(folder) + "\\" + file);
  if (!here.isEmpty() && QFileInfo::exists(here))
    return here;
  return locate(file);
}

// What xdg-mime answers to a query, trimmed; empty when it has no answer or cannot be asked.
QString askXdgMime(const QString &xdgMime, const QStringList &arguments) {
  QProcess query;
  query.setProgram(xdgMime);
  query.setArguments(arguments);
  query.setStandardInputFile(QProcess::nullDevice());
  query.setStandardErrorFile(QProcess::nullDevice());
  query.start(QIODevice::ReadOnly);
  // The desktop's database answers at once; a query that hangs counts as no answer.
  if (!query.waitForFinished(10000)) {
    query.kill();
    query.waitForFinished(1000);
    return QString();
  }
  if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
    return QString();
  return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

// Whether the desktop names a default application for the file's type. Without xdg-mime to ask,
// xdg-open is left to decide, as before.
bool hasDefaultApplication(const QString &path) {
  const QString xdgMime = QStandardPaths::findExecutable("xdg-mime");
  if (xdgMime.isEmpty())
    return true;
  const QString type = askXdgMime(xdgMime, {"query", "filetype", path});
  return !type.isEmpty() && !askXdgMime(xdgMime, {"query", "default", type}).isEmpty();
}

unsigned start(const QString &program, const QStringList &arguments, const QString &folder) {
  if (execProvider)
    return execProvider(program, arguments);
  return QProcess::startDetached(program, arguments, folder) ? ShellStarted : 0;
}

} // namespace

unsigned ShellExecute(const QString &operation, const QString &file, const QString &parameters,
                      const QString &directory, int /*show*/) {
  if (!operation.isEmpty() && operation.compare("open", Qt::CaseInsensitive) != 0)
    return NoAssociation;
  QString folder = QDir::currentPath();
  if (!directory.isEmpty()) {
    folder = toLinuxPath(directory);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
      return PathNotFound;
  }
  if (file.isEmpty())
    return FileNotFound;
  const QString path = locateFor(file, folder);
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists())
    return FileNotFound;
  if (info.isFile() && info.isExecutable()) {
    const unsigned result = start(info.absoluteFilePath(), splitCommandLine(parameters), folder);
    if (result != 0)
      return result;
    // The start failed: a file that cannot be read, or one that is no program after all.
    return info.isReadable() ? BadFormat : AccessDenied;
  }
  if (!info.isReadable())
    return AccessDenied;
  // A document or a folder: the desktop opens it with the program it associates with the type.
  // xdg-open starts even when nothing opens the type and only then fails on its own, where no one
  // sees it; so the desktop is asked first whether any program is set for the type.
  const QString opener = QStandardPaths::findExecutable("xdg-open");
  if (opener.isEmpty() || !hasDefaultApplication(info.absoluteFilePath()))
    return NoAssociation;
  const unsigned result = start(opener, {info.absoluteFilePath()}, folder);
  return result != 0 ? result : NoAssociation;
}

void setExecProvider(std::function<unsigned(const QString &, const QStringList &)> provider) {
  execProvider = std::move(provider);
}

} // namespace win
