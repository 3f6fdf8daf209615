// Program Manager over freedesktop menus. Names arrive from an installer's configuration and are
// treated as untrusted text: they never reach a file name except as a slug of letters, digits and
// hyphens, and they never reach a desktop file except as one escaped value on one line.
#include "progman.h"

#include "win.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>
#include <memory>

namespace dde {

namespace {

// An XDG variable counts when it holds an absolute path; an unset, empty or relative one gives the
// fallback under the home folder. Nothing is cached, so a changed environment applies from the
// next command.
QString envFolder(const char *name, const char *fallback) {
  const QString value = qEnvironmentVariable(name);
  if (!value.isEmpty() && QDir::isAbsolutePath(value))
    return value;
  return QDir::homePath() + "/" + fallback;
}
QString dataHome() { return envFolder("XDG_DATA_HOME", ".local/share"); }
QString configHome() { return envFolder("XDG_CONFIG_HOME", ".config"); }
QString directoryFolder() { return dataHome() + "/desktop-directories"; }
QString applicationsFolder() { return dataHome() + "/applications"; }
QString menuFolder() { return configHome() + "/menus/applications-merged"; }

// Groups() finds its files by this prefix, and it is part of the category that ties items to their
// group; with another value the groups already on disk would no longer be listed.
constexpr const char *Prefix = "qv-";

// A name may hold anything printable on one line; the command language quotes the rest.
bool nameAcceptable(const QString &name) {
  if (name.trimmed().isEmpty() || name.size() > 255)
    return false;
  // The two separators are tested by value because Unicode does not class them as control
  // characters, unlike newline, carriage return and tab.
  for (QChar c : name)
    if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
      return false;
  return true;
}

// One command of the command language: "[Name(arg,arg,...)]", nothing before or after it. An
// argument is either plain text without quotes, commas, brackets or parentheses, or a quoted text
// in which a doubled quote stands for one quote.
bool parseCommand(const QString &command, QString *name, QStringList *arguments) {
  qsizetype i = 0;
  const qsizetype n = command.size();
  if (n < 4 || command[0] != '[' || command[n - 1] != ']')
    return false;
  ++i;
  // Letters are appended to what the name already holds, so the caller must pass an empty string.
  while (i < n && command[i].isLetter())
    *name += command[i++];
  if (name->isEmpty() || i >= n || command[i] != '(')
    return false;
  ++i;
  arguments->clear();
  for (;;) {
    // Each pass adds one argument, even an empty one: "()" yields one empty argument, and "0,,,x"
    // yields 0, two empty ones and x. addItem relies on this for its two blank fields.
    QString argument;
    if (i < n && command[i] == '"') {
      ++i;
      for (;;) {
        if (i >= n)
          return false;
        if (command[i] == '"') {
          // Looking one character ahead tells a doubled quote from the closing one. In "a ""b"""
          // the pairs around b each add one quote and the last single quote ends the argument,
          // giving a "b".
          if (i + 1 < n && command[i + 1] == '"') {
            argument += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        argument += command[i++];
      }
    } else {
      // Blanks are kept as part of plain text. In (a, "b") the second argument therefore starts as
      // plain text with a blank, and the quote after it refuses the whole command.
      while (i < n && command[i] != ',' && command[i] != ')') {
        const QChar c = command[i];
        if (c == '"' || c == '(' || c == '[' || c == ']')
          return false;
        argument += c;
        ++i;
      }
    }
    *arguments << argument;
    if (i >= n)
      return false;
    if (command[i] == ',') {
      ++i;
      continue;
    }
    if (command[i] != ')')
      return false;
    ++i;
    break;
  }
  // Here i is just past the closing parenthesis and must stand on the final bracket. Two commands
  // in one text, such as [A()][B()], fail: i is 4 while n - 1 is 9.
  return i == n - 1;
}

// A string value of a desktop file: one line, backslashes and leading blanks escaped.
QString desktopValue(const QString &text) {
  QString out;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == '\\')
      out += "\\\\";
    else if (c == ' ' && out.isEmpty())
      out += "\\s";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

// Undoes desktopValue. An escaped character without a meaning of its own stands for itself, which
// also covers the doubled backslash; a lone backslash at the end is kept.
QString unescapeDesktopValue(const QString &value) {
  QString out;
  for (int i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      const QChar n = value[++i];
      out += n == 's' ? QChar(' ') : n == 'n' ? QChar('\n') : n == 't' ? QChar('\t') : n == 'r' ? QChar('\r') : n;
    } else {
      out += value[i];
    }
  }
  return out;
}

QString xmlText(const QString &text) { return text.toHtmlEscaped(); }

bool writeFile(const QString &path, const QString &text) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    return false;
  // QSaveFile writes to a temporary file and replaces the target on commit, so a failure leaves
  // the earlier file as it was. A failed write also makes commit return false, which is why the
  // result of write is not tested.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  file.write(text.toUtf8());
  return file.commit();
}

// The .directory file, the .menu file, the category and the item file names are all built from
// this id, so they must keep deriving it the same way.
QString groupId(const QString &group) { return QString::fromLatin1(Prefix) + menuSlug(group); }
// The path depends on nothing but group and description. That is how replaceItem finds what
// addItem wrote, and why adding the same description again overwrites the item.
QString itemPath(const QString &group, const QString &description) {
  return applicationsFolder() + "/" + groupId(group) + "-" + menuSlug(description) + ".desktop";
}

// The Linux path behind a Windows path that names a file or folder; empty when it cannot be mapped.
QString linuxPath(const QString &path) { return path.isEmpty() ? QString() : win::toLinuxPath(path); }

} // namespace

QString commandArgument(const QString &text, bool alwaysQuote) {
  static const QString special = QStringLiteral(",\"()[]");
  bool quote = alwaysQuote || text != text.trimmed();
  for (QChar c : text)
    if (special.contains(c))
      quote = true;
  if (!quote)
    return text;
  return '"' + QString(text).replace('"', QStringLiteral("\"\"")) + '"';
}

// "My Tools!" becomes my-tools, then a hyphen and eight hex digits. Each run of other characters,
// accented letters included, shrinks to one hyphen, and hyphens at the ends are dropped.
QString menuSlug(const QString &name) {
  QString slug;
  for (QChar c : name.toLower()) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      slug += c;
    else if (!slug.endsWith('-'))
      slug += '-';
  }
  while (slug.startsWith('-'))
    slug.remove(0, 1);
  while (slug.endsWith('-'))
    slug.chop(1);
  // With the hash a slug has at most 48 + 1 + 8 = 57 characters, so an item's file name stays
  // within 3 + 57 + 1 + 57 + 8 = 126. The hash covers the full name, so long names that agree in
  // their first 48 characters still differ.
  slug = slug.left(48);
  // Names that differ only in what the slug drops still get files of their own; names that differ
  // only in case are one name, as Program Manager had it.
  const QByteArray hash = QCryptographicHash::hash(name.toCaseFolded().toUtf8(), QCryptographicHash::Sha1).toHex();
  return (slug.isEmpty() ? QStringLiteral("x") : slug) + "-" + QString::fromLatin1(hash.left(8));
}

QString execArgument(const QString &argument) {
  static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  QString text = argument;
  // A single percent sign starts a field code in an Exec line, so it is doubled: 50% becomes 50%%.
  text.replace('%', "%%");
  // An empty argument is written as a pair of quotes; without them it would vanish from the line
  // and shift the arguments after it.
  bool needsQuotes = text.isEmpty();
  for (QChar c : text)
    if (reserved.contains(c))
      needsQuotes = true;
  if (!needsQuotes)
    return text;
  QString quoted = "\"";
  for (QChar c : text) {
    if (c == '"' || c == '`' || c == '$' || c == '\\')
      quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

bool ProgramManager::HasTopic(const QString &topic) const { return topic.compare("PROGMAN", Qt::CaseInsensitive) == 0; }

bool ProgramManager::Execute(const QString &topic, const QString &command) {
  if (!HasTopic(topic))
    return false;
  QString name;
  // The whole command is parsed before anything is carried out, so a malformed one changes no
  // files. Command names are compared without case.
  QStringList arguments;
  if (!parseCommand(command, &name, &arguments))
    return false;
  if (name.compare("CreateGroup", Qt::CaseInsensitive) == 0)
    return arguments.size() == 1 && createGroup(arguments[0]);
  if (name.compare("ReplaceItem", Qt::CaseInsensitive) == 0)
    return arguments.size() == 1 && replaceItem(arguments[0]);
  if (name.compare("AddItem", Qt::CaseInsensitive) == 0)
    return addItem(arguments);
  return false;
}

bool ProgramManager::Request(const QString &topic, const QString &item, QString &data) {
  if (!HasTopic(topic) || item.compare("Groups", Qt::CaseInsensitive) != 0)
    return false;
  const QStringList groups = Groups();
  data.clear();
  // Every name ends with a line break, the last one too. With no groups the request still
  // succeeds, with empty data.
  for (const QString &g : groups)
    data += g + "\r\n";
  return true;
}

bool ProgramManager::Poke(const QString &, const QString &, const QStringList &) { return false; }

QStringList ProgramManager::Groups() const {
  QStringList names;
  const QDir folder(directoryFolder());
  const QStringList files =
      folder.entryList({QString::fromLatin1(Prefix) + "*.directory"}, QDir::Files | QDir::Readable, QDir::Name);
  for (const QString &file : files) {
    QFile f(folder.filePath(file));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
      continue;
    QTextStream in(&f);
    // The first Name= line decides and the rest of the file is ignored. The name is checked again
    // because the file may have been edited since it was written.
    while (!in.atEnd()) {
      const QString line = in.readLine();
      if (line.startsWith("Name=")) {
        const QString name = unescapeDesktopValue(line.mid(5));
        if (nameAcceptable(name))
          names << name;
        break;
      }
    }
  }
  // The files come in slug order, which need not be the order of the names, hence a sort of its
  // own.
  std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  return names;
}

bool ProgramManager::createGroup(const QString &name) {
  if (!nameAcceptable(name))
    return false;
  const QString id = groupId(name);
  const QString directory = "[Desktop Entry]\nType=Directory\nName=" + desktopValue(name) + "\n";
  // The outer menu carries the name Applications so that the group merges into the desktop's main
  // menu. The Include rule must match the category addItem writes, or the group would stay empty.
  const QString menu =
      "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
      "<Menu>\n"
      "  <Name>Applications</Name>\n"
      "  <Menu>\n"
      "    <Name>" + xmlText(id) + "</Name>\n"
      "    <Directory>" + xmlText(id) + ".directory</Directory>\n"
      "    <Include>\n"
      "      <Category>X-" + xmlText(id) + "</Category>\n"
      "    </Include>\n"
      "  </Menu>\n"
      "</Menu>\n";
  if (!writeFile(directoryFolder() + "/" + id + ".directory", directory) ||
      !writeFile(menuFolder() + "/" + id + ".menu", menu))
    return false;
  // Set after both files are written, so a failed CreateGroup leaves the previous group current.
  // Creating an existing group rewrites its files and selects it again.
  current_ = name;
  return true;
}

bool ProgramManager::replaceItem(const QString &description) {
  if (current_.isEmpty() || !nameAcceptable(description))
    return false;
  const QString path = itemPath(current_, description);
  // An item that does not exist counts as replaced, so a caller can send ReplaceItem before
  // AddItem on a first installation too.
  return !QFileInfo::exists(path) || QFile::remove(path);
}

bool ProgramManager::addItem(const QStringList &fields) {
  static const QRegularExpression number(QStringLiteral("^[0-9]{1,5}$"));
  if (current_.isEmpty() || fields.size() != 7 || !fields[4].isEmpty() || !fields[5].isEmpty() ||
      !number.match(fields[3]).hasMatch())
    return false;
  const QString commandLine = fields[0], iconFile = fields[2], folder = fields[6];
  // A path with blanks that names an existing file is one program, not a program and arguments.
  const QString whole = linuxPath(commandLine);
  QStringList command = !whole.isEmpty() && QFileInfo::exists(whole) ? QStringList{commandLine}
                                                                      : win::splitCommandLine(commandLine);
  if (command.isEmpty() || command.first().isEmpty())
    return false;
  QString description = fields[1];
  if (description.isEmpty())
    description = QFileInfo(QString(command.first()).replace('\\', '/')).completeBaseName();
  if (!nameAcceptable(description))
    return false;
  for (const QString &text : {commandLine, iconFile, folder})
    for (QChar c : text)
      if (c.category() == QChar::Other_Control)
        return false;

  // A relative program would be looked for wherever the menu happens to start it from.
  const QString program = linuxPath(command.first());
  if (program.isEmpty() || QDir::isRelativePath(program))
    return false;
  command[0] = program;
  // A document opens with the desktop's opener, as Program Manager opened it by association.
  const QFileInfo programInfo(program);
  if (programInfo.exists() && !(programInfo.isFile() && programInfo.isExecutable()))
    command.prepend(QStringLiteral("xdg-open"));
  QStringList exec;
  for (const QString &argument : command)
    exec << execArgument(argument);

  QString entry = "[Desktop Entry]\nType=Application\nName=" + desktopValue(description) +
                  "\nExec=" + desktopValue(exec.join(' ')) + "\n";
  if (!folder.isEmpty()) {
    const QString path = linuxPath(folder);
    if (path.isEmpty())
      return false;
    entry += "Path=" + desktopValue(path) + "\n";
  }
  if (!iconFile.isEmpty()) {
    const QString icon = linuxPath(iconFile);
    if (icon.isEmpty())
      return false;
    entry += "Icon=" + desktopValue(icon) + "\n";
  }
  entry += "Terminal=false\nCategories=X-" + groupId(current_) + ";\n";
  return writeFile(itemPath(current_, description), entry);
}

namespace {
std::unique_ptr<ProgramManager> &installed() {
  static std::unique_ptr<ProgramManager> server;
  return server;
}
} // namespace

ProgramManager *InstallProgramManager() {
  if (!installed())
    installed() = std::make_unique<ProgramManager>();
  // Registered on each call, so a repeated call puts this server back if another took the name.
  // The object, with its current group, stays the same.
  RegisterServer(QStringLiteral("PROGMAN"), installed().get());
  return installed().get();
}

void RemoveProgramManager() {
  // The registry holds a plain pointer, so the entry must go before the server is freed. A
  // different server under the same name is left registered.
  if (FindServer(QStringLiteral("PROGMAN")) == installed().get())
    UnregisterServer(QStringLiteral("PROGMAN"));
  installed().reset();
}

bool ProgramManagerPresent() { return FindServer(QStringLiteral("PROGMAN")) != nullptr; }

} // namespace dde
