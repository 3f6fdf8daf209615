// The entry of the test programs that run in a real window: their own X server, the xcb
// platform, then the same fresh folders as every other test program.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "testfolders.h"
#include "xserver.h"

int main(int argc, char **argv) {
  // Listing the tests (CTest's discovery at build time) needs no display.
  bool listing = false;
  for (int i = 1; i < argc; ++i)
    listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
  qvtest::useFreshFolders();
  if (listing) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  } else {
    QString error;
    if (!qvtest::startXServer(&error)) {
      std::fprintf(stderr, "No X server for the real-window tests: %s\n", error.toLocal8Bit().constData());
      return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
  int result = 0;
  {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  qvtest::stopXServer();
  return result;
}
