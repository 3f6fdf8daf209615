// The folder chooser: a tree of the folders to browse and a field holding the folder, in which a
// name that does not exist yet may be typed (an installer chooses folders it will make). What to
// do with such a folder is the caller's business (SelectDirectory with its options).
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vcl {

class TSelectDirDialog : public QDialog {
  Q_OBJECT
public:
  // start: the folder shown first, in Windows or Linux form.
  TSelectDirDialog(QWidget *parent, const QString &caption, const QString &start);
  // The folder in the field, in Windows form.
  QString Directory() const;
  QLineEdit *edFolder;
  // The folders, each item holding its Linux path (bytes kept) in Qt::UserRole.
  QTreeWidget *Folders;
  QPushButton *btnOk;

protected:
  void showEvent(QShowEvent *event) override;

private:
  void loadChildren(QTreeWidgetItem *item);
  void showFolder(const QString &linuxPath);
};

// Options of SelectDirectory, as the class library names them.
enum TSelectDirOpt : unsigned { sdAllowCreate = 1, sdPerformCreate = 2, sdPrompt = 4 };
using TSelectDirOpts = unsigned;

} // namespace vcl
