/* The chart kit "chart2fx.vbx": the ChartFX20 control, a line chart fed through indexed properties
 * by way of the control interface of vbx.h.
 *
 * Indexed properties. A property that takes an element is addressed by one 32-bit index that
 * carries both: CFX_INDEX(property, element) = property * 2^24 + element. A property without
 * elements (ThisSerie) is CFX_INDEX(CFXP_THISSERIE, 0). Any other index answers VBX_E_PROPERTY.
 *
 *   OpenData[1]  write VBX_T_INT: low 16 bits the number of series, high 16 bits the number of
 *                points per series (both unsigned). Replaces the whole value table with a new one
 *                of zeros and selects series 0. Series x points above CFX_MAX_VALUES: VBX_E_VALUE,
 *                the old table stays. Read: the packed size of the current table.
 *   OpenData[3]  write VBX_T_INT n (0 .. CFX_MAX_SERIES): opens the colour table for n series.
 *                Colours already given to series below n are kept, the others take the default
 *                colour of their series. Read: n. Colours live apart from the value table: a new
 *                value table keeps them.
 *   CloseData[1] write VBX_T_INT (the value is ignored): ends the value feed; the chart redraws.
 *   CloseData[3] write VBX_T_INT (ignored): ends the colour feed; the chart redraws.
 *                CloseData cannot be read.
 *   ThisSerie    write VBX_T_INT n: selects series n (from 0) for the following Value writes;
 *                n must be below the larger of the value table's and the colour table's series
 *                counts. Read: the selected series.
 *   Value[i]     write VBX_T_REAL (or VBX_T_INT): point i of the selected series, kept as a
 *                single-precision real; i below the points per series, the value finite and
 *                within single precision. Read VBX_T_REAL: the value as kept.
 *   Color[k]     write VBX_T_INT $00BBGGRR: colour of series k, k below the colour table's n.
 *                Read: the colour series k is drawn with (its default if never given), for any
 *                k below CFX_MAX_SERIES.
 *
 * Writes that fall outside the tables, or carry the wrong value type, answer VBX_E_VALUE and change
 * nothing. Writes between OpenData and CloseData do not redraw; the chart redraws on CloseData. */
#ifndef QV_CHART2FX_H
#define QV_CHART2FX_H

#include "vbx.h"

#ifdef __cplusplus
extern "C" {
#endif

#define CFX_CLASS_CHART "ChartFX20"

enum CfxProp {
  CFXP_OPENDATA = 1,
  CFXP_CLOSEDATA = 2,
  CFXP_THISSERIE = 3,
  CFXP_VALUE = 4,
  CFXP_COLOR = 5
};

/* Elements of OpenData and CloseData */
enum CfxData {
  CFX_COD_VALUES = 1,
  CFX_COD_COLORS = 3
};

#define CFX_ELEMENT_BITS 24
#define CFX_INDEX(property, element) ((int32_t)((property) * (1 << CFX_ELEMENT_BITS) + (element)))

#define CFX_MAX_SERIES 65535
#define CFX_MAX_POINTS 65535
#define CFX_MAX_VALUES (4L * 1024L * 1024L) /* series x points of one value table */

#ifdef __cplusplus
}
#endif

#endif
