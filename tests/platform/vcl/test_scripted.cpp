// The scripted Ui: answers in order, records the exact texts, refuses what it does not expect.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "vcl.h"
#include "vcl_scripted.h"

using namespace vcl;

namespace {

class ScriptTest : public ::testing::Test {
protected:
  void SetUp() override {
    previous = setUi(&ui);
    ui.OnError = [this](const QString &e) { errors << e; };
  }
  void TearDown() override { setUi(previous); }
  ScriptedUi ui;
  Ui *previous = nullptr;
  QStringList errors;
};

TEST_F(ScriptTest, AnswersInOrderAndRecordsTextsAndCaptions) {
  // Expectations are queued in the order of the calls below: message, open, colour.
  ui.ExpectMessage("Please Confirm Exit. All unsaved Data will be lost.", IDYES)
      .ExpectOpen("C:\\IMAGES\\A.TIF", 3)
      .ExpectColour(clAqua);
  EXPECT_EQ(Application->MessageBox("Please Confirm Exit. All unsaved Data will be lost.", "QV Zenix",
                                    MB_YESNO | MB_ICONINFORMATION),
            IDYES);
  TOpenDialog open(nullptr, "DiskControl");
  open.Title = "Load";
  open.Filter = "Tiff|*.tif|Targa|*.tga;*.TGA";
  open.FilterIndex = 1;
  ASSERT_TRUE(open.Execute());
  EXPECT_EQ(open.FileName, "C:\\IMAGES\\A.TIF");
  // The 3 is the script's answer written over the 1 set before Execute; the recorded question
  // checked below still holds the 1 that was asked with.
  EXPECT_EQ(open.FilterIndex, 3);
  TColorDialog colour;
  ASSERT_TRUE(colour.Execute());
  EXPECT_EQ(colour.Color, clAqua);
  ASSERT_EQ(ui.Questions().size(), 3u);
  EXPECT_EQ(ui.Questions()[0].caption, "QV Zenix");
  EXPECT_EQ(ui.Questions()[0].buttons, MB_YESNO | MB_ICONINFORMATION);
  EXPECT_EQ(ui.Questions()[1].filter, "Tiff|*.tif|Targa|*.tga;*.TGA");
  EXPECT_EQ(ui.Questions()[1].filterIndex, 1);
  EXPECT_TRUE(errors.isEmpty());
  EXPECT_EQ(ui.Pending(), 0);
}

TEST_F(ScriptTest, UnexpectedQuestionIsAnErrorAndAnsweredAsClosed) {
  // Nothing is queued, so the answer is what closing the box would give: No for Yes and No alone,
  // Cancel where that button is present, as below.
  EXPECT_EQ(MessageDlg("Please confirm you wish to close Display:- A", mtInformation, mbYes | mbNo), mrNo);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains("Please confirm you wish to close Display:- A"));
  EXPECT_EQ(ui.Questions()[0].caption, "Information");

  ui.ExpectMessage("Yes?", mrYes);
  EXPECT_EQ(MessageDlg("Something else", mtWarning, mbYes | mbNo | mbCancel), mrCancel);
  EXPECT_EQ(errors.size(), 2);
  EXPECT_EQ(ui.Pending(), 1); // the expectation waits for its own question
  EXPECT_EQ(MessageDlg("Yes?", mtConfirmation, mbYes | mbNo), mrYes);

  TSaveDialog save;
  EXPECT_FALSE(save.Execute());
  EXPECT_EQ(errors.size(), 3);
}

TEST(QtNameFilters, TranslatesTheClassLibraryFilterForm) {
  EXPECT_EQ(QtNameFilters("Exe's *.Exe|*.Exe|All  files *.*|*.*"),
            QStringList({"Exe's *.Exe (*.Exe)", "All  files *.* (*)"}));
  EXPECT_EQ(QtNameFilters("Images|*.tif;*.bmp"), QStringList({"Images (*.tif *.bmp)"}));
}

// What the file dialog lists under each filter: "*.*" shows a program without an extension too.
TEST(QtNameFilters, AllFilesListsNamesWithoutADot) {
  QTemporaryDir dir;
  for (const char *name : {"viewer", "tool.Exe", "notes.txt"}) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const QStringList filters = QtNameFilters("Exe's *.Exe|*.Exe|All  files *.*|*.*|Texts|*.txt;*.*");
  const struct {
    // Position in the translated list, counted from 0; entry 2 pairs *.txt with *.*, and the wider
    // pattern wins.
    int filter;
    QStringList listed;
  } cases[] = {{0, {"tool.Exe"}}, {1, {"notes.txt", "tool.Exe", "viewer"}}, {2, {"notes.txt", "tool.Exe", "viewer"}}};
  for (const auto &c : cases) {
    QFileDialog dlg(nullptr, "Open", dir.path());
    // The lookups of the model and of "listView" below need Qt's own widgets, which a native
    // dialog would not have.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setNameFilters(filters);
    dlg.selectNameFilter(dlg.nameFilters().value(c.filter)); // as the dialog keeps them (blanks folded)
    auto *model = dlg.findChild<QFileSystemModel *>();
    auto *view = dlg.findChild<QListView *>("listView");
    ASSERT_TRUE(model && view);
    auto listed = [&] {
      QStringList names;
      const QModelIndex root = view->rootIndex();
      for (int row = 0; row < view->model()->rowCount(root); ++row)
        names << view->model()->index(row, 0, root).data().toString();
      names.sort();
      return names;
    };
    QElapsedTimer waited;
    waited.start();
    // QFileSystemModel fills itself in the background and reports through events, so these are
    // pumped until the list fits or ten seconds pass; the check after the loop then shows what was
    // listed.
    while (listed() != c.listed && waited.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(listed(), c.listed) << filters[c.filter].toStdString();
  }
}

} // namespace
