// Libraries opened and bound by name. A kit is an ordinary shared library under its historic file
// name; it is looked for where the old loader looked: beside the program, then in the system folder.
#include "win.h"
#include "winpaths.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace win {

namespace {

thread_local QString lastError;

QString dlMessage() {
  const char *e = dlerror();
  return e ? QString::fromLocal8Bit(e) : QStringLiteral("unknown error");
}

// The file behind a bare name in one folder, or empty when it is not there.
QString findIn(const QString &folder, const QString &name, QString *error) {
  QString path;
  if (folder.isEmpty() || !resolveComponents(folder, {name}, &path, error))
    return QString();
  return isRegularFile(path) ? path : QString();
}

} // namespace

HMODULE LoadLibrary(const QString &fileName) {
  if (fileName.isEmpty()) {
    lastError = QStringLiteral("no library name given");
    return nullptr;
  }
  QString path;
  QString error;
  const bool hasPath = fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ||
                       (fileName.size() >= 2 && fileName[1] == QLatin1Char(':'));
  if (hasPath) {
    path = toLinuxPath(fileName, &error);
    if (path.isEmpty()) {
      lastError = error;
      return nullptr;
    }
  } else {
    const QString programFolder = programDirectory();
    path = findIn(programFolder, fileName, &error);
    QString systemFolder;
    if (path.isEmpty() && error.isEmpty()) {
      systemFolder = toLinuxPath(GetSystemDirectory(), &error);
      path = findIn(systemFolder, fileName, &error);
    }
    if (path.isEmpty()) {
      lastError = !error.isEmpty() ? error
                                   : QStringLiteral("%1 was found neither in %2 nor in %3")
                                         .arg(fileName, programFolder, GetSystemDirectory());
      return nullptr;
    }
  }
  // A name without a slash would make dlopen search the system's library path instead.
  if (!path.contains(QLatin1Char('/')))
    path.prepend(QStringLiteral("./"));
  dlerror();
  void *module = dlopen(encodeFileName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    lastError = dlMessage();
    return nullptr;
  }
  lastError.clear();
  return module;
}

void *GetProcAddress(HMODULE module, const char *name) {
  if (!module || !name) {
    lastError = QStringLiteral("no library or no name given");
    return nullptr;
  }
  dlerror();
  void *address = dlsym(module, name);
  if (!address)
    lastError = dlMessage();
  return address;
}

void FreeLibrary(HMODULE module) {
  if (module && dlclose(module) != 0)
    lastError = dlMessage();
}

QString lastLibraryError() { return lastError; }

} // namespace win
