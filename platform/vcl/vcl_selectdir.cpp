#include "vcl_selectdir.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "win.h"

namespace vcl {

namespace {

constexpr int PathRole = Qt::UserRole;
constexpr int LoadedRole = Qt::UserRole + 1;

QString childPath(const QString &folder, const QString &name) {
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// A name as the tree shows it: a byte that is no UTF-8 shows as the replacement character, while
// the item keeps the name's own bytes.
QString shownName(const QString &name) {
  QString shown = name;
  for (QChar &c : shown)
    if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF)
      c = QChar(0xFFFD);
  return shown;
}

QTreeWidgetItem *folderItem(const QString &path, const QString &name, const QIcon &icon) {
  auto *item = new QTreeWidgetItem(QStringList{shownName(name)});
  item->setData(0, PathRole, path);
  item->setIcon(0, icon);
  item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  return item;
}

} // namespace

TSelectDirDialog::TSelectDirDialog(QWidget *parent, const QString &caption, const QString &start) : QDialog(parent) {
  setObjectName(QStringLiteral("SelectDirDialog"));
  setWindowTitle(caption.isEmpty() ? QStringLiteral("Select Directory") : caption);
  resize(420, 380);
  auto *layout = new QVBoxLayout(this);
  Folders = new QTreeWidget(this);
  Folders->setObjectName(QStringLiteral("Folders"));
  Folders->setColumnCount(1);
  Folders->header()->hide();
  Folders->addTopLevelItem(folderItem(QStringLiteral("/"), QStringLiteral("/"), style()->standardIcon(QStyle::SP_DriveHDIcon)));
  layout->addWidget(Folders);
  auto *label = new QLabel(QStringLiteral("&Directory name:"), this);
  layout->addWidget(label);
  edFolder = new QLineEdit(this);
  edFolder->setObjectName(QStringLiteral("edFolder"));
  label->setBuddy(edFolder);
  layout->addWidget(edFolder);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  btnOk = buttons->button(QDialogButtonBox::Ok);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Any folder name will do, one that exists or one to be made.
  connect(edFolder, &QLineEdit::textChanged, this,
          [this](const QString &text) { btnOk->setEnabled(!text.trimmed().isEmpty()); });
  connect(Folders, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) { loadChildren(item); });
  // A click in the tree chooses that folder; opening the tree at the start does not.
  connect(Folders, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
    edFolder->setText(win::toWindowsPath(item->data(0, PathRole).toString()));
  });

  const bool drive = start.size() >= 2 && start[1] == ':';
  const QString linux = start.isEmpty() ? QDir::homePath() : drive ? win::toLinuxPath(start) : start;
  edFolder->setText(drive ? start : win::toWindowsPath(linux));
  btnOk->setEnabled(!edFolder->text().isEmpty());
  showFolder(linux);
}

// The tree is read as it is opened, from the folder's own names: a name that is not UTF-8 is
// listed and chosen like any other.
void TSelectDirDialog::loadChildren(QTreeWidgetItem *item) {
  if (item->data(0, LoadedRole).toBool())
    return;
  item->setData(0, LoadedRole, true);
  const QString folder = item->data(0, PathRole).toString();
  QStringList names;
  for (const QString &name : win::folderEntries(folder))
    if (!name.startsWith(QLatin1Char('.')) && win::isDirectory(childPath(folder, name)))
      names << name;
  std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
  });
  const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
  for (const QString &name : names)
    item->addChild(folderItem(childPath(folder, name), name, icon));
  item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TSelectDirDialog::showFolder(const QString &linuxPath) {
  // The nearest folder that exists is opened in the tree; the field keeps the whole name.
  QString shown = QDir::cleanPath(linuxPath);
  while (!shown.isEmpty() && !win::isDirectory(shown) && shown != QStringLiteral("/"))
    shown = QDir::cleanPath(shown + QStringLiteral("/.."));
  QTreeWidgetItem *item = Folders->topLevelItem(0);
  const QStringList parts = shown.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (const QString &part : parts) {
    item->setExpanded(true);
    loadChildren(item);
    const QString wanted = childPath(item->data(0, PathRole).toString(), part);
    QTreeWidgetItem *next = nullptr;
    for (int i = 0; i < item->childCount() && !next; ++i)
      if (item->child(i)->data(0, PathRole).toString() == wanted)
        next = item->child(i);
    if (!next)
      break; // a hidden folder on the way: the tree shows the last folder it lists
    item = next;
  }
  Folders->setCurrentItem(item);
  Folders->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void TSelectDirDialog::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // The tree has its size only now: the folder shown first comes into view.
  if (QTreeWidgetItem *item = Folders->currentItem())
    Folders->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

QString TSelectDirDialog::Directory() const {
  const QString text = edFolder->text().trimmed();
  const bool drive = text.size() >= 2 && text[1] == ':';
  return drive ? text : win::toWindowsPath(text);
}

} // namespace vcl
