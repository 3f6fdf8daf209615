// The shared library is the whole of ikcore; this file only gives the module a translation unit.
#include "ikdsp16.h"
