/*
 * Turns indexed property reads and writes into operations on a value table and a colour table that
 * are opened and closed independently. set() splits the index, passes the write to a helper that
 * validates before it stores, and tells the caller whether to repaint. The selected series links
 * the calls: ThisSerie sets it, Value reads and writes use it, and opening a value table returns
 * it to 0.
 */
#include "chartdata.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

namespace cfx {

namespace {

// Dark and bright tones first, so that neighbouring series stay apart.
constexpr std::array<uint32_t, 12> kDefaults = {
    0x00800000, 0x00008000, 0x00000080, 0x00808000, 0x00800080, 0x00008080,
    0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFF00, 0x00FF00FF, 0x0000FFFF};

struct Address {
  int32_t property;
  int32_t element;
};

// Index 67108871 is 4 * 2^24 + 7 and splits into property 4, element 7. The mask keeps elements
// between 0 and 2^24 - 1, so callers need no test for negative ones.
Address split(int32_t index) {
  // Negative indexes name no property; keep them out of the element arithmetic.
  if (index < 0) return {-1, 0};
  return {index >> CFX_ELEMENT_BITS, index & ((1 << CFX_ELEMENT_BITS) - 1)};
}

} // namespace

uint32_t defaultColor(int series) { return kDefaults[static_cast<size_t>(series) % kDefaults.size()]; }

uint32_t ChartData::colorOf(int s) const {
  return s >= 0 && static_cast<size_t>(s) < colors.size() ? colors[static_cast<size_t>(s)] : defaultColor(s);
}

int32_t ChartData::set(int32_t index, const VbxValue &in, bool &redraw) {
  redraw = false;
  const Address a = split(index);
  switch (a.property) {
  case CFXP_OPENDATA:
    if (a.element == CFX_COD_VALUES) return openValues(in);
    if (a.element == CFX_COD_COLORS) return openColors(in);
    return VBX_E_PROPERTY;
  case CFXP_CLOSEDATA:
    if (a.element != CFX_COD_VALUES && a.element != CFX_COD_COLORS) return VBX_E_PROPERTY;
    if (in.type != VBX_T_INT) return VBX_E_VALUE;
    (a.element == CFX_COD_VALUES ? valuesOpen : colorsOpen) = false;
    redraw = true;
    return VBX_OK;
  case CFXP_THISSERIE: {
    if (a.element != 0) return VBX_E_PROPERTY;
    if (in.type != VBX_T_INT) return VBX_E_VALUE;
    // The colour table counts too, so a series can be selected that the value table lacks: with 2
    // value series and 5 colours, 4 is accepted. setValue() and get() therefore check the
    // selection again.
    const int64_t limit = std::max<int64_t>(nSeries, static_cast<int64_t>(colors.size()));
    if (in.i < 0 || in.i >= limit) return VBX_E_VALUE;
    selected = in.i;
    return VBX_OK;
  }
  case CFXP_VALUE:
    return setValue(a.element, in, redraw);
  case CFXP_COLOR:
    return setColor(a.element, in, redraw);
  default:
    return VBX_E_PROPERTY;
  }
}

int32_t ChartData::openValues(const VbxValue &in) {
  if (in.type != VBX_T_INT) return VBX_E_VALUE;
  // 0x000A0003 asks for 3 series of 10 points. The unsigned cast keeps point counts above 32767,
  // which make in.i negative, from shifting down as negative numbers.
  const uint32_t packed = static_cast<uint32_t>(in.i);
  const int s = static_cast<int>(packed & 0xFFFFu);
  const int p = static_cast<int>(packed >> 16);
  // The product is taken in 64 bits because 65535 * 65535 overflows an int. Testing before any
  // member changes leaves the old table whole on refusal.
  if (static_cast<int64_t>(s) * p > CFX_MAX_VALUES) return VBX_E_VALUE;
  // The new table takes the old one's place whole: no value of the last feed survives.
  values.assign(static_cast<size_t>(s) * p, 0.0f);
  nSeries = s;
  nPoints = p;
  selected = 0;
  valuesOpen = true;
  return VBX_OK;
}

int32_t ChartData::openColors(const VbxValue &in) {
  if (in.type != VBX_T_INT) return VBX_E_VALUE;
  if (in.i < 0 || in.i > CFX_MAX_SERIES) return VBX_E_VALUE;
  const size_t kept = colors.size();
  // Shrinking drops the colours past the new end; growing again later gives those series their
  // defaults.
  colors.resize(static_cast<size_t>(in.i));
  for (size_t k = kept; k < colors.size(); ++k) colors[k] = defaultColor(static_cast<int>(k));
  colorsOpen = true;
  return VBX_OK;
}

int32_t ChartData::setValue(int32_t point, const VbxValue &in, bool &redraw) {
  double v;
  if (in.type == VBX_T_REAL) v = in.r;
  else if (in.type == VBX_T_INT) v = in.i;
  else return VBX_E_VALUE;
  // A double beyond single precision has no float to become; the scale cannot take NaN.
  if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return VBX_E_VALUE;
  if (selected >= nSeries || point >= nPoints) return VBX_E_VALUE;
  // With 10 points per series, point 3 of series 2 lands at 2 * 10 + 3 = 23.
  values[static_cast<size_t>(selected) * nPoints + point] = static_cast<float>(v);
  redraw = !valuesOpen;
  return VBX_OK;
}

int32_t ChartData::setColor(int32_t series, const VbxValue &in, bool &redraw) {
  if (in.type != VBX_T_INT) return VBX_E_VALUE;
  if (static_cast<size_t>(series) >= colors.size()) return VBX_E_VALUE;
  colors[static_cast<size_t>(series)] = static_cast<uint32_t>(in.i);
  redraw = !colorsOpen;
  return VBX_OK;
}

int32_t ChartData::get(int32_t index, VbxValue &out) const {
  const Address a = split(index);
  out = VbxValue{};
  out.type = VBX_T_INT;
  switch (a.property) {
  case CFXP_OPENDATA:
    if (a.element == CFX_COD_VALUES) {
      out.i = static_cast<int32_t>(static_cast<uint32_t>(nSeries) | (static_cast<uint32_t>(nPoints) << 16));
      return VBX_OK;
    }
    if (a.element == CFX_COD_COLORS) {
      out.i = static_cast<int32_t>(colors.size());
      return VBX_OK;
    }
    break;
  case CFXP_THISSERIE:
    if (a.element != 0) break;
    out.i = selected;
    return VBX_OK;
  case CFXP_VALUE:
    if (selected >= nSeries || a.element >= nPoints) return VBX_E_VALUE;
    out.type = VBX_T_REAL;
    out.r = value(selected, a.element);
    return VBX_OK;
  case CFXP_COLOR:
    // The limit is fixed rather than the table's size, because colorOf() supplies the default past
    // the table's end.
    if (a.element >= CFX_MAX_SERIES) return VBX_E_VALUE;
    out.i = static_cast<int32_t>(colorOf(a.element));
    return VBX_OK;
  default:
    break;
  }
  out.type = VBX_T_NONE;
  return VBX_E_PROPERTY;
}

} // namespace cfx
