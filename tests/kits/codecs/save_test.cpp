// Saving over what is already there: links, hard links, mode and owner, read-only files; the
// replace stays atomic for a plain file.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "codec_helpers.h"

using namespace cdt;
namespace codec = ik::codec;

namespace {

struct stat statOf(const std::string &path, bool follow = true) {
  struct stat st {};
  EXPECT_EQ(follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st), 0) << path;
  return st;
}

::testing::AssertionResult holds(const std::string &path, const Image &img) {
  Image back;
  if (codec::readFile(path, back) != IK_OK) return ::testing::AssertionFailure() << path << " does not load";
  return sameColours(back, img);
}

const Image kOld = rgbImage(5, 4), kNew = rgbImage(9, 3);

TEST(CodecSave, ThroughSymbolicLinksToTheirTarget) {
  TempDir dir;
  for (const char *name : {"t.bmp", "t.tif"}) {
    SCOPED_TRACE(name);
    const std::string target = dir.path(name), link = target + ".1.lnk", chain = target + ".2.lnk";
    ASSERT_EQ(codec::writeFile(target, kOld), IK_OK);
    ASSERT_EQ(::symlink(name, link.c_str()), 0); // relative, in the same folder
    ASSERT_EQ(::symlink(link.c_str(), chain.c_str()), 0);
    // the links keep their names; the extension is the one saved under
    const std::string viaChain = chain + (std::string(name).back() == 'p' ? ".bmp" : ".tif");
    ASSERT_EQ(::rename(chain.c_str(), viaChain.c_str()), 0);
    ASSERT_EQ(codec::writeFile(viaChain, kNew), IK_OK);
    EXPECT_TRUE(S_ISLNK(statOf(viaChain, false).st_mode));
    EXPECT_TRUE(S_ISLNK(statOf(link, false).st_mode));
    EXPECT_TRUE(holds(target, kNew));
  }
  // A link to a name that does not exist yet creates that file.
  const std::string dangling = dir.path("d.bmp");
  ASSERT_EQ(::symlink("made.bmp", dangling.c_str()), 0);
  ASSERT_EQ(codec::writeFile(dangling, kNew), IK_OK);
  EXPECT_TRUE(S_ISLNK(statOf(dangling, false).st_mode));
  EXPECT_TRUE(holds(dir.path("made.bmp"), kNew));
}

TEST(CodecSave, HardLinksStayOneFile) {
  TempDir dir;
  for (const char *ext : {".bmp", ".tif", ".jpg"}) {
    SCOPED_TRACE(ext);
    const std::string a = dir.path(std::string("a") + ext), b = dir.path(std::string("b") + ext);
    ASSERT_EQ(codec::writeFile(a, rgbImage(64, 48)), IK_OK); // larger than what replaces it
    ASSERT_EQ(::link(a.c_str(), b.c_str()), 0);
    const ino_t inode = statOf(a).st_ino;
    ASSERT_EQ(codec::writeFile(a, kNew, 100), IK_OK);
    EXPECT_EQ(statOf(a).st_ino, inode);
    EXPECT_EQ(statOf(b).st_ino, inode);
    EXPECT_EQ(statOf(a).st_nlink, 2u);
    Image viaB, viaA;
    ASSERT_EQ(codec::readFile(b, viaB), IK_OK);
    ASSERT_EQ(codec::readFile(a, viaA), IK_OK);
    EXPECT_EQ(viaB.width, kNew.width);
    EXPECT_TRUE(sameColours(viaA, viaB));
  }
}

TEST(CodecSave, ModeAndOwnerStayAndThePlainReplaceIsAtomic) {
  TempDir dir;
  const std::string path = dir.path("m.tif");
  ASSERT_EQ(codec::writeFile(path, kOld), IK_OK);
  ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(path.c_str(), 4321, 8765), 0);
  }
  const ino_t before = statOf(path).st_ino;
  ASSERT_EQ(codec::writeFile(path, kNew), IK_OK);
  const struct stat after = statOf(path);
  EXPECT_EQ(after.st_mode & 07777, 0604u);
  if (root) {
    EXPECT_EQ(after.st_uid, 4321u);
    EXPECT_EQ(after.st_gid, 8765u);
  }
  // a new file renamed over the old one: a reader that had it open keeps the old content whole
  EXPECT_NE(after.st_ino, before);
  EXPECT_TRUE(holds(path, kNew));
  EXPECT_EQ(QDir(QString::fromStdString(dir.path(""))).entryList(QDir::Files), QStringList{"m.tif"});
}

// Someone else's file that we may write: a new file could not be given its owner, so it is
// rewritten in place. Needs root to set the scene and a child that drops to another user.
TEST(CodecSave, AnOwnerThatCannotBeGivenIsKeptByWritingInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another owner";
  TempDir dir;
  const std::string folder = dir.path(""), path = dir.path("theirs.bmp");
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  ASSERT_EQ(codec::writeFile(path, kOld), IK_OK);
  ASSERT_EQ(::chown(path.c_str(), 4321, 4321), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  const ino_t inode = statOf(path).st_ino;
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    ::_exit(codec::writeFile(path, kNew) == IK_OK ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const struct stat after = statOf(path);
  EXPECT_EQ(after.st_uid, 4321u);
  EXPECT_EQ(after.st_ino, inode);
  EXPECT_EQ(after.st_mode & 07777, 0666u);
  EXPECT_TRUE(holds(path, kNew));
  EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files), QStringList{"theirs.bmp"});
}

TEST(CodecSave, ReadOnlyFilesAreRefusedWhoeverAsks) {
  TempDir dir;
  for (const char *name : {"r.bmp", "r.tif", "r.pal"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.path(name);
    const Image img = indexedImage(8, 4, 4);
    ASSERT_EQ(codec::writeFile(path, img), IK_OK);
    const Bytes before = readBytes(path);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(codec::writeFile(path, indexedImage(4, 7, 7)), IK_E_FILE);
    EXPECT_EQ(readBytes(path), before);
  }
}

// A save that fails part way, here on a full disk, leaves the file as it was: the plain replace
// and the rewrite in place of a hard-linked file, each growing the file (where the disk fills)
// and shrinking it. The disk is a small memory file system mounted in a child's own mount
// namespace; where that may not be done the test is skipped.
TEST(CodecSave, AFullDiskLeavesTheFileAsItWas) {
  TempDir dir;
  const std::string disk = dir.path("");
  const Image small = rgbImage(40, 30), large = rgbImage(160, 120); // 3.6 KB and 57.6 KB in BMP
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
      ::_exit(77);
    // exit codes: 0 all well, 1 to 7 the step that went wrong
    for (const bool linked : {false, true}) {
      for (const bool grows : {true, false}) {
        const std::string path = disk + "f.bmp", other = disk + "g.bmp", filler = disk + "filler";
        ::unlink(path.c_str());
        ::unlink(other.c_str());
        ::unlink(filler.c_str());
        if (codec::writeFile(path, grows ? small : large) != IK_OK) ::_exit(1);
        if (linked && ::link(path.c_str(), other.c_str()) != 0) ::_exit(2);
        const Bytes before = readBytes(path);
        // then the disk filled to the last page
        const int f = ::open(filler.c_str(), O_WRONLY | O_CREAT, 0600);
        const std::vector<uint8_t> block(4096, 1);
        while (::write(f, block.data(), block.size()) > 0) {
        }
        ::close(f);
        const int32_t r = codec::writeFile(path, grows ? large : small);
        if (!grows && linked) { // in place, a smaller file needs no new room
          if (r != IK_OK || !holds(path, small) || !holds(other, small)) ::_exit(3);
          continue;
        }
        if (r == IK_OK) ::_exit(4);
        if (readBytes(path) != before) ::_exit(5);
        if (linked && readBytes(other) != before) ::_exit(6);
        // and no temporary file left behind
        if (QDir(QString::fromStdString(disk)).entryList(QDir::Files).size() != (linked ? 3 : 2)) ::_exit(7);
      }
    }
    ::_exit(0);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no memory file system could be mounted here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The TIFF store's buffer holds the whole file from the start: with many strips, their tables too.
TEST(CodecSave, TiffStoreReservesItsWholeFile) {
  Image img;
  ASSERT_TRUE(img.allocate(24, 21846, 640)); // rows over 64 KB: a strip each
  Bytes out;
  ASSERT_EQ(codec::encodeTiff(img, out), IK_OK);
  EXPECT_LE(out.size(), codec::tiffSizeHint(img));
  EXPECT_EQ(out.capacity(), codec::tiffSizeHint(img)) << "the buffer grew while the file was written";
}

} // namespace
