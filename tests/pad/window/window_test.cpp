// The graphics pad's window: every tool driven by mouse events on its picture as a person gives
// them, the close confirmation, Pad OK into image windows, through the real start-up under the
// scripted Ui.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <set>
#include <vector>

#include "Ugfunct.h"
#include "Ugmain.h"
#include "Ugset.h"
#include "frame/Umaster.h"
#include "frame/Uprogram.h"
#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "image/Uroutine.h"
#include "vcl.h"
#include "vcl_uitest.h"
#include "win.h"
#include "workstationtest.h"

using namespace vcl;

namespace {

// The main picture is filled with the first colour and the undo picture with the second. A pixel
// of the second colour in the main picture is therefore proof that it was restored from undo.
constexpr TColor Old = RGB(10, 20, 30), Kept = RGB(200, 100, 50);
const QString CloseQuestion = "Please Confirm Graphics Pad Exit. All unsaved Pad Data will be lost.";

using Points = std::set<std::pair<int, int>>;

// Sizes the picture and sets each of its pixels from its coordinates. Tests call it again between
// cases to wipe the previous stroke.
void paint(TImage *image, int w, int h, const std::function<TColor(int, int)> &colour) {
  TBitmap *b = image->Picture()->Bitmap();
  b->SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b->Canvas().SetPixels(x, y, colour(x, y));
}

// The points where two pictures of one size differ.
Points differences(TImage *a, TImage *b) {
  // The loops run over the first picture's size alone, so a caller that cannot be sure of equal
  // sizes has to compare them as well.
  Points out;
  for (int y = 0; y < a->Picture()->Height(); ++y)
    for (int x = 0; x < a->Picture()->Width(); ++x)
      if (a->Canvas().Pixels(x, y) != b->Canvas().Pixels(x, y))
        out.insert({x, y});
  return out;
}

// Collects exact matches only, so a test must choose colours that do not occur elsewhere in the
// picture.
Points pointsOf(TImage *image, TColor colour) {
  Points out;
  for (int y = 0; y < image->Picture()->Height(); ++y)
    for (int x = 0; x < image->Picture()->Width(); ++x)
      if (image->Canvas().Pixels(x, y) == colour)
        out.insert({x, y});
  return out;
}

// Left, top, right and bottom, with right and bottom excluded: {28, 18, 32, 22} covers x 28 to 31
// and y 18 to 21, 16 points. Overlapping boxes count once because the result is a set, so round
// shapes can be written as stacked bars.
Points rects(std::initializer_list<std::array<int, 4>> list) {
  Points out;
  for (const auto &r : list)
    for (int y = r[1]; y < r[3]; ++y)
      for (int x = r[0]; x < r[2]; ++x)
        out.insert({x, y});
  return out;
}

// Fixture for the pad window. It gives the main and undo pictures known contents and plays mouse
// events straight into the main picture, so tests can compare sets of changed points.
class PadTest : public qvtest::WorkstationTest {
protected:
  void SetUp() override {
    WorkstationTest::SetUp();
    // The base SetUp may have failed. Its ASSERT returns only from that function, so the forms
    // must not be touched before this test.
    if (HasFatalFailure())
      return;
    ASSERT_NE(Main, nullptr);
    ASSERT_NE(Settings, nullptr);
    // The beep record outlives a single test, so it is emptied before the anchor test counts its
    // beeps.
    win::resetBeepHistory();
    paint(Main->MainImage, 60, 50, [](int, int) { return Old; });
    paint(Main->UndoImage, 60, 50, [](int, int) { return Kept; });
  }

  static void send(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held,
                   Qt::KeyboardModifiers keys) {
    // The same point serves as local and global position. The tests work in the picture's
    // coordinates and do not depend on where the window stands.
    QMouseEvent e(type, QPointF(x, y), QPointF(x, y), button, held, keys);
    QCoreApplication::sendEvent(Main->MainImage, &e);
  }
  // A press, the movements with the button held, and the release, as the mouse gives them.
  static void drag(std::vector<QPoint> path, Qt::MouseButton button = Qt::LeftButton,
                   Qt::KeyboardModifiers keys = Qt::NoModifier) {
    // The path needs at least one point. With exactly one there are no movements and the release
    // follows at the press point, which is how click() works.
    send(QEvent::MouseButtonPress, path[0].x(), path[0].y(), button, button, keys);
    for (size_t i = 1; i < path.size(); ++i)
      send(QEvent::MouseMove, path[i].x(), path[i].y(), Qt::NoButton, button, keys);
    // The release reports its button as changed but no button as held.
    send(QEvent::MouseButtonRelease, path.back().x(), path.back().y(), button, Qt::NoButton, keys);
  }
  static void click(int x, int y, Qt::MouseButton button = Qt::LeftButton) { drag({{x, y}}, button); }
};

// The brush covers an area around the point that differs by shape: 1 is a 4 by 4 square, 2 an
// upright and 3 a flat bar of 16 by 2, 4 a 20 by 20 square, and 5 and 6 discs 10 and 20 across.
// Shapes 0 and 7 lie outside the range and restore nothing.
TEST_F(PadTest, TheEraserRestoresEachBrushShapeAndNothingBeyondIt) {
  struct Case {
    int shape;
    Points expected;
  } cases[] = {
      {1, rects({{28, 18, 32, 22}})},
      {2, rects({{29, 12, 31, 28}})},
      {3, rects({{22, 19, 38, 21}})},
      {4, rects({{20, 10, 40, 30}})},
      {5, rects({{27, 17, 33, 23}, {26, 18, 34, 22}, {25, 19, 35, 21}, {28, 16, 32, 24}, {29, 15, 31, 25}})},
      {6, rects({{23, 13, 37, 27}, {24, 12, 36, 28}, {26, 11, 34, 29}, {28, 10, 32, 30}, {22, 15, 38, 25},
                 {21, 17, 39, 23}, {20, 19, 40, 21}})},
      {0, {}},
      {7, {}},
  };
  Main->SetPadTool(1);
  for (const Case &c : cases) {
    // Each shape starts from an unrestored picture, otherwise the points of earlier shapes would
    // be counted too.
    paint(Main->MainImage, 60, 50, [](int, int) { return Old; });
    PadBrushShape = int16_t(c.shape);
    click(30, 20);
    EXPECT_EQ(pointsOf(Main->MainImage, Kept), c.expected) << "shape " << c.shape;
  }
  // At the corner only what lies inside the picture is copied.
  paint(Main->MainImage, 60, 50, [](int, int) { return Old; });
  PadBrushShape = 4;
  // Shape 4 around (0, 0) would reach from -10 to 9 on both axes, so the part that remains is 0 to
  // 9.
  click(0, 0);
  EXPECT_EQ(pointsOf(Main->MainImage, Kept), rects({{0, 0, 10, 10}}));
}

TEST_F(PadTest, EachStepRepaintsOnlyWhatItChanged) {
  Main->Show();
  QCoreApplication::processEvents();
  Main->MainImage->TakeRepaintCount();
  Main->MainImage->TakePaintedRect();
  struct Case {
    int tool;
    QRect changed;
  } cases[] = {{1, QRect(28, 18, 4, 4)}, {9, QRect(28, 18, 4, 4)}, {6, QRect(26, 16, 9, 9)}};
  PadBrushShape = 1;
  Settings->Tune_Brush_Size->setValue(8);
  Settings->Tune_Outwith_Range->setChecked(true);
  for (const Case &c : cases) {
    Main->SetPadTool(uint8_t(c.tool));
    send(QEvent::MouseMove, 30, 20, Qt::NoButton, Qt::LeftButton, {});
    // A movement soon after a repaint waits for the screen's next frame.
    int repaints = 0;
    for (QDeadlineTimer guard(10000); !(repaints = Main->MainImage->TakeRepaintCount()) && !guard.hasExpired();)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(repaints, 1) << c.tool;
    EXPECT_EQ(Main->MainImage->TakePaintedRect(), c.changed) << c.tool;
  }
}

TEST_F(PadTest, AStrokeSharesRepaintsAndItsEndIsOnTheScreenAtOnce) {
  Main->Show();
  QCoreApplication::processEvents();
  Main->SetPadTool(1);
  PadBrushShape = 1;
  paint(Main->MainImage, 60, 50, [](int, int) { return Old; });
  QCoreApplication::processEvents();
  Main->MainImage->TakeRepaintCount();
  Main->MainImage->TakePaintedRect();
  // Movements as fast as a machine sends them, each followed by a turn of the event loop.
  constexpr int moves = 50;
  send(QEvent::MouseButtonPress, 5, 20, Qt::LeftButton, Qt::LeftButton, {});
  QCoreApplication::processEvents();
  for (int i = 1; i <= moves; ++i) {
    send(QEvent::MouseMove, 5 + i, 20, Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::processEvents();
  }
  send(QEvent::MouseButtonRelease, 5 + moves, 20, Qt::LeftButton, Qt::NoButton, {});
  QCoreApplication::processEvents();
  EXPECT_LT(Main->MainImage->TakeRepaintCount(), moves);
  // Every dab painted, the last one too: from the press's at x 3 to the last movement's at x 56.
  EXPECT_EQ(Main->MainImage->TakePaintedRect(), QRect(QPoint(3, 18), QPoint(56, 21)));
  // A movement without a button is no stroke: its change is painted at the next turn.
  Main->MainImage->Canvas().SetPixels(40, 40, Kept);
  QCoreApplication::processEvents();
  EXPECT_EQ(Main->MainImage->TakePaintedRect(), QRect(40, 40, 1, 1));
}

TEST_F(PadTest, TheEraserRestoresOnAnyPressButOnlyOnLeftMovements) {
  Main->SetPadTool(1);
  PadBrushShape = 1;
  // The right press restores around (10, 10), but the movement to (30, 10) leaves the second spot
  // as it was.
  drag({{10, 10}, {30, 10}}, Qt::RightButton);
  EXPECT_EQ(pointsOf(Main->MainImage, Kept), rects({{8, 8, 12, 12}}));
  drag({{10, 30}, {30, 30}});
  EXPECT_EQ(pointsOf(Main->MainImage, Kept), rects({{8, 8, 12, 12}, {8, 28, 12, 32}, {28, 28, 32, 32}}));
}

// A density of 10 gives 40 dots in a burst, and a size of 80 keeps them within 80 / 4 = 20 pixels,
// so 19 is the largest offset.
TEST_F(PadTest, SprayBurstsHaveFourTimesTheDensityOfDotsWithinAQuarterOfTheSize) {
  Main->SetPadTool(2);
  SetPadColour(RGB(1, 2, 3));
  // A droplet of size 1 is a single pixel, which makes the points countable.
  Settings->DropletSize->setValue(1);
  Settings->SprayDensity->setValue(10);
  // A nozzle below 4 puts every dot on the point.
  Settings->SpraySize->setValue(3);
  click(30, 25);
  EXPECT_EQ(pointsOf(Main->MainImage, RGB(1, 2, 3)), (Points{{30, 25}}));

  // With a fixed seed the movements' bursts repeat exactly; each dot lies less than size div 4
  // from the point, in all four quadrants.
  Settings->SpraySize->setValue(80);
  const auto burst = [&] {
    paint(Main->MainImage, 60, 50, [](int, int) { return Old; });
    send(QEvent::MouseButtonPress, 30, 25, Qt::LeftButton, Qt::LeftButton, {});
    // The press already sprayed a burst before the seed was set. Painting the picture over removes
    // those dots, so only the seeded movement is counted.
    paint(Main->MainImage, 60, 50, [](int, int) { return Old; });
    // The seed must be set directly before the movement, because any burst in between would use up
    // random numbers.
    SeedSpray(99);
    send(QEvent::MouseMove, 30, 25, Qt::NoButton, Qt::LeftButton, {});
    send(QEvent::MouseButtonRelease, 30, 25, Qt::LeftButton, Qt::NoButton, {});
    return pointsOf(Main->MainImage, RGB(1, 2, 3));
  };
  const Points dots = burst();
  // Dots may fall on the same pixel, so 40 is the upper limit and fewer distinct points are
  // allowed, down to 30.
  EXPECT_LE(dots.size(), 40u);
  EXPECT_GE(dots.size(), 30u);
  int quadrants[4] = {};
  for (const auto &[x, y] : dots) {
    EXPECT_LE(std::abs(x - 30), 19);
    EXPECT_LE(std::abs(y - 25), 19);
    // Dots on either axis belong to no quadrant and are left out. Right of the point adds 2 and
    // below it adds 1, giving the indexes 0 to 3.
    if (x != 30 && y != 25)
      ++quadrants[(x > 30 ? 2 : 0) + (y > 25 ? 1 : 0)];
  }
  for (int q : quadrants)
    EXPECT_GT(q, 0);
  EXPECT_EQ(burst(), dots);
}

TEST_F(PadTest, DropletsAreFilledDiscsOfThePadColourAndRightMovementsRestore) {
  Main->SetPadTool(2);
  SetPadColour(RGB(9, 8, 7));
  PadPenMode = pmCopy;
  // A size below 4 keeps the droplet on the point, and a density of 1 keeps the result from
  // spreading.
  Settings->SpraySize->setValue(2);
  Settings->DropletSize->setValue(3);
  Settings->SprayDensity->setValue(1);
  click(20, 20);
  // The point is the droplet's top left corner, so size 3 covers 20 to 22 on both axes.
  EXPECT_EQ(pointsOf(Main->MainImage, RGB(9, 8, 7)), rects({{20, 20, 23, 23}}));
  PadBrushShape = 1;
  // The right press at (40, 40) restores nothing with this tool, unlike the eraser. The movement
  // restores the 4 by 4 brush around (21, 21), from 19 to 22.
  drag({{40, 40}, {21, 21}}, Qt::RightButton);
  EXPECT_EQ(pointsOf(Main->MainImage, Kept), rects({{19, 19, 23, 23}})) << "the restore copies the undo picture";
}

// The box starts at the point less half its size, in whole numbers: 30 - 5 / 2 = 28 and 20 - 6 / 2
// = 17. It ends before 33 and 23.
TEST_F(PadTest, TheHatchShapeIsCentredOnThePointInItsSize) {
  Main->SetPadTool(3);
  PadHatchStyle = bsSolid;
  PadHatchWidth = 5;
  PadHatchHeight = 6;
  Settings->Square_Brush->SetChecked(true);
  SetPadColour(RGB(0, 0, 200));
  click(30, 20);
  EXPECT_EQ(pointsOf(Main->MainImage, RGB(0, 0, 200)), rects({{28, 17, 33, 23}}));
  // The outline is turned off, otherwise the pen would colour pixels around the hatch as well.
  EXPECT_EQ(PadPenStyle, psClear);
  // An ellipse leaves the corners; a diagonal cross leaves its gaps as they were.
  Settings->Square_Brush->SetChecked(false);
  PadHatchStyle = bsDiagCross;
  PadHatchWidth = 40;
  PadHatchHeight = 40;
  // Clears away the solid box, which was painted in the same colour that is counted next.
  paint(Main->MainImage, 60, 50, [](int, int) { return Old; });
  click(30, 25);
  const Points hatch = pointsOf(Main->MainImage, RGB(0, 0, 200));
  EXPECT_TRUE(hatch.count({16, 16})) << "on the pattern's diagonal";
  // This point lies inside the ellipse of 40 by 40 around (30, 25), so it is a gap in the pattern
  // and not outside the shape.
  EXPECT_FALSE(hatch.count({17, 16}));
  EXPECT_FALSE(hatch.count({10, 5})) << "the box's corner";
}

TEST_F(PadTest, GrabbingTakesTheEightByEightSquareRightOfAndBelowThePoint) {
  // The colour of each pixel names its position, so the pattern shows exactly where it was taken
  // from.
  paint(Main->MainImage, 60, 50, [](int x, int y) { return RGB(x, y, 1); });
  Main->SetPadTool(4);
  click(12, 30);
  TImage *pattern = Settings->Custom_Hatch_Pattern;
  EXPECT_EQ(pattern->Canvas().Pixels(0, 0), RGB(12, 30, 1));
  EXPECT_EQ(pattern->Canvas().Pixels(7, 7), RGB(19, 37, 1));
  // With the custom brush on, the grabbed pattern is at once the brush.
  Settings->Custom_Brush->SetChecked(true);
  ApplyPadTools(Main->MainImage);
  // Without an outline, all the pixels checked come from the brush.
  Main->MainImage->Canvas().Pen().SetStyle(psClear);
  Main->MainImage->Canvas().Rectangle(0, 0, 16, 16);
  // The 8 by 8 pattern repeats from (0, 0), so (9, 10) shows its pixel (1, 2), which was grabbed
  // from (13, 32).
  EXPECT_EQ(Main->MainImage->Canvas().Pixels(9, 10), RGB(13, 32, 1));
}

// The release lies in the other colour, so a tool that sampled there would give (1, 1, 1).
TEST_F(PadTest, PickingAppliesThePressedColourWhereverTheReleaseIs) {
  paint(Main->MainImage, 60, 50, [](int x, int) { return x < 30 ? RGB(40, 160, 220) : RGB(1, 1, 1); });
  Main->SetPadTool(5);
  EXPECT_EQ(Main->MainImage->Cursor(), 13);
  drag({{5, 5}, {50, 40}});
  EXPECT_EQ(PadColour, RGB(40, 160, 220));
  // The picked value becomes both limits of a channel's range, which narrows the tune range to
  // exactly that colour.
  EXPECT_EQ(Settings->Tune_Red_Upper->Value(), 40);
  EXPECT_EQ(Settings->Tune_Red_Lower->Value(), 40);
  EXPECT_EQ(Settings->Tune_Green_Upper->Value(), 160);
  EXPECT_EQ(Settings->Tune_Blue_lower->Value(), 220);
  EXPECT_EQ(Settings->Tune_Colour->Color(), RGB(40, 160, 220));
  EXPECT_EQ(MASTERFORM->Current_Colour->Color(), RGB(40, 160, 220));
  EXPECT_EQ(MASTERFORM->Current_Brush->BrushColor(), RGB(40, 160, 220));
  EXPECT_EQ(Settings->DropletPreviewB->BrushColor(), RGB(40, 160, 220));
}

// The tool reads from the scratch picture and writes into the main one. It samples every second
// pixel of its square, and the range mode decides which channels get their bias.
TEST_F(PadTest, RubTuneShiftsEverySecondPixelByItsRangeMode) {
  TSettings &s = *Settings;
  // Size 4 reaches 2 pixels to each side in steps of 2, which gives three positions on each axis.
  s.Tune_Brush_Size->setValue(4);
  // Red 200 and green 50 lie in their ranges, blue 10 only in Within's test of it below.
  s.Tune_Red_Lower->SetValue(100);
  s.Tune_Red_Upper->SetValue(255);
  s.Tune_Green_Lower->SetValue(0);
  s.Tune_Green_Upper->SetValue(60);
  s.Tune_Blue_lower->SetValue(0);
  s.Tune_Blue_Upper->SetValue(255);
  // For the left half's (200, 50, 10) the sums are 300, -50 and 16, which are clamped to 255, 0
  // and 16.
  s.Red_Tune_Bias->SetValue(100);
  s.Green_Tune_Bias->SetValue(-100);
  s.Blue_Tune_Bias->SetValue(6);
  // The right half differs only in red. Its 20 lies below the lower limit of 100, so a single
  // channel is out of range there.
  paint(Main->ScratchImage, 60, 50, [](int x, int) { return x < 30 ? RGB(200, 50, 10) : RGB(20, 50, 10); });
  Main->SetPadTool(6);
  s.Tune_Within_Range->setChecked(true);
  click(20, 20);
  // Sampled points: x and y 18, 20, 22; each channel in range gets its bias, clamped.
  EXPECT_EQ(pointsOf(Main->MainImage, RGB(255, 0, 16)),
            rects({{18, 18, 19, 19}, {20, 18, 21, 19}, {22, 18, 23, 19}, {18, 20, 19, 21}, {20, 20, 21, 21},
                   {22, 20, 23, 21}, {18, 22, 19, 23}, {20, 22, 21, 23}, {22, 22, 23, 23}}));
  // Within: a pixel with one channel out of range is not written at all.
  click(40, 20);
  EXPECT_EQ(Main->MainImage->Canvas().Pixels(40, 20), Old);
  // Outwith: only the channel out of range moves, the others keep the source's value.
  s.Tune_Outwith_Range->setChecked(true);
  click(40, 30);
  // Red is the channel outside its range: 20 + 100 = 120. Green 50 and blue 10 lie inside theirs
  // and stay.
  EXPECT_EQ(Main->MainImage->Canvas().Pixels(40, 30), RGB(120, 50, 10));
  // One pixel beside the point falls between the samples and keeps the pad's old colour.
  EXPECT_EQ(Main->MainImage->Canvas().Pixels(41, 30), Old);
  // Without the cumulative option the source stays; with it the stroke becomes the source.
  EXPECT_EQ(Main->ScratchImage->Canvas().Pixels(40, 30), RGB(20, 50, 10));
  s.Cumulative_Results->SetChecked(true);
  // This click still reads red 20 from the scratch picture and gives 120 again. Only afterwards
  // does the result go into the source, so a further click would start from 120.
  click(40, 30);
  EXPECT_EQ(Main->ScratchImage->Canvas().Pixels(40, 30), RGB(120, 50, 10));
}

TEST_F(PadTest, CloneAnchorAndOffsetCarryAcrossDrags) {
  // Each clone pixel holds its own coordinates, so a copied pixel tells which source point it came
  // from.
  paint(Main->CloneImage, 60, 50, [](int x, int y) { return RGB(x, y, 77); });
  PadBrushShape = 1;
  // Shift and left sets the anchor with a beep, whatever the tool.
  Main->SetPadTool(0);
  // A click without Shift first. The single beep expected below shows that it neither beeps nor
  // counts as setting the anchor.
  click(5, 6);
  send(QEvent::MouseButtonPress, 10, 12, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
  send(QEvent::MouseButtonRelease, 10, 12, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
  EXPECT_EQ(CloneAnchor.x, 10);
  EXPECT_EQ(CloneAnchor.y, 12);
  EXPECT_EQ(win::beepHistory(), std::vector<unsigned>{1});

  Main->SetPadTool(10);
  EXPECT_EQ(Main->MainImage->Cursor(), 5);
  // The movement to the press point makes the tool copy there before it travels on.
  drag({{40, 30}, {40, 30}, {44, 30}});
  // The offset is the anchor less the press point: 10 - 40 = -30 and 12 - 30 = -18. Adding it to a
  // target point gives the source point.
  EXPECT_EQ(CloneOffset.x, -30);
  EXPECT_EQ(CloneOffset.y, -18);
  // The source point starts at the anchor and travels with the mouse.
  EXPECT_EQ(Main->MainImage->Canvas().Pixels(40, 30), RGB(10, 12, 77));
  // The brush at (44, 30) reaches x 45 and y 31. With the offset that is source point (15, 13).
  EXPECT_EQ(Main->MainImage->Canvas().Pixels(45, 31), RGB(15, 13, 77));
  // The next drag starts from the anchor again.
  drag({{20, 40}, {20, 40}});
  EXPECT_EQ(Main->MainImage->Canvas().Pixels(20, 40), RGB(10, 12, 77));

  // From itself with the anchor at the press point: the picture onto itself, nothing changes.
  paint(Main->MainImage, 60, 50, [](int x, int y) { return RGB(x, y, 5); });
  Main->SetPadTool(11);
  // The Shift press puts the anchor on the press point itself, so the offset becomes 0.
  drag({{30, 30}, {30, 30}, {33, 31}}, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(CloneOffset.x, 0);
  // All pixels have different colours, so exactly one match means that this one was not copied to
  // another place.
  EXPECT_EQ(pointsOf(Main->MainImage, RGB(30, 30, 5)).size(), 1u);
  EXPECT_EQ(Main->MainImage->Canvas().Pixels(33, 31), RGB(33, 31, 5));
}

// Tool 9 works with two sources: the left button copies from the clone picture and the right
// button restores from undo.
TEST_F(PadTest, TheBrushBlendRestoresThenCopiesFromTheClonePicture) {
  paint(Main->CloneImage, 60, 50, [](int, int) { return RGB(0, 99, 0); });
  Main->SetPadTool(9);
  PadBrushShape = 1;
  drag({{10, 10}, {20, 10}});
  EXPECT_EQ(pointsOf(Main->MainImage, RGB(0, 99, 0)), rects({{8, 8, 12, 12}, {18, 8, 22, 12}}));
  // The first spot of this drag lies on the second spot of the one before, so the restore has to
  // replace a blended area as well as plain picture.
  drag({{20, 10}, {40, 10}}, Qt::RightButton);
  EXPECT_EQ(pointsOf(Main->MainImage, Kept), rects({{18, 8, 22, 12}, {38, 8, 42, 12}}));
  // Both buttons: restore first, then the copy on top.
  send(QEvent::MouseButtonPress, 40, 40, Qt::LeftButton, Qt::LeftButton | Qt::RightButton, {});
  // The copy comes last, so the clone colour wins over the restored one.
  EXPECT_EQ(Main->MainImage->Canvas().Pixels(40, 40), RGB(0, 99, 0));
  // The copy mode given with the press: SRCAND of green into the old colour.
  PadCopyMode = SRCAND;
  // ANDing with white leaves the clone colour, since 255 & 99 = 99. A plain copy would give the
  // same pixel, so the canvas's copy mode is checked too.
  paint(Main->MainImage, 60, 50, [](int, int) { return RGB(255, 255, 255); });
  click(30, 30);
  EXPECT_EQ(Main->MainImage->Canvas().Pixels(30, 30), RGB(0, 99, 0));
  EXPECT_EQ(Main->MainImage->Canvas().CopyMode(), SRCAND);
}

TEST_F(PadTest, FloodToolsFillWithTheSampleTakenByARightPress) {
  // One wall at column 20 and one at row 20 split the picture into four regions: white at the top
  // left, green in the other three.
  const auto board = [] {
    paint(Main->MainImage, 60, 50, [](int x, int y) {
      if (x == 20 || y == 20)
        return RGB(0, 0, 255); // a wall
      return x < 20 && y < 20 ? RGB(255, 255, 255) : RGB(0, 255, 0);
    });
  };
  SetPadColour(RGB(255, 0, 0));
  PadHatchStyle = bsSolid;
  // The fill uses the canvas's brush, so the pad colour and solid style must be applied to the
  // picture before the first click.
  ApplyPadTools(Main->MainImage);
  // A left click floods with the sample in force: aqua before any.
  board();
  Main->SetPadTool(8);
  click(5, 5);
  EXPECT_EQ(Main->MainImage->Canvas().Pixels(5, 5), RGB(255, 255, 255)) << "no aqua surface there";
  // A right click samples under the press, shows it, and floods that surface at the release.
  drag({{5, 5}, {7, 7}}, Qt::RightButton);
  EXPECT_EQ(FloodSample, RGB(255, 255, 255));
  EXPECT_EQ(MASTERFORM->FloodMatchColourSample->Color(), RGB(255, 255, 255));
  // Sampled at (5, 5), filled from (7, 7). The fill covers all of the white region and stops at
  // the wall.
  EXPECT_EQ(pointsOf(Main->MainImage, RGB(255, 0, 0)), rects({{0, 0, 20, 20}}));
  // To the border: the wall's colour sampled, the green region beyond it filled.
  board();
  Main->SetPadTool(7);
  drag({{20, 5}, {30, 30}}, Qt::RightButton);
  EXPECT_EQ(FloodSample, RGB(0, 0, 255));
  // Tool 7 fills until it meets the sampled colour. From (30, 30) that is the lower right region,
  // and the other green regions stay behind the walls.
  EXPECT_EQ(pointsOf(Main->MainImage, RGB(255, 0, 0)), rects({{21, 21, 60, 50}}));
  // The sample tool takes the colour at the press and shows it at the release.
  Main->SetPadTool(12);
  // Press and release are sent apart here, because the state between them is what is checked.
  send(QEvent::MouseButtonPress, 5, 5, Qt::LeftButton, Qt::LeftButton, {});
  EXPECT_EQ(FloodSample, RGB(255, 255, 255));
  // The frame still shows the blue sampled by the previous tool, although the sample itself has
  // already changed.
  EXPECT_EQ(MASTERFORM->FloodMatchColourSample->Color(), RGB(0, 0, 255));
  send(QEvent::MouseButtonRelease, 5, 5, Qt::LeftButton, Qt::NoButton, {});
  EXPECT_EQ(MASTERFORM->FloodMatchColourSample->Color(), RGB(255, 255, 255));
}

// No button is held, and the tools differ in kind, so the display must not depend on either. The y
// values are 4, 8 and 13.
TEST_F(PadTest, EveryMovementShowsThePositionOnTheFrame) {
  for (int tool : {0, 4, 9}) {
    Main->SetPadTool(uint8_t(tool));
    send(QEvent::MouseMove, 17, 4 + tool, Qt::NoButton, Qt::NoButton, {});
    EXPECT_EQ(MASTERFORM->Mouse->Caption(), QString("X: 17 Y:%1 GP+").arg(4 + tool));
  }
}

TEST_F(PadTest, NoKeepsThePadAndYesHidesItWithTheWorkPicturesReset) {
  Main->Show();
  // Gives the clone picture a content of its own, so that both keeping it and resetting it can be
  // seen.
  paint(Main->CloneImage, 60, 50, [](int, int) { return Kept; });
  ui.ExpectMessage(CloseQuestion, mrNo);
  Main->Pad_CancelClick();
  EXPECT_TRUE(Main->Visible());
  EXPECT_EQ(Main->CloneImage->Canvas().Pixels(0, 0), Kept);
  // Exactly one question was asked, and reading the first entry below depends on that.
  ASSERT_EQ(ui.Questions().size(), 1u);
  EXPECT_EQ(ui.Questions()[0].caption, "Information");

  // The same question with the other answer. Expectations are used up one by one, so it has to be
  // queued again.
  ui.ExpectMessage(CloseQuestion, mrYes);
  Main->Pad_CancelClick();
  EXPECT_FALSE(Main->Visible());
  for (TImage *work : {Main->CloneImage, Main->ScratchImage, Main->UndoImage})
    EXPECT_TRUE(differences(work, Main->Clear).empty() && work->Picture()->Width() == Main->Clear->Picture()->Width())
        << work->objectName().toStdString();
  EXPECT_EQ(Main->MainImage->Canvas().Pixels(0, 0), Old) << "the picture stays";
  // Shown again, the eraser restores the blank.
  Main->Show();
  Main->SetPadTool(1);
  // The eraser copies from the undo picture, which is now the blank one, so white appears in place
  // of the old colour.
  click(5, 5);
  EXPECT_EQ(Main->MainImage->Canvas().Pixels(5, 5), clWhite);
}

TEST_F(PadTest, DockingCoversTheWorkAreaBetweenTheToolPads) {
  // The frame is shown before the pad, because the expected place is worked out from the frame's
  // position on the screen.
  MASTERFORM->Show();
  Main->Show();
  Main->AlignPadToFrame();
  TMASTERFORM &f = *MASTERFORM;
  const QPoint client = f.Client()->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(Main->Left(), client.x() + f.Left_Pad->width() + f.leftline->width());
  EXPECT_EQ(Main->Top(), client.y() + f.STATUSBAR->height());
  // The status bar lies above the pad and the bottom tab below it, and both come off the height.
  EXPECT_EQ(Main->Height(), f.ClientHeight() - f.STATUSBAR->height() - f.Bottom_Tab->height());
  EXPECT_EQ(Main->Width(), f.ClientWidth() - f.Left_Pad->width() - f.leftline->width() - f.rightline->width() -
                               f.Right_Pad->width());
  // That is the frame's work area itself: right of the left pad's line, left of the right pad's.
  EXPECT_EQ(Main->Left() + Main->Width(), f.rightline->mapToGlobal(QPoint(0, 0)).x());
}

// Adds the comparison of image window and pad pixel by pixel, and the check that no transfer file
// is left.
class PadOkTest : public PadTest {
protected:
  // Takes the scan line's fields directly as red, green and blue without a palette, so it suits
  // 24-bit images only. Pixels start at element 1, hence the loop from 1 up to and including the
  // width.
  static std::vector<TColor> imagePixels(TPicBuf *image) {
    std::vector<TColor> out;
    std::vector<IkPixel> line(IK_SCANLINE_ELEMENTS);
    for (int y = 0; y < image->ImageHeightPx(); ++y) {
      EXPECT_EQ(ImagingKit.ikGetScanLine(image->ControlHandle(), y, line.data()), IK_OK);
      for (int x = 1; x <= image->ImageWidthPx(); ++x)
        out.push_back(RGB(line[x].r, line[x].g, line[x].b));
    }
    return out;
  }
  // Lists the pad in the same row order as imagePixels, so the two lists can be compared as they
  // are.
  static std::vector<TColor> padPixels() {
    std::vector<TColor> out;
    for (int y = 0; y < Main->MainImage->Picture()->Height(); ++y)
      for (int x = 0; x < Main->MainImage->Picture()->Width(); ++x)
        out.push_back(Main->MainImage->Canvas().Pixels(x, y));
    return out;
  }
  static bool transferFileLeft() {
    return !QDir(win::toLinuxPath(GetScratchDir())).entryList({"qwelmarp.*"}, QDir::Files).isEmpty();
  }
};

// With no image window open, OK has to make one itself and fill it from the pad.
TEST_F(PadOkTest, WithoutAnImageWindowOkOpensAPadImageWindowWithThePadsPixels) {
  // An odd width on purpose tests the row padding: in a 24-bit bitmap file 61 pixels take 183
  // bytes, filled up to 184. The colours stay below 256, with 60 * 4 = 240 and 46 * 5 = 230.
  paint(Main->MainImage, 61, 47, [](int x, int y) { return RGB(x * 4, y * 5, (x ^ y) & 0xFF); });
  ASSERT_EQ(MASTERFORM->MDIChildCount(), 0);
  Main->Pad_OKClick();
  ASSERT_EQ(MASTERFORM->MDIChildCount(), 1);
  TDISPLAY *window = ActiveImage();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Caption(), "Pad Image");
  EXPECT_EQ(window->PicBuf1->ImageWidthPx(), 61);
  EXPECT_EQ(window->PicBuf1->ImageHeightPx(), 47);
  EXPECT_EQ(window->PicBuf1->ImageBitsPerPixel(), 24);
  EXPECT_EQ(imagePixels(window->PicBuf1), padPixels());
  EXPECT_FALSE(transferFileLeft());
  EXPECT_EQ(Screen->Cursor(), 0);
  EXPECT_EQ(MASTERFORM->Caption(), "Image Lumagrain Zenix");
}

TEST_F(PadOkTest, OkReplacesTheActiveImageAndKeepsItsAssignMode) {
  ASSERT_TRUE(CreateNewImage(24, 20, 20, RGB(1, 2, 3), "Target"));
  TDISPLAY *window = ActiveImage();
  // The mode is set to 1 so that a transfer that changes it for its own work and does not put it
  // back is noticed.
  window->PicBuf1->setAssignMode(1);
  paint(Main->MainImage, 33, 21, [](int x, int y) { return RGB(255 - x, y, 128); });
  Screen->ClearCursorHistory();
  Main->Pad_OKClick();
  EXPECT_EQ(MASTERFORM->MDIChildCount(), 1);
  EXPECT_EQ(window->PicBuf1->AssignMode(), 1);
  // The target was 20 by 20, so the new width shows that the image was replaced and not drawn into
  // the old frame.
  EXPECT_EQ(window->PicBuf1->ImageWidthPx(), 33);
  EXPECT_EQ(imagePixels(window->PicBuf1), padPixels());
  EXPECT_EQ(Screen->CursorHistory().front(), 4);
  EXPECT_EQ(Screen->Cursor(), 0);
  EXPECT_FALSE(transferFileLeft());
}

// The failure comes from the picture and not from the scratch folder, so only the coded message
// appears.
TEST_F(PadOkTest, AFailedTransferIsReportedAndLeavesNoFile) {
  ASSERT_TRUE(CreateNewImage(24, 20, 20, RGB(1, 2, 3), "Target"));
  // An empty pad picture cannot be written.
  Main->MainImage->Picture()->Bitmap()->SetSize(0, 0);
  ui.ExpectMessage("Transfer failed - Code UGfunct 218. OK to Continue.");
  Main->Pad_OKClick();
  // The target keeps its 20 pixels of width, so a failed write does not touch the image already in
  // the window.
  EXPECT_EQ(ActiveImage()->PicBuf1->ImageWidthPx(), 20);
  EXPECT_FALSE(transferFileLeft());
  EXPECT_EQ(Screen->Cursor(), 0);
}

} // namespace
