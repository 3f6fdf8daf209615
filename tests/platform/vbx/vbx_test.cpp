// The control host against a small table-driven kit.
#include "host.h"
#include "win.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

// These repeat the enum in fakekit.cpp. The kit is loaded at run time, so the compiler cannot
// notice when the two drift apart.
constexpr int32_t NUMBER = 1, SIZE = 2, CAPTION = 3, DEVICE = 4, READONLY = 5, FLAG = 6, FIRE = 10;

// Loads the kit, binds its entry points and supplies a parent widget for each test. The kit's own
// counters and handles run on from test to test.
class VbxHost : public ::testing::Test {
protected:
  void SetUp() override {
    module = win::LoadLibrary("fakekit.vbx");
    ASSERT_NE(module, nullptr) << win::lastLibraryError().toStdString();
    kit = vbx::bindKit(module);
    ASSERT_TRUE(kit.ok());
    // The counter is fetched by name because it is an extra export of this kit, and the cast must
    // match its signature there: no arguments, int result.
    destroyCalls = reinterpret_cast<int (*)()>(win::GetProcAddress(module, "FakeDestroyCalls"));
    ASSERT_NE(destroyCalls, nullptr);
    parent = std::make_unique<QWidget>();
  }
  void TearDown() override {
    // The guard is global and the tests' guards capture locals by reference. Those locals are
    // already gone here, so the guard must be cleared before anything else could fire an event.
    vbx::setEventGuard(nullptr);
    parent.reset();
    // The kit stays loaded: its widgets' code must outlive every widget made in the process.
  }
  win::HMODULE module = nullptr;
  vbx::Kit kit;
  int (*destroyCalls)() = nullptr;
  std::unique_ptr<QWidget> parent;
};

TEST_F(VbxHost, TypedPropertiesRoundTrip) {
  vbx::Control c(kit, "Fake", parent.get());
  ASSERT_NE(c.handle(), 0);
  ASSERT_NE(c.widget(), nullptr);
  EXPECT_EQ(c.widget()->parentWidget(), parent.get());

  c.setInt(NUMBER, -123456);
  EXPECT_EQ(c.getInt(NUMBER), -123456);
  c.setReal(SIZE, 12.5);
  EXPECT_DOUBLE_EQ(c.getReal(SIZE), 12.5);
  c.setString(CAPTION, QString::fromUtf8("C:\\Bilder\\Grüße.bmp"));
  EXPECT_EQ(c.getString(CAPTION), QString::fromUtf8("C:\\Bilder\\Grüße.bmp"));
  int device = 0;
  c.setPointer(DEVICE, &device);
  EXPECT_EQ(c.getPointer(DEVICE), &device);
  c.setBool(FLAG, true);
  EXPECT_TRUE(c.getBool(FLAG));
  EXPECT_EQ(c.getInt(FLAG), 1);
  c.setBool(FLAG, false);
  EXPECT_FALSE(c.getBool(FLAG));
  // Never written by the test: the 7 is stored when the kit creates the control.
  EXPECT_EQ(c.getInt(READONLY), 7);
  // Numbers cross between integer and real reads; a half rounds to the even neighbour.
  EXPECT_DOUBLE_EQ(c.getReal(NUMBER), -123456.0);
  // Two halves are needed to pin the rule down: rounding half up would turn 2.5 into 3, and
  // truncation would turn 3.5 into 3.
  c.setReal(SIZE, 2.5);
  EXPECT_EQ(c.getInt(SIZE), 2);
  c.setReal(SIZE, 3.5);
  EXPECT_EQ(c.getInt(SIZE), 4);
}

TEST_F(VbxHost, RefusedAccessThrowsNamingIndexAndResult) {
  vbx::Control c(kit, "Fake", parent.get());
  // Each access must fail with the given index and result. For the last three reads the kit itself
  // answers VBX_OK and returns the value with its real type, so VBX_E_VALUE has to come from the
  // host comparing types.
  struct Case {
    const char *what;
    std::function<void()> access;
    int32_t index, result;
  } cases[] = {
      {"read of an unknown index", [&] { c.getInt(99); }, 99, VBX_E_PROPERTY},
      {"write of an unknown index", [&] { c.setInt(98, 1); }, 98, VBX_E_PROPERTY},
      {"write of a read-only property", [&] { c.setInt(READONLY, 1); }, READONLY, VBX_E_PROPERTY},
      {"write of the wrong type", [&] { c.setString(NUMBER, "x"); }, NUMBER, VBX_E_VALUE},
      {"string read of an integer", [&] { c.getString(NUMBER); }, NUMBER, VBX_E_VALUE},
      {"integer read of a string", [&] { c.getInt(CAPTION); }, CAPTION, VBX_E_VALUE},
      {"pointer read of an integer", [&] { c.getPointer(NUMBER); }, NUMBER, VBX_E_VALUE},
  };
  for (const Case &k : cases) {
    try {
      k.access();
      ADD_FAILURE() << k.what << ": no exception";
    } catch (const vbx::EVBXError &e) {
      EXPECT_EQ(e.propertyIndex(), k.index) << k.what;
      EXPECT_EQ(e.result(), k.result) << k.what;
      EXPECT_TRUE(e.message().contains(QString::number(k.index))) << e.what();
      EXPECT_TRUE(e.message().contains(QString::number(k.result))) << e.what();
      // what() and message() must carry the same text, since callers may catch the error as a
      // std::exception.
      EXPECT_STREQ(e.what(), e.message().toStdString().c_str());
    }
  }
}

TEST_F(VbxHost, CreationFailuresThrow) {
  try {
    vbx::Control c(kit, "NoSuchClass", parent.get());
    ADD_FAILURE() << "created a control of an unknown class";
  } catch (const vbx::EVBXError &e) {
    EXPECT_EQ(e.result(), VBX_E_CLASS);
    EXPECT_TRUE(e.message().contains("NoSuchClass")) << e.what();
  }
  // A null module yields a kit that is not ok(), and building a control on an unbound kit has to
  // throw instead of calling through empty entry points.
  EXPECT_FALSE(vbx::bindKit(nullptr).ok());
  EXPECT_THROW(vbx::Control(vbx::Kit{}, "Fake", parent.get()), vbx::EVBXError);
}

TEST_F(VbxHost, EventsReachTheirHandlersThroughTheGuard) {
  vbx::Control c(kit, "Fake", parent.get());
  std::vector<std::string> seen;
  c.OnClick = [&] { seen.push_back("click"); };
  c.OnChange = [&] { seen.push_back("change"); };
  // Makes one handler per mouse event. The name is captured by value because the parameter ends
  // when this lambda returns; seen lives as long as the test.
  auto mouse = [&](const char *name) {
    return [&seen, name](int b, int s, int x, int y) {
      seen.push_back(std::string(name) + " " + std::to_string(b) + " " + std::to_string(s) + " " +
                     std::to_string(x) + " " + std::to_string(y));
    };
  };
  c.OnMouseDown = mouse("down");
  c.OnMouseMove = mouse("move");
  c.OnMouseUp = mouse("up");
  int guarded = 0;
  // The guard decides whether a handler runs at all: without the call to delivery() nothing would
  // reach seen.
  vbx::setEventGuard([&](const std::function<void()> &delivery) {
    ++guarded;
    delivery();
  });
  // Writing an event number to FIRE makes the kit raise that event before setInt returns, with
  // button 1, shift 2, x 30 and y 40. The results can therefore be checked right after the loop.
  for (int event : {VBX_EV_CLICK, VBX_EV_CHANGE, VBX_EV_MOUSEDOWN, VBX_EV_MOUSEMOVE, VBX_EV_MOUSEUP})
    c.setInt(FIRE, event);
  EXPECT_EQ(seen, (std::vector<std::string>{"click", "change", "down 1 2 30 40", "move 1 2 30 40", "up 1 2 30 40"}));
  EXPECT_EQ(guarded, 5);

  // No handler: nothing is delivered, not even to the guard.
  c.OnClick = nullptr;
  c.setInt(FIRE, VBX_EV_CLICK);
  EXPECT_EQ(guarded, 5);
}

TEST_F(VbxHost, GuardSeesWhatAHandlerThrowsAndDefaultLetsItThrough) {
  vbx::Control c(kit, "Fake", parent.get());
  c.OnChange = [] { throw std::runtime_error("handler failed"); };
  std::string caught;
  // The exception is caught inside the guard, so it never unwinds through the kit and setInt
  // returns normally.
  vbx::setEventGuard([&](const std::function<void()> &delivery) {
    try {
      delivery();
    } catch (const std::exception &e) {
      caught = e.what();
    }
  });
  EXPECT_NO_THROW(c.setInt(FIRE, VBX_EV_CHANGE));
  EXPECT_EQ(caught, "handler failed");

  // With no guard set, the same exception travels out through the kit's VBXSetProperty and the
  // host to the caller of setInt.
  vbx::setEventGuard(nullptr);
  EXPECT_THROW(c.setInt(FIRE, VBX_EV_CHANGE), std::runtime_error);
}

TEST_F(VbxHost, HandlerMayDestroyItsOwnControl) {
  auto c = std::make_unique<vbx::Control>(kit, "Fake", parent.get());
  int runs = 0;
  // The reset comes last because it destroys the control that holds this handler; the captures
  // must not be used after it.
  c->OnClick = [&] {
    ++runs;
    c.reset(); // as a window closing itself from its control's event
  };
  // A plain pointer makes the call, as c is emptied while setInt is still running. The host has to
  // return from it without touching the destroyed control, and raw is dangling afterwards.
  vbx::Control *raw = c.get();
  raw->setInt(FIRE, VBX_EV_CLICK);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(c, nullptr);
  EXPECT_TRUE(parent->findChildren<QWidget *>().isEmpty());
}

TEST_F(VbxHost, ControlLifetimeFollowsTheWidget) {
  // The count includes controls destroyed by earlier tests, so only differences from this value
  // mean anything.
  const int before = destroyCalls();
  {
    vbx::Control c(kit, "Fake", parent.get());
    EXPECT_TRUE(c.alive());
  }
  EXPECT_EQ(destroyCalls(), before + 1);
  EXPECT_TRUE(parent->findChildren<QWidget *>().isEmpty());

  // The parent goes first and takes the kit's control with it; the host must not destroy it again.
  auto c = std::make_unique<vbx::Control>(kit, "Fake", parent.get());
  // Deleting the parent deletes the child widget, whose destroyed signal erases the kit's entry.
  // The host has to notice this too, or its handle and widget pointer would be stale.
  parent.reset();
  EXPECT_FALSE(c->alive());
  EXPECT_EQ(c->widget(), nullptr);
  EXPECT_THROW(c->getInt(NUMBER), vbx::EVBXError);
  // The kit counts even a call with an unknown handle, so an unchanged count proves that the host
  // made no call at all.
  c.reset();
  EXPECT_EQ(destroyCalls(), before + 1);
}

} // namespace
