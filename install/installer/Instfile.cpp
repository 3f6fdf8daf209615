#include "Instfile.h"

#include <QComboBox>
#include <QDir>
#include <QStyle>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "Idfg.h"
#include "Install.h"
#include "vcl_app.h"
#include "vcl_ui.h"
#include "win.h"

namespace install {

namespace {
QPushButton *button(QWidget *parent, const QString &name, const QString &caption, int x, int y, int w, int h) {
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setGeometry(x, y, w, h);
  return b;
}

// A file in a folder: one backslash between them, none added after a drive's root.
QString inFolder(const QString &folder, const QString &name) {
  // For example, "C:\" and "A.TXT" give "C:\A.TXT", while "C:\APP" gives "C:\APP\A.TXT".
  return folder.endsWith('\\') ? folder + name : folder + '\\' + name;
}

// The size of a file opened with records of one byte; an unreadable file is an input/output failure.
int32_t fileLength(const QString &path) {
  // The path stays in Windows form for the error message and is converted only to open the file.
  QFile file(win::toLinuxPath(path));
  if (!file.open(QIODevice::ReadOnly))
    throw EInOutError(QStringLiteral("File not found: ") + path);
  return int32_t(file.size());
}
} // namespace

TdlgFileGroupFiles::TdlgFileGroupFiles(TInstallFileGroup *group) : group_(group) {
  SetName(QStringLiteral("dlgFileGroupFiles"));
  SetCaption(QStringLiteral("Files For FileGroup"));
  SetBorderStyle(vcl::bsDialog);
  SetBorderIcons(0);
  SetPosition(vcl::poScreenCenter);
  SetClientSize(567, 243);
  QFont f(QStringLiteral("MS Sans Serif"));
  f.setPixelSize(11);
  f.setBold(true);
  setFont(f);
  QWidget *c = Client();
  FileList = new QListWidget(c);
  FileList->setObjectName(QStringLiteral("FileList"));
  FileList->setGeometry(8, 8, 129, 225);
  FileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  btnRemove = button(c, QStringLiteral("btnRemove"), QStringLiteral("&Remove"), 144, 8, 89, 33);
  btnRefresh = button(c, QStringLiteral("btnRefresh"), QStringLiteral("Re&fresh"), 144, 48, 89, 33);
  btnClearFiles = button(c, QStringLiteral("btnClearFiles"), QStringLiteral("&Clear All"), 144, 88, 89, 33);
  btnClose = button(c, QStringLiteral("btnClose"), QStringLiteral("&Close"), 144, 200, 89, 33);
  auto *rule = new QFrame(c);
  rule->setFrameShape(QFrame::VLine);
  rule->setGeometry(240, 8, 2, 225);
  btnAdd = button(c, QStringLiteral("btnAdd"), QStringLiteral("&Add"), 248, 8, 145, 33);
  DriveComboBox = new QComboBox(c);
  DriveComboBox->setObjectName(QStringLiteral("DriveComboBox"));
  DriveComboBox->setGeometry(248, 48, 145, 24);
  // The two drives of the drive map: the private C: and Z:, the whole Linux tree.
  const QIcon drive = style()->standardIcon(QStyle::SP_DriveHDIcon);
  DriveComboBox->addItem(drive, QStringLiteral("c: [") + win::driveRoot().section('/', -1) + ']', QStringLiteral("C:\\"));
  DriveComboBox->addItem(drive, QStringLiteral("z: [/]"), QStringLiteral("Z:\\"));
  DirectoryListBox = new QListWidget(c);
  DirectoryListBox->setObjectName(QStringLiteral("DirectoryListBox"));
  DirectoryListBox->setGeometry(248, 80, 145, 153);
  FileMaskEdit = new QLineEdit(QStringLiteral("*.*"), c);
  FileMaskEdit->setObjectName(QStringLiteral("FileMaskEdit"));
  FileMaskEdit->setGeometry(400, 8, 159, 24);
  FileListBox = new QListWidget(c);
  FileListBox->setObjectName(QStringLiteral("FileListBox"));
  FileListBox->setGeometry(400, 40, 159, 193);
  FileListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  SetDirectory(QDir::currentPath());
  btnAdd->setFocus();

  vcl::connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
  vcl::connect(btnRemove, &QPushButton::clicked, this, [this] { btnRemoveClick(); });
  vcl::connect(btnClearFiles, &QPushButton::clicked, this, [this] { btnClearFilesClick(); });
  vcl::connect(btnRefresh, &QPushButton::clicked, this, [this] { btnRefreshClick(); });
  vcl::connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
  vcl::connect(FileMaskEdit, &QLineEdit::textChanged, this, [this] { FileMaskEditChange(); });
  vcl::connect(DriveComboBox, &QComboBox::activated, this,
               [this](int index) { SetDirectory(DriveComboBox->itemData(index).toString()); });
  vcl::connect(DirectoryListBox, &QListWidget::itemActivated, this,
               [this](QListWidgetItem *item) { SetDirectory(item->data(Qt::UserRole).toString()); });
}

void TdlgFileGroupFiles::SetDirectory(const QString &folder) {
  const bool drive = folder.size() >= 2 && folder[1] == ':';
  directory_ = drive ? folder : win::toWindowsPath(folder);
  if (directory_.size() == 2)
    directory_ += '\\';
  DriveComboBox->setCurrentIndex(directory_.startsWith('Z', Qt::CaseInsensitive) ? 1 : 0);
  FillDirectoryListBox();
  FillFileListBox();
}

// The directory list as the platform's showed it: the folders from the drive's root down to the
// open one, then the open one's sub-folders.
void TdlgFileGroupFiles::FillDirectoryListBox() {
  DirectoryListBox->clear();
  const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon), closed = style()->standardIcon(QStyle::SP_DirIcon);
  const QStringList parts = directory_.mid(3).split('\\', Qt::SkipEmptyParts);
  QString path = directory_.left(3);
  auto add = [this](const QIcon &icon, const QString &text, int depth, const QString &folder) {
    auto *item = new QListWidgetItem(icon, QString(depth * 2, ' ') + text, DirectoryListBox);
    item->setData(Qt::UserRole, folder);
    return item;
  };
  add(open, path.toLower(), 0, path);
  for (int i = 0; i < parts.size(); ++i) {
    path = inFolder(path, parts[i]);
    add(open, parts[i], i + 1, path);
  }
  DirectoryListBox->setCurrentRow(DirectoryListBox->count() - 1);
  const QString linux = win::toLinuxPath(directory_);
  QStringList folders;
  for (const QString &name : win::folderEntries(linux))
    if (!name.startsWith('.') && win::isDirectory(linux + '/' + name))
      folders << name;
  folders.sort(Qt::CaseInsensitive);
  for (const QString &name : folders)
    add(closed, name, int(parts.size()) + 1, inFolder(directory_, name));
}

void TdlgFileGroupFiles::modified() {
  if (DesignerModified)
    DesignerModified();
}

void TdlgFileGroupFiles::FormShow() {
  if (group_)
    SetCaption(QStringLiteral("Files For ") + group_->Name());
  FillFileList();
  SetDirectory(directory_);
}

// Rebuilding drops the selection; row i then shows the group's file i.
void TdlgFileGroupFiles::FillFileList() {
  FileList->clear();
  if (!group_)
    return;
  for (int i = 0; i < group_->GetFileCount(); ++i)
    FileList->addItem(group_->GetFile(i)->FileName());
}

void TdlgFileGroupFiles::FillFileListBox() {
  FileListBox->clear();
  const QString mask = FileMaskEdit->text() == QStringLiteral("*.*") ? QStringLiteral("*") : FileMaskEdit->text();
  const QString linux = win::toLinuxPath(Directory());
  QStringList files;
  for (const QString &name : win::folderEntries(linux))
    if (!name.startsWith('.') && QDir::match(mask, name) && win::isRegularFile(linux + '/' + name))
      files << name;
  files.sort(Qt::CaseInsensitive);
  const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
  for (const QString &name : files)
    new QListWidgetItem(icon, name, FileListBox);
}

void TdlgFileGroupFiles::FileMaskEditChange() { FillFileListBox(); }

void TdlgFileGroupFiles::btnAddClick() {
  if (group_) {
    for (int i = 0; i < FileListBox->count(); ++i) {
      QListWidgetItem *entry = FileListBox->item(i);
      // Names already in the group are passed over here, because CreateInGroup refuses a
      // duplicate.
      if (!entry->isSelected() || group_->FindFile(entry->text()))
        continue;
      // The size is read first: a file that cannot be read is not added at all.
      const QString folder = Directory();
      const int32_t size = fileLength(inFolder(folder, entry->text()));
      auto *file = TInstallFile::CreateInGroup(DesignedForm, entry->text(), group_);
      file->SetIncludeFromDir(folder);
      file->SetSize(size);
      modified();
    }
  }
  FillFileList();
}

void TdlgFileGroupFiles::btnRemoveClick() {
  if (group_) {
    for (int i = FileList->count() - 1; i >= 0; --i) {
      if (!FileList->item(i)->isSelected())
        continue;
      // The lookup goes by name because each removal shifts the group's indexes, while the rows of
      // the list stay put until FillFileList.
      if (TInstallFile *file = group_->FindFile(FileList->item(i)->text())) {
        // Unlink before deleting, so that the group is not left pointing at a destroyed file.
        group_->RemoveFile(file);
        delete file;
        modified();
      }
    }
  }
  FillFileList();
}

void TdlgFileGroupFiles::btnClearFilesClick() {
  if (group_)
    group_->ClearFiles();
  FillFileList();
  modified();
}

// Measures the group's files again and drops those no longer on disk.
void TdlgFileGroupFiles::btnRefreshClick() {
  bool ignore = false;
  int i = 0;
  while (group_ && i < group_->GetFileCount()) {
    TInstallFile *file = group_->GetFile(i);
    const QString path = inFolder(DestinationFromField(file->IncludeFromDir()), file->FileName());
    if (win::isRegularFile(win::toLinuxPath(path))) {
      file->SetSize(fileLength(path));
      ++i;
      continue;
    }
    // Choosing Ignore silences the message for the rest of this run only; later missing files are
    // still removed.
    if (!ignore)
      ignore = vcl::MessageDlg(QStringLiteral("File ") + file->FileName() +
                                   QStringLiteral(" Does Not Exist. Ignore Subsequent Messages?"),
                               vcl::mtError, vcl::mbOK | vcl::mbIgnore, 0) == vcl::mrIgnore;
    group_->RemoveFile(file);
    delete file;
    // Removal shifts the indexes, so the scan restarts. With A, B, C and B missing, it measures A,
    // removes B, then measures A again and C. Each restart follows a removal, so the loop ends.
    i = 0;
  }
  FillFileList();
}

void TdlgFileGroupFiles::btnCloseClick() {
  // The current folder belongs to the whole process, so a saved one is put back before the dialog
  // goes away.
  if (!SavedDirectory.isEmpty())
    QDir::setCurrent(win::toLinuxPath(SavedDirectory));
  // The result ends a modal run; a modeless window has no such loop and must be closed explicitly.
  SetModalResult(vcl::mrOk);
  if (!Modal())
    Close();
}

} // namespace install
