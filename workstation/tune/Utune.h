// The tune dialog: offsets, percentages, gamma, brightness and contrast on a preview copy; and the
// row-by-row preview and the brightness and contrast steps that the tint dialog and the frame share.
#pragma once

#include <QPushButton>
#include <QScrollBar>
#include <cstdint>
#include <memory>

#include "image/Upicbuf.h"
#include "settings/Uprefs.h"
#include "vcl.h"

// Rebuilds a preview from the active image window, one row at a time: 'C' the tint preview of
// Tint, 'T' the offset preview and 'P' the percentage preview of Tuner. Any other letter does
// nothing once the source has been checked.
void TunePreview(char mode);
// One step on the control's image: direction 0 up, 1 down; any other value changes nothing.
void StepBrightness(uint8_t direction, TPicBuf *control);
void StepContrast(uint8_t direction, TPicBuf *control);

// The number a percentage label shows for a bar position (50..200): above 150 the halving is
// shown doubled, so the bottom end reads -100.
int PercentageShown(int position);

class TTuner : public vcl::TForm {
  Q_OBJECT
public:
  TTuner();

  void redChange();
  void greenChange();
  void blueChange();
  void redprcntChange();
  void greenprcntChange();
  void blueprcntChange();
  void PreviewClick();
  void PreviewprcntClick();
  void gammaChange();
  void ApplyGammaClick();
  void BrightnessUpClick();
  void BrightnessDownClick();
  void ContrastUpClick();
  void ContrastDownClick();
  void GrabtuneClick();
  void TransferClick();
  void exittuneClick();
  void FormClose(vcl::TCloseAction &Action) override;
  void FormHide() override;
  void PinDisplaytoForegroundClick();
  void PinDisplaytoBackgroundClick();

  // Offsets: the offset is minus the position, so the top end adds 255.
  QScrollBar *red = nullptr;
  QScrollBar *green = nullptr;
  QScrollBar *blue = nullptr;
  vcl::TLabel *rvalue = nullptr;
  vcl::TLabel *gvalue = nullptr;
  vcl::TLabel *bvalue = nullptr;
  // Percentages: 150 neutral, the top end (50) doubles, the bottom end (200) halves.
  QScrollBar *redprcnt = nullptr;
  QScrollBar *greenprcnt = nullptr;
  QScrollBar *blueprcnt = nullptr;
  vcl::TLabel *rpvalue = nullptr;
  vcl::TLabel *gpvalue = nullptr;
  vcl::TLabel *bpvalue = nullptr;
  QScrollBar *gamma = nullptr;
  vcl::TLabel *gavalue = nullptr;
  vcl::TCheckBox *Realtime = nullptr;
  QPushButton *Preview = nullptr;
  QPushButton *Previewprcnt = nullptr;
  QPushButton *ApplyGamma = nullptr;
  TSpinButton *Brightness = nullptr;
  TSpinButton *Contrast = nullptr;
  QPushButton *Grabtune = nullptr;
  QPushButton *Transfer = nullptr;
  QPushButton *exittune = nullptr;
  TPicBuf *PicBuf1 = nullptr;
  vcl::TPopupMenu *Tune_Popup = nullptr;
  vcl::TMenuItem *PinDisplaytoForeground = nullptr;
  vcl::TMenuItem *PinDisplaytoBackground = nullptr;

private:
  void offsetChanged(QScrollBar *bar, vcl::TLabel *label, const QString &channel);
  void percentageChanged(QScrollBar *bar, vcl::TLabel *label, const QString &channel);

  std::unique_ptr<TPicBuf> picBuf_; // goes before the widgets it lives in
};

extern TTuner *Tuner;

// Shared by both dialogs: the preview's grab from, and transfer into, the active image window.
namespace tune_detail {
void Grab(TPicBuf *preview);
void TransferTo(TPicBuf *preview, const QString &failure);
void EmptyPreview(TPicBuf *preview);
QScrollBar *ChannelBar(QWidget *parent, const char *name, int min, int max, int start, int left, int top);
} // namespace tune_detail
