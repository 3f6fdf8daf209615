// Tests in a real window: an X server of the test program's own (Xvfb, on a display number it
// picks itself) with a window manager on it (openbox), as on a desktop: title bars, stacking by
// the last click, focus that moves. The xcb platform, and the tools that drive and read it from
// outside (xdotool, xprop).
//
// A test program built with veldra_xtest() starts the server before its QApplication, so every
// window it opens is a real X window; other programs it starts (veldra, morvane) reach the same
// display through xEnvironment(). Nothing is ever slept for: waitUntil() and waitForWindow()
// poll, processing events, up to a deadline generous enough for a loaded machine.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QMargins>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace qvtest {

// The display the test program's server runs on (":N"), empty when it is not running.
QString xDisplay();
// Starts the server and points DISPLAY at it, then the window manager, and returns once that owns
// the screen; false (and why) when either cannot start.
bool startXServer(QString *error);
void stopXServer();

// This process's environment with DISPLAY and the xcb platform, for the programs a test starts.
QProcessEnvironment xEnvironment();
// The same, with the drive, the runtime folder and the desktop's data and settings folders of a
// program of its own, made under root (root/QV_ROOT, ...), so it touches nothing of the machine.
QProcessEnvironment xEnvironmentUnder(const QString &root);

struct ToolRun {
  int exitCode = -1; // -1 when it did not start or did not end in time
  QByteArray out, err;
};
// Runs one tool on the display (xdotool, ...) and waits for it, up to timeoutMs.
ToolRun runTool(const QString &program, const QStringList &args, int timeoutMs = 30000);

// Processes events until done() holds or timeoutMs has passed; the last answer of done().
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 30000);

// The X window id of a visible top-level window whose title matches the pattern (xdotool's
// regular expression), of the given process when pid is not 0, waited for; 0 when none came in
// time.
qulonglong waitForWindow(const QString &titlePattern, qint64 pid = 0, int timeoutMs = 60000);
// The visible top-level windows of the process, menus that have dropped down among them.
std::vector<qulonglong> visibleWindows(qint64 pid);
// Whether the window is still mapped.
bool windowVisible(qulonglong window);
// Runs xdotool with these arguments; true when it succeeded.
bool xdotool(const QStringList &args);
// The client area of the window: its absolute position on the screen and its size. Under the
// window manager it lies inside the manager's frame, moved by the title bar and border.
QRect windowGeometry(qulonglong window);
// The title bar and borders the window manager put around the window (empty for none).
QMargins frameExtents(qulonglong window);

// The managed windows from the bottom to the top, as the window manager stacks them.
std::vector<qulonglong> stackingOrder();
// Whether the window manager stacks upper above lower (false when either is not managed).
bool stackedAbove(qulonglong upper, qulonglong lower);
// Whether the window lies above every one of the others.
bool onTop(qulonglong window, const std::vector<qulonglong> &others);
// The window the window manager has made active (0 for none).
qulonglong activeWindow();

// The whole screen as it is painted, and a copy of it under the build's xshots folder for a
// person to look at ("<test name>-<what>.png"); the path is returned.
QImage grabScreen();
QString saveScreen(const QString &what);

} // namespace qvtest
