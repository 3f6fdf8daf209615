// The single-image operations with their Amount dialog, the named filters and the matrix
// designer, driven through the real start-up under the scripted Ui.
#include <QDir>
#include <QFile>
#include <QStackedWidget>
#include <QToolButton>
#include <QWidget>
#include <memory>
#include <set>
#include <vector>

#include "effects/Uamount.h"
#include "effects/Ufilters.h"
#include "effects/Uglobals.h"
#include "effects/Umatrix.h"
#include "frame/Umaster.h"
#include "frame/Uprogram.h"
#include "image/Ubackgnd.h"
#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "image/Uroutine.h"
#include "settings/Uprefs.h"
#include "vcl.h"
#include "vcl_uitest.h"
#include "win.h"
#include "workstationtest.h"

using namespace vcl;

namespace {

const QString SystemError = "A System Error has occured. Choose OK to Continue.";

class EffectsTest : public qvtest::WorkstationTest {
protected:
  void SetUp() override {
    WorkstationTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_NE(MASTERFORM, nullptr);
    ASSERT_NE(Amount, nullptr);
    ASSERT_NE(matrix, nullptr);
  }

  // A 24-bit image window whose pixels are grey levels, row by row.
  TPicBuf *openGrey(int width, int height, const std::vector<int> &levels) {
    // Each call opens another window and works on the active one, so the picture made last is the
    // one the operations act on. A null return means no window came up, and callers must check for
    // it.
    if (!CreateNewImage(24, width, height, RGB(0, 0, 0), "Test Image") || !ActiveImage())
      return nullptr;
    TPicBuf *image = ActiveImage()->PicBuf1;
    // The line has the kit's full length, not the picture's width, because the scan line calls are
    // given only the pointer.
    std::vector<IkPixel> line(IK_SCANLINE_ELEMENTS);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // The list must hold width * height entries of 0 to 255: the index is not checked, and the
        // cast keeps only the low 8 bits, so 256 would become 0.
        const auto v = uint8_t(levels[size_t(y * width + x)]);
        // Pixel x sits in element x + 1 of a scan line, so column 0 goes to element 1. The three
        // channels are equal, which is why levels can read red alone.
        line[size_t(x + 1)] = IkPixel{v, v, v, 0};
      }
      EXPECT_EQ(ImagingKit.ikPutScanLine(image->ControlHandle(), y, line.data()), IK_OK);
    }
    return image;
  }
  // The red channel of every pixel, row by row.
  static std::vector<int> levels(TPicBuf *image) {
    std::vector<int> out;
    std::vector<IkPixel> line(IK_SCANLINE_ELEMENTS);
    for (int y = 0; y < image->ImageHeightPx(); ++y) {
      EXPECT_EQ(ImagingKit.ikGetScanLine(image->ControlHandle(), y, line.data()), IK_OK);
      for (int x = 0; x < image->ImageWidthPx(); ++x)
        out.push_back(line[size_t(x + 1)].r);
    }
    return out;
  }
  // Two columns of 100 beside two of 150, four rows.
  static std::vector<int> edgeImage() {
    std::vector<int> v;
    for (int y = 0; y < 4; ++y)
      v.insert(v.end(), {100, 100, 150, 150});
    return v;
  }
  static TAmount &amount(TForm &form) { return static_cast<TAmount &>(form); }
  static QString linuxPath(const QString &windowsPath) { return win::toLinuxPath(windowsPath); }
};

// ---- the Amount dialog and the eight operations ----

TEST_F(EffectsTest, SharpenAppliesTheLevelChosenInTheDialog) {
  TPicBuf *image = openGrey(4, 4, edgeImage());
  ASSERT_NE(image, nullptr);
  ui.ExpectModal("Amount", [](TForm &f) {
    EXPECT_EQ(f.Caption(), "Set Amount");
    // value[i] stands for level i + 1, so these two presses choose 7 and then 3.
    amount(f).value[6]->click();
    amount(f).value[2]->click(); // the last one pressed counts
    amount(f).AnglechangeUpClick(); // the angle is no business of sharpen
    return int(mrOk);
  });
  Screen->ClearCursorHistory();
  SharpenActiveImage();
  EXPECT_EQ(AmountLevel, 3);
  // Beside the edge: (98 + 8 * 3) * 100 - 3 * (5 * 100 + 3 * 150), over 90.
  const std::vector<int> out = levels(image);
  // The centre weighs 90 + 8 * 3 = 114 and each neighbour -3: 11400 - 2850 = 8550, and 8550 / 90 =
  // 95. Five and three neighbours are counted even in the top row because the missing row above
  // acts like a copy of it.
  EXPECT_EQ(out[1], 95);
  // 17100 - 3150 = 13950, plus 45 for rounding gives 13995, and the integer division by 90 leaves
  // 155.
  EXPECT_EQ(out[2], (114 * 150 - 3 * (5 * 150 + 3 * 100) + 45) / 90);
  EXPECT_EQ(Screen->CursorHistory(), (std::vector<int>{4, 0}));
}

// A numbered button writes AmountLevel when it is pressed, not when Apply is, so cancelling spares
// the pixels but leaves the global at 7.
TEST_F(EffectsTest, CancelKeepsTheImageButNotTheLevelPressed) {
  TPicBuf *image = openGrey(4, 4, edgeImage());
  ASSERT_NE(image, nullptr);
  const std::vector<int> before = levels(image);
  for (void (*routine)() : {SharpenActiveImage, SoftenActiveImage, ExtractEdgesActiveImage, RotateActiveImage}) {
    ui.ExpectModal("Amount", [](TForm &f) {
      amount(f).value[6]->click();
      amount(f).BitBtn1->click();
      return int(mrNone);
    });
    routine();
    EXPECT_EQ(levels(image), before);
  }
  EXPECT_EQ(AmountLevel, 7);
  EXPECT_EQ(image->ImageWidthPx(), 4);
}

TEST_F(EffectsTest, DialogTextsAndButtons) {
  EXPECT_EQ(Amount->Angleset->Caption(), "90");
  EXPECT_EQ(Amount->value[0]->objectName(), "value1");
  EXPECT_EQ(Amount->value[0]->toolTip(), "Set Amount = 1 - Use Apply to apply value to Active Image");
  EXPECT_EQ(Amount->value[9]->objectName(), "value10");
  EXPECT_EQ(Amount->value[9]->toolTip(), "Set Amount = 10 - Use Apply to apply value to Active Image");
  EXPECT_EQ(Amount->BitBtn2->text(), "Apply");
  EXPECT_EQ(Amount->BitBtn2->toolTip(), "Apply the Amount Set by Clicking Buttons 1 to 10");
  EXPECT_EQ(Amount->BitBtn1->toolTip(), "Abort Function");
  EXPECT_EQ(Amount->Anglechange->Hint(), "Set Angle");
  EXPECT_EQ(Amount->Angleset->Hint(), "Angle to Rotate Image");
}

// A step is 10 degrees, and a full turn stays on show in either direction: 350 + 10 shows 360, and
// only the step that would give 370 goes to 0. The negative side mirrors this at -360.
TEST_F(EffectsTest, AngleStepsWrapToZeroOnlyPastTheEnds) {
  const struct {
    const char *shown;
    bool up;
    const char *after;
  } cases[] = {{"350", true, "360"}, {"360", true, "0"},     {"-350", false, "-360"},
               {"-360", false, "0"}, {"0", false, "-10"},    {"0", true, "10"}};
  for (const auto &c : cases) {
    // Writing the caption is enough to set the start, because the step is worked out from the text
    // shown. RotateAngle is then brought into line with the new text.
    Amount->Angleset->SetCaption(c.shown);
    if (c.up)
      Amount->Anglechange->UpButton()->click();
    else
      Amount->Anglechange->DownButton()->click();
    EXPECT_EQ(Amount->Angleset->Caption(), c.after) << c.shown << (c.up ? " up" : " down");
    EXPECT_EQ(RotateAngle, Amount->Angleset->Caption().toInt());
  }
}

TEST_F(EffectsTest, RotateByTheDialogsAngle) {
  TPicBuf *image = openGrey(6, 2, std::vector<int>(12, 50));
  ASSERT_NE(image, nullptr);
  ui.ExpectModal("Amount", int(mrOk)); // 90 from the start
  RotateActiveImage();
  EXPECT_EQ(image->ImageWidthPx(), 2);
  EXPECT_EQ(image->ImageHeightPx(), 6);

  ui.ExpectModal("Amount", [](TForm &f) {
    // The dialog reopens with the 90 it had before, so nine steps of 10 down reach 0.
    for (int i = 0; i < 9; ++i)
      amount(f).AnglechangeDownClick();
    EXPECT_EQ(amount(f).Angleset->Caption(), "0");
    return int(mrOk);
  });
  RotateActiveImage();
  EXPECT_EQ(RotateAngle, 0);
  EXPECT_EQ(image->ImageWidthPx(), 2);
}

TEST_F(EffectsTest, MirrorsAndNegateRunWithoutAQuestion) {
  // 3 x 2: 10 20 30 / 40 50 60
  const std::vector<int> start = {10, 20, 30, 40, 50, 60};
  const struct {
    const char *name;
    void (*routine)();
    std::vector<int> after;
  } cases[] = {
      {"horizontal", MirrorActiveHorizontal, {30, 20, 10, 60, 50, 40}},
      {"vertical", MirrorActiveVertical, {40, 50, 60, 10, 20, 30}},
      {"negate", NegateActiveImage, {245, 235, 225, 215, 205, 195}},
  };
  // Each pass gets a picture of its own, so no result builds on the one before. No dialog is
  // queued, as these routines ask for no amount. Negating gives 255 - v, so 10 becomes 245.
  for (const auto &c : cases) {
    TPicBuf *image = openGrey(3, 2, start);
    ASSERT_NE(image, nullptr);
    c.routine();
    EXPECT_EQ(levels(image), c.after) << c.name;
  }
  TPicBuf *image = openGrey(4, 4, edgeImage());
  ASSERT_NE(image, nullptr);
  BlurActiveImage();
  EXPECT_NE(levels(image), edgeImage());
}

TEST_F(EffectsTest, AFailureIsReportedWithTheCursorBackToNormal) {
  // No image window: the routines rely on their callers, so this is a failure inside them.
  ui.ExpectMessage(SystemError);
  NegateActiveImage();
  ui.ExpectModal("Amount", int(mrOk)).ExpectMessage(SystemError);
  SharpenActiveImage();
  EXPECT_EQ(Screen->Cursor(), 0);
}

// ---- the named filters ----

TEST_F(EffectsTest, NamedFilterAppliesItsKernel) {
  QWidget page;
  BuildFiltersPage(&page);
  auto *emboss = page.findChild<QToolButton *>("Emboss_Filter");
  ASSERT_NE(emboss, nullptr);
  EXPECT_EQ(emboss->toolTip(), "Emboss Filter");
  EXPECT_EQ(emboss->text(), "EB");
  EXPECT_EQ(emboss->size(), QSize(30, 30));
  EXPECT_EQ(page.findChildren<QToolButton *>().size(), 14);

  emboss->click(); // no image window: nothing at all

  // One bright pixel in the middle of a black 5 x 5 image: -1 above left, +1 below right,
  // norm 0 counts as 1, offset 130.
  std::vector<int> start(25, 0);
  start[12] = 100;
  TPicBuf *image = openGrey(5, 5, start);
  ASSERT_NE(image, nullptr);
  emboss->click();
  const std::vector<int> out = levels(image);
  // Where the bright pixel is not weighed the sum is 0 and only the offset shows. At (1,1) the
  // result is 100 + 130 = 230, and at (3,3) it is -100 + 130 = 30.
  EXPECT_EQ(out[0], 130);
  EXPECT_EQ(out[6], 230);  // (1,1) sees the pixel at its lower right
  EXPECT_EQ(out[18], 30);  // (3,3) sees it at its upper left
  EXPECT_EQ(out[12], 130);
  EXPECT_EQ(PresetKernel, NamedFilters()[4].kernel);
}

TEST_F(EffectsTest, FiltersPageShowsBothColumnsWhole) {
  // Buttons get their final places only once the window is shown and its layout events are
  // handled, so both come before geometry() is read.
  MASTERFORM->Show();
  MASTERFORM->Right_Pad->setCurrentIndex(0);
  Application->ProcessMessages();
  QWidget *page = MASTERFORM->Right_Pad->currentWidget();
  ASSERT_EQ(page->objectName(), "Filters");
  QWidget *pad = MASTERFORM->Right_Pad;
  // The pad's area is moved into the page's coordinates, which are also those of b->geometry(),
  // and cut with the page. A button counts as whole only if it lies inside both.
  const QRect visible = page->rect() & QRect(page->mapFrom(pad, QPoint(0, 0)), pad->size());
  const QList<QToolButton *> buttons = page->findChildren<QToolButton *>();
  ASSERT_EQ(buttons.size(), 14);
  std::set<int> columns;
  for (const QToolButton *b : buttons) {
    EXPECT_TRUE(visible.contains(b->geometry())) << b->objectName().toStdString() << " lies partly outside the pad";
    columns.insert(b->x());
  }
  EXPECT_EQ(columns.size(), 2u);
}

TEST_F(EffectsTest, NamedFilterLeavesAWindowWithoutImageAlone) {
  QWidget page;
  BuildFiltersPage(&page);
  ASSERT_TRUE(CreateNewImage(24, 4, 4, RGB(0, 0, 0), "Empty"));
  ASSERT_NE(ActiveImage(), nullptr);
  // Empties the control but leaves its window active, which is a different case from having no
  // window at all.
  ImagingKit.ikClear(ActiveImage()->PicBuf1->ControlHandle());
  ASSERT_FALSE(ActiveImage()->PicBuf1->ImagePresent());
  page.findChild<QToolButton *>("Xray_Filter")->click();
  EXPECT_EQ(PresetKernel, NamedFilters()[13].kernel); // the kernel is kept all the same
  EXPECT_TRUE(ui.Questions().empty());
}

// ---- the matrix designer ----

TEST_F(EffectsTest, DesignerStartsAsDescribed) {
  EXPECT_EQ(matrix->Caption(), "Matix Filters");
  EXPECT_EQ(matrix->MatrixSize->currentIndex(), 1);
  EXPECT_EQ(matrix->MatrixSize->tabText(0), "3 * 3");
  EXPECT_EQ(matrix->MatrixSize->tabText(1), "5 * 5");
  EXPECT_EQ(matrix->findChild<QLineEdit *>("m322")->text(), "1");
  EXPECT_EQ(matrix->findChild<QLineEdit *>("m544")->text(), "1");
  EXPECT_EQ(matrix->NormFactor->text(), "-1");
  EXPECT_EQ(matrix->Offsetfactor->text(), "0");
  EXPECT_EQ(matrix->LoadMatrix->toolTip(), "Load Matrix from Disk. Size as Visible Grid.");
  EXPECT_TRUE(matrix->PinDisplaytoForeground->Checked());
  matrix->PinDisplaytoBackground->Click();
  EXPECT_EQ(matrix->FormStyle(), fsNormal);
  matrix->PinDisplaytoForeground->Click();
  EXPECT_EQ(matrix->FormStyle(), fsStayOnTop);
  EXPECT_TRUE(matrix->PinDisplaytoForeground->Checked());
  EXPECT_FALSE(matrix->PinDisplaytoBackground->Checked());
}

TEST_F(EffectsTest, DesignerAppliesTheVisibleGrid) {
  TPicBuf *image = openGrey(3, 3, {0, 0, 0, 0, 90, 0, 0, 0, 0});
  ASSERT_NE(image, nullptr);
  matrix->MatrixSize->setCurrentIndex(0);
  // The grid does not start empty, so its entries are zeroed to leave a single weight at work.
  for (QLineEdit *e : matrix->m3)
    e->setText("0");
  matrix->m3[1]->setText("65537"); // keeps its low 16 bits: 1
  matrix->NormFactor->setText("1");
  matrix->ApplyMatrix->click();
  EXPECT_EQ(Kernel3x3[1], 1);
  // Entry (0,1) weighs the pixel above: only the one below the bright pixel sees it.
  const std::vector<int> out = levels(image);
  // out[7] is (1,2), whose upper neighbour is the 90 at (1,1): 90 * 1 / 1 + 0 = 90. The bright
  // pixel itself has 0 above it and turns black.
  EXPECT_EQ(out[7], 90);
  EXPECT_EQ(out[4], 0);
}

TEST_F(EffectsTest, DesignerReportsANonNumber) {
  TPicBuf *image = openGrey(3, 3, std::vector<int>(9, 40));
  ASSERT_NE(image, nullptr);
  matrix->MatrixSize->setCurrentIndex(0);
  Kernel3x3.fill(7);
  matrix->NormFactor->setText("1"); // a plain divisor, so the flat image shows that the apply ran
  // Entries are converted in order and stored one at a time, so 0 and 1 are already in the kernel
  // when entry 2 fails.
  matrix->m3[2]->setText("abc");
  ui.ExpectMessage("Matrix Element Conversion Error. Non Valid Input. 'abc' is not a valid integer value");
  matrix->ApplyMatrix->click();
  EXPECT_EQ(Kernel3x3[1], 1);
  EXPECT_EQ(Kernel3x3[2], 7); // it and the entries after it keep their values
  EXPECT_EQ(Kernel3x3[8], 7);
  // The seven entries still at 7 alone bring 7 * 7 * 40 = 1960 with divisor 1, so the flat 40 does
  // not stay.
  EXPECT_NE(levels(image), std::vector<int>(9, 40)); // the apply goes on

  // The element is put right first, so NormFactor is the only text left that fails. Unlike a bad
  // element, it stops the apply before the pixels are touched.
  matrix->m3[2]->setText("1");
  matrix->NormFactor->setText("x");
  const std::vector<int> before = levels(image);
  ui.ExpectMessage("Matrix Element Conversion Error. Non Valid Input. 'x' is not a valid integer value");
  matrix->ApplyMatrix->click();
  EXPECT_EQ(levels(image), before);
  EXPECT_EQ(Screen->Cursor(), 0);
}

TEST_F(EffectsTest, MatrixFileRoundTrip) {
  matrix->MatrixSize->setCurrentIndex(0);
  for (int i = 0; i < 9; ++i)
    matrix->m3[size_t(i)]->setText(QString::number(i - 4));
  matrix->m3[4]->setText(" 7x"); // saved as typed
  matrix->ScaleFactor->setText("2");
  matrix->NormFactor->setText("9");
  matrix->Offsetfactor->setText("-3");
  ui.ExpectSave("C:\\GRID.MA3", 0, "Matrix Save As");
  matrix->SaveMatrix->click();
  ASSERT_FALSE(ui.Questions().empty());
  EXPECT_EQ(ui.Questions().back().filterIndex, 1);
  EXPECT_EQ(ui.Questions().back().filter, "3 x 3 Matrix|*.MA3|5 x 5 Matrix|*.MA5");

  QFile file(linuxPath("C:\\GRID.MA3"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // One text a line: the nine entries row by row, then scale, norm and offset, with CR LF after
  // the last one as well.
  EXPECT_EQ(file.readAll(), QByteArray("-4\r\n-3\r\n-2\r\n-1\r\n 7x\r\n1\r\n2\r\n3\r\n4\r\n2\r\n9\r\n-3\r\n"));
  file.close();

  for (QLineEdit *e : matrix->m3)
    e->setText("");
  matrix->ScaleFactor->setText("");
  matrix->MatrixSize->setCurrentIndex(1); // the path, not the page, picks the grid
  ui.ExpectOpen("C:\\GRID.MA3", 0, "Matrix Disk Control");
  matrix->LoadMatrix->click();
  EXPECT_EQ(ui.Questions().back().filterIndex, 2);
  EXPECT_EQ(matrix->m3[0]->text(), "-4");
  EXPECT_EQ(matrix->m3[4]->text(), " 7x");
  EXPECT_EQ(matrix->m3[8]->text(), "4");
  EXPECT_EQ(matrix->ScaleFactor->text(), "2");
  EXPECT_EQ(matrix->Offsetfactor->text(), "-3");
  EXPECT_EQ(matrix->MatrixSize->currentIndex(), 1);
  EXPECT_EQ(matrix->m5[0]->text(), "1");
}

TEST_F(EffectsTest, MatrixFileRefusalsAndShortFiles) {
  // The extension decides, in any case; a folder named after a layout does not.
  ASSERT_TRUE(QDir().mkpath(linuxPath("C:\\MA3")));
  ASSERT_TRUE(QDir().mkpath(linuxPath("C:\\MA5")));
  struct Save {
    int page;
    const char *path;
    bool saved;
  };
  const Save saves[] = {{0, "C:\\GRID.MA5", false}, {0, "C:\\MA3\\GRID.TXT", false}, {0, "C:\\grid.ma3", true},
                        {1, "C:\\THREE.MA3", false}, {1, "C:\\MA5\\GRID", false},     {1, "C:\\five.Ma5", true}};
  for (const Save &c : saves) {
    SCOPED_TRACE(c.path);
    matrix->MatrixSize->setCurrentIndex(c.page);
    ui.ExpectSave(c.path);
    if (!c.saved)
      ui.ExpectMessage(c.page == 0 ? "Warning. Non Valid file Extension - Must be .MA3 - File Not Saved."
                                   : "Warning. Non Valid file Extension - Must be .MA5 - File Not Saved.");
    matrix->SaveMatrix->click();
    EXPECT_EQ(QFile::exists(linuxPath(c.path)), c.saved);
  }
  // The loads read the layout by the same rule.
  ASSERT_TRUE(QFile::copy(linuxPath("C:\\five.Ma5"), linuxPath("C:\\MA3\\X.MA5")));
  matrix->m5[24]->setText("loaded?");
  matrix->m3[8]->setText("kept");
  ui.ExpectOpen("C:\\MA3\\X.MA5");
  matrix->LoadMatrix->click();
  EXPECT_EQ(matrix->m5[24]->text(), "1");
  EXPECT_EQ(matrix->m3[8]->text(), "kept");
  matrix->m3[8]->setText("loaded?");
  ui.ExpectOpen("C:\\grid.ma3");
  matrix->LoadMatrix->click();
  EXPECT_EQ(matrix->m3[8]->text(), "1");
  matrix->MatrixSize->setCurrentIndex(1);

  // A short file fills what it has and empties the rest; a 5 x 5 layout for any other name.
  QFile file(linuxPath("C:\\SHORT.TXT"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("5\r\n" + QByteArray(300, 'z') + "\r\n");
  file.close();
  ui.ExpectOpen("C:\\SHORT.TXT");
  matrix->LoadMatrix->click();
  EXPECT_EQ(matrix->m5[0]->text(), "5");
  EXPECT_EQ(matrix->m5[1]->text(), QString(255, 'z'));
  EXPECT_EQ(matrix->m5[2]->text(), "");
  EXPECT_EQ(matrix->Offsetfactor->text(), "");

  ui.ExpectOpen("C:\\NOSUCH.MA5").ExpectMessage("System I/O Error.");
  matrix->LoadMatrix->click();
}

// Files written elsewhere: any of the three line ends, and files that are no matrix files at all.
TEST_F(EffectsTest, MatrixFileLinesEndAtCrLfOrBothAndOnlyTheNeededLinesAreRead) {
  const auto write = [](const QString &windowsPath, const QByteArray &data) {
    QFile file(linuxPath(windowsPath));
    // ASSERT_TRUE leaves only the lambda, so the test itself goes on to the load.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
  };
  QByteArray twelve[3];
  const char *ends[3] = {"\r", "\n", "\r\n"};
  for (int e = 0; e < 3; ++e)
    for (int i = 1; i <= 12; ++i)
      twelve[e] += QByteArray::number(i) + ends[e];
  // In the mixed case CR LF ends one line, while LF CR ends two: after 7 the LF closes its line
  // and the CR closes an empty one before 9. That makes nine lines, so scale, norm and offset
  // become empty.
  const struct {
    QByteArray data;
    QStringList expected; // the 3 x 3 grid, then scale, norm and offset
  } cases[] = {
      {twelve[0], {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
      {twelve[1], {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
      {twelve[2], {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
      // mixed ends, blank lines kept as empty texts, no line end at the end
      {"1\r\n\r\n3\n\n5\r\r7\n\r9", {"1", "", "3", "", "5", "", "7", "", "9", "", "", ""}},
      // what follows the twelfth line is never looked at, not even a NUL
      {twelve[2] + "13\r\n" + QByteArray(10, '\0'), {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.data.left(40).toStdString());
    write("C:\\ENDS.MA3", c.data);
    ui.ExpectOpen("C:\\ENDS.MA3");
    matrix->LoadMatrix->click();
    QStringList got;
    for (QLineEdit *e : matrix->m3)
      got << e->text();
    got << matrix->ScaleFactor->text() << matrix->NormFactor->text() << matrix->Offsetfactor->text();
    EXPECT_EQ(got, c.expected);
  }

  // A binary file, a 1.2 GB one without a single line end, and a line no edit could have written:
  // the load is refused at once and the edits keep their texts.
  matrix->m5[0]->setText("kept");
  QFile huge(linuxPath("C:\\HUGE.MA5"));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  huge.write("1");
  ASSERT_TRUE(huge.resize(qint64(1200) * 1024 * 1024)); // sparse: NULs after the first byte
  huge.close();
  // The first line alone would be acceptable. Since m5[0] must stay "kept", the lines have to be
  // checked before the first edit is filled.
  write("C:\\LONG.MA5", "1\r\n" + QByteArray(2 * 1024 * 1024, '7'));
  // The length 8 is given because the text holds NULs; without it the array would end after the
  // first three bytes.
  write("C:\\BINARY.MA5", QByteArray("BM\x36\x00\x00\x00\r\n", 8) + QByteArray(100, 'x'));
  for (const char *name : {"C:\\HUGE.MA5", "C:\\LONG.MA5", "C:\\BINARY.MA5"}) {
    SCOPED_TRACE(name);
    ui.ExpectOpen(name).ExpectMessage("System I/O Error.");
    matrix->LoadMatrix->click();
    EXPECT_EQ(ui.Pending(), 0);
    EXPECT_EQ(matrix->m5[0]->text(), "kept");
  }
}

TEST_F(EffectsTest, FiveByFiveFileHoldsTwentyEightLinesRowByRow) {
  matrix->MatrixSize->setCurrentIndex(1);
  QByteArray expected;
  for (int i = 0; i < 25; ++i) {
    matrix->m5[size_t(i)]->setText(QString::number(i));
    expected += QByteArray::number(i) + "\r\n";
  }
  // Scale, norm and offset follow the 25 entries with the texts they start with, which makes 28
  // lines.
  expected += "1\r\n-1\r\n0\r\n";
  ui.ExpectSave("C:\\FIVE.MA5");
  matrix->SaveMatrix->click();
  EXPECT_EQ(ui.Questions().back().filterIndex, 2);
  QFile file(linuxPath("C:\\FIVE.MA5"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), expected);

  ui.ExpectSave("C:\\NOFOLDER\\FIVE.MA5").ExpectMessage("System I/O Error.");
  matrix->SaveMatrix->click();
}

} // namespace
