// The installer's program block. It reads no arguments.
#include <QApplication>

#include "Morvane.h"

int main(int, char **argv) {
  int argc = 1;
  QApplication app(argc, argv);
  return install::RunProgram();
}
