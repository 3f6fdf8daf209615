// Program starts. WinExec never hands a command line to a shell: the line is split into a program
// and its arguments here, and the program is started from that vector.
#include "win.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace win {

namespace {
std::function<unsigned(const QString &, const QStringList &)> execProvider;

constexpr unsigned FileNotFound = 2;
constexpr unsigned AccessDenied = 5;
constexpr unsigned Started = 33;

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
  for (QChar c : commandLine) {
    if (c == '"') {
      quoted = !quoted;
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

void setExecProvider(std::function<unsigned(const QString &, const QStringList &)> provider) {
  execProvider = std::move(provider);
}

} // namespace win
