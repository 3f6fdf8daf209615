#include "Install.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <exception>
#include <filesystem>

#include "Instfile.h"
#include "uzdll20.h"
#include "uzwords.h"
#include "dde.h"
#include "progman.h"
#include "vcl_inifiles.h"
#include "vcl_ui.h"
#include "win.h"

namespace install {

QString Text255(const QString &text) { return text.left(255); }
QString Text40(const QString &text) { return text.left(40); }

namespace {

// Replaces every occurrence of a meta-variable by its value. The search goes on after the value
// just put in, so a value that itself holds the meta-variable (a folder typed as "%f") cannot make
// the expansion run for ever.
void replaceAll(QString &text, const QString &variable, const QString &value) {
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = text.indexOf(variable, from);
    if (at < 0)
      break;
    text.replace(at, variable.size(), value);
    text = Text255(text);
    from = at + value.size();
  }
}

bool sameName(const QString &a, const QString &b) {
  // Only the letters A to Z are folded, as the class library's comparison does.
  if (a.size() != b.size())
    return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    QChar x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z')
      x = QChar(x.unicode() - 32);
    if (y >= 'a' && y <= 'z')
      y = QChar(y.unicode() - 32);
    if (x != y)
      return false;
  }
  return true;
}

// Program Manager's window lies with its server; there is nothing to minimise on this desktop, and
// when it is not running nothing happens either.
void minimiseProgramManager() { (void)dde::FindServer(QStringLiteral("PROGMAN")); }

QString linuxPath(const QString &path) { return win::toLinuxPath(path); }

// One line of a text file, as the run time reads it: up to CR LF (or a lone CR or LF), at most 255
// characters. Past the end a line reads as empty.
QString readLine(QFile &file) {
  QByteArray line;
  char c;
  while (file.getChar(&c)) {
    if (c == '\n')
      break;
    if (c == '\r') {
      char next;
      if (file.peek(&next, 1) == 1 && next == '\n')
        file.getChar(&next);
      break;
    }
    line.append(c);
  }
  // The medium's folder keeps its bytes, whatever its name's encoding.
  return Text255(win::decodeFileName(line));
}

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

// ---- meta-variables ----

void ExpandDirMetaVariables(QString &text) {
  const QString windows = Text255(win::GetWindowsDirectory());
  const QString system = Text255(win::GetSystemDirectory());
  for (qsizetype at; (at = text.indexOf(QStringLiteral("%%"))) >= 0;)
    text.remove(at, 1);
  replaceAll(text, QStringLiteral("%w"), windows);
  replaceAll(text, QStringLiteral("%s"), system);
  text = Text255(text);
}

void ExpandFileGroupMetaVariable(QString &text, const TInstallFileGroup *group) {
  if (!text.contains(QStringLiteral("%f")))
    return;
  if (!group)
    throw vcl::Exception(QStringLiteral("%g meta-variable was used but file group was undefined"));
  replaceAll(text, QStringLiteral("%f"), group->DestDir());
}

bool IsFullPath(const QString &folder) {
  const bool drive = folder.size() >= 3 && folder[1] == ':' && folder[0].unicode() < 128 && folder[0].isLetter();
  return (drive && (folder[2] == '\\' || folder[2] == '/')) || folder.startsWith('/');
}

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

// ---- TInstall ----

TInstall::TInstall(QObject *owner) : QObject(owner) { ddeConv_ = new dde::TDdeClientConv(this); }

TInstall::~TInstall() {
  try {
    while (!aliases_.empty())
      RemoveAlias(aliases_.front());
    while (!fileGroups_.empty())
      fileGroups_.front()->SetInstallComponent(nullptr);
    while (!programItems_.empty())
      programItems_.front()->SetInstallComponent(nullptr);
    while (!rsConnections_.empty())
      RemoveRSConnection(rsConnections_.front());
    iniFiles_.clear();
    delete ddeConv_;
    ddeConv_ = nullptr;
  } catch (...) {
  }
}

template <typename T> static void removeFrom(std::vector<T *> &list, T *item) {
  const auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end())
    list.erase(it);
}

void TInstall::AddFileGroup(TInstallFileGroup *item) { fileGroups_.push_back(item); }
void TInstall::AddProgramItem(TProgramItem *item) { programItems_.push_back(item); }
void TInstall::AddAlias(TInstallAlias *item) { aliases_.push_back(item); }
void TInstall::AddRSConnection(TInstallRSConnection *item) { rsConnections_.push_back(item); }
void TInstall::AddINIFile(TInstallINIFile *item) { iniFiles_.push_back(item); }
void TInstall::RemoveFileGroup(TInstallFileGroup *item) { removeFrom(fileGroups_, item); }
void TInstall::RemoveProgramItem(TProgramItem *item) { removeFrom(programItems_, item); }
void TInstall::RemoveAlias(TInstallAlias *item) { removeFrom(aliases_, item); }
void TInstall::RemoveRSConnection(TInstallRSConnection *item) { removeFrom(rsConnections_, item); }
void TInstall::RemoveINIFile(TInstallINIFile *item) { removeFrom(iniFiles_, item); }

int32_t TInstall::TotalSelectedSize() const {
  int32_t total = 0;
  for (const auto *group : fileGroups_)
    if (group->Include())
      total += group->GroupSize();
  return total;
}

TInstallFileGroup *TInstall::FindFileGroup(const QString &name) const {
  for (auto *group : fileGroups_)
    if (sameName(group->GroupName(), name))
      return group;
  return nullptr;
}

void TInstall::ReadSetupFiles() {
  const QString windows = Text255(win::GetWindowsDirectory());

  const QString sdtName = windows + QStringLiteral("\\xyzzy.sdt");
  {
    QFile sdt(linuxPath(sdtName));
    if (!sdt.open(QIODevice::ReadOnly))
      throw EAbortInstallation(QStringLiteral("Cannot Read The File ") + sdtName);
    QString dir = readLine(sdt);
    const bool failed = sdt.error() != QFileDevice::NoError;
    sdt.close();
    sdt.remove();
    if (failed)
      throw EAbortInstallation(QStringLiteral("Cannot Read The File ") + sdtName);
    if (!dir.endsWith('\\'))
      dir += '\\';
    SetSourceDir(dir);
  }

  const QString lstName = windows + QStringLiteral("\\xyzzy.lst");
  QFile lst(linuxPath(lstName));
  if (!lst.open(QIODevice::ReadOnly))
    throw EAbortInstallation(QStringLiteral("Cannot Read/Find The File ") + lstName);
  bool failed = false;
  for (auto *group : fileGroups_) {
    for (auto *file : group->files_) {
      const QString line = readLine(lst);
      const qsizetype hyphen = line.indexOf('-');
      bool ok = hyphen > 0;
      int disk = 0;
      if (ok) {
        // A disk number outside the 16-bit range is refused, not wrapped onto another disk.
        const QString number = line.left(hyphen);
        static const QRegularExpression digits(QStringLiteral("^\\+?[0-9]+$"));
        ok = digits.match(number).hasMatch();
        if (ok) {
          const long long value = number.toLongLong(&ok);
          ok = ok && value <= 32767;
          disk = int(value);
        }
      }
      if (!ok) {
        failed = true;
        break;
      }
      file->SetDiskNumber(int16_t(disk));
    }
    if (failed)
      break;
  }
  lst.close();
  lst.remove();
  if (failed)
    throw EAbortInstallation(QStringLiteral("Cannot Read/Find The File ") + lstName);
}

void TInstall::copyPhase() {
  try {
    for (auto *group : std::vector<TInstallFileGroup *>(fileGroups_)) {
      installingGroup_ = group;
      group->InstallGroup();
    }
  } catch (...) {
    installingGroup_ = nullptr;
    notify(OnDoneCopyingFiles);
    throw;
  }
  installingGroup_ = nullptr;
  notify(OnDoneCopyingFiles);
}

void TInstall::RunInstallation() {
  minimiseProgramManager();
  ReadSetupFiles();
  try {
    for (auto *group : std::vector<TInstallFileGroup *>(fileGroups_))
      group->ExpandDestDir();
    notify(ChooseFileGroups);
    bytesCopied_ = 0;
    copyPhase();
    phase([&] {
      notify(StartInstallingAliases);
      for (auto *item : std::vector<TInstallAlias *>(aliases_))
        item->Install();
      notify(DoneInstallingAliases);
    });
    phase([&] {
      notify(StartInstallingPMItems);
      for (auto *item : std::vector<TProgramItem *>(programItems_))
        item->AddToProgramManager();
      notify(DoneInstallingPMItems);
    });
    minimiseProgramManager();
    phase([&] {
      notify(StartInstallingRSConns);
      for (auto *item : std::vector<TInstallRSConnection *>(rsConnections_))
        item->Install();
      notify(DoneInstallingRSConnections);
    });
    phase([&] {
      notify(StartInstallingINIFiles);
      for (auto *item : std::vector<TInstallINIFile *>(iniFiles_)) {
        item->Install();
        if (item->WriteRecord())
          WriteInstallationRecord(item);
      }
      notify(DoneInstallingINIFiles);
    });
    notify(GoodInstallation);
  } catch (const EAbortInstallation &) {
    notify(BadInstallation);
  }
}

void TInstall::BuildInstallation() {
  try {
    ddeConv_->SetConnectMode(dde::ddeManual);
    try {
      ddeConv_->SetLink(QStringLiteral("INSBLD"), QStringLiteral("DDESERVERCONV1"));
      ddeConv_->OpenLink();
    } catch (...) {
    }
    if (!ddeConv_->Linked()) {
      ddeConv_->SetLink(QStringLiteral("INSBLD"), QStringLiteral("DDESERVERCONV1"));
      if (!ddeConv_->OpenLink())
        return;
    }
    QStringList lines;
    for (auto *group : fileGroups_)
      for (auto *file : group->files_) {
        lines << Text255(file->IncludeFromDir() + '\\' + file->FileName());
        lines << QString::number(file->Size());
      }
    ddeConv_->PokeDataLines(QStringLiteral("FILEINFO"), lines);
  } catch (...) {
  }
}

void TInstall::WriteInstallationRecord(TInstallINIFile *item) {
  vcl::TIniFile ini(item->RecordFileName());
  QString groupNames;
  for (auto *group : fileGroups_) {
    groupNames = Text255(groupNames + group->GroupName() + ',');
    ini.WriteString(group->GroupName(), QStringLiteral("Directory"), group->DestDir());
    ini.WriteInteger(group->GroupName(), QStringLiteral("FileCount"), group->GetFileCount());
    for (int i = 0; i < group->GetFileCount(); ++i)
      ini.WriteString(group->GroupName(), QStringLiteral("File") + QString::number(i), group->GetFile(i)->FileName());
  }
  ini.WriteString(QStringLiteral("FileGroups"), QStringLiteral("GroupNames"), groupNames);
  for (int i = 0; i < GetProgramItemCount(); ++i) {
    const QString section = QStringLiteral("INI") + QString::number(i);
    ini.WriteString(section, QStringLiteral("WindowGroup"), GetProgramItem(i)->WindowGroup());
    ini.WriteString(section, QStringLiteral("Description"), GetProgramItem(i)->Description());
  }
  ini.WriteInteger(QStringLiteral("InstalledProgramItems"), QStringLiteral("Count"), GetProgramItemCount());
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

// ---- TProgramItem ----

TProgramItem::TProgramItem(QObject *owner) : QObject(owner) {}

TProgramItem::~TProgramItem() {
  if (engine_)
    engine_->RemoveProgramItem(this);
}

void TProgramItem::SetInstallComponent(TInstall *engine) {
  if (engine == engine_)
    return;
  if (engine_)
    engine_->RemoveProgramItem(this);
  engine_ = engine;
  if (engine_)
    engine_->AddProgramItem(this);
}

QStringList TProgramItem::Commands() const {
  // Quoted as the command language quotes, so that a comma in a folder or a quote in a group name
  // stays inside its argument; plain texts go as they are.
  const auto arg = [](const QString &text) { return dde::commandArgument(text); };
  return {Text255(QStringLiteral("[CreateGroup(") + dde::commandArgument(windowGroup_, true) + QStringLiteral(")]")),
          Text255(QStringLiteral("[ReplaceItem(") + dde::commandArgument(description_, true) + QStringLiteral(")]")),
          Text255(QStringLiteral("[AddItem(") + arg(commandLine_) + ',' + arg(description_) + ',' + arg(iconFile_) + ',' +
                  QString::number(iconIndex_) + QStringLiteral(",,,") + arg(directory_) + QStringLiteral(")]"))};
}

void TProgramItem::ExpandMetaVariables() {
  for (QString *text : {&commandLine_, &directory_, &iconFile_}) {
    ExpandDirMetaVariables(*text);
    ExpandFileGroupMetaVariable(*text, fileGroup_);
  }
}

void TProgramItem::AddToProgramManager() {
  if (fileGroup_ && !fileGroup_->Include())
    throw EAbort(QStringLiteral("File Group Not Included For This Program Item"));
  if (BeforeInstall)
    BeforeInstall(this);
  else if (engine_ && engine_->BeforeInstallPI)
    engine_->BeforeInstallPI(engine_, this);
  ExpandMetaVariables();
  if (engine_ && !engine_->WindowGroupName().isEmpty())
    windowGroup_ = engine_->WindowGroupName();

  auto *conv = new dde::TDdeClientConv(this);
  bool opened = false;
  try {
    conv->SetConnectMode(dde::ddeManual);
    conv->SetLink(QStringLiteral("PROGMAN"), QStringLiteral("PROGMAN"));
    opened = conv->OpenLink();
    if (!opened)
      throw EProgManError();
    for (const QString &command : Commands())
      if (!conv->ExecuteMacro(command, false))
        throw EProgManError();
    if (AfterInstall)
      AfterInstall(this);
    else if (engine_ && engine_->AfterInstallPI)
      engine_->AfterInstallPI(engine_, this);
  } catch (const EAbort &) {
  } catch (const EProgManError &) {
    try {
      if (ProgramManagerError)
        ProgramManagerError(this);
      else if (engine_ && engine_->ProgramManagerError)
        engine_->ProgramManagerError(engine_, this);
    } catch (...) {
      if (opened)
        conv->CloseLink();
      delete conv;
      throw;
    }
  } catch (...) {
    if (opened)
      conv->CloseLink();
    delete conv;
    throw;
  }
  if (opened)
    conv->CloseLink();
  delete conv;
}

} // namespace install
