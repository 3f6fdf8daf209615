// A file group and its install files: the folder a group makes, and each file's way from its
// numbered archive through the unzip library, which is bound by name.
#include "Install.h"

#include <QByteArray>
#include <QRegularExpression>
#include <algorithm>
#include <exception>
#include <filesystem>

#include "Instfile.h"
#include "Instshared.h"
#include "uzdll20.h"
#include "uzwords.h"
#include "vcl_ui.h"
#include "win.h"

namespace install {

namespace {

win::HMODULE unzipModule = nullptr;
EXTRACTZIPFILESFn unzipExtract = nullptr;
EXTRACTZIPFILESPROGRESSFn unzipExtractProgress = nullptr;

// Carries the engine's progress event through the library, which knows nothing of exceptions: a
// failure of the handler stops the extraction and is raised again once the library has cleaned up.
struct ProgressRelay {
  TInstall *engine;
  TInstallFile *file;
  std::exception_ptr failure;
};

int relayProgress(void *context, int64_t done, int64_t total) {
  auto *relay = static_cast<ProgressRelay *>(context);
  try {
    relay->engine->OnExtractProgress(relay->engine, relay->file, done, total);
  } catch (...) {
    relay->failure = std::current_exception();
    return 1;
  }
  return 0;
}

} // namespace

// ---- the unzip library ----

bool BindUnzipLibrary(QString *error) {
  if (unzipExtract)
    return true;
  if (!unzipModule)
    unzipModule = win::LoadLibrary(QStringLiteral("uzdll20.dll"));
  if (!unzipModule) {
    if (error)
      *error = QStringLiteral("Cannot load uzdll20.dll: ") + win::lastLibraryError();
    return false;
  }
  unzipExtract = reinterpret_cast<EXTRACTZIPFILESFn>(win::GetProcAddress(unzipModule, "EXTRACTZIPFILES"));
  if (!unzipExtract) {
    if (error)
      *error = QStringLiteral("uzdll20.dll has no EXTRACTZIPFILES");
    return false;
  }
  // An older library without progress still installs, only without live progress.
  unzipExtractProgress =
      reinterpret_cast<EXTRACTZIPFILESPROGRESSFn>(win::GetProcAddress(unzipModule, "EXTRACTZIPFILESPROGRESS"));
  return true;
}
// ---- TInstallFileGroup ----

TInstallFileGroup::TInstallFileGroup(QObject *owner, const QString &name) : QObject(owner) {
  setObjectName(name);
  groupName_ = Text255(name);
  filesDialog_ = new TdlgFileGroupFiles(this);
}

TInstallFileGroup::~TInstallFileGroup() {
  try {
    if (engine_)
      engine_->RemoveFileGroup(this);
    engine_ = nullptr;
    delete filesDialog_;
    filesDialog_ = nullptr;
    while (!files_.empty())
      delete files_.front();
  } catch (...) {
  }
}

void TInstallFileGroup::SetAlwaysInstall(bool value) {
  alwaysInstall_ = value;
  if (value)
    include_ = true;
}

void TInstallFileGroup::SetInclude(bool value) {
  include_ = value;
  SetAlwaysInstall(alwaysInstall_);
}

void TInstallFileGroup::SetInstallComponent(TInstall *engine) {
  if (engine == engine_)
    return;
  if (engine_)
    engine_->RemoveFileGroup(this);
  engine_ = engine;
  if (engine_)
    engine_->AddFileGroup(this);
}

void TInstallFileGroup::AddFile(TInstallFile *file) { files_.push_back(file); }
void TInstallFileGroup::RemoveFile(TInstallFile *file) { removeFrom(files_, file); }

int32_t TInstallFileGroup::GroupSize() const {
  int32_t total = 0;
  for (const auto *file : files_)
    total += file->Size();
  return total;
}

void TInstallFileGroup::ClearFiles() {
  while (!files_.empty())
    delete files_.front();
}

void TInstallFileGroup::ExpandDestDir() { ExpandDirMetaVariables(destDir_); }

TInstallFile *TInstallFileGroup::FindFile(const QString &name) const {
  for (auto *file : files_)
    if (sameName(file->FileName(), name))
      return file;
  return nullptr;
}

int TInstallFileGroup::IndexOfFile(const TInstallFile *file) const {
  const auto it = std::find(files_.begin(), files_.end(), file);
  return it == files_.end() ? -1 : int(it - files_.begin());
}

void TInstallFileGroup::InstallGroup() {
  if (!include_ && !alwaysInstall_)
    return;
  ExpandDestDir();
  // A relative folder would be taken from the working folder, which may be the medium itself.
  QString why;
  if (!IsFullPath(destDir_)) {
    why = QStringLiteral("it is not a full path");
  } else if (const QString path = win::toLinuxPath(destDir_, &why); path.isEmpty()) {
    if (why.startsWith(destDir_ + QStringLiteral(": ")))
      why.remove(0, destDir_.size() + 2);
  } else {
    std::error_code failure;
    std::filesystem::create_directories(std::filesystem::path(win::encodeFileName(path).toStdString()), failure);
    if (failure)
      why = QString::fromStdString(failure.message());
    else if (!win::isDirectory(path))
      why = QStringLiteral("a file of that name is in the way");
  }
  if (!why.isEmpty())
    throw EInOutError(QStringLiteral("Unable to create directory ") + destDir_ + QStringLiteral(": ") + why +
                      QStringLiteral("."));
  for (auto *file : std::vector<TInstallFile *>(files_))
    file->InstallFromArchive();
}

// ---- TInstallFile ----

TInstallFile::TInstallFile(QObject *owner) : QObject(owner) {}

TInstallFile *TInstallFile::CreateInGroup(QObject *owner, const QString &fileName, TInstallFileGroup *fileGroup) {
  auto *file = new TInstallFile(owner);
  file->copyIfNewer_ = true;
  try {
    if (!fileGroup)
      throw vcl::Exception(QStringLiteral("Cannot have blank file group for ") + fileName);
    file->group_ = fileGroup;
    if (fileGroup->FindFile(fileName))
      throw vcl::Exception(fileName + QStringLiteral(" is a duplicate file name"));
    fileGroup->AddFile(file);
    file->SetFileName(fileName);
  } catch (...) {
    delete file;
    throw;
  }
  return file;
}

TInstallFile::~TInstallFile() {
  if (group_)
    group_->RemoveFile(this);
}

void TInstallFile::SetName(const QString &name) {
  static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  if (!identifier.match(name).hasMatch())
    throw vcl::EInvalidOperation(QStringLiteral("'") + name + QStringLiteral("' is not a valid component name"));
  setObjectName(name);
}

void TInstallFile::SetFileGroup(TInstallFileGroup *group) {
  if (!group)
    throw vcl::Exception(QStringLiteral("Cannot have blank file group for ") + Name());
  if (group_)
    return;
  group_ = group;
  group->AddFile(this);
}

void TInstallFile::SetFileName(const QString &name) {
  if (name.isEmpty()) {
    vcl::MessageDlg(QStringLiteral("You cannot have a blank file name"), vcl::mtError, vcl::mbOK, 0);
    return;
  }
  if (name == fileName_)
    return;
  fileName_ = Text255(name);
  QString copy = fileName_;
  for (const QChar c : QStringLiteral("!#$%&()*.^~@"))
    copy.replace(c, '_');
  if (group_)
    SetName(group_->Name() + copy);
}

TInstall *TInstallFile::engine() const { return group_ ? group_->InstallComponent() : nullptr; }

QString TInstallFile::ArchivePath() const {
  const TInstall *e = engine();
  return Text255((e ? e->SourceDir() : QString()) + QStringLiteral("files") + QString::number(diskNumber_) +
                 QStringLiteral(".zip"));
}

void TInstallFile::AskForDisk() {
  const int answer = vcl::MessageDlg(QStringLiteral("Please Insert Disk #") + QString::number(diskNumber_),
                                     vcl::mtInformation, vcl::mbOK | vcl::mbAbort, 0);
  if (answer == vcl::mrAbort)
    throw EAbortInstallation(QStringLiteral("Aborting Installation.."));
}

void TInstallFile::ExtractFromArchive() {
  TInstall *e = engine();
  if (e && e->OnCopyingFileEvent)
    e->OnCopyingFileEvent(e, this);
  QString error;
  if (!BindUnzipLibrary(&error))
    throw vcl::Exception(error);
  const QString destDir = group_ ? group_->DestDir() : QString();
  const QByteArray archive = win::encodeFileName(ArchivePath()).left(255);
  const QByteArray member = win::encodeFileName(fileName_).left(255);
  const QByteArray folder = win::encodeFileName(destDir).left(255);
  char a[256] = {}, m[256] = {}, f[256] = {};
  std::copy(archive.begin(), archive.end(), a);
  std::copy(member.begin(), member.end(), m);
  std::copy(folder.begin(), folder.end(), f);
  ProgressRelay relay{e, this, nullptr};
  const int16_t result = e && e->OnExtractProgress && unzipExtractProgress
                             ? unzipExtractProgress(a, m, f, relayProgress, &relay)
                             : unzipExtract(a, m, f, 1, 0);
  if (relay.failure)
    std::rethrow_exception(relay.failure);
  // A file that did not arrive must not end in the completion box's "properly setup".
  if (result != UZ_OK)
    throw vcl::Exception(QStringLiteral("Cannot extract ") + fileName_ + QStringLiteral(" from ") +
                         win::decodeFileName(QByteArray(a)) + QStringLiteral(": ") + ExtractionFailure(result, destDir) +
                         QStringLiteral("."));
}

void TInstallFile::InstallFromArchive() {
  TInstall *e = engine();
  if (!e)
    throw vcl::Exception(Name() + QStringLiteral(" has no TInstall component"));
  e->SetCurrentFile(this);
  try {
    if (BeforeInstall)
      BeforeInstall(this);
    else if (e->BeforeInstallFile)
      e->BeforeInstallFile(e, this);
    for (;;) {
      if (win::isRegularFile(linuxPath(ArchivePath())))
        break;
      if (OnNeedChangeDisk)
        OnNeedChangeDisk(this);
      else if (e->OnNeedChangeDisk)
        e->OnNeedChangeDisk(e, diskNumber_);
      else
        AskForDisk();
    }
    ExtractFromArchive();
    e->AddBytesCopied(size_);
    if (AfterInstall)
      AfterInstall(this);
    else if (e->AfterInstallFile)
      e->AfterInstallFile(e, this);
  } catch (const EAbort &) {
  } catch (...) {
    e->SetCurrentFile(nullptr);
    throw;
  }
  e->SetCurrentFile(nullptr);
}

} // namespace install
