/*
 * Runs a private Xvfb and openbox as child processes and drives and reads their windows through
 * command-line tools. startXServer() records the children's pids and the display name in
 * file-level variables, and stopXServer() clears them again. The window queries go through
 * runTool(), which puts that display into the tool's environment, and then parse the text the tool
 * printed. So the server must be up before any query, and a query whose tool fails gives an empty,
 * zero or false answer. The functions that wait poll against a deadline.
 */
#include "xserver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testpaths.h"

namespace qvtest {

namespace {
// Zero means no such child: startXServer() takes a nonzero serverPid as already running, and
// endChild() skips a zero pid.
pid_t serverPid = 0, managerPid = 0;
QString display;

// Forked rather than spawned: the child must end with the test program, even one that crashes.
pid_t startChild(std::vector<QByteArray> args, const QByteArray &log) {
  // The pointers lead into the byte arrays of args, which is taken by value, so they stay valid
  // until the exec replaces the child's memory.
  std::vector<char *> argv;
  for (QByteArray &a : args)
    argv.push_back(a.data());
  // execvp finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // Set in the child before the exec, since a fork does not inherit the setting but an ordinary
    // exec keeps it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int out = open(log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    execvp(argv[0], argv.data());
    // Reached only when the exec failed. _exit skips the exit handlers and stdio buffers copied
    // from the parent, which would otherwise run or be flushed twice. The parent notices the early
    // end through waitpid or the closed pipe.
    _exit(127);
  }
  return pid;
}

void endChild(pid_t &pid) {
  if (!pid)
    return;
  // SIGTERM lets the child close down by itself; the waitpid after it blocks until it has, so no
  // zombie is left and the pid may be forgotten.
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = 0;
}

// The pid in the name keeps parallel test programs apart: process 1234 logs openbox to
// qv-openbox-1234.log in the temporary folder.
QByteArray logFile(const char *what) {
  return QDir::temp().filePath(QString("qv-%1-%2.log").arg(what).arg(getpid())).toLocal8Bit();
}

// The window ids of a WINDOW-typed property, as xprop prints them ("... # 0x1, 0x2").
std::vector<qulonglong> windowProperty(const QStringList &where, const char *property) {
  const ToolRun r = runTool("xprop", where + QStringList{"-notype", property});
  std::vector<qulonglong> ids;
  const int hash = r.out.indexOf('#');
  if (r.exitCode != 0 || hash < 0)
    return ids;
  // Base 16 accepts the 0x prefix. An id of 0x0, which stands for no window, is dropped like
  // unreadable text, so callers see an empty list instead.
  for (const QByteArray &id : r.out.mid(hash + 1).split(','))
    if (const qulonglong n = id.trimmed().toULongLong(nullptr, 16))
      ids.push_back(n);
  return ids;
}

// The window manager owns the screen once the root names its check window and that window
// names itself: what a desktop program may rely on before it maps its first window.
bool managerOwnsScreen() {
  const std::vector<qulonglong> check = windowProperty({"-root"}, "_NET_SUPPORTING_WM_CHECK");
  if (check.empty())
    return false;
  // The second look guards against a stale root property: an id left behind by a manager that has
  // gone names a window that no longer answers with itself.
  const std::vector<qulonglong> self =
      windowProperty({"-id", QString::number(check.front())}, "_NET_SUPPORTING_WM_CHECK");
  return !self.empty() && self.front() == check.front();
}

bool startWindowManager(QString *error) {
  const QByteArray log = logFile("openbox");
  managerPid = startChild({"openbox", "--sm-disable"}, log);
  if (managerPid < 0) {
    managerPid = 0;
    *error = "openbox cannot be started";
    return false;
  }
  const QDeadlineTimer deadline(60000);
  while (!managerOwnsScreen()) {
    // With WNOHANG waitpid returns 0 while openbox runs and its pid once it has ended, so a
    // missing program ends the loop at once instead of after the full minute.
    if (deadline.hasExpired() || waitpid(managerPid, nullptr, WNOHANG) == managerPid) {
      managerPid = 0;
      *error =
          "openbox did not take the screen (is the package openbox installed?); see " + QString::fromLocal8Bit(log);
      return false;
    }
    QThread::msleep(20); // a pause between two looks, not a wait for anything
  }
  return true;
}
} // namespace

QString xDisplay() { return display; }

bool startXServer(QString *error) {
  if (serverPid)
    return true;
  // The server writes the display number it chose into the pipe once it accepts connections, so
  // parallel test programs never race for a number and nothing waits on a guess.
  int fds[2];
  if (pipe(fds) != 0) {
    *error = "no pipe";
    return false;
  }
  // The read end stays with this process; the write end is left inheritable because Xvfb must find
  // it open under the number passed as -displayfd.
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  const QByteArray fd = QByteArray::number(fds[1]);
  const QByteArray log = logFile("xvfb");
  const pid_t pid = startChild(
      {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset", "-dpi", "96"}, log);
  // With the parent's copy closed the child holds the write end alone, so a server that dies early
  // shows up as end of file in the read below rather than as a wait for the deadline.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    *error = "Xvfb cannot be started";
    return false;
  }
  QByteArray number;
  const QDeadlineTimer deadline(60000);
  // The newline marks the number as complete: "9" could still become "99", while "99\n" gives
  // display ":99".
  while (!number.endsWith('\n') && !deadline.hasExpired()) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, int(std::max<qint64>(1, deadline.remainingTime()))) <= 0)
      break;
    char c;
    const ssize_t n = read(fds[0], &c, 1);
    if (n <= 0)
      break;
    number += c;
  }
  close(fds[0]);
  if (!number.endsWith('\n')) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    *error = "Xvfb gave no display number (is the package xvfb installed?); see " + QString::fromLocal8Bit(log);
    return false;
  }
  // Recorded only after the server has answered, so a failed start leaves serverPid at zero and a
  // later call may try again.
  serverPid = pid;
  display = ":" + QString::fromLatin1(number.trimmed());
  setenv("DISPLAY", display.toLocal8Bit().constData(), 1);
  if (!startWindowManager(error)) {
    // A server without a manager is of no use to the tests, so both are ended and the state is
    // back to not running.
    stopXServer();
    return false;
  }
  return true;
}

void stopXServer() {
  // The manager goes first, as it is a client of the server.
  endChild(managerPid);
  endChild(serverPid);
  display.clear();
}

QProcessEnvironment xEnvironment() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  env.insert("QT_QPA_PLATFORM", "xcb");
  return env;
}

QProcessEnvironment xEnvironmentUnder(const QString &root) {
  QProcessEnvironment env = xEnvironment();
  for (const char *folder : {"QV_ROOT", "XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) {
    const QString path = root + "/" + folder;
    QDir().mkpath(path);
    env.insert(folder, path);
  }
  // The runtime folder must belong to its user alone, with mode 0700, as the XDG base directory
  // rules demand.
  QFile::setPermissions(root + "/XDG_RUNTIME_DIR", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return env;
}

ToolRun runTool(const QString &program, const QStringList &args, int timeoutMs) {
  ToolRun run;
  QProcess p;
  p.setProcessEnvironment(xEnvironment());
  p.start(program, args);
  if (!p.waitForStarted(timeoutMs)) {
    run.err = (program + " did not start").toLocal8Bit();
    return run;
  }
  // Starting and finishing each get the full timeoutMs, so a call can last up to twice that.
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    // Waits for the killed process to be gone, so that its last error output can be read and
    // QProcess is not destroyed while it runs.
    p.waitForFinished();
    run.err = p.readAllStandardError() + "\n(timed out)";
    return run;
  }
  run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  run.out = p.readAllStandardOutput();
  run.err = p.readAllStandardError();
  return run;
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    // One more look after the deadline counts a condition that came true during the last pause.
    if (deadline.hasExpired())
      return done();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10); // a pause between two looks, not a wait for anything
  }
  return true;
}

qulonglong waitForWindow(const QString &titlePattern, qint64 pid, int timeoutMs) {
  QStringList args = {"search", "--all", "--onlyvisible"};
  if (pid)
    args << "--pid" << QString::number(pid);
  args << "--name" << titlePattern;
  qulonglong id = 0;
  waitUntil(
      [&] {
        const ToolRun r = runTool("xdotool", args, 10000);
        const QList<QByteArray> ids = r.out.trimmed().split('\n');
        // xdotool prints decimal ids, one to a line; the last is taken when several windows match.
        // A failed search gives 0, which keeps the wait going.
        id = r.exitCode == 0 && !ids.isEmpty() ? ids.last().trimmed().toULongLong() : 0;
        return id != 0;
      },
      timeoutMs);
  return id;
}

std::vector<qulonglong> visibleWindows(qint64 pid) {
  const ToolRun r = runTool("xdotool", {"search", "--all", "--onlyvisible", "--pid", QString::number(pid)});
  std::vector<qulonglong> ids;
  for (const QByteArray &id : r.out.split('\n'))
    if (const qulonglong n = id.trimmed().toULongLong())
      ids.push_back(n);
  return ids;
}

bool windowVisible(qulonglong window) {
  const ToolRun r = runTool("xwininfo", {"-id", QString::number(window)});
  return r.exitCode == 0 && r.out.contains("IsViewable");
}

bool xdotool(const QStringList &args) {
  const ToolRun r = runTool("xdotool", args);
  if (r.exitCode != 0)
    ADD_FAILURE() << "xdotool " << args.join(' ').toStdString() << ": " << r.err.toStdString();
  return r.exitCode == 0;
}

std::vector<qulonglong> stackingOrder() { return windowProperty({"-root"}, "_NET_CLIENT_LIST_STACKING"); }

bool stackedAbove(qulonglong upper, qulonglong lower) {
  const std::vector<qulonglong> order = stackingOrder();
  // The list runs from bottom to top, so the later position is the higher window: in {5, 8, 9}, 9
  // is above 5.
  const auto up = std::find(order.begin(), order.end(), upper), low = std::find(order.begin(), order.end(), lower);
  return up != order.end() && low != order.end() && up > low;
}

bool onTop(qulonglong window, const std::vector<qulonglong> &others) {
  // The window itself may be in the list and is passed over. An empty list gives true, and an
  // unmanaged window among the others gives false.
  for (const qulonglong other : others)
    if (other != window && !stackedAbove(window, other))
      return false;
  return true;
}

qulonglong activeWindow() {
  const std::vector<qulonglong> active = windowProperty({"-root"}, "_NET_ACTIVE_WINDOW");
  return active.empty() ? 0 : active.front();
}

QMargins frameExtents(qulonglong window) {
  const ToolRun r = runTool("xprop", {"-id", QString::number(window), "-notype", "_NET_FRAME_EXTENTS"});
  const int eq = r.out.indexOf('=');
  if (r.exitCode != 0 || eq < 0)
    return {};
  // The property's order differs from QMargins, which takes left, top, right, bottom: "1, 2, 22,
  // 5" becomes left 1, top 22, right 2, bottom 5.
  const QList<QByteArray> v = r.out.mid(eq + 1).split(',');
  if (v.size() != 4)
    return {};
  // left, right, top, bottom
  return QMargins(v[0].trimmed().toInt(), v[2].trimmed().toInt(), v[1].trimmed().toInt(), v[3].trimmed().toInt());
}

QRect windowGeometry(qulonglong window) {
  // xwininfo's absolute corner is the client's own; xdotool's adds the client's offset within
  // the window manager's frame once more.
  const ToolRun r = runTool("xwininfo", {"-id", QString::number(window)});
  // Moving keeps the size and setting the size keeps the corner, so the lines may come in any
  // order.
  QRect g;
  for (const QByteArray &raw : r.out.split('\n')) {
    const QByteArray line = raw.trimmed();
    const int colon = line.indexOf(':');
    if (colon < 0)
      continue;
    const QByteArray key = line.left(colon);
    const int v = line.mid(colon + 1).trimmed().toInt();
    if (key == "Absolute upper-left X")
      g.moveLeft(v);
    else if (key == "Absolute upper-left Y")
      g.moveTop(v);
    else if (key == "Width")
      g.setWidth(v);
    else if (key == "Height")
      g.setHeight(v);
  }
  return g;
}

QImage grabScreen() {
  QScreen *screen = QGuiApplication::primaryScreen();
  return screen ? screen->grabWindow(0).toImage() : QImage();
}

QString saveScreen(const QString &what) {
  const QString folder = binDir() + "/../xshots";
  QDir().mkpath(folder);
  QString name = what;
  // Outside a running test there is no test name, and the file is called by what alone.
  if (const ::testing::TestInfo *t = ::testing::UnitTest::GetInstance()->current_test_info())
    name = QString("%1.%2-%3").arg(t->test_suite_name(), t->name(), what);
  const QString path = QDir(folder).absoluteFilePath(name + ".png");
  grabScreen().save(path);
  return path;
}

} // namespace qvtest
