/*
 * Moves pixels between images one scan line at a time through the imaging kit. A split reads the
 * active image, while a merge reads the red, green and blue buffers; both write into a new 24-bit
 * window. The mask copy lets the kit combine the buffers instead. For an aligned merge, PickPoints
 * must be filled and ComputeMergeOffsets run first, since the merge only reads MergeOffsets. Image
 * windows are held through QPointer because running pending messages can destroy them. Exceptions
 * end in a ReportError box that names the failed operation.
 */
#include "compute/Uchannel.h"

#include <QPointer>
#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

#include "image/Ubackgnd.h"
#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "image/Uroutine.h"
#include "settings/Uprefs.h"
#include "vcl.h"

using namespace vcl;

namespace {

// One row as the kit exchanges it; elements 1..width carry the pixels, so 1799 is the widest row.
using TScanLine = std::array<IkPixel, IK_SCANLINE_ELEMENTS>;
constexpr int kWidthLimit = IK_SCANLINE_ELEMENTS - 1;
constexpr uint32_t kBlankGrey = RGB(190, 190, 190);

// The offsets are 16-bit, as the points are; a difference that does not fit is refused rather
// than wrapped into an offset pointing the other way.
int16_t offset(int point, int anchor) {
  // Both operands widen to int, so the subtraction is exact: 30000 less -10000 gives 40000, which
  // is above 32767 and throws.
  const int d = point - anchor;
  if (d < std::numeric_limits<int16_t>::min() || d > std::numeric_limits<int16_t>::max())
    throw std::range_error("offset out of range");
  return int16_t(d);
}

// A new image window with its display options; it becomes the frame's active child.
QPointer<TDISPLAY> newImageWindow(int assignMode) {
  // QPointer turns null when the window is destroyed, which is what lets imageOf notice a closed
  // window later.
  QPointer<TDISPLAY> window = NewForm<TDISPLAY>();
  if (!window || !window->PicBuf1)
    throw Exception("no image window");
  ApplyDisplayOptions(*window->PicBuf1, assignMode);
  return window;
}

// After pending messages have run the window may be gone; the rows would go nowhere.
TPicBuf &imageOf(const QPointer<TDISPLAY> &window) {
  if (!window || !window->PicBuf1)
    throw Exception("image window closed");
  return *window->PicBuf1;
}

void showInFront(const QPointer<TDISPLAY> &window, const QString &caption) {
  // Called only for its check: it throws if the window has gone, before the pointer is used below.
  imageOf(window);
  window->SetCaption(caption);
  window->Show();
  window->BringToFront();
  // Rows written one by one raise no change of their own: the status bar would still describe
  // the blank image the window was made with.
  window->PicBuf1Change();
}

void getRow(TPicBuf &control, int row, TScanLine &line) {
  KitCheck(ImagingKit.ikGetScanLine(control.ControlHandle(), row, line.data()), "ikGetScanLine");
}

void putRow(TPicBuf &control, int row, const TScanLine &line) {
  KitCheck(ImagingKit.ikPutScanLine(control.ControlHandle(), row, line.data()), "ikPutScanLine");
}

TPicBuf &buffer(const std::unique_ptr<TPicBuf> TBACKGROUND::*which) {
  if (!BACKGROUND || !(BACKGROUND->*which))
    throw Exception("the buffer store is not there");
  return *(BACKGROUND->*which);
}

// Clears the one-shot grey request on every way out of the channel split.
struct TGreyReset {
  ~TGreyReset() { ChannelAsGrey = 0; }
};

// The merge: validation boxes first, then one row of each buffer per output row.
void merge(bool aligned, const QString &failure) {
  try {
    TPicBuf &red = buffer(&TBACKGROUND::Redbuffer);
    TPicBuf &green = buffer(&TBACKGROUND::Greenbuffer);
    TPicBuf &blue = buffer(&TBACKGROUND::Bluebuffer);
    const int w = red.ImageWidthPx();
    // Tested before any row is read, because elements 1 to w must fit the fixed TScanLine arrays.
    if (w >= kWidthLimit) {
      ReportError("Red Image X-Resolution must be less than 1800 Pixels.");
      return;
    }
    if (green.ImageWidthPx() >= kWidthLimit) {
      ReportError("Green Image X-Resolution must be less than 1800 Pixels.");
      return;
    }
    if (blue.ImageWidthPx() >= kWidthLimit) {
      ReportError("Blue Image X-Resolution must be less than 1800 Pixels.");
      return;
    }
    const int h = red.ImageHeightPx();
    if (green.ImageWidthPx() != w || blue.ImageWidthPx() != w || green.ImageHeightPx() != h ||
        blue.ImageHeightPx() != h) {
      ReportError("R,G,B Images Must have the Same X/Y resolutions. Choose OK to Continue.");
      return;
    }

    const TBusyCursor busy;
    const QPointer<TDISPLAY> window = newImageWindow(-1);
    KitCheck(ImagingKit.ikInit(window->PicBuf1->ControlHandle(), 24, w, h, kBlankGrey), "ikInit");
    Application->ProcessMessages();
    // Fetched only after the messages have run, since a reference taken earlier could outlive a
    // closed window.
    TPicBuf &target = imageOf(window);

    const TMergeOffsets m = aligned ? MergeOffsets : TMergeOffsets{};
    TScanLine r{}, g{}, b{}, d{};
    for (int y = 0; y < h; ++y) {
      // A shift past an edge repeats that edge's row or column, so no pixel is left blank.
      getRow(red, std::clamp(y + m.RedY, 0, h - 1), r);
      getRow(green, y, g);
      getRow(blue, std::clamp(y + m.BlueY, 0, h - 1), b);
      // With w = 100 and RedX = 5, x = 10 takes red from column 15, while x = 98 would need 103
      // and takes 100. Green is read at x unshifted.
      for (int x = 1; x <= w; ++x) {
        const int rx = std::clamp(x + m.RedX, 1, w);
        const int bx = std::clamp(x + m.BlueX, 1, w);
        d[size_t(x)] = IkPixel{r[size_t(rx)].r, g[size_t(x)].g, b[size_t(bx)].b, 0};
      }
      putRow(target, y, d);
    }
    showInFront(window, "RGB Merge");
  } catch (...) {
    ReportError(failure);
  }
}

} // namespace

void CreateChannelImage(int channel, uint8_t asGrey) {
  // Declared before the try so that ChannelAsGrey is cleared on early returns and failures too;
  // asGrey is a copy, so it keeps its value.
  const TGreyReset greyReset;
  try {
    if (channel < 0 || channel > 2)
      throw Exception("no such channel");
    TDISPLAY *active = ActiveImage();
    if (!active || !active->PicBuf1)
      throw Exception("no active image");
    // The source is guarded as well as the new window, because either could be closed while
    // messages are processed.
    const QPointer<TDISPLAY> source = active;
    const int w = active->PicBuf1->ImageWidthPx();
    const int h = active->PicBuf1->ImageHeightPx();
    if (w >= kWidthLimit) {
      ReportError("Image X-Resolution must be less than 1800 Pixels.");
      return;
    }

    const TBusyCursor busy;
    const QPointer<TDISPLAY> window = newImageWindow(-1);
    // The tag records the channel as 1 red, 2 green or 3 blue, for grey output too; Histogram24Bit
    // uses it to flatten the two channels this image does not carry.
    window->SetTag(channel + 1);
    KitCheck(ImagingKit.ikInit(window->PicBuf1->ControlHandle(), 24, w, h, kBlankGrey), "ikInit");
    Application->ProcessMessages();
    TPicBuf &target = imageOf(window);
    TPicBuf &from = imageOf(source);

    TScanLine s{}, d{};
    for (int y = 0; y < h; ++y) {
      getRow(from, y, s);
      for (int x = 1; x <= w; ++x) {
        const IkPixel p = s[size_t(x)];
        // For pixel (200, 120, 40) and channel 1, v is 120: grey output writes (120, 120, 120),
        // colour output (0, 120, 0).
        const uint8_t v = channel == 0 ? p.r : channel == 1 ? p.g : p.b;
        if (asGrey)
          d[size_t(x)] = IkPixel{v, v, v, 0};
        else
          d[size_t(x)] = IkPixel{uint8_t(channel == 0 ? v : 0), uint8_t(channel == 1 ? v : 0),
                                 uint8_t(channel == 2 ? v : 0), 0};
      }
      putRow(target, y, d);
    }
    static const char *const captions[] = {"Red Channel Data", "Green Channel Data", "Blue Channel Data"};
    showInFront(window, captions[channel]);
  } catch (...) {
    ReportError("Channel Creation failed - Code UGlobals 377. OK to Continue.");
  }
}

void MergeChannels() { merge(false, "Combine failed; No offset - Code UGlobals 599. OK to Continue."); }

void MergeChannelsAligned() { merge(true, "24 Bit Combine failed - Code UGlobals 521. OK to Continue."); }

void ComputeMergeOffsets() {
  try {
    // Filled locally and published last, so an offset that throws leaves the former MergeOffsets
    // whole.
    TMergeOffsets m;
    // Blue at x = 120 with the anchor at x = 100 gives 20, and the aligned merge then reads blue
    // 20 columns to the right of each output pixel, clamped at the edge.
    m.BlueX = offset(PickPoints.Blue.x, PickPoints.Anchor.x);
    m.BlueY = offset(PickPoints.Blue.y, PickPoints.Anchor.y);
    m.RedX = offset(PickPoints.Red.x, PickPoints.Anchor.x);
    m.RedY = offset(PickPoints.Red.y, PickPoints.Anchor.y);
    MergeOffsets = m;
  } catch (...) {
    ReportError("Offset failed - Code UGlobals 621. OK to Continue.");
  }
}

void MaskCopyBuffers() {
  try {
    Application->ProcessMessages();
    TPicBuf &source = buffer(&TBACKGROUND::Redbuffer);
    TPicBuf &mask = buffer(&TBACKGROUND::Greenbuffer);
    TPicBuf &destination = buffer(&TBACKGROUND::Bluebuffer);
    if (!source.ImagePresent()) {
      ReportError("\"Source\" Image for Mask Operation is Not Valid. Choose OK to Continue.");
      return;
    }
    // Presence is tested before depth for source and destination. The mask is tested for presence
    // only, so its depth is left to the kit.
    if (source.ImageBitsPerPixel() < 24) {
      ReportError("Source Image must be 24 Bit. Choose OK to Continue.");
      return;
    }
    if (!mask.ImagePresent()) {
      ReportError("\"Mask\" Image for  Mask Operation is Not Valid. Choose OK to Continue.");
      return;
    }
    if (!destination.ImagePresent()) {
      ReportError("\"Destination\" Image for Mask Operation is Not Valid. Choose OK to Continue.");
      return;
    }
    if (destination.ImageBitsPerPixel() < 24) {
      ReportError("Destination Image Must be 24 Bit. Choose OK to Continue.");
      return;
    }

    const TBusyCursor busy;
    // The kit writes into the blue buffer itself, so a second run starts from the already masked
    // image.
    KitCheck(ImagingKit.ikMaskCopy(destination.ControlHandle(), source.ControlHandle(), mask.ControlHandle()),
             "ikMaskCopy");
    const QPointer<TDISPLAY> window = newImageWindow(0);
    KitCheck(ImagingKit.ikAssign(window->PicBuf1->ControlHandle(), 0, destination.ControlHandle(), 0), "ikAssign");
    showInFront(window, "MASK IMAGE");
  } catch (...) {
    ReportError("Mask failed - Code UGlobals 172. OK to Continue.");
  }
}
