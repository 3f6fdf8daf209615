// Stand-ins for the operating-system calls the programs make: the drive map, the Windows and
// system folders, libraries opened and bound by name.
#pragma once

#include <QDateTime>
#include <QImage>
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
// The names in a folder but "." and "..", in the folder's order, each as decodeFileName gives it.
QStringList folderEntries(const QString &linuxDir);

// ---- drive map ----
// "C:" is a private per-user folder (QV_ROOT, else $XDG_DATA_HOME/qv/drive_c, made with mode 0700);
// "Z:" is "/". A path without a drive letter is a Linux path and is used as it is.
QString driveRoot(); // the Linux folder behind "C:"

// The Linux path behind a Windows or Linux path. Each component is matched without regard to
// case against what exists; components that do not exist yet keep their spelling, and one spelt
// exactly as an entry takes that entry. Returns an empty string (and sets *error when given) when
// a component matches several names that differ only in case and none of them exactly, or when
// the drive letter is not mapped.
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
// Splits a command line as a Windows program's start-up splits it: blanks separate, double quotes
// group (the quotes themselves are dropped) and "" inside quotes is one quote; backslashes are
// ordinary characters except before a quote, where each pair gives one backslash and an odd one
// out makes the quote a plain character (\" is a quote).
QStringList splitCommandLine(const QString &commandLine);
// Starts the program the command line names (a Windows or Linux path; a bare name is looked for in
// the current folder, the Windows folder, the system folder and then PATH). Returns a value above 31
// when started, 2 when the file is not found, 5 when it is not an executable file.
unsigned WinExec(const QString &commandLine, int show);
// Opens a file as the shell's "open" verb does (an empty verb is "open"; other verbs give 31):
// an executable file starts with the parameters split as a command line, in the working folder;
// any other file or a folder opens with xdg-open when the desktop names a default application
// for its type (xdg-mime), else nothing starts and the result is 31. File and folder are Windows or Linux paths, a
// bare or relative name lies in the working folder first. The whole texts are used, however long.
// Returns 42 when started, or 2 file not found, 3 folder not found, 5 access denied, 11 a file
// marked executable that is no program, 31 no program to open the document with.
unsigned ShellExecute(const QString &operation, const QString &file, const QString &parameters,
                      const QString &directory, int show);
// Replaces the start itself (after the program has been found and checked); its result is the
// caller's (0 counts as a failed start for ShellExecute).
// nullptr restores real starts.
void setExecProvider(std::function<unsigned(const QString &program, const QStringList &arguments)> provider);

// ---- icons ----
// Icon `index` of a file, as the shell extracts it: from an icon file or the icon resources of a
// Windows program or library; a Linux program or script takes the icon of the desktop entry that
// starts it, else the icon theme's icon of its name. Returns 0 when the file is a program without
// an icon, 1 when it is missing or no program, library or icon file (and for any index but 0),
// and a value above 1 when *icon holds the icon.
unsigned ExtractIcon(const QString &file, int index, QImage *icon);

} // namespace win
