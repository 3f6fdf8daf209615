// The MDI frame: current child, child order, freeing children, menu merging and shortcuts.
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QtTest/QTest>

#include "vcl.h"
#include "vcl_uitest.h"

using namespace vcl;

namespace {

// Runs an MDI frame with child forms and checks which child counts as active, how the children are
// ordered, and what the menu bar shows. The frame and most children bring a main menu; the active
// child's items are merged into the frame's by group index, and an equal index replaces the
// frame's item. Clicks are counted separately for menu and pop-up items, so a shortcut that fires
// twice or from the wrong place shows up. The fixture creates and shows Frame before a test makes
// its first child.
class TFrame : public TForm {
  Q_OBJECT
public:
  TFrame() {
    SetName("Frame");
    SetFormStyle(fsMDIForm);
    SetClientSize(600, 400);
    auto *menu = new TMainMenu(this, "FrameMenu");
    File = new TMenuItem(this, "File1", "&File");
    Load = new TMenuItem(this, "Load1", "&Load File", QKeySequence(Qt::CTRL | Qt::Key_L));
    Clear = new TMenuItem(this, "Clear1", "&Clear", QKeySequence(Qt::CTRL | Qt::Key_B));
    File->Add(Load);
    File->Add(Clear);
    Utilities = new TMenuItem(this, "Utilities1", "&Utilities");
    // Groups 3 and 4 leave room for a child's items of group 2 between File and Utilities.
    Utilities->SetGroupIndex(3);
    Utilities->Add(new TMenuItem(this, "Shell1", "Shell Out"));
    Window = new TMenuItem(this, "Window1", "&Window");
    Window->SetGroupIndex(4);
    Window->Add(new TMenuItem(this, "Tile1", "Tile"));
    menu->Items()->Add(File);
    menu->Items()->Add(Utilities);
    menu->Items()->Add(Window);
    SetMenu(menu);
    SetWindowMenu(Window);
    Clear->OnClick = [this] { ++clears; };
    Popup = new TPopupMenu(this, "FramePopup");
    // Ctrl+H belongs to this pop-up item alone, so it can work only if shortcuts are active while
    // the pop-up is closed.
    Hold = new TMenuItem(this, "Hold1", "Hold", QKeySequence(Qt::CTRL | Qt::Key_H));
    Hold->OnClick = [this] { ++holds; };
    // Shares Ctrl+B with Clear. Qt treats two active shortcuts with the same keys as ambiguous and
    // triggers neither, so Clear can answer only if this item does not compete for the keys.
    Clear2 = new TMenuItem(this, "Clear2", "Clear", QKeySequence(Qt::CTRL | Qt::Key_B));
    Clear2->OnClick = [this] { ++popupClears; };
    Popup->Items()->Add(Hold);
    Popup->Items()->Add(Clear2);
  }
  TMenuItem *File, *Load, *Clear, *Utilities, *Window, *Hold, *Clear2;
  TPopupMenu *Popup;
  int clears = 0, popupClears = 0, holds = 0;
};

class TChild : public TForm {
  Q_OBJECT
public:
  explicit TChild(const QString &caption, bool withMenu = true) {
    SetFormStyle(fsMDIChild);
    SetCaption(caption);
    if (!withMenu)
      return;
    auto *menu = new TMainMenu(this, "ChildMenu");
    // Both items carry group 2. Items of one menu with equal groups stand side by side in the
    // order they were added; replacing happens only between child and frame.
    for (const char *name : {"Image", "Tune"}) {
      auto *item = new TMenuItem(this, QString(name) + "1", name);
      item->SetGroupIndex(2);
      item->Add(new TMenuItem(this, QString(name) + "Sub", "Sub"));
      menu->Items()->Add(item);
    }
    // A group the frame has too: the child's item takes the frame's place while merged.
    auto *utilities = new TMenuItem(this, "ChildUtilities", "Child Utilities");
    utilities->SetGroupIndex(3);
    utilities->Add(new TMenuItem(this, "ChildShell", "Child Shell"));
    menu->Items()->Add(utilities);
    SetMenu(menu);
  }
  // With caFree a closed child leaves the frame's list at once, but the object is deleted only
  // when messages are processed.
  void FormClose(TCloseAction &Action) override { Action = caFree; }
};

TFrame *Frame = nullptr;

// Reads the captions from the actual bar, in order and with their "&", so it shows the merged
// state and not the menu the frame was given.
QStringList barCaptions() {
  QStringList out;
  for (QAction *a : Frame->MenuBar()->actions())
    out << a->text();
  return out;
}

class MdiTest : public vcl::testing::ScriptedUiTest {
protected:
  // The frame has to be the main form and on screen before children are made, and it is made the
  // active window because Qt delivers shortcuts according to the active window.
  void SetUp() override {
    ScriptedUiTest::SetUp();
    Application->Reset();
    Application->CreateForm(Frame);
    Application->ShowMainForm();
    QApplication::setActiveWindow(Frame);
  }
  void TearDown() override {
    Application->Finish();
    Application->Reset();
    ScriptedUiTest::TearDown();
  }
};

TEST_F(MdiTest, ActiveChildStaysWhileAToolWindowHasTheFocus) {
  auto *a = NewForm<TChild>("A");
  auto *b = NewForm<TChild>("B");
  EXPECT_EQ(Frame->ActiveMDIChild(), b); // a new child becomes the active one
  a->BringToFront();
  EXPECT_EQ(Frame->ActiveMDIChild(), a);
  std::unique_ptr<TForm> tool(NewForm<TForm>());
  tool->SetFormStyle(fsStayOnTop);
  tool->Show();
  Application->ProcessMessages();
  QApplication::setActiveWindow(tool.get());
  // What the window system does to the MDI client when another window takes the focus.
  Frame->MDIClient()->setActiveSubWindow(nullptr);
  // Makes sure Qt itself no longer names an active child. From here on the answer can come only
  // from what the frame remembers, and the merged menu must hold on to that child as well.
  ASSERT_EQ(Frame->MDIClient()->activeSubWindow(), nullptr);
  EXPECT_EQ(Frame->ActiveMDIChild(), a);
  EXPECT_EQ(barCaptions(), QStringList({"&File", "Image", "Tune", "Child Utilities", "&Window"}));
}

TEST_F(MdiTest, ChildrenAreListedFrontFirstAndAFreedChildLeavesTheList) {
  auto *a = NewForm<TChild>("A");
  auto *b = NewForm<TChild>("B");
  auto *c = NewForm<TChild>("C");
  ASSERT_EQ(Frame->MDIChildCount(), 3);
  EXPECT_EQ(Frame->MDIChildren(0), c);
  EXPECT_EQ(Frame->MDIChildren(1), b);
  EXPECT_EQ(Frame->MDIChildren(2), a);
  a->BringToFront();
  // Only the raised child moves: C, B, A becomes A, C, B.
  EXPECT_EQ(Frame->MDIChildren(0), a);
  EXPECT_EQ(Frame->MDIChildren(1), c);
  QPointer<TChild> gone(a);
  a->Close(); // caFree
  // Checked before messages are processed, while the closed child still exists as an object. The
  // list is now C, B, so C is active.
  EXPECT_EQ(Frame->MDIChildCount(), 2);
  EXPECT_EQ(Frame->ActiveMDIChild(), c);
  Application->ProcessMessages();
  EXPECT_FALSE(gone);
  EXPECT_EQ(Frame->MDIChildCount(), 2);
  // With two children left, index 2 is past the end and gives a null pointer.
  EXPECT_EQ(Frame->MDIChildren(2), nullptr);
}

TEST_F(MdiTest, FrameCloseAsksEachChildInListOrderAndStopsAtTheFirstNo) {
  // The struct has no Q_OBJECT because moc does not support local classes; it uses the meta-object
  // of TChild. The children share one log, so the order across forms can be seen.
  struct TAsking : TChild {
    TAsking(const QString &c, QStringList &log, bool answer) : TChild(c, false), log(log), answer(answer) {}
    void FormCloseQuery(bool &CanClose) override {
      log << Caption();
      CanClose = answer;
    }
    QStringList &log;
    bool answer;
  };
  QStringList log;
  NewForm<TAsking>("A", log, true);
  NewForm<TAsking>("B", log, false);
  NewForm<TAsking>("C", log, true);
  Frame->Close();
  // The list runs front first: C agrees, B refuses, and A is never asked. One refusal also keeps
  // the frame open, so the application goes on.
  EXPECT_EQ(log, QStringList({"C", "B"}));
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(MdiTest, ChildMenusMergeByGroupIndexAndTheFrameMenuComesBack) {
  EXPECT_EQ(barCaptions(), QStringList({"&File", "&Utilities", "&Window"}));
  auto *a = NewForm<TChild>("A");
  // In group order this is File, the child's two items of group 2, its Child Utilities in place of
  // the frame's group 3, and Window with 4.
  EXPECT_EQ(barCaptions(), QStringList({"&File", "Image", "Tune", "Child Utilities", "&Window"}));
  // A child without a menu shows the frame's own.
  auto *b = NewForm<TChild>("B", false);
  EXPECT_EQ(barCaptions(), QStringList({"&File", "&Utilities", "&Window"}));
  a->BringToFront();
  EXPECT_EQ(barCaptions(), QStringList({"&File", "Image", "Tune", "Child Utilities", "&Window"}));
  a->Close();
  EXPECT_EQ(Frame->ActiveMDIChild(), b);
  // Closing A makes B active, and B has no menu, so the frame's own bar is back before A is
  // deleted. The same check after ProcessMessages shows that deleting A and its menu items does
  // not disturb the bar.
  EXPECT_EQ(barCaptions(), QStringList({"&File", "&Utilities", "&Window"}));
  Application->ProcessMessages();
  EXPECT_EQ(barCaptions(), QStringList({"&File", "&Utilities", "&Window"}));
}

TEST_F(MdiTest, ShortcutOnMenuAndPopupFiresOnceAndPopupOnlyShortcutsWork) {
  Frame->activateWindow();
  QTest::keyClick(Frame, Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(Frame->clears, 1);
  EXPECT_EQ(Frame->popupClears, 0);
  QTest::keyClick(Frame, Qt::Key_H, Qt::ControlModifier);
  EXPECT_EQ(Frame->holds, 1);
  // With a child's menu merged the frame's items still answer, once.
  NewForm<TChild>("A");
  QTest::keyClick(Frame, Qt::Key_B, Qt::ControlModifier);
  // One more than before: merging must neither drop the frame's shortcut nor register it a second
  // time.
  EXPECT_EQ(Frame->clears, 2);
  EXPECT_EQ(Frame->popupClears, 0);
  // The program opens its pop-up menus itself; the script records where.
  Frame->Popup->Popup(10, 20);
  ASSERT_EQ(ui.Popups().size(), 1u);
  EXPECT_EQ(ui.Popups()[0].menu, "FramePopup");
  EXPECT_EQ(ui.Popups()[0].point, QPoint(10, 20));
  // The pop-up is recorded and not opened, so the test does not wait for a user to dismiss it.
  EXPECT_FALSE(Frame->Popup->menu()->isVisible());
  // A disabled item does not fire, from the keyboard or from code.
  Frame->Clear->SetEnabled(false);
  Frame->Clear->Click();
  EXPECT_EQ(Frame->clears, 2);
}

TEST_F(MdiTest, MenuItemsKeepTheirCheckMarkUntilTheHandlerChangesIt) {
  Frame->Load->SetChecked(true);
  int clicks = 0;
  Frame->Load->OnClick = [&] { ++clicks; };
  // Qt flips a checkable action before it emits triggered, so the item has to restore the mark.
  // The item and its action are both checked below because they could disagree.
  Frame->Load->Action()->trigger();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(Frame->Load->Checked());
  EXPECT_TRUE(Frame->Load->Action()->isChecked());
  EXPECT_EQ(Frame->findChild<TMenuItem *>("Load1"), Frame->Load);
}

} // namespace

#include "test_mdi.moc"
