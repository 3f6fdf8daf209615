// The shell's icon of a file. Windows programs, libraries and icon files carry their own icons
// (read here from the file: the ICO format, and the icon resources of 32-bit and 16-bit
// executables); a Linux program or script has none of its own, so it takes the icon the desktop
// gives it: the application entry that starts it, else the icon theme's icon of its name.
#include "win.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QStandardPaths>

namespace win {

namespace {

constexpr unsigned NoIcon = 0;
constexpr unsigned NotAnIconFile = 1;
constexpr unsigned IconFound = 2;

// Little-endian reads that answer 0 outside the data, so a truncated file reads as no icon.
struct Bytes {
  const QByteArray &d;
  bool in(qint64 at, qint64 n) const { return at >= 0 && n >= 0 && at <= d.size() && n <= d.size() - at; }
  quint32 u8(qint64 at) const { return in(at, 1) ? quint8(d[at]) : 0; }
  quint32 u16(qint64 at) const { return u8(at) | u8(at + 1) << 8; }
  quint32 u32(qint64 at) const { return u16(at) | u16(at + 2) << 16; }
  QByteArray mid(qint64 at, qint64 n) const { return in(at, n) ? d.mid(at, n) : QByteArray(); }
  // Up to n bytes: a length rounded up to the alignment may pass the end of the file.
  QByteArray upTo(qint64 at, qint64 n) const { return in(at, 0) ? d.mid(at, std::min(n, d.size() - at)) : QByteArray(); }
};

// One icon image of a group: its directory entry (the first 12 bytes of an ICO entry) and data.
struct IconImage {
  QByteArray entry;
  QByteArray data;
};

// The image of an ICO file made of one group entry.
QImage fromIconImage(const IconImage &icon) {
  if (icon.entry.size() != 14 || icon.data.isEmpty())
    return {};
  QByteArray ico;
  ico.append("\0\0\1\0\1\0", 6);
  ico.append(icon.entry.left(8));
  const quint32 size = quint32(icon.data.size()), offset = 6 + 16;
  for (quint32 v : {size, offset})
    for (int i = 0; i < 4; ++i)
      ico.append(char((v >> (8 * i)) & 0xFF));
  ico.append(icon.data);
  QBuffer buffer(&ico);
  QImageReader reader(&buffer, "ico");
  return reader.read();
}

// The group's best image: the largest, then the one with the most colours.
QImage fromGroup(const Bytes &group, const std::function<QByteArray(quint32 id)> &iconData) {
  const quint32 count = group.u16(4);
  if (group.u16(2) != 1 || count == 0)
    return {};
  qint64 best = -1, bestScore = -1;
  for (quint32 n = 0; n < count; ++n) {
    const qint64 at = 6 + 14 * qint64(n);
    if (!group.in(at, 14))
      break;
    const qint64 width = group.u8(at) ? group.u8(at) : 256;
    const qint64 score = width * 64 + group.u16(at + 6);
    if (score > bestScore) {
      bestScore = score;
      best = at;
    }
  }
  if (best < 0)
    return {};
  return fromIconImage({group.mid(best, 14), iconData(group.u16(best + 12))});
}

// ---- 32-bit executables (PE) ----

struct PeSection {
  quint32 address, size, raw, rawSize;
};

qint64 offsetOf(const std::vector<PeSection> &sections, quint32 rva) {
  for (const PeSection &s : sections)
    if (rva >= s.address && rva - s.address < std::max(s.size, s.rawSize))
      return qint64(s.raw) + (rva - s.address);
  return -1;
}

// The entries of a resource directory: (name or id, offset) pairs; an offset with the top bit set
// is another directory.
std::vector<std::pair<quint32, quint32>> entriesOf(const Bytes &b, qint64 root, quint32 dir) {
  std::vector<std::pair<quint32, quint32>> out;
  const qint64 at = root + (dir & 0x7FFFFFFF);
  const quint32 count = b.u16(at + 12) + b.u16(at + 14);
  for (quint32 n = 0; n < count && n < 4096; ++n) {
    const qint64 e = at + 16 + 8 * qint64(n);
    if (!b.in(e, 8))
      break;
    out.emplace_back(b.u32(e), b.u32(e + 4));
  }
  return out;
}

QImage peIcon(const Bytes &b, qint64 pe, bool *isProgram) {
  if (b.mid(pe, 4) != QByteArray("PE\0\0", 4))
    return {};
  *isProgram = true;
  const quint32 sectionCount = b.u16(pe + 6), optionalSize = b.u16(pe + 20);
  const qint64 optional = pe + 24;
  const quint32 magic = b.u16(optional);
  const qint64 directories = optional + (magic == 0x20B ? 112 : 96);
  const quint32 directoryCount = b.u32(optional + (magic == 0x20B ? 108 : 92));
  if ((magic != 0x10B && magic != 0x20B) || directoryCount < 3)
    return {};
  const quint32 resourceRva = b.u32(directories + 16);
  std::vector<PeSection> sections;
  for (quint32 n = 0; n < sectionCount && n < 96; ++n) {
    const qint64 s = optional + optionalSize + 40 * qint64(n);
    sections.push_back({b.u32(s + 12), b.u32(s + 8), b.u32(s + 20), b.u32(s + 16)});
  }
  const qint64 root = offsetOf(sections, resourceRva);
  if (resourceRva == 0 || root < 0)
    return {};
  // type, then name, then language; the data entry at the end holds an address and a size.
  auto dataOf = [&](quint32 entry) -> QByteArray {
    for (int level = 0; level < 2 && (entry & 0x80000000u); ++level) {
      const auto inner = entriesOf(b, root, entry);
      if (inner.empty())
        return {};
      entry = inner.front().second;
    }
    if (entry & 0x80000000u)
      return {};
    const qint64 at = root + entry;
    const qint64 offset = offsetOf(sections, b.u32(at));
    return offset < 0 ? QByteArray() : b.mid(offset, b.u32(at + 4));
  };
  auto typeEntries = [&](quint32 type) {
    for (const auto &[id, offset] : entriesOf(b, root, 0))
      if (id == type && (offset & 0x80000000u))
        return entriesOf(b, root, offset);
    return std::vector<std::pair<quint32, quint32>>{};
  };
  const auto groups = typeEntries(14), icons = typeEntries(3);
  if (groups.empty())
    return {};
  const QByteArray group = dataOf(groups.front().second);
  return fromGroup(Bytes{group}, [&](quint32 id) {
    for (const auto &[iconId, offset] : icons)
      if (iconId == id)
        return dataOf(offset);
    return QByteArray();
  });
}

// ---- 16-bit executables (NE) ----

QImage neIcon(const Bytes &b, qint64 ne, bool *isProgram) {
  if (b.mid(ne, 2) != "NE")
    return {};
  *isProgram = true;
  const qint64 table = ne + b.u16(ne + 0x24);
  const quint32 shift = b.u16(table);
  if (shift > 16)
    return {};
  struct Resource {
    quint32 id;
    qint64 offset, length;
  };
  std::vector<Resource> groups, icons;
  qint64 at = table + 2;
  for (int types = 0; types < 256 && b.in(at, 8) && b.u16(at) != 0; ++types) {
    const quint32 type = b.u16(at), count = b.u16(at + 2);
    at += 8;
    for (quint32 n = 0; n < count && b.in(at, 12); ++n, at += 12) {
      const Resource r{b.u16(at + 6) & 0x7FFF, qint64(b.u16(at)) << shift, qint64(b.u16(at + 2)) << shift};
      if (type == 0x800E)
        groups.push_back(r);
      else if (type == 0x8003)
        icons.push_back(r);
    }
  }
  if (groups.empty())
    return {};
  const QByteArray group = b.upTo(groups.front().offset, groups.front().length);
  return fromGroup(Bytes{group}, [&](quint32 id) {
    for (const Resource &r : icons)
      if (r.id == id)
        return b.upTo(r.offset, r.length);
    return QByteArray();
  });
}

// ---- Linux programs: the desktop's icon ----

QImage themeIcon(const QString &name) {
  if (name.isEmpty())
    return {};
  if (QFileInfo(name).isAbsolute())
    return QImage(name);
  const QIcon icon = QIcon::fromTheme(name);
  return icon.isNull() ? QImage() : icon.pixmap(32, 32).toImage();
}

// The program an application entry's Exec line starts: its first word, unquoted.
QString execProgram(const QString &exec) {
  QString word;
  bool quoted = false;
  for (qsizetype i = 0; i < exec.size(); ++i) {
    const QChar c = exec[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (c == '\\' && quoted && i + 1 < exec.size()) {
      word += exec[++i];
    } else if (c == ' ' && !quoted) {
      if (!word.isEmpty())
        break;
    } else {
      word += c;
    }
  }
  if (word.isEmpty())
    return {};
  const QString found = QFileInfo(word).isAbsolute() ? word : QStandardPaths::findExecutable(word);
  return found.isEmpty() ? QString() : QFileInfo(found).canonicalFilePath();
}

QImage desktopIcon(const QString &program) {
  const QString target = QFileInfo(program).canonicalFilePath();
  for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
    QDirIterator it(folder, {"*.desktop"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile file(it.next());
      if (!file.open(QIODevice::ReadOnly) || file.size() > 1 << 20)
        continue;
      QString exec, icon;
      bool inEntry = false;
      for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith('['))
          inEntry = line == "[Desktop Entry]";
        else if (inEntry && line.startsWith("Exec="))
          exec = line.mid(5);
        else if (inEntry && line.startsWith("Icon="))
          icon = line.mid(5);
      }
      if (!exec.isEmpty() && !icon.isEmpty() && execProgram(exec) == target) {
        const QImage image = themeIcon(icon);
        if (!image.isNull())
          return image;
      }
    }
  }
  return themeIcon(QFileInfo(program).fileName());
}

} // namespace

unsigned ExtractIcon(const QString &file, int index, QImage *icon) {
  QString path;
  if (file.contains('\\') || file.contains('/') || (file.size() >= 2 && file[1] == ':'))
    path = toLinuxPath(file);
  else if (!file.isEmpty())
    path = QStandardPaths::findExecutable(file);
  QFile f(path);
  if (index != 0 || path.isEmpty() || !QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
    return NotAnIconFile;
  // Only Windows programs and icon files are read whole (icon resources sit anywhere in a
  // program; a few megabytes hold those of every usual one); of others the first bytes tell.
  QByteArray data = f.peek(6);
  if (data.startsWith("MZ") || data.startsWith(QByteArray("\0\0\1\0", 4)))
    data = f.read(32 << 20);
  const Bytes b{data};
  QImage image;
  bool isProgram = false;
  if (data.startsWith("MZ")) {
    const qint64 header = b.u32(0x3C);
    image = peIcon(b, header, &isProgram);
    if (!isProgram)
      image = neIcon(b, header, &isProgram);
    if (!isProgram)
      isProgram = true; // a DOS program: no icons
  } else if (b.u16(0) == 0 && b.u16(2) == 1 && b.u16(4) > 0) {
    isProgram = true;
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer, "ico");
    image = reader.read();
  } else if (data.startsWith("\x7F" "ELF") || data.startsWith("#!") || QFileInfo(path).isExecutable()) {
    isProgram = true;
    image = desktopIcon(path);
  }
  if (!isProgram)
    return NotAnIconFile;
  if (image.isNull())
    return NoIcon;
  if (icon)
    *icon = image;
  return IconFound;
}

} // namespace win
