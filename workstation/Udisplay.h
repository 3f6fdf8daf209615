// The image window: an MDI child of the frame showing one image control, answering the mouse by
// the shared tool mode and asking before it closes.
#pragma once

#include <cstdint>
#include <memory>

#include "Upicbuf.h"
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

  std::unique_ptr<TPicBuf> picBuf_; // goes before the widgets it lives in
  int cursor_ = 0;
};

// "Paste from Clipboard to New Image": needs no image window, so the frame's pop-up calls it too.
void PasteClipboardToNewImage();

// The selection in progress, one for the whole program: the control drawn on (held from the left
// press to the left release), the press point and the rectangle last drawn, in client pixels.
struct TRubberBand {
  bool Held = false;
  int16_t PressX = 0, PressY = 0;
  int16_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};
extern TRubberBand RubberBand;
