#include "compute/Uhist.h"

#include <array>
#include <cstdint>
#include <vector>

#include "chart2fx.h"
#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "image/Upicbuf.h"
#include "image/Uroutine.h"

using namespace vcl;

THISTOGRAM *HISTOGRAM = nullptr;

namespace {

constexpr int BinCount = 256;
// A row must fit elements 1 to width of the scan line.
constexpr int WidestImage = 1799;

const QString TooWideText = "Image X-Resolution must be less than 1800 Pixels.";

using Bins = std::array<uint32_t, BinCount>;

// The active image window, its size checked against the scan line. Null (the box shown) when the
// image is too wide; throws when there is no image window to count.
TDISPLAY *imageToCount(int &width, int &height) {
  TDISPLAY *window = ActiveImage();
  if (!window || !window->PicBuf1)
    throw Exception("no active image");
  width = window->PicBuf1->ImageWidthPx();
  height = window->PicBuf1->ImageHeightPx();
  if (width > WidestImage) {
    ReportError(TooWideText);
    return nullptr;
  }
  return window;
}

// Opens a value table of series × 256 points: the low 16 bits the series, the high 16 the points.
void openValues(vbx::Control &chart, int series) {
  chart.setInt(CFX_INDEX(CFXP_OPENDATA, CFX_COD_VALUES), int32_t(uint32_t(series) + uint32_t(BinCount) * 65536u));
}

void feedSeries(vbx::Control &chart, int series, const Bins &bins) {
  chart.setInt(CFX_INDEX(CFXP_THISSERIE, 0), series);
  for (int i = 0; i < BinCount; ++i)
    chart.setReal(CFX_INDEX(CFXP_VALUE, i), double(float(bins[size_t(i)])));
}

void showChartOf(TDISPLAY *window) {
  HISTOGRAM->SetCaption(window->Caption());
  HISTOGRAM->Show();
  HISTOGRAM->BringToFront();
}

} // namespace

THISTOGRAM::THISTOGRAM() {
  SetName("HISTOGRAM");
  SetCaption("HISTOGRAM");
  SetFormStyle(fsStayOnTop);
  SetClientSize(548, 341);
  Panel1 = new TPanel(Client(), "Panel1");
  SetAlign(Panel1, alClient);
  // The chart keeps the look it is created with; the program only feeds it values and colours.
  graph_ = std::make_unique<vbx::Control>(ChartKit.Controls, CFX_CLASS_CHART, Panel1);
  GRAPH = graph_.get();
  if (QWidget *w = GRAPH->widget())
    w->setObjectName("GRAPH");
}

THISTOGRAM::~THISTOGRAM() = default;

void THISTOGRAM::FormResize() {
  // Resizes that come while the form is still being built find no chart yet.
  if (!GRAPH)
    return;
  try {
    QWidget *w = GRAPH->widget();
    if (!w)
      throw Exception("chart gone");
    w->setGeometry(10, 10, ClientWidth() - 20, ClientHeight() - 20);
  } catch (...) {
    ReportError("A System Error has occured. Choose OK to Continue.");
  }
}

void Histogram8Bit() {
  try {
    Bins bins{};
    int width = 0, height = 0;
    TDISPLAY *window = imageToCount(width, height);
    if (!window)
      return;
    std::vector<IkPixel> line(IK_SCANLINE_ELEMENTS);
    const TBusyCursor busy;
    for (int y = 0; y < height; ++y) {
      KitCheck(ImagingKit.ikGetScanLine(window->PicBuf1->ControlHandle(), y, line.data()), "ikGetScanLine");
      for (int x = 1; x <= width; ++x) {
        const unsigned index = unsigned(line[size_t(x)].r) | unsigned(line[size_t(x)].g) << 8;
        // The kit never hands out more than 256 palette entries; anything else is no index.
        if (index < BinCount)
          ++bins[index];
      }
    }
    vbx::Control &chart = *HISTOGRAM->GRAPH;
    openValues(chart, 1);
    feedSeries(chart, 0, bins);
    chart.setInt(CFX_INDEX(CFXP_CLOSEDATA, CFX_COD_VALUES), 0);
    showChartOf(window);
  } catch (...) {
    ReportError("8 Bit Histogram failed - Code UGlobals 172. OK to Continue.");
  }
}

void Histogram24Bit() {
  try {
    Bins red{}, green{}, blue{};
    int width = 0, height = 0;
    TDISPLAY *window = imageToCount(width, height);
    if (!window)
      return;
    std::vector<IkPixel> line(IK_SCANLINE_ELEMENTS);
    const TBusyCursor busy;
    for (int y = 0; y < height; ++y) {
      KitCheck(ImagingKit.ikGetScanLine(window->PicBuf1->ControlHandle(), y, line.data()), "ikGetScanLine");
      for (int x = 1; x <= width; ++x) {
        const IkPixel &p = line[size_t(x)];
        ++red[p.r];
        ++green[p.g];
        ++blue[p.b];
      }
    }
    // A channel image carries one channel only: the other two chart as flat zeros.
    const int mark = window->Tag();
    if (mark == 2 || mark == 3)
      red.fill(0);
    if (mark == 1 || mark == 3)
      green.fill(0);
    if (mark == 1 || mark == 2)
      blue.fill(0);

    vbx::Control &chart = *HISTOGRAM->GRAPH;
    openValues(chart, 3);
    feedSeries(chart, 0, red);
    feedSeries(chart, 1, green);
    feedSeries(chart, 2, blue);
    chart.setInt(CFX_INDEX(CFXP_CLOSEDATA, CFX_COD_VALUES), 0);

    const TColor colours[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    chart.setInt(CFX_INDEX(CFXP_OPENDATA, CFX_COD_COLORS), 3);
    for (int k = 0; k < 3; ++k) {
      chart.setInt(CFX_INDEX(CFXP_THISSERIE, 0), k);
      chart.setInt(CFX_INDEX(CFXP_COLOR, k), int32_t(colours[k]));
    }
    chart.setInt(CFX_INDEX(CFXP_CLOSEDATA, CFX_COD_COLORS), 0);
    showChartOf(window);
  } catch (...) {
    ReportError("24 Bit Histogram failed - Code UGlobals 279. OK to Continue.");
  }
}
