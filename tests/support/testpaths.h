// Where the tests find the build's programs and kits, and the source tree's fixtures.
#pragma once
#include <QString>
#include <cstdlib>

namespace qvtest {
inline QString binDir() { const char *p = std::getenv("VELDRA_BIN"); return p ? QString::fromLocal8Bit(p) : QString("."); }
inline QString sourceDir() { const char *p = std::getenv("VELDRA_SOURCE"); return p ? QString::fromLocal8Bit(p) : QString(".."); }
inline QString kitPath(const char *file) { return binDir() + "/" + file; }
} // namespace qvtest
