// A background of flat colour bands stepping from a start colour towards an end colour.
#pragma once

#include <QImage>
#include <QWidget>
#include <vector>

#include "vcl_graphics.h"

namespace install {

enum TFillDirection { dirTB, dirBT, dirLR, dirRL };

// Windows' MulDiv: a * b / c with a 64-bit product, rounded to the nearest (halves away from 0).
int MulDiv(int a, int b, int c);

class TColorFade : public QWidget {
  Q_OBJECT
public:
  explicit TColorFade(QWidget *parent, const QString &name = {});

  vcl::TColor StartingColor() const { return start_; }
  void SetStartingColor(vcl::TColor c);
  vcl::TColor EndingColor() const { return end_; }
  void SetEndingColor(vcl::TColor c);
  TFillDirection Direction() const { return direction_; }
  void SetDirection(TFillDirection d);
  int ColorCount() const { return count_; }
  void SetColorCount(int count);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);

  // The bands of the last paint and the palette built for it.
  const QImage &Bitmap() const { return bitmap_; }
  const std::vector<vcl::TColor> &Palette() const { return palette_; }
  int BandCount() const { return n_; }

  void BuildFadePalette(int R, int G, int B, int dR, int dG, int dB);
  void PaintFade();

protected:
  void paintEvent(QPaintEvent *) override;

private:
  vcl::TColor start_ = vcl::clBlue, end_ = vcl::clBlack;
  TFillDirection direction_ = dirTB;
  int count_ = 16, n_ = 16;
  bool autoSize_ = false;
  QImage bitmap_;
  std::vector<vcl::TColor> palette_;
};

} // namespace install
