// The control host: controls created from a loaded kit by class name, their properties read and
// written by index, their events delivered to handlers.
#pragma once

#include <QString>
#include <QVariant>
#include <functional>

#include "vbx.h"

class QWidget;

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

} // namespace vbx
