// Conversations and the Program Manager server: the commands an installer sends, the menu files
// that result, and the names that must not get out of their files or folders.
#include "progman.h"
#include "win.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class EchoServer : public dde::Server {
public:
  bool HasTopic(const QString &topic) const override { return topic == "system"; }
  bool Execute(const QString &, const QString &command) override {
    executed << command;
    return command != "no";
  }
  bool Request(const QString &, const QString &item, QString &data) override {
    data = "item " + item;
    return item != "none";
  }
  bool Poke(const QString &, const QString &item, const QStringList &lines) override {
    poked = item + ":" + lines.join('|');
    return true;
  }
  QStringList executed;
  QString poked;
};

TEST(Conversation, ReachesOnlyARegisteredServerWithTheTopic) {
  EchoServer server;
  dde::TDdeClientConv conv;
  conv.SetConnectMode(dde::ddeManual);
  conv.SetLink("Echo", "system");
  EXPECT_FALSE(conv.OpenLink());
  dde::RegisterServer("ECHO", &server);
  EXPECT_EQ(dde::FindServer("echo"), &server);
  conv.SetLink("Echo", "other");
  EXPECT_FALSE(conv.OpenLink());
  EXPECT_FALSE(conv.ExecuteMacro("x", false)); // manual mode: no link, nothing handed over

  conv.SetLink("echo", "system");
  ASSERT_TRUE(conv.OpenLink());
  EXPECT_TRUE(conv.ExecuteMacro("[a]", false));
  EXPECT_FALSE(conv.ExecuteMacro("no", false));
  EXPECT_EQ(conv.RequestData("x"), "item x");
  EXPECT_EQ(conv.RequestData("none"), "");
  EXPECT_TRUE(conv.PokeDataLines("p", {"1", "2"}));
  EXPECT_EQ(server.poked, "p:1|2");
  EXPECT_EQ(server.executed, (QStringList{"[a]", "no"}));

  // A server that goes away ends the link.
  dde::UnregisterServer("Echo");
  EXPECT_FALSE(conv.ExecuteMacro("[b]", false));
  EXPECT_FALSE(conv.Linked());
  EXPECT_EQ(server.executed.size(), 2);
}

class ProgMan : public ::testing::Test {
protected:
  void SetUp() override {
    data = qEnvironmentVariable("XDG_DATA_HOME");
    config = qEnvironmentVariable("XDG_CONFIG_HOME");
    QDir(data).removeRecursively();
    QDir(config).removeRecursively();
    server = dde::InstallProgramManager();
    conv.SetConnectMode(dde::ddeManual);
    conv.SetLink("PROGMAN", "PROGMAN");
    ASSERT_TRUE(conv.OpenLink());
  }
  void TearDown() override {
    conv.CloseLink();
    dde::RemoveProgramManager();
  }
  bool exec(const QString &command) { return conv.ExecuteMacro(command, false); }
  // An executable file veldra.exe in a new folder of drive C:; returns the folder's Linux path.
  QString makeProgram(const QString &windowsFolder) const {
    EXPECT_TRUE(win::ensureSystemFolders());
    const QString folder = win::toLinuxPath(windowsFolder);
    EXPECT_TRUE(QDir().mkpath(folder));
    QFile program(folder + "/veldra.exe");
    EXPECT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    program.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    return folder;
  }
  // Every file below the two XDG folders, relative to them.
  QStringList allFiles() const {
    QStringList files;
    for (const QString &base : {data, config}) {
      QDirIterator it(base, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
      while (it.hasNext())
        files << it.next();
    }
    return files;
  }
  QStringList filesIn(const QString &folder, const QString &pattern) const {
    return QDir(folder).entryList({pattern}, QDir::Files);
  }
  QString readText(const QString &path) const {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // One key of a desktop file, read as the desktop does: the first line with that key.
  QString key(const QString &path, const QString &name) const {
    for (const QString &line : readText(path).split('\n'))
      if (line.startsWith(name + "="))
        return line.mid(name.size() + 1);
    return "<none>";
  }

  QString data, config;
  dde::ProgramManager *server = nullptr;
  dde::TDdeClientConv conv;
};

TEST_F(ProgMan, InstallersCommandsMakeAGroupAndItsItems) {
  EXPECT_TRUE(dde::ProgramManagerPresent());
  const QString lumag = makeProgram("C:\\LUMAG");
  QFile document(lumag + "/manual.wri");
  ASSERT_TRUE(document.open(QIODevice::WriteOnly));
  document.close();

  EXPECT_TRUE(exec("[CreateGroup(\"Image Lumagrain XPD\")]"));
  EXPECT_TRUE(exec("[ReplaceItem(\"QV XPD\")]"));
  EXPECT_TRUE(exec("[AddItem(C:\\LUMAG\\veldra.exe,QV XPD,,0,,,C:\\LUMAG)]"));
  EXPECT_TRUE(exec("[AddItem(C:\\LUMAG\\manual.wri,Manual WRI,,0,,,C:\\LUMAG)]"));

  const QStringList directories = filesIn(data + "/desktop-directories", "*.directory");
  ASSERT_EQ(directories.size(), 1);
  const QString groupFile = data + "/desktop-directories/" + directories[0];
  EXPECT_EQ(key(groupFile, "Name"), "Image Lumagrain XPD");
  EXPECT_EQ(key(groupFile, "Type"), "Directory");
  const QString id = QFileInfo(groupFile).completeBaseName();

  const QString menu = readText(config + "/menus/applications-merged/" + id + ".menu");
  EXPECT_TRUE(menu.contains("<Directory>" + id + ".directory</Directory>"));
  EXPECT_TRUE(menu.contains("<Category>X-" + id + "</Category>"));

  const QStringList items = filesIn(data + "/applications", "*.desktop");
  ASSERT_EQ(items.size(), 2);
  QString veldra, manual;
  for (const QString &f : items)
    (key(data + "/applications/" + f, "Name") == "QV XPD" ? veldra : manual) = data + "/applications/" + f;
  EXPECT_EQ(key(veldra, "Exec"), lumag + "/veldra.exe");
  EXPECT_EQ(key(veldra, "Path"), lumag);
  EXPECT_EQ(key(veldra, "Categories"), "X-" + id + ";");
  EXPECT_EQ(key(manual, "Exec"), "xdg-open " + lumag + "/manual.wri");

  // ReplaceItem removes the old item of the current group, so a second install does not pile up.
  EXPECT_TRUE(exec("[ReplaceItem(\"QV XPD\")]"));
  EXPECT_EQ(filesIn(data + "/applications", "*.desktop").size(), 1);
  EXPECT_TRUE(exec("[AddItem(C:\\LUMAG\\veldra.exe,QV XPD,,0,,,C:\\LUMAG)]"));

  // The group list, one name a line, as the group chooser reads it; a second group joins it.
  EXPECT_TRUE(exec("[CreateGroup(\"Accessories\")]"));
  EXPECT_EQ(conv.RequestData("Groups"), "Accessories\r\nImage Lumagrain XPD\r\n");
  EXPECT_EQ(server->CurrentGroup(), "Accessories");
  EXPECT_EQ(conv.RequestData("Other"), "");
}

TEST_F(ProgMan, RefusesAnythingButTheThreeCommands) {
  const char *refused[] = {
      "[AddItem(x.exe,No Group,,0,,,)]", // no group yet
      "[CreateGroup(\"a\",\"b\")]",
      "[CreateGroup(\"unended)]",
      "[CreateGroup(un\"quoted)]",
      "[CreateGroup(\"a\")] ",
      " [CreateGroup(\"a\")]",
      "[CreateGroup(\"a\")][CreateGroup(\"b\")]",
      "[CreateGroup(\"\")]",
      "[CreateGroup(\"a\"b\")]",
      "[CreateGroup(\"line\nName=Evil\")]",
      "[CreateGroup(\"tab\there\")]",
      "[DeleteGroup(\"a\")]",
      "[ShowGroup(\"a\",1)]",
      "CreateGroup(\"a\")",
      "[ExitProgman(1)]",
  };
  for (const char *command : refused)
    EXPECT_FALSE(exec(command)) << command;
  EXPECT_TRUE(allFiles().isEmpty()) << allFiles().join("\n").toStdString();

  ASSERT_TRUE(exec("[CreateGroup(\"G\")]"));
  const char *refusedItems[] = {
      "[AddItem(x.exe,Desc,,0,,)]",           // six fields
      "[AddItem(x.exe,A, B,,0,,,)]",          // a comma in the description shifts every field
      "[AddItem(x.exe,Desc,,zero,,,)]",       // index not a number
      "[AddItem(x.exe,Desc,,0,1,2,)]",        // positions are not taken
      "[AddItem(\"x.exe\"y,Desc,,0,,,)]",     // text after the closing quote
      "[AddItem(x.exe,Desc (2),,0,,,)]",      // a parenthesis must be quoted
      "[AddItem(,Desc,,0,,,)]",               // no command
      "[AddItem(%W\\LUMAG\\veldra.exe,Desc,,0,,,)]", // a relative program: found only by chance
      "[AddItem(bin/veldra,Desc,,0,,,)]",
      "[AddItem(x.exe,Desc\nExec=evil,,0,,,)]",
      "[AddItem(x.exe,[Desktop Entry],,0,,,)]",
      "[ReplaceItem(Desc,Other)]",
  };
  for (const char *command : refusedItems)
    EXPECT_FALSE(exec(command)) << command;
  EXPECT_TRUE(filesIn(data + "/applications", "*").isEmpty());
  EXPECT_FALSE(conv.PokeDataLines("Groups", {"x"}));
}

TEST_F(ProgMan, NamesCannotEscapeTheirFoldersOrAddKeys) {
  ASSERT_TRUE(exec("[CreateGroup(\"../../../../tmp/evil\")]"));
  ASSERT_TRUE(exec("[CreateGroup(\"..\")]"));
  ASSERT_TRUE(exec("[AddItem(/bin/true,../../escape,,0,,,)]"));
  for (const QString &file : allFiles()) {
    const QString name = QFileInfo(file).fileName();
    EXPECT_FALSE(name.startsWith('.')) << file.toStdString();
    EXPECT_TRUE(file.startsWith(data + "/desktop-directories/") || file.startsWith(data + "/applications/") ||
                file.startsWith(config + "/menus/applications-merged/"))
        << file.toStdString();
  }
  EXPECT_EQ(allFiles().size(), 5);
  EXPECT_EQ(conv.RequestData("Groups"), "..\r\n../../../../tmp/evil\r\n");
  // Names that differ only in case are one group, as they always were.
  ASSERT_TRUE(exec("[CreateGroup(\"MY GROUP\")]"));
  ASSERT_TRUE(exec("[CreateGroup(\"my group\")]"));
  EXPECT_EQ(filesIn(data + "/desktop-directories", "*").size(), 3);
}

// Commas, quotes and brackets reach the menu files whole when they are quoted as the command
// language quotes; commandArgument makes that form and the server reads it back.
TEST_F(ProgMan, QuotedArgumentsKeepCommasAndQuotes) {
  const QString folder = makeProgram("C:\\Lumag, Deluxe");

  EXPECT_EQ(dde::commandArgument("C:\\LUMAG"), "C:\\LUMAG");
  EXPECT_EQ(dde::commandArgument("Plain", true), "\"Plain\"");
  EXPECT_EQ(dde::commandArgument("The \"Best\" [Tools]"), "\"The \"\"Best\"\" [Tools]\"");
  const QString group = "The \"Best\" [Tools]", title = "QV, the (XPD) one";
  ASSERT_TRUE(exec("[CreateGroup(" + dde::commandArgument(group, true) + ")]"));
  ASSERT_TRUE(exec("[ReplaceItem(" + dde::commandArgument(title, true) + ")]"));
  ASSERT_TRUE(exec("[AddItem(" + dde::commandArgument("C:\\Lumag, Deluxe\\veldra.exe") + "," +
                   dde::commandArgument(title) + ",,0,,," + dde::commandArgument("C:\\Lumag, Deluxe") + ")]"));
  EXPECT_EQ(conv.RequestData("Groups"), group + "\r\n");
  const QStringList items = filesIn(data + "/applications", "*.desktop");
  ASSERT_EQ(items.size(), 1);
  const QString path = data + "/applications/" + items[0];
  EXPECT_EQ(key(path, "Name"), title);
  EXPECT_EQ(key(path, "Exec"), "\"" + folder + "/veldra.exe\"");
  EXPECT_EQ(key(path, "Path"), folder);
  // Unquoted arguments are the language's plain form.
  EXPECT_TRUE(exec("[CreateGroup(Unquoted)]"));
  EXPECT_EQ(server->CurrentGroup(), "Unquoted");
}

TEST(ExecLine, ArgumentsAreQuotedByTheDesktopRules) {
  struct Case {
    const char *argument, *expected;
  } cases[] = {
      {"/opt/qv/veldra", "/opt/qv/veldra"},
      {"/opt/my apps/veldra", "\"/opt/my apps/veldra\""},
      {"100%", "100%%"},
      {"a\"b", "\"a\\\"b\""},
      {"$HOME`id`", "\"\\$HOME\\`id\\`\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"semi;colon", "\"semi;colon\""},
      {"", "\"\""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(dde::execArgument(c.argument), c.expected) << c.argument;
}

TEST_F(ProgMan, ExecLineOfAProgramWithReservedCharactersReadsBack) {
  const QString folder = makeProgram("C:\\MY $APPS");
  ASSERT_TRUE(exec("[CreateGroup(\"G\")]"));
  ASSERT_TRUE(exec("[AddItem(C:\\MY $APPS\\veldra.exe,Pct 100%,,0,,,C:\\MY $APPS)]"));
  const QStringList items = filesIn(data + "/applications", "*.desktop");
  ASSERT_EQ(items.size(), 1);
  const QString path = data + "/applications/" + items[0];
  // The string escape (backslash doubled) is applied on top of the quoting rule.
  EXPECT_EQ(key(path, "Exec"), "\"" + QString(folder).replace("$", "\\\\$") + "/veldra.exe\"");
  EXPECT_EQ(key(path, "Name"), "Pct 100%");
  EXPECT_EQ(key(path, "Path"), folder);
}

} // namespace
