// For test programs only: a GoogleTest fixture that puts a ScriptedUi in force for each test,
// fails the test on any question the script did not expect, and on any answer left unused.
#pragma once

#include <gtest/gtest.h>

#include "vcl_scripted.h"

namespace vcl::testing {

class ScriptedUiTest : public ::testing::Test {
protected:
  void SetUp() override {
    previous_ = setUi(&ui);
    ui.OnError = [](const QString &error) { ADD_FAILURE() << error.toStdString(); };
  }
  void TearDown() override {
    EXPECT_EQ(ui.Pending(), 0) << "answers the program never asked for";
    setUi(previous_);
  }
  ScriptedUi ui;

private:
  Ui *previous_ = nullptr;
};

} // namespace vcl::testing
