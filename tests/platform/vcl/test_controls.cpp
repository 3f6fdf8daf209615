// Controls whose behaviour differs from Qt's, the timer and the screen cursor.
#include <QGuiApplication>
#include <QLayout>

#include "vcl.h"
#include "vcl_uitest.h"

using namespace vcl;

namespace {

using ControlTest = vcl::testing::ScriptedUiTest;

// The text must be a number as a whole: "12x" gives the minimum 2, not 12. Values set from code
// are clamped to the range, so 5000 becomes 1800.
TEST_F(ControlTest, SpinEditReadsATextThatIsNoNumberAsItsMinimum) {
  QWidget parent;
  TSpinEdit spin(&parent, "NewWidth");
  spin.SetMinValue(2);
  spin.SetMaxValue(1800);
  spin.SetIncrement(10);
  spin.SetValue(100);
  EXPECT_EQ(spin.Value(), 100);
  spin.SetValue(5000);
  EXPECT_EQ(spin.Value(), 1800);
  struct Case {
    const char *text;
    int value;
  } cases[] = {{"", 2}, {"abc", 2}, {"12x", 2}, {"250", 250}, {"-", 2}};
  for (const Case &c : cases) {
    spin.SetText(c.text);
    EXPECT_EQ(spin.Value(), c.value) << c.text;
  }
  // The text is still the "-" of the last case here; setting a value replaces it.
  spin.SetValue(40);
  EXPECT_EQ(spin.Text(), "40");
}

// Whatever brings line breaks into a one-line edit, its text stays one line and typing goes on
// where the inserted text ended.
TEST_F(ControlTest, AOneLineEditFoldsTheLineBreaksOfAnInsertedText) {
  // Breaks inside the resulting text become one blank per run, and those at either end vanish.
  // Inserting "x\n" into "ab" at 1 gives "ax b" with the cursor at 3, after the blank; a lone "\n"
  // at 2 adds nothing and the cursor stays.
  const struct {
    const char *before;
    int cursor;
    const char *inserted, *after;
    int cursorAfter;
  } cases[] = {
      {"", 0, "C:\\a.exe\n", "C:\\a.exe", 8},
      {"", 0, "\r\nC:\\a.exe\r\n\r\n", "C:\\a.exe", 8},
      {"ab", 1, "x\ny", "ax yb", 4},
      {"ab", 1, "x\n", "ax b", 3},
      {"ab", 1, "\r\n\n", "a b", 2},
      {"ab", 2, "\n", "ab", 2},
      {"ab", 0, "\n", "ab", 0},
  };
  for (const auto &c : cases) {
    TEdit edit(nullptr, "Edit", c.before);
    edit.setCursorPosition(c.cursor);
    edit.insert(c.inserted);
    EXPECT_EQ(edit.text(), c.after) << c.inserted;
    EXPECT_EQ(edit.cursorPosition(), c.cursorAfter) << c.inserted;
  }
  // Text given to the constructor is folded by the same rule.
  TEdit edit(nullptr, "Edit", "one\ntwo\n");
  EXPECT_EQ(edit.text(), "one two");
  EXPECT_EQ(edit.objectName(), "Edit");
}

TEST_F(ControlTest, CheckBoxClickFiresWhenCheckedIsSetFromCode) {
  QWidget parent;
  TCheckBox box(&parent, "UseBlend", "Use Blend");
  int clicks = 0;
  box.OnClick = [&] { ++clicks; };
  box.SetChecked(true);
  EXPECT_EQ(clicks, 1);
  box.SetChecked(true); // no change, no click
  EXPECT_EQ(clicks, 1);
  box.click(); // the user
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(box.Checked());
  // The exception has to be announced before it is raised. The click above left the box unchecked,
  // so the next SetChecked(true) is a real change and runs the handler.
  ui.ExpectException("from a click");
  box.OnClick = [] { throw Exception("from a click"); };
  box.SetChecked(true);
}

TEST_F(ControlTest, TimerTicksOnlyWhenFiredWhileEnabled) {
  QObject owner;
  TTimer timer(&owner, "Timer");
  timer.SetInterval(1);
  int ticks = 0;
  timer.OnTimer = [&] { ++ticks; };
  QCoreApplication::processEvents(); // no loop runs, so the clock does not tick
  EXPECT_EQ(ticks, 0);
  timer.Fire();
  EXPECT_EQ(ticks, 1);
  // A disabled timer ignores even a tick fired by hand.
  timer.SetEnabled(false);
  timer.Fire();
  EXPECT_EQ(ticks, 1);
}

TEST_F(ControlTest, ScreenCursorIsOneOverrideAndTheLastWriteWins) {
  // The screen object outlives a single test, so its cursor and history are cleared before use and
  // again at the end.
  Screen->Reset();
  QCursor cross(Qt::CrossCursor);
  Screen->SetCursors(1, cross);
  Screen->SetCursor(4);
  Screen->SetCursor(4);
  // Qt stacks override cursors and wants one restore for each. Here three writes must leave a
  // single override, or the write of 0 below would uncover an older one.
  Screen->SetCursor(1);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
  Screen->SetCursor(0);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr); // one write of 0 undoes all of them
  EXPECT_EQ(Screen->Cursor(), 0);
  EXPECT_EQ(Screen->CursorHistory(), std::vector<int>({4, 4, 1, 0}));
  EXPECT_EQ(Screen->Cursors(4).shape(), Qt::WaitCursor); // busy before any cursor is installed
  Screen->Reset();
}

TEST_F(ControlTest, BusyCursorEndsNormalHoweverItsScopeIsLeft) {
  Screen->Reset();
  try {
    const TBusyCursor busy;
    {
      const TBusyCursor inner;
    }
    EXPECT_EQ(Screen->Cursor(), 0); // the inner one's end, as a hand-written pair would
    // Unwinding destroys the outer object before the handler's body runs, so the checks there
    // already see its end.
    throw Exception("a failure on the way");
  } catch (const Exception &) {
    EXPECT_EQ(Screen->Cursor(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }
  // Each object writes 4 at its start and 0 at its end, without counting the nesting.
  EXPECT_EQ(Screen->CursorHistory(), std::vector<int>({4, 4, 0, 0}));
  Screen->Reset();
}

TEST_F(ControlTest, AlignedControlsShareTheParentInClassLibraryOrder) {
  QWidget parent;
  parent.resize(300, 200);
  // Declared after the parent, the panels are destroyed before it, so the parent does not try to
  // delete objects on the stack.
  TPanel top(&parent, "Top"), left(&parent, "Left"), right(&parent, "Right"), client(&parent, "Client");
  top.resize(10, 32);
  left.resize(30, 10);
  right.resize(60, 10);
  SetAlign(&client, alClient); // the order of setting does not matter
  SetAlign(&right, alRight);
  SetAlign(&left, alLeft);
  SetAlign(&top, alTop);
  // The window is never shown, so the layout must be applied by hand before geometries are read.
  // The top panel takes the full width, the sides share the remaining 200 - 32 = 168 rows, and the
  // client gets 300 - 30 - 60 = 210 columns.
  parent.layout()->activate();
  EXPECT_EQ(top.geometry(), QRect(0, 0, 300, 32));
  EXPECT_EQ(left.geometry(), QRect(0, 32, 30, 168));
  EXPECT_EQ(right.geometry(), QRect(240, 32, 60, 168));
  EXPECT_EQ(client.geometry(), QRect(30, 32, 210, 168));
}

} // namespace
