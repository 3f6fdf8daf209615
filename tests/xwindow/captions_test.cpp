// Every form of the workstation and of the installer, shown in a real window one after another:
// no caption or item text may be wider than its control can show it. The forms are those that
// exist once the program has started, whichever they are, so forms added later are walked too.
#include <QApplication>
#include <QPointer>
#include <QtTest/QTest>

#include "Morvane.h"
#include "captions.h"
#include "frame/Umaster.h"
#include "frame/Uprogram.h"
#include "image/Udisplay.h"
#include "image/Uroutine.h"
#include "progman.h"
#include "vcl.h"
#include "vcl_uitest.h"
#include "xserver.h"

using namespace vcl;

namespace {

class CaptionsTest : public vcl::testing::ScriptedUiTest {
protected:
  void TearDown() override {
    Application->SetProcessEndHook(nullptr);
    Application->Finish();
    Application->Reset();
    ScriptedUiTest::TearDown();
  }

  // Shows each top-level form in turn (as the program shows it), measures it, and puts it back.
  QStringList walkEveryForm() {
    QStringList cuts;
    std::vector<QPointer<QWidget>> forms;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (qobject_cast<TForm *>(w))
        forms.emplace_back(w);
    EXPECT_GT(forms.size(), 1u);
    for (const QPointer<QWidget> &w : forms) {
      auto *form = qobject_cast<TForm *>(w.data());
      if (!form)
        continue;
      const bool wasVisible = form->isVisible();
      if (!wasVisible)
        form->Show();
      // A form of no size (the buffer store) shows nothing a person could see.
      if (form->isVisible() && !form->size().isEmpty()) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form, 30000)) << form->objectName().toStdString();
        qvtest::saveScreen(form->objectName()); // for a person to look at
        cuts << qvtest::cutCaptions(form);
      }
      if (!wasVisible && w)
        form->Hide();
    }
    return cuts;
  }
};

TEST_F(CaptionsTest, EveryWorkstationFormShowsItsTextsWhole) {
  ASSERT_EQ(veldra::RunProgram({.runLoop = false}), 0);
  // An image window too: it exists only once an image has been opened.
  ASSERT_TRUE(CreateNewImage(24, 64, 48, RGB(192, 192, 192), "Image"));
  const QStringList cuts = walkEveryForm();
  EXPECT_TRUE(cuts.isEmpty()) << cuts.join("\n").toStdString();
}

TEST_F(CaptionsTest, EveryInstallerFormShowsItsTextsWhole) {
  ASSERT_EQ(install::RunProgram({.runLoop = false}), 0);
  const QStringList cuts = walkEveryForm();
  EXPECT_TRUE(cuts.isEmpty()) << cuts.join("\n").toStdString();
  dde::RemoveProgramManager();
  dde::UnregisterServer("PROGMAN");
}

} // namespace
