// The chart control driven through its control interface the way the histogram window feeds it,
// and checked on the pixels it draws.
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <cmath>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <vector>

#include "chart2fx.h"
#include "chartview.h"
#include "testpaths.h"

namespace {

// Colours are 0x00BBGGRR with red in the lowest byte, the reverse of Qt's QRgb; trace() swaps them
// before comparing pixels.
constexpr uint32_t kRed = 0x000000FF, kGreen = 0x0000FF00, kBlue = 0x00FF0000;

VbxValue intValue(int32_t i) {
  VbxValue v{};
  v.type = VBX_T_INT;
  v.i = i;
  return v;
}

VbxValue realValue(double r) {
  VbxValue v{};
  v.type = VBX_T_REAL;
  v.r = r;
  return v;
}

// The series count sits in the low 16 bits and the point count above it: packed(3, 256) is 3 +
// 16777216 = 16777219. Points must stay below 32768 to fit the signed result.
int32_t packed(int series, int points) { return series + points * 65536; }

// A chart on a form-sized parent, as the histogram window holds it.
class Chart : public ::testing::Test {
protected:
  // The control becomes a child of parent, which deletes it at the end of each test, so no
  // TearDown is needed.
  void SetUp() override {
    parent.resize(548, 341);
    void *w = nullptr;
    ASSERT_EQ(VBXCreateControl(CFX_CLASS_CHART, &parent, nullptr, nullptr, &h, &w), VBX_OK);
    widget = static_cast<QWidget *>(w);
    widget->setGeometry(10, 10, 528, 321);
  }

  int32_t set(int prop, int element, const VbxValue &v) { return VBXSetProperty(h, CFX_INDEX(prop, element), &v); }

  // The result code is checked in here, so a call whose value is dropped, such as get(CFXP_VALUE,
  // 10, VBX_E_VALUE), is still a full test of a refused read.
  VbxValue get(int prop, int element, int32_t expect = VBX_OK) {
    VbxValue v{};
    EXPECT_EQ(VBXGetProperty(h, CFX_INDEX(prop, element), &v), expect);
    return v;
  }

  // The feeding order of the histogram window; no colours when colours is empty.
  void feed(const std::vector<std::vector<float>> &series, const std::vector<uint32_t> &colours) {
    // The first series sets the point count for all of them; a shorter one after it would be read
    // past its end.
    const int points = series.empty() ? 0 : static_cast<int>(series[0].size());
    ASSERT_EQ(set(CFXP_OPENDATA, CFX_COD_VALUES, intValue(packed(static_cast<int>(series.size()), points))), VBX_OK);
    for (size_t s = 0; s < series.size(); ++s) {
      // CFXP_VALUE carries only the point number. The value lands in the series chosen last
      // through CFXP_THISSERIE, so the choice has to come before the points.
      ASSERT_EQ(set(CFXP_THISSERIE, 0, intValue(static_cast<int32_t>(s))), VBX_OK);
      for (int i = 0; i < points; ++i) ASSERT_EQ(set(CFXP_VALUE, i, realValue(series[s][i])), VBX_OK);
    }
    ASSERT_EQ(set(CFXP_CLOSEDATA, CFX_COD_VALUES, intValue(0)), VBX_OK);
    // Leaving here keeps the colour table of an earlier feed untouched, which the test of a second
    // feed relies on.
    if (colours.empty()) return;
    ASSERT_EQ(set(CFXP_OPENDATA, CFX_COD_COLORS, intValue(static_cast<int32_t>(colours.size()))), VBX_OK);
    for (size_t k = 0; k < colours.size(); ++k) {
      // The colour is addressed by its own element, but the current series moves along with it.
      // After three colours CFXP_THISSERIE therefore reads 2, and later reads of CFXP_VALUE go to
      // that series.
      ASSERT_EQ(set(CFXP_THISSERIE, 0, intValue(static_cast<int32_t>(k))), VBX_OK);
      ASSERT_EQ(set(CFXP_COLOR, static_cast<int>(k), intValue(static_cast<int32_t>(colours[k]))), VBX_OK);
    }
    ASSERT_EQ(set(CFXP_CLOSEDATA, CFX_COD_COLORS, intValue(0)), VBX_OK);
  }

  QWidget parent;
  VBX_HCTL h = 0;
  QWidget *widget = nullptr;
};

// Where one colour lies in a grabbed chart: the mean row of its pixels in each column.
struct Trace {
  // Keyed by column, so the ordered map gives the leftmost and rightmost column at its ends.
  // first() and last() need at least one entry; tests check empty() beforehand where the curve
  // might be absent.
  std::map<int, double> rowOf;
  bool empty() const { return rowOf.empty(); }
  int first() const { return rowOf.begin()->first; }
  int last() const { return rowOf.rbegin()->first; }
  // mean row over the columns within [from, to) of the curve's own span (fractions)
  double meanRow(double from, double to) const {
    // The + 1 counts both end columns, so that a range up to 1 includes the last one. With columns
    // 40 to 139 the span is 100, and meanRow(0, 0.25) averages columns 40 to 64.
    const double span = last() - first() + 1;
    double sum = 0;
    int n = 0;
    for (auto [x, y] : rowOf)
      if (x >= first() + from * span && x < first() + to * span) sum += y, ++n;
    // With no column in range the result is NaN, which makes every less-than or greater-than
    // expectation fail instead of passing on a made-up row.
    return n ? sum / n : std::nan("");
  }
};

// Only exact matches count, so pixels blended with the background at a curve's edge are left out.
// The masks drop the alpha byte from both sides.
Trace trace(const QImage &img, uint32_t bgr) {
  const QRgb want = qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
  Trace t;
  for (int x = 0; x < img.width(); ++x) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      if ((img.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF)) sum += y, ++n;
    // Columns without a match get no entry, which is what lets empty(), first() and last()
    // describe the curve's real extent.
    if (n) t.rowOf[x] = sum / n;
  }
  return t;
}

std::vector<float> ramp(bool up) {
  std::vector<float> v(256);
  for (int i = 0; i < 256; ++i) v[i] = static_cast<float>(up ? i : 255 - i);
  return v;
}

TEST_F(Chart, ThreeSeriesDrawThreeCurvesInTheirColoursAtEverySize) {
  feed({ramp(true), std::vector<float>(256, 200.0f), ramp(false)}, {kRed, kGreen, kBlue});

  for (QSize size : {QSize(528, 321), QSize(280, 180), QSize(800, 500)}) {
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    widget->resize(size);
    // grab() paints the widget into a pixmap without a window being shown. The size check after it
    // holds at a device pixel ratio of 1.
    const QImage img = widget->grab().toImage();
    ASSERT_EQ(img.size(), size);
    const Trace red = trace(img, kRed), green = trace(img, kGreen), blue = trace(img, kBlue);
    ASSERT_FALSE(red.empty());
    ASSERT_FALSE(green.empty());
    ASSERT_FALSE(blue.empty());
    // This h is the picture's height and hides the fixture's control handle of the same name until
    // the loop ends.
    const int w = size.width(), h = size.height();
    for (const Trace *t : {&red, &green, &blue}) {
      // each curve runs across the plot, inside the margins
      EXPECT_LT(t->first(), w * 0.2);
      EXPECT_GT(t->last(), w * 0.8);
      EXPECT_GT(t->first(), 0);
      EXPECT_LT(t->last(), w - 1);
    }
    // all series share the points' columns
    EXPECT_NEAR(red.first(), blue.first(), 3);
    EXPECT_NEAR(red.last(), blue.last(), 3);
    EXPECT_NEAR(red.first(), green.first(), 3);
    // With CHART_DUMP set, each picture is kept for looking at, named by its width, such as
    // /tmp/chart-528.png.
    if (qEnvironmentVariableIsSet("CHART_DUMP")) img.save(QString("/tmp/chart-%1.png").arg(w));
    // point 0 at the left; the ramps rise and fall over most of the plot's height
    EXPECT_GT(red.meanRow(0, 0.25) - red.meanRow(0.75, 1), h * 0.2);
    // Image rows count downwards, so a high value has a small row. Blue falls from 255 to 0, hence
    // its mean row is larger in the last quarter than in the first; red is the mirror case.
    EXPECT_GT(blue.meanRow(0.75, 1) - blue.meanRow(0, 0.25), h * 0.2);
    // the flat curve stays on one row, give or take its markers, above the ramps' low ends
    double lo = 1e9, hi = -1e9;
    for (auto [x, y] : green.rowOf) lo = std::min(lo, y), hi = std::max(hi, y);
    EXPECT_LE(hi - lo, 5.0);
    // The flat 200 must lie above red's start near 0 and above blue's end near 0, which again
    // means a smaller row.
    EXPECT_LT(green.meanRow(0, 0.1), red.meanRow(0, 0.1));
    EXPECT_LT(green.meanRow(0.9, 1), blue.meanRow(0.9, 1));
  }
}

TEST_F(Chart, NewTableReplacesTheOldOneAndSeriesZeroKeepsItsColour) {
  feed({ramp(true), std::vector<float>(256, 200.0f), ramp(false)}, {kRed, kGreen, kBlue});
  // the next run with one series writes no colour
  feed({std::vector<float>(10, 50.0f)}, {});

  const QImage img = widget->grab().toImage();
  // Red can only come from the first feed, as the second wrote no colour. Green and blue must
  // vanish although their colours are still stored, because their series have no values now.
  EXPECT_FALSE(trace(img, kRed).empty());
  EXPECT_TRUE(trace(img, kGreen).empty());
  EXPECT_TRUE(trace(img, kBlue).empty());
  EXPECT_EQ(get(CFXP_OPENDATA, CFX_COD_VALUES).i, packed(1, 10));
  EXPECT_EQ(get(CFXP_VALUE, 9).r, 50.0);
  get(CFXP_VALUE, 10, VBX_E_VALUE);
  // series 1 still has a colour but no longer any values
  ASSERT_EQ(set(CFXP_THISSERIE, 0, intValue(1)), VBX_OK);
  // Selecting series 1 worked because a series can be chosen while either table has it, values or
  // colours. Writing a value needs the value table, which now holds series 0 alone.
  EXPECT_EQ(set(CFXP_VALUE, 0, realValue(1)), VBX_E_VALUE);

  // a table of the old size starts from zeros, nothing of the first feed comes back
  ASSERT_EQ(set(CFXP_OPENDATA, CFX_COD_VALUES, intValue(packed(3, 256))), VBX_OK);
  // Opening a value table also moves the current series back to 0; it was 1 just before.
  EXPECT_EQ(get(CFXP_THISSERIE, 0).i, 0);
  for (int s = 0; s < 3; ++s) {
    ASSERT_EQ(set(CFXP_THISSERIE, 0, intValue(s)), VBX_OK);
    for (int i : {0, 100, 255}) EXPECT_EQ(get(CFXP_VALUE, i).r, 0.0) << s << " " << i;
  }
}

TEST_F(Chart, ReadsGiveWhatWasWritten) {
  feed({{0.1f, 7.0f, 123456789.0f}, {1, 2, 3}}, {kRed});
  ASSERT_EQ(set(CFXP_THISSERIE, 0, intValue(0)), VBX_OK);
  // Values are kept in single precision and widened on reading, so the expectation has to be the
  // widened float: 123456789 comes back as 123456792, and 0.1f is not equal to the double 0.1.
  EXPECT_EQ(get(CFXP_VALUE, 0).r, static_cast<double>(0.1f));
  EXPECT_EQ(get(CFXP_VALUE, 2).r, static_cast<double>(123456789.0f));
  EXPECT_EQ(get(CFXP_VALUE, 2).type, VBX_T_REAL);
  ASSERT_EQ(set(CFXP_VALUE, 1, intValue(-42)), VBX_OK); // whole numbers are taken too
  EXPECT_EQ(get(CFXP_VALUE, 1).r, -42.0);
  ASSERT_EQ(set(CFXP_THISSERIE, 0, intValue(1)), VBX_OK);
  EXPECT_EQ(get(CFXP_THISSERIE, 0).i, 1);
  EXPECT_EQ(get(CFXP_VALUE, 2).r, 3.0);
  EXPECT_EQ(get(CFXP_OPENDATA, CFX_COD_COLORS).i, 1);
  EXPECT_EQ(static_cast<uint32_t>(get(CFXP_COLOR, 0).i), kRed);
  // a series never given a colour reads the one it is drawn with
  EXPECT_EQ(static_cast<uint32_t>(get(CFXP_COLOR, 1).i), cfx::defaultColor(1));
  get(CFXP_CLOSEDATA, CFX_COD_VALUES, VBX_E_PROPERTY);
}

TEST_F(Chart, RefusedWritesChangeNothing) {
  feed({ramp(true), ramp(false), ramp(true)}, {kRed, kGreen, kBlue});
  const double inf = std::numeric_limits<double>::infinity();
  VbxValue text{};
  text.type = VBX_T_STRING;
  // The text would read as a valid number, so a refusal can only be due to its type.
  text.s = "1";
  struct Case {
    const char *what;
    // Holds property and element already combined, so that a row can also carry an index no
    // property has, such as -5.
    int32_t index;
    VbxValue value;
    int32_t result;
  } cases[] = {
      {"point past the table", CFX_INDEX(CFXP_VALUE, 256), realValue(1), VBX_E_VALUE},
      {"highest element", CFX_INDEX(CFXP_VALUE, 0xFFFFFF), realValue(1), VBX_E_VALUE},
      {"series past the table", CFX_INDEX(CFXP_THISSERIE, 0), intValue(3), VBX_E_VALUE},
      {"negative series", CFX_INDEX(CFXP_THISSERIE, 0), intValue(-1), VBX_E_VALUE},
      {"colour past the colour table", CFX_INDEX(CFXP_COLOR, 3), intValue(0xFF), VBX_E_VALUE},
      {"value table too large", CFX_INDEX(CFXP_OPENDATA, 1), intValue(static_cast<int32_t>(0xFFFFFFFFu)), VBX_E_VALUE},
      {"negative colour table", CFX_INDEX(CFXP_OPENDATA, 3), intValue(-1), VBX_E_VALUE},
      {"colour table too large", CFX_INDEX(CFXP_OPENDATA, 3), intValue(CFX_MAX_SERIES + 1), VBX_E_VALUE},
      {"text for a value", CFX_INDEX(CFXP_VALUE, 0), text, VBX_E_VALUE},
      {"real for a series", CFX_INDEX(CFXP_THISSERIE, 0), realValue(1), VBX_E_VALUE},
      {"NaN", CFX_INDEX(CFXP_VALUE, 0), realValue(std::nan("")), VBX_E_VALUE},
      {"infinity", CFX_INDEX(CFXP_VALUE, 0), realValue(-inf), VBX_E_VALUE},
      {"beyond single precision", CFX_INDEX(CFXP_VALUE, 0), realValue(1e300), VBX_E_VALUE},
      {"OpenData element 2", CFX_INDEX(CFXP_OPENDATA, 2), intValue(0), VBX_E_PROPERTY},
      {"CloseData element 0", CFX_INDEX(CFXP_CLOSEDATA, 0), intValue(0), VBX_E_PROPERTY},
      {"ThisSerie with an element", CFX_INDEX(CFXP_THISSERIE, 1), intValue(0), VBX_E_PROPERTY},
      {"no such property", CFX_INDEX(CFXP_COLOR + 1, 0), intValue(0), VBX_E_PROPERTY},
      {"negative index", -5, intValue(0), VBX_E_PROPERTY},
  };
  for (const Case &c : cases) EXPECT_EQ(VBXSetProperty(h, c.index, &c.value), c.result) << c.what;
  EXPECT_EQ(VBXSetProperty(h, CFX_INDEX(CFXP_VALUE, 0), nullptr), VBX_E_VALUE);

  // Everything must still be as feed() left it. The current series is 2, the second rising ramp,
  // where point i holds the value i; a refused write that got through to points 0 or 255 would
  // show here.
  EXPECT_EQ(get(CFXP_OPENDATA, CFX_COD_VALUES).i, packed(3, 256));
  EXPECT_EQ(get(CFXP_OPENDATA, CFX_COD_COLORS).i, 3);
  EXPECT_EQ(get(CFXP_THISSERIE, 0).i, 2);
  for (int i : {0, 1, 255}) EXPECT_EQ(get(CFXP_VALUE, i).r, static_cast<double>(i));
  EXPECT_EQ(static_cast<uint32_t>(get(CFXP_COLOR, 2).i), kBlue);
  get(CFXP_VALUE, 256, VBX_E_VALUE);
  get(CFXP_COLOR + 1, 0, VBX_E_PROPERTY);
}

TEST_F(Chart, NothingIsWrittenBeforeATableIsOpened) {
  EXPECT_EQ(set(CFXP_VALUE, 0, realValue(1)), VBX_E_VALUE);
  EXPECT_EQ(set(CFXP_COLOR, 0, intValue(kRed)), VBX_E_VALUE);
  // Even series 0 is refused while both tables are empty.
  EXPECT_EQ(set(CFXP_THISSERIE, 0, intValue(0)), VBX_E_VALUE);
  EXPECT_EQ(get(CFXP_OPENDATA, CFX_COD_VALUES).i, 0);
  // an empty chart still paints its axes
  const QImage img = widget->grab().toImage();
  int black = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) black += (img.pixel(x, y) & 0xFFFFFF) == 0;
  // More black pixels than the picture has rows calls for drawn lines, not a few stray dots.
  EXPECT_GT(black, img.height());
}

TEST(ChartControls, HandlesLiveAsLongAsTheirWidgets) {
  VBX_HCTL h = 0;
  void *w = nullptr;
  // An unknown class name and a null one give the same code.
  EXPECT_EQ(VBXCreateControl("PicBuf", nullptr, nullptr, nullptr, &h, &w), VBX_E_CLASS);
  EXPECT_EQ(VBXCreateControl(nullptr, nullptr, nullptr, nullptr, &h, &w), VBX_E_CLASS);
  VbxValue v{};
  EXPECT_EQ(VBXGetProperty(0, CFX_INDEX(CFXP_THISSERIE, 0), &v), VBX_E_HANDLE);

  {
    // The inner block ends the parent's life while h lives on, so the stale handle can be tried
    // afterwards.
    QWidget parent;
    ASSERT_EQ(VBXCreateControl(CFX_CLASS_CHART, &parent, nullptr, nullptr, &h, &w), VBX_OK);
    EXPECT_NE(h, 0);
    EXPECT_EQ(static_cast<QWidget *>(w)->parentWidget(), &parent);
  }
  // deleting the form took the control with it
  EXPECT_EQ(VBXGetProperty(h, CFX_INDEX(CFXP_THISSERIE, 0), &v), VBX_E_HANDLE);

  VBX_HCTL a = 0, b = 0;
  // The widget pointer is optional. Without a parent these two controls last until
  // VBXDestroyControl is called on them.
  ASSERT_EQ(VBXCreateControl(CFX_CLASS_CHART, nullptr, nullptr, nullptr, &a, nullptr), VBX_OK);
  ASSERT_EQ(VBXCreateControl(CFX_CLASS_CHART, nullptr, nullptr, nullptr, &b, nullptr), VBX_OK);
  EXPECT_NE(a, b);
  EXPECT_EQ(VBXDestroyControl(a), VBX_OK);
  // A second destroy must find the handle gone instead of deleting the widget twice, and b has to
  // keep working after a is destroyed.
  EXPECT_EQ(VBXDestroyControl(a), VBX_E_HANDLE);
  const VbxValue one = intValue(packed(1, 1));
  EXPECT_EQ(VBXSetProperty(a, CFX_INDEX(CFXP_OPENDATA, 1), &one), VBX_E_HANDLE);
  EXPECT_EQ(VBXSetProperty(b, CFX_INDEX(CFXP_OPENDATA, 1), &one), VBX_OK);
  EXPECT_EQ(VBXDestroyControl(b), VBX_OK);
}

TEST(ChartControls, ShippedModuleBindsByName) {
  const QByteArray path = qvtest::kitPath("chart2fx.vbx").toLocal8Bit();
  // RTLD_NOW resolves function symbols at once, so a module with a missing one fails here and not
  // in the middle of a call. RTLD_LOCAL keeps its names out of the global scope, hence the lookups
  // by dlsym.
  void *module = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto create = reinterpret_cast<VBXCreateControlFn>(dlsym(module, "VBXCreateControl"));
  auto destroy = reinterpret_cast<VBXDestroyControlFn>(dlsym(module, "VBXDestroyControl"));
  auto getp = reinterpret_cast<VBXGetPropertyFn>(dlsym(module, "VBXGetProperty"));
  auto setp = reinterpret_cast<VBXSetPropertyFn>(dlsym(module, "VBXSetProperty"));
  ASSERT_TRUE(create && destroy && getp && setp);
  {
    QWidget parent;
    VBX_HCTL h = 0;
    ASSERT_EQ(create(CFX_CLASS_CHART, &parent, nullptr, nullptr, &h, nullptr), VBX_OK);
    const VbxValue open = intValue(packed(3, 256));
    EXPECT_EQ(setp(h, CFX_INDEX(CFXP_OPENDATA, CFX_COD_VALUES), &open), VBX_OK);
    VbxValue v{};
    EXPECT_EQ(getp(h, CFX_INDEX(CFXP_OPENDATA, CFX_COD_VALUES), &v), VBX_OK);
    EXPECT_EQ(v.i, packed(3, 256));
    EXPECT_EQ(destroy(h), VBX_OK);
  }

  // The kit is released at the end of a run while the histogram form may still hold its chart:
  // the control must not outlive the code that paints it.
  QWidget form;
  VBX_HCTL h = 0;
  ASSERT_EQ(create(CFX_CLASS_CHART, &form, nullptr, nullptr, &h, nullptr), VBX_OK);
  // One child before unloading gives the later check for an empty list its meaning.
  ASSERT_EQ(form.findChildren<QWidget *>().size(), 1);
  dlclose(module);
  // RTLD_NOLOAD loads nothing and returns null once the module is gone. The children are looked at
  // only in that case, since a module still in memory would prove nothing about its cleanup.
  if (!dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD)) EXPECT_TRUE(form.findChildren<QWidget *>().isEmpty());
  else ADD_FAILURE() << "the kit stayed loaded";
}

TEST(ChartAxis, CoversTheValuesInRoundWholeSteps) {
  struct Case {
    double lo, hi;
    int ticks;
  } cases[] = {{0, 255, 6}, {0, 0, 5}, {0, 0.3, 4}, {-17, 1234567, 7}, {0, 3.4e38, 6}, {5, 5, 1}, {0, 255, 200}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << " .. " << c.hi);
    const cfx::Axis a = cfx::niceAxis(c.lo, c.hi, c.ticks);
    EXPECT_LE(a.lo, c.lo);
    EXPECT_GE(a.hi, c.hi);
    EXPECT_GT(a.hi, a.lo);
    EXPECT_GE(a.step, 1.0);
    // Scales the step to between 1 and 10: for 50 the logarithm is about 1.7, its floor 1, and 50
    // / 10 gives 5. The 1e-12 keeps an exact power of ten from dropping a decade when its
    // logarithm comes out slightly low.
    const double mantissa = a.step / std::pow(10.0, std::floor(std::log10(a.step) + 1e-12));
    EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 || std::fabs(mantissa - 5) < 1e-9)
        << a.step;
    const double steps = (a.hi - a.lo) / a.step;
    EXPECT_NEAR(steps, std::round(steps), 1e-6);
    // The tick count is a wish, not a limit, so the bound is loose: 0 to 255 with 6 ticks gives
    // 300 / 50 = 6 steps where 14 are allowed.
    EXPECT_LE(steps, 2.0 * c.ticks + 2);
  }
  // 255 / 6 is 42.5; the next step of the form 1, 2 or 5 times a power of ten is 50, and the first
  // multiple of 50 that covers 255 is 300.
  EXPECT_EQ(cfx::niceAxis(0, 255, 6).step, 50.0);
  EXPECT_EQ(cfx::niceAxis(0, 255, 6).hi, 300.0);
}

} // namespace
