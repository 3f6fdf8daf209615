// The transfers between image controls and pad pictures, always through the transfer bitmap, and
// the transfer bar between the image windows and the pad.
#pragma once

#include <cstdint>

#include "vcl.h"
#include "vcl_canvas.h"

class TPicBuf;

// The control's image becomes the picture's bitmap (nothing when the control holds no image).
void TransferImageToPad(TPicBuf *source, vcl::TImage *destination);
// The picture's bitmap is loaded into the control, under its load settings and AssignMode.
void TransferPadToImage(TPicBuf *destination, vcl::TImage *source);
// Blend destination into CloneImage, blend source into MainImage, the brush blend tool.
void TransferBlendToPad();
// A tuned copy of the control's image into CloneImage, the image into MainImage, the brush blend
// tool, the pad shown. kind 0 brightness, 1 contrast (by amount), 2 blur, 3 soften, 4 sharpen (by
// level).
void TuneToPad(TPicBuf *control, double amount, int16_t level, uint8_t kind);

class TTransfers : public vcl::TForm {
  Q_OBJECT
public:
  TTransfers();
};

extern TTransfers *Transfers;
