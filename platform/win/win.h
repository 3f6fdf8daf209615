// Stand-ins for the operating-system calls the programs make: the drive map, the Windows and
// system folders, libraries opened and bound by name.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace win {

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

} // namespace win
