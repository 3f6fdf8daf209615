/*
 * Sorts file names by extension, converts them between Windows and Linux form, and prepares image
 * windows for loading. A load makes a window, takes its control, applies the preferences before
 * reading the file, and runs the palette step afterwards. The dialogs, preferences and master
 * palette belong to other forms and are reached through global pointers.
 */
#include "image/Ufileio.h"

#include "compute/Upalette.h"
#include "frame/Umaster.h"
#include "image/Ubackgnd.h"
#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "image/Upicbuf.h"
#include "image/Uroutine.h"
#include "settings/Uprefs.h"
#include "win.h"

using namespace vcl;

// ---- the dialogs ----

// The frame owns the two dialogs and their design settings.
TOpenDialog *FrameOpenDialog() { return MASTERFORM->DiskControl; }
TSaveDialog *FrameSaveDialog() { return MASTERFORM->SaveDiskcontrol; }

// ---- names ----

QString ExtensionOf(const QString &fileName) {
  // Both separators count, since names come in either form. Without one the index is -1 and mid(0)
  // keeps the whole name. "C:\scans.tif\page" gives "page" and so no extension; "Photo.TIF" gives
  // "tif".
  const qsizetype slash = std::max(fileName.lastIndexOf('/'), fileName.lastIndexOf('\\'));
  const QString last = fileName.mid(slash + 1);
  const qsizetype dot = last.lastIndexOf('.');
  return dot < 0 ? QString() : last.mid(dot + 1).toLower();
}

namespace {

// Needs a letter and a colon, so "C:" alone passes, while a network name starting with two
// backslashes does not.
bool hasDriveLetter(const QString &name) { return name.size() >= 2 && name[1] == ':' && name[0].isLetter(); }

} // namespace

int FilterIndexOf(const QString &fileName) {
  const QString ext = ExtensionOf(fileName);
  if (ext == "tif" || ext == "tiff")
    return 2;
  if (ext == "tga")
    return 3;
  if (ext == "bmp")
    return 4;
  if (ext == "dib")
    return 5;
  if (ext == "pcx")
    return 6;
  if (ext == "jpg" || ext == "jpeg")
    return 7;
  if (ext == "fif")
    return 8;
  if (ext == "pal")
    return 9;
  return 1;
}

bool IsJpegName(const QString &fileName) { return FilterIndexOf(fileName) == 7; }

QString LocalFileName(const QString &name) { return win::toLinuxPath(name); }

QString ShownFileName(const QString &name) {
  if (name.isEmpty() || hasDriveLetter(name))
    return name;
  return win::toWindowsPath(name);
}

// ---- image windows ----

TForm *NewImageWindow() { return vcl::NewForm<TDISPLAY>(); }

// The cast yields null for a null window as well as for another kind of form, so callers need only
// test the result.
TPicBuf *ImageControlOf(TForm *window) {
  auto *display = dynamic_cast<TDISPLAY *>(window);
  return display ? display->PicBuf1 : nullptr;
}

// ---- load options and the palette step ----

void ApplyLoadOptions(TPicBuf &control) {
  if (!PREFERENCES)
    throw Exception("the preferences are not there");
  const TPREFERENCES &p = *PREFERENCES;
  ApplyDisplayOptions(control);
  // Must follow ApplyDisplayOptions: scroll bars switch off the scaling and sizing that it may
  // have set.
  if (p.Scrollbars->Checked()) {
    control.setAutoScale(false);
    control.setAutoSize(false);
    control.setScrollBars(3);
  }
  control.setLoadOptions(ChosenItem(p.Fifoptions));
  control.setLoadScale(ChosenItem(p.Fifscale));
  control.setLoadHeight(StrToInt(p.Fifheight->text()));
  control.setLoadWidth(StrToInt(p.Fifwidth->text()));
}


void LoadedPaletteStep(TPicBuf &control) {
  // Images above 8 bits per pixel carry no palette to show or map, and an empty control is left
  // alone too.
  if (!control.ImagePresent() || control.ImageBitsPerPixel() > 8)
    return;
  if (!PREFERENCES)
    throw Exception("the preferences are not there");
  if (!PREFERENCES->AutoMapChildren->Checked()) {
    ImagingKit.ikSetScreenPal(control.ControlHandle());
    return;
  }
  // A missing buffer store is treated like an empty master palette: the image keeps its own
  // palette and the caution appears.
  TPicBuf *master = BACKGROUND ? BACKGROUND->MasterPalette.get() : nullptr;
  if (master && master->ImagePresent()) {
    // The new window is the active one: the master-palette command maps it, with its own checks.
    DitherChildToMaster();
    return;
  }
  ImagingKit.ikSetScreenPal(control.ControlHandle());
  information("Caution:- \"Auto Child Map\" is Selected, however, the Master Palette is Empty. Note:- Auto "
              "Child Map Does REMAP the Image Palette if you Re-Save the Image. Use Palette Options to Load a "
              "Palette. Preferences to Set Auto Option. Choose OK to Load AS-IS.");
}
