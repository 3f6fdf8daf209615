// The pad's drawing state and drawing routines, the mouse tools' shared state, and the folder of
// the transfer bitmap. Every routine draws through the canvas of a pad picture.
#pragma once

#include <QRect>
#include <QString>
#include <cstdint>
#include <vector>

#include "Ugstate.h"
#include "vcl_canvas.h"

// ---- drawing state, program-wide ----

extern int16_t PadBrushShape;         // 1..6, the copying tools' brush shape; 6
extern vcl::TCopyMode PadCopyMode;    // the copy mode of MainImage's canvas; SRCCOPY
extern uint8_t PadHatchStyle;         // brush style ordinal; 7 (bsDiagCross)
extern int16_t PadHatchWidth;         // 2..80, the spray-hatch shape; 80
extern int16_t PadHatchHeight;        // 2..80; 80
extern uint8_t PadPenMode;            // pen mode ordinal; 4 (pmCopy)
extern bool RubTuneSkip;              // inside RubTune: leave the current pixel unwritten
// PadPenStyle (psClear, never anything else) and PadColour (brush and pen colour, clAqua) are
// the buffer store's shared globals (Ubackgnd.h), set at start-up.

// ---- mouse-tool state, program-wide ----

// CloneAnchor (the clone source point), CloneOffset (the anchor minus the last clone press) and
// FloodSample (the flood tools' colour, clAqua) are the buffer store's too (Ubackgnd.h).
extern vcl::TColor PickedColour;      // read by the pick press, applied at its release

// ---- the options the routines and the tools draw by ----

// A colour channel of the rub-tune: values from lower to upper are in range; bias is added.
struct PadTuneChannel {
  int Upper = 0;
  int Lower = 0;
  int Bias = 0;
};

// The rub-tune brush: its size, whether it alters the pixels within the channels' ranges or those
// outwith them, and the red, green and blue channels.
struct PadTuneOptions {
  int BrushSize = 20;
  bool WithinRange = true;
  PadTuneChannel Channels[3];
};

// What the tools and the drawing routines read of the pad's options as they work: the spray's
// size, droplet and density, whether rub-tune strokes build on each other, the custom hatch
// pattern a grab fills, whether the hatch is square and whether the brush uses the custom pattern,
// and the rub-tune brush.
struct PadToolOptions {
  int SpraySize = 40;
  int DropletSize = 1;
  int SprayDensity = 2;
  bool Cumulative = false;
  vcl::TImage *HatchPattern = nullptr;
  bool SquareBrush = false;
  bool CustomBrush = false;
  PadTuneOptions Tune;
};

// The options as the pad's options form holds them now; the defaults while there is no form. The
// form's own code fills them (Ugset.cpp): no routine and no tool reads the form's controls.
PadToolOptions PadOptionsNow();

// ---- routines ----

// The rectangles of a brush shape around (x, y), in the order they are copied; none outside 1..6.
std::vector<QRect> BrushShapeRects(int shape, int x, int y);
// Copies the shape's rectangles from source to destination under the destination's copy mode;
// with useOffset the source rectangles are shifted by (dx, dy).
void CopyBrushShape(vcl::TImage *destination, vcl::TImage *source, int x, int y, int shape, int dx, int dy,
                    bool useOffset);
// destination := a copy of source's picture, then ApplyPadTools(MainImage) by the options now.
void RestorePicture(vcl::TImage *destination, vcl::TImage *source);
// One burst: 4 x density dots within size div 4 of the point, each a pixel of the colour
// (droplet 1) or an ellipse droplet x droplet with the canvas's pen and brush.
void SprayDots(vcl::TImage *picture, int x, int y, vcl::TColor colour, int size, int droplet, int density);
// The spray's generator: reseeded from the clock by each spray press; tests seed it themselves.
void ReseedSprayFromClock();
void SeedSpray(uint32_t seed);
// A hatch rectangle (square) or ellipse width x height centred on the point.
void DrawHatchShape(vcl::TImage *picture, int x, int y, int width, int height, bool square);
// The 8 x 8 pixels right of and below the point into the pattern.
void GrabHatchPattern(vcl::TImage *source, vcl::TImage *pattern, int x, int y);
vcl::TColor PickPixelColour(vcl::TImage *picture, int x, int y);
// One rub-tune dab from source into destination, by the rub-tune brush's options.
void RubTune(vcl::TImage *destination, int x, int y, vcl::TImage *source, const PadTuneOptions &tune);
// style 0 surface, 1 border; with the canvas's brush.
void FloodAtPoint(vcl::TImage *picture, int x, int y, vcl::TColor colour, int style);
// Gives the picture's canvas the drawing state; the brush takes the custom hatch pattern where the
// options say so.
void ApplyPadTools(vcl::TImage *picture, const PadToolOptions &options);
// The same by the options now (PadOptionsNow).
void ApplyPadTools(vcl::TImage *picture);
// PadColour := colour, applied to MainImage by the options now, and shown.
void SetPadColour(vcl::TColor colour);
// Shows the colour in the pad options' previews and tune bounds and on the frame.
void ShowPadColour(vcl::TColor colour);

// ---- the transfer bitmap's folder ----

// The folder of the transfer bitmap, in Windows form. It is a private per-user folder made with
// mode 0700: "qv" in the runtime directory ($XDG_RUNTIME_DIR) when there is one, else C:\TEMP of
// the private drive. Never the program's folder, which may be shared or read-only. When the folder
// cannot be made the person is told, and the name is returned all the same.
QString GetScratchDir();

// The transfer bitmap's name in the scratch folder, and the whole path (Windows form).
inline const QString TransferBitmapName = QStringLiteral("qwelmarp.BMP");
QString TransferBitmap();
