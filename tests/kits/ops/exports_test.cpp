// The exported functions: handles, presence checks, the change event, and the properties they
// read (selection, assign mode, origins).
#include <gtest/gtest.h>

#include "ikcontrol.h"
#include "ikdsp16.h"
#include "support.h"

using namespace opstest;

namespace {

// ctx is the address of a Picbuf's counter; events other than the change event are ignored.
void countChanges(void *ctx, VBX_HCTL, int32_t event, const VbxEventArgs *) {
  if (event == VBX_EV_CHANGE) ++*static_cast<int *>(ctx);
}

// A PicBuf control for one test, destroyed with it.
class Picbuf {
public:
  // The control is given the address of changes for its callbacks, so a Picbuf must stay where it
  // was built until its destructor has run. It must not be copied either, or two objects would
  // destroy one handle.
  Picbuf() {
    void *widget = nullptr;
    rc_ = VBXCreateControl(IK_CLASS_PICBUF, nullptr, countChanges, &changes, &h, &widget);
  }
  ~Picbuf() {
    if (rc_ == VBX_OK) VBXDestroyControl(h);
  }
  bool ok() const { return rc_ == VBX_OK; }
  // Dereferences the lookup directly, so it is to be used only after ok() has held.
  ik::Control &control() const { return *ik::findControl(h); }
  VBX_HCTL h = 0;
  int changes = 0;

private:
  int32_t rc_;
};

// A macro because ASSERT_TRUE returns from the function it stands in, which has to be the test
// itself.
#define NEED_CONTROLS(pb) ASSERT_TRUE((pb).ok()) << "no PicBuf control"

} // namespace

TEST(Exports, UnknownHandlesAreRefused) {
  const VBX_HCTL bad = 0x7FFF1234;
  // A full 3 x 3 kernel, so ikMatrixFilter has only the handle to refuse.
  const int16_t k[9] = {};
  EXPECT_EQ(ikAssign(bad, 0, bad, 0), IK_E_HANDLE);
  EXPECT_EQ(ikBlur(bad), IK_E_HANDLE);
  EXPECT_EQ(ikBrightCont(bad, 0.5, 0.5), IK_E_HANDLE);
  EXPECT_EQ(ikDitherPal(bad, bad), IK_E_HANDLE);
  EXPECT_EQ(ikRemapPal(bad, bad), IK_E_HANDLE);
  EXPECT_EQ(ikExtractEdges(bad, 1), IK_E_HANDLE);
  EXPECT_EQ(ikGamma(bad, 5), IK_E_HANDLE);
  EXPECT_EQ(ikGrayScale(bad), IK_E_HANDLE);
  EXPECT_EQ(ikIncreaseColors(bad, 24), IK_E_HANDLE);
  EXPECT_EQ(ikMaskCopy(bad, bad, bad), IK_E_HANDLE);
  EXPECT_EQ(ikMatrixFilter(bad, 3, k, 1, 1, 0), IK_E_HANDLE);
  EXPECT_EQ(ikMirror(bad, -1, 0), IK_E_HANDLE);
  EXPECT_EQ(ikNegate(bad), IK_E_HANDLE);
  EXPECT_EQ(ikReduceColors(bad, 16, -1, -1, -1), IK_E_HANDLE);
  EXPECT_EQ(ikRotate(bad, 90, 0), IK_E_HANDLE);
  EXPECT_EQ(ikSharpen(bad, 1), IK_E_HANDLE);
  EXPECT_EQ(ikSoften(bad, 1), IK_E_HANDLE);
}

TEST(Exports, EmptyControlsAndChangeEvents) {
  Picbuf a;
  NEED_CONTROLS(a);
  EXPECT_EQ(ikNegate(a.h), IK_E_NOIMAGE);
  EXPECT_EQ(ikSharpen(a.h, 3), IK_E_NOIMAGE);
  a.control().image = flat(4, 4, Rgb{10, 20, 30});
  // Cleared so that only events from here on, those of ikNegate, are counted.
  a.changes = 0;
  ASSERT_EQ(ikNegate(a.h), IK_OK);
  EXPECT_EQ(px(a.control().image, 0, 0), (Rgb{245, 235, 225}));
  EXPECT_GE(a.changes, 1);
  const int before = a.changes;
  // Amounts run from 1 to 10. With an image now present, 11 is the only reason to refuse.
  EXPECT_EQ(ikSharpen(a.h, 11), IK_E_ARG);
  EXPECT_EQ(a.changes, before); // a refusal changes nothing and tells nobody
}

TEST(Exports, AssignSelectionOntoItselfAndIntoAResizeComposite) {
  Picbuf a, b;
  NEED_CONTROLS(a);
  ik::Control &ca = a.control();
  ca.image = rgbImage(10, 8, [](int32_t x, int32_t y) { return Rgb{uint8_t(x), uint8_t(y), 0}; });
  // A zoom square hanging over the top left corner: only its part inside the image is copied.
  ca.props.selectLeft = -2;
  ca.props.selectTop = -3;
  ca.props.selectWidth = 6;
  ca.props.selectHeight = 5;
  ca.props.assignMode = 0;
  // Source and destination are the same control, so the area must be taken before the image is
  // replaced. Left -2 and width 6 leave columns 0 to 3; top -3 and height 5 leave rows 0 and 1.
  ASSERT_EQ(ikAssign(a.h, 0, a.h, -1), IK_OK);
  ASSERT_EQ(ca.image.width, 4);
  ASSERT_EQ(ca.image.height, 2);
  EXPECT_EQ(px(ca.image, 3, 1), (Rgb{3, 1, 0}));

  ik::Control &cb = b.control();
  cb.image = flat(8, 4, Rgb{128, 128, 128});
  cb.props.assignMode = 3;
  cb.props.resizeMode = 1;
  // The 4 x 2 result from above doubles to exactly 8 x 4, so the corner (7, 3) shows source pixel
  // (3, 1).
  ASSERT_EQ(ikAssign(b.h, 0, a.h, 0), IK_OK);
  EXPECT_EQ(cb.image.width, 8);
  EXPECT_EQ(cb.image.height, 4);
  EXPECT_EQ(px(cb.image, 7, 3), (Rgb{3, 1, 0}));
}

TEST(Exports, MaskCopyReadsTheOrigins) {
  Picbuf d, s, m;
  NEED_CONTROLS(d);
  d.control().image = flat(3, 1, Rgb{0, 0, 0});
  s.control().image = rgbImage(3, 1, [](int32_t x, int32_t) { return Rgb{uint8_t(50 * (x + 1)), 0, 0}; });
  m.control().image = flat(3, 1, Rgb{255, 255, 255});
  // Destination pixel x now reads source pixel x + 1: 100, then 150, then past the end, where
  // black stays.
  s.control().props.xorigin = -1;
  ASSERT_EQ(ikMaskCopy(d.h, s.h, m.h), IK_OK);
  EXPECT_EQ(px(d.control().image, 0, 0).r, 100);
  EXPECT_EQ(px(d.control().image, 1, 0).r, 150);
  EXPECT_EQ(px(d.control().image, 2, 0).r, 0);
  Image idx = indexedImage(8, 3, 1, {{1, 1, 1}}, [](int32_t, int32_t) { return uint8_t(0); });
  d.control().image = idx;
  EXPECT_EQ(ikMaskCopy(d.h, s.h, m.h), IK_E_DEPTH);
  EXPECT_TRUE(samePixels(d.control().image, idx));
}
