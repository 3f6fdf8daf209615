/*
 * Turns cursor slots into Qt cursors and keeps at most one override cursor of its own on the
 * application, with overriding_ telling whether it is in place. SetCursor looks the slot up at the
 * moment it is called, so a cursor has to be installed before its slot is set; installing it later
 * does not change what shows.
 */
#include "vcl_screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace vcl {

static TScreen theScreen;
TScreen *const Screen = &theScreen;

QCursor TScreen::Cursors(int slot) const {
  if (auto it = installed_.find(slot); it != installed_.end())
    return it->second;
  switch (slot) {
  case crNone:
    return QCursor(Qt::BlankCursor);
  case crCross:
    return QCursor(Qt::CrossCursor);
  case crIBeam:
    return QCursor(Qt::IBeamCursor);
  case crSize:
    return QCursor(Qt::SizeAllCursor);
  case crSizeNESW:
    return QCursor(Qt::SizeBDiagCursor);
  case crSizeNS:
    return QCursor(Qt::SizeVerCursor);
  case crSizeNWSE:
    return QCursor(Qt::SizeFDiagCursor);
  case crSizeWE:
    return QCursor(Qt::SizeHorCursor);
  case crUpArrow:
    return QCursor(Qt::UpArrowCursor);
  case 4:
  case crHourGlass:
    return QCursor(Qt::WaitCursor);
  case crDrag:
    return QCursor(Qt::DragMoveCursor);
  case crNoDrop:
    return QCursor(Qt::ForbiddenCursor);
  case crHSplit:
    return QCursor(Qt::SplitHCursor);
  case crVSplit:
    return QCursor(Qt::SplitVCursor);
  default:
    return QCursor(Qt::ArrowCursor);
  }
}

void TScreen::SetCursors(int slot, const QCursor &cursor) { installed_[slot] = cursor; }

void TScreen::SetCursor(int slot) {
  // Recorded before the check for an application, so the slot and history work without a GUI.
  history_.push_back(slot);
  cursor_ = slot;
  if (!qGuiApp)
    return;
  if (slot == crDefault) {
    // Restored only if set here, which keeps Qt's override stack balanced.
    if (overriding_)
      QGuiApplication::restoreOverrideCursor();
    overriding_ = false;
    return;
  }
  // Going from crHourGlass to crCross changes the one entry, so a single restore is enough
  // afterwards.
  if (overriding_) {
    QGuiApplication::changeOverrideCursor(Cursors(slot));
  } else {
    QGuiApplication::setOverrideCursor(Cursors(slot));
    overriding_ = true;
  }
}

int TScreen::Width() const {
  QScreen *s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 0;
}

int TScreen::Height() const {
  QScreen *s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 0;
}

void TScreen::Reset() {
  // This call adds to the history itself, so the history is cleared after it.
  SetCursor(crDefault);
  history_.clear();
  installed_.clear();
}

} // namespace vcl
