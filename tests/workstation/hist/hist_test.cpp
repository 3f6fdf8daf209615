// The histogram window driven through the real start-up: the counts an image hands the chart, the
// channel images, the colours, the width refusal and the window's layout.
#include <QWidget>
#include <vector>

#include "chart2fx.h"
#include "compute/Uhist.h"
#include "frame/Umaster.h"
#include "frame/Uprogram.h"
#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "image/Upicbuf.h"
#include "image/Uroutine.h"
#include "vcl.h"
#include "vcl_uitest.h"
#include "workstationtest.h"

using namespace vcl;

namespace {

// CFX_INDEX joins a property with a sub-index, so each constant addresses one element of an
// indexed property of the chart.
constexpr int32_t OpenValues = CFX_INDEX(CFXP_OPENDATA, CFX_COD_VALUES);
constexpr int32_t ThisSerie = CFX_INDEX(CFXP_THISSERIE, 0);
constexpr int32_t Red = RGB(255, 0, 0), Green = RGB(0, 255, 0), Blue = RGB(0, 0, 255);

// The 256 points of one series as the chart keeps them.
std::vector<double> series(int n) {
  // CFXP_VALUE reads from the series chosen through ThisSerie, so the choice must come first. The
  // chart is left with series n selected.
  vbx::Control &chart = *HISTOGRAM->GRAPH;
  chart.setInt(ThisSerie, n);
  std::vector<double> out;
  for (int i = 0; i < 256; ++i)
    out.push_back(chart.getReal(CFX_INDEX(CFXP_VALUE, i)));
  return out;
}

// 256 zeros but for the bins given.
std::vector<double> curve(std::initializer_list<std::pair<int, double>> bins) {
  // curve({{10, 3}, {0, 1}}) has 3 at index 10, 1 at index 0 and zeros elsewhere. An empty list
  // gives all zeros, and an index given twice keeps its last value. Indexes must lie within 0 to
  // 255, as nothing checks them.
  std::vector<double> out(256, 0.0);
  for (auto [i, v] : bins)
    out[size_t(i)] = v;
  return out;
}

int32_t colourOf(int k) { return HISTOGRAM->GRAPH->getInt(CFX_INDEX(CFXP_COLOR, k)); }

// Each test builds an image of known pixels, calls Histogram8Bit or Histogram24Bit on the active
// window, and reads the counts back out of the chart with series().
class HistogramTest : public qvtest::WorkstationTest {
protected:
  void SetUp() override {
    WorkstationTest::SetUp();
    if (HasFatalFailure())
      return;
    // The helpers above use HISTOGRAM and its GRAPH unchecked, so a test must not begin without
    // them.
    ASSERT_NE(HISTOGRAM, nullptr);
    ASSERT_NE(HISTOGRAM->GRAPH, nullptr);
  }

  // A new active image whose rows are given pixel by pixel (palette indexes in r for 8 bits or
  // fewer); an empty row list leaves the image blank.
  TDISPLAY *openImage(int bits, int width, int height, const std::vector<std::vector<IkPixel>> &rows = {},
                      const QString &caption = "Test Image") {
    if (!CreateNewImage(bits, width, height, RGB(0, 0, 0), caption))
      return nullptr;
    TDISPLAY *window = ActiveImage();
    if (!window)
      return nullptr;
    for (size_t y = 0; y < rows.size(); ++y) {
      // A full scan line of zeroed pixels, so a row shorter than the image is filled up with
      // zeros.
      std::vector<IkPixel> line(IK_SCANLINE_ELEMENTS);
      // Pixel x is stored at element x + 1: the first pixel of a row goes to line[1], and line[0]
      // stays unused.
      for (size_t x = 0; x < rows[y].size(); ++x)
        line[x + 1] = rows[y][x];
      EXPECT_EQ(ImagingKit.ikPutScanLine(window->PicBuf1->ControlHandle(), int32_t(y), line.data()), IK_OK);
    }
    return window;
  }
};

TEST_F(HistogramTest, WindowStartsHiddenWithItsChartInsideAndFollowsResizes) {
  EXPECT_EQ(HISTOGRAM->Name(), "HISTOGRAM");
  EXPECT_EQ(HISTOGRAM->Caption(), "HISTOGRAM");
  EXPECT_EQ(HISTOGRAM->FormStyle(), fsStayOnTop);
  EXPECT_EQ(HISTOGRAM->ClientWidth(), 548);
  EXPECT_EQ(HISTOGRAM->ClientHeight(), 341);
  EXPECT_FALSE(HISTOGRAM->Visible());
  ASSERT_NE(HISTOGRAM->Panel1, nullptr);
  EXPECT_EQ(HISTOGRAM->Panel1->objectName(), "Panel1");
  EXPECT_EQ(Align(HISTOGRAM->Panel1), alClient);
  QWidget *graph = HISTOGRAM->GRAPH->widget();
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->objectName(), "GRAPH");
  EXPECT_EQ(graph->parentWidget(), HISTOGRAM->Panel1);

  HISTOGRAM->Show();
  HISTOGRAM->SetClientSize(300, 200);
  Application->ProcessMessages();
  // A margin of 10 remains on each side, so a client area of 300 by 200 leaves 280 by 180 for the
  // chart.
  EXPECT_EQ(graph->geometry(), QRect(10, 10, 280, 180));
}

TEST_F(HistogramTest, TrueColourImageChartsEachChannelOverAllItsPixels) {
  // Two rows, so that a count coming from the wrong row or a missed row shows.
  TDISPLAY *window = openImage(24, 2, 2, {{{10, 20, 30, 0}, {10, 40, 30, 0}}, {{0, 20, 255, 0}, {10, 20, 30, 0}}},
                               "Colours.bmp");
  ASSERT_NE(window, nullptr);
  // Clears the record first, so that its front entry is the first cursor set by this charting and
  // not by the start-up.
  Screen->ClearCursorHistory();
  Histogram24Bit();

  // The value holds the number of series in the low word and the number of points in the high
  // word: 3 series of 256 points.
  EXPECT_EQ(HISTOGRAM->GRAPH->getInt(OpenValues), 3 + 256 * 65536);
  // The red values are 10, 10, 0 and 10, which makes three in bin 10 and one in bin 0. Green and
  // blue are counted the same way over the four pixels.
  EXPECT_EQ(series(0), curve({{10, 3}, {0, 1}}));
  EXPECT_EQ(series(1), curve({{20, 3}, {40, 1}}));
  EXPECT_EQ(series(2), curve({{30, 3}, {255, 1}}));
  EXPECT_EQ(colourOf(0), Red);
  EXPECT_EQ(colourOf(1), Green);
  EXPECT_EQ(colourOf(2), Blue);

  EXPECT_EQ(HISTOGRAM->Caption(), "Colours.bmp");
  EXPECT_TRUE(HISTOGRAM->Visible());
  ASSERT_FALSE(Screen->CursorHistory().empty());
  EXPECT_EQ(Screen->CursorHistory().front(), 4);
  EXPECT_EQ(Screen->Cursor(), 0);
}

TEST_F(HistogramTest, ChannelImageChartsOnlyItsOwnChannel) {
  struct Case {
    int tag;
    bool red, green, blue;
  };
  // The window's tag says which channels it stands for: 0 for all three, 1 to 3 for red, green or
  // blue alone. Starting with 0 fills every series, so counts left over from the round before
  // would show up in a later one.
  const Case cases[] = {{0, true, true, true}, {1, true, false, false}, {2, false, true, false}, {3, false, false, true}};
  TDISPLAY *window = openImage(24, 3, 1, {{{5, 6, 7, 0}, {5, 6, 7, 0}, {8, 8, 8, 0}}});
  ASSERT_NE(window, nullptr);
  const auto zeros = curve({});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.tag);
    window->SetTag(c.tag);
    Histogram24Bit();
    // Red is 5, 5 and 8. A channel that is left out still has its series, with 256 zeros.
    EXPECT_EQ(series(0), c.red ? curve({{5, 2}, {8, 1}}) : zeros);
    EXPECT_EQ(series(1), c.green ? curve({{6, 2}, {8, 1}}) : zeros);
    EXPECT_EQ(series(2), c.blue ? curve({{7, 2}, {8, 1}}) : zeros);
  }
}

TEST_F(HistogramTest, PaletteImageChartsOneSeriesThatKeepsTheColourItLastHad) {
  TDISPLAY *window = openImage(4, 4, 2, {{{0, 0, 0, 0}, {15, 0, 0, 0}, {15, 0, 0, 0}, {3, 0, 0, 0}},
                                         {{15, 0, 0, 0}, {0, 0, 0, 0}, {7, 0, 0, 0}, {3, 0, 0, 0}}},
                               "Sixteen.bmp");
  ASSERT_NE(window, nullptr);
  Histogram8Bit();
  EXPECT_EQ(HISTOGRAM->GRAPH->getInt(OpenValues), 1 + 256 * 65536);
  // The eight indexes are 0, 15, 15, 3, 15, 0, 7 and 3, so the counts 2, 2, 1 and 3 add up to all
  // pixels of the 4 by 2 image. Images of 4 bits take the 8 bit route.
  EXPECT_EQ(series(0), curve({{0, 2}, {3, 2}, {7, 1}, {15, 3}}));
  EXPECT_EQ(HISTOGRAM->Caption(), "Sixteen.bmp");
  EXPECT_TRUE(HISTOGRAM->Visible());

  // After a colour chart the one curve is drawn in red: a palette chart writes no colour.
  TDISPLAY *colour = openImage(24, 1, 1, {{{1, 2, 3, 0}}});
  ASSERT_NE(colour, nullptr);
  Histogram24Bit();
  // Goes back to the palette image, since the histogram works on whichever window is active. The
  // ASSERT below makes sure the switch took place.
  MASTERFORM->Previous();
  Application->ProcessMessages();
  ASSERT_EQ(ActiveImage(), window);
  Histogram8Bit();
  EXPECT_EQ(HISTOGRAM->GRAPH->getInt(OpenValues), 1 + 256 * 65536);
  EXPECT_EQ(series(0), curve({{0, 2}, {3, 2}, {7, 1}, {15, 3}}));
  EXPECT_EQ(colourOf(0), Red);
  EXPECT_EQ(Screen->Cursor(), 0);
}

TEST_F(HistogramTest, ImagesTooWideForAScanLineAreRefusedAndTheChartStays) {
  // Draws a small chart first, so there is something that the refused images could wrongly
  // replace.
  ASSERT_NE(openImage(24, 1, 1, {{{9, 9, 9, 0}}}, "Small"), nullptr);
  Histogram24Bit();

  for (int bits : {8, 24}) {
    SCOPED_TRACE(bits);
    // 1800 is the first width to be refused. It is tried on both routes, as each has to make the
    // check.
    ASSERT_NE(openImage(bits, 1800, 1, {}, "Wide"), nullptr);
    ui.ExpectMessage("Image X-Resolution must be less than 1800 Pixels.");
    if (bits == 8)
      Histogram8Bit();
    else
      Histogram24Bit();
    EXPECT_EQ(ui.Pending(), 0);
    EXPECT_EQ(ui.Questions().back().caption, "Information");
    // Caption, series count and values are all still those of the small image, so the refusal
    // comes before the chart is touched.
    EXPECT_EQ(HISTOGRAM->Caption(), "Small");
    EXPECT_EQ(HISTOGRAM->GRAPH->getInt(OpenValues), 3 + 256 * 65536);
    EXPECT_EQ(series(0), curve({{9, 1}}));
  }

  // 1799 pixels is the widest row the scan line carries, its last pixel included.
  std::vector<IkPixel> row(1799, IkPixel{1, 0, 0, 0});
  // The last pixel alone has the value 200. The counts 1798 and 1 add up to 1799, and a loop that
  // stopped one pixel early would lose bin 200.
  row.back() = IkPixel{200, 0, 0, 0};
  ASSERT_NE(openImage(8, 1799, 1, {row}, "Widest"), nullptr);
  Histogram8Bit();
  EXPECT_EQ(HISTOGRAM->Caption(), "Widest");
  EXPECT_EQ(series(0), curve({{1, 1798}, {200, 1}}));
}

TEST_F(HistogramTest, FailuresWhileChartingAreReportedWithTheNormalCursor) {
  ASSERT_NE(openImage(24, 2, 1, {{{1, 2, 3, 0}, {4, 5, 6, 0}}}), nullptr);
  // Without its control the chart refuses every feed.
  delete HISTOGRAM->GRAPH->widget();
  // The GRAPH object outlives its widget and can still be asked, but it has no control left to
  // feed.
  ASSERT_FALSE(HISTOGRAM->GRAPH->alive());
  ui.ExpectMessage("24 Bit Histogram failed - Code UGlobals 279. OK to Continue.");
  Histogram24Bit();
  // The cursor must come back on the failing path too, or the program would stay with the one set
  // for charting.
  EXPECT_EQ(Screen->Cursor(), 0);
  ui.ExpectMessage("8 Bit Histogram failed - Code UGlobals 172. OK to Continue.");
  Histogram8Bit();
  EXPECT_EQ(Screen->Cursor(), 0);
  EXPECT_FALSE(HISTOGRAM->Visible());
}

} // namespace
