// Stand-ins for the operating-system calls the programs make: the drive map, the Windows and
// system folders, libraries opened and bound by name.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace win {

// ---- file names ----
// A Linux file name is bytes. Names that are valid UTF-8 read as their text; every byte of a name
// that is not keeps its value as a lone surrogate (U+DC80 + byte), so that the name survives the
// trip through a QString and comes back as the same bytes. Touch the file system with
// encodeFileName, never with the toolkit's lossy conversion.
QString decodeFileName(const QByteArray &bytes);
QByteArray encodeFileName(const QString &name);
// File tests on such names.
bool isDirectory(const QString &linuxPath);
bool isRegularFile(const QString &linuxPath);

// ---- drive map ----
// "C:" is a private per-user folder (QV_ROOT, else $XDG_DATA_HOME/qv/drive_c, made with mode 0700);
// "Z:" is "/". A path without a drive letter is a Linux path and is used as it is.
QString driveRoot(); // the Linux folder behind "C:"

// The Linux path behind a Windows or Linux path. Each component is matched without regard to
// case against what exists; components that do not exist yet keep their spelling. Returns an
// empty string (and sets *error when given) when a component matches two names that differ only
// in case, or when the drive letter is not mapped.
QString toLinuxPath(const QString &path, QString *error = nullptr);
// The Windows form of a Linux path ("Z:\..." or "C:\..." when it lies under the drive root).
QString toWindowsPath(const QString &linuxPath);

QString GetWindowsDirectory(); // "C:\WINDOWS"
QString GetSystemDirectory();  // "C:\WINDOWS\SYSTEM"
QString programDirectory();    // the running program's folder (Linux form)
// Makes "C:\WINDOWS" and "C:\WINDOWS\SYSTEM" when they are missing; false when one cannot be made.
bool ensureSystemFolders();

// ---- libraries ----
using HMODULE = void *;
// Opens a library by file name: the program's folder first, then the system folder. A name with a
// path is opened as it is. Null on failure; lastLibraryError() says why.
HMODULE LoadLibrary(const QString &fileName);
void *GetProcAddress(HMODULE module, const char *name);
void FreeLibrary(HMODULE module);
QString lastLibraryError();

// ---- small providers; each setter replaces the real source for tests, nullptr restores it ----

// Percent of memory still available (0..100), as the status bar shows it.
int GetFreeSystemResources();
void setFreeResourcesProvider(std::function<int()> provider);

// The local date and time.
QDateTime currentDateTime();
void setClockProvider(std::function<QDateTime()> provider);

// Every beep is recorded; the real sound is made only while a widget application runs and no
// beep provider is set.
void MessageBeep(unsigned type = 0);
void setBeepProvider(std::function<void(unsigned type)> provider);
int beepCount();
std::vector<unsigned> beepHistory();
void resetBeepHistory();

// ---- process starts ----
// Programs start from an argument vector, never through a shell.
enum ShowCommand { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOW = 5, SW_MINIMIZE = 6 };
// Splits a command line as Windows does in the simple case: blanks separate, double quotes group
// (the quotes themselves are dropped), backslashes are ordinary characters.
QStringList splitCommandLine(const QString &commandLine);
// Starts the program the command line names (a Windows or Linux path; a bare name is looked for in
// the current folder, the Windows folder, the system folder and then PATH). Returns a value above 31
// when started, 2 when the file is not found, 5 when it is not an executable file.
unsigned WinExec(const QString &commandLine, int show);
// Replaces the start itself (after the program has been found and checked); its result is WinExec's.
// nullptr restores real starts.
void setExecProvider(std::function<unsigned(const QString &program, const QStringList &arguments)> provider);

} // namespace win
