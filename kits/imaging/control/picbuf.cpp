// The control's life: the handle table, the four control exports, events to the host.
#include "picbuf.h"
#include "pixels.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QThread>
#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_map>

namespace ik {

namespace {

struct Table {
  std::mutex lock;
  std::unordered_map<VBX_HCTL, PicBuf *> controls;
  // Handles are never reused in a run, so a stale handle in the host finds nothing rather than
  // another control. They start well above the small numbers a careless caller might pass.
  VBX_HCTL next = 0x10000;
};

// Never freed: a widget deleted late in the process end must still find its table.
Table &table() {
  static Table *t = new Table;
  return *t;
}

int32_t vbxButton(Qt::MouseButtons b) {
  int32_t v = 0;
  if (b & Qt::LeftButton) v |= 1;
  if (b & Qt::RightButton) v |= 2;
  if (b & Qt::MiddleButton) v |= 4;
  return v;
}

int32_t vbxShift(Qt::KeyboardModifiers m) {
  int32_t v = 0;
  if (m & Qt::ShiftModifier) v |= 1;
  if (m & Qt::ControlModifier) v |= 2;
  if (m & Qt::AltModifier) v |= 4;
  return v;
}

} // namespace

PicBuf *findPicBuf(VBX_HCTL h) {
  if (h == 0) return nullptr;
  Table &t = table();
  std::lock_guard g(t.lock);
  const auto it = t.controls.find(h);
  return it == t.controls.end() ? nullptr : it->second;
}

Control *findControl(VBX_HCTL h) { return findPicBuf(h); }

PicBuf::PicBuf(QWidget *parent, VbxEventProc proc, void *ctx) : QWidget(parent), proc_(proc), ctx_(ctx) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  hbar_ = new QScrollBar(Qt::Horizontal, this);
  vbar_ = new QScrollBar(Qt::Vertical, this);
  hbar_->hide();
  vbar_->hide();
  connect(hbar_, &QScrollBar::valueChanged, this, [this] { update(); });
  connect(vbar_, &QScrollBar::valueChanged, this, [this] { update(); });
  resize(64, 64);
  layoutBars();
}

PicBuf::~PicBuf() {
  Table &t = table();
  std::lock_guard g(t.lock);
  const auto it = t.controls.find(handle_);
  if (it != t.controls.end() && it->second == this) t.controls.erase(it);
}

void PicBuf::clampSelection() {
  Props &p = props;
  const QRect area = image.empty() ? QRect() : workArea(image, p.selectLeft, p.selectTop, p.selectWidth, p.selectHeight);
  const bool none = p.selectWidth <= 0 || p.selectHeight <= 0;
  if (image.empty() || none || area.isEmpty()) {
    p.selectLeft = p.selectTop = p.selectWidth = p.selectHeight = 0;
    return;
  }
  p.selectLeft = area.x();
  p.selectTop = area.y();
  p.selectWidth = area.width();
  p.selectHeight = area.height();
}

void PicBuf::imageChanged() {
  clampSelection();
  cacheValid_ = false;
  cache_ = QImage();
  applyAutoSize();
  layoutBars();
  update();
  fire(VBX_EV_CHANGE, VbxEventArgs{});
}

void PicBuf::fire(int32_t event, const VbxEventArgs &args) {
  if (!proc_) return;
  ++eventDepth_;
  try {
    proc_(ctx_, handle_, event, &args);
  } catch (...) {
    // The host's handlers guard themselves; nothing may unwind through the kit's callers.
  }
  --eventDepth_;
}

void PicBuf::fireMouse(int32_t event, QMouseEvent *e, bool heldButtons) {
  const QPoint pt = e->position().toPoint();
  VbxEventArgs a{};
  a.button = vbxButton(heldButtons ? e->buttons() : Qt::MouseButtons(e->button()));
  a.shift = vbxShift(e->modifiers());
  a.x = pt.x();
  a.y = pt.y();
  fire(event, a);
}

void PicBuf::mousePressEvent(QMouseEvent *e) {
  if (e->button() == Qt::LeftButton) leftDown_ = true;
  fireMouse(VBX_EV_MOUSEDOWN, e, false);
}

void PicBuf::mouseMoveEvent(QMouseEvent *e) { fireMouse(VBX_EV_MOUSEMOVE, e, true); }

void PicBuf::mouseReleaseEvent(QMouseEvent *e) {
  const bool click = e->button() == Qt::LeftButton && leftDown_ && rect().contains(e->position().toPoint());
  if (e->button() == Qt::LeftButton) leftDown_ = false;
  const VBX_HCTL h = handle_;
  fireMouse(VBX_EV_MOUSEUP, e, false);
  // The host may have destroyed the control in its mouse-up handler.
  if (click && findPicBuf(h) == this) {
    VbxEventArgs a{};
    fire(VBX_EV_CLICK, a);
  }
}

} // namespace ik

using ik::PicBuf;

extern "C" {

VBX_EXPORT int32_t VBXCreateControl(const char *className, void *parent, VbxEventProc proc, void *ctx,
                                    VBX_HCTL *handle, void **widget) {
  try {
    if (!className || std::strcmp(className, IK_CLASS_PICBUF) != 0) return VBX_E_CLASS;
    if (!handle) return VBX_E_VALUE;
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) return VBX_E_FAILED;
    ik::Table &t = ik::table();
    VBX_HCTL h;
    {
      std::lock_guard g(t.lock);
      if (t.next == std::numeric_limits<VBX_HCTL>::max()) return VBX_E_FAILED;
      h = t.next++;
    }
    auto *c = new PicBuf(static_cast<QWidget *>(parent), proc, ctx);
    c->setHandle(h);
    {
      std::lock_guard g(t.lock);
      t.controls.emplace(h, c);
    }
    // A child shows with its parent; a control without a parent stays a hidden buffer.
    if (parent) c->show();
    *handle = h;
    if (widget) *widget = static_cast<QWidget *>(c);
    return VBX_OK;
  } catch (...) {
    return VBX_E_FAILED;
  }
}

VBX_EXPORT int32_t VBXDestroyControl(VBX_HCTL control) {
  PicBuf *c = ik::findPicBuf(control);
  if (!c) return VBX_E_HANDLE;
  {
    ik::Table &t = ik::table();
    std::lock_guard g(t.lock);
    t.controls.erase(control);
  }
  // Destroyed from inside one of its own event handlers: the kit's code is still on the stack.
  if (c->inEvent()) {
    c->hide();
    c->deleteLater();
  } else {
    delete c;
  }
  return VBX_OK;
}

VBX_EXPORT int32_t VBXGetProperty(VBX_HCTL control, int32_t index, VbxValue *out) {
  PicBuf *c = ik::findPicBuf(control);
  if (!c) return VBX_E_HANDLE;
  if (!out) return VBX_E_VALUE;
  try {
    return c->getProperty(index, out);
  } catch (...) {
    return VBX_E_FAILED;
  }
}

VBX_EXPORT int32_t VBXSetProperty(VBX_HCTL control, int32_t index, const VbxValue *in) {
  PicBuf *c = ik::findPicBuf(control);
  if (!c) return VBX_E_HANDLE;
  if (!in) return VBX_E_VALUE;
  try {
    return c->setProperty(index, in);
  } catch (...) {
    return VBX_E_FAILED;
  }
}

} // extern "C"
