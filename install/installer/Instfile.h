// The form with which the author of an installation fills a file group with install files. Every
// group keeps one, hidden; the installer never shows it while it runs.
#pragma once

#include <QPointer>
#include <functional>

#include "vcl_forms.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace install {

class TInstallFileGroup;

class TdlgFileGroupFiles : public vcl::TForm {
  Q_OBJECT
public:
  explicit TdlgFileGroupFiles(TInstallFileGroup *group);

  TInstallFileGroup *FileGroup() const { return group_; }

  // Supplied by the design-time editor that opens the form: the owner of new install files, the
  // designer's change notice, and the folder that Close returns to.
  QObject *DesignedForm = nullptr;
  std::function<void()> DesignerModified;
  QString SavedDirectory;

  QListWidget *FileList;
  QPushButton *btnRemove, *btnRefresh, *btnClearFiles, *btnClose, *btnAdd;
  QLineEdit *DirectoryEdit; // the chained drive and directory boxes: the folder whose files are listed
  QListWidget *FileListBox;
  QLineEdit *FileMaskEdit;

  // The folder of the chained drive and directory boxes, in Windows form whatever was typed.
  QString Directory() const;

  void FormShow() override;
  void FillFileList();
  void FillFileListBox();
  void FileMaskEditChange();
  void btnAddClick();
  void btnRemoveClick();
  void btnClearFilesClick();
  void btnRefreshClick();
  void btnCloseClick();

private:
  void modified();
  QPointer<TInstallFileGroup> group_;
};

} // namespace install
