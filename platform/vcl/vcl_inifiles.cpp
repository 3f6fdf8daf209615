#include "vcl_inifiles.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "replacefile.h"
#include "vcl_sysutils.h"
#include "win.h"

namespace vcl {

namespace {

// Text and end joined give back the bytes that were read, which is how WriteString leaves
// untouched lines exactly as they were.
struct Line {
  QByteArray text; // without its line end
  QByteArray end;  // "\r\n", "\n" or nothing (the last line of a file without a final line end)
};

// A hand-edited file may carry blanks, tabs and stray carriage returns around names and values.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

QByteArray trimBlanks(const QByteArray &s) {
  qsizetype b = 0, e = s.size();
  while (b < e && isBlank(s[b]))
    ++b;
  while (e > b && isBlank(s[e - 1]))
    --e;
  return s.mid(b, e - b);
}

std::vector<Line> readLines(const QString &path) {
  std::vector<Line> lines;
  if (path.isEmpty())
    return lines;
  // Opened by the bytes of its name, which the toolkit's own conversion would not keep.
  const int fd = ::open(win::encodeFileName(path).constData(), O_RDONLY | O_CLOEXEC);
  QFile file;
  if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    if (fd >= 0)
      ::close(fd);
    return lines;
  }
  const QByteArray all = file.readAll();
  qsizetype start = 0;
  while (start < all.size()) {
    qsizetype nl = all.indexOf('\n', start);
    if (nl < 0) {
      lines.push_back({all.mid(start), {}});
      break;
    }
    qsizetype end = nl;
    if (end > start && all[end - 1] == '\r')
      --end;
    lines.push_back({all.mid(start, end - start), all.mid(end, nl + 1 - end)});
    start = nl + 1;
  }
  return lines;
}

// Whether the line is a section header; its name when it is.
bool isSection(const QByteArray &text, QByteArray *name = nullptr) {
  const QByteArray t = trimBlanks(text);
  if (!t.startsWith('['))
    return false;
  if (name) {
    // "[ Main ] x" gives "Main". Without a closing bracket the rest of the line is the name.
    const qsizetype close = t.indexOf(']');
    *name = trimBlanks(t.mid(1, close < 0 ? -1 : close - 1));
  }
  return true;
}

// Splits at the first "=", so "a = b=c" gives the key "a" and the value "b=c". When the result is
// false, key and value are left untouched.
bool keyOf(const QByteArray &text, QByteArray &key, QByteArray &value) {
  const QByteArray t = trimBlanks(text);
  // Tested before the "=" is looked for, since a comment or a header may contain one too.
  if (t.isEmpty() || t.startsWith(';') || t.startsWith('['))
    return false;
  const qsizetype eq = text.indexOf('=');
  if (eq < 0)
    return false;
  key = trimBlanks(text.left(eq));
  value = trimBlanks(text.mid(eq + 1));
  return true;
}

// Names and values are bytes on disk. They pass to and from text as the drive map passes file
// names, so a byte that is not UTF-8 (an old path in Latin-1, say) comes back as the same byte.
QString textOf(const QByteArray &bytes) { return win::decodeFileName(bytes); }
QByteArray bytesOf(const QString &text) { return win::encodeFileName(text); }

bool sameName(const QByteArray &a, const QString &b) {
  return textOf(a).compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

bool hasLineBreak(const QString &text) { return text.contains('\n') || text.contains('\r'); }

// Index of the first header of the section, or -1.
int findSection(const std::vector<Line> &lines, const QString &section) {
  for (size_t i = 0; i < lines.size(); ++i) {
    QByteArray name;
    if (isSection(lines[i].text, &name) && sameName(name, section))
      return int(i);
  }
  return -1;
}

// Index of the key's line, or -1. A section named twice is read as one: its first copy first.
int findKey(const std::vector<Line> &lines, const QString &section, const QString &ident, QByteArray *value = nullptr) {
  bool inside = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    QByteArray name, key, found;
    if (isSection(lines[i].text, &name)) {
      // Set anew at each header, so another section ends the search range and a second copy of the
      // wanted one opens it again. Lines above the first header belong to no section.
      inside = sameName(name, section);
      continue;
    }
    if (inside && keyOf(lines[i].text, key, found) && sameName(key, ident)) {
      if (value)
        *value = found;
      return int(i);
    }
  }
  return -1;
}

bool findValue(const QString &path, const QString &section, const QString &ident, QByteArray &value) {
  return findKey(readLines(path), section, ident, &value) >= 0;
}

// Writes the whole file beside the old one and renames it over it, so that a write that fails
// part way (a full disk, say) leaves the old file as it was. A settings file kept elsewhere and
// linked into the Windows folder stays a link and its target gets the new text; a link to a name
// that does not exist yet leads to that name, which the write then creates. The file is never
// rewritten in place: its readers look for no leftover of a rewrite.
bool replaceFile(const QString &path, const QByteArray &data) {
  static const files::ReplaceOptions options = [] {
    files::ReplaceOptions o;
    o.tempPrefix = ".ini~";
    return o;
  }();
  return !path.isEmpty() &&
         files::replaceFile(win::encodeFileName(path).toStdString(), data.constData(), size_t(data.size()), options) == 0;
}

// A relative name may hold folders: "sub/app.ini" becomes "\sub\app.ini" below the Windows folder
// before it goes through the drive map.
QString resolve(const QString &fileName) {
  if (fileName.startsWith('/'))
    return fileName;
  const bool hasDrive = fileName.size() >= 2 && fileName[1] == ':' && fileName[0].isLetter();
  if (hasDrive)
    return win::toLinuxPath(fileName);
  QString name = fileName;
  name.replace('/', '\\');
  return win::toLinuxPath(win::GetWindowsDirectory() + "\\" + name);
}

} // namespace

TIniFile::TIniFile(const QString &fileName) : fileName_(fileName), path_(resolve(fileName)) {}

QString TIniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue) const {
  QByteArray value;
  if (!findValue(path_, section, ident, value))
    return defaultValue;
  return textOf(value);
}

int TIniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue) const {
  QString text = ReadString(section, ident, QString());
  // "0x1F" becomes "$1F", the class library's own way of writing hexadecimal. A bare "0x" is too
  // short and is passed on unchanged.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text = "$" + text.mid(2);
  return StrToIntDef(text, defaultValue);
}

bool TIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const {
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString &section, const QString &ident, const QString &value) {
  // A line break would end the line early and the rest would read as keys and sections of its own.
  if (hasLineBreak(section) || hasLineBreak(ident) || hasLineBreak(value))
    throw EIniFileException("Unable to write to " + fileName_ + ": a line break cannot be kept in [" + section +
                            "] " + ident + ".");
  std::vector<Line> lines = readLines(path_);
  QByteArray eol = "\r\n";
  for (const Line &l : lines)
    if (!l.end.isEmpty()) {
      eol = l.end;
      break;
    }
  const QByteArray entry = "=" + bytesOf(value);
  const int s = findSection(lines, section);
  const int k = findKey(lines, section, ident);
  if (k >= 0) {
    QByteArray key, old;
    keyOf(lines[size_t(k)].text, key, old);
    lines[size_t(k)].text = key + entry;
  } else if (s >= 0) {
    size_t last = size_t(s); // the last line of the section that is not blank
    for (size_t i = size_t(s) + 1; i < lines.size() && !isSection(lines[i].text); ++i)
      if (!trimBlanks(lines[i].text).isEmpty())
        last = i;
    if (lines[last].end.isEmpty())
      lines[last].end = eol;
    lines.insert(lines.begin() + long(last) + 1, Line{bytesOf(ident) + entry, eol});
  } else {
    if (!lines.empty()) {
      if (lines.back().end.isEmpty())
        lines.back().end = eol;
      if (!trimBlanks(lines.back().text).isEmpty())
        lines.push_back({{}, eol});
    }
    lines.push_back({"[" + bytesOf(section) + "]", eol});
    lines.push_back({bytesOf(ident) + entry, eol});
  }

  QByteArray data;
  for (const Line &l : lines)
    data += l.text + l.end;
  if (!replaceFile(path_, data))
    throw EIniFileException("Unable to write to " + fileName_);
}

void TIniFile::WriteInteger(const QString &section, const QString &ident, int value) {
  WriteString(section, ident, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &ident, bool value) {
  WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace vcl
