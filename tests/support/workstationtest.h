// A fixture for tests that drive the workstation: its real start-up runs without the message loop
// before each test, and every form and kit is let go again after it, so each test starts afresh.
#pragma once

#include <QToolButton>
#include <gtest/gtest.h>

#include "frame/Umaster.h"
#include "frame/Uprogram.h"
#include "vcl.h"
#include "vcl_uitest.h"

namespace qvtest {

class WorkstationTest : public vcl::testing::ScriptedUiTest {
protected:
  // A derived SetUp calls this first and stops when it failed (HasFatalFailure).
  void SetUp() override {
    ScriptedUiTest::SetUp();
    BeforeStart();
    if (HasFatalFailure())
      return;
    ASSERT_EQ(veldra::RunProgram({.runLoop = false}), 0);
  }
  // What a test program arranges before the start-up runs: providers, a printer, files.
  virtual void BeforeStart() {}
  void TearDown() override {
    EndWorkstation();
    ScriptedUiTest::TearDown();
  }
  static void EndWorkstation() {
    vcl::Application->SetProcessEndHook(nullptr);
    vcl::Application->Finish();
    vcl::Application->Reset();
  }
  // A speed button of the frame's pads by its component name.
  static QToolButton *button(const char *name) {
    auto *found = MASTERFORM->findChild<QToolButton *>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // The real button, clicked as a person would.
  static void press(const char *name) {
    if (QToolButton *b = button(name))
      b->click();
  }
};

} // namespace qvtest
