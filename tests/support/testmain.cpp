// The test programs' entry: a headless QApplication, and fresh private folders for the drive map
// and the runtime directory so that no test sees another's files or the developer's own.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QTemporaryDir root;
  const QString base = root.path();
  QDir().mkpath(base + "/runtime");
  QDir().mkpath(base + "/drive");
  QFile::setPermissions(base + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  setenv("XDG_RUNTIME_DIR", (base + "/runtime").toLocal8Bit().constData(), 1);
  setenv("QV_ROOT", (base + "/drive").toLocal8Bit().constData(), 1);
  setenv("XDG_DATA_HOME", (base + "/data").toLocal8Bit().constData(), 1);
  setenv("XDG_CONFIG_HOME", (base + "/config").toLocal8Bit().constData(), 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
