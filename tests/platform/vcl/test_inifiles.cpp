// Settings files: private-profile semantics, in place, and a failed write that loses nothing.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include "vcl_inifiles.h"
#include "vcl_sysutils.h"
#include "win.h"

using namespace vcl;

namespace {

// Runs TIniFile against real files, mostly in a temporary folder that goes away with the fixture.
// A test lays down raw bytes with put, reads or writes through TIniFile, and compares contents
// byte for byte, so line ends and untouched lines count as well. Reads find section and key
// without regard to case and fall back to the caller's default. Writes reach the disk at once, and
// a failed one has to leave the previous file whole.
class IniTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  QString path(const char *name = "QV.INI") const { return dir.path() + "/" + name; }
  // WriteOnly empties an existing file, so one test can lay down several files in turn. The bytes
  // are flushed when f is destroyed, so a TIniFile used after the call sees all of them.
  void put(const QByteArray &text) {
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  // A file that cannot be opened reads as empty, the same as one that has no bytes.
  QByteArray contents() const {
    QFile f(path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

// Serves both as input and as the base of the expected output. Its odd spots are deliberate
// inputs: spaces around "=", a hexadecimal number, digits followed by letters, values with
// backslashes, and a blank line after the first section only.
const QByteArray kFile = "; settings\r\n"
                         "[DisplayOptions]\r\n"
                         "Assignmode=2\r\n"
                         "Defaultwidth = 300 \r\n"
                         "\r\n"
                         "[File I/O]\r\n"
                         "Quality=75\r\n"
                         "Fheight=0x1F\r\n"
                         "Fwidth=12abc\r\n"
                         "[MenuItems]\r\n"
                         "ShellName=C:\\Dos\\Command.Com\r\n"
                         "WDirectory=c:\\\r\n";

TEST_F(IniTest, ReadsByNameWithoutCaseAndKeepsBackslashes) {
  put(kFile);
  TIniFile ini(path());
  EXPECT_EQ(ini.ReadString("menuitems", "SHELLNAME", ""), "C:\\Dos\\Command.Com");
  EXPECT_EQ(ini.ReadString("MenuItems", "WDirectory", ""), "c:\\");
  EXPECT_EQ(ini.ReadString("DisplayOptions", "Defaultwidth", ""), "300");
  EXPECT_EQ(ini.ReadInteger("File I/O", "Quality", 100), 75);
  // 0x1F is read as hexadecimal, 16 + 15 = 31.
  EXPECT_EQ(ini.ReadInteger("File I/O", "Fheight", 100), 31);
  EXPECT_EQ(ini.ReadInteger("File I/O", "Fwidth", 100), 100); // not a number: the default
  EXPECT_EQ(ini.ReadInteger("File I/O", "Scale", 3), 3);
  // The file holds 2, so a number other than 1 counts as true as well.
  EXPECT_EQ(ini.ReadBool("DisplayOptions", "Assignmode", false), true);
  EXPECT_EQ(ini.ReadString("DrawingTools", "Zoomheight", "70"), "70");
  // A key of another section is not found.
  EXPECT_EQ(ini.ReadString("MenuItems", "Quality", "none"), "none");
}

// Lines as a person leaves them after editing the file by hand.
TEST_F(IniTest, HandEditedLinesReadAsTheirValues) {
  const struct {
    const char *file;
    const char *key;
    const char *expected; // "default" when the key is not there
  } cases[] = {
      {"[DisplayOptions]\nDefaultwidth=300 \n", "Defaultwidth", "300"},
      {"[DisplayOptions]\nDefaultwidth=\t 300\t\n", "Defaultwidth", "300"},
      {"  [ DisplayOptions ]  \n  Defaultwidth  =  300  \n", "Defaultwidth", "300"},
      {"[DisplayOptions]\r\nDefaultwidth=300\r\n", "Defaultwidth", "300"},
      {"[DisplayOptions]\r\r\nDefaultwidth=300 \r\r\n", "Defaultwidth", "300"},
      {"[DisplayOptions]\nDefaultwidth=300", "Defaultwidth", "300"}, // no line end at the end
      {"[DisplayOptions]\nDefaultwidth=\n", "Defaultwidth", ""},
      {"[DisplayOptions]\nDefaultwidth= C:\\A B \\ \n", "Defaultwidth", "C:\\A B \\"},
      {"[DisplayOptions]\nDefaultwidth\nDefaultheight=200\n", "Defaultwidth", "default"}, // no "="
      {"[DisplayOptions]\nDefaultwidth\nDefaultheight=200\n", "Defaultheight", "200"},
      {"[DisplayOptions]\nAssignmode=1\n[File I/O]\nQuality=90\n[displayoptions]\nDefaultwidth=300\n",
       "Defaultwidth", "300"}, // the section named twice reads as one
      {"[DisplayOptions]\nDefaultwidth=100\n[DisplayOptions]\nDefaultwidth=300\n", "Defaultwidth", "100"},
      {"[File I/O]\nDefaultwidth=300\n", "Defaultwidth", "default"},
      {"; [DisplayOptions]\nDefaultwidth=300\n", "Defaultwidth", "default"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    put(c.file);
    EXPECT_EQ(TIniFile(path()).ReadString("DisplayOptions", c.key, "default"), c.expected);
  }
  put("[File I/O]\r\nQuality=90 \r\nScale = 0x2\t\r\n");
  EXPECT_EQ(TIniFile(path()).ReadInteger("File I/O", "Quality", 100), 90);
  // The fallback of 3 differs from the stored 0x2, so a result of 2 shows that the hexadecimal
  // text was parsed despite the tab behind it.
  EXPECT_EQ(TIniFile(path()).ReadInteger("File I/O", "Scale", 3), 2);

  // A write goes where the read finds the key, so that the two agree.
  put("[DisplayOptions]\nAssignmode=1\n[DisplayOptions]\nDefaultwidth=300 \n");
  TIniFile ini(path());
  ini.WriteString("DisplayOptions", "Defaultwidth", "250");
  // The key sits in the second block and its line is changed there, with no new line in the first.
  // The written line drops the trailing space but keeps the bare \n of this file.
  EXPECT_EQ(contents(), "[DisplayOptions]\nAssignmode=1\n[DisplayOptions]\nDefaultwidth=250\n");
  EXPECT_EQ(ini.ReadString("DisplayOptions", "Defaultwidth", ""), "250");
}

TEST_F(IniTest, MissingFileGivesDefaultsAndTheFirstWriteCreatesIt) {
  TIniFile ini(path());
  EXPECT_EQ(ini.ReadString("MenuItems", "ShellName", "C:\\Dos\\Command.Com"), "C:\\Dos\\Command.Com");
  EXPECT_EQ(ini.ReadBool("DisplayOptions", "Help", true), true);
  ini.WriteBool("DisplayOptions", "Help", false);
  ini.WriteString("File I/O", "Quality", "100");
  ini.WriteInteger("DisplayOptions", "Assignmode", 3);
  // Assignmode was written last yet stands under Help, because a new key joins its existing
  // section. A new file gets \r\n line ends, a blank line before each further section, and 0 for
  // false.
  EXPECT_EQ(contents(), "[DisplayOptions]\r\nHelp=0\r\nAssignmode=3\r\n\r\n[File I/O]\r\nQuality=100\r\n");
}

TEST_F(IniTest, WritesInPlaceKeepingEveryOtherLine) {
  put(kFile);
  TIniFile ini(path());
  // The line is found despite the different case, and the file keeps its own spelling: the result
  // is Quality=90, not QUALITY=90.
  ini.WriteString("file i/o", "QUALITY", "90");
  ini.WriteString("DisplayOptions", "Resizemode", "3");
  // Writing the value already stored leaves the line as it was.
  ini.WriteString("MenuItems", "ShellName", "C:\\Dos\\Command.Com");
  ini.WriteString("DrawingTools", "Zoomwidth", "70");
  QByteArray expected = kFile;
  expected.replace("Quality=75", "Quality=90");
  // The new key goes behind the last key of its section and before the blank line, so the gap
  // between sections survives.
  expected.replace("Defaultwidth = 300 \r\n", "Defaultwidth = 300 \r\nResizemode=3\r\n");
  expected += "\r\n[DrawingTools]\r\nZoomwidth=70\r\n";
  EXPECT_EQ(contents(), expected);
  EXPECT_EQ(ini.ReadInteger("File I/O", "Quality", 0), 90);
}

TEST_F(IniTest, ANameWithoutFolderLiesInTheWindowsFolder) {
  // The folder may not exist yet on the test machine, and the write below needs it. mkpath also
  // succeeds when it is already there.
  QDir().mkpath(win::toLinuxPath(win::GetWindowsDirectory()));
  TIniFile ini("veldra.INI");
  // The folder is compared by absoluteFilePath, since absolutePath would give its parent.
  EXPECT_EQ(QFileInfo(ini.Path()).absolutePath(), QFileInfo(win::toLinuxPath(win::GetWindowsDirectory())).absoluteFilePath());
  ini.WriteString("MenuItems", "User1", "User Item 1");
  // A full DOS path in another letter case has to reach the file that was written under the bare
  // name.
  EXPECT_EQ(TIniFile("C:\\WINDOWS\\VELDRA.INI").ReadString("MenuItems", "User1", ""), "User Item 1");
}

TEST_F(IniTest, FailedWriteIsReportedAndLeavesTheOldFile) {
  // Constructing the object on an impossible path does not throw; the error appears with the first
  // write.
  TIniFile nowhere(dir.path() + "/no such folder/QV.INI");
  try {
    nowhere.WriteString("A", "B", "C");
    ADD_FAILURE() << "no exception";
  } catch (const EIniFileException &e) {
    EXPECT_EQ(e.Message(), "Unable to write to " + dir.path() + "/no such folder/QV.INI");
  }

  // A write that runs out of space part way: the file size limit stands for a full disk.
  put(kFile);
  TIniFile ini(path());
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // SIGXFSZ ends the process by default. When it is ignored, a write past the limit fails with an
  // error that the code under test can report.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // The limit is exactly the size of kFile, so the old content fits and one added line does not.
  // Only the soft limit is lowered, because an unprivileged process cannot raise its hard limit
  // again.
  small.rlim_cur = rlim_t(kFile.size());
  setrlimit(RLIMIT_FSIZE, &small);
  bool threw = false;
  try {
    ini.WriteString("MenuItems", "Parameters", "a value that makes the file larger than the limit");
  } catch (const EIniFileException &) {
    threw = true;
  }
  // The limit covers the whole process, including files the test runner may write, so it is lifted
  // before any expectation is checked.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(threw);
  EXPECT_EQ(contents(), kFile);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"QV.INI"}); // no temporary left
}

// Values as today's paths and old files hold them: each is read whole and written back as the same
// bytes, whether the key is rewritten unchanged or copied to a new one.
TEST_F(IniTest, ValuesSurviveReadAndWriteByteForByte) {
  const QByteArray cases[] = {
      "C:\\" + QByteArray(600, 'd') + "\\" + QByteArray(300, 'p') + ".exe", // far past 255 characters
      "C:\\Programme\\M\xfcller\\Bild\xe4nderung.exe",                       // Latin-1
      "Z:\\opt\\caf\xc3\xa9\\\xe9t\xe9\\\xf0\x9f\x93\xb7.sh",                 // UTF-8 and Latin-1 mixed
      "\xff\xfe\x80\xc0\xaf\xed\xa0\x80",                                      // bytes no UTF-8 reader takes
  };
  for (const QByteArray &value : cases) {
    const QByteArray file = "[MenuItems]\r\nShellName=" + value + "\r\nUser1=x\r\n";
    put(file);
    TIniFile ini(path());
    const QString read = ini.ReadString("MenuItems", "ShellName", "");
    ini.WriteString("MenuItems", "ShellName", read);
    EXPECT_EQ(contents(), file) << value.toPercentEncoding().constData();
    ini.WriteString("MenuItems", "User1", read);
    EXPECT_EQ(contents(), "[MenuItems]\r\nShellName=" + value + "\r\nUser1=" + value + "\r\n");
    EXPECT_EQ(win::encodeFileName(ini.ReadString("MenuItems", "User1", "")), value);
  }
}

// A line break in what is written would start keys and sections of its own in the file.
TEST_F(IniTest, ALineBreakInASectionKeyOrValueIsRefusedAndTheFileStaysAsItWas) {
  const struct {
    const char *section, *key, *value;
  } cases[] = {
      {"MenuItems", "ShellName", "C:\\a.exe\n[DisplayOptions]\nAssignmode=0"},
      {"MenuItems", "ShellName", "C:\\a.exe\r\n"},
      {"MenuItems", "ShellName", "C:\\a.exe\rUser1=b"},
      {"MenuItems", "User7\nUser1", "x"},
      {"MenuItems]\n[Evil", "User1", "x"},
  };
  for (const auto &c : cases) {
    put(kFile);
    TIniFile ini(path());
    try {
      ini.WriteString(c.section, c.key, c.value);
      ADD_FAILURE() << "written: " << c.value;
    } catch (const EIniFileException &e) {
      EXPECT_TRUE(e.Message().startsWith("Unable to write to " + path() + ": ")) << e.Message().toStdString();
    }
    EXPECT_EQ(contents(), kFile);
  }
}

// A settings file kept elsewhere and linked in stays a link; the file it leads to gets the write.
TEST_F(IniTest, AWriteThroughASymbolicLinkReplacesTheFileItLeadsTo) {
  ASSERT_TRUE(QDir(dir.path()).mkpath("kept/deeper"));
  const QString target = dir.path() + "/kept/deeper/real.ini";
  const struct {
    QString link, to; // the link's own text: absolute, relative, through a second link, not there yet
    bool exists;
  } cases[] = {
      {path(), target, true},
      {path(), "kept/deeper/real.ini", true},
      {path(), dir.path() + "/second", true},
      {path(), "kept/deeper/real.ini", false},
  };
  for (const auto &c : cases) {
    QFile::remove(path());
    QFile::remove(target);
    QFile::remove(dir.path() + "/second");
    ASSERT_TRUE(QFile::link("kept/deeper/real.ini", dir.path() + "/second"));
    if (c.exists) {
      QFile f(target);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(kFile);
    }
    ASSERT_TRUE(QFile::link(c.to, path()));
    TIniFile(path()).WriteString("MenuItems", "Parameters", "/k");
    EXPECT_TRUE(QFileInfo(path()).isSymLink()) << c.to.toStdString();
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.to.toStdString();
    const QByteArray written = f.readAll();
    EXPECT_EQ(written, c.exists ? kFile + "Parameters=/k\r\n" : "[MenuItems]\r\nParameters=/k\r\n");
    EXPECT_EQ(QDir(dir.path() + "/kept/deeper").entryList(QDir::Files), QStringList{"real.ini"}); // no temporary left
  }
}

// The new file stands in for the old one: its mode, owner and extended attributes stay. What a
// writer killed part way left in the folder goes with the next write; a running writer's stays.
TEST_F(IniTest, AWriteKeepsModeOwnerAndAttributesAndClearsWhatKilledWritersLeft) {
  put(kFile);
  const QByteArray file = QFile::encodeName(path());
  ASSERT_EQ(::chmod(file.constData(), 0640), 0);
  const bool other = ::geteuid() == 0;
  if (other) {
    ASSERT_EQ(::chown(file.constData(), 65534, 65534), 0);
  }
  const bool noted = ::setxattr(file.constData(), "user.note", "keep", 4, 0) == 0;
  for (const char *left : {".ini~1-0", ".ini~999999999-3", ".ini~notes"}) { // pid 1 always runs
    QFile f(dir.path() + "/" + left);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  TIniFile(path()).WriteString("MenuItems", "Parameters", "/k");
  EXPECT_EQ(contents(), kFile + "Parameters=/k\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(file.constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (other) {
    EXPECT_EQ(st.st_uid, 65534u);
  }
  if (noted) {
    char value[8] = {};
    EXPECT_EQ(::getxattr(file.constData(), "user.note", value, sizeof value), 4);
    EXPECT_STREQ(value, "keep");
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({".ini~1-0", ".ini~notes", "QV.INI"}));
}

} // namespace
