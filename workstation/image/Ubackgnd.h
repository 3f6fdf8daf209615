// The buffer store: a hidden form whose six image controls are the program-wide image buffers,
// and the unit-level state that several tools share.
#pragma once

#include <cstdint>
#include <memory>

#include "Ugstate.h"
#include "image/Upicbuf.h"
#include "vcl.h"

// Image pixels of the three alignment points.
struct TPickPoints {
  TSmallPoint Anchor; // green
  TSmallPoint Red;
  TSmallPoint Blue;
};

struct TMergeOffsets {
  int16_t RedX = 0, RedY = 0;
  int16_t BlueX = 0, BlueY = 0;
};

extern int16_t LastFilterIndex; // 1..9, the file-type filter of the open and save dialogs
extern int16_t AmountLevel;     // 1..10
extern int16_t RotateAngle;     // degrees
extern TPickPoints PickPoints;
extern TMergeOffsets MergeOffsets;
extern uint8_t ChannelAsGrey;
extern uint8_t MosaicAbort;

// The unit's initialisation at start-up: the shared globals take their start values.
void InitUbackgnd();

class TBACKGROUND : public vcl::TForm {
  Q_OBJECT
public:
  TBACKGROUND();

  // Each holds at most one image (the controls go before the widgets that show them); red, green and blue double as mask source, mask and mask
  // destination.
  std::unique_ptr<TPicBuf> Scratch;
  std::unique_ptr<TPicBuf> MasterPalette;
  std::unique_ptr<TPicBuf> Redbuffer;
  std::unique_ptr<TPicBuf> Greenbuffer;
  std::unique_ptr<TPicBuf> Bluebuffer;
  std::unique_ptr<TPicBuf> Undobuffer;
};

extern TBACKGROUND *BACKGROUND;
