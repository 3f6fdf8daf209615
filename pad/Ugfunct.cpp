/*
 * Holds the pad's drawing state and does its painting: brush-shape copies, spray bursts, hatch
 * shapes, tuned dabs and floods, drawn through the canvas of the picture handed in. The state
 * globals do nothing by themselves; ApplyPadTools copies them to a canvas, so a changed global
 * shows after the next such call. SetPadColour makes that call for the main picture and passes the
 * colour on to the options form and the frame. The last routines choose and make the folder on
 * which the transfer bitmap's path is built.
 */
#include "Ugfunct.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <random>

#include "Ughost.h"
#include "Ugmain.h"
#include "Ugset.h"
#include "vcl.h"
#include "win.h"

using namespace vcl;

int16_t PadBrushShape = 6;
TCopyMode PadCopyMode = SRCCOPY;
uint8_t PadHatchStyle = bsDiagCross;
int16_t PadHatchWidth = 80;
int16_t PadHatchHeight = 80;
uint8_t PadPenMode = pmCopy;
bool RubTuneSkip = false;
TColor PickedColour = clBlack;

namespace {

// One generator serves all sprays. Its fixed first seed gives the same dots on each run until
// SeedSpray replaces it.
std::mt19937 &sprayGenerator() {
  static std::mt19937 generator(12345u);
  return generator;
}

// A uniform integer in 0 .. n - 1, 0 when n is 0.
int sprayRandom(int n) {
  // The distribution needs a lower bound no greater than its upper one; n = 0 would ask for 0 ..
  // -1.
  if (n <= 0)
    return 0;
  return int(std::uniform_int_distribution<int>(0, n - 1)(sprayGenerator()));
}

TCanvas &canvasOf(TImage *picture) { return picture->Canvas(); }

} // namespace

std::vector<QRect> BrushShapeRects(int shape, int x, int y) {
  // w and h are half extents: r(10, 1) around (50, 50) runs from (40, 49) to (60, 51).
  const auto r = [x, y](int w, int h) { return TCanvas::Rect(x - w, y - h, x + w, y + h); };
  switch (shape) {
  case 1:
    return {r(2, 2)};
  case 2:
    return {r(1, 8)};
  case 3:
    return {r(8, 1)};
  case 4:
    return {r(10, 10)};
  case 5:
    // Overlapping bars, from wide and flat to tall and narrow, build a rough disc. Pixels near the
    // centre are copied several times, which shows under a copy mode that mixes source with
    // destination.
    return {r(3, 3), r(4, 2), r(5, 1), r(2, 4), r(1, 5)};
  case 6:
    return {r(7, 7), r(6, 8), r(4, 9), r(2, 10), r(8, 5), r(9, 3), r(10, 1)};
  default:
    return {};
  }
}

void CopyBrushShape(TImage *destination, TImage *source, int x, int y, int shape, int dx, int dy, bool useOffset) {
  TCanvas &to = canvasOf(destination);
  const TCanvas &from = canvasOf(source);
  const TDamageBatch batch(to.Owner());
  // The offset moves the source alone: with dx = 30 a brush at x = 100 paints what lies around x =
  // 130.
  for (const QRect &r : BrushShapeRects(shape, x, y))
    to.CopyRect(r, from, useOffset ? r.translated(dx, dy) : r);
}

void RestorePicture(TImage *destination, TImage *source) {
  destination->Picture()->Assign(source->Picture());
  // The state goes to the main picture even when destination is another one. Without a pad window
  // the copy alone is made.
  if (Main)
    ApplyPadTools(Main->MainImage);
}

void ReseedSprayFromClock() { SeedSpray(uint32_t(QDateTime::currentMSecsSinceEpoch())); }
void SeedSpray(uint32_t seed) { sprayGenerator().seed(seed); }

void SprayDots(TImage *picture, int x, int y, TColor colour, int size, int droplet, int density) {
  TCanvas &canvas = canvasOf(picture);
  const TDamageBatch batch(canvas.Owner());
  // Size 40 gives r = 10 and offsets 0 to 9 in each quadrant. Sizes below 4 give r = 0, which puts
  // all the dots on the point itself.
  const int r = size / 4;
  // One pass per quadrant, in this order: up-left, down-left, down-right, up-right.
  static constexpr int signs[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  for (const auto &sign : signs)
    for (int n = 0; n < density; ++n) {
      // Two statements fix the order of the draws; as arguments of one call their order would be
      // open, and a seed would no longer promise the same burst.
      const int a = sprayRandom(r);
      const int b = sprayRandom(r);
      const int px = x + sign[0] * a, py = y + sign[1] * b;
      // A droplet has its top left corner, not its centre, at the dot.
      if (droplet > 1)
        canvas.Ellipse(px, py, px + droplet, py + droplet);
      else
        canvas.SetPixels(px, py, colour);
    }
}

void DrawHatchShape(TImage *picture, int x, int y, int width, int height, bool square) {
  TCanvas &canvas = canvasOf(picture);
  // Integer division leans odd sizes to the right and down: width 5 at x = 10 spans 8 to 13.
  const int left = x - width / 2, top = y - height / 2;
  if (square)
    canvas.Rectangle(left, top, left + width, top + height);
  else
    canvas.Ellipse(left, top, left + width, top + height);
}

void GrabHatchPattern(TImage *source, TImage *pattern, int x, int y) {
  TCanvas &to = canvasOf(pattern);
  // Plain copying is set first, so that no mode left on the pattern's canvas mixes in the old
  // pattern.
  to.SetCopyMode(SRCCOPY);
  to.CopyRect(TCanvas::Rect(0, 0, 8, 8), canvasOf(source), TCanvas::Rect(x, y, x + 8, y + 8));
  pattern->Refresh();
}

TColor PickPixelColour(TImage *picture, int x, int y) { return canvasOf(picture).Pixels(x, y); }

void RubTune(TImage *destination, int x, int y, TImage *source, const PadTuneOptions &tune) {
  RubTuneSkip = false;
  const int size = tune.BrushSize;
  const int h = size / 2;
  const bool within = tune.WithinRange;
  const auto clamp = [](int v) { return v >= 255 ? 255 : v <= 0 ? 0 : v; };
  // While source and destination are different pictures, repeated dabs read unaltered pixels and
  // do not build on each other.
  const TCanvas &from = canvasOf(source);
  TCanvas &to = canvasOf(destination);
  const TDamageBatch batch(to.Owner());
  // The step of 2 tunes every second pixel both ways: size 20 covers -10 to +10 in 11 x 11 = 121
  // pixels.
  for (int i = 0; i <= size; i += 2)
    for (int j = 0; j <= size; j += 2) {
      const int px = x - h + j, py = y - h + i;
      const TColor c = from.Pixels(px, py);
      int v[3] = {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)};
      for (int k = 0; k < 3; ++k) {
        const PadTuneChannel &ch = tune.Channels[k];
        const bool inRange = ch.Lower <= v[k] && v[k] <= ch.Upper;
        // Within the range, one channel outside its bounds drops the whole pixel, even if another
        // was already biased. With bounds 100 to 150 and bias 10 throughout, (120, 120, 120)
        // becomes (130, 130, 130), but (120, 120, 200) is left unwritten.
        if (within) {
          if (inRange)
            v[k] = clamp(v[k] + ch.Bias);
          else
            RubTuneSkip = true;
        } else if (!inRange) {
          // Here the channels are judged singly: one inside its bounds keeps its value, and the
          // pixel is written regardless.
          v[k] = clamp(v[k] + ch.Bias);
        }
      }
      if (!RubTuneSkip)
        to.SetPixels(px, py, TColor(v[0] + v[1] * 256 + v[2] * 65536));
      RubTuneSkip = false;
    }
}

// For style 1 the colour is the edge where the flood stops; for any other value it is the colour
// of the area to be filled.
void FloodAtPoint(TImage *picture, int x, int y, TColor colour, int style) {
  canvasOf(picture).FloodFill(x, y, colour, style == 1 ? fsBorder : fsSurface);
}

void ApplyPadTools(TImage *picture, const PadToolOptions &options) {
  TCanvas &canvas = canvasOf(picture);
  canvas.Brush().SetStyle(TBrushStyle(PadHatchStyle));
  // A ticked custom option without a pattern falls back to the plain brush.
  if (options.CustomBrush && options.HatchPattern) {
    canvas.Brush().SetBitmap(options.HatchPattern->Picture()->Bitmap());
  } else {
    // Lets go of the bitmap of an earlier custom brush, so that the style and colour count again.
    canvas.Brush().SetBitmap(nullptr);
    canvas.Brush().SetColor(PadColour);
  }
  canvas.Pen().SetColor(PadColour);
  canvas.Pen().SetMode(TPenMode(PadPenMode));
  canvas.Pen().SetStyle(PadPenStyle);
  canvas.SetCopyMode(PadCopyMode);
}

void ApplyPadTools(TImage *picture) { ApplyPadTools(picture, PadOptionsNow()); }

void SetPadColour(TColor colour) {
  // The global changes first because ApplyPadTools reads the colour from it.
  PadColour = colour;
  if (Main)
    ApplyPadTools(Main->MainImage);
  ShowPadColour(colour);
}

void ShowPadColour(TColor colour) {
  if (Settings)
    Settings->ShowColour(colour);
  PadFrame().ShowColour(colour);
}

// ---- the transfer bitmap's folder ----

namespace {

// The Linux folder behind the scratch folder, or an empty text when none can be named.
QString scratchFolder() {
  const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
  if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
    return QDir(runtime).filePath(QStringLiteral("qv"));
  return win::toLinuxPath(QStringLiteral("C:\\TEMP"));
}

} // namespace

QString GetScratchDir() {
  const QString folder = scratchFolder();
  // The permissions are set on an existing folder too, so one left with wider access is narrowed
  // to its owner.
  const bool made = !folder.isEmpty() && QDir().mkpath(folder) &&
                    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner);
  if (!made) {
    MessageDlg("Graphics Pad Error - Unable to determine \"Scratch Directory\".", mtInformation, mbOK, 0);
    // An empty folder has no Windows form to convert, hence the literal name.
    return folder.isEmpty() ? QStringLiteral("C:\\TEMP") : win::toWindowsPath(folder);
  }
  return win::toWindowsPath(folder);
}

// Each call makes the folder anew if it has gone, and may show the error message again.
QString TransferBitmap() { return GetScratchDir() + "\\" + TransferBitmapName; }
