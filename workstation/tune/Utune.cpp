/*
 * Recolours a preview copy of the active image by per-channel offsets or percentages and wires the
 * dialog whose bars supply the amounts. A bar's change handler rewrites its label and, with
 * Realtime ticked and an image in the preview, calls TunePreview. TunePreview reads its pixels
 * from the active window, not from the preview, so repeated runs do not add up. Brightness,
 * contrast and gamma work on the preview buffer itself and are lost when TunePreview next rebuilds
 * it. Grab has to fill the preview before the other buttons act, and TransferTo copies the result
 * into whichever window is then active.
 */
#include "tune/Utune.h"
#include "forms/Upin.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "image/Uroutine.h"
#include "tune/Utint.h"

using namespace vcl;

// TunePreview finds its target buffer and bars through this pointer, so modes 'T' and 'P' do
// nothing while it is null.
TTuner *Tuner = nullptr;

namespace {

const QString SystemError = "A System Error has occured. Choose OK to Continue.";
const QString NeedsTrueColour = "Image Must Be 24 Bit Convert If Required. Choose OK to Continue.";

// A null control counts as empty, so callers can test pointer and content in one step.
bool holdsImage(TPicBuf *control) { return control && control->ImagePresent(); }

// Clamping has to come before the caller narrows to uint8_t, where 256 would wrap round to 0.
int clampChannel(long v) { return int(std::clamp(v, 0L, 255L)); }

// The rule of each mode for one channel; b is the position of that channel's bar.
int channelValue(char mode, int c, int b) {
  // 'C' shifts every value while 'T' leaves a zero channel at zero. With b at -40, c = 0 becomes
  // 40 under 'C' but stays 0 under 'T'; with b at -100, c = 200 gives 300, clamped to 255, under
  // both.
  switch (mode) {
  case 'C':
    return clampChannel(long(c) - b);
  case 'T':
    return c > 0 ? clampChannel(long(c) - b) : 0;
  default: {
    if (c == 0)
      return 0;
    // Bar positions 50, 150 and 200 give factors 2.0, 1.0 and 0.5. At 200, c = 101 gives 50.5,
    // which rounds to 50, and c = 103 gives 51.5, which rounds to 52.
    const double factor = double(250 - b) / 100.0;
    // lrint rounds to the nearest, halves to the even neighbour, under the default rounding mode.
    return clampChannel(std::lrint(factor * double(c)));
  }
  }
}

// The step goes to the control's own handle, so the active window's image changes only if that is
// the control passed in. Exceptions end here and are reported with the caller's text.
void stepOn(TPicBuf *control, double brightness, double contrast, const QString &failure) {
  if (!holdsImage(control))
    return;
  try {
    // Declared inside the try block, so it is destroyed before the handler reports a failure.
    const TBusyCursor busy;
    KitCheck(ImagingKit.ikBrightCont(control->ControlHandle(), brightness, contrast), "ikBrightCont");
  } catch (...) {
    ReportError(failure);
  }
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &hint, int left,
                    int top, int width) {
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setToolTip(hint);
  b->setGeometry(left, top, width, 25);
  return b;
}

TLabel *label(QWidget *parent, const char *name, const QString &caption, int left, int top) {
  auto *l = new TLabel(parent, name, caption);
  l->setGeometry(left, top, 90, 16);
  return l;
}

} // namespace

namespace tune_detail {

// A vertical scroll bar has its minimum at the top, which is why the offset is the negated
// position and the percentage is counted down from 250.
QScrollBar *ChannelBar(QWidget *parent, const char *name, int min, int max, int start, int left, int top) {
  auto *bar = new QScrollBar(Qt::Vertical, parent);
  bar->setObjectName(name);
  // The range must be set before the value: Qt clamps a value to the current range, and the
  // default maximum of 99 would cut a start of 150 down.
  bar->setRange(min, max);
  bar->setSingleStep(1);
  bar->setPageStep(10);
  bar->setValue(start);
  bar->setGeometry(left, top, 17, 160);
  return bar;
}

// There is no handler in here, so the caller has to wrap the call, as GrabtuneClick does with
// guard.
void Grab(TPicBuf *preview) {
  TDISPLAY *active = ActiveImage();
  if (!active)
    return;
  // Any depth from 24 bits up may be grabbed, whereas TransferTo accepts a destination of exactly
  // 24.
  if (active->PicBuf1->ImageBitsPerPixel() < 24) {
    ReportError(NeedsTrueColour);
    return;
  }
  KitCheck(ImagingKit.ikAssign(preview->ControlHandle(), 0, active->PicBuf1->ControlHandle(), 0), "ikAssign");
}

// The destination is looked up at the moment of the call, so it need not be the window the preview
// was grabbed from. With no active window or an empty preview nothing happens and nothing is
// reported.
void TransferTo(TPicBuf *preview, const QString &failure) {
  guard(failure, [&] {
    TDISPLAY *active = ActiveImage();
    if (!active || !holdsImage(preview))
      return;
    if (active->PicBuf1->ImageBitsPerPixel() != 24) {
      ReportError("The Active child must be 24 Bit to Transfer Image. Choose OK to Continue.");
      return;
    }
    KitCheck(ImagingKit.ikAssign(active->PicBuf1->ControlHandle(), 0, preview->ControlHandle(), 0), "ikAssign");
  });
}

void EmptyPreview(TPicBuf *preview) {
  guard(SystemError, [&] { KitCheck(ImagingKit.ikClear(preview->ControlHandle()), "ikClear"); });
}

} // namespace tune_detail

int PercentageShown(int position) {
  const int t = 250 - position;
  // Position 100 gives t = 150 and shows 50; position 175 gives t = 75 and shows -50, although the
  // factor applied there is 0.75.
  return t >= 100 ? t - 100 : 2 * (t - 100);
}

void TunePreview(char mode) {
  TDISPLAY *active = ActiveImage();
  if (!active)
    return;
  try {
    TPicBuf *source = active->PicBuf1;
    const int width = source->ImageWidthPx();
    // The row buffers below have a fixed length whatever the width, so this test must stay ahead
    // of the row loop, and raising the limit means checking it against IK_SCANLINE_ELEMENTS. A
    // width of 1799 passes, 1800 is refused.
    if (width >= 1800) {
      ReportError("Image X-Resolution must be less than 1800 Pixels.");
      return;
    }
    // The rows of a palette image carry indexes, not colours: refused as the grab refuses it.
    if (source->ImageBitsPerPixel() < 24) {
      ReportError(NeedsTrueColour);
      return;
    }
    TPicBuf *target = nullptr;
    QScrollBar *bars[3] = {};
    // A mode whose dialog pointer is null falls through to the final return, so target and all
    // three bars are set whenever the code goes on.
    if (mode == 'C' && Tint) {
      target = Tint->PicBuf1;
      bars[0] = Tint->Rchannel, bars[1] = Tint->Gchannel, bars[2] = Tint->Bchannel;
    } else if (mode == 'T' && Tuner) {
      target = Tuner->PicBuf1;
      bars[0] = Tuner->red, bars[1] = Tuner->green, bars[2] = Tuner->blue;
    } else if (mode == 'P' && Tuner) {
      target = Tuner->PicBuf1;
      bars[0] = Tuner->redprcnt, bars[1] = Tuner->greenprcnt, bars[2] = Tuner->blueprcnt;
    } else {
      return;
    }
    const int height = source->ImageHeightPx();
    // The target takes the source's size at 24 bits, so the preview follows the active window even
    // if another image was grabbed earlier.
    KitCheck(ImagingKit.ikInit(target->ControlHandle(), 24, width, height, 0), "ikInit");
    std::vector<IkPixel> in(IK_SCANLINE_ELEMENTS), out(IK_SCANLINE_ELEMENTS);
    // Nothing processes messages during the rows, so the bars cannot move meanwhile.
    const int br = bars[0]->value(), bg = bars[1]->value(), bb = bars[2]->value();
    const TBusyCursor busy;
    for (int r = 0; r < height; ++r) {
      KitCheck(ImagingKit.ikGetScanLine(source->ControlHandle(), r, in.data()), "ikGetScanLine");
      // Rows count from 0 but pixels from 1: element 0 of each buffer is skipped and the last
      // pixel sits at index width.
      for (int x = 1; x <= width; ++x) {
        const IkPixel p = in[size_t(x)];
        // The casts lose nothing, because channelValue returns only 0 to 255.
        out[size_t(x)] = IkPixel{uint8_t(channelValue(mode, p.r, br)), uint8_t(channelValue(mode, p.g, bg)),
                                 uint8_t(channelValue(mode, p.b, bb)), 0};
      }
      KitCheck(ImagingKit.ikPutScanLine(target->ControlHandle(), r, out.data()), "ikPutScanLine");
    }
    // update() only queues a repaint, so the new preview appears once control is back in the event
    // loop.
    if (QWidget *w = target->widget())
      w->update();
  } catch (...) {
    ReportError("Tune failed - Code UGlobals 822. OK to Continue.");
  }
}

void StepBrightness(uint8_t direction, TPicBuf *control) {
  if (direction > 1)
    return;
  // The setting that is not being stepped is passed as 0.5, and the stepped one moves 0.05 to
  // either side of that.
  stepOn(control, direction == 0 ? 0.55 : 0.45, 0.5, "Brightness failed - Code UGlobals 843. OK to Continue.");
}

void StepContrast(uint8_t direction, TPicBuf *control) {
  if (direction > 1)
    return;
  stepOn(control, 0.5, direction == 0 ? 0.55 : 0.45, "Contrast failed - Code UGlobals 843. OK to Continue.");
}

TTuner::TTuner() {
  using tune_detail::ChannelBar;
  SetName("Tuner");
  SetCaption("Tune Image");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetClientSize(560, 330);
  QWidget *c = Client();

  // picBuf_ owns the buffer; PicBuf1 is a plain pointer to the same object for the handlers and
  // TunePreview, and must not be deleted.
  picBuf_ = std::make_unique<TPicBuf>(c);
  PicBuf1 = picBuf_.get();
  PicBuf1->widget()->setObjectName("PicBuf1");
  PicBuf1->widget()->setGeometry(300, 8, 252, 210);
  PicBuf1->setAutoScale(true);

  red = ChannelBar(c, "red", -255, 255, 0, 12, 8);
  green = ChannelBar(c, "green", -255, 255, 0, 42, 8);
  blue = ChannelBar(c, "blue", -255, 255, 0, 72, 8);
  rvalue = label(c, "rvalue", "Red:0 % ", 8, 176);
  gvalue = label(c, "gvalue", "Green:0 % ", 8, 194);
  bvalue = label(c, "bvalue", "Blue:0 % ", 8, 212);
  redprcnt = ChannelBar(c, "redprcnt", 50, 200, 150, 150, 8);
  greenprcnt = ChannelBar(c, "greenprcnt", 50, 200, 150, 180, 8);
  blueprcnt = ChannelBar(c, "blueprcnt", 50, 200, 150, 210, 8);
  rpvalue = label(c, "rpvalue", "Red:0 % ", 146, 176);
  gpvalue = label(c, "gpvalue", "Green:0 % ", 146, 194);
  bpvalue = label(c, "bpvalue", "Blue:0 % ", 146, 212);

  gamma = new QScrollBar(Qt::Horizontal, c);
  gamma->setObjectName("gamma");
  gamma->setRange(1, 10);
  gamma->setSingleStep(1);
  gamma->setValue(5);
  gamma->setGeometry(8, 240, 200, 17);
  gavalue = label(c, "gavalue", "Gamma: 5 ", 214, 240);
  gavalue->SetHint("Gamma Level Selected 1 to 10 [ 5 is Neutral ]");

  Realtime = new TCheckBox(c, "Realtime", "Real Time Updates");
  Realtime->setGeometry(8, 264, 140, 20);

  Preview = button(c, "Preview", "Preview", "Preview Result  - Straight Addition -- Real time not selected", 8, 292, 80);
  Previewprcnt = button(c, "Previewprcnt", "Preview %", "Preview % Result - Real time not selected", 92, 292, 80);
  ApplyGamma = button(c, "ApplyGamma", "Gamma", "", 176, 292, 70);
  Grabtune = button(c, "Grabtune", "Grab", "Transfer Active Display Image into 'Tune' Module", 300, 226, 80);
  Transfer = button(c, "Transfer", "Transfer", "Transfer Image to MainScreen - Overwrites existing", 386, 226, 80);
  exittune = button(c, "exittune", "Exit", "Exit Tune Unit & Clear Image Buffer", 472, 226, 80);

  Brightness = new TSpinButton(c, "Brightness");
  Brightness->setGeometry(300, 262, 20, 40);
  Brightness->OnUpClick = [this] { BrightnessUpClick(); };
  Brightness->OnDownClick = [this] { BrightnessDownClick(); };
  Contrast = new TSpinButton(c, "Contrast");
  Contrast->setGeometry(330, 262, 20, 40);
  Contrast->OnUpClick = [this] { ContrastUpClick(); };
  Contrast->OnDownClick = [this] { ContrastDownClick(); };

  // The signals are connected after the bars have their start values, so building the dialog runs
  // no change handler.
  vcl::connect(red, &QScrollBar::valueChanged, this, [this] { redChange(); });
  vcl::connect(green, &QScrollBar::valueChanged, this, [this] { greenChange(); });
  vcl::connect(blue, &QScrollBar::valueChanged, this, [this] { blueChange(); });
  vcl::connect(redprcnt, &QScrollBar::valueChanged, this, [this] { redprcntChange(); });
  vcl::connect(greenprcnt, &QScrollBar::valueChanged, this, [this] { greenprcntChange(); });
  vcl::connect(blueprcnt, &QScrollBar::valueChanged, this, [this] { blueprcntChange(); });
  vcl::connect(gamma, &QScrollBar::valueChanged, this, [this] { gammaChange(); });
  vcl::connect(Preview, &QPushButton::clicked, this, [this] { PreviewClick(); });
  vcl::connect(Previewprcnt, &QPushButton::clicked, this, [this] { PreviewprcntClick(); });
  vcl::connect(ApplyGamma, &QPushButton::clicked, this, [this] { ApplyGammaClick(); });
  vcl::connect(Grabtune, &QPushButton::clicked, this, [this] { GrabtuneClick(); });
  vcl::connect(Transfer, &QPushButton::clicked, this, [this] { TransferClick(); });
  vcl::connect(exittune, &QPushButton::clicked, this, [this] { exittuneClick(); });

  Tune_Popup = new TPopupMenu(this, "Tune_Popup");
  const TPinItems pins = WirePinPopup(this, c, Tune_Popup, "PinDisplaytoForeground", "PinDisplaytoBackground",
                                      [this] { PinDisplaytoForegroundClick(); },
                                      [this] { PinDisplaytoBackgroundClick(); });
  PinDisplaytoForeground = pins.front;
  PinDisplaytoBackground = pins.back;
}

void TTuner::offsetChanged(QScrollBar *bar, TLabel *label, const QString &channel) {
  guard(SystemError, [&] {
    // The label shows the amount added: position -40 reads 40, matching the subtraction in
    // channelValue.
    label->SetCaption(channel + QString::number(-bar->value()));
    // The label changes in any case; only the rebuild depends on these tests. The rebuild runs
    // inside the signal, once for each change of value during a drag.
    if (Realtime->Checked() && holdsImage(PicBuf1))
      TunePreview('T');
  });
}

void TTuner::percentageChanged(QScrollBar *bar, TLabel *label, const QString &channel) {
  guard(SystemError, [&] {
    label->SetCaption(channel + QString::number(PercentageShown(bar->value())) + " %");
    if (Realtime->Checked() && holdsImage(PicBuf1))
      TunePreview('P');
  });
}

void TTuner::redChange() { offsetChanged(red, rvalue, "Red: "); }
void TTuner::greenChange() { offsetChanged(green, gvalue, "Green: "); }
void TTuner::blueChange() { offsetChanged(blue, bvalue, "Blue: "); }
void TTuner::redprcntChange() { percentageChanged(redprcnt, rpvalue, "Red: "); }
void TTuner::greenprcntChange() { percentageChanged(greenprcnt, gpvalue, "Green: "); }
void TTuner::blueprcntChange() { percentageChanged(blueprcnt, bpvalue, "Blue: "); }

void TTuner::PreviewClick() {
  guard(SystemError, [&] {
    if (holdsImage(PicBuf1))
      TunePreview('T');
  });
}

// Percentages are applied to the active window's pixels, not to an offset preview, so the two
// kinds do not combine and the last one run is what shows.
void TTuner::PreviewprcntClick() {
  guard(SystemError, [&] {
    if (holdsImage(PicBuf1))
      TunePreview('P');
  });
}

void TTuner::gammaChange() {
  // Moving this bar changes only the label, even with Realtime ticked; the image waits for
  // ApplyGammaClick.
  guard(SystemError, [&] { gavalue->SetCaption("Gamma: " + QString::number(gamma->value())); });
}

void TTuner::ApplyGammaClick() {
  try {
    if (!holdsImage(PicBuf1))
      return;
    const TBusyCursor busy;
    KitCheck(ImagingKit.ikGamma(PicBuf1->ControlHandle(), double(gamma->value())), "ikGamma");
  } catch (...) {
    ReportError("Gamma failed - Code UTune 381. OK to Continue.");
  }
}

void TTuner::BrightnessUpClick() { StepBrightness(0, PicBuf1); }
void TTuner::BrightnessDownClick() { StepBrightness(1, PicBuf1); }
void TTuner::ContrastUpClick() { StepContrast(0, PicBuf1); }
void TTuner::ContrastDownClick() { StepContrast(1, PicBuf1); }

void TTuner::GrabtuneClick() {
  guard(SystemError, [&] { tune_detail::Grab(PicBuf1); });
}

void TTuner::TransferClick() { tune_detail::TransferTo(PicBuf1, SystemError); }

void TTuner::exittuneClick() {
  guard(SystemError, [&] {
    // Clearing comes before hiding, so an exception from the check skips Hide and leaves the
    // dialog open.
    KitCheck(ImagingKit.ikClear(PicBuf1->ControlHandle()), "ikClear");
    Hide();
  });
}

// However the dialog goes away, it comes back with an empty preview.
void TTuner::FormClose(TCloseAction &) { tune_detail::EmptyPreview(PicBuf1); }
void TTuner::FormHide() { tune_detail::EmptyPreview(PicBuf1); }

void TTuner::PinDisplaytoForegroundClick() { PinForm(this, {PinDisplaytoForeground, PinDisplaytoBackground}, true); }

void TTuner::PinDisplaytoBackgroundClick() { PinForm(this, {PinDisplaytoForeground, PinDisplaytoBackground}, false); }
