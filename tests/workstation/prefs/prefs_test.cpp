// The preferences dialog, run in the real start-up: the settings file it reads at creation and
// writes at every close, its spin buttons and the program-wide tooltips.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QToolTip>

#include "frame/Umaster.h"
#include "frame/Uprogram.h"
#include "image/Ubackgnd.h"
#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "image/Upicbuf.h"
#include "image/Uroutine.h"
#include "settings/Uprefs.h"
#include "vcl.h"
#include "vcl_uitest.h"
#include "win.h"

using namespace vcl;

namespace {

// Asks TIniFile for the location, so the tests look at the same file the program uses.
QString iniPath() { return TIniFile(ProgramIniFile).Path(); }

// The file's lines without line ends and blank lines.
QStringList fileLines() {
  // A file that is missing or cannot be opened gives an empty list, which then fails the
  // comparison in the calling test.
  QFile f(iniPath());
  if (!f.open(QIODevice::ReadOnly))
    return {};
  QStringList lines;
  // Splitting at the line feed and then dropping carriage returns reads both kinds of line end
  // alike.
  for (QString line : QString::fromUtf8(f.readAll()).split('\n')) {
    line.remove('\r');
    if (!line.trimmed().isEmpty())
      lines << line;
  }
  return lines;
}

void writeFile(const QByteArray &text) {
  // The system folder may not exist yet, because tests call this before the program has started.
  // The text is written without newline translation, so the \r\n pairs arrive in the file as
  // given.
  ASSERT_TRUE(win::ensureSystemFolders());
  QFile f(iniPath());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
}

// Start-up is left to each test through start(), because the settings file must be in place before
// the dialog is created and reads it. Closing the dialog then writes the file and applies the
// tooltip switch, and a second start() within a test shows what was really kept.
class PreferencesTest : public vcl::testing::ScriptedUiTest {
protected:
  void SetUp() override {
    ScriptedUiTest::SetUp();
    const QString path = iniPath();
    // One of the tests puts a folder where the file belongs. QFile::remove does not delete
    // folders, so that case is handled separately.
    if (QFileInfo(path).isDir())
      QDir(path).removeRecursively();
    QFile::remove(path);
  }
  void TearDown() override {
    // Ends the run and resets the application object, so the next test can go through the start-up
    // again.
    Application->Finish();
    Application->Reset();
    // The tooltip switch is program-wide and several tests turn it off, so it is put back for
    // whatever runs next.
    SetApplicationShowHint(true);
    ScriptedUiTest::TearDown();
  }
  void start() {
    // With runLoop off, RunProgram returns after the start-up, and the test can work the forms
    // itself.
    ASSERT_EQ(veldra::RunProgram({.runLoop = false}), 0);
    ASSERT_NE(PREFERENCES, nullptr);
  }
  // Opens the dialog without waiting and closes it with its own button, as the set-up icon does.
  void closeDialog() {
    // Show returns at once, unlike ShowModal, so the click can follow here. That click makes the
    // dialog write its file.
    PREFERENCES->Show();
    PREFERENCES->Close_Preferences->click();
    EXPECT_FALSE(PREFERENCES->Visible());
  }
  // Whether a tooltip request on a widget with a hint shows the hint.
  static bool tooltipShows() {
    QWidget w;
    w.setToolTip("probe hint");
    w.resize(50, 20);
    w.show();
    // Clears any text left from an earlier tooltip, which would otherwise count as shown.
    QToolTip::hideText();
    // The request is sent straight to the widget, so neither a mouse position nor the usual hover
    // delay is involved.
    QHelpEvent e(QEvent::ToolTip, QPoint(5, 5), w.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&w, &e);
    // Taken before the tooltip is hidden again, since hiding it may clear the text.
    const bool shown = QToolTip::text() == "probe hint";
    QToolTip::hideText();
    return shown;
  }
};

TEST_F(PreferencesTest, WithoutAFileTheDialogShowsTheDefaultsAndClosingWritesThemInTableOrder) {
  start();
  const TPREFERENCES &p = *PREFERENCES;
  EXPECT_EQ(p.Displayassignmode->currentText(), "Resize Composite");
  EXPECT_EQ(p.Displayautoscale->currentText(), "True - Size Image to Window - No Zoom");
  EXPECT_EQ(p.Displayautosize->currentText(), "False - Do Not Size Window to Image (N/A)");
  EXPECT_EQ(p.Displayresizemode->currentText(), "Resample - source ratio floats");
  EXPECT_EQ(p.Defaultwidth->Caption(), "250");
  EXPECT_EQ(p.Defaultheight->Caption(), "250");
  EXPECT_FALSE(p.Scrollbars->Checked());
  EXPECT_EQ(p.Jpeglabel->Caption(), "100");
  EXPECT_EQ(p.Fifoptions->currentText(), "8   Bit Dithered");
  EXPECT_EQ(p.Fifscale->currentText(), "Use Width and Height Values");
  EXPECT_EQ(p.Fifwidth->text(), "100");
  EXPECT_EQ(p.Fifheight->text(), "100");
  EXPECT_EQ(p.Zoomwidth->Caption(), "70");
  EXPECT_EQ(p.Zoomheight->Caption(), "70");
  EXPECT_FALSE(p.AutoMapChildren->Checked());
  EXPECT_TRUE(p.Flyoverhelp->Checked());
  EXPECT_TRUE(ApplicationShowHint());
  EXPECT_FALSE(QFile::exists(iniPath())); // reading makes no file

  closeDialog();
  EXPECT_EQ(iniPath(), win::toLinuxPath("C:\\WINDOWS\\veldra.INI"));
  // Lists are stored by index, so Assignmode=3 stands for "Resize Composite" and Autoscale=1 for
  // the "True" entry checked above. The whole list is compared, so a changed order of sections or
  // keys fails too.
  const QStringList expected = {
      "[DisplayOptions]", "Assignmode=3", "Autoscale=1", "Autosize=0", "Resizemode=3", "Defaultwidth=250",
      "Defaultheight=250", "ForceScrollBars=0", "MapChildren=0", "Help=1",
      "[File I/O]", "Quality=100", "Fifoption=1", "Scale=3", "Fheight=100", "Fwidth=100",
      "[DrawingTools]", "Zoomheight=70", "Zoomwidth=70"};
  EXPECT_EQ(fileLines(), expected);
}

TEST_F(PreferencesTest, EveryCloseWritesTheControlsAndTheNextRunReadsThemBack) {
  start();
  // A first close writes the defaults, so the second one has to replace a file that already
  // exists.
  closeDialog();
  TPREFERENCES *p = PREFERENCES;
  // Each value set here differs from its default, so reading it back cannot be confused with
  // falling back.
  p->Displayassignmode->setCurrentIndex(0);
  p->Displayautoscale->setCurrentIndex(0);
  p->Displayautosize->setCurrentIndex(1);
  p->Displayresizemode->setCurrentIndex(2);
  p->Defaultwidth->SetCaption("320");
  p->Defaultheight->SetCaption("180");
  p->Scrollbars->SetChecked(true);
  p->Jpeglabel->SetCaption("42");
  p->Fifoptions->setCurrentIndex(4);
  p->Fifscale->setCurrentIndex(0);
  p->Fifwidth->setText("640");
  p->Fifheight->setText("480");
  p->Zoomwidth->SetCaption("90");
  p->Zoomheight->SetCaption("30");
  p->AutoMapChildren->SetChecked(true);
  p->Flyoverhelp->SetChecked(false);
  closeDialog();
  EXPECT_FALSE(ApplicationShowHint());
  Application->Finish();
  // The close above switched tooltips off. Turning them on by hand means the last check of this
  // test can hold just because the second start read Help=0.
  SetApplicationShowHint(true);

  start();
  // Fetched again, because the second start-up creates a new dialog and the old pointer belongs to
  // the finished run.
  p = PREFERENCES;
  EXPECT_EQ(p->Displayassignmode->currentIndex(), 0);
  EXPECT_EQ(p->Displayautoscale->currentIndex(), 0);
  EXPECT_EQ(p->Displayautosize->currentIndex(), 1);
  EXPECT_EQ(p->Displayresizemode->currentIndex(), 2);
  EXPECT_EQ(p->Defaultwidth->Caption(), "320");
  EXPECT_EQ(p->Defaultheight->Caption(), "180");
  EXPECT_TRUE(p->Scrollbars->Checked());
  EXPECT_EQ(p->Jpeglabel->Caption(), "42");
  EXPECT_EQ(p->Fifoptions->currentIndex(), 4);
  EXPECT_EQ(p->Fifscale->currentIndex(), 0);
  EXPECT_EQ(p->Fifwidth->text(), "640");
  EXPECT_EQ(p->Fifheight->text(), "480");
  EXPECT_EQ(p->Zoomwidth->Caption(), "90");
  EXPECT_EQ(p->Zoomheight->Caption(), "30");
  EXPECT_TRUE(p->AutoMapChildren->Checked());
  EXPECT_FALSE(p->Flyoverhelp->Checked());
  EXPECT_FALSE(ApplicationShowHint()); // creation already follows the file
}

// A list index that names no item reads as that list's default, and loads still work with it.
TEST_F(PreferencesTest, ListIndexesOutsideTheirListsReadAsTheDefault) {
  // Covers values below and above the lists. Fifoption=5 is the nearest miss, since index 4 is a
  // valid item that another test selects.
  writeFile("[DisplayOptions]\r\nAssignmode=99\r\nAutoscale=-1\r\nAutosize=2\r\nResizemode=7\r\n"
            "[File I/O]\r\nFifoption=5\r\nScale=-3\r\n");
  start();
  const TPREFERENCES &p = *PREFERENCES;
  // Each list has a default of its own, so falling back to the first item would not do.
  const std::pair<const QComboBox *, int> lists[] = {{p.Displayassignmode, 3}, {p.Displayautoscale, 1},
                                                     {p.Displayautosize, 0},   {p.Displayresizemode, 3},
                                                     {p.Fifoptions, 1},        {p.Fifscale, 3}};
  for (const auto &[list, fallback] : lists)
    EXPECT_EQ(list->currentIndex(), fallback) << list->objectName().toStdString();

  // A real picture is needed for the load below, so the scratch buffer is filled, named and stored
  // to disk first.
  TPicBuf *scratch = BACKGROUND->Scratch.get();
  ASSERT_EQ(ImagingKit.ikInit(scratch->ControlHandle(), 24, 8, 6, RGB(1, 2, 3)), IK_OK);
  scratch->setFileName(win::toLinuxPath("C:\\PREFS.BMP"));
  ASSERT_EQ(ImagingKit.ikStore(scratch->ControlHandle()), IK_OK);
  ui.ExpectOpen("C:\\PREFS.BMP");
  MASTERFORM->LoadFile1Click();
  ASSERT_NE(ActiveImage(), nullptr);
  EXPECT_TRUE(ActiveImage()->PicBuf1->ImagePresent());
  // The loaded image gets the fallback modes, not the 99 and 7 in the file.
  EXPECT_EQ(ActiveImage()->PicBuf1->AssignMode(), 3);
  EXPECT_EQ(ActiveImage()->PicBuf1->ResizeMode(), 3);
}

TEST_F(PreferencesTest, AHandEditedFileReadsNumbersAsWrittenAndAnythingElseAsTheDefault) {
  // Mixes a section name in other letter case, blanks around an equals sign, an empty value and
  // words where numbers belong. Defaultwidth and Fheight are left out on purpose, to be checked as
  // missing keys.
  writeFile("; edited by hand\r\n"
            "[displayoptions]\r\n"
            "Assignmode=0x1\r\n"
            "Autoscale=yes\r\n"
            "Autosize=7\r\n"
            "Resizemode = 2\r\n"
            "Defaultheight=abc\r\n"
            "ForceScrollBars=2\r\n"
            "MapChildren=on\r\n"
            "Help=0\r\n"
            "[File I/O]\r\n"
            "Fifoption=\r\n"
            "Scale=1.5\r\n"
            "Fwidth=wide\r\n");
  start();
  const TPREFERENCES &p = *PREFERENCES;
  EXPECT_EQ(p.Displayassignmode->currentIndex(), 1);  // hexadecimal
  EXPECT_EQ(p.Displayautoscale->currentIndex(), 1);   // default
  EXPECT_EQ(p.Displayautosize->currentIndex(), 0);    // no such item: default
  EXPECT_EQ(p.Displayresizemode->currentIndex(), 2);
  EXPECT_EQ(p.Defaultwidth->Caption(), "250");        // missing key
  EXPECT_EQ(p.Defaultheight->Caption(), "abc");       // strings are taken as they stand
  EXPECT_TRUE(p.Scrollbars->Checked());               // any non-zero number
  EXPECT_FALSE(p.AutoMapChildren->Checked());         // default
  EXPECT_FALSE(p.Flyoverhelp->Checked());
  EXPECT_FALSE(ApplicationShowHint());
  EXPECT_EQ(p.Fifoptions->currentIndex(), 1);         // empty: default
  EXPECT_EQ(p.Fifscale->currentIndex(), 3);           // not an integer: default
  EXPECT_EQ(p.Fifwidth->text(), "wide");
  EXPECT_EQ(p.Fifheight->text(), "100");

  // The spin buttons have no guard of their own: a caption that is no number reaches the
  // standard report and stays as it was.
  ui.ExpectException("'abc' is not a valid integer value");
  PREFERENCES->Imageheight->UpButton()->click();
  EXPECT_EQ(p.Defaultheight->Caption(), "abc");

  // Defaults resets the four display lists only.
  PREFERENCES->Defaults->click();
  // The first list moves from 1 back to 3 and the last from 2 back to 3; the two between already
  // stood at their defaults.
  EXPECT_EQ(p.Displayassignmode->currentIndex(), 3);
  EXPECT_EQ(p.Displayautoscale->currentIndex(), 1);
  EXPECT_EQ(p.Displayautosize->currentIndex(), 0);
  EXPECT_EQ(p.Displayresizemode->currentIndex(), 3);
  EXPECT_EQ(p.Fifwidth->text(), "wide");

  // The comment and the section's own spelling survive the write.
  closeDialog();
  // The write changes values inside the existing file instead of building a new one. Autosize=7
  // had been read as 0, so 0 is what goes back, while the text "wide" returns unchanged.
  const QStringList lines = fileLines();
  ASSERT_GE(lines.size(), 2);
  EXPECT_EQ(lines[0], "; edited by hand");
  EXPECT_EQ(lines[1], "[displayoptions]");
  EXPECT_TRUE(lines.contains("Autosize=0"));
  EXPECT_TRUE(lines.contains("Fwidth=wide"));
}

// A blank left after a number by hand is no part of it: new windows open at that size, quietly.
TEST_F(PreferencesTest, BlanksAroundAValueAreNoPartOfIt) {
  // Tries a trailing blank and tabs on both sides of a value.
  writeFile("[DisplayOptions]\r\nDefaultwidth=300 \r\nDefaultheight=\t200\t\r\n[File I/O]\r\nQuality=90 \r\n");
  start();
  EXPECT_EQ(PREFERENCES->Defaultwidth->Caption(), "300");
  EXPECT_EQ(PREFERENCES->Defaultheight->Caption(), "200");
  EXPECT_EQ(PREFERENCES->Jpeglabel->Caption(), "90");
  ASSERT_TRUE(CreateNewImage(24, 20, 20, RGB(192, 192, 192), "Sized"));
  ASSERT_NE(ActiveImage(), nullptr);
  // The window takes its size from the preferences, not from the 20 by 20 image.
  EXPECT_EQ(ActiveImage()->ClientWidth(), 300);
  EXPECT_EQ(ActiveImage()->ClientHeight(), 200);
  // A blank kept in the caption would have failed the conversion to a number and raised a report.
  EXPECT_TRUE(ui.Questions().empty()) << "no failure report";
}

TEST_F(PreferencesTest, SpinButtonsStepTheirLabelsWithinTheirLimits) {
  start();
  struct Case {
    const char *what;
    TSpinButton *spin;
    bool up;
    TLabel *label;
    const char *from;
    QStringList after; // the caption after each of successive presses
  };
  TPREFERENCES &p = *PREFERENCES;
  // A repeated last value shows a limit holding. Going up, height takes 485 to 495, then stops at
  // 500. Going down, height behaves unlike the others: 10 goes to 0, and the next press jumps to
  // 500. Width stops at 25, quality moves by 1 between 5 and 100, and the zoom sizes move by 10
  // between 10 and 1000, so 25 goes to 15 and then to 10.
  const Case cases[] = {
      {"height down wraps below zero", p.Imageheight, false, p.Defaultheight, "10", {"0", "500", "490"}},
      {"height up", p.Imageheight, true, p.Defaultheight, "485", {"495", "500", "500"}},
      {"width down", p.Imagewidth, false, p.Defaultwidth, "30", {"25", "25"}},
      {"width up", p.Imagewidth, true, p.Defaultwidth, "495", {"500", "500"}},
      {"quality down", p.jpgvalue, false, p.Jpeglabel, "6", {"5", "5"}},
      {"quality up", p.jpgvalue, true, p.Jpeglabel, "99", {"100", "100"}},
      {"zoom width down", p.DzWidth, false, p.Zoomwidth, "25", {"15", "10", "10"}},
      {"zoom width up", p.DzWidth, true, p.Zoomwidth, "985", {"995", "1000", "1000"}},
      {"zoom height down", p.DzHeight, false, p.Zoomheight, "15", {"10", "10"}},
      {"zoom height up", p.DzHeight, true, p.Zoomheight, "995", {"1000", "1000"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The handlers work from the label's caption, so setting it is enough to choose the starting
    // value.
    c.label->SetCaption(c.from);
    QStringList seen;
    // One press for each expected caption, so a wrong step shows at its own place in the list.
    for (qsizetype i = 0; i < c.after.size(); ++i) {
      (c.up ? c.spin->UpButton() : c.spin->DownButton())->click();
      seen << c.label->Caption();
    }
    EXPECT_EQ(seen, c.after);
  }
  // The zoom window's own buttons call the handlers directly.
  p.Zoomwidth->SetCaption("70");
  p.DzWidthUpClick();
  EXPECT_EQ(p.Zoomwidth->Caption(), "80");
}

TEST_F(PreferencesTest, AFileThatCannotBeWrittenIsReportedAndTheDialogStillCloses) {
  // A folder in the file's place: nothing can be renamed over it.
  ASSERT_TRUE(win::ensureSystemFolders());
  ASSERT_TRUE(QDir().mkpath(iniPath()));
  start();
  EXPECT_EQ(PREFERENCES->Jpeglabel->Caption(), "100"); // unreadable: defaults
  // Opened modally, as "Preferences" opens it: the dialog must not refuse to close.
  ui.ExpectModal("PREFERENCES", [](TForm &f) {
    // Runs in place of the user while ShowModal is active. Returning mrNone leaves it to the
    // button's click to close the dialog.
    auto &p = static_cast<TPREFERENCES &>(f);
    p.Flyoverhelp->SetChecked(false);
    p.Close_Preferences->click();
    return int(mrNone);
  });
  ui.ExpectException("Unable to write to veldra.INI");
  // The expected report is announced beforehand because the write happens during the close, inside
  // this call.
  PREFERENCES->ShowModal();
  EXPECT_FALSE(PREFERENCES->Visible());
  // The tooltip setting takes effect even though it could not be saved.
  EXPECT_FALSE(ApplicationShowHint());
  // The failed write must leave the folder in its place.
  EXPECT_TRUE(QFileInfo(iniPath()).isDir());
  EXPECT_EQ(ui.Questions().back().caption, Application->Title());
}

// With no settings file the start-up leaves tooltips on, so a probe that shows nothing points to
// the platform. Going on in that case would let the "not shown" check pass for the wrong reason.
TEST_F(PreferencesTest, TooltipsShowExactlyWhileFlyoverHelpIsTicked) {
  start();
  if (!tooltipShows())
    GTEST_SKIP() << "this platform shows no tooltips";
  PREFERENCES->Flyoverhelp->SetChecked(false);
  closeDialog();
  EXPECT_FALSE(tooltipShows());
  EXPECT_TRUE(fileLines().contains("Help=0"));
  PREFERENCES->Flyoverhelp->SetChecked(true);
  closeDialog();
  EXPECT_TRUE(tooltipShows());
  EXPECT_TRUE(fileLines().contains("Help=1"));
}

} // namespace
