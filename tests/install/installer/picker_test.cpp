// The design-time file picker and the colour fade of the welcome form.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Install.h"
#include "Instfile.h"
#include "Ysfltool.h"
#include "vcl.h"
#include "vcl_scripted.h"
#include "win.h"

using namespace install;
using vcl::ScriptedUi;

namespace {

// Drives the file picker of an install file group against real files, and checks the image and
// palette that a colour fade paints. The fixture makes a temporary folder the working directory,
// puts a scripted UI in place of the real one and opens the picker on three files of known size.
// The picker tests select rows, click the form's own buttons and compare the group's content as
// "name:size" strings, while answers to message boxes are queued before the click that raises
// them. The fade tests need no fixture: they set properties, call PaintFade and only then read the
// bitmap and palette.
class PickerTest : public ::testing::Test {
protected:
  void SetUp() override {
    previous = vcl::setUi(&ui);
    // A non-fatal failure: the test goes on, so teardown still restores the UI and the folder.
    ui.OnError = [](const QString &e) { ADD_FAILURE() << e.toStdString(); };
    saved = QDir::currentPath();
    // Has to come before the dialog is made and shown, because the picker opens on the current
    // folder.
    QDir::setCurrent(folder.path());
    for (const auto &[name, size] : std::vector<std::pair<QString, int>>{{"a.txt", 5}, {"b.dat", 300}, {"c.dll", 70}})
      write(folder.path() + "/" + name, size);
    group = new TInstallFileGroup(&designed, "InstallFileGroup1");
    picker = group->FilesDialog();
    picker->DesignedForm = &designed;
    // Counts one call per file added, not per click: adding two files at once gives 2.
    picker->DesignerModified = [this] { ++modifications; };
    picker->FormShow();
  }
  void TearDown() override {
    delete group;
    // The working directory belongs to the whole process, and the temporary folder is deleted with
    // the fixture right after this, so later tests must not be left in it.
    QDir::setCurrent(saved);
    // An answer still queued means that a box the test expected never came.
    EXPECT_EQ(ui.Pending(), 0);
    vcl::setUi(previous);
  }
  // Opening for writing truncates, so writing an existing name again sets its new size exactly.
  // The file is closed on return, before the picker reads the size. A failed ASSERT leaves only
  // this helper, not the calling test.
  static void write(const QString &path, int size) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
  }
  // Sets the state of each row, so an earlier selection is dropped. Names are compared with case,
  // and a name without a row is silently ignored.
  void select(const QStringList &names) {
    for (int i = 0; i < picker->FileListBox->count(); ++i)
      picker->FileListBox->item(i)->setSelected(names.contains(picker->FileListBox->item(i)->text()));
  }
  QStringList groupFiles() const {
    QStringList names;
    for (int i = 0; i < group->GetFileCount(); ++i)
      names << group->GetFile(i)->FileName() + ":" + QString::number(group->GetFile(i)->Size());
    return names;
  }

  ScriptedUi ui;
  vcl::Ui *previous = nullptr;
  QTemporaryDir folder;
  QString saved;
  QObject designed;
  TInstallFileGroup *group = nullptr;
  TdlgFileGroupFiles *picker = nullptr;
  int modifications = 0;
};

// The picker starts in the current folder, in Windows form, and adds files with their sizes; a
// name the group already holds, in any case, is skipped.
TEST_F(PickerTest, AddFromTheDefaultFolder) {
  EXPECT_EQ(picker->Caption(), "Files For InstallFileGroup1");
  EXPECT_EQ(picker->Directory(), win::toWindowsPath(folder.path()));
  ASSERT_EQ(picker->FileListBox->count(), 3);
  select({"a.txt", "c.dll"});
  picker->btnAdd->click();
  EXPECT_EQ(groupFiles(), QStringList({"a.txt:5", "c.dll:70"}));
  EXPECT_EQ(group->GetFile(0)->IncludeFromDir(), win::toWindowsPath(folder.path()));
  EXPECT_EQ(group->GetFile(0)->parent(), &designed);
  EXPECT_EQ(picker->FileList->count(), 2);
  EXPECT_EQ(modifications, 2);

  write(folder.path() + "/A.TXT", 9);
  // The new file needs a row before it can be selected.
  picker->FillFileListBox();
  select({"A.TXT", "b.dat"});
  picker->btnAdd->click();
  // The 9 bytes of A.TXT show up nowhere: the entry a.txt keeps its 5, and b.dat goes to the end.
  EXPECT_EQ(groupFiles(), QStringList({"a.txt:5", "c.dll:70", "b.dat:300"}));
}

// A file that cannot be read is reported and not added: no file of size 0 joins the group.
TEST_F(PickerTest, AFileThatCannotBeReadIsNotAdded) {
  select({"b.dat"});
  // Removed after the selection, so the row is still there and the failure comes when the file is
  // added.
  ASSERT_TRUE(QFile::remove(folder.path() + "/b.dat"));
  ui.Expect(ScriptedUi::Exception, {}, {});
  picker->btnAdd->click();
  EXPECT_TRUE(groupFiles().isEmpty());
  EXPECT_EQ(modifications, 0);
}

// Refresh re-reads the sizes and drops missing files; Ignore keeps the second box from coming.
TEST_F(PickerTest, RefreshWithMissingFiles) {
  select({"a.txt", "b.dat", "c.dll"});
  picker->btnAdd->click();
  write(folder.path() + "/c.dll", 71);
  ASSERT_TRUE(QFile::remove(folder.path() + "/a.txt"));
  ASSERT_TRUE(QFile::remove(folder.path() + "/b.dat"));
  // Two files are missing but one answer is queued: the box for a.txt has to cover b.dat as well.
  ui.ExpectMessage("File a.txt Does Not Exist. Ignore Subsequent Messages?", vcl::mrIgnore);
  picker->btnRefresh->click();
  EXPECT_EQ(groupFiles(), QStringList({"c.dll:71"}));
  EXPECT_EQ(picker->FileList->count(), 1);

  // Without Ignore every missing file has its box.
  write(folder.path() + "/a.txt", 1);
  write(folder.path() + "/b.dat", 2);
  // Both names still need their rows from before the refresh, since select ignores a name that has
  // none.
  select({"a.txt", "b.dat"});
  picker->btnAdd->click();
  ASSERT_TRUE(QFile::remove(folder.path() + "/a.txt"));
  ASSERT_TRUE(QFile::remove(folder.path() + "/b.dat"));
  ui.ExpectMessage("File a.txt Does Not Exist. Ignore Subsequent Messages?", vcl::mrOk)
      .ExpectMessage("File b.dat Does Not Exist. Ignore Subsequent Messages?", vcl::mrOk);
  picker->btnRefresh->click();
  EXPECT_EQ(groupFiles(), QStringList({"c.dll:71"}));
}

// At a drive's root the folder ends in a backslash already and gets no second one.
TEST_F(PickerTest, FilesAtADriveRoot) {
  write(win::driveRoot() + "/setup.ini", 12);
  picker->SetDirectory("C:\\");
  select({"setup.ini"});
  picker->btnAdd->click();
  ASSERT_EQ(groupFiles(), QStringList({"setup.ini:12"}));
  EXPECT_EQ(group->GetFile(0)->IncludeFromDir(), "C:\\");
  // A new size shows that the refresh put folder and name together into a path that exists.
  write(win::driveRoot() + "/setup.ini", 20);
  picker->btnRefresh->click();
  EXPECT_EQ(groupFiles(), QStringList({"setup.ini:20"}));
  picker->btnClearFiles->click();
  EXPECT_TRUE(groupFiles().isEmpty());
  // This file lies outside the temporary folder, so nothing else deletes it.
  QFile::remove(win::driveRoot() + "/setup.ini");
}

QStringList texts(const QListWidget *list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i)
    out << list->item(i)->text().trimmed();
  return out;
}

// The drive box, the directory list and the file list are chained: a drive opens its root, a
// double click opens a folder, and the files of the open folder are listed with their icons.
TEST_F(PickerTest, DriveDirectoryAndFileListsAreChained) {
  ASSERT_TRUE(QDir(folder.path()).mkpath("sub/deeper"));
  write(folder.path() + "/sub/d.txt", 4);
  // The first FormShow ran before sub existed; showing again rebuilds the lists.
  picker->FormShow();
  // Drops the three characters of the drive prefix: Z:\tmp\abc gives tmp and abc, for which four
  // rows are expected: the root, tmp, abc and sub. The folder deeper is not listed until sub is
  // opened.
  const QStringList chain = win::toWindowsPath(folder.path()).mid(3).split('\\');
  ASSERT_EQ(picker->DriveComboBox->count(), 2);
  EXPECT_EQ(picker->DriveComboBox->currentIndex(), win::toWindowsPath(folder.path()).startsWith("Z:") ? 1 : 0);
  const QStringList listed = texts(picker->DirectoryListBox);
  ASSERT_EQ(listed.size(), chain.size() + 2); // the root, the chain down to the folder, its sub-folder
  EXPECT_EQ(listed.last(), "sub");
  EXPECT_EQ(listed.mid(1, chain.size()), chain);
  EXPECT_EQ(texts(picker->FileListBox), QStringList({"a.txt", "b.dat", "c.dll"}));
  for (int i = 0; i < picker->FileListBox->count(); ++i)
    EXPECT_FALSE(picker->FileListBox->item(i)->icon().isNull());

  QListWidgetItem *sub = picker->DirectoryListBox->item(picker->DirectoryListBox->count() - 1);
  emit picker->DirectoryListBox->itemActivated(sub);
  EXPECT_EQ(picker->Directory(), win::toWindowsPath(folder.path() + "/sub"));
  EXPECT_EQ(texts(picker->FileListBox), QStringList({"d.txt"}));
  EXPECT_EQ(texts(picker->DirectoryListBox).last(), "deeper");
  select({"d.txt"});
  picker->btnAdd->click();
  EXPECT_EQ(groupFiles(), QStringList({"d.txt:4"}));
  EXPECT_EQ(group->GetFile(0)->IncludeFromDir(), win::toWindowsPath(folder.path() + "/sub"));

  emit picker->DirectoryListBox->itemActivated(picker->DirectoryListBox->item(0));
  EXPECT_EQ(picker->Directory().size(), 3); // the drive's root
  // Qt sends activated only for a user's choice, so the signal is emitted by hand; setCurrentIndex
  // would not send it.
  emit picker->DriveComboBox->activated(1);
  EXPECT_EQ(picker->Directory(), "Z:\\");
  EXPECT_EQ(texts(picker->DirectoryListBox).first(), "z:\\");
  EXPECT_TRUE(texts(picker->DirectoryListBox).contains("tmp"));

  // A Linux path is accepted here just as the Windows form is above.
  picker->SetDirectory(folder.path());
  // Changing the text is enough to filter the list again, and the mask ignores case.
  picker->FileMaskEdit->setText("*.DAT");
  EXPECT_EQ(texts(picker->FileListBox), QStringList({"b.dat"}));
}

int grey(const QImage &image, int x, int y) { return qRed(image.pixel(x, y)); }

// The welcome form's background: 628 x 336, 50 bands from silver towards black.
TEST(ColorFade, BandsAndPaletteOfTheWelcomeForm) {
  // Declared before the fade so that it is destroyed after it; the other way round the parent
  // would delete a child that lives on the stack.
  QWidget form;
  TColorFade fade(&form);
  fade.setGeometry(0, 0, 628, 336);
  fade.SetStartingColor(vcl::clSilver);
  fade.SetColorCount(50);
  fade.PaintFade();
  const QImage &bands = fade.Bitmap();
  ASSERT_EQ(bands.size(), QSize(628, 336));
  // The values fit band i starting at row i * 336 / 50, rounded, with grey 192 - i * 192 / 50,
  // rounded. Band 1 starts at 6.72, so row 7, and has 188.16, so 188; band 25 starts at row 168
  // with 96; band 49 has 3.84, so 4.
  const struct {
    int firstRow, lastRow, grey;
  } expected[] = {{0, 6, 192}, {7, 12, 188}, {168, 174, 96}, {329, 335, 4}};
  for (const auto &band : expected)
    for (int row : {band.firstRow, band.lastRow})
      for (int x : {0, 627}) {
        EXPECT_EQ(grey(bands, x, row), band.grey) << row;
        EXPECT_EQ(bands.pixel(x, row), qRgb(band.grey, band.grey, band.grey)) << row;
      }
  const std::vector<vcl::TColor> &palette = fade.Palette();
  // One entry more than there are bands. The start colour stands twice, and the checked values
  // then fit 49 equal steps down to black: entry 2 is 192 - 192 / 49, about 188. The palette
  // therefore reaches 0, while the last band stops at 4.
  ASSERT_EQ(palette.size(), 51u);
  EXPECT_EQ(vcl::GetRValue(palette[0]), 192);
  EXPECT_EQ(vcl::GetRValue(palette[1]), 192);
  EXPECT_EQ(vcl::GetRValue(palette[2]), 188);
  EXPECT_EQ(vcl::GetRValue(palette[49]), 4);
  EXPECT_EQ(vcl::GetRValue(palette[50]), 0);
}

// One control serves the whole test and keeps its settings, so later steps build on earlier ones.
TEST(ColorFade, CountsAndDirections) {
  QWidget form;
  TColorFade fade(&form);
  fade.setGeometry(0, 0, 100, 80);
  EXPECT_EQ(fade.ColorCount(), 16);
  EXPECT_EQ(fade.StartingColor(), vcl::clBlue);

  // A single band never leaves the starting colour, even in the bottom row.
  fade.SetColorCount(1);
  fade.PaintFade();
  EXPECT_EQ(fade.Palette(), std::vector<vcl::TColor>({vcl::clBlue, vcl::clBlue}));
  EXPECT_EQ(fade.Bitmap().pixel(50, 79), qRgb(0, 0, 255));

  fade.SetColorCount(256);
  fade.PaintFade();
  // Bands stop at 255, which with the extra entry makes a palette of 256.
  EXPECT_EQ(fade.BandCount(), 255);
  EXPECT_EQ(fade.Palette().size(), 256u);

  fade.SetColorCount(4);
  fade.SetStartingColor(vcl::clWhite);
  for (TFillDirection d : {dirTB, dirBT, dirLR, dirRL}) {
    fade.SetDirection(d);
    fade.PaintFade();
    const QImage &b = fade.Bitmap();
    // The middle of the edge where the fade begins, and below it the middle of the opposite edge;
    // 99 and 79 are the last column and row of 100 x 80.
    const QPoint first = d == dirTB ? QPoint(50, 0) : d == dirBT ? QPoint(50, 79) : d == dirLR ? QPoint(0, 40) : QPoint(99, 40);
    const QPoint last = d == dirTB ? QPoint(50, 79) : d == dirBT ? QPoint(50, 0) : d == dirLR ? QPoint(99, 40) : QPoint(0, 40);
    EXPECT_EQ(b.pixel(first), qRgb(255, 255, 255)) << d;
    EXPECT_EQ(b.pixel(last), qRgb(64, 64, 64)) << d; // one step short of black: 255 - 3 * 255 / 4
  }

  // Start and end are now both white, so the step between the colours is zero.
  fade.SetEndingColor(vcl::clWhite);
  fade.PaintFade();
  for (vcl::TColor c : fade.Palette())
    EXPECT_EQ(c, vcl::clWhite);
  // The bands follow the control's size at each paint.
  fade.resize(40, 30);
  fade.PaintFade();
  EXPECT_EQ(fade.Bitmap().size(), QSize(40, 30));
}

} // namespace
