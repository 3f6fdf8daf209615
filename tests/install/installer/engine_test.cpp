// The install engine on its own: configuration, meta-variables, Program Manager commands, the
// builder link and the installation record.
#include <QDir>
#include <QTemporaryDir>

#include "Install.h"
#include "Unit1.h"
#include "fixture.h"
#include "progman.h"
#include "vcl_inifiles.h"
#include "vcl_uitest.h"
#include "win.h"

using namespace install;

namespace {

// Each test builds a whole TMainForm and drives the engine objects it carries (Install1, the two
// file groups, the program items) without running an installation. SetUp withdraws the real
// Program Manager before the form is made, so a test that needs a DDE partner registers a
// recording server under PROGMAN or INSBLD and compares the commands or pokes that reached it.
// TearDown deletes the form and then frees both server names, so the next test starts with no
// partner. Expected names, orders and sizes come from the form's own contents.
class EngineTest : public vcl::testing::ScriptedUiTest {
protected:
  void SetUp() override {
    ScriptedUiTest::SetUp();
    dde::RemoveProgramManager();
    form = new TMainForm;
  }
  void TearDown() override {
    delete form;
    dde::UnregisterServer("PROGMAN");
    dde::UnregisterServer("INSBLD");
    ScriptedUiTest::TearDown();
  }
  TMainForm *form = nullptr;
};

// A doubled percent does not protect the letter after it: "%%w" ends as the Windows folder, and
// "%%%%" shrinks to a single "%". Letters are matched by case, so "%W" stays, and "%f" is left for
// the file group expansion.
TEST(MetaVariables, ExpandAsTheTableSays) {
  const std::vector<std::pair<QString, QString>> cases = {
      {"%w\\SYSTEM", "C:\\WINDOWS\\SYSTEM"}, {"%s", "C:\\WINDOWS\\SYSTEM"},
      {"%s;%s", "C:\\WINDOWS\\SYSTEM;C:\\WINDOWS\\SYSTEM"}, {"%%w", "C:\\WINDOWS"},
      {"100%%", "100%"}, {"%%%%", "%"}, {"%W", "%W"}, {"%F\\x", "%F\\x"}, {"%f", "%f"}};
  for (const auto &[in, out] : cases) {
    QString text = in;
    ExpandDirMetaVariables(text);
    EXPECT_EQ(text, out) << in.toStdString();
  }
  // 250 letters plus the 10 of "C:\WINDOWS" would make 260; the result is cut at 255 characters.
  QString longText = QString(250, 'a') + "%w";
  ExpandDirMetaVariables(longText);
  EXPECT_EQ(longText.size(), 255);
}

TEST_F(EngineTest, FileGroupVariableNeedsAGroupAndNeverLoops) {
  QString text = "%f\\veldra.exe";
  form->InstallFileGroup1->SetDestDir("D:\\TOOLS");
  ExpandFileGroupMetaVariable(text, form->InstallFileGroup1);
  EXPECT_EQ(text, "D:\\TOOLS\\veldra.exe");

  // A null group is accepted as long as the text holds no lower-case "%f"; the group is needed
  // only when there is something to replace.
  QString noVariable = "%F\\x";
  EXPECT_NO_THROW(ExpandFileGroupMetaVariable(noVariable, nullptr));
  QString orphan = "%f\\x";
  try {
    ExpandFileGroupMetaVariable(orphan, nullptr);
    FAIL();
  } catch (const vcl::Exception &e) {
    EXPECT_EQ(e.Message(), "%g meta-variable was used but file group was undefined");
    // EAbort is the silent exception of the VCL, so this error has to be of another class for the
    // user to see it.
    EXPECT_EQ(dynamic_cast<const EAbort *>(&e), nullptr);
  }
  // A folder typed as "%f" must not make the expansion run for ever.
  form->InstallFileGroup1->SetDestDir("%f");
  // The folder put in for "%f" contains "%f" again. One replacement gives the same text back, and
  // the call must end there rather than search the result anew.
  QString self = "%f\\a";
  ExpandFileGroupMetaVariable(self, form->InstallFileGroup1);
  EXPECT_EQ(self, "%f\\a");
}

// A destination that cannot be made is reported with its reason, and a relative one is never
// made in the working folder.
TEST_F(EngineTest, AFolderThatCannotBeMadeSaysWhy) {
  QTemporaryDir work;
  const QString saved = QDir::currentPath();
  QDir::setCurrent(work.path());
  const QString root = win::driveRoot();
  ASSERT_TRUE(QDir().mkpath(root + "/TWINS/LUMAG") && QDir().mkpath(root + "/TWINS/Lumag"));
  const std::pair<QString, QString> cases[] = {
      {"%W\\LUMAG", "it is not a full path"},
      {"%x", "it is not a full path"},
      {"relative\\dir", "it is not a full path"},
      {"D:\\", "drive D: is not mapped (D:\\)"},
      {"C:\\TWINS\\lumag\\BIN", "\"lumag\" is ambiguous in " + root + "/TWINS: "},
  };
  for (const auto &[folder, why] : cases) {
    form->InstallFileGroup1->SetDestDir(folder);
    try {
      form->InstallFileGroup1->InstallGroup();
      ADD_FAILURE() << folder.toStdString();
    } catch (const EInOutError &e) {
      // The ambiguous names come in the folder's own order.
      EXPECT_TRUE(e.Message().startsWith("Unable to create directory " + folder + ": " + why)) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().endsWith(why.endsWith(' ') ? " differ only in case." : why + ".")) << e.Message().toStdString();
    }
  }
  EXPECT_TRUE(QDir(work.path()).isEmpty());
  EXPECT_EQ(QDir(root + "/TWINS").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
  QDir(root + "/TWINS").removeRecursively();
  QDir::setCurrent(saved);
}

TEST_F(EngineTest, ConfigurationLoadsInFormOrder) {
  TInstall *e = form->Install1;
  ASSERT_EQ(e->GetFileGroupCount(), 2);
  EXPECT_EQ(e->GetFileGroup(0)->GroupName(), "PROGRAM FILES");
  EXPECT_EQ(e->GetFileGroup(1)->GroupName(), "SYSTEM FILES");
  QStringList items;
  for (int i = 0; i < e->GetProgramItemCount(); ++i)
    items << e->GetProgramItem(i)->Name();
  // The order is the one in which the items joined the engine, not the one their numbers suggest;
  // icons are later made in this order.
  EXPECT_EQ(items, QStringList({"ProgramItem1", "ProgramItem5", "ProgramItem2", "ProgramItem3"}));
  QStringList files;
  for (int i = 0; i < form->InstallFileGroup1->GetFileCount(); ++i)
    files << form->InstallFileGroup1->GetFile(i)->FileName();
  EXPECT_EQ(files, QStringList({"manual.doc", "manual.wri", "readme.wri", "veldra.exe"}));
  // The component name is the group's name followed by the file name, with the dot turned into an
  // underscore so that it is a valid identifier.
  EXPECT_EQ(form->InstallFileGroup1->GetFile(0)->Name(), "InstallFileGroup1manual_doc");
  EXPECT_EQ(form->InstallFileGroup1->GroupSize(), 229888 + 199040 + 20736 + 717040);
  // The first number is the sum of the four sizes above, the second the share of the system group;
  // together they give 2151344 bytes.
  EXPECT_EQ(e->TotalSelectedSize(), 1166704 + 984640);
  EXPECT_EQ(form->InstallFileGroup1->FindFile("MANUAL.DOC"), form->InstallFileGroup1->GetFile(0));
  EXPECT_EQ(e->FindFileGroup("system files"), form->InstallFileGroup2);
  EXPECT_EQ(e->FindFileGroup("nothing"), nullptr);
}

TEST_F(EngineTest, IncludeMembershipAndDestruction) {
  TInstall *e = form->Install1;
  TInstallFileGroup *g1 = form->InstallFileGroup1;
  const int32_t total = e->TotalSelectedSize();
  g1->SetInclude(false); // always installed
  EXPECT_TRUE(g1->Include());
  // Lifting the flag does not carry out the earlier refused SetInclude(false): the group stays
  // included until it is told again.
  g1->SetAlwaysInstall(false);
  EXPECT_TRUE(g1->Include());
  g1->SetInclude(false);
  EXPECT_EQ(e->TotalSelectedSize(), total - g1->GroupSize());

  // A file never changes its group; a nil group is refused.
  TInstallFile *doc = g1->GetFile(0);
  // Moving to another group is ignored without an error, and so is a RemoveFile on a group that
  // does not hold the file. Neither call may change the count of 4.
  doc->SetFileGroup(form->InstallFileGroup2);
  EXPECT_EQ(g1->IndexOfFile(doc), 0);
  EXPECT_EQ(form->InstallFileGroup2->IndexOfFile(doc), -1);
  form->InstallFileGroup2->RemoveFile(doc);
  EXPECT_EQ(g1->GetFileCount(), 4);
  EXPECT_THROW(doc->SetFileGroup(nullptr), vcl::Exception);

  // Rejoining moves an item to the end; the same engine keeps its place.
  TProgramItem *first = form->ProgramItem1;
  first->SetInstallComponent(e);
  EXPECT_EQ(e->GetProgramItem(0), first);
  first->SetInstallComponent(nullptr);
  first->SetInstallComponent(e);
  EXPECT_EQ(e->GetProgramItem(3), first);

  // The name differs only in case from one in the group, so creation throws, and the failed file
  // must not stay behind in the list.
  EXPECT_THROW(TInstallFile::CreateInGroup(form, "MANUAL.DOC", g1), vcl::Exception);
  EXPECT_EQ(g1->GetFileCount(), 4);

  delete g1;
  // The form's pointer is cleared by hand, so that nothing reached through the form uses the
  // deleted group.
  form->InstallFileGroup1 = nullptr;
  EXPECT_EQ(e->GetFileGroupCount(), 1);
  // The engine goes first here, so the remaining group and items must lose their link to it
  // instead of pointing at freed memory.
  delete e;
  form->Install1 = nullptr;
  EXPECT_EQ(form->InstallFileGroup2->InstallComponent(), nullptr);
  EXPECT_EQ(form->ProgramItem5->InstallComponent(), nullptr);
}

TEST_F(EngineTest, ProgramItemSendsTheThreeCommands) {
  fixture::RecordingServer server;
  dde::RegisterServer("PROGMAN", &server);
  form->ProgramItem1->AddToProgramManager();
  // ReplaceItem before AddItem keeps a second run from doubling an icon. The empty AddItem fields
  // are icon path and position, 0 is the icon index, and the last field is the working folder.
  EXPECT_EQ(server.commands, QStringList({"[CreateGroup(\"Image Lumagrain XPD\")]", "[ReplaceItem(\"QV XPD\")]",
                                          "[AddItem(C:\\LUMAG\\veldra.exe,QV XPD,,0,,,C:\\LUMAG)]"}));
  EXPECT_EQ(form->ProgramItem1->CommandLine(), "C:\\LUMAG\\veldra.exe");

  // The engine's group replaces the item's own; a refused command stops the rest and goes to the
  // error event, not further.
  form->Install1->SetWindowGroupName("Accessories");
  server.commands.clear();
  // With 1, CreateGroup is recorded and ReplaceItem is refused unrecorded, so the list holds one
  // command and AddItem is never sent.
  server.refuseAfter = 1;
  QStringList errors;
  form->Install1->ProgramManagerError = [&](QObject *, TProgramItem *item) { errors << item->Name(); };
  EXPECT_NO_THROW(form->ProgramItem5->AddToProgramManager());
  EXPECT_EQ(server.commands, QStringList({"[CreateGroup(\"Accessories\")]"}));
  EXPECT_EQ(errors, QStringList({"ProgramItem5"}));

  // Commas, quotes and brackets are quoted as the command language quotes; plain texts are not.
  server.commands.clear();
  server.refuseAfter = -1;
  form->Install1->SetWindowGroupName("The \"Best\" Tools");
  form->InstallFileGroup1->SetDestDir("C:\\Lumag, Deluxe");
  form->ProgramItem3->SetDescription("Readme (Offers)");
  form->ProgramItem3->AddToProgramManager();
  // An argument with a comma, quote or bracket is wrapped in quotes and its inner quotes are
  // doubled. Unwrapped, the comma in the folder would split one AddItem argument into two.
  EXPECT_EQ(server.commands,
            QStringList({"[CreateGroup(\"The \"\"Best\"\" Tools\")]", "[ReplaceItem(\"Readme (Offers)\")]",
                         "[AddItem(\"C:\\Lumag, Deluxe\\Readme.wri\",\"Readme (Offers)\",,0,,,\"C:\\Lumag, Deluxe\")]"}));

  // No Program Manager: the same error, silently skipped when nobody listens.
  dde::UnregisterServer("PROGMAN");
  form->Install1->ProgramManagerError = nullptr;
  EXPECT_NO_THROW(form->ProgramItem2->AddToProgramManager());
}

TEST_F(EngineTest, BuilderLinkPokesPathAndSizeOfEveryFile) {
  form->Install1->BuildInstallation(); // no builder: nothing, no exception
  fixture::RecordingServer builder;
  dde::RegisterServer("INSBLD", &builder);
  form->InstallFileGroup1->GetFile(0)->SetIncludeFromDir("D:\\BUILD");
  form->Install1->BuildInstallation();
  ASSERT_EQ(builder.pokes.size(), 1u);
  EXPECT_EQ(builder.pokes[0].first, "FILEINFO");
  const QStringList &lines = builder.pokes[0].second;
  ASSERT_EQ(lines.size(), 26);
  EXPECT_EQ(lines[0], "D:\\BUILD\\manual.doc");
  EXPECT_EQ(lines[1], "229888");
  EXPECT_EQ(lines[25], "96768");
}

// Supplies the record's path and agrees to write it, while its emptied Install keeps any INI step
// out of the test.
class RecordItem : public TInstallINIFile {
public:
  QString file;
  void Install() override {}
  bool WriteRecord() const override { return true; }
  QString RecordFileName() const override { return file; }
};

TEST_F(EngineTest, InstallationRecordListsGroupsFilesAndItems) {
  RecordItem item;
  item.file = "C:\\record.ini";
  form->Install1->WriteInstallationRecord(&item);
  vcl::TIniFile ini("C:\\record.ini");
  EXPECT_EQ(ini.ReadString("PROGRAM FILES", "Directory", ""), "C:\\LUMAG");
  // The default of -1 tells a missing key from a stored 0. File keys count from 0, so File3 is the
  // last of four.
  EXPECT_EQ(ini.ReadInteger("PROGRAM FILES", "FileCount", -1), 4);
  EXPECT_EQ(ini.ReadString("PROGRAM FILES", "File3", ""), "veldra.exe");
  EXPECT_EQ(ini.ReadInteger("SYSTEM FILES", "FileCount", -1), 9);
  EXPECT_EQ(ini.ReadString("FileGroups", "GroupNames", ""), "PROGRAM FILES,SYSTEM FILES,");
  EXPECT_EQ(ini.ReadString("INI3", "Description", ""), "Readme Offers");
  EXPECT_EQ(ini.ReadInteger("InstalledProgramItems", "Count", -1), 4);
}

} // namespace
