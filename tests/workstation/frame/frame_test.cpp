// The main frame, driven through the real start-up under the scripted Ui: its menus and status
// bar, the status timer, the buffer commands, the exit chain and the keyboard.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMimeData>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolTip>
#include <QUrl>
#include <QtTest/QTest>
#include <vector>

#include "Ugfunct.h"
#include "frame/Umaster.h"
#include "frame/Uprogram.h"
#include "image/Ubackgnd.h"
#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "image/Uroutine.h"
#include "testimages.h"
#include "vcl.h"
#include "vcl_uitest.h"
#include "win.h"
#include "workstationtest.h"

using namespace vcl;

namespace {

// Aqua is what a lamp shows while its buffer is empty, Silver is both the bar's normal colour and
// the default fill of openImage, and Red is the bar's warning colour.
constexpr TColor Aqua = RGB(0, 255, 255);
constexpr TColor Silver = RGB(192, 192, 192);
constexpr TColor Red = RGB(255, 0, 0);

const QString ExitQuestion = "Please Confirm Exit. All unsaved Data will be lost.";

// closeQuestion("B") gives the question that ends in "Display:- B", so each image window's
// question can be told from the others by its caption.
QString closeQuestion(const QString &caption) { return "Please confirm you wish to close Display:- " + caption; }

// "Name|Caption|Key" for each item under parent, "-" for a separator.
QStringList describe(const TMenuItem *parent) {
  // Goes one level deep only: an item with a submenu appears as a plain line, and its children
  // need a describe call of their own. An item without a shortcut keeps its last bar, as in
  // "QuickExit1|Quick Exit|". The parent must not be null.
  QStringList out;
  for (int i = 0; i < parent->Count(); ++i) {
    const TMenuItem *item = parent->Items(i);
    // A separator is known by its caption, so separator names do not enter the comparison.
    // PortableText keeps the key names the same whatever the platform or language.
    if (item->Caption() == "-")
      out << "-";
    else
      out << item->Name() + "|" + item->Caption() + "|" + item->ShortCut().toString(QKeySequence::PortableText);
  }
  return out;
}

using qvtest::colourAt;

// Runs each test against a started program whose free resources and clock are plain fields. A test
// changes a field, calls Timer->Fire() and reads the result from the status bar, with no waiting
// and no dependence on the machine.
class FrameTest : public qvtest::WorkstationTest {
protected:
  // Both lambdas hold this and read the fields at each call, not once at installation. That is why
  // a later assignment to freeResources or clock shows at the next tick, and why TearDown must
  // take the providers out again.
  void BeforeStart() override {
    win::setFreeResourcesProvider([this] { return freeResources; });
    win::setClockProvider([this] { return clock; });
  }
  void SetUp() override {
    WorkstationTest::SetUp();
    // A failed ASSERT inside the base SetUp only leaves that function, so without this check the
    // code would carry on with a start-up that did not succeed.
    if (HasFatalFailure())
      return;
    ASSERT_NE(MASTERFORM, nullptr);
    ASSERT_NE(BACKGROUND, nullptr);
  }
  void TearDown() override {
    // The base goes first, so the providers are still in place while it runs. They are removed
    // afterwards because they point into this fixture, which is destroyed after the test.
    WorkstationTest::TearDown();
    win::setFreeResourcesProvider(nullptr);
    win::setClockProvider(nullptr);
  }

  // findChild searches all descendants by object name, so items of the main menu and of the popup
  // are found alike. An unknown name records a failure and returns null, which the caller has to
  // check.
  TMenuItem *item(const char *name) {
    auto *found = MASTERFORM->findChild<TMenuItem *>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  void press(const char *name) {
    // A missing item has already been reported by item(), so it is skipped here rather than
    // dereferenced.
    if (TMenuItem *i = item(name))
      i->Click();
  }
  // True only if both undo items are in the expected state. With one on and the other off, it is
  // false for either argument, so undoItemsEnabled(false) is not the opposite of
  // undoItemsEnabled(true).
  bool undoItemsEnabled(bool expected) {
    return MASTERFORM->PastetoActiveImageHold1->Enabled() == expected &&
           MASTERFORM->UndotoNewImage1->Enabled() == expected;
  }
  // A new image window holding a blank image, or null while image windows cannot be made.
  TDISPLAY *openImage(int bits, int width, int height, const QString &caption, TColor colour = Silver) {
    if (!CreateNewImage(bits, width, height, colour, caption))
      return nullptr;
    // The new window is looked up as the active one. Comparing the caption guards against getting
    // an older window that stayed active, and ImagePresent against a window without a picture.
    TDISPLAY *window = ActiveImage();
    return window && window->Caption() == caption && window->PicBuf1->ImagePresent() ? window : nullptr;
  }
  // The pointers are borrowed from BACKGROUND, which goes on owning the buffers. The first three
  // are the ones with lamps on the status bar, and the last is the one behind the two undo items.
  std::vector<TPicBuf *> buffers() const {
    return {BACKGROUND->Redbuffer.get(), BACKGROUND->Greenbuffer.get(), BACKGROUND->Bluebuffer.get(),
            BACKGROUND->Scratch.get(),   BACKGROUND->MasterPalette.get(), BACKGROUND->Undobuffer.get()};
  }
  // A file left behind in the scratch folder, spelt otherwise than the frame spells it.
  QString leaveTransferBitmap() {
    // The file closes when the QFile goes out of scope on return, so it is on disk before the
    // caller looks. Its two bytes are no real image, which is enough because the tests only ask
    // whether the file exists.
    const QString path = win::toLinuxPath(GetScratchDir()) + "/qwelmarp.bmp";
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BM");
    return path;
  }

  // A percentage well above the limit of five, so the bar stays Silver unless a test lowers it.
  int freeResources = 63;
  // A fixed moment makes the time in the status text predictable: it reads "14:05".
  QDateTime clock = QDateTime(QDate(2024, 3, 1), QTime(14, 5));
};

// Checks the frame as start-up leaves it, before any command has run. The menu texts, names and
// keys are compared as whole lists, so an added, missing or moved item fails as well as a changed
// one.
TEST_F(FrameTest, FrameCarriesItsMenusStatusBarPadsAndTimer) {
  Application->ProcessMessages(); // lets the aligned controls take their places
  TMASTERFORM *f = MASTERFORM;
  EXPECT_EQ(f->Caption(), "Image Lumagrain Zenix");
  EXPECT_EQ(f->ClientWidth(), 880);
  EXPECT_EQ(f->ClientHeight(), 518);
  EXPECT_EQ(f->Color(), Silver);
  EXPECT_EQ(f->FormStyle(), fsMDIForm);
  EXPECT_EQ(f->Position(), poScreenCenter);
  EXPECT_EQ(f->Menu(), f->MASTERFROM_MENU);
  EXPECT_EQ(f->MASTERFROM_MENU->objectName(), "MASTERFROM_MENU");

  // The image window's group 2 goes between File and Utilities.
  QStringList line;
  for (int i = 0; i < f->MASTERFROM_MENU->Items()->Count(); ++i) {
    const TMenuItem *top = f->MASTERFROM_MENU->Items()->Items(i);
    line << top->Name() + "|" + top->Caption() + "|" + QString::number(top->GroupIndex());
  }
  EXPECT_EQ(line, QStringList({"File1|File|0", "Utilities1|Utilities|3", "Setup1|Setup|3", "Window1|Window|4",
                               "AboutMenu1|About|4"}));
  EXPECT_EQ(describe(f->File1),
            QStringList({"LoadFile1|Load File|Ctrl+L", "SaveAs1|Save As|Ctrl+S",
                         "NewImageorMask1|New Image or Mask|Ctrl+I", "-", "PrinterSetup1|Printer Setup|F1",
                         "Print|Print|F3", "PrintPreview|Preview Image|F2", "-",
                         "ClearallBuffers1|Clear all Buffers|Ctrl+B", "-", "Exit1|Exit|Ctrl+E",
                         "QuickExit1|Quick Exit|"}));
  // The File list above shows QuickExit1 only as a heading, so its single child is checked
  // separately.
  EXPECT_EQ(describe(f->QuickExit1),
            QStringList({"TerminateProgramNoWarnings1|Terminate Program - No Warnings.|Ctrl+F1"}));
  // The launcher's creation has named the user items after the six programs already.
  EXPECT_EQ(describe(f->Utilities1),
            QStringList({"DosShell1|Shell Out|F4", "-", "MUser1|User Item 1|F5", "MUser2|User Item 2|F6",
                         "MUser3|User Item 3|F7", "MUser4|User Item 4|F8", "MUser5|User Item 5|F9",
                         "MUser6|User Item 6|F10", "-",
                         "SetupPaths1|User Item's Setup|Shift+F11"}));
  EXPECT_EQ(describe(f->Setup1), QStringList({"Preferences1|Preferences|Shift+F12"}));
  EXPECT_EQ(describe(f->Window1),
            QStringList({"Tile1|Tile all Children|", "Cascade1|Cascade Children|", "-",
                         "ArrangeIcons1|Arrange Icons|", "MinimiseallChildren1|Minimise all Children|"}));
  EXPECT_EQ(describe(f->AboutMenu1), QStringList({"About1|About...|"}));

  EXPECT_EQ(f->MasterPopup->objectName(), "MasterPopup");
  // Ctrl+I, Ctrl+B and Shift+F12 also stand on items of the main menu.
  // ShortcutOnBothMenusFiresOnceFromTheKeyboard depends on two of these pairs.
  EXPECT_EQ(describe(f->MasterPopup->Items()),
            QStringList({"HoldActiveImage1|Hold Active Image|Ctrl+H",
                         "PastetoActiveImageHold1|Undo to Active Image|Ctrl+U",
                         "UndotoNewImage1|Undo to New Image - Clone|Ctrl+C", "-",
                         "PastefromClipboard1|Paste from Clipboard|Ctrl+P",
                         "PastefromClipboardtoNewImage1|Paste from Clipboard to New Image|Ctrl+N",
                         "Import1|Import Clipboard as Bitmap [ Graphics Pad ]|",
                         "NewImageorMask2|New  Image or Mask|Ctrl+I", "-",
                         "ClearallBuffers2|Clear all Buffers|Ctrl+B", "-", "QuickPrint1|Quick Print|Ctrl+Q", "-",
                         "QuickSetup|SetUp|Shift+F12"}));
  // Only the two undo items start disabled.
  for (const TMenuItem *i : f->MasterPopup->AllItems())
    if (i->Caption() != "-") {
      // The right-hand side is true for every item except the two undo items, so one comparison
      // covers both the enabled and the disabled case. Nothing has been held yet, hence nothing
      // can be undone.
      EXPECT_EQ(i->Enabled(), i != f->PastetoActiveImageHold1 && i != f->UndotoNewImage1) << i->Name().toStdString();
    }

  // The width is taken from the client area rather than written as a number, because the bar is
  // expected to span it.
  EXPECT_EQ(f->STATUSBAR->geometry(), QRect(0, 0, f->Client()->width(), 32));
  const std::pair<TLabel *, const char *> labels[] = {
      {f->Mouse, "Mouse Location in Pixels or Selection Box Location"},
      {f->Properties, "Image Size [ W X H ] : Color Depth [BITs] : Color Count"},
      {f->Memory, "System Resource Monitor"}};
  for (const auto &[label, hint] : labels) {
    EXPECT_EQ(label->parentWidget(), f->STATUSBAR);
    EXPECT_EQ(label->Hint(), hint);
  }
  const std::pair<TPanel *, const char *> lamps[] = {
      {f->Redbuffer, "Red Merge Buffer / Mask Source: - Red = Allocated."},
      {f->Greenbuffer, "Green Merge Buffer / Mask : - Green = Allocated."},
      {f->Bluebuffer, "Blue Merge Buffer / Mask Destination: - Blue = Allocated."}};
  for (const auto &[lamp, hint] : lamps) {
    SCOPED_TRACE(lamp->objectName().toStdString());
    EXPECT_EQ(lamp->parentWidget(), f->STATUSBAR);
    EXPECT_EQ(lamp->size(), QSize(9, 26));
    EXPECT_EQ(lamp->BevelOuter(), bvLowered);
    // The merge buffers are still empty after start-up, so all three lamps show the same colour.
    EXPECT_EQ(lamp->Color(), Aqua);
    EXPECT_EQ(lamp->Hint(), hint);
  }

  QStringList tabs;
  for (int i = 0; i < f->Bottom_Tab->count(); ++i)
    tabs << f->Bottom_Tab->tabText(i);
  EXPECT_EQ(tabs, QStringList({"Image", "Tune", "Effect", "Compute", "Graphics", "Clipboard", "Printer", "Palettes",
                               "Manager", "Media"}));
  // QRect::bottom() is top + height - 1, so a tab row that touches the lower edge ends at the
  // client height less one. The same holds for right() in the check of Right_Pad below.
  EXPECT_EQ(f->Bottom_Tab->geometry().bottom(), f->Client()->height() - 1);
  EXPECT_EQ(f->Left_Pad->count(), 9);
  EXPECT_EQ(f->Left_Pad->currentIndex(), 0);
  EXPECT_EQ(f->Left_Pad->geometry().left(), 0);
  EXPECT_EQ(f->Left_Pad->width(), 32);
  EXPECT_EQ(f->Right_Pad->width(), 64);
  EXPECT_EQ(f->Right_Pad->geometry().right(), f->Client()->width() - 1);
  EXPECT_EQ(f->Right_Pad->currentWidget()->objectName(), "Graphics_A");
  // Graphics_Pad is nested inside the page named Graphics_A, so the right side holds one stack of
  // pages within another.
  EXPECT_TRUE(f->Right_Pad->currentWidget()->isAncestorOf(f->Graphics_Pad));
  EXPECT_EQ(f->Graphics_Tab->count(), 2);
  EXPECT_EQ(f->Graphics_Tab->tabText(0), "A");
  EXPECT_EQ(f->Graphics_Tab->tabText(1), "B");
  EXPECT_EQ(f->Graphics_Pad->currentWidget()->objectName(), "Graphics Page One");

  // The interval is in milliseconds, so the bar refreshes every three seconds. The tests call
  // Fire() instead of waiting for it.
  EXPECT_EQ(f->Timer->Interval(), 3000);
  EXPECT_TRUE(f->Timer->Enabled());
  // The delay is asked of the application's style, because Qt keeps no such setting on the single
  // widget. It therefore holds for all tooltips of the program.
  EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 10);
  EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(0, 255, 255));
  EXPECT_TRUE(f->acceptDrops());
}

TEST_F(FrameTest, TimerShowsResourcesAndTimeAndTurnsTheBarRedBelowFivePercent) {
  // Puts in a stale description of an image that does not exist. The last check of this test shows
  // that the ticks have replaced it.
  MASTERFORM->Properties->SetCaption("[ 10 - 10 ] [ 24 ] [ 1 ]");
  // The order matters. 63 gives a normal bar, 4 turns it red, and 5 must turn it back, which shows
  // both that the limit itself still counts as normal and that the warning is not permanent. The
  // times 09:03 and 00:00 check the leading zeros.
  const struct {
    int free;
    QTime time;
    QString memory;
    TColor bar;
  } ticks[] = {{63, QTime(14, 5), "SR 63 % Free   Time-14:05", Silver},
               {4, QTime(9, 3), "SR 4 % Free   Time-09:03", Red},
               {5, QTime(0, 0), "SR 5 % Free   Time-00:00", Silver}, // recovered
               {100, QTime(23, 59), "SR 100 % Free   Time-23:59", Silver}};
  for (const auto &t : ticks) {
    SCOPED_TRACE(t.memory.toStdString());
    freeResources = t.free;
    clock = QDateTime(QDate(2024, 3, 1), t.time);
    // Runs the tick at once, after both fields are set, so the caption and the colour come from
    // the same pair of values.
    MASTERFORM->Timer->Fire();
    EXPECT_EQ(MASTERFORM->Memory->Caption(), t.memory);
    EXPECT_EQ(MASTERFORM->STATUSBAR->Color(), t.bar);
  }
  EXPECT_EQ(MASTERFORM->Properties->Caption(), "No Active Image");
}

TEST_F(FrameTest, ClearAllBuffersEmptiesAllSixAndTheNextTickShowsAquaLampsAndNoUndo) {
  // The command stands on the main menu and on the popup, and each item must do the whole job. The
  // second round starts by filling the buffers again.
  for (const char *name : {"ClearallBuffers1", "ClearallBuffers2"}) {
    SCOPED_TRACE(name);
    // Every buffer gets a 24 bit image 6 wide and 4 high, so one that the command forgets still
    // reports an image afterwards.
    for (TPicBuf *b : buffers())
      ASSERT_EQ(ImagingKit.ikInit(b->ControlHandle(), 24, 6, 4, 0x00123456), IK_OK);
    MASTERFORM->Timer->Fire();
    // The lamps and the undo items take up the filled buffers at the tick. The green lamp uses the
    // darker 128 green, not 255.
    EXPECT_EQ(MASTERFORM->Redbuffer->Color(), RGB(255, 0, 0));
    EXPECT_EQ(MASTERFORM->Greenbuffer->Color(), RGB(0, 128, 0));
    EXPECT_EQ(MASTERFORM->Bluebuffer->Color(), RGB(0, 0, 255));
    EXPECT_TRUE(undoItemsEnabled(true));

    press(name);
    // On a failure the object name tells which of the six buffers kept its image.
    for (TPicBuf *b : buffers())
      EXPECT_FALSE(b->ImagePresent()) << b->widget()->objectName().toStdString();
    EXPECT_TRUE(undoItemsEnabled(false)); // at once, not only at the next tick

    MASTERFORM->Timer->Fire();
    for (TPanel *lamp : {MASTERFORM->Redbuffer, MASTERFORM->Greenbuffer, MASTERFORM->Bluebuffer})
      EXPECT_EQ(lamp->Color(), Aqua);
    EXPECT_TRUE(undoItemsEnabled(false));
  }
}

TEST_F(FrameTest, HoldAndUndoWithNoImageWindowDoNothing) {
  // There is no active image to copy, so the undo buffer has to stay empty and the undo items
  // disabled.
  press("HoldActiveImage1");
  EXPECT_FALSE(BACKGROUND->Undobuffer->ImagePresent());
  EXPECT_TRUE(undoItemsEnabled(false));

  // Fills the undo buffer directly, since it cannot be filled through the menu without an image
  // window. The tick then enables the items, so the presses below meet a held image but no window
  // to put it in.
  ASSERT_EQ(ImagingKit.ikInit(BACKGROUND->Undobuffer->ControlHandle(), 8, 5, 5, 0), IK_OK);
  MASTERFORM->Timer->Fire();
  ASSERT_TRUE(undoItemsEnabled(true));
  press("PastetoActiveImageHold1");
  press("HoldActiveImage1");
  EXPECT_EQ(MASTERFORM->MDIChildCount(), 0);
  // A width of 5 shows that the second Hold neither emptied nor replaced what was already held.
  EXPECT_EQ(BACKGROUND->Undobuffer->ImageWidthPx(), 5);
  EXPECT_TRUE(ui.Questions().empty());
}

TEST_F(FrameTest, HeldEightBitImageIsRefusedOnTwentyFourBitsAndClonesIntoAnUndoImage) {
  // Differs from Silver, the default fill, so colourAt can tell the held image from a blank one.
  const TColor held = RGB(0x33, 0x66, 0x99);
  TDISPLAY *eight = openImage(8, 40, 30, "Eight", held);
  ASSERT_NE(eight, nullptr);
  press("HoldActiveImage1");
  TPicBuf *undo = BACKGROUND->Undobuffer.get();
  ASSERT_TRUE(undo->ImagePresent());
  EXPECT_EQ(undo->ImageBitsPerPixel(), 8);
  EXPECT_TRUE(undoItemsEnabled(true));

  // The new window becomes the active one, so the undo command now aims at a 24 bit image while
  // the buffer holds 8 bits.
  TDISPLAY *colour = openImage(24, 50, 20, "Colour");
  ASSERT_NE(colour, nullptr);
  // The answer must be scripted before the press, because the message comes up while the command
  // is still running.
  ui.ExpectMessage("Unable to Copy Image. Images are of a different Colour Depth. Use \"Undo to New Image\" Option.");
  press("PastetoActiveImageHold1");
  // Depth, width and colour are all those of the blank image, so the refusal left it untouched
  // rather than half replaced.
  EXPECT_EQ(colour->PicBuf1->ImageBitsPerPixel(), 24);
  EXPECT_EQ(colour->PicBuf1->ImageWidthPx(), 50);
  EXPECT_EQ(colourAt(colour->PicBuf1, 0, 0), Silver);

  press("UndotoNewImage1");
  // Three windows are Eight, Colour and the clone. The clone takes depth, size and colour from the
  // held image, not from the window that was active.
  EXPECT_EQ(MASTERFORM->MDIChildCount(), 3);
  TDISPLAY *clone = ActiveImage();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->Caption(), "Undo Image");
  EXPECT_EQ(clone->PicBuf1->ImageBitsPerPixel(), 8);
  EXPECT_EQ(clone->PicBuf1->ImageWidthPx(), 40);
  EXPECT_EQ(clone->PicBuf1->ImageHeightPx(), 30);
  EXPECT_EQ(colourAt(clone->PicBuf1, 0, 0), held);

  // Of the same depth, the held image replaces the active one.
  TDISPLAY *other = openImage(8, 10, 10, "Other");
  ASSERT_NE(other, nullptr);
  press("PastetoActiveImageHold1");
  // The window was made 10 wide, so 40 shows that the paste brings the held size with it and not
  // only the pixels.
  EXPECT_EQ(other->PicBuf1->ImageWidthPx(), 40);
  EXPECT_EQ(colourAt(other->PicBuf1, 0, 0), held);
}

TEST_F(FrameTest, ExitAsksEachImageWindowInListOrderThenTheFrameAndAnyNoKeepsAllOpen) {
  TDISPLAY *a = openImage(24, 20, 20, "A");
  TDISPLAY *b = openImage(24, 20, 20, "B");
  ASSERT_TRUE(a && b);
  // B is in front, so the list of children names it first.
  const std::vector<std::vector<std::pair<QString, int>>> refusals = {
      {{closeQuestion("B"), mrNo}},
      {{closeQuestion("B"), mrYes}, {closeQuestion("A"), mrNo}},
      {{closeQuestion("B"), mrYes}, {closeQuestion("A"), mrYes}, {ExitQuestion, mrNo}}};
  // Each round gives one more Yes before the No, so the refusal falls on B, then on A, then on the
  // frame itself. A window that had already said Yes must still be open afterwards, since the next
  // round asks it again.
  for (const auto &answers : refusals) {
    SCOPED_TRACE(answers.back().first.toStdString());
    for (const auto &[text, answer] : answers)
      ui.ExpectMessage(text, answer);
    press("Exit1");
    // Zero pending means that every scripted question was really asked, in this round and not in a
    // later one.
    EXPECT_EQ(ui.Pending(), 0);
    // Lets any close that was only posted take effect, so the count of two below is not taken too
    // early.
    Application->ProcessMessages();
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(MASTERFORM->Visible());
    EXPECT_EQ(MASTERFORM->MDIChildCount(), 2);
  }
  // With Yes to all three questions the chain runs to its end and the application terminates.
  ui.ExpectMessage(closeQuestion("B"), mrYes).ExpectMessage(closeQuestion("A"), mrYes).ExpectMessage(ExitQuestion, mrYes);
  press("Exit1");
  EXPECT_TRUE(Application->Terminated());
}

// Goes through the exit twice with no image window open, so the frame's own question is the only
// one. No must leave the transfer file alone, and Yes must remove it.
TEST_F(FrameTest, ExitQuestionDecidesAndClosingDeletesTheTransferBitmap) {
  const QString bitmap = leaveTransferBitmap();
  ui.ExpectMessage(ExitQuestion, mrNo);
  press("Exit1");
  EXPECT_FALSE(Application->Terminated());
  EXPECT_TRUE(QFile::exists(bitmap));
  // Looked at before the next press, which records a further question. dlg, caption and buttons
  // describe how the question was put, not only its text.
  const ScriptedUi::Question &asked = ui.Questions().back();
  EXPECT_TRUE(asked.dlg);
  EXPECT_EQ(asked.caption, "Information");
  EXPECT_EQ(asked.buttons, unsigned(mbYes | mbNo));

  ui.ExpectMessage(ExitQuestion, mrYes);
  press("Exit1");
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(QFile::exists(bitmap));
  // The scratch folder is a private one.
  const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  // Masks out the owner's bits and expects nothing to remain. A folder with mode 0700 passes,
  // while 0750 would leave ReadGroup and ExeGroup and fail.
  EXPECT_EQ(QFileInfo(QFileInfo(bitmap).absolutePath()).permissions() & others, QFileDevice::Permissions());
}

TEST_F(FrameTest, TerminateAsksNothingClosesNothingAndEndsWithCodeZero) {
  ASSERT_NE(openImage(24, 20, 20, "Kept"), nullptr);
  const QString bitmap = leaveTransferBitmap();
  std::vector<int> codes;
  // The hook is handed the exit code and the test carries on, so the state of the windows can
  // still be examined after the command.
  Application->SetProcessEndHook([&](int code) { codes.push_back(code); });
  // Empties the script's record, so that the check for no questions speaks only of the press that
  // follows.
  ui.Clear();
  press("TerminateProgramNoWarnings1");
  // A vector with the single element 0: the hook ran exactly once, and with code zero.
  EXPECT_EQ(codes, std::vector<int>{0});
  EXPECT_TRUE(ui.Questions().empty());
  EXPECT_FALSE(QFile::exists(bitmap));
  // The frame and its image window are still there, which sets this command apart from the
  // ordinary exit. The transfer file is deleted all the same.
  EXPECT_TRUE(MASTERFORM->Visible());
  EXPECT_EQ(MASTERFORM->MDIChildCount(), 1);
  EXPECT_EQ(Application->Finish(), 0);
}

TEST_F(FrameTest, ShortcutOnBothMenusFiresOnceFromTheKeyboard) {
  // Qt delivers window shortcuts only to the active window, so without this the key presses below
  // would reach no menu item.
  QApplication::setActiveWindow(MASTERFORM);
  ui.ExpectModal("PREFERENCES", mrOk);
  // Shift+F12 belongs to Preferences1 and QuickSetup at once. Qt treats two live shortcuts with
  // the same key as ambiguous and triggers neither, so the frame has to see to it that one of them
  // answers.
  QTest::keyClick(MASTERFORM, Qt::Key_F12, Qt::ShiftModifier);
  EXPECT_EQ(ui.Pending(), 0);
  ui.ExpectModal("NewImage", mrCancel);
  QTest::keyClick(MASTERFORM, Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(ui.Pending(), 0);
  // Two keys were pressed and two forms recorded. A key that fired both of its items would make it
  // three or more.
  ASSERT_EQ(ui.Questions().size(), 2u);
}

TEST_F(FrameTest, ItemsShowTheirFormsModally) {
  // Pairs of item and form. Items from the popup stand beside their main menu counterparts, to
  // show that both lead to the same form.
  const std::pair<const char *, const char *> cases[] = {{"Preferences1", "PREFERENCES"}, {"QuickSetup", "PREFERENCES"},
                                                         {"About1", "AboutBox"},          {"NewImageorMask1", "NewImage"},
                                                         {"NewImageorMask2", "NewImage"}};
  for (const auto &[name, form] : cases) {
    SCOPED_TRACE(name);
    ui.ExpectModal(form, mrCancel);
    press(name);
    EXPECT_EQ(ui.Pending(), 0);
  }
}

TEST_F(FrameTest, RightPressOnTheFrameSurfaceOpensThePopupAtThePointer) {
  // Mouse events go to the viewport of the MDI area, not to the area itself, so the press must be
  // sent there.
  QWidget *surface = MASTERFORM->MDIClient()->viewport();
  // A left press comes first, to show that the popup answers to the right button and not to any
  // press.
  QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
  EXPECT_TRUE(ui.Popups().empty());
  QTest::mousePress(surface, Qt::RightButton, Qt::NoModifier, QPoint(100, 50));
  ASSERT_EQ(ui.Popups().size(), 1u);
  EXPECT_EQ(ui.Popups()[0].menu, "MasterPopup");
  // The menu is placed in screen coordinates, so the point of the press is mapped from the surface
  // before the comparison.
  EXPECT_EQ(ui.Popups()[0].point, surface->mapToGlobal(QPoint(100, 50)));
}

TEST_F(FrameTest, MinimiseAllChildrenMinimisesEveryWindow) {
  for (int n = 0; n < 4; ++n) {
    // Plain forms instead of image windows: the command has to reach every MDI child, whatever its
    // class.
    auto *child = NewForm<TForm>();
    child->SetFormStyle(fsMDIChild);
    child->Show();
  }
  ASSERT_EQ(MASTERFORM->MDIChildCount(), 4);
  press("MinimiseallChildren1");
  for (int i = 0; i < MASTERFORM->MDIChildCount(); ++i)
    EXPECT_EQ(MASTERFORM->MDIChildren(i)->WindowState(), wsMinimized) << i;
}

TEST_F(FrameTest, DroppedLocalFilesOpenWholeAndOtherAddressesAreRefused) {
  QTemporaryDir folder;
  // A name longer than 79 characters arrives whole.
  const QStringList files = {folder.filePath("small.bmp"),
                             folder.filePath(QString(90, QChar('n')) + ".bmp")};
  TPicBuf *scratch = BACKGROUND->Scratch.get();
  for (const QString &file : files) {
    // The scratch buffer serves as the writer of the test files: it gets an 8 by 8 image, then a
    // file name, and stores itself. The name has to be set before ikStore.
    ASSERT_EQ(ImagingKit.ikInit(scratch->ControlHandle(), 24, 8, 8, 0x00FF8040), IK_OK);
    scratch->setFileName(file);
    ASSERT_EQ(ImagingKit.ikStore(scratch->ControlHandle()), IK_OK);
  }

  QMimeData web;
  web.setUrls({QUrl("https://example.org/a.bmp")});
  QDragEnterEvent refused(QPoint(200, 200), Qt::CopyAction, &web, Qt::NoButton, Qt::NoModifier);
  // Only a web address is carried here, so the drag is turned away on entering, before any drop.
  QApplication::sendEvent(MASTERFORM, &refused);
  EXPECT_FALSE(refused.isAccepted());

  QMimeData local;
  // The web address lies between the two local files. The drag is accepted for the sake of the
  // local ones, and the drop must pass over the middle entry and still reach the last.
  local.setUrls({QUrl::fromLocalFile(files[0]), QUrl("https://example.org/a.bmp"), QUrl::fromLocalFile(files[1])});
  QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &local, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(MASTERFORM, &enter);
  EXPECT_TRUE(enter.isAccepted());
  // Onto the MDI client, where the image windows lie.
  QWidget *area = MASTERFORM->MDIClient()->viewport();
  // Qt offers a drop to the widget under the pointer, so the viewport must accept drops itself
  // besides the frame.
  EXPECT_TRUE(area->acceptDrops());
  QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &local, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(area, &drop);
  EXPECT_TRUE(drop.isAccepted());
  // Gives work that the drop may have posted the chance to run before the windows are counted.
  Application->ProcessMessages();
  ASSERT_EQ(MASTERFORM->MDIChildCount(), 2);
  QStringList captions;
  for (int i = 0; i < 2; ++i)
    captions << MASTERFORM->MDIChildren(i)->Caption();
  // The long name has 94 characters with its ending. A caption cut off at 79 would not contain it,
  // and the filter would find nothing.
  EXPECT_TRUE(captions.filter(QString(90, QChar('n')) + ".bmp").size() == 1) << captions.join(", ").toStdString();
}

} // namespace
