// The kit's control interface: ChartFX20 controls by handle.
#include <QCoreApplication>
#include <QWidget>
#include <cstring>
#include <map>

#include "chartview.h"

namespace cfx {

namespace {

struct Registry {
  std::map<VBX_HCTL, ChartView *> controls;
  VBX_HCTL next = 1;
  bool closing = false;

  // The kit may be unloaded while a form still holds one of its controls; the widget's code goes
  // with the library, so the controls go first.
  ~Registry() {
    closing = true;
    auto left = std::move(controls);
    controls.clear();
    if (QCoreApplication::instance())
      for (auto &entry : left) delete entry.second;
  }

  VBX_HCTL freeHandle() {
    for (;;) {
      const VBX_HCTL h = next;
      next = next == INT32_MAX ? 1 : next + 1;
      if (!controls.count(h)) return h;
    }
  }
};

Registry registry;

ChartView *find(VBX_HCTL h) {
  auto it = registry.controls.find(h);
  return it == registry.controls.end() ? nullptr : it->second;
}

} // namespace

void forgetControl(VBX_HCTL handle) {
  if (!registry.closing) registry.controls.erase(handle);
}

} // namespace cfx

extern "C" {

VBX_EXPORT int32_t VBXCreateControl(const char *className, void *parent, VbxEventProc, void *, VBX_HCTL *handle,
                                    void **widget) {
  if (!className || std::strcmp(className, CFX_CLASS_CHART) != 0) return VBX_E_CLASS;
  if (!handle) return VBX_E_VALUE;
  // The chart raises no events, so the host's callback is not kept.
  const VBX_HCTL h = cfx::registry.freeHandle();
  auto *view = new cfx::ChartView(h, static_cast<QWidget *>(parent));
  cfx::registry.controls[h] = view;
  *handle = h;
  if (widget) *widget = static_cast<QWidget *>(view);
  return VBX_OK;
}

VBX_EXPORT int32_t VBXDestroyControl(VBX_HCTL control) {
  cfx::ChartView *view = cfx::find(control);
  if (!view) return VBX_E_HANDLE;
  delete view;
  return VBX_OK;
}

VBX_EXPORT int32_t VBXGetProperty(VBX_HCTL control, int32_t index, VbxValue *out) {
  cfx::ChartView *view = cfx::find(control);
  if (!view) return VBX_E_HANDLE;
  if (!out) return VBX_E_VALUE;
  return view->data.get(index, *out);
}

VBX_EXPORT int32_t VBXSetProperty(VBX_HCTL control, int32_t index, const VbxValue *in) {
  cfx::ChartView *view = cfx::find(control);
  if (!view) return VBX_E_HANDLE;
  if (!in) return VBX_E_VALUE;
  bool redraw = false;
  const int32_t r = view->data.set(index, *in, redraw);
  if (redraw) view->update();
  return r;
}

} // extern "C"
