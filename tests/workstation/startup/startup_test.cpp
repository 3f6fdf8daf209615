// The workstation's start-up, run in-process under the scripted Ui: kits, forms, splash, shared
// state and the end of the run.
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QPushButton>

#include "Ugtrans.h"
#include "cursors.h"
#include "frame/Umaster.h"
#include "frame/Uprogram.h"
#include "frame/Usplash.h"
#include "image/Ubackgnd.h"
#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "vcl.h"
#include "vcl_uitest.h"

using namespace vcl;

namespace {

// Visible() cannot tell one showing from two, so this filter counts the Show events of the widget
// it is installed on.
class ShowCounter : public QObject {
public:
  int shows = 0;
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() == QEvent::Show)
      ++shows;
    // False passes the event on. True would swallow it and change the behaviour being watched.
    return false;
  }
};

// SetUp does not start the program, because some tests must first change shared state, set a hook
// or name other kits. Each test calls start() or RunProgram itself.
class StartupTest : public vcl::testing::ScriptedUiTest {
protected:
  void SetUp() override {
    ScriptedUiTest::SetUp();
  }
  void TearDown() override {
    // The hook goes first, since it may hold a reference to a local of the test body, which no
    // longer exists by now. Finish comes before Reset, and also runs after tests that have already
    // called it.
    Application->SetProcessEndHook(nullptr);
    Application->Finish();
    Application->Reset();
    ScriptedUiTest::TearDown();
  }
  // Without the message loop RunProgram returns once start-up is done, 0 meaning success, and the
  // forms stay alive for the test to look at.
  int start() { return veldra::RunProgram({.runLoop = false}); }
};

TEST_F(StartupTest, CreatesTheTwentyTwoFormsInOrderAndShowsFrameAndSplash) {
  ASSERT_EQ(start(), 0);
  const std::vector<std::pair<const char *, const char *>> expected = {
      {"TMASTERFORM", "MASTERFORM"},   {"TLAUNCH", "LAUNCH"},       {"TPREFERENCES", "PREFERENCES"},
      {"TBACKGROUND", "BACKGROUND"},   {"THISTOGRAM", "HISTOGRAM"}, {"TPALETTE", "PALETTE"},
      {"TZoom", "Zoom"},               {"TTextform", "Textform"},   {"TRESIZE", "RESIZE"},
      {"TTint", "Tint"},               {"TTuner", "Tuner"},         {"TAboutBox", "AboutBox"},
      {"TAmount", "Amount"},           {"TPrinterPreview", "PrinterPreview"},
      {"Tmatrix", "matrix"},           {"TSplash", "Splash"},       {"TAlignoptions", "Alignoptions"},
      {"TMedia", "Media"},             {"TMain", "Main"},           {"TSettings", "Settings"},
      {"TNewImage", "NewImage"},       {"TTransfers", "Transfers"}};
  const auto &order = Application->CreationOrder();
  // This must be fatal, as the loop below indexes the creation order by the expected size.
  ASSERT_EQ(order.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(order[i].className, expected[i].first) << i;
    EXPECT_EQ(order[i].name, expected[i].second) << i;
  }
  EXPECT_EQ(Application->Title(), "QV Zenix");
  EXPECT_EQ(Application->MainForm(), MASTERFORM);
  ASSERT_NE(MASTERFORM, nullptr);
  EXPECT_TRUE(MASTERFORM->Visible());
  EXPECT_EQ(MASTERFORM->Caption(), "Image Lumagrain Zenix");
  EXPECT_EQ(MASTERFORM->MDIChildCount(), 0); // no image window at start

  ASSERT_NE(Splash, nullptr);
  EXPECT_TRUE(Splash->Visible());
  EXPECT_TRUE(Splash->windowFlags() & Qt::WindowStaysOnTopHint); // in front of the frame
  EXPECT_FALSE(MASTERFORM->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(Splash->Close_Splash->text(), "---> Continue");
  EXPECT_EQ(Splash->BorderStyle(), bsDialog);
  ASSERT_NE(Transfers, nullptr);
  EXPECT_FALSE(Transfers->Visible());
  EXPECT_EQ(MouseMode, 5);

  // Only the frame and the splash are on screen.
  for (QWidget *w : QApplication::topLevelWidgets()) {
    // Qt may list top-level widgets that are not forms. The cast gives null for those and they are
    // passed over.
    auto *f = qobject_cast<TForm *>(w);
    if (f && f->Visible()) {
      EXPECT_TRUE(f == MASTERFORM || f == Splash) << f->Name().toStdString();
    }
  }
}

TEST_F(StartupTest, FrameCreationInstallsTheFifteenCustomCursors) {
  ASSERT_EQ(start(), 0);
  for (int n = 1; n <= 15; ++n) {
    // A number without a custom cursor would give one of Qt's standard shapes instead of a bitmap.
    // The numbers start at 1.
    EXPECT_EQ(Screen->Cursors(n).shape(), Qt::BitmapCursor) << n;
    EXPECT_EQ(Screen->Cursors(n).hotSpot(), qvres::customCursorHotSpot(n)) << n;
  }
}

TEST_F(StartupTest, ClosingTheSplashEitherWayShowsTheTransferBarOnceAndFreesIt) {
  for (bool byButton : {true, false}) {
    SCOPED_TRACE(byButton ? "button" : "window close");
    ASSERT_EQ(start(), 0);
    ShowCounter counter;
    // The counter has to be in place before the splash closes, or it would miss the showing it is
    // there to count.
    Transfers->installEventFilter(&counter);
    // The QPointer turns null when the form is destroyed. The global Splash is a separate pointer
    // and is checked on its own.
    QPointer<TSplash> splash(Splash);
    if (byButton)
      Splash->Close_Splash->click();
    else
      Splash->close();
    EXPECT_TRUE(Transfers->Visible());
    // The form may be freed only once pending messages are handled, so the checks that it is gone
    // come after this call.
    Application->ProcessMessages();
    EXPECT_FALSE(splash);
    EXPECT_EQ(Splash, nullptr);
    EXPECT_EQ(counter.shows, 1);
    EXPECT_TRUE(MASTERFORM->Visible());
    // The counter is local to this round, while Finish below may still send events to the transfer
    // bar.
    Transfers->removeEventFilter(&counter);
    // Ends this run so that the second round begins with a start-up of its own.
    Application->Finish();
  }
}

TEST_F(StartupTest, SharedStateStartsAtItsStartValuesAndTheBuffersEmpty) {
  // These globals get wrong values first. Finding the start values afterwards shows that start-up
  // sets them and does not rely on their initialisers.
  MouseMode = 0;
  AmountLevel = 7;
  LastFilterIndex = 4;
  PadColour = 0;
  PickPoints.Red = {3, 4};
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(MouseMode, 5);
  EXPECT_EQ(LastFilterIndex, 1);
  EXPECT_EQ(AmountLevel, 1);
  EXPECT_EQ(RotateAngle, 90);
  EXPECT_EQ(PickPoints.Red.x, 0);
  EXPECT_EQ(PickPoints.Red.y, 0);
  for (int v : {MergeOffsets.RedX, MergeOffsets.RedY, MergeOffsets.BlueX, MergeOffsets.BlueY})
    EXPECT_EQ(v, 0);
  for (auto p : {PickPoints.Anchor, PickPoints.Blue, CloneOffset, CloneAnchor}) {
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
  }
  EXPECT_EQ(ChannelAsGrey, 0);
  EXPECT_EQ(MosaicAbort, 0);
  EXPECT_EQ(PadPenStyle, psClear);
  EXPECT_EQ(PadColour, 0x00FFFF00u);
  EXPECT_EQ(FloodSample, 0x00FFFF00u);
  EXPECT_EQ(CloneAnchor.x, 0);

  ASSERT_NE(BACKGROUND, nullptr);
  EXPECT_FALSE(BACKGROUND->Visible());
  // The flag is the AutoScale setting expected of each buffer: on for the three colour buffers,
  // off for the others.
  const std::pair<TPicBuf *, bool> buffers[] = {
      {BACKGROUND->Scratch.get(), false},  {BACKGROUND->MasterPalette.get(), false},
      {BACKGROUND->Redbuffer.get(), true}, {BACKGROUND->Greenbuffer.get(), true},
      {BACKGROUND->Bluebuffer.get(), true}, {BACKGROUND->Undobuffer.get(), false}};
  for (const auto &[buffer, autoScale] : buffers) {
    // Fatal because the trace below already reads through the pointer.
    ASSERT_NE(buffer, nullptr);
    SCOPED_TRACE(buffer->widget()->objectName().toStdString());
    EXPECT_FALSE(buffer->ImagePresent());
    EXPECT_EQ(buffer->AutoScale(), autoScale);
    EXPECT_EQ(buffer->AssignMode(), 0);
    EXPECT_FALSE(buffer->AutoSize());
    EXPECT_EQ(buffer->ScrollBars(), 0);
  }
}

TEST_F(StartupTest, ClosingTheFrameEndsTheRunAndFreesTheChartKitFirst) {
  ASSERT_EQ(start(), 0);
  // Both libraries must be loaded now, or the null checks at the end would prove nothing.
  EXPECT_NE(ImagingKit.Library, nullptr);
  EXPECT_NE(ChartKit.Library, nullptr);
  ui.ExpectMessage("Please Confirm Exit. All unsaved Data will be lost.", IDYES);
  MASTERFORM->Close();
  EXPECT_TRUE(Application->Terminated());
  // Close only marks the application as terminated. Finish then runs the exit steps and returns
  // the exit code.
  EXPECT_EQ(Application->Finish(), 0);
  // The chart kit is freed first, the reverse of loading: when the chart kit is missing, the
  // imaging kit is already there to be freed.
  EXPECT_EQ(Application->ExitProcsRun(), QStringList({"FreeChartKit", "FreeImagingKit"}));
  EXPECT_EQ(ImagingKit.Library, nullptr);
  EXPECT_EQ(ChartKit.Library, nullptr);
  EXPECT_EQ(MASTERFORM, nullptr);
}

TEST_F(StartupTest, TerminatingEndsTheProcessWithCodeZeroAfterTheSameExitSteps) {
  std::vector<int> codes;
  // The hook is called with the exit code in place of ending the process, so the test can go on
  // after Halt.
  Application->SetProcessEndHook([&](int code) { codes.push_back(code); });
  ASSERT_EQ(start(), 0);
  Application->Halt(0);
  EXPECT_EQ(codes, std::vector<int>{0});
  EXPECT_EQ(Application->Finish(), 0);
  // Finish after Halt must not repeat the steps, so each name still appears once.
  EXPECT_EQ(Application->ExitProcsRun(), QStringList({"FreeChartKit", "FreeImagingKit"}));
}

TEST_F(StartupTest, AMissingKitOrNameIsReportedAndTheRunEndsWithOne) {
  struct Case {
    QString imaging, chart, named;
    // The steps expected depend on how far loading got. A missing imaging kit leaves nothing to
    // free, while a missing chart kit leaves the imaging kit.
    QStringList exitSteps;
  } cases[] = {{"nokit.vbx", "chart2fx.vbx", "nokit.vbx", {}},
               {"ikdsp16.vbx", "nochart.vbx", "nochart.vbx", {"FreeImagingKit"}},
               {"chart2fx.vbx", "chart2fx.vbx", "ikAddSystemColors", {}}}; // a library without the names
  for (const Case &c : cases) {
    SCOPED_TRACE(c.named.toStdString());
    // Clears the questions of the previous round, so that exactly one is counted below.
    ui.Clear();
    // Accepts any message. Its text is checked afterwards, where it must name the missing library
    // or function.
    ui.Expect(ScriptedUi::Message, {}, {});
    EXPECT_EQ(veldra::RunProgram({.runLoop = false, .imagingKit = c.imaging, .chartKit = c.chart}), 1);
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_TRUE(ui.Questions()[0].text.contains(c.named)) << ui.Questions()[0].text.toStdString();
    EXPECT_EQ(ui.Questions()[0].caption, "QV Zenix");
    // The kits are loaded before the first form is created, so a failure leaves no form behind.
    EXPECT_TRUE(Application->CreationOrder().empty());
    EXPECT_EQ(Application->ExitProcsRun(), c.exitSteps);
    EXPECT_EQ(ImagingKit.Library, nullptr);
    EXPECT_EQ(ChartKit.Library, nullptr);
  }
}

} // namespace
