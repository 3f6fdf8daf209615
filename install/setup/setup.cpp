// setup: runs from the first disk of the medium, puts the installer, the unzip library, the
// medium's file list and a note of the medium's folder into the Windows directory, starts the
// installer and ends. It asks nothing and has no window.
//
// The medium is the folder setup lies in: a program started from a desktop has no telling current
// folder, so setup enters its own folder first and takes that as the folder it was started from.
//
// QV_SETUP_NO_START=1 makes setup write "WinExec <program>" to standard output in place of starting
// the installer, so a test can run the whole bootstrap without a second program coming up.
#include "copysetupfile.h"
#include "uzdll20.h"
#include "uzwords.h"
#include "win.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QMessageBox>
#include <cerrno>
#include <cstdio>
#include <QStringList>
#include <unistd.h>

namespace {

using setup::raiseInOutError;
using setup::SetupError;

EXTRACTZIPFILESFn EXTRACTZIPFILES = nullptr;

// The loader's part: without the library beside setup the program does not come up at all.
void bindUnzipLibrary() {
  win::HMODULE module = win::LoadLibrary("uzdll20.dll");
  if (module)
    EXTRACTZIPFILES = reinterpret_cast<EXTRACTZIPFILESFn>(win::GetProcAddress(module, "EXTRACTZIPFILES"));
  if (!EXTRACTZIPFILES)
    throw SetupError("EDllError", "Cannot load uzdll20.dll: " + win::lastLibraryError());
}

QByteArray linuxName(const QString &path) { return win::encodeFileName(win::toLinuxPath(path)); }

void changeDirectory(const QString &folder) {
  if (::chdir(linuxName(folder).constData()) != 0)
    raiseInOutError(errno);
}

// Opens "files.lst" and reads its first line: a medium without its list stops here, before the
// Windows directory is touched.
void testFileList() {
  QFile list(QStringLiteral("files.lst"));
  if (!list.open(QIODevice::ReadOnly))
    raiseInOutError(list.exists() ? EACCES : ENOENT);
  char line[256];
  const qint64 got = list.readLine(line, sizeof line);
  const bool failed = got < 0 && !list.atEnd();
  list.close();
  if (failed)
    raiseInOutError(EIO);
}

void writeStartDirectory(const QString &target, const QString &startDirectory) {
  QFile note(QString::fromLocal8Bit(linuxName(target)));
  if (!note.open(QIODevice::WriteOnly | QIODevice::Truncate))
    raiseInOutError(note.exists() ? EACCES : ENOENT);
  // The folder's name as bytes: a medium folder whose name is not UTF-8 is still found again.
  const QByteArray line = win::encodeFileName(startDirectory) + "\r\n";
  const bool written = note.write(line) == line.size();
  note.close();
  if (!written || note.error() != QFileDevice::NoError)
    raiseInOutError(EIO);
}

// Without the installer there is nothing to hand over to: hand-over files of an earlier run are
// taken away too, so that nothing is left that looks like a medium ready to install from.
[[noreturn]] void failWithoutInstaller(const QString &windowsDirectory, int16_t result) {
  for (const char *handOver : {"\\xyzzy.lst", "\\xyzzy.sdt"})
    QFile::remove(QString::fromLocal8Bit(linuxName(windowsDirectory + handOver)));
  const QString why = result == UZ_OK ? QStringLiteral("the file did not arrive") : ExtractionFailure(result, windowsDirectory);
  throw SetupError("EInOutError", "Cannot extract xyzzy.exe from files1.zip: " + why + ".");
}

void run() {
  const QString programFolder = win::programDirectory();
  bindUnzipLibrary();
  const QString startDirectory = win::toWindowsPath(programFolder);
  changeDirectory(programFolder);
  const QString windowsDirectory = win::GetWindowsDirectory();

  testFileList();
  win::ensureSystemFolders();

  const QString installer = windowsDirectory + "\\xyzzy.exe";
  QFile::remove(QString::fromLocal8Bit(linuxName(installer)));
  const int16_t extracted =
      EXTRACTZIPFILES("files1.zip", "xyzzy.exe", win::encodeFileName(windowsDirectory).constData(), 1, 0);
  if (extracted != UZ_OK || !win::isRegularFile(linuxName(installer)))
    failWithoutInstaller(windowsDirectory, extracted);
  setup::CopySetupFile("uzdll20.dll", windowsDirectory + "\\uzdll20.dll");
  setup::CopySetupFile("files.lst", windowsDirectory + "\\xyzzy.lst");
  writeStartDirectory(windowsDirectory + "\\xyzzy.sdt", startDirectory);

  if (qEnvironmentVariable("QV_SETUP_NO_START") == "1")
    win::setExecProvider([](const QString &program, const QStringList &arguments) {
      std::printf("WinExec %s\n", QFile::encodeName((QStringList{program} + arguments).join(' ')).constData());
      std::fflush(stdout);
      return 33u;
    });
  // The installer works off the medium, so that the medium can be taken out at a disk prompt.
  changeDirectory(windowsDirectory);
  win::WinExec(installer, win::SW_SHOW);
  changeDirectory(startDirectory);
}

// The run time's standard error box; on a desktop it is shown, and it always goes to standard error.
void reportFailure(int argc, char **argv, const SetupError &failure) {
  const QString text = QString("Exception %1 in module setup.\n%2")
                           .arg(QString::fromLatin1(failure.className()), QString::fromStdString(failure.what()));
  std::fprintf(stderr, "Application Error: %s\n", text.toLocal8Bit().constData());
  const bool desktop = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
  if (!desktop || platform == "offscreen" || platform == "minimal")
    return;
  QApplication app(argc, argv);
  QMessageBox box(QMessageBox::Critical, "Application Error", text, QMessageBox::Ok);
  box.exec();
}

} // namespace

int main(int argc, char **argv) {
  try {
    run();
  } catch (const SetupError &failure) {
    reportFailure(argc, argv, failure);
    return 1;
  }
  return 0;
}
