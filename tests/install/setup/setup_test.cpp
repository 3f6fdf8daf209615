// setup on media made by the medium builder: the real programs run in a fresh drive each time, and
// QV_SETUP_NO_START=1 keeps the installer from coming up.
#include "copysetupfile.h"
#include "testpaths.h"
#include "win.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

namespace {

QByteArray readAll(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(data);
}

QStringList members(const QString &archivePath) {
  QStringList names;
  int error = 0;
  zip_t *archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &error);
  if (!archive)
    return names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
    names << QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
  zip_discard(archive);
  return names;
}

struct Outcome {
  int exitCode = -1;
  QString out, err;
};

class Setup : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    medium = dir.path() + "/disk1";
    drive = dir.path() + "/drive";
    windows = drive + "/WINDOWS";
    ASSERT_TRUE(QDir().mkpath(drive));
    installer = qvtest::binDir() + "/morvane";
    if (!QFileInfo(installer).isExecutable()) {
      // The installer is built beside; until then a stand-in plays its part on the medium.
      installer = dir.path() + "/morvane";
      writeFile(installer, "#!/bin/sh\nexit 0\n");
      QFile::setPermissions(installer, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
  }

  Outcome start(const QString &program, const QStringList &arguments, const QStringList &settings = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QV_ROOT", drive);
    env.insert("QV_SETUP_NO_START", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    for (const QString &setting : settings)
      env.insert(setting.section('=', 0, 0), setting.section('=', 1));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path()); // not the medium: setup finds its medium by itself
    p.start(program, arguments);
    Outcome r;
    if (!p.waitForFinished(60000))
      return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
  }
  // Each medium is built once (compressing the build takes seconds) and copied for every test,
  // which may then break its own copy.
  void makeMedium(int disks) {
    static QTemporaryDir built;
    const QString master = built.path() + QString("/disks%1").arg(disks);
    if (!QFileInfo::exists(master + "/setup")) {
      const Outcome r = start(qvtest::binDir() + "/mkmedium",
                              {master, "--disks", QString::number(disks), "--bin", qvtest::binDir(), "--installer", installer});
      ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    ASSERT_TRUE(QDir().mkpath(medium));
    for (const QString &file : QDir(master).entryList(QDir::Files))
      ASSERT_TRUE(QFile::copy(master + "/" + file, medium + "/" + file));
  }
  Outcome setup(const QStringList &settings = {}) { return start(medium + "/setup", {}, settings); }
  // Puts another installer into the first archive, stored as it is, so that its bytes can be found.
  void replaceInstaller(const QByteArray &program) {
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(medium + "/files1.zip").constData(), 0, &error);
    ASSERT_NE(archive, nullptr);
    const zip_int64_t index = zip_name_locate(archive, "xyzzy.exe", 0);
    ASSERT_GE(index, 0);
    zip_source_t *source = zip_source_buffer(archive, program.constData(), zip_uint64_t(program.size()), 0);
    ASSERT_EQ(zip_file_replace(archive, zip_uint64_t(index), source, 0), 0);
    zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(0100755) << 16);
    ASSERT_EQ(zip_close(archive), 0);
  }
  QStringList windowsFiles() const { return QDir(windows).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }

  QTemporaryDir dir;
  QString medium, drive, windows, installer;
};

TEST_F(Setup, MediumListsEveryFileInTheArchiveOfItsDisk) {
  makeMedium(2);
  const QStringList lines = QString::fromLatin1(readAll(medium + "/files.lst")).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 13);
  EXPECT_TRUE(readAll(medium + "/files.lst").endsWith("\r\n"));
  EXPECT_TRUE(lines[3].endsWith("-veldra.exe"));
  int lastDisk = 1;
  for (const QString &line : lines) {
    const int disk = line.section('-', 0, 0).toInt();
    EXPECT_GE(disk, lastDisk) << line.toStdString();
    lastDisk = disk;
    EXPECT_TRUE(members(medium + QString("/files%1.zip").arg(disk)).contains(line.section('-', 1)))
        << line.toStdString();
  }
  EXPECT_EQ(lastDisk, 2);
  EXPECT_TRUE(members(medium + "/files1.zip").contains("xyzzy.exe"));
  EXPECT_FALSE(members(medium + "/files2.zip").contains("xyzzy.exe"));
  EXPECT_TRUE(QFileInfo(medium + "/setup").isExecutable());
  EXPECT_TRUE(QFileInfo::exists(medium + "/uzdll20.dll"));
}

TEST_F(Setup, HandsOverToTheInstaller) {
  makeMedium(2);
  // Old hand-over files are replaced.
  ASSERT_TRUE(QDir().mkpath(windows));
  writeFile(windows + "/xyzzy.lst", "an old and much longer list\r\n");
  writeFile(windows + "/xyzzy.sdt", "A:\\OLD\r\n");
  writeFile(windows + "/xyzzy.exe", "old installer");

  const Outcome r = setup();
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(readAll(windows + "/xyzzy.exe"), readAll(installer));
  EXPECT_TRUE(QFileInfo(windows + "/xyzzy.exe").isExecutable());
  EXPECT_EQ(readAll(windows + "/xyzzy.lst"), readAll(medium + "/files.lst"));
  EXPECT_EQ(readAll(windows + "/uzdll20.dll"), readAll(medium + "/uzdll20.dll"));
  // The medium's folder in Windows form, as the installer reads it back through the drive map.
  const QByteArray sdt = readAll(windows + "/xyzzy.sdt");
  ASSERT_TRUE(sdt.endsWith("\r\n"));
  const QString sourceDir = QString::fromUtf8(sdt.chopped(2));
  EXPECT_TRUE(sourceDir.startsWith("Z:\\")) << sourceDir.toStdString();
  EXPECT_FALSE(sourceDir.endsWith('\\'));
  EXPECT_EQ(sourceDir.count("\r\n"), 0);
  EXPECT_EQ(QFileInfo(win::toLinuxPath(sourceDir)).canonicalFilePath(), QFileInfo(medium).canonicalFilePath());
  EXPECT_EQ(r.out, "WinExec " + windows + "/xyzzy.exe\n");
}

// A medium folder beside one whose name differs only in case ("disk1" and "DISK1") is still the
// medium: its own spelling names it.
TEST_F(Setup, MediumBesideAFolderThatDiffersOnlyInCase) {
  makeMedium(1);
  ASSERT_TRUE(QDir().mkpath(dir.path() + "/DISK1"));
  const Outcome r = setup();
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QByteArray sdt = readAll(windows + "/xyzzy.sdt");
  EXPECT_TRUE(sdt.endsWith("\\disk1\r\n")) << sdt.toStdString();
  EXPECT_EQ(r.out, "WinExec " + windows + "/xyzzy.exe\n");
}

// Without an installer to start there is no hand-over: setup says what failed, takes away the
// hand-over files (old ones too) and ends with a failure.
TEST_F(Setup, AnInstallerThatCannotBeUnpackedIsAFailure) {
  const QByteArray stand = "#!/bin/sh\nexit 0\n" + QByteArray(200, '#') + "\n";
  const struct {
    const char *what;
    std::function<void()> spoil;
    const char *freeSpace;
    QString reason;
  } cases[] = {
      {"no first archive", [this] { ASSERT_TRUE(QFile::remove(medium + "/files1.zip")); }, nullptr,
       "the archive cannot be opened (it is missing or not a zip archive)"},
      {"damaged installer",
       [&] {
         replaceInstaller(stand);
         QByteArray zip = readAll(medium + "/files1.zip");
         const qsizetype at = zip.indexOf(stand);
         ASSERT_GT(at, 0);
         zip[at + 100] = '!';
         writeFile(medium + "/files1.zip", zip);
       },
       nullptr, "the archive is damaged"},
      {"disk full", [] {}, "10", "the disk is full (not enough free space in C:\\WINDOWS)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    QDir(medium).removeRecursively();
    QDir(windows).removeRecursively();
    makeMedium(1);
    c.spoil();
    ASSERT_TRUE(QDir().mkpath(windows));
    writeFile(windows + "/xyzzy.exe", "old installer");
    writeFile(windows + "/xyzzy.lst", "1-old\r\n");
    writeFile(windows + "/xyzzy.sdt", "A:\\OLD\r\n");
    const Outcome r = setup(c.freeSpace ? QStringList{"QV_UZ_FREE_SPACE=" + QString(c.freeSpace)} : QStringList{});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Application Error")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Cannot extract xyzzy.exe from files1.zip: " + c.reason + ".")) << r.err.toStdString();
    EXPECT_EQ(windowsFiles(), QStringList({"SYSTEM"}));
    EXPECT_EQ(r.out, ""); // nothing was started
  }
}

// The installer is started in the Windows directory and holds nothing of the medium open, so that
// the medium can be taken out at a disk prompt. A stand-in installer reports its working folder
// and its open files on the output it shares with setup; the output ends when both have ended.
TEST_F(Setup, TheInstallerRunsOffTheMedium) {
  makeMedium(1);
  replaceInstaller("#!/bin/sh\nreadlink /proc/$$/cwd\nfor f in /proc/$$/fd/*; do readlink \"$f\"; done\n");
  const QByteArray command = QFile::encodeName("env QT_QPA_PLATFORM=offscreen QV_SETUP_NO_START= QV_ROOT='" + drive +
                                               "' '" + medium + "/setup' 2>&1");
  FILE *output = ::popen(command.constData(), "r");
  ASSERT_NE(output, nullptr);
  QByteArray report;
  char block[4096];
  for (size_t got; (got = std::fread(block, 1, sizeof block, output)) > 0;)
    report.append(block, qsizetype(got));
  EXPECT_EQ(::pclose(output), 0) << report.toStdString();
  const QStringList lines = QString::fromLocal8Bit(report).split('\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines.first().toStdString(), QFileInfo(windows).canonicalFilePath().toStdString());
  const QString mediumPath = QFileInfo(medium).canonicalFilePath();
  for (const QString &line : lines)
    EXPECT_FALSE(line.startsWith(mediumPath)) << line.toStdString();
}

TEST_F(Setup, WithoutItsListSetupStopsBeforeTouchingTheWindowsDirectory) {
  makeMedium(1);
  ASSERT_TRUE(QFile::remove(medium + "/files.lst"));
  ASSERT_TRUE(QDir().mkpath(windows));
  writeFile(windows + "/xyzzy.exe", "old installer");
  const Outcome r = setup();
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("Application Error")) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("EInOutError")) << r.err.toStdString();
  EXPECT_EQ(windowsFiles(), QStringList{"xyzzy.exe"});
  EXPECT_EQ(readAll(windows + "/xyzzy.exe"), "old installer");
}

TEST_F(Setup, CopyFailuresStopWithTheirTexts) {
  makeMedium(1);
  // The library then comes from the system folder, so only the copy misses it on the medium.
  ASSERT_TRUE(QDir().mkpath(windows + "/SYSTEM"));
  ASSERT_TRUE(QFile::copy(medium + "/uzdll20.dll", windows + "/SYSTEM/uzdll20.dll"));
  ASSERT_TRUE(QFile::remove(medium + "/uzdll20.dll"));
  Outcome r = setup();
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("Error Reading File uzdll20.dll")) << r.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(windows + "/xyzzy.lst"));
  EXPECT_EQ(r.out, "");

  ASSERT_TRUE(QFile::copy(windows + "/SYSTEM/uzdll20.dll", medium + "/uzdll20.dll"));
  ASSERT_TRUE(QDir().mkpath(windows + "/xyzzy.lst")); // a folder where the list should go
  r = setup();
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("Error Writing File C:\\WINDOWS\\xyzzy.lst")) << r.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(windows + "/xyzzy.sdt"));
  EXPECT_EQ(r.out, "");
}

TEST_F(Setup, AnEmptyListIsCopiedEmpty) {
  makeMedium(1);
  writeFile(medium + "/files.lst", "");
  const Outcome r = setup();
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(QFileInfo::exists(windows + "/xyzzy.lst"));
  EXPECT_EQ(QFileInfo(windows + "/xyzzy.lst").size(), 0);
}

TEST(CopySetupFile, CopiesEveryLengthAroundTheBlockSize) {
  QTemporaryDir dir;
  for (int size : {0, 1, 8191, 8192, 8193, 3 * 8192, 3 * 8192 + 5}) {
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
      data[i] = char(i * 31 + size);
    writeFile(dir.path() + "/in", data);
    writeFile(dir.path() + "/out", QByteArray(40000, 'x')); // truncated, not overlaid
    setup::CopySetupFile(dir.path() + "/in", dir.path() + "/out");
    EXPECT_EQ(readAll(dir.path() + "/out"), data) << size;
  }
  EXPECT_THROW(setup::CopySetupFile(dir.path() + "/none", dir.path() + "/out"), setup::SetupError);
}

// A medium folder whose name is not UTF-8: setup still finds its library and its files, and the
// note it leaves holds the folder's own bytes, so that the installer finds the medium again.
TEST_F(Setup, MediumInAFolderWhoseNameIsNotUtf8) {
  makeMedium(1);
  const QByteArray odd = QFile::encodeName(dir.path()) + "/disk\xe9\xff";
  ASSERT_EQ(::rename(QFile::encodeName(medium).constData(), odd.constData()), 0);
  // Started through a link with a plain name; the program's own path is the folder's real name.
  ASSERT_EQ(::symlink((odd + "/setup").constData(), QFile::encodeName(dir.path() + "/run-setup").constData()), 0);
  const Outcome r = start(dir.path() + "/run-setup", {});
  std::error_code ec;
  std::filesystem::remove_all(odd.toStdString(), ec);
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(readAll(windows + "/xyzzy.exe"), readAll(installer));
  QByteArray expected = "Z:" + odd + "\r\n";
  expected.replace('/', '\\');
  EXPECT_EQ(readAll(windows + "/xyzzy.sdt"), expected);
}

} // namespace
