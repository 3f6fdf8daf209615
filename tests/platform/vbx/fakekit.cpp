// A kit with one class, "Fake": typed properties in a table, one read-only property, and one
// property whose writing fires the event named by the value written.
#include "vbx.h"

#include <QWidget>
#include <map>
#include <string>

namespace {

enum : int32_t {
  P_NUMBER = 1,   // int
  P_SIZE = 2,     // real
  P_CAPTION = 3,  // string
  P_DEVICE = 4,   // pointer
  P_READONLY = 5, // int, reads 7
  P_FLAG = 6,     // int used as a boolean
  P_FIRE = 10     // write-only: fires event <value> with button 1, shift 2, x 30, y 40
};

// One live control. The widget belongs to Qt's parent tree, so this entry only points at it and
// goes away when the widget does.
struct Control {
  QWidget *widget = nullptr;
  VbxEventProc proc = nullptr;
  void *ctx = nullptr;
  std::map<int32_t, VbxValue> values;
  // A string read hands out a pointer into readBuffer, not into caption, so a later write to the
  // caption leaves that text alone. The pointer holds until the next string read or the control's
  // end.
  std::string caption, readBuffer;
};

std::map<VBX_HCTL, Control> &controls() {
  static std::map<VBX_HCTL, Control> c;
  return c;
}
VBX_HCTL nextHandle = 100;
int destroyCalls = 0;

int32_t typeOf(int32_t index) {
  switch (index) {
  case P_NUMBER: case P_READONLY: case P_FLAG: case P_FIRE: return VBX_T_INT;
  case P_SIZE: return VBX_T_REAL;
  case P_CAPTION: return VBX_T_STRING;
  case P_DEVICE: return VBX_T_PTR;
  default: return VBX_T_NONE;
  }
}

} // namespace

extern "C" {

VBX_EXPORT int32_t VBXCreateControl(const char *className, void *parent, VbxEventProc proc, void *ctx,
                                    VBX_HCTL *handle, void **widget) {
  // The match is exact and case-sensitive; on refusal neither *handle nor *widget is written.
  if (!className || std::string(className) != "Fake")
    return VBX_E_CLASS;
  const VBX_HCTL h = nextHandle++;
  Control &c = controls()[h];
  c.widget = new QWidget(static_cast<QWidget *>(parent));
  c.proc = proc;
  c.ctx = ctx;
  c.values[P_READONLY] = VbxValue{VBX_T_INT, 7, 0, nullptr, nullptr};
  // This is the one place that erases entries, so a widget deleted by its parent and one deleted
  // through VBXDestroyControl are cleaned up alike. The handle is captured by value because the
  // local is gone by then.
  QObject::connect(c.widget, &QObject::destroyed, [h] { controls().erase(h); });
  *handle = h;
  *widget = c.widget;
  return VBX_OK;
}

VBX_EXPORT int32_t VBXDestroyControl(VBX_HCTL h) {
  // Counted before the lookup, so even a call with a dead handle shows up in the tests' count.
  ++destroyCalls;
  auto it = controls().find(h);
  if (it == controls().end())
    return VBX_E_HANDLE;
  delete it->second.widget; // erases the entry through destroyed()
  return VBX_OK;
}

VBX_EXPORT int32_t VBXGetProperty(VBX_HCTL h, int32_t index, VbxValue *out) {
  auto it = controls().find(h);
  if (it == controls().end())
    return VBX_E_HANDLE;
  Control &c = it->second;
  const int32_t type = typeOf(index);
  if (type == VBX_T_NONE || index == P_FIRE)
    return VBX_E_PROPERTY;
  // A property never written reads as the zero value of its type.
  VbxValue v{type, 0, 0.0, nullptr, nullptr};
  if (auto found = c.values.find(index); found != c.values.end())
    v = found->second;
  if (type == VBX_T_STRING) {
    c.readBuffer = c.caption;
    v.s = c.readBuffer.c_str();
  }
  *out = v;
  return VBX_OK;
}

VBX_EXPORT int32_t VBXSetProperty(VBX_HCTL h, int32_t index, const VbxValue *in) {
  auto it = controls().find(h);
  if (it == controls().end())
    return VBX_E_HANDLE;
  Control &c = it->second;
  const int32_t type = typeOf(index);
  if (type == VBX_T_NONE || index == P_READONLY)
    return VBX_E_PROPERTY;
  // Nothing is converted here: an integer sent to P_SIZE is refused, not widened.
  if (!in || in->type != type)
    return VBX_E_VALUE;
  if (index == P_FIRE) {
    const VbxEventArgs args{1, 2, 30, 40};
    // The event runs inside this call, and its handler may destroy the control and with it the
    // entry c refers to. Nothing may touch c after this line.
    c.proc(c.ctx, h, in->i, &args);
    return VBX_OK;
  }
  if (type == VBX_T_STRING)
    c.caption = in->s ? in->s : "";
  c.values[index] = *in;
  // The text was copied into caption; the caller's pointer may not outlive the call, so it is not
  // kept.
  c.values[index].s = nullptr;
  return VBX_OK;
}

VBX_EXPORT int FakeDestroyCalls() { return destroyCalls; }
}
