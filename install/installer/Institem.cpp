// A Program Manager item: the commands that make it, sent in a conversation of its own.
#include "Install.h"

#include "dde.h"
#include "progman.h"

namespace install {

// ---- TProgramItem ----

TProgramItem::TProgramItem(QObject *owner) : QObject(owner) {}

TProgramItem::~TProgramItem() {
  if (engine_)
    engine_->RemoveProgramItem(this);
}

// Moves the item from its old engine to the new one; null only detaches it.
void TProgramItem::SetInstallComponent(TInstall *engine) {
  // Without this, setting the same engine again would take the item out and add it back.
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
  // The order matters: CreateGroup makes the group or activates it, ReplaceItem removes an item of
  // the same title, and AddItem then fills its place. The two empty arguments after the icon index
  // are the x and y position, left to Program Manager.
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

// An excluded file group raises EAbort outside the try, so the caller receives it; an EAbort from
// AfterInstall is swallowed below.
void TProgramItem::AddToProgramManager() {
  if (fileGroup_ && !fileGroup_->Include())
    throw EAbort(QStringLiteral("File Group Not Included For This Program Item"));
  // The item's own handler replaces the engine's. It runs before expansion, so meta variables it
  // puts into the fields are still expanded.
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
    // The first refused command ends the sequence, and AfterInstall is not called.
    for (const QString &command : Commands())
      if (!conv->ExecuteMacro(command, false))
        throw EProgManError();
    if (AfterInstall)
      AfterInstall(this);
    else if (engine_ && engine_->AfterInstallPI)
      engine_->AfterInstallPI(engine_, this);
  } catch (const EAbort &) {
  } catch (const EProgManError &) {
    // The error handler may throw too, so the conversation is released before that exception
    // travels on.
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
