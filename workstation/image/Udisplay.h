// The image window: an MDI child of the frame showing one image control, answering the mouse by
// the shared tool mode and asking before it closes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "image/Upicbuf.h"
#include "vcl.h"

// 0 select an area, 1 pick the red point, 2 pick the green (anchor) point, 3 pick the blue point,
// 4 dynamic zoom, 5 idle.
extern uint8_t MouseMode;

// The unit's initialisation at start-up: idle.
void InitUdisplay();

// The image control's cursor slot for each tool mode.
int CursorForMouseMode(int mode);

class TDISPLAY : public vcl::TForm {
  Q_OBJECT
public:
  TDISPLAY();
  ~TDISPLAY() override;

  void FormCreate() override;
  void FormShow() override;
  void FormResize() override;
  void FormCloseQuery(bool &CanClose) override;
  void FormClose(vcl::TCloseAction &Action) override;

  // button: 1 left, 2 right, 4 middle (on a move: the buttons held); x, y in the control's pixels.
  void PicBuf1MouseDown(int button, int shift, int x, int y);
  void PicBuf1MouseMove(int button, int shift, int x, int y);
  void PicBuf1MouseUp(int button, int shift, int x, int y);
  void PicBuf1Change();
  void PicBuf1Click();
  void PastefromClipboardtoNewImage1Click();

  // ---- the menus "Image", "Tune", "Effect" and "Compute" and the option pop-up (Udisplaymenus.cpp) ----
  // Clipboard: on this window's image (the paste over the whole image works on the frame's active
  // window, which it first makes when there is none).
  void CopytoClipboard1Click();
  void CopySelectiontoClipboard1Click();
  void PastefromClipboard1Click();
  void PastetoSelectionArea1Click();
  void ImportClipboardasBitmapGraphicsPad1Click();
  // Items that run the frame's tool-pad command of the same meaning.
  void DynamicZoom1Click();
  void Tune_ModuleClick();
  void Tint_ModuleClick();
  void GrayScale1Click();
  void Convertto4Bit1Click();
  void Convertto8Bit1Click();
  void Convertto24Bit1Click();
  void Sharpen1Click();
  void Soften1Click();
  void Blur1Click();
  void Matrix331Click();
  void Matrix551Click();
  void Rotate1Click();
  void ExtractEdges1Click();
  void Histogram1Click();
  void RgbChannel3Click();
  void rGbChannel2Click();
  void rgBChannel1Click();
  void Palette1Click();
  void Resize1Click();
  void Mosiac_FunctionClick();
  void Merge1Click();
  // The channel commands once, as grey tones.
  void RedChannel_GreyClick();
  void GreenChannel_GreyClick();
  void Bluechannel_GreyClick();
  void Horizontal1Click();
  void Vertical1Click();
  void Mask1Click();
  // The option pop-up: this window's assign and resize modes, and its image into the buffers.
  void ForcetoTotalRplacement1Click();
  void ForcetoUnionComposite1Click();
  void ForcetoIntersectionComposite1Click();
  void ForcetoResizeComposite1Click();
  void ForcetoDeletionReplication1Click();
  void ForcetoDeletionReplicationNotfixed1Click();
  void ForcetoResamplefixedAspect1Click();
  void ForcetoResampleNotfixed1Click();
  void MakeSource1Click();
  void MakeMask1Click();
  void MakeDestinationImage1Click();
  void AssigntoRedChannel1Click();
  void AssigntoGreenChannel1Click();
  void AssigntoBlueChannel1Click();

  // ---- the menu "Tools" (Udisplaytools.cpp) ----
  // "Full Blend" and "Brush Blend" at a level of 10 to 100 (the caption shows 110 - level).
  void FullBlendClick(int level);
  void BrushBlendClick(int level);
  // The brush items: brightness (kind 0) and contrast (1) of the active image by an amount around
  // 0.5, blur (2), soften (3) and sharpen (4) of this window's image by a level.
  void BrushTuneClick(double amount, int16_t level, uint8_t kind);

  // The cursor slot last set on the image control.
  int PicBuf1Cursor() const { return cursor_; }

  TPicBuf *PicBuf1 = nullptr;
  vcl::TMainMenu *MainMenu1 = nullptr;
  // The five menus, all of group 2 so that they merge into the frame's bar.
  vcl::TMenuItem *Image1 = nullptr;
  vcl::TMenuItem *Tune1 = nullptr;
  vcl::TMenuItem *Effect1 = nullptr;
  vcl::TMenuItem *Compute1 = nullptr;
  vcl::TMenuItem *Tools1 = nullptr;
  vcl::TPopupMenu *Popupoptions = nullptr;

private:
  void setPicBufCursor(int slot);
  void showProperties();
  // The menus' items (Udisplaymenus.cpp, Udisplaytools.cpp).
  void buildMenus();
  void buildToolsMenu();
  void toBuffer(TPicBuf *buffer, const QString &failure);

  std::unique_ptr<TPicBuf> picBuf_; // goes before the widgets it lives in
  int cursor_ = 0;
};

// "Paste from Clipboard to New Image": needs no image window, so the frame's pop-up calls it too.
void PasteClipboardToNewImage();
// "Paste from Clipboard to full Area": the clipboard over the frame's active image, in a new
// "Clipboard Image" window when none is open.
void PasteClipboardOverActiveImage();

// The pad's routines that the "Tools" menu hands its work to; a test may record the calls in their
// place (and an empty record gives the pad's own back).
struct TPadRoutines {
  TPadRoutines(); // the pad's own
  // The blended destination buffer into the pad's clone picture, the source into its main picture.
  std::function<void()> TransferBlendToPad;
  // A copy of the control's image tuned by kind (amount, level) beside the image in the pad.
  std::function<void(TPicBuf *control, double amount, int16_t level, uint8_t kind)> TuneToPad;
};
extern TPadRoutines PadRoutines;

// The selection in progress, one for the whole program: the control drawn on (held from the left
// press to the left release), the press point and the rectangle last drawn, in client pixels.
struct TRubberBand {
  bool Held = false;
  int16_t PressX = 0, PressY = 0;
  int16_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};
extern TRubberBand RubberBand;
