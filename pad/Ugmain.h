// The graphics pad's paint window: its pictures, the current tool and the mouse that drives it,
// OK and Cancel, the close confirmation and the docking beside the frame's tool pads.
#pragma once

#include <cstdint>
#include <memory>

#include <QPoint>

#include "Ugtrans.h"
#include "vcl.h"
#include "vcl_canvas.h"

class QScrollArea;
class QToolButton;

class PadToolAction;

class TMain : public vcl::TForm {
  Q_OBJECT
public:
  TMain();
  ~TMain() override;

  // ---- handlers ----
  void MainImageMouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void MainImageMouseMove(vcl::TShiftState Shift, int X, int Y);
  void MainImageMouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void FormCloseQuery(bool &CanClose) override;
  void FormClose(vcl::TCloseAction &Action) override;
  void Pad_OKClick();
  void Pad_CancelClick();
  // Docks the pad over the frame's work area, between its tool pads (the frame's Align_tool).
  void AlignPadToFrame();
  // The form's own, each followed by putting the transfer bar in front of the pad: both stay on
  // top and dock at one corner, and the bar is the one a person can drag aside by its handle.
  void Show();
  void BringToFront();

  // ---- the current tool ----
  // 0 none, 1 eraser, 2 spray colour, 3 spray hatch, 4 grab hatch pattern, 5 pick colour,
  // 6 rub-tune, 7 flood to border, 8 flood surface, 9 brush blend, 10 clone from copy, 11 clone
  // from self, 12 sample the flood colour.
  uint8_t PadTool = 0;
  // Chooses the tool and gives MainImage the tool's cursor.
  void SetPadTool(uint8_t tool);
  // The cursor slot of a tool (1 for an unknown one).
  static int PadToolCursor(int tool);

  // The image whose transfer into MainImage failed last: the picture there is not that image, so
  // OK must not write it back over it. Empty once a picture has arrived.
  TPadControl MissedImage;

  // ---- components ----
  vcl::TPanel *Panel1 = nullptr;
  QScrollArea *ScrollBox1 = nullptr;
  vcl::TImage *MainImage = nullptr;   // the visible picture; every tool paints on it
  vcl::TImage *UndoImage = nullptr;   // hidden: the eraser's and every restore's source
  vcl::TImage *CloneImage = nullptr;  // hidden: the brush blend's and clone-from-copy's source
  vcl::TImage *ScratchImage = nullptr; // hidden: the rub-tune's source
  vcl::TImage *Clear = nullptr;       // hidden: the blank the work pictures are reset from
  vcl::TPanel *Panel2 = nullptr;
  QToolButton *Pad_OK = nullptr;
  QToolButton *Pad_Cancel = nullptr;
  vcl::TOpenDialog *Diskcontrol = nullptr;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  // A person clicking the pad raises it: the transfer bar goes in front again.
  bool event(QEvent *event) override;

private:
  PadToolAction *action(int tool) const;
  std::unique_ptr<PadToolAction> tools_[13];
};

extern TMain *Main;

// The screen point of the frame's work area: right of its left tool pad, below its status bar.
// The docked pad and the docked transfer bar both take their top left corner from it.
QPoint PadDockOrigin();
