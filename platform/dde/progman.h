// The Program Manager server: service and topic "PROGMAN". It answers the request "Groups" and
// carries out three commands, parsed strictly, as freedesktop menu entries:
//   [CreateGroup("name")]                      a .directory and a .menu file for the group
//   [ReplaceItem("description")]               removes that item of the current group
//   [AddItem(command,description,icon,index,,,folder)]   a .desktop file in the current group
// Arguments are plain or quoted as the command language quotes them ("a, ""b""" is a, "b").
// Every other text is refused. Files go to $XDG_DATA_HOME/desktop-directories,
// $XDG_DATA_HOME/applications and $XDG_CONFIG_HOME/menus/applications-merged, read at each command.
#pragma once

#include "dde.h"

namespace dde {

class ProgramManager : public Server {
public:
  bool HasTopic(const QString &topic) const override;
  bool Execute(const QString &topic, const QString &command) override;
  bool Request(const QString &topic, const QString &item, QString &data) override;
  bool Poke(const QString &topic, const QString &item, const QStringList &lines) override;

  // The names of the groups made here, now or in an earlier run, sorted without case.
  QStringList Groups() const;
  // The group the item commands go into; empty before the first CreateGroup.
  QString CurrentGroup() const { return current_; }

private:
  bool createGroup(const QString &name);
  bool replaceItem(const QString &description);
  bool addItem(const QStringList &fields);
  QString current_;
};

// Registers one process-wide server under "PROGMAN" (once) and returns it.
ProgramManager *InstallProgramManager();
// Unregisters and frees it.
void RemoveProgramManager();
// True while a server answers "PROGMAN" (the stand-in for looking up its window).
bool ProgramManagerPresent();

// An argument of a command: quoted (quotes doubled) when it holds a character that would end or
// split it, or always when asked; otherwise as it is.
QString commandArgument(const QString &text, bool alwaysQuote = false);

// Exposed for tests: the file-name slug of a name, and an argument quoted for an Exec line.
QString menuSlug(const QString &name);
QString execArgument(const QString &argument);

} // namespace dde
