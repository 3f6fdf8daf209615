// placeholder until the named filters land
#include "Ufilters.h"

void BuildFiltersPage(QWidget *) {}
