// The install engine: its phases, the setup files it reads, the record it writes, and the
// meta-variables its items expand.
#include "Install.h"

#include <QFile>
#include <QRegularExpression>

#include "Instshared.h"
#include "dde.h"
#include "vcl_inifiles.h"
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
    // Cutting here may leave from beyond the end; indexOf then finds nothing and the loop ends.
    text = Text255(text);
    from = at + value.size();
  }
}
// Program Manager's window lies with its server; there is nothing to minimise on this desktop, and
// when it is not running nothing happens either.
void minimiseProgramManager() { (void)dde::FindServer(QStringLiteral("PROGMAN")); }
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
      // Peeks, so that after a lone CR the next character stays in the file as the start of the
      // next line.
      if (file.peek(&next, 1) == 1 && next == '\n')
        file.getChar(&next);
      break;
    }
    line.append(c);
  }
  // The medium's folder keeps its bytes, whatever its name's encoding.
  return Text255(win::decodeFileName(line));
}
} // namespace

// ---- meta-variables ----

void ExpandDirMetaVariables(QString &text) {
  const QString windows = Text255(win::GetWindowsDirectory());
  const QString system = Text255(win::GetSystemDirectory());
  // Runs of percent signs shrink to one before any variable is looked up, so "%%w" expands just as
  // "%w" does.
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
  // "C:\LUMAG" and "/home/me" pass. "C:" and "C:LUMAG" fail, because without the separator the
  // place depends on the drive's current folder.
  const bool drive = folder.size() >= 3 && folder[1] == ':' && folder[0].unicode() < 128 && folder[0].isLetter();
  return (drive && (folder[2] == '\\' || folder[2] == '/')) || folder.startsWith('/');
}
// ---- TInstall ----

TInstall::TInstall(QObject *owner) : QObject(owner) { ddeConv_ = new dde::TDdeClientConv(this); }

TInstall::~TInstall() {
  try {
    // Each turn takes the front item and relies on the call to remove it from the list; an item
    // left in place would keep the loop running.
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
// The order of adding matters: groups are copied in it, and ReadSetupFiles matches the lines of
// xyzzy.lst to files by it.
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
  // Zero when nothing is selected; TCopyFileDlg tests for that before dividing by the total.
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

// Takes the source folder from xyzzy.sdt and one disk number per file from xyzzy.lst. Both are
// deleted once read, even when their content is refused, so a second call needs them written anew.
void TInstall::ReadSetupFiles() {
  const QString windows = Text255(win::GetWindowsDirectory());

  const QString sdtName = windows + QStringLiteral("\\xyzzy.sdt");
  {
    QFile sdt(linuxPath(sdtName));
    if (!sdt.open(QIODevice::ReadOnly))
      throw EAbortInstallation(QStringLiteral("Cannot Read The File ") + sdtName);
    QString dir = readLine(sdt);
    // Read before close and remove, which can reset the file's error.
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
  // Lines belong to files by position alone: groups in order, then the files of each. Two groups
  // with 2 and 3 files use five lines, and further lines are ignored.
  for (auto *group : fileGroups_) {
    for (auto *file : group->files_) {
      const QString line = readLine(lst);
      // "2-README.TXT" has its hyphen at 1 and gives disk 2; the text after the hyphen is not
      // looked at. A hyphen at 0, or none, as in the empty line read past the end, is refused.
      const qsizetype hyphen = line.indexOf('-');
      bool ok = hyphen > 0;
      int disk = 0;
      if (ok) {
        // A disk number outside the 16-bit range is refused, not wrapped onto another disk.
        const QString number = line.left(hyphen);
        static const QRegularExpression digits(QStringLiteral("^\\+?[0-9]+$"));
        ok = digits.match(number).hasMatch();
        if (ok) {
          // A number too long for 64 bits clears ok, so it fails just as 32768 does in the range
          // test.
          const long long value = number.toLongLong(&ok);
          ok = ok && value <= 32767;
          disk = int(value);
        }
      }
      if (!ok) {
        // Leaves the loops instead of throwing, so the file is closed and deleted first.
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

// OnDoneCopyingFiles is sent whether the copying succeeds or fails, and installingGroup_ is
// cleared before it. A failure then travels on to RunInstallation.
void TInstall::copyPhase() {
  try {
    // Walks a copy of the list, so a group added or removed meanwhile cannot invalidate the loop.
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
  // Stands outside the try: an abort from here reaches the caller without BadInstallation being
  // sent.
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
        // The record is written only for items that ask for it, by which time the copy phase is
        // over and the groups' folders have been chosen.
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

// Sends the list of files and sizes to the DDE server INSBLD if one answers. It is best effort: a
// failure ends the method without being reported.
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
    // Two lines per file, path then size: three files give six lines.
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

// Each group has a section under its own name, so two groups of one name would share it. Files are
// numbered from 0: a FileCount of 3 means File0 to File2.
void TInstall::WriteInstallationRecord(TInstallINIFile *item) {
  vcl::TIniFile ini(item->RecordFileName());
  QString groupNames;
  for (auto *group : fileGroups_) {
    // Every name is followed by a comma, the last too: groups Program and Data give
    // "Program,Data,". The list is cut at 255 characters.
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
  // Tells how many INI sections, counted from INI0, were written above.
  ini.WriteInteger(QStringLiteral("InstalledProgramItems"), QStringLiteral("Count"), GetProgramItemCount());
}

} // namespace install
