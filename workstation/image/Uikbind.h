// The binding table of the two kits: each library is opened by its file name at start-up and its
// functions are bound by name, held for the whole run and released by the exit steps.
#pragma once

#include <QString>

#include "host.h"
#include "ikdsp16.h"
#include "win.h"

// The 64 imaging-kit names in the order they are looked up.
#define IK_BINDING_ORDER(X)                                                                          \
  X(ikAddSystemColors) X(ikAppendTiff) X(ikArc) X(ikAssign) X(ikBitmapToDib) X(ikBlur)               \
  X(ikBrightCont) X(ikChord) X(ikClear) X(ikColorReplace) X(ikCountImages) X(ikCountSystemColors)    \
  X(ikCreatePalette) X(ikDibToBitmap) X(ikDitherPal) X(ikDumpControl) X(ikDuplicateDib)              \
  X(ikDuplicatePalette) X(ikExtractEdges) X(ikGamma) X(ikGetColor) X(ikGetColorCount)                \
  X(ikGetColorCountArray) X(ikGetHorzSBHeight) X(ikGetPalColor) X(ikGetPalIndex) X(ikGetPalette)     \
  X(ikGetScanLine) X(ikGetVertSBWidth) X(ikGrayScale) X(ikIncreaseColors) X(ikInit) X(ikLoad)        \
  X(ikLoadCallback) X(ikLoadCursor) X(ikLoadPegasus) X(ikLoadPal) X(ikMaskCopy) X(ikMatrixFilter)    \
  X(ikMirror) X(ikNegate) X(ikOptimizePal) X(ikRect) X(ikReduceColors) X(ikReduceColorsCallback)     \
  X(ikRemapPal) X(ikRePos) X(ikRotate) X(ikRoundRect) X(ikPie) X(ikPolygon) X(ikPolyLine)            \
  X(ikPutScanLine) X(ikScreenToImageX) X(ikScreenToImageY) X(ikSetPalColor) X(ikSetScreenPal)        \
  X(ikSharpen) X(ikSoften) X(ikStore) X(ikStorePal) X(ikTextDraw) X(ikVerify) X(ikView)

// The 31 names the program calls; the other 33 are those of IK_UNSUPPORTED_LIST.
#define IK_CALLED_LIST(X)                                                                            \
  X(ikAssign) X(ikBlur) X(ikBrightCont) X(ikClear) X(ikDitherPal) X(ikExtractEdges) X(ikGamma)       \
  X(ikGetColorCount) X(ikGetPalette) X(ikGetScanLine) X(ikGrayScale) X(ikIncreaseColors) X(ikInit)   \
  X(ikLoad) X(ikLoadPal) X(ikMaskCopy) X(ikMatrixFilter) X(ikMirror) X(ikNegate) X(ikReduceColors)   \
  X(ikRemapPal) X(ikRotate) X(ikPutScanLine) X(ikScreenToImageX) X(ikScreenToImageY)                 \
  X(ikSetScreenPal) X(ikSharpen) X(ikSoften) X(ikStore) X(ikStorePal) X(ikTextDraw)

// Called as ImagingKit.ikLoad(PicBuf1->ControlHandle()).
struct TImagingKit {
  win::HMODULE Library = nullptr;
  vbx::Kit Controls; // creates the PicBuf controls
#define QV_IK_CALLED_MEMBER(name) decltype(&::name) name = nullptr;
  IK_CALLED_LIST(QV_IK_CALLED_MEMBER)
#undef QV_IK_CALLED_MEMBER
#define QV_IK_UNSUPPORTED_MEMBER(name) IkUnsupportedFn name = nullptr;
  IK_UNSUPPORTED_LIST(QV_IK_UNSUPPORTED_MEMBER)
#undef QV_IK_UNSUPPORTED_MEMBER
};

struct TChartKit {
  win::HMODULE Library = nullptr;
  vbx::Kit Controls; // creates the ChartFX20 control of the histogram window
};

extern TImagingKit ImagingKit;
extern TChartKit ChartKit;

inline const QString ImagingKitFileName = QStringLiteral("ikdsp16.vbx");
inline const QString ChartKitFileName = QStringLiteral("chart2fx.vbx");

// Open the kit and bind it. False, with *message naming the library or the missing name, when
// something is missing; the library is then released again and the table left empty. Neither
// registers an exit step: the start-up does that.
bool BindImagingKit(QString *message = nullptr, const QString &fileName = ImagingKitFileName);
void FreeImagingKit();
bool BindChartKit(QString *message = nullptr, const QString &fileName = ChartKitFileName);
void FreeChartKit();
