// Printing the active image to a PDF printer and placing it on the millimetre preview, driven
// through the real start-up under the scripted Ui.
#include <QDir>
#include <QFile>
#include <QStackedWidget>
#include <QToolButton>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <vector>

#include "frame/Umaster.h"
#include "frame/Uprogram.h"
#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "image/Upicbuf.h"
#include "image/Uroutine.h"
#include "print/Uprinter.h"
#include "vcl.h"
#include "vcl_uitest.h"
#include "win.h"
#include "workstationtest.h"

using namespace vcl;

namespace {

// Checks the path from the preview picture, laid out in millimetres, through PrintRect in printer
// pixels, to finished PDF jobs and the placement left on the image control. The fixture points the
// shared printer at a PDF file before start-up, and a job-ended hook sets each finished file aside
// in jobs for the tests to open. PrintRect, PixelsPerMm, the printer and the forms are globals, so
// the steps within a test build on one another. A dialog's answer is queued on ui before the click
// that opens the dialog.
enum { Left = 1, Right = 2, Shift = 1 };

ScriptedUi::Answer answer(int result, int copies = 1) {
  ScriptedUi::Answer a;
  a.result = result;
  a.copies = copies;
  return a;
}

// Counts page objects by their type entry in the raw PDF. The lookahead skips the /Pages tree
// node, which would otherwise count as one page more. An unreadable file gives -1, so it cannot
// pass for a document with no pages.
int pageCount(const QString &file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly))
    return -1;
  // Latin-1 turns each byte into one character, so the binary streams in the file cannot upset the
  // decoding.
  return int(QString::fromLatin1(f.readAll()).count(QRegularExpression("/Type\\s*/Page(?!s)")));
}

bool holdsImage(const QString &file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) && f.readAll().contains("/Subtype /Image");
}

class PrintTest : public qvtest::WorkstationTest {
protected:
  void BeforeStart() override {
    ASSERT_TRUE(dir.isValid());
    setPrinter(300, dir.filePath("out.pdf"));
  }
  void SetUp() override {
    WorkstationTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_NE(PrinterPreview, nullptr);
    OnPrintJobEnded = [this](int number) {
      const QString job = dir.filePath(QString("job%1.pdf").arg(number));
      QFile::remove(job);
      QFile::rename(Printer()->outputFileName(), job);
      jobs.push_back(job);
      // What a print queue would repeat within the job.
      jobCopies.push_back(Printer()->copyCount());
    };
  }
  void TearDown() override {
    OnPrintJobEnded = nullptr;
    WorkstationTest::TearDown();
  }
  static void setPrinter(int dpi, const QString &file) {
    QPrinter *p = Printer();
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(file);
    p->setPageSize(QPageSize(QPageSize::A4));
    p->setResolution(dpi);
  }
  TPicBuf *openImage(int width, int height) {
    if (!CreateNewImage(24, width, height, RGB(0, 128, 255), "Test Image") || !ActiveImage())
      return nullptr;
    return ActiveImage()->PicBuf1;
  }
  QWidget *picture() { return PrinterPreview->Actual_Picbuf1->widget(); }
  static std::vector<int> rect() { return {PrintRect.left, PrintRect.top, PrintRect.width, PrintRect.height}; }
  static std::vector<int> placement(TPicBuf *image) {
    return {image->PrintLeft(), image->PrintTop(), image->PrintWidth(), image->PrintHeight()};
  }
  QString location() { return PrinterPreview->AreaLocation->Caption(); }
  QString size() { return PrinterPreview->AreaSize->Caption(); }

  QTemporaryDir dir;
  std::vector<QString> jobs;
  // Filled in step with jobs, so equal indexes mean the same job only as long as a test does not
  // clear jobs alone.
  std::vector<int> jobCopies;
};

TEST_F(PrintTest, StartPlacementAndActivationFollowThePrinter) {
  // 300 dpi rounds to 12 pixels per millimetre; the picture starts 12 mm and 15 mm in.
  EXPECT_EQ(PixelsPerMm.x, 12);
  EXPECT_EQ(PixelsPerMm.y, 12);
  // Millimetres times 12: 12 and 15 become 144 and 180, and a picture of 94 by 77 mm becomes 1128
  // by 924.
  EXPECT_EQ(rect(), (std::vector<int>{144, 180, 1128, 924}));

  // Another printer takes effect at the next activation: page one pixel per millimetre.
  Printer()->setResolution(600);
  // Changing the resolution alone recomputes nothing; activation does. 600 / 25.4 is 23.6, which
  // rounds to 24, and the same millimetres then give a rectangle twice as large.
  PrinterPreview->FormActivate();
  EXPECT_EQ(PixelsPerMm.x, 24);
  EXPECT_EQ(rect(), (std::vector<int>{288, 360, 2256, 1848}));
  EXPECT_EQ(PrinterPreview->ClientWidth(), Printer()->widthMM() + 24);
  EXPECT_EQ(PrinterPreview->ClientHeight(), Printer()->heightMM() + 82);

  // The menu item only runs the dialog; the set-up icon recomputes at once.
  Printer()->setResolution(360);
  ui.Expect(ScriptedUi::PrinterSetup, {}, answer(1));
  MASTERFORM->PrinterSetup1Click();
  // Still the value for 600 dpi, although the dialog was accepted and the printer is now at 360.
  EXPECT_EQ(PixelsPerMm.x, 24);
  // The icon recomputes even when the dialog is cancelled: 360 / 25.4 is 14.2, rounded to 14.
  ui.Expect(ScriptedUi::PrinterSetup, {}, answer(0));
  MASTERFORM->PrintSetup_IconClick();
  EXPECT_EQ(PixelsPerMm.x, 14);
  EXPECT_EQ(PrintRect.left, 12 * 14);
}

// Into a file every copy is a page of the one job: a job a copy would start the file afresh each
// time and leave one page.
TEST_F(PrintTest, CopiesIntoAFileArePagesOfOneJobAtThePrintRect) {
  TPicBuf *image = openImage(40, 30);
  ASSERT_NE(image, nullptr);
  for (const int copies : {3, 1}) {
    SCOPED_TRACE(copies);
    jobs.clear();
    jobCopies.clear();
    ui.Expect(ScriptedUi::Print, {}, answer(1, copies));
    MASTERFORM->PrintClick();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(pageCount(jobs[0]), copies);
    EXPECT_TRUE(holdsImage(jobs[0]));
    // The pages are the copies; nothing repeats them within the job.
    EXPECT_EQ(jobCopies, std::vector<int>{1});
    EXPECT_EQ(placement(image), (std::vector<int>{144, 180, 1128, 924}));
  }

  // A count of 0 prints once and is left at 1.
  jobs.clear();
  MASTERFORM->PrintImage->Copies = 0;
  MASTERFORM->QuickPrint_IconClick();
  EXPECT_EQ(jobs.size(), 1u);
  EXPECT_EQ(MASTERFORM->PrintImage->Copies, 1);

  // A cancelled dialog prints nothing.
  jobs.clear();
  ui.Expect(ScriptedUi::Print, {}, answer(0));
  MASTERFORM->Print_IconClick();
  EXPECT_TRUE(jobs.empty());
}

TEST_F(PrintTest, NothingPrintsWithoutAnImage) {
  // The menu's Print still asks; the icons do not.
  ui.Expect(ScriptedUi::Print, {}, answer(1, 2));
  MASTERFORM->PrintClick();
  MASTERFORM->Print_IconClick();
  MASTERFORM->QuickPrint_IconClick();
  MASTERFORM->QuickPrint1Click();
  EXPECT_TRUE(jobs.empty());
  EXPECT_FALSE(QFile::exists(Printer()->outputFileName()));
}

TEST_F(PrintTest, AFailedJobEndsTheCopyLoopWithItsReport) {
  ASSERT_NE(openImage(8, 8), nullptr);
  // The PDF cannot be opened for writing in a folder that does not exist, which makes the first
  // copy fail.
  Printer()->setOutputFileName(dir.filePath("missing/folder/out.pdf"));
  MASTERFORM->PrintImage->Copies = 3;
  // One message is scripted for three requested copies, because the loop has to stop at the first
  // failure.
  ui.ExpectMessage("Print failed - Code UGlobals 893. OK to Continue.");
  MASTERFORM->QuickPrint1Click();
  EXPECT_TRUE(jobs.empty());
}

TEST_F(PrintTest, DragAndResizeMoveThePictureAndTheRectFollowsAtRelease) {
  TPrinterPreview &p = *PrinterPreview;
  // Press at (10, 10), drag 30 mm left: the page's left edge is passed.
  p.Actual_Picbuf1MouseDown(Left, 0, 10, 10);
  p.Actual_Picbuf1MouseMove(Left, 0, -20, 15);
  // The move is measured from the press point: 12 + (-20 - 10) is -18 and 15 + (15 - 10) is 20. A
  // negative left edge is kept, not clamped to the page.
  EXPECT_EQ(location(), "Left: -18 Top: 20 mm");
  EXPECT_EQ(size(), "Width: 94 Height: 77 mm");
  EXPECT_EQ(PrintRect.left, 144) << "moves change only the picture";
  p.Actual_Picbuf1MouseUp(Left, 0, -20, 15);
  EXPECT_EQ(rect(), (std::vector<int>{-18 * 12, 20 * 12, 1128, 924}));

  struct Case {
    const char *what;
    int shift, x, y;
    QSize size; // the picture afterwards
  };
  // A right drag adds the mouse travel to 94 by 77. With Shift only the width follows the mouse:
  // 94 + 100 is 194, and the height is 194 * 77 / 94, about 159, whatever y says. In the last row
  // the width would be 4 and the computed height 3, so the size stays, although y alone would have
  // given 107.
  const Case cases[] = {
      {"corner follows the mouse", 0, 50, 40, {94 - 10 + 50, 77 - 10 + 40}},
      {"too narrow leaves it", 0, -80, 40, {94, 77}},
      {"too low leaves it", 0, 50, -70, {94, 77}},
      {"shift keeps proportions", Shift, 110, -70, {194, 159}},
      {"shift checks the computed height", Shift, -80, 40, {94, 77}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts again from 94 by 77, since an accepted resize would carry over into the next
    // one.
    picture()->resize(94, 77);
    p.Actual_Picbuf1MouseMove(0, 0, 0, 0); // any move rewrites the labels
    p.Actual_Picbuf1MouseDown(Right, c.shift, 10, 10);
    p.Actual_Picbuf1MouseMove(Right, c.shift, c.x, c.y);
    EXPECT_EQ(picture()->size(), c.size);
    EXPECT_EQ(size(), QString("Width: %1 Height: %2 mm").arg(c.size.width()).arg(c.size.height()));
  }
}

TEST_F(PrintTest, QuickPrintUsesTheLastReleasedPlacement) {
  TPicBuf *image = openImage(600, 400);
  ASSERT_NE(image, nullptr);
  // 600 by 400 pixels at 12 pixels per millimetre.
  MASTERFORM->UpdatePreview_IconClick();
  // 600 / 12 is 50 and 400 / 12 is 33.3, cut to 33 whole millimetres.
  EXPECT_EQ(picture()->size(), QSize(50, 33));
  EXPECT_EQ(size(), "Width: 50 Height: 33 mm");
  EXPECT_EQ(PrintRect.width, 1128) << "follows only at the release";
  // A press and release on one spot moves nothing but still writes the picture's place into
  // PrintRect. The height becomes 33 * 12 = 396 rather than 400, because it is taken from whole
  // millimetres.
  PrinterPreview->Actual_Picbuf1MouseDown(Left, 0, 0, 0);
  PrinterPreview->Actual_Picbuf1MouseUp(Left, 0, 0, 0);
  EXPECT_EQ(rect(), (std::vector<int>{144, 180, 600, 396}));

  // A later move without release does not reach the print.
  PrinterPreview->Actual_Picbuf1MouseDown(Left, 0, 0, 0);
  PrinterPreview->Actual_Picbuf1MouseMove(Left, 0, 30, 30);
  MASTERFORM->QuickPrint1Click();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(pageCount(jobs[0]), 1);
  EXPECT_EQ(placement(image), (std::vector<int>{144, 180, 600, 396}));
}

TEST_F(PrintTest, PreviewShowsTheImageAndCloseEmptiesIt) {
  ASSERT_NE(openImage(20, 10), nullptr);
  MASTERFORM->PrintPreviewClick();
  EXPECT_TRUE(PrinterPreview->Visible());
  MASTERFORM->Actual_IconClick();
  EXPECT_TRUE(PrinterPreview->Actual_Picbuf1->ImagePresent());
  EXPECT_EQ(PrinterPreview->Actual_Picbuf1->ImageWidthPx(), 20);
  // The print stretches the image over the rectangle, and so does the picture, whatever the
  // proportions of either: every corner shows the image, none the red background.
  for (const QSize size : {QSize(94, 77), QSize(30, 90)}) {
    picture()->resize(size);
    const QImage painted = picture()->grab().toImage();
    for (const QPoint corner : {QPoint(1, 1), QPoint(size.width() - 2, 1), QPoint(1, size.height() - 2),
                                QPoint(size.width() - 2, size.height() - 2)})
      EXPECT_EQ(painted.pixelColor(corner), QColor(0, 128, 255)) << size.width() << "x" << size.height();
  }
  const QRect before = picture()->geometry();
  PrinterPreview->Close();
  EXPECT_FALSE(PrinterPreview->Actual_Picbuf1->ImagePresent());
  EXPECT_EQ(picture()->geometry(), before);
}

TEST_F(PrintTest, APrinterSetToTwoCopiesPrintsEachCopyOnce) {
  ASSERT_NE(openImage(16, 12), nullptr);
  // The print dialog leaves its count on the printer as well as in the dialog.
  Printer()->setCopyCount(2);
  MASTERFORM->PrintImage->Copies = 2;
  MASTERFORM->QuickPrint1Click();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(pageCount(jobs[0]), 2);
  EXPECT_EQ(jobCopies, std::vector<int>{1}) << "the job would print every page more than once";
}

TEST_F(PrintTest, ThePrinterPagesButtonsReachThePrintingAndThePreviewShowsTheImage) {
  // Clicks the real button, so the wiring from button to handler is tested too. A failed ASSERT
  // leaves only this lambda, not the test.
  const auto press = [](const char *name) {
    auto *b = MASTERFORM->findChild<QToolButton *>(name);
    ASSERT_NE(b, nullptr) << name;
    b->click();
  };
  const std::vector<std::pair<const char *, const char *>> hints = {
      {"PrintSetup_Icon", "Print Setup Options"},
      {"Print_Icon", "Print Image with Options"},
      {"QuickPrint_Icon", "Fast Print - with Last or Default Options"},
      {"PrintPreview_Icon", "Display Print Preview Screen"},
      {"UpdatePreview_Icon", "Set Preview Image to 1:1 Mapping for given Image"},
      {"Actual_Icon", "Show Actual Image within Preview Screen"},
      {"Mosaic_Icon", "Poster Printing and Mosaic"},
  };
  // Only direct children of Left_Pad are searched, so the buttons are proved to sit on that page
  // and not merely somewhere in the frame.
  QWidget *page = MASTERFORM->Left_Pad->findChild<QWidget *>("Printer", Qt::FindDirectChildrenOnly);
  ASSERT_NE(page, nullptr);
  for (const auto &[name, hint] : hints) {
    auto *b = page->findChild<QToolButton *>(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(b->toolTip(), hint);
  }

  TPicBuf *image = openImage(600, 400);
  ASSERT_NE(image, nullptr);
  press("PrintPreview_Icon");
  EXPECT_TRUE(PrinterPreview->Visible());
  press("Actual_Icon");
  TPicBuf *shown = PrinterPreview->Actual_Picbuf1;
  ASSERT_TRUE(shown->ImagePresent());
  EXPECT_EQ(shown->ImageWidthPx(), 600);
  // The picture paints the image, not its red background.
  const QImage painted = picture()->grab().toImage();
  EXPECT_EQ(painted.pixelColor(painted.width() / 2, painted.height() / 2), QColor(0, 128, 255)); // the image's colour
  press("UpdatePreview_Icon");
  EXPECT_EQ(picture()->size(), QSize(50, 33));

  press("QuickPrint_Icon");
  EXPECT_EQ(jobs.size(), 1u);
  ui.Expect(ScriptedUi::Print, {}, answer(1, 1));
  press("Print_Icon");
  // The count runs on from the quick print above, so the dialog's single copy makes it two.
  EXPECT_EQ(jobs.size(), 2u);
  ui.Expect(ScriptedUi::PrinterSetup, {}, answer(1));
  press("PrintSetup_Icon");
  // The mosaic button opens the RESIZE dialog; cancelling it leaves the image alone.
  ui.ExpectModal("RESIZE", mrCancel);
  press("Mosaic_Icon");
  EXPECT_TRUE(ui.Errors().empty());
}

} // namespace
