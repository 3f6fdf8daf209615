// Program starts: the command line is split without a shell, the program found through the drive
// map, and the old result codes given.
#include "win.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Quotes group text and are dropped even inside a word, so x"y z" becomes xy z, and an empty pair
// still yields an empty argument. Shell characters such as ; and $ stay plain text.
TEST(WinExec, SplitsLikeACommandLineNotAShell) {
  struct Case {
    const char *line;
    QStringList parts;
  } cases[] = {
      {"C:\\WINDOWS\\xyzzy.exe", {"C:\\WINDOWS\\xyzzy.exe"}},
      {"  prog   a\tb  ", {"prog", "a", "b"}},
      {"\"C:\\My Apps\\prog.exe\" \"one two\" x\"y z\"", {"C:\\My Apps\\prog.exe", "one two", "xy z"}},
      {"prog \"\" ;rm -rf $HOME", {"prog", "", ";rm", "-rf", "$HOME"}},
      {"", {}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(win::splitCommandLine(c.line), c.parts) << c.line;
}

class Exec : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(win::ensureSystemFolders());
    windows = win::toLinuxPath("C:\\WINDOWS");
    // The provider records program and arguments joined by '|' instead of starting anything. Its
    // 42 coming back from WinExec shows that the call got as far as a start.
    win::setExecProvider([this](const QString &program, const QStringList &arguments) {
      started << (QStringList{program} + arguments).join('|');
      return 42u;
    });
  }
  // The provider holds this, so leaving it installed would let a later WinExec write into a
  // destroyed fixture.
  void TearDown() override { win::setExecProvider(nullptr); }
  void makeFile(const QString &path, bool executable) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    f.setPermissions(executable ? QFileDevice::ReadOwner | QFileDevice::ExeOwner : QFileDevice::ReadOwner);
  }
  QString windows;
  QStringList started;
};

TEST_F(Exec, ResultCodesAndWhatIsStarted) {
  makeFile(windows + "/xyzzy.exe", true);
  makeFile(windows + "/readme.wri", false);
  EXPECT_EQ(win::WinExec("c:\\windows\\XYZZY.EXE one \"two three\"", win::SW_SHOW), 42u);
  EXPECT_EQ(win::WinExec("xyzzy.exe", win::SW_SHOW), 42u); // found in the Windows folder
  EXPECT_EQ(started, (QStringList{windows + "/xyzzy.exe|one|two three", windows + "/xyzzy.exe"}));
  // 2 stands for a program that is not found, an empty line included; 5 for something that exists
  // but cannot be run, here a file without the execute bit and a folder.
  EXPECT_EQ(win::WinExec("C:\\WINDOWS\\missing.exe", win::SW_SHOW), 2u);
  EXPECT_EQ(win::WinExec("", win::SW_SHOW), 2u);
  EXPECT_EQ(win::WinExec("C:\\WINDOWS\\readme.wri", win::SW_SHOW), 5u);
  EXPECT_EQ(win::WinExec("C:\\WINDOWS", win::SW_SHOW), 5u);
  // Still the two starts from above: the failing calls never reached the provider.
  EXPECT_EQ(started.size(), 2);
}

TEST(WinExecReal, StartsAProgramDetached) {
  EXPECT_GT(win::WinExec("/bin/true --ignored", win::SW_SHOW), 31u);
}

} // namespace
