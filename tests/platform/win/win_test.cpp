// The drive map, the library loader and the providers.
#include "testpaths.h"
#include "win.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Checks path translation, library loading and replaceable system sources against real files and
// the running process. The folder named by QV_ROOT plays drive C, so it must be set before the
// tests start; they build their files there and compare translated paths with it. Most of those
// files are left in place, so a new test should pick names that do not clash in any letter case.
// Providers and the environment belong to the whole process, and a test that changes them puts
// them back.
QString root() { return QString::fromLocal8Bit(std::getenv("QV_ROOT")); }

// Makes the missing parent folders first, then an empty file; one that already exists is emptied.
// The assertion leaves only this function, so the calling test carries on after a failure.
void touch(const QString &path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Every file and folder below dir, relative to it, sorted.
QStringList tree(const QString &dir) {
  QStringList out;
  const QString base = QDir(dir).absolutePath();
  QDir d(base);
  QStringList stack{base};
  while (!stack.isEmpty()) {
    // Folders still to be visited wait on a stack, which avoids recursion but gives no useful
    // order; the sort at the end makes two snapshots comparable.
    const QString cur = stack.takeLast();
    for (const QFileInfo &fi : QDir(cur).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
      out << d.relativeFilePath(fi.absoluteFilePath());
      if (fi.isDir())
        stack << fi.absoluteFilePath();
    }
  }
  out.sort();
  return out;
}

TEST(WinDriveMap, ResolvesComponentsWithoutRegardToCase) {
  const QString r = root();
  // A component that exists takes its spelling on disk, one that does not keeps the spelling
  // given: "docs" becomes "Docs", while "New Folder\Sub" passes through as typed. Going up stops
  // at the drive root, so C:\..\..\etc\passwd stays below r. Z: is the Linux root, and paths
  // without a drive letter come back unchanged.
  QDir().mkpath(r + "/WINDOWS");
  touch(r + "/Docs/readme.wri");
  struct Case {
    const char *windows;
    QString linux;
  } cases[] = {
      {"C:\\WINDOWS\\veldra.INI", r + "/WINDOWS/veldra.INI"},
      {"c:\\windows\\VELDRA.ini", r + "/WINDOWS/VELDRA.ini"},
      {"C:\\docs\\Readme.wri", r + "/Docs/readme.wri"},
      {"C:/DOCS/README.WRI", r + "/Docs/readme.wri"},
      {"C:\\Docs\\readme.wri\\", r + "/Docs/readme.wri"},
      {"C:\\New Folder\\Sub\\Pic.BMP", r + "/New Folder/Sub/Pic.BMP"},
      {"C:\\", r},
      {"C:", r},
      {"C:\\docs\\..\\windows\\.\\x.ini", r + "/WINDOWS/x.ini"},
      {"C:\\..\\..\\etc\\passwd", r + "/etc/passwd"},
      {"Z:\\", "/"},
      {"Z:\\USR\\Bin", "/usr/bin"},
      {"/tmp/SomeThing", "/tmp/SomeThing"},
      {"relative\\name.txt", "relative\\name.txt"},
  };
  for (const Case &c : cases) {
    QString error;
    EXPECT_EQ(win::toLinuxPath(c.windows, &error), c.linux) << c.windows;
    EXPECT_TRUE(error.isEmpty()) << c.windows << ": " << error.toStdString();
  }
}

// Beside a sibling that differs only in case the exact spelling still names its entry (a medium
// folder "Medium" next to "medium"); only a name that fits several entries, none exactly, is refused.
TEST(WinDriveMap, NamesThatDifferOnlyInCase) {
  const QString r = root();
  touch(r + "/Photo.bmp");
  touch(r + "/PHOTO.bmp");
  touch(r + "/Dir/a.txt");
  touch(r + "/DIR/a.txt");
  touch(r + "/DIR/Only.txt");
  // Each component is settled by itself: in C:\DIR\only.TXT the folder matches exactly, and
  // "only.TXT" then has a single candidate inside it.
  const std::pair<const char *, QString> exact[] = {
      {"C:\\Photo.bmp", r + "/Photo.bmp"},
      {"C:\\PHOTO.bmp", r + "/PHOTO.bmp"},
      {"C:\\DIR\\a.txt", r + "/DIR/a.txt"},
      {"C:\\Dir\\A.TXT", r + "/Dir/a.txt"},
      {"C:\\DIR\\only.TXT", r + "/DIR/Only.txt"},
  };
  for (const auto &[path, linux] : exact) {
    QString error;
    EXPECT_EQ(win::toLinuxPath(path, &error), linux) << path;
    EXPECT_TRUE(error.isEmpty()) << path << ": " << error.toStdString();
  }
  // C:\dIR\Only.txt is refused although only DIR holds that file, because the folder name must be
  // settled before anything inside it is looked at.
  for (const char *path : {"C:\\photo.bmp", "C:\\PHOTO.BMP", "C:\\dir\\a.txt", "C:\\dIR\\Only.txt"}) {
    QString error;
    EXPECT_TRUE(win::toLinuxPath(path, &error).isEmpty()) << path;
    EXPECT_TRUE(error.contains("differ only in case")) << error.toStdString();
  }
  QString error;
  EXPECT_TRUE(win::toLinuxPath("C:\\photo.bmp", &error).isEmpty());
  EXPECT_TRUE(error.contains("Photo.bmp") && error.contains("PHOTO.bmp")) << error.toStdString();
}

// An empty result is the sign of failure here, and the error text has to come with it.
TEST(WinDriveMap, UnmappedDriveAndEmptyPathAreErrors) {
  for (const char *path : {"D:\\x.bmp", "a:", ""}) {
    QString error;
    EXPECT_TRUE(win::toLinuxPath(path, &error).isEmpty()) << path;
    EXPECT_FALSE(error.isEmpty()) << path;
  }
}

TEST(WinDriveMap, ResolvingCreatesNothing) {
  const QString r = root();
  QDir().mkpath(r);
  const QStringList before = tree(r);
  win::toLinuxPath("C:\\New\\Sub\\file.txt");
  win::toLinuxPath("C:\\..\\escape\\file.txt");
  win::toWindowsPath(r + "/Other/x.bmp");
  EXPECT_EQ(tree(r), before);
  // The snapshot covers only what lies below the root, so a folder made beside it by the ".." path
  // needs this check of its own.
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(r).absolutePath() + "/escape"));
}

TEST(WinDriveMap, DefaultDriveIsMadePrivateUnderTheDataHome) {
  QTemporaryDir data;
  // Copied into byte arrays because the pointers from getenv need not stay valid once the
  // variables are changed.
  const QByteArray savedRoot = std::getenv("QV_ROOT");
  const QByteArray savedData = std::getenv("XDG_DATA_HOME");
  unsetenv("QV_ROOT");
  setenv("XDG_DATA_HOME", data.path().toLocal8Bit().constData(), 1);
  const QString drive = win::driveRoot();
  // Restored before the first assertion, since a failing ASSERT returns at once and would leave
  // later tests without their root.
  setenv("QV_ROOT", savedRoot.constData(), 1);
  setenv("XDG_DATA_HOME", savedData.constData(), 1);

  EXPECT_EQ(drive, data.path() + "/qv/drive_c");
  EXPECT_TRUE(QFileInfo(drive).isDir());
  struct stat st {};
  ASSERT_EQ(::stat(drive.toLocal8Bit().constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(tree(data.path()), (QStringList{"qv", "qv/drive_c"}));
}

TEST(WinDriveMap, WindowsFormOfLinuxPaths) {
  const QString r = root();
  touch(r + "/WINDOWS/veldra.INI");
  EXPECT_EQ(win::toWindowsPath(r + "/WINDOWS/veldra.INI"), "C:\\WINDOWS\\veldra.INI");
  // The drive root itself keeps its backslash, as "C:" alone would not name the folder.
  EXPECT_EQ(win::toWindowsPath(r), "C:\\");
  EXPECT_EQ(win::toWindowsPath("/usr/lib"), "Z:\\usr\\lib");
  EXPECT_EQ(win::toWindowsPath("/"), "Z:\\");
  // A path that already has a drive letter is only put in form: capital letter and backslashes,
  // with the case of the names left alone.
  EXPECT_EQ(win::toWindowsPath("c:/windows/x.ini"), "C:\\windows\\x.ini");
  // A sibling whose name merely begins like the drive root is not on the drive.
  EXPECT_EQ(win::toWindowsPath(r + "x/a.bmp"), "Z:" + QString(r + "x/a.bmp").replace('/', '\\'));
  for (const QString &p : {r + "/WINDOWS/veldra.INI", QString("/usr/bin")})
    EXPECT_EQ(win::toLinuxPath(win::toWindowsPath(p)), p);
}

// Names are bytes: whatever a folder is called, decoding and encoding give its bytes back, and
// the drive map finds it without regard to case like any other.
TEST(WinDriveMap, NamesThatAreNotUtf8KeepTheirBytes) {
  const QByteArray names[] = {"plain", "caf\xc3\xa9", "caf\xe9", "\xff\xfe", "\xc0\xaf", "\xed\xa0\x80",
                              "\xed\xb2\x80", "\xf0\x9f\x98\x80", "\xf0\x9f\x98", "\xf4\x90\x80\x80", "x\xe2\x82"};
  for (const QByteArray &name : names)
    EXPECT_EQ(win::encodeFileName(win::decodeFileName(name)), name) << name.toHex().toStdString();
  EXPECT_EQ(win::decodeFileName("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9"));
  EXPECT_NE(win::decodeFileName("caf\xe9"), win::decodeFileName("caf\xef\xbf\xbd")); // not replaced

  const QByteArray folder = QFile::encodeName(root()) + "/Disk\xe9";
  // Made with the system call so that the raw byte reaches the disk unchanged. It fails if the
  // folder exists, which is why the test removes the folder at the end.
  ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
  // The changed case forces a search of the folder, past a name that is not UTF-8; SUB does not
  // exist and is appended as given.
  const QString found = win::toLinuxPath(win::toWindowsPath(win::decodeFileName(folder)).replace("Disk", "DISK") + "\\SUB");
  EXPECT_EQ(win::encodeFileName(found), folder + "/SUB");
  EXPECT_TRUE(win::isDirectory(win::decodeFileName(folder)));
  EXPECT_FALSE(win::isRegularFile(win::decodeFileName(folder)));
  ::rmdir(folder.constData());
}

using AnswerFn = int (*)();

TEST(WinLibraries, BareNameIsFoundBesideTheProgramWithoutRegardToCase) {
  // Canonical paths are compared so that a symbolic link on the way to either folder makes no
  // difference.
  EXPECT_EQ(QFileInfo(win::programDirectory()).canonicalFilePath(), QFileInfo(qvtest::binDir()).canonicalFilePath());
  win::HMODULE m = win::LoadLibrary("WINTESTMOD.DLL");
  ASSERT_NE(m, nullptr) << win::lastLibraryError().toStdString();
  auto answer = reinterpret_cast<AnswerFn>(win::GetProcAddress(m, "qvTestAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(win::GetProcAddress(m, "qvNoSuchFunction"), nullptr);
  EXPECT_TRUE(win::lastLibraryError().contains("qvNoSuchFunction")) << win::lastLibraryError().toStdString();
  // Comes last because the function pointer is valid only while the library stays loaded.
  win::FreeLibrary(m);
}

TEST(WinLibraries, SystemFolderAndPathsAreSearched) {
  const QString sys = root() + "/WINDOWS/SYSTEM";
  QDir().mkpath(sys);
  // The new name makes sure the copy in the system folder is the one found, not the library beside
  // the program. QFile::copy does not overwrite, so the target must not exist yet.
  ASSERT_TRUE(QFile::copy(qvtest::kitPath("wintestmod.dll"), sys + "/SysOnly.dll"));
  for (const QString &name : {QString("sysonly.dll"), QString("c:\\windows\\system\\SYSONLY.DLL"), sys + "/SysOnly.dll"}) {
    win::HMODULE m = win::LoadLibrary(name);
    ASSERT_NE(m, nullptr) << name.toStdString() << ": " << win::lastLibraryError().toStdString();
    EXPECT_NE(win::GetProcAddress(m, "qvTestAnswer"), nullptr);
    win::FreeLibrary(m);
  }
}

TEST(WinLibraries, MissingLibraryGivesNullAndSaysWhy) {
  EXPECT_EQ(win::LoadLibrary("nosuch.vbx"), nullptr);
  EXPECT_TRUE(win::lastLibraryError().contains("nosuch.vbx")) << win::lastLibraryError().toStdString();
  EXPECT_EQ(win::LoadLibrary("C:\\WINDOWS\\nosuch.dll"), nullptr);
  EXPECT_FALSE(win::lastLibraryError().isEmpty());
  // A file that is there but no library.
  touch(root() + "/WINDOWS/SYSTEM/broken.dll");
  // The bare name leads to the empty file just made in the system folder, so here it is loading
  // that fails, not the search.
  EXPECT_EQ(win::LoadLibrary("broken.dll"), nullptr);
  EXPECT_FALSE(win::lastLibraryError().isEmpty());
}

TEST(WinProviders, OverridesReplaceTheRealSourcesUntilReset) {
  const int real = win::GetFreeSystemResources();
  EXPECT_GE(real, 0);
  // Some memory is always in use, so the real share is below 100 (a failed read of the memory
  // figures answers 100).
  EXPECT_LT(real, 100);
  win::setFreeResourcesProvider([] { return 37; });
  EXPECT_EQ(win::GetFreeSystemResources(), 37);
  // A null provider brings the real source back; the clock and the beep below are reset in the
  // same way.
  win::setFreeResourcesProvider(nullptr);
  EXPECT_GE(win::GetFreeSystemResources(), 0);

  const QDateTime fixed(QDate(1994, 3, 7), QTime(9, 30));
  win::setClockProvider([fixed] { return fixed; });
  EXPECT_EQ(win::currentDateTime(), fixed);
  win::setClockProvider(nullptr);
  EXPECT_GT(win::currentDateTime().date().year(), 2000);

  std::vector<unsigned> heard;
  win::setBeepProvider([&](unsigned t) { heard.push_back(t); });
  // The count and history are kept apart from the provider and may hold beeps from earlier tests,
  // so they are cleared first.
  win::resetBeepHistory();
  win::MessageBeep();
  win::MessageBeep(16);
  // The provider holds a reference to the local vector heard and must be gone before the test
  // returns.
  win::setBeepProvider(nullptr);
  EXPECT_EQ(win::beepCount(), 2);
  // MessageBeep without an argument is recorded as 0.
  EXPECT_EQ(win::beepHistory(), (std::vector<unsigned>{0, 16}));
  EXPECT_EQ(heard, (std::vector<unsigned>{0, 16}));
}

} // namespace
