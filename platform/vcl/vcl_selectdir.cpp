#include "vcl_selectdir.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "vcl_commondialogs.h"
#include "win.h"

namespace vcl {

TSelectDirDialog::TSelectDirDialog(QWidget *parent, const QString &caption, const QString &start) : QDialog(parent) {
  setObjectName(QStringLiteral("SelectDirDialog"));
  setWindowTitle(caption.isEmpty() ? QStringLiteral("Select Directory") : caption);
  resize(420, 380);
  auto *layout = new QVBoxLayout(this);
  model_ = new QFileSystemModel(this);
  // Its lister looks at every entry of a folder, files too: by name only, so that a file that never
  // ends cannot hold it.
  model_->setIconProvider(NameOnlyIconProvider());
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  model_->setRootPath(QStringLiteral("/"));
  Folders = new QTreeView(this);
  Folders->setObjectName(QStringLiteral("Folders"));
  Folders->setModel(model_);
  for (int column = 1; column < model_->columnCount(); ++column)
    Folders->hideColumn(column);
  Folders->header()->hide();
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
  // A click in the tree chooses that folder; opening the tree at the start does not.
  connect(Folders, &QTreeView::clicked, this,
          [this](const QModelIndex &index) { edFolder->setText(win::toWindowsPath(model_->filePath(index))); });

  const bool drive = start.size() >= 2 && start[1] == ':';
  const QString linux = start.isEmpty() ? QDir::homePath() : drive ? win::toLinuxPath(start) : start;
  edFolder->setText(drive ? start : win::toWindowsPath(linux));
  btnOk->setEnabled(!edFolder->text().isEmpty());
  showFolder(linux);
}

void TSelectDirDialog::showFolder(const QString &linuxPath) {
  // The nearest folder that exists is opened in the tree; the field keeps the whole name.
  QString shown = linuxPath;
  // With only /a on disk, /a/b/new becomes /a/b and then /a. The test for "/" ends the climb even
  // if the root cannot be examined.
  while (!shown.isEmpty() && !win::isDirectory(shown) && shown != QStringLiteral("/"))
    shown = QDir::cleanPath(shown + QStringLiteral("/.."));
  // The path is empty when toLinuxPath could not map the drive, as for D:, and the tree then opens
  // at the root.
  const QModelIndex index = model_->index(shown.isEmpty() ? QStringLiteral("/") : shown);
  // A folder shows only when every folder above it is expanded, so the walk goes up to the invalid
  // index over the root.
  for (QModelIndex up = index; up.isValid(); up = up.parent())
    Folders->expand(up);
  Folders->setCurrentIndex(index);
  Folders->scrollTo(index, QAbstractItemView::PositionAtTop);
}

QString TSelectDirDialog::Directory() const {
  const QString text = edFolder->text().trimmed();
  const bool drive = text.size() >= 2 && text[1] == ':';
  return drive ? text : win::toWindowsPath(text);
}

} // namespace vcl
