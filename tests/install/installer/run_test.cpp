// The installer run in-process on a fake medium: hand-over files, disk swaps, damaged archives,
// hostile member names, the dialogs answered through the script.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QComboBox>
#include <QLabel>
#include <functional>
#include <gtest/gtest.h>

#include "Idcf.h"
#include "Idfg.h"
#include "Install.h"
#include "Morvane.h"
#include "Unit1.h"
#include "fixture.h"
#include "progman.h"
#include "vcl.h"
#include "vcl_scripted.h"
#include "win.h"

using namespace install;
using vcl::ScriptedUi;

namespace {

// Lets the test change the medium when a message has been answered, as a person swapping disks.
class DiskSwapUi : public ScriptedUi {
public:
  std::function<void(const QString &)> afterMessage;
  int MessageDlg(const QString &text, vcl::TMsgDlgType type, vcl::TMsgDlgButtons buttons, int help) override {
    const int result = ScriptedUi::MessageDlg(text, type, buttons, help);
    if (afterMessage)
      afterMessage(text);
    return result;
  }
};

const QStringList programFiles = {"manual.doc", "manual.wri", "readme.wri", "veldra.exe"};
const QStringList systemFiles = {"bivbx11.dll", "chart2fx.vbx", "ctl3dv2.dll", "deco.dll", "dib.drv",
                                 "ikcol16.dll", "ikdsp16.vbx", "ikeng16.dll", "ikjpg16.dll"};

class RunTest : public ::testing::Test {
protected:
  void SetUp() override {
    previous = vcl::setUi(&ui);
    ui.OnError = [](const QString &error) { ADD_FAILURE() << error.toStdString(); };
    ASSERT_TRUE(win::ensureSystemFolders());
    windows = win::toLinuxPath("C:\\WINDOWS");
    QDir(win::toLinuxPath("C:\\LUMAG")).removeRecursively();
    for (const QString &f : systemFiles)
      QFile::remove(windows + "/SYSTEM/" + f);
    vcl::Application->SetProcessEndHook([this](int code) { exitCode = code; });
  }
  void TearDown() override {
    vcl::Application->SetProcessEndHook(nullptr);
    vcl::Application->Finish();
    vcl::Application->Reset();
    dde::RemoveProgramManager();
    dde::UnregisterServer("PROGMAN");
    EXPECT_EQ(ui.Pending(), 0);
    vcl::setUi(previous);
  }
  QString medium() const { return QDir(mediumDir.path()).filePath("disk"); }
  void writeMedium(bool secondDisk = true) {
    QDir().mkpath(medium());
    std::vector<std::pair<QString, QByteArray>> disk1{{"xyzzy.exe", "installer"}};
    for (const QString &f : programFiles)
      disk1.emplace_back(f, fixture::content(f));
    fixture::writeZip(medium() + "/files1.zip", disk1);
    if (secondDisk)
      writeDisk2(medium() + "/files2.zip");
  }
  void writeDisk2(const QString &path) {
    std::vector<std::pair<QString, QByteArray>> disk2{{"../escape.txt", "x"}, {"sub/../../deep.txt", "x"}};
    for (const QString &f : systemFiles)
      disk2.emplace_back(f, fixture::content(f));
    fixture::writeZip(path, disk2);
  }
  void writeHandOver(const QString &list = {}) {
    QFile sdt(windows + "/xyzzy.sdt");
    ASSERT_TRUE(sdt.open(QIODevice::WriteOnly));
    sdt.write(win::toWindowsPath(medium()).toUtf8() + "\r\n");
    sdt.close();
    QFile lst(windows + "/xyzzy.lst");
    ASSERT_TRUE(lst.open(QIODevice::WriteOnly));
    if (list.isNull()) {
      for (const QString &f : programFiles)
        lst.write(("1-" + f + "\r\n").toUtf8());
      for (const QString &f : systemFiles)
        lst.write(("2-" + f + "\r\n").toUtf8());
    } else
      lst.write(list.toUtf8());
  }
  int start() { return RunProgram({.runLoop = false}); }
  void pressContinue() { MainForm->Continue->click(); }
  QString installed(const QString &f) const { return win::toLinuxPath("C:\\LUMAG\\" + f); }

  DiskSwapUi ui;
  vcl::Ui *previous = nullptr;
  QTemporaryDir mediumDir;
  QString windows;
  int exitCode = -1;
};

TEST_F(RunTest, FullInstallationSwapsDisksAndMakesTheIcons) {
  writeMedium(false);
  writeHandOver();
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(MainForm->Caption(), "Image Lumagrain V2.0 Set Up [ XPD ]");
  EXPECT_EQ(vcl::Application->Title(), "QV Setup");
  fixture::RecordingServer progman;
  progman.groups = {"Main", "Accessories"};
  dde::RegisterServer("PROGMAN", &progman);

  std::vector<int> gauge;
  const auto hook = MainForm->Install1->OnCopyingFileEvent;
  MainForm->Install1->OnCopyingFileEvent = [&](QObject *s, TInstallFile *f) {
    hook(s, f);
    gauge.push_back(MainForm->CopyFileDlg1->Form()->Gauge1->Progress());
  };
  int prompts = 0;
  ui.afterMessage = [&](const QString &) {
    if (++prompts == 2) // the first OK finds the drive still empty
      writeDisk2(medium() + "/files2.zip");
  };
  ui.ExpectModal("dlgFG", [](vcl::TForm &f) {
    EXPECT_EQ(f.Caption(), "Select Installation File Groups");
    EXPECT_EQ(f.findChild<QLabel *>("lblInstallationSize")->text(), "2151344 bytes");
    return int(vcl::mrOk);
  });
  ui.ExpectMessage("Please Insert Disk #2", vcl::mrOk).ExpectMessage("Please Insert Disk #2", vcl::mrOk);
  ui.ExpectModal("dlgSelectProgmanGroup", [](vcl::TForm &f) {
    EXPECT_EQ(f.findChild<QComboBox *>("cbGroup")->currentText(), "Image Lumagrain XPD");
    EXPECT_EQ(f.findChild<QComboBox *>("cbGroup")->count(), 2);
    return int(vcl::mrOk);
  });
  ui.ExpectModal("dlgGI", vcl::mrOk);
  pressContinue();

  EXPECT_EQ(exitCode, 0);
  EXPECT_FALSE(QFile::exists(windows + "/xyzzy.sdt"));
  EXPECT_FALSE(QFile::exists(windows + "/xyzzy.lst"));
  for (const QString &f : programFiles) {
    QFile file(installed(f));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.toStdString();
    EXPECT_EQ(file.readAll(), fixture::content(f));
  }
  for (const QString &f : systemFiles)
    EXPECT_TRUE(QFile::exists(windows + "/SYSTEM/" + f)) << f.toStdString();
  // Hostile members of the archive are never asked for, so nothing lands outside the folders.
  EXPECT_FALSE(QFile::exists(windows + "/escape.txt"));
  EXPECT_FALSE(QFile::exists(QDir(windows).filePath("../deep.txt")));
  EXPECT_EQ(MainForm->Install1->BytesCopied(), 2151344);
  ASSERT_EQ(gauge.size(), 13u);
  EXPECT_EQ(gauge[0], 0);
  EXPECT_EQ(gauge[1], 11); // 229888 / 2151344
  EXPECT_FALSE(MainForm->CopyFileDlg1->Form()->Visible());
  ASSERT_EQ(progman.commands.size(), 12);
  EXPECT_EQ(progman.commands[2], "[AddItem(C:\\LUMAG\\veldra.exe,QV XPD,,0,,,C:\\LUMAG)]");
  EXPECT_EQ(progman.commands[11], "[AddItem(C:\\LUMAG\\Readme.wri,Readme Offers,,0,,,C:\\LUMAG)]");
}

TEST_F(RunTest, AbortAtTheDiskPromptKeepsDiskOneAndMakesNoIcons) {
  writeMedium(false);
  writeHandOver();
  ASSERT_EQ(start(), 0);
  fixture::RecordingServer progman;
  dde::RegisterServer("PROGMAN", &progman);
  QStringList events;
  MainForm->Install1->OnDoneCopyingFiles = [&](QObject *) { events << "done copying"; };
  MainForm->Install1->BadInstallation = [&](QObject *) { events << "bad"; };
  ui.ExpectModal("dlgFG", vcl::mrOk).ExpectMessage("Please Insert Disk #2", vcl::mrAbort);
  pressContinue();
  EXPECT_EQ(events, QStringList({"done copying", "bad"}));
  EXPECT_TRUE(QFile::exists(installed("veldra.exe")));
  EXPECT_TRUE(progman.commands.isEmpty());
  EXPECT_EQ(exitCode, 0); // the program ends rather than staying without a window
}

TEST_F(RunTest, AbortInTheGroupsDialogCopiesNothingAndSkipDeclinesIcons) {
  writeMedium();
  writeHandOver();
  ASSERT_EQ(start(), 0);
  bool doneCopying = false;
  MainForm->Install1->OnDoneCopyingFiles = [&](QObject *) { doneCopying = true; };
  ui.ExpectModal("dlgFG", vcl::mrCancel);
  pressContinue();
  EXPECT_FALSE(doneCopying);
  EXPECT_FALSE(QFile::exists(installed("manual.doc")));
  EXPECT_FALSE(QFile::exists(windows + "/xyzzy.lst"));
}

TEST_F(RunTest, SkippingTheGroupChooserStillCompletes) {
  writeMedium();
  writeHandOver();
  ASSERT_EQ(start(), 0);
  fixture::RecordingServer progman;
  dde::RegisterServer("PROGMAN", &progman);
  ui.ExpectModal("dlgFG", vcl::mrOk).ExpectModal("dlgSelectProgmanGroup", vcl::mrCancel).ExpectModal("dlgGI", vcl::mrOk);
  pressContinue();
  EXPECT_TRUE(QFile::exists(windows + "/SYSTEM/ikjpg16.dll"));
  EXPECT_TRUE(progman.commands.isEmpty());
  EXPECT_EQ(exitCode, 0);
}

TEST_F(RunTest, DamagedArchiveIsReportedNotCalledComplete) {
  writeMedium();
  // Spoil the stored bytes of one member: its check sum no longer fits.
  QFile zip(medium() + "/files1.zip");
  ASSERT_TRUE(zip.open(QIODevice::ReadWrite));
  QByteArray bytes = zip.readAll();
  const qsizetype at = bytes.indexOf(fixture::content("readme.wri"));
  ASSERT_GT(at, 0);
  bytes[at + 3] = 'X';
  zip.seek(0);
  zip.write(bytes);
  zip.close();
  writeHandOver();
  ASSERT_EQ(start(), 0);
  ui.ExpectModal("dlgFG", vcl::mrOk).Expect(ScriptedUi::Exception, {}, {});
  pressContinue();
  ASSERT_FALSE(ui.Questions().empty());
  EXPECT_TRUE(ui.Questions().back().text.startsWith("Cannot extract readme.wri from ")) << ui.Questions().back().text.toStdString();
  EXPECT_FALSE(QFile::exists(installed("readme.wri")));
  EXPECT_TRUE(QFile::exists(installed("manual.wri")));
  EXPECT_EQ(exitCode, 1);
}

TEST_F(RunTest, HandOverFileFailures) {
  writeMedium();
  ASSERT_EQ(start(), 0);
  // No source file: the list stays where it is, unread.
  writeHandOver();
  QFile::remove(windows + "/xyzzy.sdt");
  ui.ExpectException("Cannot Read The File C:\\WINDOWS\\xyzzy.sdt");
  pressContinue();
  EXPECT_TRUE(QFile::exists(windows + "/xyzzy.lst"));

}

TEST(HandOver, DiskNumbersAndSourceFolder) {
  ASSERT_TRUE(win::ensureSystemFolders());
  const QString windows = win::toLinuxPath("C:\\WINDOWS");
  TMainForm form;
  auto write = [&](const QByteArray &sdt, const QByteArray &lst) {
    QFile a(windows + "/xyzzy.sdt"), b(windows + "/xyzzy.lst");
    a.open(QIODevice::WriteOnly), a.write(sdt), a.close();
    b.open(QIODevice::WriteOnly), b.write(lst), b.close();
  };
  write("A:\\DISK1\r\nignored\r\n", QByteArray("12-a-b\r\n").repeated(13) + "junk\r\n");
  form.Install1->ReadSetupFiles();
  EXPECT_EQ(form.Install1->SourceDir(), "A:\\DISK1\\");
  EXPECT_EQ(form.InstallFileGroup2->GetFile(8)->DiskNumber(), 12);
  EXPECT_FALSE(QFile::exists(windows + "/xyzzy.sdt"));
  EXPECT_FALSE(QFile::exists(windows + "/xyzzy.lst"));

  write("\r\n", QByteArray("1-a\r\n").repeated(13));
  form.Install1->ReadSetupFiles();
  EXPECT_EQ(form.Install1->SourceDir(), "\\");

  for (const QByteArray &bad : {QByteArray("1-a\r\n").repeated(12), QByteArray("1-a\r\n").repeated(12) + "99999-x\r\n",
                                QByteArray("1-a\r\n").repeated(12) + "x2-x\r\n", QByteArray("1-a\r\n").repeated(12) + "-x\r\n"}) {
    write("A:\\\r\n", bad);
    try {
      form.Install1->ReadSetupFiles();
      ADD_FAILURE() << bad.toStdString();
    } catch (const EAbortInstallation &e) {
      EXPECT_EQ(e.Message(), "Cannot Read/Find The File C:\\WINDOWS\\xyzzy.lst");
    }
    EXPECT_FALSE(QFile::exists(windows + "/xyzzy.lst"));
  }
}

} // namespace
