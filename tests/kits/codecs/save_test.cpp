// Saving over what is already there: links, hard links, mode and owner, read-only files; the
// replace stays atomic for a plain file.
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sys/xattr.h>
#include <tuple>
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
  EXPECT_EQ(filesIn(dir.path("")), QStringList{"m.tif"});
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
  EXPECT_EQ(filesIn(folder), QStringList{"theirs.bmp"});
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
        // Even a smaller file rewritten in place needs room: for the copy of its old content.
        const int32_t r = codec::writeFile(path, grows ? large : small);
        if (r == IK_OK) ::_exit(4);
        if (readBytes(path) != before) ::_exit(5);
        if (linked && readBytes(other) != before) ::_exit(6);
        // and no temporary file left behind
        if (filesIn(disk).size() != (linked ? 3 : 2)) ::_exit(7);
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

// ---- saves killed part way ----

// The step at which the child below kills itself, and on which of its passes.
const char *gKillStep = nullptr;
int gKillPass = 0;
void killAtStep(const char *step) {
  if (std::strcmp(step, gKillStep) == 0 && --gKillPass == 0) ::raise(SIGKILL);
}

// Runs f in a child that the save hook kills at the given step; false when it was not killed.
bool killedAt(const char *step, int pass, const std::function<void()> &f) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    gKillStep = step;
    gKillPass = pass;
    codec::saveStepHook = killAtStep;
    f();
    ::_exit(0);
  }
  int status = -1;
  return ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// A rewrite in place killed at any step leaves the file old or new, never a mix: what it cannot
// finish a later load (or save) puts back from the leftover it keeps on the disk. The rewrites
// overwrite more than one piece, so a kill can fall between two.
TEST(CodecSave, AKilledRewriteInPlaceLeavesTheOldOrTheNewFile) {
  struct Case {
    const char *step;
    int pass;
    bool grows;
    bool readOnlyFolder; // the leftover then goes to the kit's state folder
  };
  const Case cases[] = {
      {"leftover-written", 1, true, false}, {"leftover-named", 1, false, false}, {"overwriting", 1, true, false},
      {"overwriting", 1, false, false},     {"overwriting", 2, false, false},    {"synced", 1, true, false},
      {"overwriting", 1, true, true},
  };
  const Image small = rgbImage(700, 520), large = rgbImage(900, 640); // 1.1 MB and 1.7 MB in BMP
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.step) + " " + std::to_string(c.pass) + (c.grows ? " growing" : " shrinking") +
                 (c.readOnlyFolder ? " in a read-only folder" : ""));
    if (c.readOnlyFolder && ::geteuid() != 0) {
      std::printf("skipped: a read-only folder needs root to drop to another user\n");
      continue;
    }
    TempDir dir, stateDir;
    const std::string folder = dir.path(""), a = dir.path("a.bmp"), b = dir.path("b.bmp");
    const std::string savedState = std::getenv("XDG_STATE_HOME"), state = stateDir.path("state");
    const Image &before = c.grows ? small : large, &after = c.grows ? large : small;
    ASSERT_EQ(codec::writeFile(a, before), IK_OK);
    if (c.readOnlyFolder) {
      ASSERT_EQ(::chown(a.c_str(), 65534, 65534), 0);
      ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
      // a state folder the other user may make its own in
      ASSERT_EQ(::chmod(stateDir.path("").c_str(), 0777), 0);
      ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    } else {
      ASSERT_EQ(::link(a.c_str(), b.c_str()), 0);
    }
    const Bytes old = readBytes(a);
    ASSERT_TRUE(killedAt(c.step, c.pass, [&] {
      if (c.readOnlyFolder && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
      (void)codec::writeFile(a, after);
    }));
    Image loaded;
    ASSERT_EQ(codec::readFile(a, loaded), IK_OK);
    const Bytes now = readBytes(a);
    EXPECT_TRUE(now == old || sameColours(loaded, after)) << "a mix of the old and the new file";
    if (now == old) {
      EXPECT_TRUE(sameColours(loaded, before));
    }
    if (!c.readOnlyFolder) {
      EXPECT_EQ(readBytes(b), now);
    }
    // the next save leaves nothing behind, whatever the killed one left
    if (c.readOnlyFolder) {
      ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    }
    ASSERT_EQ(codec::writeFile(a, after), IK_OK);
    EXPECT_TRUE(holds(a, after));
    EXPECT_EQ(filesIn(folder), c.readOnlyFolder ? QStringList{"a.bmp"} : QStringList({"a.bmp", "b.bmp"}));
    if (c.readOnlyFolder) {
      EXPECT_EQ(filesIn(state + "/ikdsp16"), QStringList{});
    }
    ::setenv("XDG_STATE_HOME", savedState.c_str(), 1);
  }
}

// A leftover whose file cannot be put back (it may be half rewritten) is not loaded as good.
TEST(CodecSave, AHalfRewrittenFileThatCannotBePutBackIsRefused) {
  TempDir dir;
  const std::string a = dir.path("a.tif"), b = dir.path("b.tif");
  ASSERT_EQ(codec::writeFile(a, rgbImage(600, 600)), IK_OK);
  ASSERT_EQ(::link(a.c_str(), b.c_str()), 0);
  ASSERT_TRUE(killedAt("overwriting", 1, [&] { (void)codec::writeFile(a, rgbImage(500, 700)); }));
  ASSERT_EQ(::chmod(a.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(dir.path("").c_str(), 0755), 0);
  const pid_t pid = ::fork(); // someone who may read the file but not write it
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    Image img;
    ::_exit(codec::readFile(b, img) == IK_E_FILE && img.empty() ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(::chmod(a.c_str(), 0644), 0);
  Image img;
  EXPECT_EQ(codec::readFile(b, img), IK_OK); // now its owner may: put back
  EXPECT_EQ(img.width, 600);
  EXPECT_EQ(filesIn(dir.path("")).filter(".ik~old-"), QStringList{});
}

// A killed plain save leaves its temporary file; the next save into the folder removes it, and
// only those of writers that are no longer running.
TEST(CodecSave, TemporaryFilesOfKilledSavesAreRemovedByTheNextSave) {
  TempDir dir;
  const std::string folder = dir.path("");
  ASSERT_TRUE(killedAt("temporary-written", 1, [&] { (void)codec::writeFile(dir.path("a.tif"), rgbImage(300, 200)); }));
  const QStringList left = filesIn(folder);
  ASSERT_EQ(left.size(), 1);
  EXPECT_TRUE(left[0].startsWith(".ik~"));
  writeBytes(dir.path(".ik~1-0"), {1}); // a writer that runs (pid 1 always does)
  writeBytes(dir.path(".ik~notes"), {2});
  Image img;
  EXPECT_NE(codec::readFile(dir.path("a.tif"), img), IK_OK); // a load removes nothing
  EXPECT_EQ(filesIn(folder).size(), 3);
  ASSERT_EQ(codec::writeFile(dir.path("other.bmp"), rgbImage(2, 2)), IK_OK);
  EXPECT_EQ(filesIn(folder), QStringList({".ik~1-0", ".ik~notes", "other.bmp"}));
}

TEST(CodecSave, ALoopOfLinksIsRefusedAndStays) {
  TempDir dir;
  const std::string a = dir.path("a.tif"), b = dir.path("b.tif"), self = dir.path("self.bmp");
  ASSERT_EQ(::symlink("b.tif", a.c_str()), 0);
  ASSERT_EQ(::symlink("a.tif", b.c_str()), 0);
  ASSERT_EQ(::symlink("self.bmp", self.c_str()), 0);
  for (const std::string &path : {a, self}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(codec::writeFile(path, kNew), IK_E_FILE);
    EXPECT_TRUE(S_ISLNK(statOf(path, false).st_mode));
  }
  char to[16] = {};
  ASSERT_EQ(::readlink(a.c_str(), to, sizeof to - 1), 5);
  EXPECT_STREQ(to, "b.tif");
  EXPECT_EQ(filesIn(dir.path("")), QStringList({"a.tif", "b.tif", "self.bmp"}));
}

// An access list in the kernel's form: owner rw, user 4321 rwx, group r, mask rw, others none.
Bytes accessList() {
  Builder acl;
  acl.u32(2);
  const uint32_t anyone = 0xFFFFFFFF;
  for (const auto &[tag, perm, id] : {std::tuple{1, 6, anyone}, {2, 7, 4321u}, {4, 4, anyone}, {0x10, 6, anyone},
                                      {0x20, 0, anyone}})
    acl.u16(uint32_t(tag)).u16(uint32_t(perm)).u32(id);
  return acl.b;
}

Bytes attribute(const std::string &path, const char *name) {
  Bytes v(4096);
  const ssize_t n = ::getxattr(path.c_str(), name, v.data(), v.size());
  v.resize(n < 0 ? 0 : size_t(n));
  return v;
}

// The new file carries the old one's access list and extended attributes: the group keeps the
// rights it had, not those of the list's mask. A file without a list gets none from its folder.
TEST(CodecSave, AccessListsAndExtendedAttributesStay) {
  TempDir dir;
  const std::string path = dir.path("acl.tif"), listed = dir.path("listed");
  const Bytes acl = accessList(), note = {'k', 'e', 'e', 'p'};
  ASSERT_EQ(codec::writeFile(path, kOld), IK_OK);
  if (::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
      ::setxattr(path.c_str(), "user.note", note.data(), note.size(), 0) != 0)
    GTEST_SKIP() << "no access lists or user attributes on this file system";
  const mode_t mode = statOf(path).st_mode & 07777;
  ASSERT_EQ(codec::writeFile(path, kNew), IK_OK);
  EXPECT_TRUE(holds(path, kNew));
  EXPECT_EQ(attribute(path, "system.posix_acl_access"), acl);
  EXPECT_EQ(attribute(path, "user.note"), note);
  EXPECT_EQ(statOf(path).st_mode & 07777, mode);

  // a folder whose default list would give the new file one
  ASSERT_EQ(::mkdir(listed.c_str(), 0755), 0);
  ASSERT_EQ(::setxattr(listed.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0), 0);
  const std::string plain = listed + "/plain.bmp";
  ASSERT_EQ(codec::writeFile(dir.path("plain.bmp"), kOld), IK_OK);
  ASSERT_EQ(::rename(dir.path("plain.bmp").c_str(), plain.c_str()), 0);
  const mode_t plainMode = statOf(plain).st_mode & 07777;
  ASSERT_EQ(codec::writeFile(plain, kNew), IK_OK);
  EXPECT_EQ(attribute(plain, "system.posix_acl_access"), Bytes{});
  EXPECT_EQ(statOf(plain).st_mode & 07777, plainMode);
}

// The temporary name is short whatever the target's: a name as long as the file system allows
// saves too.
TEST(CodecSave, ANameAsLongAsTheFileSystemAllowsSaves) {
  TempDir dir;
  for (const size_t length : {size_t(251), size_t(255)}) {
    const std::string name = std::string(length - 4, 'n') + ".bmp", path = dir.path(name);
    SCOPED_TRACE(length);
    ASSERT_EQ(codec::writeFile(path, kOld), IK_OK);
    ASSERT_EQ(codec::writeFile(path, kNew), IK_OK);
    EXPECT_TRUE(holds(path, kNew));
  }
  EXPECT_EQ(filesIn(dir.path("")).size(), 2);
}

} // namespace
