// The kits' binding table.
#include "image/Uikbind.h"

// Both tables start with a null Library, so the release that opens the first bind finds nothing to
// free.
TImagingKit ImagingKit;
TChartKit ChartKit;

namespace {

// A caller may pass no message, as the default arguments do; the text is then dropped and only the
// false result tells of the failure.
void fail(QString *message, const QString &text) {
  if (message)
    *message = text;
}

template <class Fn>
bool bindName(win::HMODULE library, const char *name, Fn &slot) {
  // The slot is written even when the lookup fails, so a missing name leaves it null. Fn is
  // deduced from the slot, which gives each pointer its declared signature.
  slot = reinterpret_cast<Fn>(win::GetProcAddress(library, name));
  return slot != nullptr;
}

// The control interface; on failure names the first export that is missing.
bool bindControls(win::HMODULE library, vbx::Kit &kit, QString *missing) {
  // The table is filled before it is checked, so a false result leaves it partly bound and the
  // caller has to release the kit.
  kit = vbx::bindKit(library);
  const std::pair<const char *, bool> names[] = {{"VBXCreateControl", kit.create != nullptr},
                                                 {"VBXDestroyControl", kit.destroy != nullptr},
                                                 {"VBXGetProperty", kit.get != nullptr},
                                                 {"VBXSetProperty", kit.set != nullptr}};
  for (const auto &[name, bound] : names)
    if (!bound) {
      *missing = QString::fromLatin1(name);
      return false;
    }
  return true;
}

} // namespace

bool BindImagingKit(QString *message, const QString &fileName) {
  // An earlier binding goes first, so binding again leaks no library handle; if the load below
  // fails, the old kit is gone too.
  FreeImagingKit();
  win::HMODULE library = win::LoadLibrary(fileName);
  if (!library) {
    fail(message, QStringLiteral("Cannot load the imaging kit \"%1\": %2").arg(fileName, win::lastLibraryError()));
    return false;
  }
  // Stored before any name is bound, because FreeImagingKit releases the library through this
  // field when a name is missing.
  ImagingKit.Library = library;
  QString missing;
// Expanded once per name. After the first miss the isEmpty() test skips the remaining lookups:
// with ikArc and ikBlur both absent, the message names ikArc, which stands earlier in the order.
#define QV_IK_BIND(name)                                                                             \
  if (missing.isEmpty() && !bindName(library, #name, ImagingKit.name))                               \
    missing = QStringLiteral(#name);
  IK_BINDING_ORDER(QV_IK_BIND)
#undef QV_IK_BIND
  if (missing.isEmpty())
    bindControls(library, ImagingKit.Controls, &missing);
  if (!missing.isEmpty()) {
    fail(message, QStringLiteral("The imaging kit \"%1\" has no function \"%2\"").arg(fileName, missing));
    FreeImagingKit();
    return false;
  }
  return true;
}

void FreeImagingKit() {
  if (ImagingKit.Library)
    win::FreeLibrary(ImagingKit.Library);
  // Clears the function pointers along with the handle, since they point into the released
  // library. A second call finds a null Library and frees nothing.
  ImagingKit = TImagingKit{};
}

bool BindChartKit(QString *message, const QString &fileName) {
  FreeChartKit();
  win::HMODULE library = win::LoadLibrary(fileName);
  if (!library) {
    fail(message, QStringLiteral("Cannot load the chart kit \"%1\": %2").arg(fileName, win::lastLibraryError()));
    return false;
  }
  ChartKit.Library = library;
  QString missing;
  if (!bindControls(library, ChartKit.Controls, &missing)) {
    fail(message, QStringLiteral("The chart kit \"%1\" has no function \"%2\"").arg(fileName, missing));
    FreeChartKit();
    return false;
  }
  return true;
}

void FreeChartKit() {
  if (ChartKit.Library)
    win::FreeLibrary(ChartKit.Library);
  ChartKit = TChartKit{};
}
