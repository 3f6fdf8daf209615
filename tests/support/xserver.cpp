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
pid_t serverPid = 0;
QString display;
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
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  const QByteArray fd = QByteArray::number(fds[1]);
  const QByteArray log = QDir::temp().filePath(QString("qv-xvfb-%1.log").arg(getpid())).toLocal8Bit();
  std::vector<QByteArray> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                                  "-noreset", "-dpi", "96"};
  std::vector<char *> argv;
  for (QByteArray &a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  // Forked rather than spawned: the server must end with the test program, even one that crashes.
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int out = open(log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    execvp("Xvfb", argv.data());
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    *error = "Xvfb cannot be started";
    return false;
  }
  QByteArray number;
  const QDeadlineTimer deadline(60000);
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
  serverPid = pid;
  display = ":" + QString::fromLatin1(number.trimmed());
  setenv("DISPLAY", display.toLocal8Bit().constData(), 1);
  return true;
}

void stopXServer() {
  if (!serverPid)
    return;
  kill(serverPid, SIGTERM);
  waitpid(serverPid, nullptr, 0);
  serverPid = 0;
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
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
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

QRect windowGeometry(qulonglong window) {
  const ToolRun r = runTool("xdotool", {"getwindowgeometry", "--shell", QString::number(window)});
  QRect g;
  for (const QByteArray &line : r.out.split('\n')) {
    const QList<QByteArray> kv = line.split('=');
    if (kv.size() != 2)
      continue;
    const int v = kv[1].toInt();
    if (kv[0] == "X")
      g.moveLeft(v);
    else if (kv[0] == "Y")
      g.moveTop(v);
    else if (kv[0] == "WIDTH")
      g.setWidth(v);
    else if (kv[0] == "HEIGHT")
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
  if (const ::testing::TestInfo *t = ::testing::UnitTest::GetInstance()->current_test_info())
    name = QString("%1.%2-%3").arg(t->test_suite_name(), t->name(), what);
  const QString path = QDir(folder).absoluteFilePath(name + ".png");
  grabScreen().save(path);
  return path;
}

} // namespace qvtest
