/* The control interface every kit library exports, in plain C so that a kit is bound by name.
 *
 * A kit creates its controls as Qt widgets on request of the host, keeps them in its own table under
 * a 32-bit control handle, and answers property reads and writes by index. Events go back to the
 * host through one callback per control. The host never sees a kit's C++ types. */
#ifndef QV_VBX_H
#define QV_VBX_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define VBX_EXPORT __attribute__((visibility("default")))
#else
#define VBX_EXPORT
#endif

typedef int32_t VBX_HCTL; /* the control's ControlHandle; 0 is never a valid handle */

enum VbxType {
  VBX_T_NONE = 0,
  VBX_T_INT = 1,    /* i: 32-bit integer (also booleans: 0 false, -1 or 1 true; colours $00BBGGRR) */
  VBX_T_REAL = 2,   /* r */
  VBX_T_STRING = 3, /* s: UTF-8, NUL-terminated */
  VBX_T_PTR = 4     /* p: an in-process object, e.g. a QPainter* for PrintToDC */
};

typedef struct VbxValue {
  int32_t type;
  int32_t i;
  double r;
  const char *s; /* on read: owned by the kit, valid until the next property read on that control */
  void *p;
} VbxValue;

/* Results of every export */
enum VbxResult {
  VBX_OK = 0,
  VBX_E_HANDLE = -1,   /* no such control */
  VBX_E_PROPERTY = -2, /* no such property index, or it cannot be read / written that way */
  VBX_E_VALUE = -3,    /* value out of range or of the wrong type */
  VBX_E_FAILED = -4,   /* the action behind the property failed */
  VBX_E_CLASS = -5     /* no such control class */
};

enum VbxEvent {
  VBX_EV_CLICK = 1,
  VBX_EV_CHANGE = 2,
  VBX_EV_MOUSEDOWN = 3,
  VBX_EV_MOUSEMOVE = 4,
  VBX_EV_MOUSEUP = 5
};

/* Mouse events: button 1 left, 2 right, 4 middle (the pressed or released one; for moves the
 * buttons held); shift bits 1 shift, 2 ctrl, 4 alt; x and y in the control's client pixels. */
typedef struct VbxEventArgs {
  int32_t button;
  int32_t shift;
  int32_t x;
  int32_t y;
} VbxEventArgs;

typedef void (*VbxEventProc)(void *ctx, VBX_HCTL control, int32_t event, const VbxEventArgs *args);

/* Creates a control of the named class as a child widget of parent (a QWidget*, may be null).
 * On success stores the handle and the widget (a QWidget*) and returns VBX_OK. The control is
 * destroyed by VBXDestroy or when its parent widget is deleted. */
VBX_EXPORT int32_t VBXCreateControl(const char *className, void *parent, VbxEventProc proc, void *ctx,
                                    VBX_HCTL *handle, void **widget);
VBX_EXPORT int32_t VBXDestroyControl(VBX_HCTL control);
VBX_EXPORT int32_t VBXGetProperty(VBX_HCTL control, int32_t index, VbxValue *out);
VBX_EXPORT int32_t VBXSetProperty(VBX_HCTL control, int32_t index, const VbxValue *in);

typedef int32_t (*VBXCreateControlFn)(const char *, void *, VbxEventProc, void *, VBX_HCTL *, void **);
typedef int32_t (*VBXDestroyControlFn)(VBX_HCTL);
typedef int32_t (*VBXGetPropertyFn)(VBX_HCTL, int32_t, VbxValue *);
typedef int32_t (*VBXSetPropertyFn)(VBX_HCTL, int32_t, const VbxValue *);

#ifdef __cplusplus
}
#endif

#endif
