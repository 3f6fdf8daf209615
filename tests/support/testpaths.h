// Where the tests find the build's programs and kits, and the source tree's fixtures.
#pragma once
#include <QString>
#include <cstdlib>

namespace qvtest {
inline QString binDir() {
  const char *p = std::getenv("VELDRA_BIN");
  return QString::fromLocal8Bit(p ? p : VELDRA_BIN_DIR);
}
inline QString sourceDir() {
  const char *p = std::getenv("VELDRA_SOURCE");
  return QString::fromLocal8Bit(p ? p : VELDRA_SOURCE_DIR);
}
inline QString kitPath(const char *file) { return binDir() + "/" + file; }
} // namespace qvtest
