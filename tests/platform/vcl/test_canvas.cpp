// The raster canvas: copy modes and pen modes against their truth tables, hatches, shapes with
// exclusive edges and clipping, both flood fills, pixels outside, and bitmap files.
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>

#include "vcl_canvas.h"

using namespace vcl;

namespace {

// Resizes the bitmap and writes each pixel directly, so the starting picture depends on no brush,
// pen or copy mode. Pen and brush settings made earlier survive the call, which some tests below
// rely on when they fill the same bitmap again.
void fill(TBitmap &b, int w, int h, TColor c) {
  b.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.Canvas().SetPixels(x, y, c);
}

// Rows of '#' (set to the colour looked for) and '.' (anything else).
std::vector<std::string> picture(const TBitmap &b, TColor c) {
  // The match is exact: a colour that differs in one bit gives '.', just like an untouched pixel.
  // Index the result as rows[y][x], with row 0 at the top.
  std::vector<std::string> rows;
  for (int y = 0; y < b.Height(); ++y) {
    std::string row;
    for (int x = 0; x < b.Width(); ++x)
      row += b.Canvas().Pixels(x, y) == c ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// The top colour bytes, F0, 3C and AA, run through all eight combinations of a pattern, a source
// and a destination bit: from the high bit down P S D is 101, 100, 111, 110, 011, 010, 001, 000. A
// wrong entry anywhere in a mode's truth table therefore changes the result.
constexpr TColor P = 0x00F0CC55, S = 0x003C96A5, D = 0x00AA0FF0;

} // namespace

// Each mode is checked twice, through a real CopyRect and through Rop3 on bare colours, so a
// failure shows whether the arithmetic or the copying is at fault. MERGECOPY, for example, gives P
// & S = 0x308405.
TEST(Canvas, CopyModesCombineAsTheirTruthTablesSay) {
  struct Case {
    const char *name;
    TCopyMode mode;
    // Inverting a colour also sets the unused top byte, so the inverted expectations are masked
    // back to the 24 bits a pixel holds.
    TColor expected;
  } cases[] = {
      {"SRCCOPY", SRCCOPY, S},
      {"NOTSRCCOPY", NOTSRCCOPY, ~S & 0xFFFFFF},
      {"SRCPAINT", SRCPAINT, S | D},
      {"MERGECOPY", MERGECOPY, P & S},
      {"SRCAND", SRCAND, S & D},
      {"SRCINVERT", SRCINVERT, S ^ D},
      {"SRCERASE", SRCERASE, S & ~D & 0xFFFFFF},
      {"MERGEPAINT", MERGEPAINT, (~S | D) & 0xFFFFFF},
      {"PATINVERT", PATINVERT, P ^ D},
      {"DSTINVERT", DSTINVERT, ~D & 0xFFFFFF},
      {"BLACKNESS", BLACKNESS, 0},
      {"WHITENESS", WHITENESS, 0xFFFFFF},
  };
  for (const Case &c : cases) {
    TBitmap src, dst;
    fill(src, 4, 4, S);
    fill(dst, 4, 4, D);
    // The brush is the pattern operand P. Of these modes just MERGECOPY and PATINVERT depend on
    // it; with the others it must leave no trace.
    dst.Canvas().Brush().SetColor(P);
    dst.Canvas().SetCopyMode(c.mode);
    // Both rectangles are 2 x 2, so nothing is stretched. The copy covers pixels 1 and 2 in each
    // direction, and a ring of D must remain around them.
    dst.Canvas().CopyRect(TCanvas::Rect(1, 1, 3, 3), src.Canvas(), TCanvas::Rect(0, 0, 2, 2));
    EXPECT_EQ(dst.Canvas().Pixels(1, 1), c.expected) << c.name;
    EXPECT_EQ(dst.Canvas().Pixels(2, 2), c.expected) << c.name;
    EXPECT_EQ(dst.Canvas().Pixels(3, 3), D) << c.name << ": right and bottom are exclusive";
    EXPECT_EQ(dst.Canvas().Pixels(0, 0), D) << c.name;
    EXPECT_EQ(Rop3(c.mode, P, S, D), c.expected) << c.name;
  }
}

// Here the gaps of the hatch count as white, not as holes: 0xFFFFFF & S is S, so the source shows
// through. That differs from filling a shape with a hatch, where the gaps keep the destination's
// own pixels.
TEST(Canvas, MergeCopyTakesTheHatchAsPatternWithWhiteGaps) {
  TBitmap src, dst;
  fill(src, 8, 8, S);
  fill(dst, 8, 8, D);
  dst.Canvas().Brush().SetStyle(bsHorizontal);
  dst.Canvas().Brush().SetColor(P);
  dst.Canvas().SetCopyMode(MERGECOPY);
  dst.Canvas().CopyRect(TCanvas::Rect(0, 0, 8, 8), src.Canvas(), TCanvas::Rect(0, 0, 8, 8));
  EXPECT_EQ(dst.Canvas().Pixels(3, 0), P & S); // the hatch line
  EXPECT_EQ(dst.Canvas().Pixels(3, 1), S);     // a gap: white AND source
}

// Source and destination must be cut together: dropping a column on one side has to drop its
// partner on the other. The source is one flat colour, so these checks show which pixels were
// written, not which source pixel each of them got.
TEST(Canvas, CopiesAreClippedToBothBitmaps) {
  TBitmap src, dst;
  fill(src, 10, 10, S);
  fill(dst, 10, 10, D);
  // A 6 x 6 brush at the destination's top left corner, its source partly left of the source too.
  dst.Canvas().CopyRect(TCanvas::Rect(-3, -3, 3, 3), src.Canvas(), TCanvas::Rect(-1, 2, 5, 8));
  // Destination x 0..2 takes source x 2..4 (rows alike); source x -1 and 0 fall outside the
  // destination anyway.
  const auto rows = picture(dst, S);
  EXPECT_EQ(rows[0], "###.......");
  EXPECT_EQ(rows[2], "###.......");
  EXPECT_EQ(rows[3], "..........");
  // The source's own left edge cuts the destination too.
  fill(dst, 10, 10, D);
  // Destination columns 4 to 7 pair with source columns -2 to 1. The first two have no source
  // pixel and keep D, so only columns 6 and 7 are painted.
  dst.Canvas().CopyRect(TCanvas::Rect(4, 4, 8, 8), src.Canvas(), TCanvas::Rect(-2, 0, 2, 4));
  EXPECT_EQ(picture(dst, S)[4], "......##..");
  // Into the bitmap's bottom right corner.
  fill(dst, 10, 10, D);
  // Destination columns 8 to 11 are asked for, but the bitmap ends at 9, so two columns and two
  // rows remain.
  dst.Canvas().CopyRect(TCanvas::Rect(8, 8, 12, 12), src.Canvas(), TCanvas::Rect(0, 0, 4, 4));
  EXPECT_EQ(picture(dst, S)[9], "........##");
}

TEST(Canvas, ACopyWithinOneBitmapReadsItAsItWas) {
  TBitmap b;
  b.SetSize(6, 1);
  for (int x = 0; x < 6; ++x)
    b.Canvas().SetPixels(x, 0, TColor(x + 1));
  // The areas overlap, shifted right by one. The row 1 2 3 4 5 6 must become 1 1 2 3 4 5; copying
  // in place from left to right would read pixels already overwritten and spread the 1 along the
  // whole row.
  b.Canvas().CopyRect(TCanvas::Rect(1, 0, 6, 1), b.Canvas(), TCanvas::Rect(0, 0, 5, 1));
  for (int x = 1; x < 6; ++x)
    EXPECT_EQ(b.Canvas().Pixels(x, 0), TColor(x)) << x;
}

// The pen's mode governs the inside as well as the outline: the brush colour is combined with the
// destination by the same rule as the pen colour.
TEST(Canvas, PenModesCombineOutlineAndFillAsTheirTruthTablesSay) {
  constexpr TColor Pen = 0x0033CC0F, Fill = 0x00A05A12;
  struct Case {
    TPenMode mode;
    TColor outline, inside;
  } cases[] = {
      {pmCopy, Pen, Fill},
      {pmNotCopy, ~Pen & 0xFFFFFF, ~Fill & 0xFFFFFF},
      {pmMaskNotPen, ~Pen & D & 0xFFFFFF, ~Fill & D & 0xFFFFFF},
      {pmMerge, Pen | D, Fill | D},
      {pmMask, Pen & D, Fill & D},
      {pmXor, Pen ^ D, Fill ^ D},
      {pmNop, D, D},
      {pmNot, ~D & 0xFFFFFF, ~D & 0xFFFFFF},
  };
  for (const Case &c : cases) {
    for (bool ellipse : {false, true}) {
      TBitmap b;
      fill(b, 12, 12, D);
      b.Canvas().Pen().SetColor(Pen);
      b.Canvas().Pen().SetMode(c.mode);
      b.Canvas().Brush().SetColor(Fill);
      if (ellipse)
        b.Canvas().Ellipse(0, 0, 11, 11);
      else
        b.Canvas().Rectangle(0, 0, 11, 11);
      // The box covers pixels 0 to 10, so column 5 is its middle. There both the rectangle and the
      // ellipse touch the top row, and one set of probes serves both shapes.
      EXPECT_EQ(b.Canvas().Pixels(5, 0), c.outline) << int(c.mode) << " ellipse " << ellipse;
      EXPECT_EQ(b.Canvas().Pixels(5, 5), c.inside) << int(c.mode) << " ellipse " << ellipse;
      EXPECT_EQ(b.Canvas().Pixels(11, 5), D) << "right edge exclusive";
      EXPECT_EQ(Rop2(c.mode, Pen, D), c.outline);
    }
  }
}

// The expected tiles follow from the coordinates modulo 8: horizontal lines where y is 0, vertical
// where x is 0, forward diagonals where x - y is 0 and backward ones where x + y is 7. The two
// crosses are the unions of their pairs.
TEST(Canvas, HatchesAreEightByEightFromTheOriginWithUntouchedGaps) {
  struct Case {
    TBrushStyle style;
    std::vector<std::string> rows;
  } cases[] = {
      {bsHorizontal, {"########", "........", "........", "........", "........", "........", "........", "........"}},
      {bsVertical, {"#.......", "#.......", "#.......", "#.......", "#.......", "#.......", "#.......", "#......."}},
      {bsFDiagonal, {"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#"}},
      {bsBDiagonal, {".......#", "......#.", ".....#..", "....#...", "...#....", "..#.....", ".#......", "#......."}},
      {bsCross, {"########", "#.......", "#.......", "#.......", "#.......", "#.......", "#.......", "#......."}},
      {bsDiagCross, {"#......#", ".#....#.", "..#..#..", "...##...", "...##...", "..#..#..", ".#....#.", "#......#"}},
  };
  for (const Case &c : cases) {
    TBitmap b;
    fill(b, 19, 21, D);
    // Without a pen the hatch reaches the shape's edge, and P can come from the brush alone.
    b.Canvas().Pen().SetStyle(psClear);
    b.Canvas().Brush().SetStyle(c.style);
    b.Canvas().Brush().SetColor(P);
    // Drawn from an odd corner: the pattern still keeps to the bitmap's origin.
    b.Canvas().Rectangle(3, 5, 19, 21);
    const auto rows = picture(b, P);
    // Columns and rows 8 to 15 are the one full tile inside the shape. Had the pattern started at
    // the shape's corner (3, 5), it would appear here shifted by three columns and five rows.
    for (int y = 8; y < 16; ++y)
      EXPECT_EQ(rows[y].substr(8, 8), c.rows[y - 8]) << int(c.style) << " row " << y;
    // Each pixel that is not hatch must still be D, both in the gaps and outside the shape. A
    // brush that painted its gaps white would pass the tile check above and fail here.
    for (int y = 0; y < 21; ++y)
      for (int x = 0; x < 19; ++x)
        if (rows[y][x] == '.') {
          ASSERT_EQ(b.Canvas().Pixels(x, y), D) << "gap touched at " << x << "," << y;
        }
    EXPECT_EQ(rows[0], std::string(19, '.')) << "outside the shape";
  }
}

TEST(Canvas, APatternBrushIsTiledFromTheOrigin) {
  TBitmap pattern, b;
  pattern.SetSize(8, 8);
  // Red and green encode the pixel's own column and row, so a colour read back tells which pattern
  // pixel it came from. The largest value, 7 * 30 = 210, still fits a channel.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      pattern.Canvas().SetPixels(x, y, RGB(x * 30, y * 30, 7));
  fill(b, 20, 20, D);
  b.Canvas().Brush().SetBitmap(&pattern);
  b.Canvas().Pen().SetStyle(psClear);
  b.Canvas().Rectangle(5, 5, 20, 20);
  // A pattern anchored at the rectangle's corner would put its pixel (0, 0) here. Anchored at the
  // bitmap's origin it is pixel (5, 5), hence 150. At (17, 9) both coordinates leave 1 modulo 8,
  // hence 30.
  EXPECT_EQ(b.Canvas().Pixels(5, 5), RGB(150, 150, 7));
  EXPECT_EQ(b.Canvas().Pixels(17, 9), RGB(30, 30, 7));
  EXPECT_EQ(b.Canvas().Pixels(4, 4), D);
}

TEST(Canvas, ShapesKeepToTheirExclusiveCornersAndToTheBitmap) {
  TBitmap b;
  fill(b, 200, 200, D);
  b.Canvas().Pen().SetStyle(psClear);
  b.Canvas().Brush().SetColor(P);
  b.Canvas().Ellipse(60, 60, 140, 140);
  // The start values lie beyond the picture on the wrong side, so an ellipse that paints nothing
  // leaves them standing and fails the checks.
  int minX = 999, maxX = -1, minY = 999, maxY = -1;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      if (b.Canvas().Pixels(x, y) == P) {
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  EXPECT_EQ(minX, 60);
  EXPECT_EQ(maxX, 139);
  EXPECT_EQ(minY, 60);
  EXPECT_EQ(maxY, 139);
  EXPECT_EQ(b.Canvas().Pixels(60, 60), D) << "an ellipse leaves its box's corners";

  // Only size and pixels are renewed. The clear pen and the P brush set above still apply to the
  // next rectangle.
  fill(b, 10, 10, D);
  // The rectangle spans columns -3 to 1 and rows 7 to 13. Inside the 10 x 10 bitmap that leaves
  // columns 0 and 1 of rows 7 to 9.
  b.Canvas().Rectangle(-3, 7, 2, 14);
  const auto rows = picture(b, P);
  EXPECT_EQ(rows[6], "..........");
  EXPECT_EQ(rows[7], "##........");
  EXPECT_EQ(rows[9], "##........");
  // With a pen: the outline is the shape's outer ring of pixels.
  fill(b, 10, 10, D);
  b.Canvas().Pen().SetStyle(psSolid);
  b.Canvas().Pen().SetColor(S);
  // Columns 1 to 4 and rows 1 to 3 belong to the shape. The one-pixel ring takes their border,
  // which leaves just (2, 2) and (3, 2) for the brush.
  b.Canvas().Rectangle(1, 1, 5, 4);
  EXPECT_EQ(picture(b, S)[1], ".####.....");
  EXPECT_EQ(picture(b, S)[2], ".#..#.....");
  EXPECT_EQ(picture(b, P)[2], "..##......");
  EXPECT_EQ(picture(b, S)[3], ".####.....");
  EXPECT_EQ(picture(b, S)[4], "..........");
}

TEST(Canvas, EveryEllipseReachesAllFourSidesOfItsBox) {
  // Every size the hatch shape can take, flat and narrow ones most of all: the widest row spans
  // the whole width, the tallest column the whole height, nothing leaves the box, and the shape
  // is the same mirrored either way.
  constexpr int At = 3;
  TBitmap b;
  for (int w = 2; w <= 80; ++w)
    for (int h = 2; h <= 80; ++h) {
      const int W = w + 2 * At, H = h + 2 * At;
      fill(b, W, H, D);
      b.Canvas().Pen().SetStyle(psClear);
      b.Canvas().Brush().SetColor(P);
      b.Canvas().Ellipse(At, At, At + w, At + h);
      const auto rows = picture(b, P);
      int widest = 0, tallest = 0;
      bool outside = false, mirrored = true;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          const bool in = rows[y][x] == '#';
          const bool inBox = x >= At && x < At + w && y >= At && y < At + h;
          outside |= in && !inBox;
          // Column x mirrors to 2 * At + w - 1 - x: with w = 5 the box is columns 3 to 7, and 3
          // pairs with 7. Rows work alike. Once a pair differs, mirrored stays false for this
          // size.
          if (inBox)
            mirrored &= in == (rows[y][2 * At + w - 1 - x] == '#') && in == (rows[2 * At + h - 1 - y][x] == '#');
        }
      for (int y = At; y < At + h; ++y)
        widest = std::max(widest, int(std::count(rows[y].begin(), rows[y].end(), '#')));
      for (int x = At; x < At + w; ++x) {
        int n = 0;
        for (int y = At; y < At + h; ++y)
          n += rows[y][x] == '#';
        tallest = std::max(tallest, n);
      }
      // Assertions, not expectations: the first bad size ends the test instead of flooding the log
      // with up to 6241 sizes.
      ASSERT_EQ(widest, w) << w << " x " << h;
      ASSERT_EQ(tallest, h) << w << " x " << h;
      ASSERT_FALSE(outside) << w << " x " << h;
      ASSERT_TRUE(mirrored) << w << " x " << h;
    }
  // The flattest: two full rows.
  fill(b, 84, 4, D);
  b.Canvas().Pen().SetStyle(psClear);
  b.Canvas().Brush().SetColor(P);
  // The box is columns 2 to 81 and rows 1 and 2. At a height of two neither row may be shortened
  // at its ends.
  b.Canvas().Ellipse(2, 1, 82, 3);
  const auto rows = picture(b, P);
  EXPECT_EQ(rows[1], ".." + std::string(80, '#') + "..");
  EXPECT_EQ(rows[2], rows[1]);
}

TEST(Canvas, PixelsOutsideReadAsNoColourAndIgnoreWrites) {
  TBitmap b;
  fill(b, 3, 3, D);
  EXPECT_EQ(b.Canvas().Pixels(-1, 0), CLR_INVALID);
  EXPECT_EQ(b.Canvas().Pixels(3, 0), CLR_INVALID);
  EXPECT_EQ(b.Canvas().Pixels(0, 3), CLR_INVALID);
  // With a flat index and no range check, (3, 1) would land on (0, 2) and (-1, 1) on (2, 0). The
  // whole picture is compared to catch such a wrap into a neighbouring row.
  b.Canvas().SetPixels(3, 1, P);
  b.Canvas().SetPixels(-1, 1, P);
  EXPECT_EQ(picture(b, P), (std::vector<std::string>{"...", "...", "..."}));
  // A bitmap that was never given a size has no pixels at all. The two drawing calls carry no
  // expectation; they only have to return.
  TBitmap empty;
  EXPECT_EQ(empty.Canvas().Pixels(0, 0), CLR_INVALID);
  empty.Canvas().Rectangle(0, 0, 4, 4);
  empty.Canvas().FloodFill(0, 0, D, fsSurface);
}

TEST(Canvas, FloodFillsAreFourConnected) {
  // 'x' border or other surface, '.' the surface the fill starts on.
  const std::vector<std::string> maze = {
      "....x.....",
      "...x.x....",
      "..x...x...",
      ".x.....x..",
      "..x...x...",
      "...x.x....",
      "....x.....",
      "..........",
  };
  constexpr TColor Wall = RGB(0, 0, 255), Ground = RGB(255, 255, 255), Paint = RGB(255, 0, 0);
  // Restores the maze before each fill, since a fill changes the picture the next one would start
  // from.
  const auto load = [&](TBitmap &b) {
    b.SetSize(10, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 10; ++x)
        b.Canvas().SetPixels(x, y, maze[y][x] == 'x' ? Wall : Ground);
    b.Canvas().Brush().SetColor(Paint);
  };
  // The diamond's wall touches itself only at corners: no leak either way.
  const std::vector<std::string> inside = {
      "..........", "....#.....", "...###....", "..#####...", "...###....", "....#.....", "..........", "..........",
  };
  for (TFillStyle style : {fsBorder, fsSurface}) {
    TBitmap b;
    load(b);
    // The colour argument changes its meaning with the style: fsBorder spreads until it meets that
    // colour, fsSurface spreads over that colour alone. With two colours in the maze both must
    // paint the same area.
    b.Canvas().FloodFill(4, 3, style == fsBorder ? Wall : Ground, style);
    EXPECT_EQ(picture(b, Paint), inside) << int(style);
    load(b);
    b.Canvas().FloodFill(0, 7, style == fsBorder ? Wall : Ground, style);
    const auto outside = picture(b, Paint);
    EXPECT_EQ(outside[3], "#.......##") << int(style);
    EXPECT_EQ(outside[7], "##########") << int(style);
    // Pixel (4, 2) lies within the diamond, so the fill from outside must not have reached it.
    EXPECT_EQ(outside[2][4], '.') << int(style);
  }
  // No fill from a border pixel, or from a pixel not of the surface colour.
  TBitmap b;
  load(b);
  b.Canvas().FloodFill(4, 0, Wall, fsBorder);
  b.Canvas().FloodFill(0, 0, Wall, fsSurface);
  EXPECT_EQ(picture(b, Paint), std::vector<std::string>(8, std::string(10, '.')));
}

TEST(Canvas, FloodFillsTakeExactlyTheConnectedAreaOfWideRandomPictures) {
  // Pictures wider than a few machine words with walls at random, against a plain pixel-by-pixel
  // fill: every style, a solid, a hatch and a pattern brush, seeds near the edges and inside. Dense
  // walls make many short runs; sparse ones runs across several words, in rows that end on a
  // word's last bit.
  struct Shape {
    int W, H, wallPercent;
  };
  // A row of 203 pixels ends inside a 64-bit word, one of 256 exactly at the end of its fourth.
  for (const Shape shape : {Shape{203, 37, 35}, Shape{256, 40, 3}}) {
    const int W = shape.W, H = shape.H;
    constexpr TColor Wall = RGB(0, 0, 0), Ground = RGB(255, 255, 255), Paint = RGB(255, 0, 0);
    // A fixed seed gives the same walls on each run, so a reported failure can be repeated.
    QRandomGenerator random(18);
    std::vector<TColor> start(size_t(W * H));
    for (TColor &c : start)
      c = int(random.bounded(100)) < shape.wallPercent ? Wall : Ground;
    TBitmap pattern;
    // A 3 x 2 tile does not divide a word evenly, so the pattern's phase differs from one word to
    // the next.
    pattern.SetSize(3, 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        pattern.Canvas().SetPixels(x, y, RGB(x * 80, y * 90, 5));
    // Columns 63 and 64 are the two sides of a word boundary. All seeds must lie within the
    // smaller shape, 203 x 37. One that falls on a wall is valid too: nothing may then change.
    const int seeds[][2] = {{0, 0}, {W - 1, H - 1}, {63, 10}, {64, 20}, {128, 36}, {100, 18}};
    for (TFillStyle style : {fsSurface, fsBorder})
      for (int brush = 0; brush < 3; ++brush)
        for (const auto &seed : seeds) {
          TBitmap b;
          b.SetSize(W, H);
          for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
              b.Canvas().SetPixels(x, y, start[size_t(y * W + x)]);
          TCanvas &c = b.Canvas();
          c.Brush().SetColor(Paint);
          c.Brush().SetStyle(brush == 1 ? bsDiagCross : bsSolid);
          if (brush == 2)
            c.Brush().SetBitmap(&pattern);
          const int sx = seed[0], sy = seed[1];
          c.FloodFill(sx, sy, style == fsSurface ? Ground : Wall, style);
          // The reference: what is reachable from the seed through ground pixels (neither style
          // here tells ground from anything but the wall).
          std::vector<bool> reached(size_t(W * H));
          std::vector<std::pair<int, int>> todo;
          if (start[size_t(sy * W + sx)] == Ground)
            todo.push_back({sx, sy});
          // Neighbours are pushed unchecked and judged when popped, so a pixel may be queued
          // several times but is expanded once. The explicit stack avoids deep recursion.
          while (!todo.empty()) {
            const auto [x, y] = todo.back();
            todo.pop_back();
            if (x < 0 || y < 0 || x >= W || y >= H || reached[size_t(y * W + x)] || start[size_t(y * W + x)] != Ground)
              continue;
            reached[size_t(y * W + x)] = true;
            todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
          }
          int wrong = 0;
          for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
              TColor expected = start[size_t(y * W + x)];
              if (reached[size_t(y * W + x)]) {
                if (brush == 0)
                  expected = Paint;
                else if (brush == 1 && (((x - y) & 7) == 0 || ((x + y) & 7) == 7))
                  expected = Paint;
                else if (brush == 2)
                  expected = RGB((x % 3) * 80, (y % 2) * 90, 5);
              }
              // Mismatches are counted, so a bad fill yields one message instead of thousands.
              wrong += c.Pixels(x, y) != expected;
            }
          EXPECT_EQ(wrong, 0) << W << " x " << H << " style " << int(style) << " brush " << brush << " seed " << sx
                              << "," << sy;
        }
  }
}

TEST(Canvas, AHatchedFloodLeavesItsGapsAndStillEnds) {
  TBitmap b;
  fill(b, 16, 16, D);
  // The seed (5, 5) lies in a gap of the cross. The fill has to go on from a pixel it leaves
  // unpainted, so it cannot use the changed colour as its mark of having been there.
  b.Canvas().Brush().SetStyle(bsCross);
  b.Canvas().Brush().SetColor(D ^ 0x010101); // nearly the surface colour
  b.Canvas().FloodFill(5, 5, D, fsSurface);
  EXPECT_EQ(b.Canvas().Pixels(8, 3), D ^ 0x010101);
  EXPECT_EQ(b.Canvas().Pixels(3, 3), D);
  // A brush of the surface colour itself ends as well.
  b.Canvas().Brush().SetStyle(bsSolid);
  // Painted pixels still match the surface colour. A fill that looked for its own paint to know
  // where it had been would go round forever.
  b.Canvas().Brush().SetColor(D);
  b.Canvas().FloodFill(3, 3, D, fsSurface);
  EXPECT_EQ(b.Canvas().Pixels(3, 3), D);
}

TEST(Canvas, BitmapFilesKeepEveryPixelAndAreTwentyFourBit) {
  QTemporaryDir dir;
  TBitmap b;
  // 37 pixels of three bytes make 111, and bitmap file rows are padded to a multiple of four, so
  // this width also tests the padding byte.
  b.SetSize(37, 13);
  QRandomGenerator random(7);
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 37; ++x)
      b.Canvas().SetPixels(x, y, random.generate() & 0xFFFFFF);
  const QString name = dir.filePath("round.bmp");
  b.SaveToFile(name);
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The bit count is a 16-bit little-endian field at offset 28, after the 14-byte file header and
  // 14 bytes of the info header. Thirty bytes just include it.
  const QByteArray head = file.read(30);
  EXPECT_EQ(head.left(2), "BM");
  EXPECT_EQ(uint8_t(head[28]), 24) << "bits per pixel";
  TBitmap back;
  back.LoadFromFile(name);
  ASSERT_EQ(back.Width(), 37);
  ASSERT_EQ(back.Height(), 13);
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 37; ++x)
      ASSERT_EQ(back.Canvas().Pixels(x, y), b.Canvas().Pixels(x, y)) << x << "," << y;

  // The original is changed after the assignment: if the two shared their pixels, the black dot
  // would show in the copy too.
  TBitmap copy;
  copy.Assign(&back);
  back.Canvas().SetPixels(0, 0, 0);
  EXPECT_EQ(copy.Canvas().Pixels(0, 0), b.Canvas().Pixels(0, 0)) << "Assign copies";
  EXPECT_THROW(copy.LoadFromFile(dir.filePath("missing.bmp")), EInvalidGraphic);
  EXPECT_EQ(copy.Width(), 37) << "a failed load keeps the bitmap";
  EXPECT_THROW(TBitmap().SaveToFile(dir.filePath("empty.bmp")), EInvalidGraphic);
}
