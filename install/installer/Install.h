// The install engine and its items: the engine TInstall, its file groups, the install files of a
// group and the Program Manager items. The installer's whole configuration is a set of these,
// owned by the welcome form. Install.cpp holds the engine, Instgroup.cpp the file groups with
// their files, Institem.cpp the Program Manager item.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "vcl_sysutils.h"

namespace dde {
class TDdeClientConv;
}

namespace install {

// ---- exceptions ----

// The class library's silent abort: ends the current phase, file or item without a message.
class EAbort : public vcl::Exception {
public:
  explicit EAbort(const QString &message = QStringLiteral("Operation aborted")) : vcl::Exception(message) {}
};
// A Program Manager conversation failed.
class EProgManError : public vcl::Exception {
public:
  explicit EProgManError(const QString &message = {}) : vcl::Exception(message) {}
};
// The whole installation ends.
class EAbortInstallation : public vcl::Exception {
public:
  using vcl::Exception::Exception;
};
// A folder that cannot be made.
class EInOutError : public vcl::Exception {
public:
  using vcl::Exception::Exception;
};

// Bounded texts: a longer value is cut whenever it is stored or built.
QString Text255(const QString &text);
QString Text40(const QString &text);

class TInstall;
class TInstallFileGroup;
class TInstallFile;
class TProgramItem;
class TdlgFileGroupFiles;

// Item kinds that this installer never carries; the engine keeps their lists and phases.
class TInstallAlias : public QObject {
public:
  using QObject::QObject;
  virtual void Install() = 0;
};
class TInstallRSConnection : public QObject {
public:
  using QObject::QObject;
  virtual void Install() = 0;
};
class TInstallINIFile : public QObject {
public:
  using QObject::QObject;
  virtual void Install() = 0;
  virtual bool WriteRecord() const = 0;
  virtual QString RecordFileName() const = 0;
};

using TNotifyEvent = std::function<void(QObject *Sender)>;
using TNeedChangeDiskEvent = std::function<void(QObject *Sender, int16_t NewDisk)>;
using TCopyFileNotifyEvent = std::function<void(QObject *Sender, TInstallFile *InstallFile)>;
using TInstallFileNotifyEvent = std::function<void(QObject *Sender, TInstallFile *InstallFile)>;
using TProgramItemNotifyEvent = std::function<void(QObject *Sender, TProgramItem *ProgramItem)>;
using TInstallAliasNotifyEvent = std::function<void(QObject *Sender, TInstallAlias *InstallAlias)>;
using TInstallINIFileNotifyEvent = std::function<void(QObject *Sender, TInstallINIFile *InstallINIFile)>;
using TInstallRSConnectionNotifyEvent =
    std::function<void(QObject *Sender, TInstallRSConnection *InstallRSConnection)>;
// Between the blocks of one file's extraction: the bytes written so far and the file's size in the
// archive. A handler may let pending messages run; an exception it raises stops the extraction
// (the partly written file is removed) and then goes on as raised.
using TExtractProgressEvent =
    std::function<void(QObject *Sender, TInstallFile *InstallFile, int64_t Done, int64_t Total)>;

// ---- meta-variables ----

// "%%" shrinks to "%", then "%w" and "%s" become the Windows and the system folder; in place.
void ExpandDirMetaVariables(QString &text);
// "%f" becomes the group's DestDir; a "%f" without a group is an Exception.
void ExpandFileGroupMetaVariable(QString &text, const TInstallFileGroup *group);

// Whether a folder names its place whatever the working folder: a drive and its root ("C:\..."),
// or a Linux path from "/".
bool IsFullPath(const QString &folder);

// ---- the unzip library, bound by name ----

// Opens "uzdll20.dll" and binds EXTRACTZIPFILES; false (and the reason) when either is missing.
bool BindUnzipLibrary(QString *error = nullptr);

// ---- the engine ----

class TInstall : public QObject {
  Q_OBJECT
public:
  explicit TInstall(QObject *owner = nullptr);
  ~TInstall() override;

  QString Name() const { return objectName(); }
  void SetName(const QString &name) { setObjectName(name); }

  QString WindowGroupName() const { return windowGroupName_; }
  void SetWindowGroupName(const QString &name) { windowGroupName_ = Text255(name); }

  TInstallAliasNotifyEvent AfterInstallAlias;
  TInstallFileNotifyEvent AfterInstallFile;
  TInstallINIFileNotifyEvent AfterInstallINI;
  TProgramItemNotifyEvent AfterInstallPI;
  TInstallRSConnectionNotifyEvent AfterInstallRSC;
  TInstallAliasNotifyEvent AliasExists;
  TNotifyEvent BadInstallation;
  TInstallAliasNotifyEvent BeforeInstallAlias;
  TInstallFileNotifyEvent BeforeInstallFile;
  TInstallINIFileNotifyEvent BeforeInstallINI;
  TProgramItemNotifyEvent BeforeInstallPI;
  TInstallRSConnectionNotifyEvent BeforeInstallRSC;
  TNotifyEvent ChooseFileGroups;
  TNotifyEvent DoneInstallingAliases;
  TNotifyEvent DoneInstallingINIFiles;
  TNotifyEvent DoneInstallingPMItems;
  TNotifyEvent DoneInstallingRSConnections;
  TNotifyEvent GoodInstallation;
  TCopyFileNotifyEvent OnCopyingFileEvent;
  TInstallAliasNotifyEvent OnCannotOpenBDE;
  TNotifyEvent OnDoneCopyingFiles;
  TNeedChangeDiskEvent OnNeedChangeDisk;
  TProgramItemNotifyEvent ProgramManagerError;
  TNotifyEvent StartInstallingAliases;
  TNotifyEvent StartInstallingINIFiles;
  TNotifyEvent StartInstallingPMItems;
  TNotifyEvent StartInstallingRSConns;
  TExtractProgressEvent OnExtractProgress;

  // The whole installation.
  virtual void RunInstallation();
  // Hands the list of install files to the installation builder; never raises.
  virtual void BuildInstallation();
  virtual void WriteInstallationRecord(TInstallINIFile *item);

  void ReadSetupFiles();

  int GetFileGroupCount() const { return int(fileGroups_.size()); }
  int GetProgramItemCount() const { return int(programItems_.size()); }
  int GetAliasCount() const { return int(aliases_.size()); }
  int GetINIFileCount() const { return int(iniFiles_.size()); }
  int GetRSConnectionCount() const { return int(rsConnections_.size()); }
  TInstallFileGroup *GetFileGroup(int i) const { return fileGroups_.at(size_t(i)); }
  TProgramItem *GetProgramItem(int i) const { return programItems_.at(size_t(i)); }
  TInstallAlias *GetAlias(int i) const { return aliases_.at(size_t(i)); }
  TInstallINIFile *GetINIFile(int i) const { return iniFiles_.at(size_t(i)); }
  TInstallRSConnection *GetRSConnection(int i) const { return rsConnections_.at(size_t(i)); }

  void AddFileGroup(TInstallFileGroup *item);
  void AddProgramItem(TProgramItem *item);
  void AddAlias(TInstallAlias *item);
  void AddRSConnection(TInstallRSConnection *item);
  // INI-file items have no class here; the list can still be filled (and unlinked on destruction).
  void AddINIFile(TInstallINIFile *item);
  void RemoveFileGroup(TInstallFileGroup *item);
  void RemoveProgramItem(TProgramItem *item);
  void RemoveAlias(TInstallAlias *item);
  void RemoveRSConnection(TInstallRSConnection *item);
  void RemoveINIFile(TInstallINIFile *item);

  int32_t TotalSelectedSize() const;
  TInstallFileGroup *FindFileGroup(const QString &name) const;

  QString SourceDir() const { return sourceDir_; }
  void SetSourceDir(const QString &dir) { sourceDir_ = Text255(dir); }
  TInstallFile *CurrentFile() const { return currentFile_; }
  void SetCurrentFile(TInstallFile *file) { currentFile_ = file; }
  TInstallFileGroup *InstallingGroup() const { return installingGroup_; }
  int32_t BytesCopied() const { return bytesCopied_; }
  void AddBytesCopied(int32_t bytes) { bytesCopied_ += bytes; }
  dde::TDdeClientConv *DdeConv() const { return ddeConv_; }

private:
  void notify(const TNotifyEvent &event) {
    if (event)
      event(this);
  }
  // A silent abort ends the phase; everything else passes.
  template <typename F> void phase(F &&body) {
    try {
      body();
    } catch (const EAbort &) {
    }
  }
  void copyPhase();

  QString windowGroupName_;
  std::vector<TInstallFileGroup *> fileGroups_;
  std::vector<TProgramItem *> programItems_;
  std::vector<TInstallAlias *> aliases_;
  std::vector<TInstallINIFile *> iniFiles_;
  std::vector<TInstallRSConnection *> rsConnections_;
  QString sourceDir_;
  TInstallFile *currentFile_ = nullptr;
  TInstallFileGroup *installingGroup_ = nullptr;
  int32_t bytesCopied_ = 0;
  dde::TDdeClientConv *ddeConv_ = nullptr;
};

// ---- file group ----

class TInstallFileGroup : public QObject {
  Q_OBJECT
public:
  // The group takes the name it is given as its GroupName (the form loader names it afterwards).
  explicit TInstallFileGroup(QObject *owner = nullptr, const QString &name = {});
  ~TInstallFileGroup() override;

  QString Name() const { return objectName(); }
  void SetName(const QString &name) { setObjectName(name); }

  bool AlwaysInstall() const { return alwaysInstall_; }
  void SetAlwaysInstall(bool value);
  QStringList Description() const { return description_; }
  void SetDescription(const QStringList &lines) { description_ = lines; }
  QString DestDir() const { return destDir_; }
  void SetDestDir(const QString &dir) { destDir_ = Text255(dir); }
  QString GroupName() const { return groupName_; }
  void SetGroupName(const QString &name) { groupName_ = Text255(name); }
  TInstall *InstallComponent() const { return engine_; }
  void SetInstallComponent(TInstall *engine);
  bool Include() const { return include_; }
  void SetInclude(bool value);

  int GetFileCount() const { return int(files_.size()); }
  TInstallFile *GetFile(int i) const { return files_.at(size_t(i)); }
  void AddFile(TInstallFile *file);
  void RemoveFile(TInstallFile *file);
  int32_t GroupSize() const;
  TdlgFileGroupFiles *FilesDialog() const { return filesDialog_; }

  virtual void ClearFiles();
  virtual void ExpandDestDir();
  virtual TInstallFile *FindFile(const QString &name) const;
  virtual int IndexOfFile(const TInstallFile *file) const;
  virtual void InstallGroup();

private:
  friend class TInstall;
  bool alwaysInstall_ = false;
  QStringList description_;
  QString destDir_;
  QString groupName_;
  TInstall *engine_ = nullptr;
  bool include_ = true;
  std::vector<TInstallFile *> files_;
  TdlgFileGroupFiles *filesDialog_ = nullptr;
};

// ---- install file ----

class TInstallFile : public QObject {
  Q_OBJECT
public:
  explicit TInstallFile(QObject *owner = nullptr);
  // The design-time constructor: a new file of the group, refused for a nil group or a duplicate.
  static TInstallFile *CreateInGroup(QObject *owner, const QString &fileName, TInstallFileGroup *fileGroup);
  ~TInstallFile() override;

  QString Name() const { return objectName(); }
  // The class library's rules for component names: an identifier, else EInvalidOperation.
  void SetName(const QString &name);

  bool CopyIfNewer() const { return copyIfNewer_; }
  void SetCopyIfNewer(bool value) { copyIfNewer_ = value; }
  TInstallFileGroup *FileGroup() const { return group_; }
  void SetFileGroup(TInstallFileGroup *group);
  QString FileName() const { return fileName_; }
  void SetFileName(const QString &name);
  QString IncludeFromDir() const { return includeFromDir_; }
  void SetIncludeFromDir(const QString &dir) { includeFromDir_ = Text255(dir); }
  int32_t Size() const { return size_; }
  void SetSize(int32_t size) { size_ = size; }
  int16_t DiskNumber() const { return diskNumber_; }
  void SetDiskNumber(int16_t disk) { diskNumber_ = disk; }

  TNotifyEvent AfterInstall, BeforeInstall, OnNeedChangeDisk;

  // The archive on the medium that holds the file.
  QString ArchivePath() const;

  virtual void AskForDisk();
  virtual void ExtractFromArchive();
  virtual void InstallFromArchive();

private:
  friend class TInstallFileGroup;
  TInstall *engine() const;
  bool copyIfNewer_ = false;
  TInstallFileGroup *group_ = nullptr;
  QString fileName_;
  QString includeFromDir_;
  int32_t size_ = 0;
  int16_t diskNumber_ = 0;
};

// ---- Program Manager item ----

class TProgramItem : public QObject {
  Q_OBJECT
public:
  explicit TProgramItem(QObject *owner = nullptr);
  ~TProgramItem() override;

  QString Name() const { return objectName(); }
  void SetName(const QString &name) { setObjectName(name); }

  QString CommandLine() const { return commandLine_; }
  void SetCommandLine(const QString &text) { commandLine_ = Text255(text); }
  QString Description() const { return description_; }
  void SetDescription(const QString &text) { description_ = Text40(text); }
  QString Directory() const { return directory_; }
  void SetDirectory(const QString &text) { directory_ = Text255(text); }
  TInstallFileGroup *FileGroup() const { return fileGroup_; }
  void SetFileGroup(TInstallFileGroup *group) { fileGroup_ = group; }
  QString IconFile() const { return iconFile_; }
  void SetIconFile(const QString &text) { iconFile_ = Text255(text); }
  int16_t IconIndex() const { return iconIndex_; }
  void SetIconIndex(int16_t index) { iconIndex_ = index; }
  TInstall *InstallComponent() const { return engine_; }
  void SetInstallComponent(TInstall *engine);
  QString WindowGroup() const { return windowGroup_; }
  void SetWindowGroup(const QString &text) { windowGroup_ = Text255(text); }

  TNotifyEvent AfterInstall, BeforeInstall, ProgramManagerError;

  // The three commands, as they are sent for the item's present values.
  QStringList Commands() const;

  virtual void ExpandMetaVariables();
  virtual void AddToProgramManager();

private:
  friend class TInstall;
  QString commandLine_, description_, directory_, iconFile_, windowGroup_;
  QPointer<TInstallFileGroup> fileGroup_;
  int16_t iconIndex_ = 0;
  TInstall *engine_ = nullptr;
};

} // namespace install
