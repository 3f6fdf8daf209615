#include "Ugmain.h"

using namespace vcl;

TMain *Main = nullptr;

class PadToolAction {
public:
  virtual ~PadToolAction() = default;
};

TMain::TMain() {
  SetName("Main");
  SetCaption("Graphics Pad+");
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetColor(clSilver);
  SetClientSize(516, 350);
  MainImage = new TImage(Client(), "MainImage");
  UndoImage = new TImage(Client(), "UndoImage");
  CloneImage = new TImage(Client(), "CloneImage");
  ScratchImage = new TImage(Client(), "ScratchImage");
  Clear = new TImage(Client(), "Clear");
  for (TImage *hidden : {UndoImage, CloneImage, ScratchImage, Clear})
    hidden->hide();
}

TMain::~TMain() = default;

void TMain::MainImageMouseDown(TMouseButton, TShiftState, int, int) {}
void TMain::MainImageMouseMove(TShiftState, int, int) {}
void TMain::MainImageMouseUp(TMouseButton, TShiftState, int, int) {}
void TMain::FormCloseQuery(bool &) {}
void TMain::FormClose(TCloseAction &) {}
void TMain::Pad_OKClick() {}
void TMain::Pad_CancelClick() {}
void TMain::AlignPadToFrame() {}

int TMain::PadToolCursor(int tool) {
  static constexpr int cursors[13] = {1, 10, 11, 11, 1, 13, 14, 15, 15, 5, 5, 5, 13};
  return tool >= 0 && tool <= 12 ? cursors[tool] : 1;
}

void TMain::SetPadTool(uint8_t tool) {
  PadTool = tool;
  MainImage->SetCursor(PadToolCursor(tool));
}

PadToolAction *TMain::action(int tool) const { return tool >= 0 && tool <= 12 ? tools_[tool].get() : nullptr; }
