// Stand-ins for the operating-system calls the programs make: the drive map, the Windows and
// system folders, libraries opened and bound by name.
#pragma once

#include <QString>
#include <cstdint>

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

// ---- libraries ----
using HMODULE = void *;
// Opens a library by file name: the program's folder first, then the system folder. A name with a
// path is opened as it is. Null on failure; lastLibraryError() says why.
HMODULE LoadLibrary(const QString &fileName);
void *GetProcAddress(HMODULE module, const char *name);
void FreeLibrary(HMODULE module);
QString lastLibraryError();

} // namespace win
