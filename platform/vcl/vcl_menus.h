// Menus: one QAction per item, so that a shortcut has exactly one owner. A form's main menu shows
// in its menu bar; an MDI child's main menu merges into the frame's bar by group index while the
// child is current (Qt does not merge). Pop-up menus are opened by the program.
#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPoint>
#include <functional>
#include <vector>

class QAction;
class QMenu;

namespace vcl {

class TForm;
class TMenu;

class TMenuItem : public QObject {
  Q_OBJECT
public:
  // owner: the form (or any QObject) that owns the item; the item's Name is its objectName, so
  // owner->findChild<TMenuItem *>("Exit1") finds it.
  explicit TMenuItem(QObject *owner, const QString &name = {}, const QString &caption = {},
                     const QKeySequence &shortCut = {});
  ~TMenuItem() override;

  QString Name() const { return objectName(); }
  QString Caption() const { return caption_; }
  void SetCaption(const QString &caption); // "&" marks the accelerator; "-" makes a separator
  QKeySequence ShortCut() const { return shortCut_; }
  void SetShortCut(const QKeySequence &shortCut);
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  bool Enabled() const;
  void SetEnabled(bool enabled);
  bool Visible() const;
  void SetVisible(bool visible);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int index);
  QString Hint() const;
  void SetHint(const QString &hint);
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  // The handler; it runs under the guard. Click() fires it as the user's click would: only while
  // the item is enabled. Clicking never changes Checked; handlers set it.
  std::function<void()> OnClick;
  void Click();

  // Sub-items, in menu order.
  TMenuItem *Add(TMenuItem *item);
  void Insert(int index, TMenuItem *item);
  void Remove(TMenuItem *item);
  int Count() const { return int(items_.size()); }
  TMenuItem *Items(int index) const { return items_.at(size_t(index)); }
  TMenuItem *Parent() const { return parent_; }
  int MenuIndex() const;
  // The menu (main or pop-up) this item belongs to, through its parents; null while detached.
  TMenu *Menu() const;

  QAction *Action() const { return action_; }
  QMenu *SubMenu() const { return subMenu_; }

private:
  friend class TMenu;
  friend class TForm;
  friend class TPopupMenu;
  void changed(bool topLevel);
  void ensureSubMenu();
  QAction *action_;
  QMenu *subMenu_ = nullptr;
  TMenuItem *parent_ = nullptr;
  TMenu *root_ = nullptr; // set on the root item of a menu
  std::vector<TMenuItem *> items_;
  QString caption_;
  QKeySequence shortCut_;
  bool checked_ = false;
  int groupIndex_ = 0;
  int tag_ = 0;
};

class TMenu : public QObject {
  Q_OBJECT
public:
  // The owner is the form the menu belongs to.
  explicit TMenu(TForm *owner, const QString &name = {});
  TForm *Owner() const { return owner_; }
  // The root item: its sub-items are the menu's items (a main menu's top line).
  TMenuItem *Items() const { return items_; }
  // Every item of the menu, depth first.
  std::vector<TMenuItem *> AllItems() const;

protected:
  friend class TMenuItem;
  friend class TForm;
  virtual void itemsChanged(bool topLevel);
  TForm *owner_;
  TMenuItem *items_;
};

class TMainMenu : public TMenu {
  Q_OBJECT
public:
  using TMenu::TMenu;

protected:
  void itemsChanged(bool topLevel) override;
};

class TPopupMenu : public TMenu {
  Q_OBJECT
public:
  explicit TPopupMenu(TForm *owner, const QString &name = {});
  // Opens the menu at a point in screen coordinates, without waiting, through vcl::Ui (a test's
  // script records it and opens nothing).
  void Popup(int x, int y);
  QPoint PopupPoint() const { return popupPoint_; } // where it was last opened
  // The class library's alignment: the menu's top left at the point (false) or centred on it.
  bool Centred() const { return centred_; }
  void SetCentred(bool centred) { centred_ = centred; }
  int PopupCount() const { return popupCount_; }
  QMenu *menu() const;

protected:
  void itemsChanged(bool topLevel) override;

private:
  QPoint popupPoint_;
  int popupCount_ = 0;
  bool centred_ = false;
};

} // namespace vcl
