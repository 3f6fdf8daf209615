/*
 * Offers a fixed set of 5 x 5 matrix filters as buttons and runs the chosen one on the active
 * image. BuildFiltersPage makes one button per entry of NamedFilters, and a click looks the entry
 * up again and hands its numbers to ApplyPresetKernel. That routine keeps the kernel in the shared
 * PresetKernel and passes it to the imaging kit, reporting failures in a message.
 */
#include "effects/Ufilters.h"

#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPolygon>
#include <QToolButton>

#include "frame/Umaster.h"
#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "image/Upicbuf.h"
#include "image/Uroutine.h"
#include "vcl.h"

using namespace vcl;

// Holds the kernel last requested while an image window was open, even if that window turned out
// to be empty.
TKernel5x5 PresetKernel{};

// The table is built on the first call and lives until the program ends, so references to its
// entries stay valid. Each entry gives the 25 kernel values row by row, followed by scale, norm
// and offset. Mellow and Density share one kernel and differ in the norm, 12 against 20.
const std::vector<TNamedFilter> &NamedFilters() {
  // The first four entries must stay the edge filters in the order top, bottom, left, right,
  // because BuildFiltersPage chooses their arrows by position. Entries after them can be added or
  // moved freely, and the buttons follow.
  static const std::vector<TNamedFilter> filters = {
      {"Top_Filter", "", "Top Edge Detection",
       {0, 0, 0, 0, 0, 0, 2, 2, 2, 0, 0, -2, 0, -2, 0, 0, -2, -2, -2, 0, 0, 0, 0, 0, 0}, 1, 1, 0},
      {"Bottom_Filter", "", "Bottom Edge Detection",
       {0, 0, 0, 0, 0, 0, -2, -2, -2, 0, 0, -2, 0, -2, 0, 0, 3, 3, 3, 0, 0, 0, 0, 0, 0}, 1, 1, 0},
      {"Left_Filter", "", "Left Edge Detection",
       {0, 0, 0, 0, 0, 0, -2, -2, 3, 0, 0, -2, 0, 3, 0, 0, -2, -2, 3, 0, 0, 0, 0, 0, 0}, 1, 1, 0},
      {"Right_Filter", "", "Right Edge Detection",
       {0, 0, 0, 0, 0, 0, 3, -2, -2, 0, 0, 3, 0, -2, 0, 0, 3, -2, -2, 0, 0, 0, 0, 0, 0}, 1, 1, 0},
      {"Emboss_Filter", "EB", "Emboss Filter",
       {0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, 1, 0, 130},
      {"Antique_Filter", "AF", "Antique Filter",
       {1, -2, 2, -2, 1, -2, 2, -4, 2, -2, 2, -4, 18, -4, 2, -2, 2, -4, 2, -2, 1, -2, 2, -2, 1}, 1, 8, 1},
      {"Falling_Filter", "FF", "Falling Filter",
       {0, -1, 1, -1, 0, -1, 2, -4, 2, -1, 1, -4, 13, -4, 1, -1, 2, -4, 2, -1, 0, -1, 1, -1, 0}, 1, 1, 1},
      {"HighPass_Filter", "HP", "High Pass Filter",
       {0, -1, 1, -1, 0, -1, 2, -4, 2, -1, 1, -4, 18, -4, 1, -1, 2, -4, 2, -1, 0, -1, 1, -1, 0}, 1, 4, 1},
      {"Mellow_Filter", "MF", "Mellow Filter",
       {0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 4, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}, 1, 12, 0},
      {"NDensity_Filter", "ND", "Density Filter",
       {0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 4, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}, 1, 20, 0},
      {"Rubbing_Filter", "R", "Rubbing Filter",
       {0, 0, 0, 0, 0, 0, -1, -2, -1, 0, 0, -2, 15, -2, 0, 0, -1, -2, -1, 0, 0, 0, 0, 0, 0}, 1, 1, 0},
      {"Soften_Filter", "SF", "Soften Filter",
       {0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}, 1, 9, 0},
      {"Vibrate_Filter", "VI", "Vibration Filter",
       {-1, -1, -1, -1, -1, -1, -1, -2, -1, -1, -1, -2, 12, -2, -1, -1, -1, -2, -1, -1, -1, -1, -1, -1, -1},
       1, -16, 1},
      {"Xray_Filter", "XR", "X-RAY",
       {1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1, 2, -32, 3, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1}, 1, 4, 1},
  };
  return filters;
}

void ApplyPresetKernel(const TKernel5x5 &kernel, int16_t scale, int16_t norm, int16_t offset) {
  try {
    // With no image window open the call ends silently and the stored kernel is left unchanged.
    if (!MASTERFORM || MASTERFORM->MDIChildCount() == 0)
      return;
    PresetKernel = kernel;
    // Held in a QPointer because the window can be destroyed while messages run below; a plain
    // pointer would then dangle.
    QPointer<TDISPLAY> window = ActiveImage();
    if (!window || !window->PicBuf1->ImagePresent())
      return;
    Application->ProcessMessages();
    if (!window) // closed while messages ran
      return;
    const TBusyCursor busy;
    // The 5 is the side of the kernel, so the data must hold 5 * 5 = 25 values.
    ImagingKit.ikMatrixFilter(window->PicBuf1->ControlHandle(), 5, PresetKernel.data(), scale, norm, offset);
  } catch (const vbx::EVBXError &e) {
    ReportError("Custom Filter Error. " + e.message());
  } catch (const EConvertError &e) {
    ReportError("Custom Filter Conversion Error." + e.Message());
  } catch (...) {
    // Has to stay the last handler, so that the two above can add the exception's own text to the
    // message.
    ReportError("System I/O Error. Please Re-try or Re-load Software.");
  }
}

namespace {

// An arrow pointing at the edge the filter brings out.
QIcon edgeGlyph(int edge) {
  QPixmap pixmap(20, 20);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  static const QPolygon up({QPoint(10, 2), QPoint(18, 12), QPoint(13, 12), QPoint(13, 18), QPoint(7, 18),
                            QPoint(7, 12), QPoint(2, 12)});
  // Turns the arrow about the centre of the 20-pixel square. For edge 1, the tip at (10, 2) is
  // taken to (0, -8), rotated clockwise to (8, 0) and moved back to (18, 10), at the right side.
  p.translate(10, 10);
  p.rotate(edge * 90.0); // 0 top, 1 right, 2 bottom, 3 left
  p.translate(-10, -10);
  p.drawPolygon(up);
  return QIcon(pixmap);
}

} // namespace

void BuildFiltersPage(QWidget *page) {
  if (!page)
    return;
  const std::vector<TNamedFilter> &filters = NamedFilters();
  for (size_t i = 0; i < filters.size(); ++i) {
    const TNamedFilter &f = filters[i];
    // Two columns of 30-pixel buttons in the 64 pixels of the pad, a pixel clear of each edge.
    const QRect where(1 + int(i % 2) * 32, 4 + int(i / 2) * 32, 30, 30);
    // Translates table position into quarter turns: entry 1 is the bottom filter and needs 2,
    // entry 2 is the left filter and needs 3, entry 3 is the right filter and needs 1.
    static const int edges[] = {0, 2, 3, 1};
    QToolButton *b = i < 4 ? vcl::SpeedButton(page, f.name, f.hint, edgeGlyph(edges[i]), QSize(20, 20), where)
                           : vcl::SpeedButton(page, f.name, f.hint, f.caption, where);
    // Keeps the button frames visible all the time instead of just under the mouse.
    b->setAutoRaise(false);
    // The index is captured by value, since the loop variable is gone by the time of a click.
    vcl::connect(b, &QToolButton::clicked, page, [i] {
      const TNamedFilter &g = NamedFilters()[i];
      ApplyPresetKernel(g.kernel, g.scale, g.norm, g.offset);
    });
  }
}
