// The folder chooser: a folder that does not exist yet can be chosen, and with the options it is
// confirmed and made.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <sys/stat.h>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "vcl.h"
#include "vcl_dialogs.h"
#include "vcl_scripted.h"
#include "vcl_selectdir.h"
#include "win.h"

using namespace vcl;

namespace {

TEST(SelectDirDialog, AFolderThatDoesNotExistYetCanBeChosen) {
  ASSERT_TRUE(win::ensureSystemFolders());
  QDir(win::toLinuxPath("C:\\LUMAG")).removeRecursively();
  TSelectDirDialog dialog(nullptr, {}, "C:\\LUMAG");
  EXPECT_EQ(dialog.edFolder->text(), "C:\\LUMAG");
  EXPECT_TRUE(dialog.btnOk->isEnabled());
  dialog.btnOk->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Directory(), "C:\\LUMAG");

  // Typed in Linux form it is given back in Windows form; an empty field chooses nothing.
  dialog.edFolder->setText("/opt/new/lumag");
  EXPECT_EQ(dialog.Directory(), "Z:\\opt\\new\\lumag");
  dialog.edFolder->clear();
  EXPECT_FALSE(dialog.btnOk->isEnabled());
}

// The tree lists folders by their own bytes, so that one whose name is not UTF-8 can be picked,
// and it opens at the folder given first, scrolled into view among many siblings.
TEST(SelectDirDialog, ListsEveryFolderAndOpensAtTheStart) {
  QTemporaryDir dir;
  for (int i = 0; i < 80; ++i)
    ASSERT_TRUE(QDir().mkpath(dir.path() + QString("/f%1").arg(i, 2, 10, QChar('0'))));
  const QByteArray odd = QFile::encodeName(dir.path()) + "/z\xe9\xff";
  ASSERT_EQ(::mkdir(odd.constData(), 0755), 0);
  const QString oddPath = win::decodeFileName(odd);
  TSelectDirDialog dialog(nullptr, {}, win::toWindowsPath(oddPath));
  dialog.show();
  QTreeWidgetItem *current = dialog.Folders->currentItem();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->data(0, Qt::UserRole).toString(), oddPath);
  ASSERT_NE(current->parent(), nullptr);
  EXPECT_EQ(current->parent()->childCount(), 81);
  EXPECT_TRUE(dialog.Folders->viewport()->rect().contains(dialog.Folders->visualItemRect(current)));
  emit dialog.Folders->itemClicked(current->parent()->child(0), 0);
  EXPECT_EQ(dialog.Directory(), win::toWindowsPath(dir.path() + "/f00"));
  emit dialog.Folders->itemClicked(current, 0);
  EXPECT_EQ(win::encodeFileName(win::toLinuxPath(dialog.Directory())), odd);
}

class SelectDirectoryTest : public ::testing::Test {
protected:
  void SetUp() override {
    previous = setUi(&ui);
    ui.OnError = [](const QString &e) { ADD_FAILURE() << e.toStdString(); };
    ASSERT_TRUE(win::ensureSystemFolders());
    QDir(win::toLinuxPath("C:\\NEWDIR")).removeRecursively();
  }
  void TearDown() override {
    EXPECT_EQ(ui.Pending(), 0);
    setUi(previous);
  }
  ScriptedUi::Answer folder(const QString &name) {
    ScriptedUi::Answer a;
    a.result = 1;
    a.fileName = name;
    return a;
  }
  ScriptedUi ui;
  Ui *previous = nullptr;
};

TEST_F(SelectDirectoryTest, ANewFolderIsConfirmedAndMade) {
  const QString create = "The specified directory does not exist. Create it?";
  // No goes back to the chooser; cancelling it makes nothing.
  ui.Expect(ScriptedUi::Folder, {}, folder("C:\\NEWDIR")).ExpectMessage(create, mrNo).Expect(ScriptedUi::Folder, {}, {});
  QString directory = "C:\\";
  EXPECT_FALSE(SelectDirectory(directory, sdAllowCreate | sdPerformCreate | sdPrompt, 0));
  EXPECT_EQ(directory, "C:\\");
  EXPECT_FALSE(win::isDirectory(win::toLinuxPath("C:\\NEWDIR")));

  ui.Expect(ScriptedUi::Folder, {}, folder("C:\\NEWDIR\\SUB")).ExpectMessage(create, mrYes);
  EXPECT_TRUE(SelectDirectory(directory, sdAllowCreate | sdPerformCreate | sdPrompt, 0));
  EXPECT_EQ(directory, "C:\\NEWDIR\\SUB");
  EXPECT_TRUE(win::isDirectory(win::toLinuxPath("C:\\NEWDIR\\SUB")));

  // An existing folder needs no question; without allow-create a missing one is refused.
  ui.Expect(ScriptedUi::Folder, {}, folder("C:\\WINDOWS"));
  EXPECT_TRUE(SelectDirectory(directory, sdAllowCreate | sdPrompt, 0));
  EXPECT_EQ(directory, "C:\\WINDOWS");
  ui.Expect(ScriptedUi::Folder, {}, folder("C:\\NOWHERE"))
      .ExpectMessage("The specified directory does not exist.")
      .Expect(ScriptedUi::Folder, {}, {});
  EXPECT_FALSE(SelectDirectory(directory, 0, 0));
}

} // namespace
