// mkmedium OUTDIR [--disks N] [--bin FOLDER] [--installer FILE]
//
// Makes an installation medium from a build: files1.zip .. filesN.zip, files.lst, and setup and
// uzdll20.dll beside them. The first archive also carries the installer as "xyzzy.exe". The files
// are spread over the disks in the installer's order, so a run asks for each disk once and in turn.
//
// Files of the old installation that this platform has no use for (the manuals and the libraries
// the old kits leaned on) go onto the medium as short notes, so the list keeps its thirteen lines
// and every archive member the installer asks for is there.
#include "win.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <vector>
#include <zip.h>

namespace {

struct MediumFile {
  const char *name;   // member name and name in the list
  const char *source; // file of the build, or null for a note
};

// The installer's file groups in their order: the program files, then the system files.
const MediumFile installFiles[] = {
    {"manual.doc", nullptr},     {"manual.wri", nullptr},     {"readme.wri", nullptr},
    {"veldra.exe", "veldra"},    {"bivbx11.dll", nullptr},    {"chart2fx.vbx", "chart2fx.vbx"},
    {"ctl3dv2.dll", nullptr},    {"deco.dll", nullptr},       {"dib.drv", nullptr},
    {"ikcol16.dll", nullptr},    {"ikdsp16.vbx", "ikdsp16.vbx"}, {"ikeng16.dll", nullptr},
    {"ikjpg16.dll", nullptr},
};
constexpr int fileCount = int(sizeof installFiles / sizeof installFiles[0]);

int fail(const QString &message) {
  std::fprintf(stderr, "mkmedium: %s\n", message.toLocal8Bit().constData());
  return 1;
}

QByteArray readFile(const QString &path, bool *ok) {
  QFile f(path);
  *ok = f.open(QIODevice::ReadOnly);
  return *ok ? f.readAll() : QByteArray();
}

struct Entry {
  QByteArray name, data;
  bool executable;
};

bool writeArchive(const QString &path, const std::vector<Entry> &entries, QString *error) {
  QFile::remove(path);
  int code = 0;
  zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_EXCL, &code);
  if (!archive) {
    *error = "cannot create " + path;
    return false;
  }
  for (const Entry &e : entries) {
    zip_source_t *source = zip_source_buffer(archive, e.data.constData(), zip_uint64_t(e.data.size()), 0);
    const zip_int64_t index = source ? zip_file_add(archive, e.name.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      if (source)
        zip_source_free(source);
      zip_discard(archive);
      *error = "cannot add " + QString::fromUtf8(e.name) + " to " + path;
      return false;
    }
    const zip_uint32_t mode = e.executable ? 0100755 : 0100644;
    zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, mode << 16);
    // The fastest deflate level: programs with their symbols shrink about as well, in a fraction of the time.
    zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
  }
  if (zip_close(archive) != 0) {
    *error = "cannot write " + path + ": " + QString::fromUtf8(zip_strerror(archive));
    zip_discard(archive);
    return false;
  }
  return true;
}

bool copyBeside(const QString &source, const QString &target, QString *error) {
  QFile::remove(target);
  if (!QFile::copy(source, target)) {
    *error = "cannot copy " + source + " to " + target;
    return false;
  }
  return true;
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  QString outDir, bin = win::programDirectory(), installer;
  int disks = 1;
  for (int i = 0; i < args.size(); ++i) {
    const QString &a = args[i];
    if ((a == "--disks" || a == "--bin" || a == "--installer") && i + 1 < args.size()) {
      const QString value = args[++i];
      if (a == "--disks") {
        bool ok = false;
        disks = value.toInt(&ok);
        if (!ok || disks < 1 || disks > fileCount)
          return fail(QString("--disks wants a number from 1 to %1").arg(fileCount));
      } else if (a == "--bin") {
        bin = value;
      } else {
        installer = value;
      }
    } else if (!a.startsWith("--") && outDir.isEmpty()) {
      outDir = a;
    } else {
      return fail("usage: mkmedium OUTDIR [--disks N] [--bin FOLDER] [--installer FILE]");
    }
  }
  if (outDir.isEmpty())
    return fail("usage: mkmedium OUTDIR [--disks N] [--bin FOLDER] [--installer FILE]");
  if (installer.isEmpty())
    installer = bin + "/morvane";
  if (!QDir().mkpath(outDir))
    return fail("cannot make " + outDir);

  std::vector<std::vector<Entry>> archives(static_cast<size_t>(disks));
  bool ok = false;
  const QByteArray installerData = readFile(installer, &ok);
  if (!ok)
    return fail("cannot read the installer " + installer);
  archives[0].push_back({"xyzzy.exe", installerData, true});

  QByteArray list;
  for (int i = 0; i < fileCount; ++i) {
    const MediumFile &f = installFiles[i];
    const int disk = 1 + i * disks / fileCount;
    Entry entry{f.name, {}, false};
    if (f.source) {
      const QString source = bin + "/" + f.source;
      entry.data = readFile(source, &ok);
      if (!ok)
        return fail("cannot read " + source);
      entry.executable = QFileInfo(source).isExecutable();
    } else {
      entry.data = QByteArray(f.name) + ": part of the original installation; not used on this platform.\r\n";
    }
    archives[size_t(disk - 1)].push_back(entry);
    list += QByteArray::number(disk) + "-" + f.name + "\r\n";
  }

  QString error;
  for (int d = 0; d < disks; ++d)
    if (!writeArchive(outDir + QString("/files%1.zip").arg(d + 1), archives[size_t(d)], &error))
      return fail(error);
  QFile listFile(outDir + "/files.lst");
  if (!listFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || listFile.write(list) != list.size() ||
      !listFile.flush())
    return fail("cannot write " + listFile.fileName());
  listFile.close();
  if (!copyBeside(bin + "/setup", outDir + "/setup", &error) ||
      !copyBeside(bin + "/uzdll20.dll", outDir + "/uzdll20.dll", &error))
    return fail(error);
  return 0;
}
