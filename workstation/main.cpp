// The program block of the workstation. It reads no arguments.
#include <QApplication>

#include "frame/Uprogram.h"

int main(int, char **argv) {
  int argc = 1;
  QApplication app(argc, argv);
  return veldra::RunProgram();
}
