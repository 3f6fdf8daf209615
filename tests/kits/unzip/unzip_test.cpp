// The unzip library as its callers see it: opened by name, EXTRACTZIPFILES bound with dlsym, and
// real archives written here with libzip.
#include "testpaths.h"
#include "uzdll20.h"
#include "win.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

namespace {

struct Member {
  QByteArray name;
  QByteArray data;
  bool store = false;      // stored uncompressed, so a flipped byte reaches only the CRC check
  unsigned mode = 0100644; // unix mode recorded in the external attributes
};

void writeArchive(const QString &path, const std::vector<Member> &members) {
  int error = 0;
  zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const Member &m : members) {
    zip_source_t *source = zip_source_buffer(archive, m.data.constData(), zip_uint64_t(m.data.size()), 0);
    const zip_int64_t index = zip_file_add(archive, m.name.constData(), source, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0);
    zip_set_file_compression(archive, zip_uint64_t(index), m.store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(m.mode) << 16);
  }
  ASSERT_EQ(zip_close(archive), 0);
}

QByteArray readAll(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Unzip : public ::testing::Test {
protected:
  void SetUp() override {
    module = win::LoadLibrary(qvtest::kitPath("uzdll20.dll"));
    ASSERT_NE(module, nullptr) << win::lastLibraryError().toStdString();
    extract = reinterpret_cast<EXTRACTZIPFILESFn>(win::GetProcAddress(module, "EXTRACTZIPFILES"));
    ASSERT_NE(extract, nullptr);
    ASSERT_TRUE(QDir().mkpath(out()));
  }
  void TearDown() override { win::FreeLibrary(module); }
  QString zipPath() const { return dir.path() + "/files1.zip"; }
  QString out() const { return dir.path() + "/out"; }
  int16_t run(const char *member, const QString &folder = {}) {
    return extract(QFile::encodeName(zipPath()).constData(), member,
                   QFile::encodeName(folder.isEmpty() ? out() : folder).constData(), 1, 0);
  }
  QStringList outEntries() const {
    return QDir(out()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }

  QTemporaryDir dir;
  win::HMODULE module = nullptr;
  EXTRACTZIPFILESFn extract = nullptr;
};

QByteArray payload() {
  QByteArray data;
  for (int i = 0; i < 20000; ++i)
    data += QByteArray::number(i * 7919 % 1000) + ' ';
  return data;
}

TEST_F(Unzip, WritesTheNamedMemberOnlyAndKeepsTheExecuteBit) {
  writeArchive(zipPath(), {{"readme.wri", "hello"},
                           {"xyzzy.exe", payload(), false, 0100755},
                           {"sub/other.dll", "deep"}});
  EXPECT_EQ(run("XYZZY.EXE"), 0); // names compare without case; the caller's spelling is written
  EXPECT_EQ(outEntries(), QStringList{"XYZZY.EXE"});
  EXPECT_EQ(readAll(out() + "/XYZZY.EXE"), payload());
  EXPECT_TRUE(QFileInfo(out() + "/XYZZY.EXE").isExecutable());

  EXPECT_EQ(run("readme.wri"), 0);
  EXPECT_EQ(readAll(out() + "/readme.wri"), "hello");
  EXPECT_FALSE(QFileInfo(out() + "/readme.wri").isExecutable());

  // Writing again replaces the old file.
  QFile::remove(out() + "/readme.wri");
  QFile old(out() + "/readme.wri");
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("an older and longer text");
  old.close();
  EXPECT_EQ(run("readme.wri"), 0);
  EXPECT_EQ(readAll(out() + "/readme.wri"), "hello");
}

TEST_F(Unzip, RefusesHostileNamesAndStoredPaths) {
  writeArchive(zipPath(), {{"../x", "up"}, {"a/b", "down"}, {"b", "plain"}, {"C:\\x", "drive"}});
  struct Case {
    const char *member;
    int16_t result;
  } cases[] = {{"../x", 3}, {"a/b", 3}, {"C:\\x", 3}, {"..", 3}, {".", 3}, {"", 3}, {"x", 2}, {"other", 2}};
  for (const Case &c : cases)
    EXPECT_EQ(run(c.member), c.result) << c.member;
  EXPECT_TRUE(outEntries().isEmpty());
  EXPECT_FALSE(QFile::exists(dir.path() + "/x"));
  // "b" is stored both as itself and as the last part of "a/b": only the exact name is taken.
  EXPECT_EQ(run("b"), 0);
  EXPECT_EQ(readAll(out() + "/b"), "plain");
}

TEST_F(Unzip, MissingArchiveOrFolder) {
  EXPECT_EQ(run("xyzzy.exe"), 1);
  writeArchive(zipPath(), {{"xyzzy.exe", "x"}});
  EXPECT_EQ(run("xyzzy.exe", dir.path() + "/nowhere"), 4);
  QFile junk(dir.path() + "/junk.zip");
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("PK\3\4 this is no archive");
  junk.close();
  EXPECT_EQ(extract(QFile::encodeName(junk.fileName()).constData(), "xyzzy.exe",
                    QFile::encodeName(out()).constData(), 1, 0), 1);
}

TEST_F(Unzip, DamagedMemberLeavesNothingBehind) {
  for (bool store : {true, false}) {
    SCOPED_TRACE(store ? "stored" : "deflated");
    writeArchive(zipPath(), {{"xyzzy.exe", payload(), store, 0100755}});
    QByteArray bytes = readAll(zipPath());
    // The member's data follows its 30-byte local header and its name.
    const int dataStart = 30 + int(sizeof "xyzzy.exe" - 1);
    bytes[dataStart + 200] = char(bytes[dataStart + 200] ^ 0x5a);
    QFile f(zipPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    EXPECT_EQ(run("xyzzy.exe"), 5);
    EXPECT_TRUE(outEntries().isEmpty()) << outEntries().join(",").toStdString();
  }
}

TEST_F(Unzip, WindowsFoldersGoThroughTheDriveMap) {
  ASSERT_TRUE(win::ensureSystemFolders());
  writeArchive(zipPath(), {{"uzdll20.dll", "lib"}});
  EXPECT_EQ(extract(QFile::encodeName(zipPath()).constData(), "uzdll20.dll", "c:\\windows\\system", 1, 0), 0);
  EXPECT_EQ(readAll(win::toLinuxPath("C:\\WINDOWS\\SYSTEM\\uzdll20.dll")), "lib");
}

TEST_F(Unzip, LinkMembersAreRefusedNeverWrittenAsFiles) {
  writeArchive(zipPath(), {{"veldra.exe", "/etc/passwd", false, 0120777}, {"plain.dll", "x"}});
  EXPECT_EQ(run("veldra.exe"), UZ_LINK_REFUSED);
  EXPECT_TRUE(outEntries().isEmpty()) << outEntries().join(",").toStdString();
  EXPECT_EQ(run("plain.dll"), UZ_OK);
}

// A link in the member's place is replaced by the member: the file it leads to stays as it was.
TEST_F(Unzip, ALinkInTheMembersPlaceIsReplacedNotWrittenThrough) {
  writeArchive(zipPath(), {{"veldra.exe", "new"}});
  const QString elsewhere = dir.path() + "/elsewhere";
  QFile kept(elsewhere);
  ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
  kept.write("kept");
  kept.close();
  ASSERT_TRUE(QFile::link(elsewhere, out() + "/veldra.exe"));
  EXPECT_EQ(run("veldra.exe"), UZ_OK);
  EXPECT_FALSE(QFileInfo(out() + "/veldra.exe").isSymLink());
  EXPECT_EQ(readAll(out() + "/veldra.exe"), "new");
  EXPECT_EQ(readAll(elsewhere), "kept");
}

// A member larger than the free space is refused before a byte is written; the library sees the
// free space through QV_UZ_FREE_SPACE here, as it would see a nearly full disk.
TEST_F(Unzip, MemberLargerThanTheFreeSpaceIsRefusedUpFront) {
  writeArchive(zipPath(), {{"big.dat", QByteArray(200000, '\0')}, {"small.dat", "x"}});
  ASSERT_EQ(setenv("QV_UZ_FREE_SPACE", "100000", 1), 0);
  EXPECT_EQ(run("big.dat"), UZ_DISK_FULL);
  EXPECT_EQ(run("small.dat"), UZ_OK);
  unsetenv("QV_UZ_FREE_SPACE");
  EXPECT_EQ(outEntries(), QStringList{"small.dat"});
  EXPECT_EQ(run("big.dat"), UZ_OK);
}

struct Progress {
  std::vector<int64_t> done;
  int64_t total = -1;
  size_t stopAfter = 1000000;
  static int report(void *context, int64_t done, int64_t total) {
    auto *p = static_cast<Progress *>(context);
    p->done.push_back(done);
    p->total = total;
    return p->done.size() > p->stopAfter ? 1 : 0;
  }
};

TEST_F(Unzip, ProgressBetweenBlocksAndCancelLeavesNothing) {
  auto extract = reinterpret_cast<EXTRACTZIPFILESPROGRESSFn>(win::GetProcAddress(module, "EXTRACTZIPFILESPROGRESS"));
  ASSERT_NE(extract, nullptr);
  const QByteArray data = payload() + payload() + payload(); // several blocks
  writeArchive(zipPath(), {{"veldra.exe", data}});
  const QByteArray archive = QFile::encodeName(zipPath()), folder = QFile::encodeName(out());
  Progress all;
  EXPECT_EQ(extract(archive, "veldra.exe", folder, Progress::report, &all), UZ_OK);
  EXPECT_EQ(all.total, data.size());
  ASSERT_GE(all.done.size(), 3u);
  EXPECT_EQ(all.done.front(), 0);
  EXPECT_EQ(all.done.back(), data.size());
  EXPECT_TRUE(std::is_sorted(all.done.begin(), all.done.end()));

  ASSERT_TRUE(QFile::remove(out() + "/veldra.exe"));
  Progress stopped;
  stopped.stopAfter = 1;
  EXPECT_EQ(extract(archive, "veldra.exe", folder, Progress::report, &stopped), UZ_CANCELLED);
  EXPECT_TRUE(outEntries().isEmpty()) << outEntries().join(",").toStdString();
}

// A process killed in the middle of a member leaves nothing that the next extraction into that
// folder does not remove; here the writer kills itself from its progress callback.
TEST_F(Unzip, KilledExtractionLeavesNoTemporaryFileBehind) {
  auto extract = reinterpret_cast<EXTRACTZIPFILESPROGRESSFn>(win::GetProcAddress(module, "EXTRACTZIPFILESPROGRESS"));
  writeArchive(zipPath(), {{"veldra.exe", payload() + payload()}, {"other.dll", "x"}});
  const QByteArray archive = QFile::encodeName(zipPath()), folder = QFile::encodeName(out());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    extract(archive, "veldra.exe", folder, [](void *, int64_t done, int64_t) {
      if (done > 0)
        raise(SIGKILL);
      return 0;
    }, nullptr);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  // A named leftover of a dead writer, as a file system without unnamed files would leave one.
  const QString stale = out() + QString("/.uzdll20-%1-veldra.exe.AbCdEf").arg(child);
  QFile leftover(stale);
  ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
  leftover.write("half");
  leftover.close();
  EXPECT_EQ(run("other.dll"), UZ_OK);
  EXPECT_EQ(outEntries(), QStringList{"other.dll"});
}

// Folder and archive names that are not UTF-8 are bytes and stay bytes.
TEST_F(Unzip, NamesThatAreNotUtf8KeepTheirBytes) {
  const QByteArray folder = QFile::encodeName(dir.path()) + "/caf\xe9 \xff";
  ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
  writeArchive(zipPath(), {{"readme.wri", "hello"}});
  const QByteArray archive = folder + "/files1.zip";
  ASSERT_EQ(::rename(QFile::encodeName(zipPath()).constData(), archive.constData()), 0);
  EXPECT_EQ(extract(archive.constData(), "readme.wri", folder.constData(), 1, 0), UZ_OK);
  struct stat st;
  EXPECT_EQ(::stat((folder + "/readme.wri").constData(), &st), 0);
  EXPECT_EQ(st.st_size, 5);
  std::error_code ec;
  std::filesystem::remove_all(folder.toStdString(), ec); // beyond what the temporary folder can name
}

} // namespace
