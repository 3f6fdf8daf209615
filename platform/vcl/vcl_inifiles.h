// Settings files with the semantics of the operating system's private-profile functions: one key
// at a time, read from and written into the file in place.
//
// Sections and keys are found without regard to case. A value is everything after the "=" with
// the blanks, tabs and carriage returns around it left out; nothing else is trimmed or translated
// (backslashes stay). A section named twice reads as one, its first copy first; a line without
// "=" holds no key. Names and values are kept byte for byte: bytes that are not UTF-8 read as the
// drive map's stand-ins for them and are written back as the same bytes.
// Comment lines (";") and every line not written stay as they are; a new key goes after the last
// line of its section, a new section at the end of the file. Each write replaces the file through
// a temporary file in the same folder as the file itself (a symbolic link is followed and stays a
// link), so a failed write leaves the old file whole.
#pragma once

#include <QString>

namespace vcl {

class TIniFile {
public:
  // A name without a folder lies in the Windows folder; a Windows path ("C:\...") goes through
  // the drive map; a Linux path is used as it is.
  explicit TIniFile(const QString &fileName);
  QString FileName() const { return fileName_; }
  QString Path() const { return path_; } // the Linux file behind the name

  // A missing file, section or key gives the default. Strings are read whole, however long.
  QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const;
  // Decimal, or hexadecimal after "0x"; anything else gives the default.
  int ReadInteger(const QString &section, const QString &ident, int defaultValue) const;
  // An integer; non-zero is true.
  bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;

  // Throw EIniFileException "Unable to write to " followed by FileName() when the file cannot be
  // written; the file is then as it was. A section, key or value holding a line break is refused
  // the same way, with the reason added, since the line would break into keys of its own.
  void WriteString(const QString &section, const QString &ident, const QString &value);
  void WriteInteger(const QString &section, const QString &ident, int value);
  void WriteBool(const QString &section, const QString &ident, bool value);

private:
  QString fileName_;
  QString path_;
};

} // namespace vcl
