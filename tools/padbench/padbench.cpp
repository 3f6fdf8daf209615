// padbench: times the graphics pad's tools on a 1800 x 1800 24-bit picture, driven through the pad
// window's mouse handlers as the mouse drives them. Per tool: one press and a stream of 1000
// movements with the left button held, each movement sent and followed by one turn of the event
// loop (what the loop does between two mouse events), and the release with its turn. A movement's
// figure is the whole stream's wall time, from the first movement until the release's repaint has
// gone to the display, divided by the movements: every repaint and flush that really happens in
// the stream is in it, however many movements share one (the count is printed). The worst is the
// longest single movement with its turn of the loop. Then flood fills of 1800 x 1800 pictures of several shapes (a whole surface,
// mazes of 1-pixel corridors both ways, random walls), with a solid and a hatch brush. Each figure
// is the median of --runs runs (5 unless told), each fill on a fresh copy of its picture.
//
//   padbench [--size N] [--moves N] [--runs N]
//
// It runs the workstation's own start-up in private temporary folders (QV_ROOT, XDG_RUNTIME_DIR);
// run it headless with QT_QPA_PLATFORM=offscreen or in a real window.
#include <QApplication>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>
#include <algorithm>

#include "Ugfunct.h"
#include "Ugmain.h"
#include "Ugset.h"
#include "frame/Uprogram.h"
#include "vcl.h"

using namespace vcl;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void send(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(x, y), QPointF(x, y), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(Main->MainImage, &e);
}

// One turn of the event loop: the repaints that are due happen in it.
void repaint() { QCoreApplication::processEvents(); }

void picture(TImage *image, int size, const std::function<TColor(int, int)> &colour) {
  TBitmap *b = image->Picture()->Bitmap();
  b->SetSize(size, size);
  QImage &pixels = b->Image();
  for (int y = 0; y < size; ++y) {
    auto *line = reinterpret_cast<uint32_t *>(pixels.scanLine(y));
    for (int x = 0; x < size; ++x) {
      const TColor c = colour(x, y);
      line[x] = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
  }
  b->Changed(pixels.rect());
}

struct Result {
  double pressMs, moveMeanMs, moveMaxMs;
  int repaints;
};

Result timeTool(int tool, int size, int moves) {
  Main->SetPadTool(uint8_t(tool));
  repaint();
  const int span = size - 200;
  const auto at = [&](int i) { return QPoint(100 + (i * 7) % span, 100 + (i * 3) % span); };
  auto t0 = Clock::now();
  send(QEvent::MouseButtonPress, at(0).x(), at(0).y(), Qt::LeftButton, Qt::LeftButton);
  repaint();
  const double press = msSince(t0);
  double worst = 0;
  Main->MainImage->TakeRepaintCount();
  const auto all = Clock::now();
  for (int i = 1; i <= moves; ++i) {
    const auto t = Clock::now();
    send(QEvent::MouseMove, at(i).x(), at(i).y(), Qt::NoButton, Qt::LeftButton);
    repaint();
    worst = std::max(worst, msSince(t));
  }
  send(QEvent::MouseButtonRelease, at(moves).x(), at(moves).y(), Qt::LeftButton, Qt::NoButton);
  repaint();
  const double mean = msSince(all) / moves;
  return {press, mean, worst, Main->MainImage->TakeRepaintCount()};
}

} // namespace

int main(int argc, char **argv) {
  int size = 1800, moves = 1000, runs = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--size"))
      size = std::max(300, std::atoi(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--moves"))
      moves = std::max(1, std::atoi(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--runs"))
      runs = std::max(1, std::atoi(argv[i + 1]));
  }
  QTemporaryDir root, runtime;
  qputenv("QV_ROOT", root.path().toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  QApplication app(argc, argv);
  if (veldra::RunProgram({.runLoop = false}) != 0 || !Main || !Settings) {
    std::fprintf(stderr, "padbench: the workstation did not start\n");
    return 1;
  }
  Main->Show();
  // Large enough to show the whole picture, so that every step's repaint really paints.
  Main->SetClientSize(size + 60, size + 10);
  for (TImage *image : {Main->MainImage, Main->UndoImage, Main->CloneImage, Main->ScratchImage})
    picture(image, size, [](int x, int y) { return RGB(x * 7, y * 5, (x + y) * 3); });
  repaint();

  std::printf("padbench: %d x %d picture on %s, medians of %d runs; per tool 1 press + %d movements (mean and "
              "worst movement; a stream's repaints and flushes shared out over its movements)\n",
              size, size, qPrintable(QGuiApplication::platformName()), runs, moves);
  struct Tool {
    const char *name;
    int tool;
    std::function<void()> setUp;
  } tools[] = {
      {"eraser, shape 6", 1, [] { PadBrushShape = 6; }},
      {"clone from copy", 10, [] {}},
      {"clone from self", 11, [] {}},
      {"brush blend", 9, [] {}},
      {"spray, density 10, droplet 10", 2,
       [] {
         Settings->SprayDensity->setValue(10);
         Settings->DropletSize->setValue(10);
         Settings->SpraySize->setValue(80);
       }},
      {"hatch 80 x 80", 3,
       [] {
         PadHatchWidth = 80;
         PadHatchHeight = 80;
       }},
      {"rub-tune 20", 6,
       [] {
         Settings->Tune_Brush_Size->setValue(20);
         Settings->Tune_Outwith_Range->setChecked(true);
         Settings->Red_Tune_Bias->SetValue(20);
       }},
  };
  CloneAnchor = {50, 50};
  for (const Tool &t : tools) {
    t.setUp();
    std::vector<double> press, mean, worst;
    int repaints = 0;
    for (int run = 0; run < runs; ++run) {
      const Result r = timeTool(t.tool, size, moves);
      press.push_back(r.pressMs);
      mean.push_back(r.moveMeanMs);
      worst.push_back(r.moveMaxMs);
      repaints = r.repaints;
    }
    std::printf("  %-32s press %7.3f ms   movement %7.4f ms (worst %6.3f ms), %d repaints in the stream\n", t.name, median(press),
                median(mean), median(worst), repaints);
  }

  // The fills: each picture made once, copied fresh for every run.
  const auto white = [](int, int) { return RGB(255, 255, 255); };
  const auto rowsMaze = [size](int x, int y) {
    // A wall on every even row with one door, at its left and right end in turn: the fill winds
    // through every 1-pixel corridor.
    const bool door = (y / 2) % 2 ? x == 0 : x == size - 1;
    return y % 2 == 0 && y > 0 && !door ? RGB(0, 0, 0) : RGB(255, 255, 255);
  };
  const auto columnsMaze = [rowsMaze](int x, int y) { return rowsMaze(y, x); };
  std::vector<uint8_t> walls(size_t(size) * size_t(size));
  QRandomGenerator random(1800);
  for (uint8_t &w : walls)
    w = random.bounded(100) < 40;
  const auto randomWalls = [&walls, size](int x, int y) {
    return walls[size_t(y) * size_t(size) + size_t(x)] ? RGB(0, 0, 0) : RGB(255, 255, 255);
  };
  // The random walls' fill starts in their largest open area: the first open pixel on the
  // diagonal whose 4-connected area holds a fifth of the picture.
  QPoint inWalls(0, 0);
  {
    std::vector<uint8_t> seen(walls.size());
    std::vector<int> todo;
    for (int d = 0; d < size && inWalls.isNull(); ++d) {
      if (walls[size_t(d) * size_t(size) + size_t(d)] || seen[size_t(d) * size_t(size) + size_t(d)])
        continue;
      size_t area = 0;
      todo.assign(1, d * size + d);
      while (!todo.empty()) {
        const int at = todo.back();
        todo.pop_back();
        if (seen[size_t(at)] || walls[size_t(at)])
          continue;
        seen[size_t(at)] = 1;
        ++area;
        const int ax = at % size, ay = at / size;
        if (ax > 0) todo.push_back(at - 1);
        if (ax + 1 < size) todo.push_back(at + 1);
        if (ay > 0) todo.push_back(at - size);
        if (ay + 1 < size) todo.push_back(at + size);
      }
      if (area * 5 >= walls.size())
        inWalls = QPoint(d, d);
    }
  }
  struct Fill {
    const char *name;
    std::function<TColor(int, int)> colour;
    TColor sample;
    uint8_t style;
    QPoint at;
  } fills[] = {
      {"whole picture, surface", white, RGB(255, 255, 255), 0, {0, 0}},
      {"maze of rows, border", rowsMaze, RGB(0, 0, 0), 1, {0, 0}},
      {"maze of columns, border", columnsMaze, RGB(0, 0, 0), 1, {0, 0}},
      {"40 % random walls, surface", randomWalls, RGB(255, 255, 255), 0, inWalls},
  };
  TImage *source = Main->CloneImage;
  for (const Fill &f : fills)
    for (TBrushStyle brush : {bsSolid, bsDiagCross}) {
      picture(source, size, f.colour);
      SetPadColour(RGB(255, 0, 0));
      PadHatchStyle = brush;
      std::vector<double> fill, withRepaint;
      for (int run = 0; run < runs; ++run) {
        Main->MainImage->Picture()->Assign(source->Picture());
        ApplyPadTools(Main->MainImage);
        repaint();
        const auto t0 = Clock::now();
        FloodAtPoint(Main->MainImage, f.at.x(), f.at.y(), f.sample, f.style);
        fill.push_back(msSince(t0));
        repaint();
        withRepaint.push_back(msSince(t0));
      }
      int filled = 0;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
          filled += Main->MainImage->Canvas().Pixels(x, y) == RGB(255, 0, 0);
      std::printf("  flood %-27s %-9s %7.3f ms (the fill alone %7.3f ms), %d pixels red\n", f.name,
                  brush == bsSolid ? "solid" : "diagcross", median(withRepaint), median(fill), filled);
    }

  Application->Finish();
  return 0;
}
