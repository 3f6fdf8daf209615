/*
 * Keeps the pointer through which the pad reaches its frame, with an empty frame behind it while
 * no real one is set. PadFrame therefore gives a usable object at any time, and callers need no
 * null test. The empty frame ignores display calls and answers queries with nothing, but throws
 * where a caller counts on work being done or a buffer being there.
 */
#include "Ughost.h"

#include "vcl_sysutils.h"

namespace {

// No frame: nothing to show, no image window, and no buttons to put down.
class TNoFrame final : public TPadFrame {
public:
  QRect WorkArea() const override { return {}; }
  void ShowPosition(const QString &) override {}
  void ShowColour(vcl::TColor) override {}
  void ShowFloodSample(vcl::TColor) override {}
  void ShowBrushStyle(vcl::TBrushStyle) override {}
  void ShowBrushShape(vcl::TShapeType) override {}
  void DefaultModesDown() override { throw vcl::Exception("no frame button"); }
  void ToolDown(int) override {}
  void ShowGraphicsTab() override {}
  void SetCaption(const QString &) override {}
  bool ImageWindowPresent() const override { return false; }
  TPicBuf *ActiveControl() const override { return nullptr; }
  bool NewImage(int, int, int, vcl::TColor, const QString &) override { return false; }
  // Throwing here keeps a caller from going on with a null buffer.
  TPicBuf *Buffer(PadBuffer) const override { throw vcl::Exception("no frame buffers"); }
  QObject *HolderOf(TPicBuf *) const override { return nullptr; }
  TPicBuf *ControlHeldBy(QObject *, TPicBuf *) const override { return nullptr; }
  bool HasImage(TPicBuf *) const override { return false; }
  int64_t LargestImage() const override { return 0; }
  void StoreImage(TPicBuf *, const QString &) override { throw vcl::Exception("no frame"); }
  void LoadImage(TPicBuf *, const QString &) override { throw vcl::Exception("no frame"); }
  int32_t ExchangeAssignMode(TPicBuf *, int32_t) override { return 0; }
  void AssignImage(TPicBuf *, TPicBuf *) override { throw vcl::Exception("no frame"); }
  void TuneImage(TPicBuf *, double, int16_t, uint8_t) override { throw vcl::Exception("no frame"); }
  void ClearImage(TPicBuf *) override {}
};

TNoFrame noFrame;
TPadFrame *current = &noFrame;

} // namespace

TPadFrame &PadFrame() { return *current; }

// The frame is borrowed, not owned: its owner must pass null before destroying it, or current is
// left dangling.
void SetPadFrame(TPadFrame *frame) { current = frame ? frame : &noFrame; }
