// The control host: controls created from a loaded kit by class name, their properties read and
// written by index, their events delivered to handlers.
#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>
#include <exception>
#include <functional>
#include <string>

#include "vbx.h"

#include <QWidget>

namespace vbx {

// A loaded kit library's control interface, bound by name.
struct Kit {
  void *module = nullptr;
  VBXCreateControlFn create = nullptr;
  VBXDestroyControlFn destroy = nullptr;
  VBXGetPropertyFn get = nullptr;
  VBXSetPropertyFn set = nullptr;
  bool ok() const { return create && destroy && get && set; }
};

// Binds the control interface of an already opened library; a missing name leaves ok() false.
Kit bindKit(void *module);

// A failed control creation or property access. Guards that report a failed property access with
// its own message tell this type apart from other failures.
class EVBXError : public std::exception {
public:
  // index is the property index, or -1 when the control itself could not be made.
  EVBXError(const QString &message, int32_t index, int32_t result);
  const char *what() const noexcept override { return utf8_.c_str(); }
  QString message() const { return message_; }
  int32_t propertyIndex() const { return index_; }
  int32_t result() const { return result_; }

private:
  QString message_;
  std::string utf8_;
  int32_t index_;
  int32_t result_;
};

// What a kit result code means, for messages.
QString resultText(int32_t result);

// Every event delivery runs inside this guard, so that no exception leaves a handler into the
// kit's C code unreported. The default calls the delivery directly and catches nothing.
using EventGuard = std::function<void(const std::function<void()> &delivery)>;
void setEventGuard(EventGuard guard);

using NotifyHandler = std::function<void()>;
// button: 1 left, 2 right, 4 middle; shift: 1 shift, 2 ctrl, 4 alt; x, y in the control's pixels.
using MouseHandler = std::function<void(int button, int shift, int x, int y)>;

// One control of a kit. The kit owns the widget and destroys it with its parent; destroying this
// object destroys the kit's control unless its widget has already gone.
class Control {
public:
  // Throws EVBXError when the kit has no such class or cannot create the control.
  Control(const Kit &kit, const char *className, QWidget *parent);
  virtual ~Control();
  Control(const Control &) = delete;
  Control &operator=(const Control &) = delete;

  VBX_HCTL handle() const { return handle_; }
  QWidget *widget() const { return widget_.data(); }
  bool alive() const { return !widget_.isNull(); }
  const Kit &kit() const { return kit_; }

  // Typed property access by index. Each throws EVBXError naming the index and the kit's result
  // when the kit refuses, or when the value read is of a type the helper cannot give.
  int32_t getInt(int32_t index) const;
  void setInt(int32_t index, int32_t value);
  bool getBool(int32_t index) const; // any non-zero integer is true
  void setBool(int32_t index, bool value);
  double getReal(int32_t index) const;
  void setReal(int32_t index, double value);
  QString getString(int32_t index) const;
  void setString(int32_t index, const QString &value);
  void *getPointer(int32_t index) const;
  void setPointer(int32_t index, void *value);

  NotifyHandler OnClick;
  NotifyHandler OnChange;
  MouseHandler OnMouseDown;
  MouseHandler OnMouseMove;
  MouseHandler OnMouseUp;

private:
  static void eventProc(void *ctx, VBX_HCTL control, int32_t event, const VbxEventArgs *args);
  VbxValue read(int32_t index) const;
  void write(int32_t index, const VbxValue &value);

  Kit kit_;
  VBX_HCTL handle_ = 0;
  QPointer<QWidget> widget_;
};

} // namespace vbx
