#include "Ugfunct.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "vcl.h"
#include "win.h"

using namespace vcl;

namespace {

// The Linux folder behind the scratch folder, or an empty text when none can be named.
QString scratchFolder() {
  const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
  if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
    return QDir(runtime).filePath(QStringLiteral("qv"));
  return win::toLinuxPath(QStringLiteral("C:\\TEMP"));
}

} // namespace

QString GetScratchDir() {
  const QString folder = scratchFolder();
  const bool made = !folder.isEmpty() && QDir().mkpath(folder) &&
                    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner);
  if (!made) {
    MessageDlg("Graphics Pad Error - Unable to determine \"Scratch Directory\".", mtInformation, mbOK, 0);
    return folder.isEmpty() ? QStringLiteral("C:\\TEMP") : win::toWindowsPath(folder);
  }
  return win::toWindowsPath(folder);
}

QString TransferBitmap() { return GetScratchDir() + "\\" + TransferBitmapName; }
