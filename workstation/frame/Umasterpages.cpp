// The frame's "Printer" page, whose icons reach the printing and the print preview, and the two
// spin buttons of the "Tune" page that step the active image's brightness and contrast.
#include "Uglyph.h"
#include "frame/Umaster.h"

#include <QStackedWidget>
#include <QToolButton>

#include "image/Udisplay.h"
#include "image/Uroutine.h"
#include "settings/Uprefs.h"
#include "tune/Utune.h"

using namespace vcl;

namespace {

// One row of the Printer page's table. The handler is a pointer to a member function, so it runs
// only together with a frame object, as (this->*h)().
struct PageButton {
  const char *name;
  const char *hint;
  const char *mark;
  void (TMASTERFORM::*handler)();
};

// MASTERFORM has to exist by now, as it is used untested. A frame with no child windows gives
// null, which the four step handlers take as nothing to do.
TDISPLAY *activeWindow() { return MASTERFORM->MDIChildCount() != 0 ? ActiveImage() : nullptr; }

} // namespace

void TMASTERFORM::buildPrinterAndTunePages() {
  const QColor colour(90, 110, 130);
  const PageButton printer[] = {
      {"PrintSetup_Icon", "Print Setup Options", "Set", &TMASTERFORM::PrintSetup_IconClick},
      {"Print_Icon", "Print Image with Options", "Pr", &TMASTERFORM::Print_IconClick},
      {"QuickPrint_Icon", "Fast Print - with Last or Default Options", "QP", &TMASTERFORM::QuickPrint_IconClick},
      {"PrintPreview_Icon", "Display Print Preview Screen", "PV", &TMASTERFORM::PrintPreview_IconClick},
      {"UpdatePreview_Icon", "Set Preview Image to 1:1 Mapping for given Image", "1:1",
       &TMASTERFORM::UpdatePreview_IconClick},
      {"Actual_Icon", "Show Actual Image within Preview Screen", "Img", &TMASTERFORM::Actual_IconClick},
      // The same command as the image window's "Poster Printing and Mosaic".
      {"Mosaic_Icon", "Poster Printing and Mosaic", "Mos", &TMASTERFORM::Mosaic_IconClick},
  };
  // The page is found by its object name. If no direct child of the pad has that name, its buttons
  // are skipped and the Tune page is still tried.
  if (QWidget *page = Left_Pad->findChild<QWidget *>("Printer", Qt::FindDirectChildrenOnly)) {
    int top = 1;
    for (const PageButton &b : printer) {
      QToolButton *button =
          vcl::SpeedButton(page, b.name, b.hint, PadGlyph(b.mark, colour), QSize(24, 24), QRect(1, top, 30, 30));
      // Buttons are 30 high and stacked without a gap: the first sits at 1, the second at 31, the
      // seventh at 181.
      top += 30;
      // The handler is copied into the lambda because the table is local and gone when this
      // routine returns; a captured reference to the row would dangle by the first click.
      vcl::connect(button, &QToolButton::clicked, this, [this, h = b.handler] { (this->*h)(); });
    }
  }

  // Below the Tune page's six buttons.
  if (QWidget *page = Left_Pad->findChild<QWidget *>("Tune", Qt::FindDirectChildrenOnly)) {
    auto *brightness = new TSpinButton(page, "MainBrightness");
    // The top works out as 1 + 180 + 8 = 189. The contrast button lies 48 lower, at 237, which
    // leaves 8 pixels under this one's height of 40.
    brightness->setGeometry(1, 1 + 6 * 30 + 8, 30, 40);
    brightness->SetHint("Brightness of the Active Image - Up or Down");
    brightness->OnUpClick = [this] { MainBrightnessUpClick(); };
    brightness->OnDownClick = [this] { MainBrightnessDownClick(); };
    auto *contrast = new TSpinButton(page, "MainContrast");
    contrast->setGeometry(1, 1 + 6 * 30 + 8 + 48, 30, 40);
    contrast->SetHint("Contrast of the Active Image - Up or Down");
    contrast->OnUpClick = [this] { MainContrastUpClick(); };
    contrast->OnDownClick = [this] { MainContrastDownClick(); };
    // Set only once both buttons are built, and not touched when the Tune page is absent.
    MainBrightness = brightness;
    MainContrast = contrast;
  }
}


// In this handler and the three below, a first argument of 0 steps up and 1 steps down.
void TMASTERFORM::MainBrightnessUpClick() {
  if (TDISPLAY *window = activeWindow())
    StepBrightness(0, window->PicBuf1);
}
void TMASTERFORM::MainBrightnessDownClick() {
  if (TDISPLAY *window = activeWindow())
    StepBrightness(1, window->PicBuf1);
}
void TMASTERFORM::MainContrastUpClick() {
  if (TDISPLAY *window = activeWindow())
    StepContrast(0, window->PicBuf1);
}
void TMASTERFORM::MainContrastDownClick() {
  if (TDISPLAY *window = activeWindow())
    StepContrast(1, window->PicBuf1);
}
