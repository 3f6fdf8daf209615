// The application object and the handler guard.
#include <QAction>
#include <stdexcept>

#include "vcl.h"
#include "vcl_uitest.h"

using namespace vcl;

namespace {

// A form that sets itself up without trouble; created tells whether FormCreate has run.
class TFirst : public TForm {
  Q_OBJECT
public:
  TFirst() { SetName("First"); }
  void FormCreate() override { created = true; }
  bool created = false;
};

// A form whose FormCreate fails, to show that the error is reported and the form kept.
class TSecond : public TForm {
  Q_OBJECT
public:
  TSecond() { SetName("Second"); }
  void FormCreate() override { throw Exception("cannot set up"); }
};

// CreateForm fills these globals and the release of a form sets them back to null, so tests can
// read them to see whether a form is alive.
TFirst *First = nullptr;
TSecond *Second = nullptr;

class AppTest : public vcl::testing::ScriptedUiTest {
protected:
  // Application outlives the single test, so it is reset before and after each one. The title is
  // set after the reset, and the tests expect it as the caption of error reports.
  void SetUp() override {
    ScriptedUiTest::SetUp();
    Application->Reset();
    Application->SetTitle("Test Title");
  }
  // The hook goes first because it may capture a test's locals, which no longer exist here. Finish
  // then runs the exit steps of a test that did not get that far, and a repeated Finish does
  // nothing more.
  void TearDown() override {
    Application->SetProcessEndHook(nullptr);
    Application->Finish();
    Application->Reset();
    ScriptedUiTest::TearDown();
  }
};

TEST_F(AppTest, FormsAreCreatedInOrderAndTheFirstIsTheMainForm) {
  // The expectation has to be scripted before the form is created, since the report appears during
  // CreateForm.
  ui.ExpectException("cannot set up");
  Application->CreateForm(First);
  Application->CreateForm(Second);
  ASSERT_NE(First, nullptr);
  EXPECT_TRUE(First->created); // FormCreate ran inside the creation
  ASSERT_NE(Second, nullptr);  // a failing FormCreate is reported, the form still exists
  EXPECT_EQ(Application->MainForm(), First);
  ASSERT_EQ(Application->CreationOrder().size(), 2u);
  EXPECT_EQ(Application->CreationOrder()[0].className, "TFirst");
  EXPECT_EQ(Application->CreationOrder()[1].name, "Second");
  // A released form clears its global reference.
  Second->Release();
  // The release is only checked once the pending messages have been worked off.
  Application->ProcessMessages();
  EXPECT_EQ(Second, nullptr);
  ASSERT_EQ(ui.Questions().size(), 1u);
  EXPECT_EQ(ui.Questions()[0].caption, "Test Title");
}

TEST_F(AppTest, ExitStepsRunOnceInReverseOrderAfterTheFormsAreFreed) {
  QStringList log;
  Application->CreateForm(First);
  // First is read when the step runs, not when it is added, so the log shows whether the forms
  // were freed before the steps.
  Application->AddExitProc("A", [&] { log << "A" << (First ? "form alive" : "form gone"); });
  Application->AddExitProc("B", [&] {
    log << "B";
    throw std::runtime_error("a failing step does not stop the others");
  });
  First->Close(); // closing the main form ends the run
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(Application->Finish(), 0);
  // A second call returns the same code and runs no step again; otherwise the log below would hold
  // B and A twice.
  EXPECT_EQ(Application->Finish(), 0);
  EXPECT_EQ(log, QStringList({"B", "A", "form gone"}));
  EXPECT_EQ(Application->ExitProcsRun(), QStringList({"B", "A"}));
}

TEST_F(AppTest, HaltCallsTheProcessEndHookAndTheStepsStillRunInReverse) {
  std::vector<int> codes;
  // The hook receives the exit code. It returns here, so the test goes on after Halt and can call
  // Finish itself.
  Application->SetProcessEndHook([&](int code) { codes.push_back(code); });
  Application->CreateForm(First);
  Application->AddExitProc("FreeImagingKit", [] {});
  Application->AddExitProc("FreeChartKit", [] {});
  Application->Halt(0);
  EXPECT_EQ(codes, std::vector<int>{0});
  EXPECT_TRUE(Application->Halted());
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(Application->Finish(), 0);
  EXPECT_EQ(Application->ExitProcsRun(), QStringList({"FreeChartKit", "FreeImagingKit"}));
}

TEST_F(AppTest, GuardTurnsAnyExceptionIntoOneReportWithTitleAndMessage) {
  ui.ExpectException("Bad value").ExpectException("std failure").ExpectException("");
  QAction sender;
  int after = 0;
  bool checked = true;
  // Qt calls handlers in the order they were connected, so the counting one comes after three that
  // throw. An exception escaping from any of them would keep it from running.
  vcl::connect(&sender, &QAction::triggered, &sender, [] { throw Exception("Bad value"); });
  vcl::connect(&sender, &QAction::triggered, &sender, [] { throw std::runtime_error("std failure"); });
  vcl::connect(&sender, &QAction::triggered, &sender, [] { throw 42; });
  vcl::connect(&sender, &QAction::triggered, &sender, [&](bool c) { checked = c, ++after; });
  // The action is not checkable, so triggered carries false. checked starts as true to show that
  // the argument really arrived.
  sender.trigger();
  EXPECT_EQ(after, 1); // the signal's other handlers still ran
  EXPECT_FALSE(checked);
  ASSERT_EQ(ui.Questions().size(), 3u);
  for (const auto &q : ui.Questions()) {
    EXPECT_EQ(q.kind, ScriptedUi::Exception);
    EXPECT_EQ(q.caption, "Test Title");
  }
  EXPECT_FALSE(ui.Questions()[2].text.isEmpty());

  ui.ExpectException("x");
  // guarded returns false when the callable threw and the error was reported, true when it ran
  // through.
  EXPECT_FALSE(guarded([] { throw EConvertError("x"); }));
  EXPECT_TRUE(guarded([] {}));
}

TEST(StrToInt, AcceptsWhatTheClassLibraryAccepts) {
  // The $ prefix means hexadecimal: $1F is 1 * 16 + 15 = 31. Hex may fill all 32 bits, so
  // $FFFFFFFF wraps to -1, while decimal 2147483648 is one past the largest int and is refused.
  // Blanks are accepted in front but not behind.
  struct Case {
    const char *text;
    bool ok;
    int value;
  } cases[] = {{"12", true, 12},           {"  -7", true, -7},        {"$1F", true, 31},
               {"$FFFFFFFF", true, -1},    {"2147483647", true, 2147483647},
               {"2147483648", false, 0},   {"12 ", false, 0},         {"", false, 0},
               {"abc", false, 0},          {"1.5", false, 0},         {"-", false, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    if (c.ok) {
      EXPECT_EQ(StrToInt(c.text), c.value);
    } else {
      try {
        StrToInt(c.text);
        ADD_FAILURE() << "no exception";
      } catch (const EConvertError &e) {
        // The message quotes the text unchanged, so the trailing blank of "12 " stays inside the
        // quotes.
        EXPECT_EQ(e.Message(), QString("'%1' is not a valid integer value").arg(c.text));
      }
    }
  }
}

} // namespace

#include "test_app.moc"
