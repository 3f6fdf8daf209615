// The screen: one cursor slot for the whole program, applied as one override cursor.
#pragma once

#include <QCursor>
#include <map>
#include <vector>

namespace vcl {

// Stock cursors by the class library's numbers; the program's own occupy slots 1 and up.
enum : int {
  crDefault = 0,
  crNone = -1,
  crArrow = -2,
  crCross = -3,
  crIBeam = -4,
  crSize = -5,
  crSizeNESW = -6,
  crSizeNS = -7,
  crSizeNWSE = -8,
  crSizeWE = -9,
  crUpArrow = -10,
  crHourGlass = -11,
  crDrag = -12,
  crNoDrop = -13,
  crHSplit = -14,
  crVSplit = -15
};

class TScreen {
public:
  // 0 is the normal cursor (no override); any other slot replaces the one override cursor, so
  // the last write wins and nothing stacks up.
  int Cursor() const { return cursor_; }
  void SetCursor(int slot);
  // Every value written, in order, for tests.
  const std::vector<int> &CursorHistory() const { return history_; }
  void ClearCursorHistory() { history_.clear(); }

  // The cursor of a slot: an installed one, else the stock shape (slot 4, busy, falls back to the
  // wait cursor; an unknown slot to the arrow).
  QCursor Cursors(int slot) const;
  void SetCursors(int slot, const QCursor &cursor);

  int Width() const;
  int Height() const;

  // Back to the normal cursor, no installed cursors, an empty history.
  void Reset();

private:
  int cursor_ = 0;
  bool overriding_ = false;
  std::vector<int> history_;
  std::map<int, QCursor> installed_;
};

extern TScreen *const Screen;

// The busy cursor (slot 4) from its creation to the end of its scope, however the scope is left:
// a command that fails on its way shows its report over the normal cursor. Nested ones each write
// both, so an inner one's end shows the normal cursor while the outer one still lives, as the
// hand-written pairs did.
class TBusyCursor {
public:
  TBusyCursor() { Screen->SetCursor(4); }
  ~TBusyCursor() { End(); }
  // Normal again before the scope ends, for a report the person must not wait behind.
  void End() {
    if (busy_)
      Screen->SetCursor(0);
    busy_ = false;
  }
  TBusyCursor(const TBusyCursor &) = delete;
  TBusyCursor &operator=(const TBusyCursor &) = delete;

private:
  bool busy_ = true;
};

} // namespace vcl
