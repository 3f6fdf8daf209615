// The PicBuf control: one image, its properties and its view, as a Qt widget.
#pragma once

#include <QImage>
#include <QWidget>
#include <new>
#include <string>

#include "ikcontrol.h"

class QScrollBar;

namespace ik {

// The view scale as an exact fraction: one image pixel covers num/den screen pixels.
struct ViewScale {
  int64_t num = 1, den = 1;
};

class PicBuf final : public QWidget, public Control {
public:
  PicBuf(QWidget *parent, VbxEventProc proc, void *ctx);
  ~PicBuf() override;

  VBX_HCTL handle() const { return handle_; }
  void setHandle(VBX_HCTL h) { handle_ = h; }

  void imageChanged() override;
  QWidget *widget() override { return this; }

  // Properties by index (properties.cpp)
  int32_t getProperty(int32_t index, VbxValue *out);
  int32_t setProperty(int32_t index, const VbxValue *in);

  // View (view.cpp)
  ViewScale viewScale() const;
  int32_t screenToImageX(int32_t x) const;
  int32_t screenToImageY(int32_t y) const;
  void viewSettingsChanged();           // after a change of scale, auto scale/size or scroll bars
  void rowChanged(int32_t y);           // after a scan line was written
  int32_t print(void *painter);         // PrintToDC

  // Clipboard (clipboard.cpp); VBX results
  int32_t copyToClipboard(bool selectionOnly);
  int32_t pasteFromClipboard(bool intoSelection);

  // True while an event callback of this control runs: a destroy then must not free it at once.
  bool inEvent() const { return eventDepth_ > 0; }

protected:
  void paintEvent(QPaintEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;

private:
  void fire(int32_t event, const VbxEventArgs &args);
  void fireMouse(int32_t event, QMouseEvent *e, bool heldButtons);
  void clampSelection();
  void applyAutoSize();
  void layoutBars();
  const QImage &displayImage();
  int64_t scaledWidth() const;
  int64_t scaledHeight() const;
  int32_t scrollX() const;
  int32_t scrollY() const;
  QRect imageToScreen(const QRect &r) const;

  VBX_HCTL handle_ = 0;
  VbxEventProc proc_ = nullptr;
  void *ctx_ = nullptr;
  int eventDepth_ = 0;
  bool leftDown_ = false;
  std::string readBuffer_; // string property reads stay valid until the next read

  QScrollBar *hbar_ = nullptr;
  QScrollBar *vbar_ = nullptr;
  QRect viewport_; // the client area the image is drawn into (without the scroll bars)

  QImage cache_; // the image as RGB32, built at the first paint after a change
  bool cacheValid_ = false;
};

// The control behind a handle, or null.
PicBuf *findPicBuf(VBX_HCTL h);

// Runs a kit function's body on the control behind h; nothing thrown leaves the kit.
template <class F> int32_t withControl(VBX_HCTL h, F &&body) {
  PicBuf *c = findPicBuf(h);
  if (!c) return IK_E_HANDLE;
  try {
    return body(*c);
  } catch (const std::bad_alloc &) {
    return IK_E_MEMORY;
  } catch (...) {
    return IK_E_ARG;
  }
}

} // namespace ik
