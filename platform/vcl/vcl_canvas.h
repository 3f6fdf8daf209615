// The raster canvas of the class library: bitmaps with a canvas that draws with a brush (solid,
// hatched or an 8 x 8 pattern), a pen and a copy mode, pixel for pixel as the platform's graphics
// interface does; pictures that hold a bitmap; the picture control TImage and the shape control
// TShape.
//
// Pixels are 24-bit colours kept in a 32-bit image. Rectangles are (left, top, right, bottom) with
// right and bottom exclusive, and everything is clipped to the bitmap. Hatches are 8 x 8 patterns
// aligned to the bitmap's origin, drawn in the brush colour with their gaps left untouched.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "vcl_graphics.h"

namespace vcl {

class TBitmap;
class TCanvas;

// ---- ordinals and codes ----

enum TBrushStyle : uint8_t {
  bsSolid = 0,
  bsClear = 1,
  bsHorizontal = 2,
  bsVertical = 3,
  bsFDiagonal = 4, // "\" lines
  bsBDiagonal = 5, // "/" lines
  bsCross = 6,
  bsDiagCross = 7
};

// The class library's pen modes; each is one of the sixteen binary raster operations of pen P and
// destination D.
enum TPenMode : uint8_t {
  pmBlack = 0,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,        // P
  pmNotCopy,     // not P
  pmMergePenNot, // P or not D
  pmMaskPenNot,  // P and not D
  pmMergeNotPen, // not P or D
  pmMaskNotPen,  // not P and D
  pmMerge,       // P or D
  pmNotMerge,    // not (P or D)
  pmMask,        // P and D
  pmNotMask,     // not (P and D)
  pmXor,         // P xor D
  pmNotXor       // not (P xor D)
};

enum TFillStyle : uint8_t { fsSurface = 0, fsBorder = 1 };

enum TShapeType : uint8_t { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

// Ternary raster operations (pattern P, source S, destination D) by the graphics interface's
// codes: bits 16 to 23 are the truth table, bit P*4 + S*2 + D giving the result for those inputs.
using TCopyMode = uint32_t;
constexpr TCopyMode BLACKNESS = 0x00000042, NOTSRCERASE = 0x001100A6, NOTSRCCOPY = 0x00330008,
                    SRCERASE = 0x00440328, DSTINVERT = 0x00550009, PATINVERT = 0x005A0049,
                    SRCINVERT = 0x00660046, SRCAND = 0x008800C6, MERGEPAINT = 0x00BB0226,
                    MERGECOPY = 0x00C000CA, SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086,
                    PATCOPY = 0x00F00021, PATPAINT = 0x00FB0A09, WHITENESS = 0x00FF0062;
constexpr TCopyMode cmSrcCopy = SRCCOPY, cmNotSrcCopy = NOTSRCCOPY, cmSrcPaint = SRCPAINT,
                    cmMergeCopy = MERGECOPY, cmSrcAnd = SRCAND;

// What Pixels reads outside the bitmap, as the graphics interface answers: no colour.
constexpr TColor CLR_INVALID = 0xFFFFFFFF;

// The result of one raster operation on three colours, bit by bit (byte 3 is always 0).
TColor Rop3(TCopyMode rop, TColor p, TColor s, TColor d);
TColor Rop2(TPenMode mode, TColor p, TColor d);

// ---- mouse events ----

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
enum : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
using TShiftState = unsigned;

// ---- brush and pen ----

class TBrush {
public:
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle style) { style_ = style; }
  TColor Color() const { return color_; }
  void SetColor(TColor color) { color_ = color; }
  // A pattern brush: the bitmap's top-left 8 x 8 pixels (or the whole of a smaller one), tiled
  // from the origin; it takes the place of the style and colour while it is set. Copied at the
  // time of the call, as the platform makes a brush from it; nullptr ends the pattern.
  const QImage &Bitmap() const { return pattern_; }
  bool HasBitmap() const { return !pattern_.isNull(); }
  void SetBitmap(const TBitmap *bitmap);

private:
  TBrushStyle style_ = bsSolid;
  TColor color_ = clWhite;
  QImage pattern_;
};

class TPen {
public:
  TColor Color() const { return color_; }
  void SetColor(TColor color) { color_ = color; }
  TPenMode Mode() const { return mode_; }
  void SetMode(TPenMode mode) { mode_ = mode; }
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle style) { style_ = style; }

private:
  TColor color_ = clBlack;
  TPenMode mode_ = pmCopy;
  TPenStyle style_ = psSolid;
};

// ---- canvas ----

// The drawing surface of one bitmap. It keeps its brush, pen and copy mode until they are set
// again; a new bitmap gets a new canvas with the defaults (white solid brush, black solid pen,
// pmCopy, SRCCOPY). Every operation reports the rectangle it changed through OnChanged.
class TCanvas {
public:
  explicit TCanvas(TBitmap &owner) : owner_(owner) {}
  TCanvas(const TCanvas &) = delete;
  TCanvas &operator=(const TCanvas &) = delete;

  TBrush &Brush() { return brush_; }
  const TBrush &Brush() const { return brush_; }
  TPen &Pen() { return pen_; }
  const TPen &Pen() const { return pen_; }
  TCopyMode CopyMode() const { return copyMode_; }
  void SetCopyMode(TCopyMode mode) { copyMode_ = mode; }

  // Copies rectangle src of the source canvas into rectangle dest of this one, combined by the
  // copy mode, with this canvas's brush as the pattern. Both rectangles must have the same size
  // (a different size copies the common top-left part; nothing is stretched). Both are clipped to
  // their bitmaps, each losing what the other loses. The source may be this canvas: the copy reads
  // the source as it was before the copy.
  void CopyRect(const QRect &dest, const TCanvas &source, const QRect &src);
  void CopyRect(int l, int t, int r, int b, const TCanvas &source, int sl, int st, int sr, int sb) {
    CopyRect(Rect(l, t, r, b), source, Rect(sl, st, sr, sb));
  }

  TColor Pixels(int x, int y) const; // CLR_INVALID outside the bitmap
  void SetPixels(int x, int y, TColor colour); // nothing outside the bitmap

  // The shape inscribed in (l, t) .. (r, b) exclusive: a visible pen draws the one-pixel outline
  // with the pen colour, the brush fills what lies inside it, both combined with what is there by
  // the pen mode. A clear pen draws no outline and the brush fills the whole shape.
  void Rectangle(int l, int t, int r, int b);
  void Ellipse(int l, int t, int r, int b);
  // Fills the area around (x, y) with the brush: fsBorder every 4-connected pixel up to pixels of
  // that colour; fsSurface the 4-connected pixels of that colour. Nothing when the start point is
  // a border pixel, is not of the surface colour, or lies outside.
  void FloodFill(int x, int y, TColor colour, TFillStyle style);
  // Fills the rectangle with the brush, as a plain copy.
  void FillRect(const QRect &rect);

  // The platform's rectangle from its four edges: right and bottom exclusive.
  static QRect Rect(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r - 1, b - 1)); }

  TBitmap &Owner() const { return owner_; }

private:
  // The brush's pixel at a point, or false where a hatch leaves a gap or the brush is clear.
  bool brushAt(int x, int y, uint32_t &pixel) const;
  // Along a row the brush repeats after this many pixels (eight at most), from x = 0.
  int brushPeriod() const;
  void drawShape(bool ellipse, int l, int t, int r, int b);

  TBitmap &owner_;
  TBrush brush_;
  TPen pen_;
  TCopyMode copyMode_ = SRCCOPY;
};

// ---- bitmap and picture ----

class TBitmap {
public:
  TBitmap();
  ~TBitmap();
  TBitmap(const TBitmap &) = delete;
  TBitmap &operator=(const TBitmap &) = delete;

  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  // A new size keeps the pixels that fit; new pixels are white.
  void SetWidth(int width) { SetSize(width, Height()); }
  void SetHeight(int height) { SetSize(Width(), height); }
  void SetSize(int width, int height);
  bool Empty() const { return image_.isNull(); }

  TCanvas &Canvas() { return *canvas_; }
  const TCanvas &Canvas() const { return *canvas_; }

  // A Windows bitmap file (a Windows or Linux path); 24-bit pixels arrive and leave exactly.
  // Throws EInvalidGraphic when the file cannot be read or written. Loading gives a new canvas.
  // A file of more than maxPixels pixels is refused; 0 leaves the toolkit's own limit, which
  // stops well short of what a picture can hold.
  void LoadFromFile(const QString &fileName, qint64 maxPixels = 0);
  void SaveToFile(const QString &fileName) const;
  // A copy of the other's pixels (nullptr or an empty one: empty), with a new canvas.
  void Assign(const TBitmap *other);
  void Assign(const QImage &image);

  // The pixels, 0xFFRRGGBB; writes through Image() must be reported with Changed().
  const QImage &Image() const { return image_; }
  QImage &Image() { return image_; }
  void Changed(const QRect &r) const;

  // For the holder (a picture control): each rectangle the canvas changed (already clipped), and
  // a new size or new pixels as a whole.
  std::function<void(const QRect &)> OnChanged;
  std::function<void()> OnReplaced;

private:
  friend class TDamageBatch;
  void replaced();
  QImage image_;
  std::unique_ptr<TCanvas> canvas_;
  mutable int batching_ = 0;
  mutable QRect pending_;
};

// While one lives, the bitmap's changes are gathered into one rectangle, reported when the last
// batch ends: a routine that sets many single pixels repaints once.
class TDamageBatch {
public:
  explicit TDamageBatch(const TBitmap &bitmap) : bitmap_(bitmap) { ++bitmap_.batching_; }
  ~TDamageBatch();
  TDamageBatch(const TDamageBatch &) = delete;
  TDamageBatch &operator=(const TDamageBatch &) = delete;

private:
  const TBitmap &bitmap_;
};

// A picture holds one bitmap (the only graphic the pad uses).
class TPicture {
public:
  TPicture() = default;
  TPicture(const TPicture &) = delete;
  TPicture &operator=(const TPicture &) = delete;
  TBitmap *Bitmap() { return &bitmap_; }
  const TBitmap *Bitmap() const { return &bitmap_; }
  int Width() const { return bitmap_.Width(); }
  int Height() const { return bitmap_.Height(); }
  void Assign(const TPicture *other) { bitmap_.Assign(other ? other->Bitmap() : nullptr); }
  void LoadFromFile(const QString &fileName, qint64 maxPixels = 0) { bitmap_.LoadFromFile(fileName, maxPixels); }
  void SaveToFile(const QString &fileName) const { bitmap_.SaveToFile(fileName); }

private:
  TBitmap bitmap_;
};

// The bitmap could not be read or written.
struct EInvalidGraphic : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// ---- controls ----

// A picture control. With AutoSize it takes the size of its bitmap, so that its client pixels are
// bitmap pixels; it paints only what changed. Its mouse events carry the class library's shift
// state (buttons held and keys); they run unguarded by design of the handlers, so the control's
// own guard reports what they let out.
class TImage : public QWidget {
  Q_OBJECT
public:
  explicit TImage(QWidget *parent, const QString &name = {});
  ~TImage() override;
  TPicture *Picture() { return &picture_; }
  TCanvas &Canvas() { return picture_.Bitmap()->Canvas(); }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  // A screen cursor slot (vcl_screen.h): 0 the arrow, 1..15 the program's own.
  int Cursor() const { return cursor_; }
  void SetCursor(int slot);
  // Paints the whole control now.
  void Refresh();

  std::function<void(TMouseButton, TShiftState, int x, int y)> OnMouseDown;
  std::function<void(TShiftState, int x, int y)> OnMouseMove;
  std::function<void(TMouseButton, TShiftState, int x, int y)> OnMouseUp;

  // The shift state of a Qt event's buttons and keys.
  static TShiftState ShiftOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers keys);

  // Paint events since the last call, and the union of what they painted (for tests and the
  // benchmark).
  int TakeRepaintCount();
  QRect TakePaintedRect();

protected:
  void paintEvent(QPaintEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;

  bool eventFilter(QObject *watched, QEvent *e) override;

private:
  void bind();
  void endStroke();
  void flushHeld();
  TPicture picture_;
  bool autoSize_ = false;
  int cursor_ = 0;
  int repaints_ = 0;
  QRect painted_;
  // While a button is held on the control, the program's windows go to the screen at most once a
  // frame: each time costs a round trip to the display server, and the movements of a stroke (and
  // what they show elsewhere, such as the position in the frame's status bar) need not each wait
  // for one. A window's update request that comes too soon is held back until the frame's end.
  bool stroke_ = false;
  std::vector<QPointer<QWidget>> held_;
  std::vector<const QEvent *> ours_;
  QTimer *frame_ = nullptr;
  QElapsedTimer sinceFlush_;
};

// A shape control: a rectangle or ellipse filling the control, drawn with a brush (style and
// colour) and a pen.
class TShape : public QWidget {
  Q_OBJECT
public:
  explicit TShape(QWidget *parent, const QString &name = {});
  TShapeType Shape() const { return shape_; }
  void SetShape(TShapeType shape);
  TBrushStyle BrushStyle() const { return brushStyle_; }
  void SetBrushStyle(TBrushStyle style);
  TColor BrushColor() const { return brushColor_; }
  void SetBrushColor(TColor color);
  TPenStyle PenStyle() const { return penStyle_; }
  void SetPenStyle(TPenStyle style);
  TColor PenColor() const { return penColor_; }
  void SetPenColor(TColor color);
  QString Hint() const { return toolTip(); }
  void SetHint(const QString &hint) { setToolTip(hint); }
  int Cursor() const { return cursor_; }
  void SetCursor(int slot);

  std::function<void(TMouseButton, TShiftState, int x, int y)> OnMouseDown; // runs under the guard

protected:
  void paintEvent(QPaintEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;

private:
  TShapeType shape_ = stRectangle;
  TBrushStyle brushStyle_ = bsSolid;
  TColor brushColor_ = clWhite;
  TPenStyle penStyle_ = psSolid;
  TColor penColor_ = clBlack;
  int cursor_ = 0;
};

} // namespace vcl
