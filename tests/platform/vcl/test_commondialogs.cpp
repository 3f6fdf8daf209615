// The real common dialogs as they stand before a person answers them: the filter they start on,
// the file types they show, and the colour the font dialog carries.
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "vcl.h"
#include "vcl_commondialogs.h"
#include "vcl_selectdir.h"
#include "win.h"

using namespace vcl;

namespace {

// Names with the double and trailing blanks that the dialog itself simplifies; "*.*" is shown as
// "*", every file.
const QString Filter = QStringLiteral("All Files  *.*|*.*|Tiff Files  *.Tif|*.Tif|Targa  *.Tga  |*.Tga|"
                                      "Bitmap  *.Bmp  |*.Bmp|Palettes Files Only |*.Pal");

TEST(FileDialogSetUp, StartsOnTheComponentsFilterAndGivesBackTheOneChosen) {
  const char *patterns[] = {"(*)", "(*.Tif)", "(*.Tga)", "(*.Bmp)", "(*.Pal)"};
  for (const bool save : {false, true}) {
    for (int index = 1; index <= 5; ++index) {
      SCOPED_TRACE(index);
      TOpenDialog d;
      d.Filter = Filter;
      d.FilterIndex = index;
      d.FileName = win::toWindowsPath(QDir::temp().filePath("any.name"));
      QFileDialog dialog;
      SetUpFileDialog(dialog, d, save);
      EXPECT_TRUE(dialog.selectedNameFilter().endsWith(QLatin1String(patterns[index - 1])))
          << dialog.selectedNameFilter().toStdString();
      d.FilterIndex = 0;
      ASSERT_TRUE(TakeFileDialogAnswer(dialog, d));
      EXPECT_EQ(d.FilterIndex, index);
    }
  }
}

TEST(FileDialogSetUp, FileTypesComeFromTheNameNeverFromTheContent) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  const auto write = [&dir](const char *name, const QByteArray &content) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return QFileInfo(f.fileName());
  };
  const QFileInfo nameless = write("picture", png), named = write("empty.png", {});
  const QMimeType pngType = QMimeDatabase().mimeTypeForName("image/png");
  ASSERT_TRUE(pngType.isValid()) << "no MIME database";
  ASSERT_EQ(QMimeDatabase().mimeTypeForFile(nameless).name(), pngType.name()) << "the content names the type";

  TOpenDialog d;
  d.Filter = Filter;
  d.InitialDir = win::toWindowsPath(dir.path());
  QFileDialog dialog;
  SetUpFileDialog(dialog, d, true);
  // The folder chooser reads its folders by their names alone and has no lister of its own.
  const QAbstractFileIconProvider *provider = dialog.iconProvider();
  ASSERT_NE(provider, nullptr);
  EXPECT_NE(provider->type(nameless), pngType.comment());
  EXPECT_EQ(provider->type(named), pngType.comment());
  EXPECT_TRUE(provider->options() & QAbstractFileIconProvider::DontUseCustomDirectoryIcons);
}

TEST(FontColorDialog, CarriesTheColourBesideTheFont) {
  struct Case {
    TColor given;
    QString shown;
    int pick; // -1 keeps what is shown
    TColor chosen;
  };
  const Case cases[] = {
      {clRed, "Red", -1, clRed},
      {clBlack, "Black", 12, clBlue},
      {RGB(1, 2, 3), "Custom", -1, RGB(1, 2, 3)}, // a colour not in the list stays choosable
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.shown.toStdString());
    QFont font("Arial");
    font.setPixelSize(17);
    TFontColorDialog dialog(font, c.given);
    EXPECT_EQ(dialog.ColorList()->currentText(), c.shown);
    if (c.pick >= 0)
      dialog.ColorList()->setCurrentIndex(c.pick);
    EXPECT_EQ(dialog.SelectedColor(), c.chosen);
    EXPECT_EQ(dialog.SelectedFont().family(), dialog.FontPart()->currentFont().family());
  }

  // Keys typed in the font part answer the whole dialog, which keeps its font part.
  for (const auto &[key, result] : {std::pair{Qt::Key_Return, int(QDialog::Accepted)},
                                    std::pair{Qt::Key_Escape, int(QDialog::Rejected)}}) {
    TFontColorDialog dialog(QFont("Arial"), clRed);
    dialog.show();
    QTest::keyClick(dialog.FontPart()->focusWidget() ? dialog.FontPart()->focusWidget() : dialog.FontPart(), key);
    EXPECT_EQ(dialog.result(), result);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.FontPart()->isHidden());
  }
}

} // namespace
