// The named filters: one button each on the frame's right pad page "Filters".
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class QWidget;

using TKernel5x5 = std::array<int16_t, 25>; // row by row

struct TNamedFilter {
  const char *name;    // the button's name
  const char *caption; // empty: the button shows a drawn arrow instead
  const char *hint;
  TKernel5x5 kernel;
  int16_t scale, norm, offset;
};

// The fourteen filters in button order: two columns, the left one first in each row.
const std::vector<TNamedFilter> &NamedFilters();

// The kernel of the last named filter applied while an image window was open.
extern TKernel5x5 PresetKernel;

// Applies a 5 x 5 kernel with its factors to the active image; nothing happens without an image.
void ApplyPresetKernel(const TKernel5x5 &kernel, int16_t scale, int16_t norm, int16_t offset);

// Puts the fourteen filter buttons on the page.
void BuildFiltersPage(QWidget *page);
