// The control host. Kits hand out plain C handles and values; here they become a C++ object whose
// property failures are exceptions and whose events reach std::function handlers.
#include "host.h"

#include "win.h"

#include <QWidget>
#include <cmath>
#include <limits>

namespace vbx {

namespace {

// One guard serves all controls. While it is empty, eventProc calls the handlers directly.
EventGuard &eventGuard() {
  static EventGuard guard;
  return guard;
}

// The phrases are worded to fit the sentence built in wrongType, "holds ..., not ...".
const char *typeName(int32_t type) {
  switch (type) {
  case VBX_T_INT: return "an integer";
  case VBX_T_REAL: return "a real";
  case VBX_T_STRING: return "a string";
  case VBX_T_PTR: return "a pointer";
  default: return "no value";
  }
}

} // namespace

Kit bindKit(void *module) {
  Kit kit;
  kit.module = module;
  if (!module)
    return kit;
  // The casts go unchecked by the compiler: each function type must match the kit's export in
  // signature and calling convention. read and write test their own entry for null before calling
  // it.
  kit.create = reinterpret_cast<VBXCreateControlFn>(win::GetProcAddress(module, "VBXCreateControl"));
  kit.destroy = reinterpret_cast<VBXDestroyControlFn>(win::GetProcAddress(module, "VBXDestroyControl"));
  kit.get = reinterpret_cast<VBXGetPropertyFn>(win::GetProcAddress(module, "VBXGetProperty"));
  kit.set = reinterpret_cast<VBXSetPropertyFn>(win::GetProcAddress(module, "VBXSetProperty"));
  return kit;
}

EVBXError::EVBXError(const QString &message, int32_t index, int32_t result)
    : message_(message), utf8_(message.toStdString()), index_(index), result_(result) {}

QString resultText(int32_t result) {
  const char *meaning = "unknown result";
  switch (result) {
  case VBX_OK: meaning = "no error"; break;
  case VBX_E_HANDLE: meaning = "no such control"; break;
  case VBX_E_PROPERTY: meaning = "no such property, or it cannot be used that way"; break;
  case VBX_E_VALUE: meaning = "value out of range or of the wrong type"; break;
  case VBX_E_FAILED: meaning = "the action failed"; break;
  case VBX_E_CLASS: meaning = "no such control class"; break;
  default: break;
  }
  // The number stays in the text, so a code this switch does not know can still be traced.
  return QStringLiteral("result %1: %2").arg(result).arg(QLatin1String(meaning));
}

// The guard receives the delivery as a callable and must call it, or the event is lost. An empty
// guard restores direct calls.
void setEventGuard(EventGuard guard) { eventGuard() = std::move(guard); }

Control::Control(const Kit &kit, const char *className, QWidget *parent) : kit_(kit) {
  const QString name = QString::fromUtf8(className ? className : "");
  if (!kit_.ok())
    throw EVBXError(QStringLiteral("Cannot create a %1 control: the kit is not loaded").arg(name), -1, VBX_E_CLASS);
  void *widget = nullptr;
  VBX_HCTL handle = 0;
  // The kit keeps this object's address as the event context, so the object must stay at that
  // address. Events may already arrive during this call, before handle_ and widget_ are set.
  const int32_t r = kit_.create(className, parent, &Control::eventProc, this, &handle, &widget);
  // Success with a zero handle is treated as VBX_E_FAILED, so the exception never reports "no
  // error". Index -1 says that no property was involved. After a throw the destructor does not
  // run, so it never sees a half-made control.
  if (r != VBX_OK || handle == 0)
    throw EVBXError(QStringLiteral("Cannot create a %1 control (%2)").arg(name, resultText(r == VBX_OK ? VBX_E_FAILED : r)),
                    -1, r == VBX_OK ? VBX_E_FAILED : r);
  handle_ = handle;
  widget_ = static_cast<QWidget *>(widget);
}

Control::~Control() {
  // A widget deleted with its parent has taken the kit's control with it.
  if (handle_ && !widget_.isNull())
    kit_.destroy(handle_);
}

void Control::eventProc(void *ctx, VBX_HCTL, int32_t event, const VbxEventArgs *args) {
  auto *self = static_cast<Control *>(ctx);
  if (!self)
    return;
  // The kit's arguments are copied because its pointer need not outlast the callback; a missing
  // set reads as zeros.
  const VbxEventArgs a = args ? *args : VbxEventArgs{0, 0, 0, 0};
  // The handler is copied first: it may close the window that owns this control.
  std::function<void()> delivery;
  auto mouse = [&](const MouseHandler &h) {
    // Handler and arguments are captured by value, so the delivery needs nothing from the control
    // once it is built.
    if (h)
      delivery = [h, a] { h(a.button, a.shift, a.x, a.y); };
  };
  switch (event) {
  case VBX_EV_CLICK:
    if (self->OnClick)
      delivery = self->OnClick;
    break;
  case VBX_EV_CHANGE:
    if (self->OnChange)
      delivery = self->OnChange;
    break;
  case VBX_EV_MOUSEDOWN: mouse(self->OnMouseDown); break;
  case VBX_EV_MOUSEMOVE: mouse(self->OnMouseMove); break;
  case VBX_EV_MOUSEUP: mouse(self->OnMouseUp); break;
  default: break;
  }
  // An unknown event, or one without a handler, ends here and does not reach the guard.
  if (!delivery)
    return;
  // The guard is copied too, since a handler may install another one while this one runs. From
  // here on self must not be touched, as the handler may have destroyed it.
  const EventGuard guard = eventGuard();
  if (guard)
    guard(delivery);
  else
    delivery();
}

VbxValue Control::read(int32_t index) const {
  VbxValue v{VBX_T_NONE, 0, 0.0, nullptr, nullptr};
  // A kit without a read function is reported as VBX_E_HANDLE, through the same exception as a
  // failure from the kit itself.
  const int32_t r = kit_.get ? kit_.get(handle_, index, &v) : VBX_E_HANDLE;
  if (r != VBX_OK)
    throw EVBXError(QStringLiteral("Property %1 could not be read (%2)").arg(index).arg(resultText(r)), index, r);
  return v;
}

void Control::write(int32_t index, const VbxValue &value) {
  const int32_t r = kit_.set ? kit_.set(handle_, index, &value) : VBX_E_HANDLE;
  if (r != VBX_OK)
    throw EVBXError(QStringLiteral("Property %1 could not be written (%2)").arg(index).arg(resultText(r)), index, r);
}

namespace {
// Since this never returns, the getters can end with a call to it instead of a return value.
[[noreturn]] void wrongType(int32_t index, const VbxValue &v, const char *wanted) {
  throw EVBXError(QStringLiteral("Property %1 holds %2, not %3 (%4)")
                      .arg(index)
                      .arg(QLatin1String(typeName(v.type)), QLatin1String(wanted), resultText(VBX_E_VALUE)),
                  index, VBX_E_VALUE);
}
} // namespace

int32_t Control::getInt(int32_t index) const {
  const VbxValue v = read(index);
  if (v.type == VBX_T_INT)
    return v.i;
  if (v.type == VBX_T_REAL && std::isfinite(v.r)) {
    // So 2.5 reads as 2 and 3.5 as 4.
    const double rounded = std::nearbyint(v.r); // halves to even in the default rounding mode
    // The range is tested after rounding and before the cast, which is undefined for values that
    // do not fit. 2147483647.4 rounds down and passes; 2147483647.5 rounds to 2147483648 and is
    // refused, as are NaN and the infinities above.
    if (rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max())
      return int32_t(rounded);
  }
  wrongType(index, v, "an integer");
}

void Control::setInt(int32_t index, int32_t value) {
  VbxValue v{VBX_T_INT, value, 0.0, nullptr, nullptr};
  write(index, v);
}

bool Control::getBool(int32_t index) const {
  const VbxValue v = read(index);
  if (v.type != VBX_T_INT)
    wrongType(index, v, "a boolean");
  // Any non-zero integer is true, -1 included. A real is refused here, not rounded as in getInt.
  return v.i != 0;
}

// True goes out as 1, which every kit reads as true whether it tests for non-zero or for 1.
void Control::setBool(int32_t index, bool value) { setInt(index, value ? 1 : 0); }

double Control::getReal(int32_t index) const {
  const VbxValue v = read(index);
  if (v.type == VBX_T_REAL)
    return v.r;
  // An integer is accepted as well, since a double holds every 32-bit integer exactly.
  if (v.type == VBX_T_INT)
    return v.i;
  wrongType(index, v, "a real");
}

void Control::setReal(int32_t index, double value) {
  VbxValue v{VBX_T_REAL, 0, value, nullptr, nullptr};
  write(index, v);
}

QString Control::getString(int32_t index) const {
  const VbxValue v = read(index);
  if (v.type != VBX_T_STRING)
    wrongType(index, v, "a string");
  // The text is copied out of the kit's buffer at once, so the result does not depend on how long
  // that buffer lives. A null pointer reads as an empty string.
  return QString::fromUtf8(v.s ? v.s : "");
}

void Control::setString(int32_t index, const QString &value) {
  // The bytes need a named variable: v.s points into them and they must live until write returns.
  // A kit that keeps the text has to copy it during the call.
  const QByteArray utf8 = value.toUtf8();
  VbxValue v{VBX_T_STRING, 0, 0.0, utf8.constData(), nullptr};
  write(index, v);
}

void *Control::getPointer(int32_t index) const {
  const VbxValue v = read(index);
  if (v.type != VBX_T_PTR)
    wrongType(index, v, "a pointer");
  return v.p;
}

// The pointer is passed through as it is; nothing here takes ownership or keeps its target alive.
void Control::setPointer(int32_t index, void *value) {
  VbxValue v{VBX_T_PTR, 0, 0.0, nullptr, value};
  write(index, v);
}

} // namespace vbx
