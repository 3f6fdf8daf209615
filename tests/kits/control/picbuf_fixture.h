// A PicBuf control made through the kit's own exports, with the events it sends recorded.
#pragma once

#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ikdsp16.h"

// Builds a fresh PicBuf control inside its own parent widget for each test and offers short ways
// to write properties, select and read rows. Events come back through record, which stores them in
// order and then runs the test's onEvent hook, if set. TearDown destroys the control before its
// parent, so a test that destroys it earlier must set h to 0.
struct RecordedEvent {
  int32_t event;
  VbxEventArgs args;
};

class PicBufTest : public ::testing::Test {
protected:
  void SetUp() override {
    parent = std::make_unique<QWidget>();
    parent->resize(400, 300);
    ASSERT_EQ(VBXCreateControl(IK_CLASS_PICBUF, parent.get(), &PicBufTest::record, this, &h, &w), VBX_OK);
    ASSERT_NE(h, 0);
    widget()->setGeometry(0, 0, 200, 150);
  }
  void TearDown() override {
    if (h) VBXDestroyControl(h);
    parent.reset();
  }

  QWidget *widget() const { return static_cast<QWidget *>(w); }

  static void record(void *ctx, VBX_HCTL, int32_t event, const VbxEventArgs *a) {
    auto *self = static_cast<PicBufTest *>(ctx);
    // Arguments are copied for use after the callback, with zeros standing in for a null pointer.
    self->events.push_back({event, a ? *a : VbxEventArgs{}});
    if (self->onEvent) self->onEvent(event);
  }

  int32_t set(int32_t index, int32_t v) {
    VbxValue in{};
    in.type = VBX_T_INT;
    in.i = v;
    return VBXSetProperty(h, index, &in);
  }
  int32_t get(int32_t index) {
    VbxValue out{};
    EXPECT_EQ(VBXGetProperty(h, index, &out), VBX_OK) << "property " << index;
    return out.i;
  }
  // A failed ASSERT leaves only this helper; the calling test carries on.
  void select(int32_t l, int32_t t, int32_t wd, int32_t ht) {
    ASSERT_EQ(set(IKP_SELECTLEFT, l), VBX_OK);
    ASSERT_EQ(set(IKP_SELECTTOP, t), VBX_OK);
    ASSERT_EQ(set(IKP_SELECTWIDTH, wd), VBX_OK);
    ASSERT_EQ(set(IKP_SELECTHEIGHT, ht), VBX_OK);
  }

  // One row as the caller's 1801-element array
  std::vector<IkPixel> row(VBX_HCTL c, int32_t y) {
    std::vector<IkPixel> line(IK_SCANLINE_ELEMENTS);
    EXPECT_EQ(ikGetScanLine(c, y, line.data()), IK_OK);
    return line;
  }
  IkPixel pixel(int32_t x, int32_t y) { return row(h, y)[size_t(x) + 1]; }

  std::unique_ptr<QWidget> parent;
  VBX_HCTL h = 0;
  void *w = nullptr;
  std::vector<RecordedEvent> events;
  std::function<void(int32_t)> onEvent;
};

inline bool operator==(const IkPixel &a, const IkPixel &b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
// Without the casts to int the bytes would print as characters.
inline std::ostream &operator<<(std::ostream &o, const IkPixel &p) {
  return o << "{" << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a) << "}";
}
