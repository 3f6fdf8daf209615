// The shared library is the whole of chartcore; this file only gives the module a translation unit.
#include "chart2fx.h"
