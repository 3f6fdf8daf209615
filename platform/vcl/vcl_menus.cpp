/*
 * Keeps a tree of items in step with the Qt actions and menus that show it. Insert and Remove
 * change the item list, the Qt menu and the parent pointer together. Changes of structure,
 * shortcut or group index climb through changed to the menu at the root, whose itemsChanged has
 * the form refresh its shortcuts or rebuild its bar. Caption, check mark, enabling and visibility
 * go straight to Qt without such a notice.
 */
#include "vcl_menus.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <algorithm>

#include "vcl_app.h"
#include "vcl_forms.h"
#include "vcl_ui.h"

namespace vcl {

TMenuItem::TMenuItem(QObject *owner, const QString &name, const QString &caption, const QKeySequence &shortCut)
    : QObject(owner), action_(new QAction(this)) {
  setObjectName(name);
  action_->setObjectName(name);
  SetCaption(caption);
  if (!shortCut.isEmpty())
    SetShortCut(shortCut);
  QObject::connect(action_, &QAction::triggered, this, [this] {
    // Qt toggles a checkable action on its own; the class library leaves that to the handler.
    action_->setChecked(checked_);
    if (OnClick)
      guarded(OnClick);
  });
}

// Sub-items are detached, not deleted, since they belong to their own owners; a stale parent
// pointer would make their destructors call Remove on a dead item. The QMenu has no Qt parent, so
// it is deleted here.
TMenuItem::~TMenuItem() {
  for (TMenuItem *item : items_)
    item->parent_ = nullptr;
  if (parent_)
    parent_->Remove(this);
  delete subMenu_;
}

void TMenuItem::SetCaption(const QString &caption) {
  caption_ = caption;
  const bool separator = caption == QLatin1String("-");
  action_->setSeparator(separator);
  // A separator with text is a titled section to Qt, which paints the text beside the line.
  action_->setText(separator ? QString() : caption);
  if (subMenu_)
    subMenu_->setTitle(caption);
}

void TMenuItem::SetShortCut(const QKeySequence &shortCut) {
  shortCut_ = shortCut;
  action_->setShortcut(shortCut);
  changed(false);
}

// An item becomes checkable at its first check and stays so. checked_ is the value the triggered
// handler puts back after Qt's own toggle.
void TMenuItem::SetChecked(bool checked) {
  checked_ = checked;
  if (checked)
    action_->setCheckable(true);
  action_->setChecked(checked);
}

bool TMenuItem::Enabled() const { return action_->isEnabled(); }
void TMenuItem::SetEnabled(bool enabled) { action_->setEnabled(enabled); }
bool TMenuItem::Visible() const { return action_->isVisible(); }
void TMenuItem::SetVisible(bool visible) { action_->setVisible(visible); }

void TMenuItem::SetGroupIndex(int index) {
  groupIndex_ = index;
  // Only an item directly under the root counts as top level, because bars are merged by the group
  // indexes of their top line.
  changed(parent_ && parent_->root_);
}

QString TMenuItem::Hint() const { return action_->statusTip(); }
void TMenuItem::SetHint(const QString &hint) { action_->setStatusTip(hint); }

void TMenuItem::Click() {
  if (Enabled() && OnClick)
    guarded(OnClick);
}

// Made on demand, because an action with a menu opens that menu and no longer acts as a plain
// command.
void TMenuItem::ensureSubMenu() {
  if (subMenu_)
    return;
  subMenu_ = new QMenu(caption_);
  action_->setMenu(subMenu_);
}

TMenuItem *TMenuItem::Add(TMenuItem *item) {
  Insert(Count(), item);
  return item;
}

void TMenuItem::Insert(int index, TMenuItem *item) {
  // Leaving the old parent comes first, so the index counts positions without the item. In A, B,
  // C, Insert(2, A) first leaves B, C and then gives B, C, A.
  if (item->parent_)
    item->parent_->Remove(item);
  ensureSubMenu();
  // Add passes a count taken before the item left its old place, which may be one too high within
  // the same parent.
  index = std::clamp(index, 0, Count());
  QAction *before = size_t(index) < items_.size() ? items_[size_t(index)]->action_ : nullptr;
  subMenu_->insertAction(before, item->action_);
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
  // Sent after parent_ is set, since the item finds its menu through it.
  item->changed(root_ != nullptr);
}

void TMenuItem::Remove(TMenuItem *item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end())
    return;
  items_.erase(it);
  if (subMenu_)
    subMenu_->removeAction(item->action_);
  item->parent_ = nullptr;
  // Sent from this item, because the removed one no longer leads to the menu.
  changed(root_ != nullptr);
}

int TMenuItem::MenuIndex() const {
  if (!parent_)
    return -1;
  auto it = std::find(parent_->items_.begin(), parent_->items_.end(), this);
  return int(it - parent_->items_.begin());
}

TMenu *TMenuItem::Menu() const {
  const TMenuItem *item = this;
  while (item->parent_)
    item = item->parent_;
  return item->root_;
}

void TMenuItem::changed(bool topLevel) {
  if (TMenu *menu = Menu())
    menu->itemsChanged(topLevel);
}

// ---- menus ----

TMenu::TMenu(TForm *owner, const QString &name) : QObject(owner), owner_(owner), items_(new TMenuItem(this)) {
  setObjectName(name);
  items_->root_ = this;
}

// Puts an item before its own sub-items and leaves out the one it was called with, so the root is
// not in the list.
static void collect(TMenuItem *item, std::vector<TMenuItem *> &out) {
  for (int i = 0; i < item->Count(); ++i) {
    out.push_back(item->Items(i));
    collect(item->Items(i), out);
  }
}

std::vector<TMenuItem *> TMenu::AllItems() const {
  std::vector<TMenuItem *> out;
  collect(items_, out);
  return out;
}

void TMenu::itemsChanged(bool) {
  if (owner_)
    owner_->UpdateShortcuts();
}

void TMainMenu::itemsChanged(bool topLevel) {
  // A main menu that is not its form's current one shows in no bar, so its changes need no
  // refresh.
  if (!owner_ || owner_->Menu() != this)
    return;
  TForm *top = owner_->topForm();
  if (topLevel)
    top->rebuildMenuBar();
  else
    top->UpdateShortcuts();
}

// Made at once, so that menu() is not null even while the pop-up has no items.
TPopupMenu::TPopupMenu(TForm *owner, const QString &name) : TMenu(owner, name) { items_->ensureSubMenu(); }

QMenu *TPopupMenu::menu() const { return items_->SubMenu(); }

void TPopupMenu::Popup(int x, int y) {
  popupPoint_ = QPoint(x, y);
  ++popupCount_;
  ui().Popup(*this, popupPoint_);
}

void TPopupMenu::itemsChanged(bool topLevel) { TMenu::itemsChanged(topLevel); }

} // namespace vcl
