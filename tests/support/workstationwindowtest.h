// The workstation fixture in a real window: the frame is on the screen before the test begins.
#pragma once

#include <QTest>

#include "workstationtest.h"

namespace qvtest {

class WorkstationWindowTest : public WorkstationTest {
protected:
  void SetUp() override {
    WorkstationTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MASTERFORM, 30000));
  }
};

} // namespace qvtest
