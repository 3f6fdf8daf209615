// The chart's tables as the properties see them: the value table (series x points of
// single-precision reals) and the series colour table. No drawing here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "chart2fx.h"

namespace cfx {

// The colour a series is drawn with until it is given one.
uint32_t defaultColor(int series);

class ChartData {
public:
  int series() const { return nSeries; }
  int points() const { return nPoints; }
  float value(int s, int p) const { return values[static_cast<size_t>(s) * nPoints + p]; }
  uint32_t colorOf(int s) const;

  // Property access by index. Results are VBX_OK or a VBX_E_*; set() says through redraw
  // whether the chart must repaint.
  int32_t set(int32_t index, const VbxValue &in, bool &redraw);
  int32_t get(int32_t index, VbxValue &out) const;

private:
  int32_t openValues(const VbxValue &in);
  int32_t openColors(const VbxValue &in);
  int32_t setValue(int32_t point, const VbxValue &in, bool &redraw);
  int32_t setColor(int32_t series, const VbxValue &in, bool &redraw);

  int nSeries = 0, nPoints = 0;
  std::vector<float> values;    // series-major
  std::vector<uint32_t> colors; // as written; the colour table's size is its n
  int selected = 0;
  bool valuesOpen = false, colorsOpen = false;
};

} // namespace cfx
