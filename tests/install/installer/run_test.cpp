// The installer run in-process on a fake medium: hand-over files, disk swaps, damaged archives,
// hostile member names, the dialogs answered through the script.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QComboBox>
#include <QLabel>
#include <functional>
#include <map>
#include <filesystem>
#include <set>
#include <QPushButton>
#include <QLineEdit>
#include <cstdlib>
#include <unistd.h>
#include <gtest/gtest.h>

#include "Idcf.h"
#include "Idfg.h"
#include "Idgi.h"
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
  // Called with the text of the box once the script has answered it; may stay empty.
  std::function<void(const QString &)> afterMessage;
  int MessageDlg(const QString &text, vcl::TMsgDlgType type, vcl::TMsgDlgButtons buttons, int help) override {
    // The scripted answer is taken first, then the callback changes the medium, and only then does
    // the installer get the result. Its next look at the drive therefore finds the new disk.
    const int result = ScriptedUi::MessageDlg(text, type, buttons, help);
    if (afterMessage)
      afterMessage(text);
    return result;
  }
};

// Both lists follow the order of the form's file groups, because the lines of the hand-over list
// are matched to files by position, not by name.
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
  // `big` makes veldra.exe span many blocks of the unzip library; `links` are stored as links.
  void writeMedium(bool secondDisk = true, qsizetype big = 0, const QStringList &links = {}) {
    QDir().mkpath(medium());
    std::vector<std::pair<QString, QByteArray>> disk1{{"xyzzy.exe", "installer"}};
    for (const QString &f : programFiles)
      disk1.emplace_back(f, f == "veldra.exe" && big ? QByteArray(big, 'v') : fixture::content(f));
    fixture::writeZip(medium() + "/files1.zip", disk1, links);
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
  // A medium whose veldra.exe spans many blocks, the installer started, its commands recorded.
  void startWithLongFile() {
    writeMedium(true, 3 << 20);
    writeHandOver();
    ASSERT_EQ(start(), 0);
    dde::RegisterServer("PROGMAN", &recorder);
  }
  void recordEnds(QStringList &events) {
    MainForm->Install1->OnDoneCopyingFiles = [&events](QObject *) { events << "done copying"; };
    MainForm->Install1->BadInstallation = [&events](QObject *) { events << "bad"; };
  }
  // The menu entries the real Program Manager server wrote, by their titles.
  std::map<QString, QString> menuEntries() const {
    std::map<QString, QString> entries;
    const QString folder = qEnvironmentVariable("XDG_DATA_HOME") + "/applications";
    for (const QString &name : QDir(folder).entryList({"*.desktop"}, QDir::Files)) {
      QFile f(folder + "/" + name);
      f.open(QIODevice::ReadOnly);
      const QString text = QString::fromUtf8(f.readAll());
      QString title, exec;
      for (const QString &line : text.split('\n')) {
        if (line.startsWith("Name="))
          title = line.mid(5);
        if (line.startsWith("Exec="))
          exec = line.mid(5);
      }
      entries[title] = exec;
    }
    return entries;
  }
  void forgetMenus() const {
    QDir(qEnvironmentVariable("XDG_DATA_HOME")).removeRecursively();
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).removeRecursively();
  }
  // Runs the installation to its failure report and returns the reported text.
  QString failedRunReport() {
    if (ui.Pending() == 0)
      ui.ExpectModal("dlgFG", vcl::mrOk);
    ui.Expect(ScriptedUi::Exception, {}, {});
    pressContinue();
    EXPECT_EQ(exitCode, 1);
    return ui.Questions().empty() ? QString() : ui.Questions().back().text;
  }
  void pressContinue() { MainForm->Continue->click(); }
  // Starts a long member and stops it the given way while it is written.
  void abortInTheMiddleOfAFile(const std::function<void()> &stop) {
    startWithLongFile();
    QStringList events;
    recordEnds(events);
    const auto keepAlive = MainForm->Install1->OnExtractProgress;
    bool stopped = false;
    MainForm->Install1->OnExtractProgress = [&](QObject *s, TInstallFile *f, int64_t done, int64_t total) {
      if (f->FileName() == "veldra.exe" && done > 0 && !stopped) {
        stopped = true;
        stop();
      }
      keepAlive(s, f, done, total);
    };
    ui.ExpectModal("dlgFG", vcl::mrOk);
    pressContinue();
    EXPECT_EQ(events, QStringList({"done copying", "bad"}));
    EXPECT_TRUE(QFile::exists(installed("readme.wri")));
    const QStringList left = QDir(win::toLinuxPath("C:\\LUMAG")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(left, QStringList({"manual.doc", "manual.wri", "readme.wri"}));
    EXPECT_TRUE(recorder.commands.isEmpty());
    EXPECT_EQ(exitCode, 0);
  }
  QString installed(const QString &f) const { return win::toLinuxPath("C:\\LUMAG\\" + f); }

  DiskSwapUi ui;
  fixture::RecordingServer recorder;
  vcl::Ui *previous = nullptr;
  QTemporaryDir mediumDir;
  QString windows;
  // Neither success (0) nor failure (1), so a run that never reaches its end is noticed.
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
  // The form's own handler is kept and called first, since it sets the gauge; only then is the
  // value worth recording.
  const auto hook = MainForm->Install1->OnCopyingFileEvent;
  MainForm->Install1->OnCopyingFileEvent = [&](QObject *s, TInstallFile *f) {
    hook(s, f);
    gauge.push_back(MainForm->CopyFileDlg1->Form()->Gauge1->Progress());
  };
  int prompts = 0;
  ui.afterMessage = [&](const QString &) {
    // The first OK leaves the drive empty and brings the same prompt again. The disk appears after
    // the second OK, which is why two prompts are scripted.
    if (++prompts == 2) // the first OK finds the drive still empty
      writeDisk2(medium() + "/files2.zip");
  };
  ui.ExpectModal("dlgFG", [](vcl::TForm &f) {
    EXPECT_EQ(f.Caption(), "Select Installation File Groups");
    // 1166704 bytes of program files and 984640 of system files.
    EXPECT_EQ(f.findChild<QLabel *>("lblInstallationSize")->text(), "2151344 bytes");
    return int(vcl::mrOk);
  });
  ui.ExpectMessage("Please Insert Disk #2", vcl::mrOk).ExpectMessage("Please Insert Disk #2", vcl::mrOk);
  ui.ExpectModal("dlgSelectProgmanGroup", [](vcl::TForm &f) {
    EXPECT_EQ(f.findChild<QComboBox *>("cbGroup")->currentText(), "Image Lumagrain XPD");
    // The list shows the two groups the server reported; the proposed name is in the edit field
    // without being one of them.
    EXPECT_EQ(f.findChild<QComboBox *>("cbGroup")->count(), 2);
    return int(vcl::mrOk);
  });
  ui.ExpectModal("dlgGI", vcl::mrOk);
  pressContinue();

  EXPECT_EQ(exitCode, 0);
  // Both hand-over files are used up by the run.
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
  // One value for each of the 4 + 9 files, taken before the file is copied: the first is 0, and
  // the second counts manual.doc alone, 10.69 percent rounded to 11.
  ASSERT_EQ(gauge.size(), 13u);
  EXPECT_EQ(gauge[0], 0);
  EXPECT_EQ(gauge[1], 11); // 229888 / 2151344
  EXPECT_FALSE(MainForm->CopyFileDlg1->Form()->Visible());
  // Three commands for each of four icons, so an icon's AddItem is at 2, 5, 8 and 11.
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
  recordEnds(events);
  ui.ExpectModal("dlgFG", vcl::mrOk).ExpectMessage("Please Insert Disk #2", vcl::mrAbort);
  pressContinue();
  // The end of copying is announced even when it was cut short, and the failure event follows it.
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
  // Cancelling here comes before any copying, so the end-of-copying event stays out as well. The
  // hand-over list was read before the dialog opened and is already gone.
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
  // Cancelling the chooser declines the icons only; the completion dialog still follows and the
  // exit code is 0.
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
  // Members are stored uncompressed, so their text can be found as it is in the archive. Changing
  // one byte keeps every length and offset valid and leaves only the check sum wrong.
  const qsizetype at = bytes.indexOf(fixture::content("readme.wri"));
  ASSERT_GT(at, 0);
  bytes[at + 3] = 'X';
  zip.seek(0);
  zip.write(bytes);
  zip.close();
  writeHandOver();
  ASSERT_EQ(start(), 0);
  const QString report = failedRunReport();
  EXPECT_EQ(report, "Cannot extract readme.wri from " + win::toWindowsPath(medium()) +
                        "\\files1.zip: the archive is damaged.");
  EXPECT_FALSE(QFile::exists(installed("readme.wri")));
  // Files extracted before the damaged one stay installed; the failure does not undo them.
  EXPECT_TRUE(QFile::exists(installed("manual.wri")));
}

// A member bigger than the destination's free space is refused before it is written, and the
// report says so; the unzip library sees the free space through QV_UZ_FREE_SPACE here.
TEST_F(RunTest, FullDiskIsReportedInWords) {
  writeMedium();
  writeHandOver();
  ASSERT_EQ(start(), 0);
  // Ten bytes are fewer than even the short test contents, so the very first file is refused. The
  // variable holds for the whole process and is cleared right after the run, before any check, so
  // that later tests do not see a full disk.
  setenv("QV_UZ_FREE_SPACE", "10", 1);
  const QString report = failedRunReport();
  unsetenv("QV_UZ_FREE_SPACE");
  EXPECT_EQ(report, "Cannot extract manual.doc from " + win::toWindowsPath(medium()) +
                        "\\files1.zip: the disk is full (not enough free space in C:\\LUMAG).");
  // Hidden entries are listed too, so a partly written temporary file would be noticed.
  EXPECT_TRUE(QDir(win::toLinuxPath("C:\\LUMAG")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(RunTest, LinkMemberIsRefusedAndReported) {
  writeMedium(true, 0, {"manual.wri"});
  writeHandOver();
  ASSERT_EQ(start(), 0);
  const QString report = failedRunReport();
  EXPECT_TRUE(report.endsWith("files1.zip: it is stored as a symbolic link, and links are never installed."))
      << report.toStdString();
  EXPECT_FALSE(QFileInfo(installed("manual.wri")).exists());
  // exists() follows a link and is false for one whose target is missing, as it would be here, so
  // the link itself needs its own check.
  EXPECT_FALSE(QFileInfo(installed("manual.wri")).isSymLink());
}

// The progress dialog must reach the screen while the files are extracted: the gauge's painted
// value follows the value set before each file, and during a long member the window still answers.
TEST_F(RunTest, ProgressDialogPaintsWhileFilesAreExtracted) {
  startWithLongFile();
  TGauge *gauge = MainForm->CopyFileDlg1->Form()->Gauge1;
  std::vector<int> set, painted;
  const auto hook = MainForm->Install1->OnCopyingFileEvent;
  // Both values are read right after the form's handler returns: equal lists mean that each new
  // value was already painted when the copying of that file began.
  MainForm->Install1->OnCopyingFileEvent = [&](QObject *s, TInstallFile *f) {
    hook(s, f);
    set.push_back(gauge->Progress());
    painted.push_back(gauge->PaintedProgress());
  };
  int blocks = 0;
  bool repaintedDuringMember = false;
  const auto keepAlive = MainForm->Install1->OnExtractProgress;
  MainForm->Install1->OnExtractProgress = [&](QObject *s, TInstallFile *f, int64_t done, int64_t total) {
    // Set once, at the second report within the long member. The handler called next must let the
    // window repaint, or the painted value would stay at the old one until the file is done.
    if (f->FileName() == "veldra.exe" && done > 0 && ++blocks == 2)
      gauge->SetProgress(77); // an update the window must paint before the member is done
    keepAlive(s, f, done, total);
    if (gauge->PaintedProgress() == 77)
      repaintedDuringMember = true;
    // 3125 microseconds for each report, about 50 milliseconds for 16 of them.
    usleep(50 * 1000 / 16); // a slow disk, so that the window's timing counts
  };
  ui.ExpectModal("dlgFG", vcl::mrOk).ExpectModal("dlgSelectProgmanGroup", vcl::mrOk).ExpectModal("dlgGI", vcl::mrOk);
  pressContinue();
  ASSERT_EQ(set.size(), 13u);
  EXPECT_EQ(painted, set);
  // A gauge that never moved would also give equal lists, so more than five different values are
  // asked for.
  EXPECT_GT(std::set<int>(painted.begin(), painted.end()).size(), 5u);
  EXPECT_GT(blocks, 10);
  EXPECT_TRUE(repaintedDuringMember);
  EXPECT_EQ(exitCode, 0);
}

// Abort on the progress dialog stops the member being written, leaves no part of it behind and
// ends the installation as an abort does.
TEST_F(RunTest, AbortOnTheProgressDialogStopsInTheMiddleOfAFile) {
  abortInTheMiddleOfAFile([] { MainForm->CopyFileDlg1->Form()->findChild<QPushButton *>("btnAbort")->click(); });
}

// Closing the progress window (the window manager's close) is the same Abort: the window stays
// on the screen while the copy winds down, rather than going while files are still written.
TEST_F(RunTest, ClosingTheProgressDialogAbortsAsItsButtonDoes) {
  abortInTheMiddleOfAFile([] {
    TdlgCF *form = MainForm->CopyFileDlg1->Form();
    form->Close();
    EXPECT_TRUE(form->Visible());
  });
}

// The medium's folder travels as bytes from the hand-over note to the archive paths.
TEST_F(RunTest, MediumFolderWhoseNameIsNotUtf8) {
  writeMedium();
  // These two bytes are not valid UTF-8, so a path turned into a plain UTF-8 string and back would
  // no longer name the folder.
  const QByteArray odd = QFile::encodeName(mediumDir.path()) + "/disk\xe9\xff";
  // The medium is written under its ordinary name first and then renamed by raw bytes, which
  // avoids passing the odd name through a QString.
  ASSERT_EQ(::rename(QFile::encodeName(medium()).constData(), odd.constData()), 0);
  writeHandOver();
  QFile sdt(windows + "/xyzzy.sdt");
  ASSERT_TRUE(sdt.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // Replaces the note just written with the renamed folder in Windows form: Z: stands for the root
  // of the Linux file system.
  sdt.write(QByteArray("Z:" + odd).replace('/', '\\') + "\r\n");
  sdt.close();
  ASSERT_EQ(start(), 0);
  dde::RegisterServer("PROGMAN", &recorder);
  ui.ExpectModal("dlgFG", vcl::mrOk).ExpectModal("dlgSelectProgmanGroup", vcl::mrOk).ExpectModal("dlgGI", vcl::mrOk);
  pressContinue();
  std::error_code ec;
  // Removed by bytes before the checks; the overload with an error code does not throw, so a
  // failed clean-up cannot end the test.
  std::filesystem::remove_all(odd.toStdString(), ec);
  EXPECT_EQ(exitCode, 0);
  for (const QString &f : programFiles)
    EXPECT_TRUE(QFile::exists(installed(f))) << f.toStdString();
}

// The browse button's chooser takes a folder that does not exist yet and makes it once confirmed.
TEST_F(RunTest, BrowseChoosesAFolderThatDoesNotExistYet) {
  writeMedium();
  writeHandOver();
  QDir(win::toLinuxPath("C:\\NEWLUMAG")).removeRecursively();
  ASSERT_EQ(start(), 0);
  dde::RegisterServer("PROGMAN", &recorder);
  ui.ExpectModal("dlgFG", [](vcl::TForm &f) {
    // The click opens the folder chooser while this dialog is still up, so the chooser and the
    // question about creating the folder are scripted next and are used up inside this callback.
    f.findChild<QPushButton *>("sbDstDir")->click();
    EXPECT_EQ(f.findChild<QLineEdit *>("edDstDir")->text(), "C:\\NEWLUMAG");
    return int(vcl::mrOk);
  });
  ScriptedUi::Answer chosen;
  chosen.result = 1;
  chosen.fileName = "C:\\NEWLUMAG";
  ui.Expect(ScriptedUi::Folder, {}, chosen).ExpectMessage("The specified directory does not exist. Create it?", vcl::mrYes);
  ui.ExpectModal("dlgSelectProgmanGroup", vcl::mrOk).ExpectModal("dlgGI", vcl::mrOk);
  pressContinue();
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(QFile::exists(win::toLinuxPath("C:\\NEWLUMAG\\veldra.exe")));
  EXPECT_EQ(recorder.commands[2], "[AddItem(C:\\NEWLUMAG\\veldra.exe,QV XPD,,0,,,C:\\NEWLUMAG)]");
}

// A destination that is no full path once its variables are expanded is refused when Install is
// chosen, and the dialog stays: an unknown variable or a relative name would put the files into
// the working folder, which is the medium when setup started the installer there.
TEST_F(RunTest, DestinationsThatAreNoFullPathAreRefused) {
  writeMedium();
  const QString saved = QDir::currentPath();
  QDir::setCurrent(medium());
  const QStringList onTheMedium = QDir(medium()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QString &folder : {QString("%W\\LUMAG"), QString("%x"), QString("relative\\dir")}) {
    SCOPED_TRACE(folder.toStdString());
    writeHandOver();
    ASSERT_EQ(start(), 0);
    ui.ExpectModal("dlgFG", [&](vcl::TForm &f) {
      f.findChild<QLineEdit *>("edDstDir")->setText(folder);
      f.SetModalResult(vcl::mrOk); // Install
      EXPECT_FALSE(f.CloseModal());
      EXPECT_EQ(f.findChild<QLineEdit *>("edDstDir")->text(), folder);
      return int(vcl::mrCancel);
    });
    ui.ExpectMessage("The directory \"" + folder +
                     "\" for PROGRAM FILES is not a full path. Please enter a directory that begins with a drive, "
                     "such as C:\\LUMAG (%w is the Windows directory, %s the system directory).");
    pressContinue();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(QDir(medium()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), onTheMedium);
    EXPECT_FALSE(QFileInfo::exists(win::toLinuxPath("C:\\LUMAG")));
    vcl::Application->Finish();
    vcl::Application->Reset();
    dde::RemoveProgramManager();
  }
  QDir::setCurrent(saved);
}

// The completion text keeps the dialogs' 13 pixels and wraps within its label, rather than
// shrinking to fit one line.
TEST(CompletionBox, TextKeepsItsSizeAndWraps) {
  TdlgGI form;
  EXPECT_EQ(form.lblText->font().pixelSize(), 13);
  EXPECT_TRUE(form.lblText->wordWrap());
  EXPECT_LE(form.lblText->heightForWidth(form.lblText->width()), form.lblText->height());
}

TEST(DestinationField, LinuxFoldersAreKeptInWindowsForm) {
  const QString home = QDir::homePath();
  const std::vector<std::pair<QString, QString>> cases = {
      {"C:\\LUMAG", "C:\\LUMAG"},          {"d:\\tools", "d:\\tools"},
      {"%s", "%s"},                          {"", ""},
      {"/opt/lumag", "Z:\\opt\\lumag"},      {"/", "Z:\\"},
      {"\\LUMAG", "C:\\LUMAG"},            {"~/lumag", win::toWindowsPath(home + "/lumag")},
      {"lumag/bin", "lumag/bin"}, // a relative name stays as typed, for Install to refuse
  };
  for (const auto &[typed, kept] : cases)
    EXPECT_EQ(DestinationFromField(typed), kept) << typed.toStdString();
}

// A folder typed in Linux form installs there and gives menu entries that start the installed
// files: no backslash in any Exec line, documents through the desktop's opener.
TEST_F(RunTest, LinuxFolderTypedIntoTheFieldGivesWorkingMenuEntries) {
  forgetMenus();
  writeMedium();
  writeHandOver();
  ASSERT_EQ(start(), 0);
  // None of these three levels exists yet, so the installation has to create them all.
  const QString folder = QDir(mediumDir.path()).filePath("home/me/lumag");
  ui.ExpectModal("dlgFG", [&](vcl::TForm &f) {
    f.findChild<QLineEdit *>("edDstDir")->setText(folder);
    return int(vcl::mrOk);
  });
  ui.ExpectModal("dlgSelectProgmanGroup", vcl::mrOk).ExpectModal("dlgGI", vcl::mrOk);
  pressContinue();
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(MainForm->InstallFileGroup1->DestDir(), win::toWindowsPath(folder));
  EXPECT_TRUE(QFile::exists(folder + "/veldra.exe"));
  const auto entries = menuEntries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries.at("Manual DOC"), "xdg-open " + folder + "/manual.doc");
  for (const auto &[title, exec] : entries) {
    EXPECT_FALSE(exec.contains('\\')) << exec.toStdString();
    // Only the end of the line is compared, because a document has the opener in front of its path
    // while a program may start directly.
    EXPECT_TRUE(exec.endsWith(folder + "/" + (title == "QV XPD" ? "veldra.exe" : title == "Readme Offers" ? "readme.wri"
                                                                                  : title == "Manual WRI"  ? "manual.wri"
                                                                                                           : "manual.doc")))
        << exec.toStdString();
  }
}

// A comma in the folder and quotes in the group name reach Program Manager inside their
// arguments: the group and its four icons are made and the run completes.
TEST_F(RunTest, CommaInTheFolderAndQuotesInTheGroupMakeTheIcons) {
  forgetMenus();
  writeMedium();
  writeHandOver();
  ASSERT_EQ(start(), 0);
  ui.ExpectModal("dlgFG", [](vcl::TForm &f) {
    // The comma and the space each test another step: the comma must survive the AddItem command,
    // and the space makes quotes necessary in the Exec line.
    f.findChild<QLineEdit *>("edDstDir")->setText("C:\\Lumag, Deluxe");
    return int(vcl::mrOk);
  });
  ui.ExpectModal("dlgSelectProgmanGroup", [](vcl::TForm &f) {
    f.findChild<QComboBox *>("cbGroup")->setEditText("The \"Best\" Tools");
    return int(vcl::mrOk);
  });
  ui.ExpectModal("dlgGI", vcl::mrOk);
  pressContinue();
  EXPECT_EQ(exitCode, 0);
  const QString folder = win::toLinuxPath("C:\\Lumag, Deluxe");
  const auto entries = menuEntries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries.at("QV XPD"), "xdg-open \"" + folder + "/veldra.exe\"");
  QStringList groups = QDir(qEnvironmentVariable("XDG_DATA_HOME") + "/desktop-directories").entryList({"*.directory"});
  // All four icons name the same group, which must give a single directory file.
  ASSERT_EQ(groups.size(), 1);
  QFile group(qEnvironmentVariable("XDG_DATA_HOME") + "/desktop-directories/" + groups[0]);
  ASSERT_TRUE(group.open(QIODevice::ReadOnly));
  EXPECT_TRUE(group.readAll().contains("Name=The \"Best\" Tools\n"));
}

// Icons that Program Manager refuses are named in an error box, and the completion box with its
// "properly setup" is not shown.
TEST_F(RunTest, RefusedIconsAreReportedNotCalledComplete) {
  writeMedium();
  writeHandOver();
  ASSERT_EQ(start(), 0);
  fixture::RecordingServer progman;
  // The first icon takes three commands and the second gets its CreateGroup through as the fourth.
  // Everything after that is refused, so the report names the last three icons.
  progman.refuseAfter = 4; // the first icon and the second's group; then nothing more
  dde::RegisterServer("PROGMAN", &progman);
  ui.ExpectModal("dlgFG", vcl::mrOk).ExpectModal("dlgSelectProgmanGroup", vcl::mrOk);
  ui.ExpectMessage("The files were installed, but Program Manager could not make the group \"Image Lumagrain XPD\" "
                   "or these icons in it: Manual WRI, Manual DOC, Readme Offers.");
  pressContinue();
  // The files are in place, yet the run counts as failed because icons are missing.
  EXPECT_EQ(exitCode, 1);
  EXPECT_TRUE(QFile::exists(installed("veldra.exe")));
}

TEST_F(RunTest, HandOverFileFailures) {
  writeMedium();
  // Started before the hand-over files are written: they are read when Continue is pressed, not at
  // the start.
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
  // The disk number ends at the first dash, so "12-a-b" gives 12. Only the first line of the
  // source note counts, and what follows the thirteenth line of the list is not looked at.
  write("A:\\DISK1\r\nignored\r\n", QByteArray("12-a-b\r\n").repeated(13) + "junk\r\n");
  form.Install1->ReadSetupFiles();
  // A missing backslash is added, so that archive names can be appended directly.
  EXPECT_EQ(form.Install1->SourceDir(), "A:\\DISK1\\");
  EXPECT_EQ(form.InstallFileGroup2->GetFile(8)->DiskNumber(), 12);
  EXPECT_FALSE(QFile::exists(windows + "/xyzzy.sdt"));
  EXPECT_FALSE(QFile::exists(windows + "/xyzzy.lst"));

  write("\r\n", QByteArray("1-a\r\n").repeated(13));
  form.Install1->ReadSetupFiles();
  // An empty source line is accepted, and the added backslash is all that remains.
  EXPECT_EQ(form.Install1->SourceDir(), "\\");

  // Four ways to spoil the thirteenth line: it is absent, its number is too large, it has a letter
  // before the digit, or it has no number at all.
  for (const QByteArray &bad : {QByteArray("1-a\r\n").repeated(12), QByteArray("1-a\r\n").repeated(12) + "99999-x\r\n",
                                QByteArray("1-a\r\n").repeated(12) + "x2-x\r\n", QByteArray("1-a\r\n").repeated(12) + "-x\r\n"}) {
    write("A:\\\r\n", bad);
    try {
      form.Install1->ReadSetupFiles();
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << bad.toStdString();
    } catch (const EAbortInstallation &e) {
      EXPECT_EQ(e.Message(), "Cannot Read/Find The File C:\\WINDOWS\\xyzzy.lst");
    }
    // Once the list has been opened it is deleted even when its contents are refused, unlike the
    // case where the source note is missing.
    EXPECT_FALSE(QFile::exists(windows + "/xyzzy.lst"));
  }
}

} // namespace
