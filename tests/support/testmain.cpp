// The test programs' entry: a headless QApplication in fresh private folders.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "testfolders.h"

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  qvtest::useFreshFolders();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
