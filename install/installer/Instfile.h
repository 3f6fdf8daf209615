// The form with which the author of an installation fills a file group with install files. Every
// group keeps one, hidden; the installer never shows it while it runs.
#pragma once

#include <QPointer>
#include <functional>

#include "vcl_forms.h"

class QComboBox;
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
  // Chained: the drive chooses the directory list's root, a double click in the directory list
  // opens a folder, and the file list shows that folder's files under the mask.
  QComboBox *DriveComboBox;
  QListWidget *DirectoryListBox; // each entry's folder, in Windows form, in Qt::UserRole
  QListWidget *FileListBox;
  QLineEdit *FileMaskEdit;

  // The folder of the chained drive and directory boxes, in Windows form.
  QString Directory() const { return directory_; }
  // Opens a folder (Windows or Linux form) in the drive and directory boxes and lists its files.
  void SetDirectory(const QString &folder);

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
  void FillDirectoryListBox();
  QPointer<TInstallFileGroup> group_;
  QString directory_;
};

} // namespace install
