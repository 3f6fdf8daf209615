// Forms: close order and actions, modal runs through the script, placement and borders.
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest/QTest>

#include "vcl.h"
#include "vcl_uitest.h"

using namespace vcl;

namespace {

// Checks how forms show, close, run modally and answer the keyboard, mostly through a dialog that
// logs its own events. Closing asks FormCloseQuery first, goes on to FormClose only after a yes,
// and hides the form last when the action is caHide. The dialog's allowClose and action fields let
// a test steer the first two steps. Each test gets a freshly reset Application with MainRef as its
// main form, and a modal run needs its answer queued with ui.ExpectModal before ShowModal is
// called.
class TMain : public TForm {
  Q_OBJECT
public:
  TMain() { SetName("Main"); }
};

class TDialog : public TForm {
  Q_OBJECT
public:
  TDialog() {
    SetName("Dialog");
    SetCaption("Pick a Size");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(200, 100);
    Size = new TSpinEdit(Client(), "Size");
    Size->SetMinValue(2);
    Size->SetMaxValue(10);
    OkButton = new QPushButton("OK", Client());
    OkButton->setObjectName("OkButton");
    // In a modal run this result is what ShowModal returns. On a form opened with Show it only
    // stays readable through ModalResult, which the test of the Return key uses.
    vcl::connect(OkButton, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  }
  void FormShow() override { log << "show"; }
  void FormHide() override { log << "hide"; }
  void FormCloseQuery(bool &CanClose) override {
    log << "query";
    CanClose = allowClose;
  }
  // The action passed in is overwritten, so the field alone decides: caHide keeps the object for
  // another Show, caNone leaves the form open, and caFree deletes it once messages are processed.
  void FormClose(TCloseAction &Action) override {
    log << "close";
    Action = action;
  }
  TSpinEdit *Size;
  QPushButton *OkButton;
  QStringList log;
  bool allowClose = true;
  TCloseAction action = caHide;
};

TMain *MainRef = nullptr;

class FormTest : public vcl::testing::ScriptedUiTest {
protected:
  // The script of the base class is set up first and torn down last, so it is in place while forms
  // are created and finished. Reset comes before CreateForm so that MainRef becomes the main form
  // of an empty Application.
  void SetUp() override {
    ScriptedUiTest::SetUp();
    Application->Reset();
    Application->CreateForm(MainRef);
  }
  void TearDown() override {
    Application->Finish();
    Application->Reset();
    ScriptedUiTest::TearDown();
  }
};

TEST_F(FormTest, CloseQueryNoKeepsTheFormAndSkipsFormClose) {
  // A QPointer turns null when its object is deleted, which lets the test see the moment caFree
  // takes effect.
  QPointer<TDialog> d = NewForm<TDialog>();
  d->Show();
  d->allowClose = false;
  d->Close();
  EXPECT_TRUE(d->Visible());
  EXPECT_EQ(d->log, QStringList({"show", "query"}));
  d->allowClose = true;
  d->Close();
  EXPECT_FALSE(d->Visible());
  EXPECT_EQ(d->log, QStringList({"show", "query", "query", "close", "hide"}));
  // The window system's close takes the same road.
  d->Show();
  d->action = caFree;
  d->close();
  ASSERT_TRUE(d); // freed only after the current message
  Application->ProcessMessages();
  EXPECT_FALSE(d);
}

TEST_F(FormTest, CloseActionNoneKeepsTheFormOpen) {
  QPointer<TDialog> d = NewForm<TDialog>();
  d->Show();
  d->action = caNone;
  d->Close();
  EXPECT_TRUE(d->Visible());
  // caNone left the form alive and nothing else in the test owns it.
  delete d;
}

TEST_F(FormTest, ClosingTheMainFormEndsTheRun) {
  MainRef->Show();
  MainRef->Close();
  EXPECT_TRUE(Application->Terminated());
}

TEST_F(FormTest, ModalResultComesFromTheScriptWithoutANestedLoop) {
  std::unique_ptr<TDialog> d(NewForm<TDialog>());
  // The script runs inside ShowModal, after the form has been shown and marked modal. The click
  // sets mrOk first, so the mrCancel returned below does not replace it.
  ui.ExpectModal("Dialog", [](TForm &f) {
    EXPECT_TRUE(f.Visible());
    EXPECT_TRUE(f.Modal());
    f.findChild<TSpinEdit *>("Size")->SetValue(7);
    f.findChild<QPushButton *>("OkButton")->click();
    return mrCancel; // the button's result stands
  });
  EXPECT_EQ(d->ShowModal(), mrOk);
  EXPECT_EQ(d->Size->Value(), 7);
  EXPECT_FALSE(d->Visible());
  EXPECT_FALSE(d->Modal());
  // Ending a modal run takes the same close path as Close, so a FormCloseQuery override is asked
  // here too.
  EXPECT_EQ(d->log, QStringList({"show", "query", "close", "hide"}));
  ASSERT_EQ(ui.Questions().size(), 1u);
  EXPECT_EQ(ui.Questions()[0].caption, "Pick a Size");

  // A script that only answers: Close on a modal form means Cancel.
  ui.ExpectModal("Dialog", [](TForm &f) {
    // Returning mrNone adds no answer of its own, so the mrCancel checked below can come only from
    // Close.
    f.Close();
    return mrNone;
  });
  EXPECT_EQ(d->ShowModal(), mrCancel);
  ui.ExpectModal("Dialog", mrYes);
  EXPECT_EQ(d->ShowModal(), mrYes);
  d->Show();
  // The form is already visible from the Show above, and a visible form cannot start a modal run.
  EXPECT_THROW(d->ShowModal(), EInvalidOperation);
}

TEST_F(FormTest, DialogIsCentredFixedAndStaysOnTopWhenAsked) {
  std::unique_ptr<TDialog> d(NewForm<TDialog>());
  d->SetFormStyle(fsStayOnTop);
  d->Show();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // QRect::center works in whole pixels, so an odd difference between the sizes of screen and form
  // can move the centre by one.
  EXPECT_LE(std::abs(d->geometry().center().x() - area.center().x()), 1);
  EXPECT_LE(std::abs(d->geometry().center().y() - area.center().y()), 1);
  EXPECT_EQ(d->ClientWidth(), 200);
  EXPECT_EQ(d->ClientHeight(), 100);
  EXPECT_EQ(d->minimumSize(), d->maximumSize()); // a dialog border does not resize
  EXPECT_TRUE(d->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(d->Visible()); // changing the style does not hide it
  // This change happens while the form is on screen. Qt hides a widget when its window flags
  // change, so remaining visible means that the form was shown again.
  d->SetFormStyle(fsNormal);
  EXPECT_FALSE(d->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(d->Visible());
}

TEST_F(FormTest, ReturnPressesTheFocusedButtonElseTheDefaultOne) {
  std::unique_ptr<TDialog> d(NewForm<TDialog>());
  auto *cancel = new QPushButton("Cancel", d->Client());
  d->OkButton->setDefault(true);
  d->Show();
  struct Case {
    const char *what;
    QWidget *focus;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool okEnabled;
    QPushButton *pressed;
  } cases[] = {
      {"Return in an edit", d->Size, Qt::Key_Return, Qt::NoModifier, true, d->OkButton},
      {"Enter of the keypad", d->Size, Qt::Key_Enter, Qt::KeypadModifier, true, d->OkButton},
      {"Return on another button", cancel, Qt::Key_Return, Qt::NoModifier, true, cancel},
      {"a disabled default button", d->Size, Qt::Key_Return, Qt::NoModifier, false, nullptr},
      {"Ctrl+Return", d->Size, Qt::Key_Return, Qt::ControlModifier, true, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Set for every row, so the disabled button of one row does not carry over and make the
    // Ctrl+Return row pass for the wrong reason.
    d->OkButton->setEnabled(c.okEnabled);
    c.focus->setFocus();
    // Where no button should react, the spy watches OkButton, the one a wrong key press would
    // reach.
    QSignalSpy clicked(c.pressed ? c.pressed : d->OkButton, &QPushButton::clicked);
    QTest::keyClick(c.focus, c.key, c.modifiers);
    // A pressed button shows down at once and clicks a moment later, as a pressed key shows it.
    EXPECT_EQ(d->OkButton->isDown(), c.pressed == d->OkButton);
    EXPECT_EQ(cancel->isDown(), c.pressed == cancel);
    // The count is looked at before waiting because QSignalSpy::wait returns true only for a new
    // signal and would time out on a click that has already arrived. Waiting also lets the button
    // come up again before the next row checks isDown.
    if (c.pressed)
      EXPECT_TRUE(clicked.count() == 1 || clicked.wait(5000));
    else
      EXPECT_EQ(clicked.count(), 0);
  }
  EXPECT_EQ(d->ModalResult(), mrOk);
}

TEST_F(FormTest, EscapeCancelsAModalFormOnly) {
  std::unique_ptr<TDialog> d(NewForm<TDialog>());
  ui.ExpectModal("Dialog", [&](TForm &f) {
    d->Size->setFocus();
    QTest::keyClick(d->Size, Qt::Key_Escape);
    // The key sets the result while it is being handled, and the script's mrNone then leaves it
    // standing.
    EXPECT_EQ(f.ModalResult(), mrCancel);
    return mrNone;
  });
  EXPECT_EQ(d->ShowModal(), mrCancel);
  // A form that is not modal stays as it is.
  d->Show();
  QTest::keyClick(d->Size, Qt::Key_Escape);
  EXPECT_TRUE(d->Visible());
}

} // namespace

#include "test_forms.moc"
