// The image window's "Tools" menu: fixed parameter sets that prepare work for the graphics pad.
// The blends mix the source buffer into the destination buffer through a uniform mask; the brush
// items put the image into the pad with a tuned copy beside it for the brush blend tool.
#include "image/Udisplay.h"

#include "Ugtrans.h"
#include "image/Ubackgnd.h"
#include "image/Uroutine.h"

using namespace vcl;

namespace {

TMenuItem *item(TDISPLAY *owner, TMenuItem *parent, const QString &name, const QString &caption,
                std::function<void()> click = {}) {
  auto *i = new TMenuItem(owner, name, caption);
  i->OnClick = std::move(click);
  parent->Add(i);
  return i;
}

// The ten blend levels; the captions count the other way (110 - level).
constexpr int BlendLevels[] = {100, 90, 80, 70, 60, 50, 40, 30, 20, 10};

QString blendCaption(int level, bool brush) {
  if (level == 100)
    return brush ? "10% [Max Source]" : "10 % [Max Source]";
  return QString::number(110 - level) + " %";
}

// Brightness and contrast: 0.5 is no change, each caption's percentage p moves it by p/200.
struct Step {
  const char *suffix;
  const char *caption;
  double amount;
};
constexpr Step Raise[] = {{"1", "+ 1 %", 0.505}, {"5", "+ 5 %", 0.525}, {"10", "+ 10 %", 0.55},
                          {"25", "+ 25 %", 0.625}, {"50", "+ 50 %", 0.75}};
constexpr Step Lower[] = {{"1", "- 1 %", 0.495}, {"5", "- 5 %", 0.475}, {"10", "- 10 %", 0.45},
                          {"25", "- 25 %", 0.375}, {"50", "- 50 %", 0.25}};

QString levelCaption(int level) {
  if (level == 1)
    return "1 Min";
  if (level == 10)
    return "10 Max";
  return QString::number(level);
}

} // namespace

TPadRoutines::TPadRoutines() : TransferBlendToPad(::TransferBlendToPad), TuneToPad(::TuneToPad) {}

TPadRoutines PadRoutines;

void TDISPLAY::buildToolsMenu() {
  TMenuItem *blend = item(this, Tools1, "IB", "Image Blend");
  TMenuItem *full = item(this, blend, "FB", "Full Blend");
  TMenuItem *brush = item(this, blend, "BB", "Brush Blend");
  for (const int level : BlendLevels) {
    item(this, full, "FB" + QString::number(level), blendCaption(level, false), [this, level] { FullBlendClick(level); });
    item(this, brush, "BB" + QString::number(level), blendCaption(level, true), [this, level] { BrushBlendClick(level); });
  }

  // Brightness passes kind 0, contrast kind 1, both at level 0. The contrast item for "- 25 %"
  // has always been named NBC24.
  const auto steps = [this](const char *name, const QString &caption, const char *prefix, uint8_t kind) {
    TMenuItem *menu = item(this, Tools1, name, caption);
    for (const Step &s : Raise)
      item(this, menu, QString(prefix) + s.suffix, s.caption, [this, s, kind] { BrushTuneClick(s.amount, 0, kind); });
    item(this, menu, QString("N%1").arg(prefix) + "0", "-");
    for (const Step &s : Lower) {
      QString name = QString("N") + prefix + s.suffix;
      if (kind == 1 && QLatin1String(s.suffix) == QLatin1String("25"))
        name = "NBC24";
      item(this, menu, name, s.caption, [this, s, kind] { BrushTuneClick(s.amount, 0, kind); });
    }
  };
  steps("BrushBright1", "Brush Brightness", "B", 0);
  steps("BrushContrast1", "Brush Contrast", "BC", 1);

  // Soften (kind 3) and sharpen (kind 4) by the item's number; blur (kind 2) has one strength.
  const auto levels = [this](const char *name, const QString &caption, const char *prefix, uint8_t kind) {
    TMenuItem *menu = item(this, Tools1, name, caption);
    for (int16_t level = 1; level <= 10; ++level)
      item(this, menu, prefix + QString::number(level), levelCaption(level),
           [this, level, kind] { BrushTuneClick(0.0, level, kind); });
  };
  levels("BrushSoften1", "Brush Soften", "bs", 3);
  item(this, Tools1, "BrushBlur1", "Brush Blur [Fixed]", [this] { BrushTuneClick(0.0, 0, 2); });
  levels("BrushSharpen1", "Brush Sharpen", "bsh", 4);
}

void TDISPLAY::FullBlendClick(int level) {
  BlendWithRatio(BACKGROUND->Bluebuffer.get(), BACKGROUND->Redbuffer.get(), BACKGROUND->Greenbuffer.get(), level, true);
}

void TDISPLAY::BrushBlendClick(int level) {
  BlendWithRatio(BACKGROUND->Bluebuffer.get(), BACKGROUND->Redbuffer.get(), BACKGROUND->Greenbuffer.get(), level,
                 false);
  // The pad takes the buffers whether or not the blend went through.
  if (PadRoutines.TransferBlendToPad)
    PadRoutines.TransferBlendToPad();
}

void TDISPLAY::BrushTuneClick(double amount, int16_t level, uint8_t kind) {
  // Brightness and contrast work on the frame's active image, the others on this window's; the
  // menu used is the active window's, so both are this one.
  TDISPLAY *window = kind <= 1 ? ActiveImage() : this;
  if (!window || !PadRoutines.TuneToPad)
    return;
  PadRoutines.TuneToPad(window->PicBuf1, amount, level, kind);
}
