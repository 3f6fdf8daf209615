// Fresh private folders for the drive map, the runtime directory and the XDG folders, so that no
// test sees another's files or the developer's own. Both test mains call this first.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace qvtest {

inline void useFreshFolders() {
  static QTemporaryDir root;
  const QString base = root.path();
  QDir().mkpath(base + "/runtime");
  QDir().mkpath(base + "/drive");
  QFile::setPermissions(base + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  setenv("XDG_RUNTIME_DIR", (base + "/runtime").toLocal8Bit().constData(), 1);
  setenv("QV_ROOT", (base + "/drive").toLocal8Bit().constData(), 1);
  setenv("XDG_DATA_HOME", (base + "/data").toLocal8Bit().constData(), 1);
  setenv("XDG_CONFIG_HOME", (base + "/config").toLocal8Bit().constData(), 1);
  setenv("XDG_STATE_HOME", (base + "/state").toLocal8Bit().constData(), 1);
}

} // namespace qvtest
