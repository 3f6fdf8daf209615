/*
 * Defines the state that several tools share and builds the form that owns the six image buffers.
 * InitUbackgnd resets the globals but leaves the form pointer alone.
 */
#include "image/Ubackgnd.h"

using namespace vcl;

int16_t LastFilterIndex = 1;
int16_t AmountLevel = 1;
int16_t RotateAngle = 90;
TPickPoints PickPoints;
TMergeOffsets MergeOffsets;
uint8_t ChannelAsGrey = 0;
uint8_t MosaicAbort = 0;

TBACKGROUND *BACKGROUND = nullptr;

void InitUbackgnd() {
  // These repeat the initial values of the definitions above; change both together.
  LastFilterIndex = 1;
  AmountLevel = 1;
  RotateAngle = 90;
  // Zero from the start of the process; a second run in one process (the tests) starts alike.
  PickPoints = {};
  MergeOffsets = {};
  ChannelAsGrey = 0;
  MosaicAbort = 0;
  PadPenStyle = psClear;
  PadColour = 0x00FFFF00;
  FloodSample = 0x00FFFF00;
  CloneOffset = {};
  CloneAnchor = {};
}

TBACKGROUND::TBACKGROUND() {
  SetName("BACKGROUND");
  SetCaption("BACKGROUND");
  // Makes one buffer control inside this form; the three colour buffers scale automatically, the
  // other three do not.
  const auto buffer = [this](const char *name, bool autoScale) {
    auto b = std::make_unique<TPicBuf>(Client());
    b->widget()->setObjectName(name);
    b->setAutoScale(autoScale);
    return b;
  };
  Scratch = buffer("Scratch", false);
  MasterPalette = buffer("MasterPalette", false);
  Redbuffer = buffer("Redbuffer", true);
  Greenbuffer = buffer("Greenbuffer", true);
  Bluebuffer = buffer("Bluebuffer", true);
  Undobuffer = buffer("Undobuffer", false);
}

