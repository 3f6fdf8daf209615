/* The imaging kit "ikdsp16.vbx": the PicBuf control (through the control interface of vbx.h) and
 * the 64 ik functions, bound by name. Every function takes the control's handle first.
 *
 * Results: IK_OK (0) on success; a negative IK_E_* on failure, in which case the image is left as it
 * was. Functions that return a value (ikGetColorCount, ikScreenToImageX/Y) say so below. The 33
 * functions that the workstation never calls are exported for the binding table and answer
 * IK_E_NOTSUPPORTED without touching anything. */
#ifndef QV_IKDSP16_H
#define QV_IKDSP16_H

#include "vbx.h"

#ifdef __cplusplus
extern "C" {
#endif

#define IK_CLASS_PICBUF "PicBuf"

enum IkResult {
  IK_OK = 0,
  IK_E_HANDLE = -1,       /* no such control */
  IK_E_NOIMAGE = -2,      /* the control holds no image */
  IK_E_ARG = -3,          /* an argument out of range */
  IK_E_DEPTH = -4,        /* the operation does not take this colour depth */
  IK_E_MEMORY = -5,       /* the image would be too large */
  IK_E_FILE = -6,         /* the file could not be opened, read or written */
  IK_E_FORMAT = -7,       /* unknown extension, or a damaged or unsupported file */
  IK_E_NOTSUPPORTED = -8, /* a function this kit does not provide */
  IK_E_CLIPBOARD = -9     /* nothing usable on the clipboard */
};

/* Limits on any image the kit makes or reads */
#define IK_MAX_DIM 32767
#define IK_MAX_PIXELS (512L * 1024L * 1024L)

/* One scan-line element: red, green, blue, 0 (palette index in byte 0 for 8 bits or fewer) */
typedef struct IkPixel {
  uint8_t r, g, b, a;
} IkPixel;
#define IK_SCANLINE_ELEMENTS 1801 /* elements 1..width carry the row; element 0 none */

/* PicBuf property indices */
enum IkProp {
  IKP_BACKCOLOR = 5,
  IKP_FORECOLOR = 13,
  IKP_ASSIGNMODE = 25,
  IKP_AUTOSCALE = 26,
  IKP_AUTOSIZE = 27,
  IKP_IMAGEBITSPERPIXEL = 29, /* read only */
  IKP_COPYDIB = 30,
  IKP_COPYSELECTION = 31,
  IKP_IMAGEPRESENT = 32, /* read only: 1 with an image */
  IKP_FILENAME = 37,
  IKP_FONTBOLD = 38,
  IKP_FONTITALIC = 39,
  IKP_FONTNAME = 40,
  IKP_FONTTRANSPARENT = 41,
  IKP_FONTSIZE = 42, /* points, real */
  IKP_FONTSTRIKETHRU = 43,
  IKP_FONTUNDERLINE = 44,
  IKP_IMAGECOMPRESSION = 45,
  IKP_LOADHEIGHT = 50,
  IKP_LOADOPTIONS = 51,
  IKP_LOADSCALE = 53,
  IKP_LOADWIDTH = 54,
  IKP_PASTEDIB = 58,
  IKP_PASTESELECTION = 59,
  IKP_PRINTHEIGHT = 61,
  IKP_PRINTLEFT = 62,
  IKP_PRINTTOP = 63,
  IKP_PRINTWIDTH = 64,
  IKP_PRINTTODC = 65, /* write a QPainter* (VBX_T_PTR) to print into it */
  IKP_RESIZEMODE = 66,
  IKP_SCALEIMAGE = 67,
  IKP_SCALESCREEN = 68,
  IKP_SCROLLBARS = 70,
  IKP_SELECTHEIGHT = 72,
  IKP_SELECTLEFT = 73,
  IKP_SELECTTOP = 74,
  IKP_SELECTWIDTH = 75,
  IKP_TEXT = 77,
  IKP_TEXTALIGNMENT = 78,
  IKP_TEXTAUTOSIZE = 79,
  IKP_TEXTMULTILINE = 82,
  IKP_XORIGIN = 85,
  IKP_IMAGEWIDTHPX = 86, /* read only */
  IKP_YORIGIN = 87,
  IKP_IMAGEHEIGHTPX = 88 /* read only */
};

/* ---- the 31 functions the workstation calls ---- */
VBX_EXPORT int32_t ikAssign(VBX_HCTL dest, int32_t destFlag, VBX_HCTL source, int32_t selectionOnly);
VBX_EXPORT int32_t ikBlur(VBX_HCTL h);
VBX_EXPORT int32_t ikBrightCont(VBX_HCTL h, double brightness, double contrast);
VBX_EXPORT int32_t ikClear(VBX_HCTL h);
VBX_EXPORT int32_t ikDitherPal(VBX_HCTL h, VBX_HCTL palette);
VBX_EXPORT int32_t ikExtractEdges(VBX_HCTL h, int32_t amount);
VBX_EXPORT int32_t ikGamma(VBX_HCTL h, double gamma);
VBX_EXPORT int32_t ikGetColorCount(VBX_HCTL h); /* colours used, or a negative IK_E_* */
VBX_EXPORT int32_t ikGetPalette(VBX_HCTL h, uint32_t *table256);
VBX_EXPORT int32_t ikGetScanLine(VBX_HCTL h, int32_t row, IkPixel *line1801);
VBX_EXPORT int32_t ikGrayScale(VBX_HCTL h);
VBX_EXPORT int32_t ikIncreaseColors(VBX_HCTL h, int32_t bits);
VBX_EXPORT int32_t ikInit(VBX_HCTL h, int32_t bits, int32_t width, int32_t height, uint32_t colour);
VBX_EXPORT int32_t ikLoad(VBX_HCTL h);
VBX_EXPORT int32_t ikLoadPal(VBX_HCTL h);
VBX_EXPORT int32_t ikMaskCopy(VBX_HCTL dest, VBX_HCTL source, VBX_HCTL mask);
VBX_EXPORT int32_t ikMatrixFilter(VBX_HCTL h, int32_t size, const int16_t *values, int32_t scale,
                                  int32_t norm, int32_t offset);
VBX_EXPORT int32_t ikMirror(VBX_HCTL h, int32_t horizontal, int32_t vertical);
VBX_EXPORT int32_t ikNegate(VBX_HCTL h);
VBX_EXPORT int32_t ikReduceColors(VBX_HCTL h, int32_t colours, int32_t a, int32_t b, int32_t c);
VBX_EXPORT int32_t ikRemapPal(VBX_HCTL h, VBX_HCTL palette);
VBX_EXPORT int32_t ikRotate(VBX_HCTL h, int32_t degrees, uint32_t fill);
VBX_EXPORT int32_t ikPutScanLine(VBX_HCTL h, int32_t row, const IkPixel *line1801);
VBX_EXPORT int32_t ikScreenToImageX(VBX_HCTL h, int32_t x); /* image coordinate */
VBX_EXPORT int32_t ikScreenToImageY(VBX_HCTL h, int32_t y);
VBX_EXPORT int32_t ikSetScreenPal(VBX_HCTL h);
VBX_EXPORT int32_t ikSharpen(VBX_HCTL h, int32_t amount);
VBX_EXPORT int32_t ikSoften(VBX_HCTL h, int32_t amount);
VBX_EXPORT int32_t ikStore(VBX_HCTL h);
VBX_EXPORT int32_t ikStorePal(VBX_HCTL h);
VBX_EXPORT int32_t ikTextDraw(VBX_HCTL h);

/* ---- the 33 functions bound and never called: each answers IK_E_NOTSUPPORTED ---- */
typedef int32_t (*IkUnsupportedFn)(VBX_HCTL h);
#define IK_UNSUPPORTED_LIST(X)                                                                       \
  X(ikAddSystemColors) X(ikAppendTiff) X(ikArc) X(ikBitmapToDib) X(ikChord) X(ikColorReplace)        \
  X(ikCountImages) X(ikCountSystemColors) X(ikCreatePalette) X(ikDibToBitmap) X(ikDumpControl)       \
  X(ikDuplicateDib) X(ikDuplicatePalette) X(ikGetColor) X(ikGetColorCountArray) X(ikGetHorzSBHeight) \
  X(ikGetPalColor) X(ikGetPalIndex) X(ikGetVertSBWidth) X(ikLoadCallback) X(ikLoadCursor)            \
  X(ikLoadPegasus) X(ikOptimizePal) X(ikRect) X(ikReduceColorsCallback) X(ikRePos) X(ikRoundRect)    \
  X(ikPie) X(ikPolygon) X(ikPolyLine) X(ikSetPalColor) X(ikVerify) X(ikView)
#define IK_DECLARE_UNSUPPORTED(name) VBX_EXPORT int32_t name(VBX_HCTL h);
IK_UNSUPPORTED_LIST(IK_DECLARE_UNSUPPORTED)
#undef IK_DECLARE_UNSUPPORTED

#ifdef __cplusplus
}
#endif

#endif
