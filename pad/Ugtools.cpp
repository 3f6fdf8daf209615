#include "Ugtools.h"

#include <QScrollBar>

#include "Ugfunct.h"
#include "win.h"

using namespace vcl;

void PadToolAction::RestoreAt(int x, int y) {
  CopyBrushShape(pictures_.Main, pictures_.Undo, x, y, PadBrushShape, 0, 0, false);
}

namespace {

// ---- tools that paint a dab: the sprays and the rub-tune ----

// A press of either button paints once; left movements go on painting, right movements restore
// from the undo copy.
class DabTool : public PadToolAction {
public:
  using PadToolAction::PadToolAction;
  void Press(TShiftState, int x, int y) override {
    Begin();
    Dab(x, y);
  }
  void Move(TShiftState shift, int x, int y) override {
    if (shift & ssLeft)
      Dab(x, y);
    if (shift & ssRight)
      RestoreAt(x, y);
  }

protected:
  virtual void Begin() {}
  virtual void Dab(int x, int y) = 0;
};

class SprayColourTool : public DabTool {
public:
  using DabTool::DabTool;

protected:
  void Begin() override {
    TImage *main = pictures().Main;
    ApplyPadTools(main, pictures().Options());
    // Droplets are filled discs of the brush; this lasts until the next ApplyPadTools.
    main->Canvas().Pen().SetStyle(psClear);
    main->Canvas().Brush().SetStyle(bsSolid);
    ReseedSprayFromClock();
  }
  void Dab(int x, int y) override {
    const PadToolOptions options = pictures().Options();
    SprayDots(pictures().Main, x, y, PadColour, options.SpraySize, options.DropletSize, options.SprayDensity);
  }
};

class SprayHatchTool : public DabTool {
public:
  using DabTool::DabTool;

protected:
  void Begin() override {
    PadPenStyle = psClear;
    ApplyPadTools(pictures().Main, pictures().Options());
  }
  void Dab(int x, int y) override {
    DrawHatchShape(pictures().Main, x, y, PadHatchWidth, PadHatchHeight, pictures().Options().SquareBrush);
  }
};

class RubTuneTool : public DabTool {
public:
  using DabTool::DabTool;
  void Release(TShiftState, int, int) override {
    // The next strokes build on this one.
    if (pictures().Options().Cumulative)
      pictures().Scratch->Picture()->Assign(pictures().Main->Picture());
  }

protected:
  void Dab(int x, int y) override { RubTune(pictures().Main, x, y, pictures().Scratch, pictures().Options().Tune); }
};

// ---- the eraser ----

class EraserTool : public PadToolAction {
public:
  using PadToolAction::PadToolAction;
  void Press(TShiftState, int x, int y) override {
    ApplyPadTools(pictures().Main, pictures().Options());
    RestoreAt(x, y);
  }
  void Move(TShiftState shift, int x, int y) override {
    if (shift & ssLeft)
      RestoreAt(x, y);
  }
};

// ---- tools that copy the brush shape from a source: the brush blend and the clones ----

// Right movements restore first, then left movements copy from the source, shifted by the clone
// offset where the tool clones.
class CopyingTool : public PadToolAction {
public:
  CopyingTool(const PadPictures &pictures, TImage *source, bool shifted)
      : PadToolAction(pictures), source_(source), shifted_(shifted) {}
  void Move(TShiftState shift, int x, int y) override {
    if (shift & ssRight)
      RestoreAt(x, y);
    if (shift & ssLeft)
      CopyAt(x, y);
  }

protected:
  void CopyAt(int x, int y) {
    CopyBrushShape(pictures().Main, source_, x, y, PadBrushShape, CloneOffset.x, CloneOffset.y, shifted_);
  }

private:
  TImage *source_;
  bool shifted_;
};

class BrushBlendTool : public CopyingTool {
public:
  BrushBlendTool(const PadPictures &pictures) : CopyingTool(pictures, pictures.Clone, false) {}
  void Press(TShiftState shift, int x, int y) override {
    ApplyPadTools(pictures().Main, pictures().Options());
    if (shift & ssRight)
      RestoreAt(x, y);
    if (shift & ssLeft)
      CopyAt(x, y);
  }
};

// The press sets the offset from the anchor, so the source point starts at the anchor and
// travels with the mouse. The press does not apply the drawing state.
class CloneTool : public CopyingTool {
public:
  using CopyingTool::CopyingTool;
  void Press(TShiftState shift, int x, int y) override {
    CloneOffset = {int16_t(CloneAnchor.x - x), int16_t(CloneAnchor.y - y)};
    if (shift & ssRight)
      RestoreAt(x, y);
  }
};

// ---- tools that read a pixel ----

class GrabPatternTool : public PadToolAction {
public:
  using PadToolAction::PadToolAction;
  void Press(TShiftState, int x, int y) override {
    const PadToolOptions options = pictures().Options();
    GrabHatchPattern(pictures().Main, options.HatchPattern, x, y);
    // A custom brush takes the new pattern at once.
    ApplyPadTools(pictures().Main, options);
  }
};

// The colour read at the press is applied at the release, wherever that is.
class PickColourTool : public PadToolAction {
public:
  using PadToolAction::PadToolAction;
  void Press(TShiftState, int x, int y) override { PickedColour = PickPixelColour(pictures().Main, x, y); }
  void Release(TShiftState, int, int) override {
    PadColour = PickedColour;
    ApplyPadTools(pictures().Main, pictures().Options());
    if (pictures().ShowColour)
      pictures().ShowColour(PickedColour);
  }
};

// A right press samples the colour first; the release floods with the sample.
class FloodTool : public PadToolAction {
public:
  FloodTool(const PadPictures &pictures, int style) : PadToolAction(pictures), style_(style) {}
  void Press(TShiftState shift, int x, int y) override {
    if (!(shift & ssRight))
      return;
    FloodSample = PickPixelColour(pictures().Main, x, y);
    if (pictures().ShowFloodSample)
      pictures().ShowFloodSample(FloodSample);
  }
  void Release(TShiftState, int x, int y) override { FloodAtPoint(pictures().Main, x, y, FloodSample, style_); }

private:
  int style_;
};

class FloodSampleTool : public PadToolAction {
public:
  using PadToolAction::PadToolAction;
  void Press(TShiftState, int x, int y) override { FloodSample = PickPixelColour(pictures().Main, x, y); }
  void Release(TShiftState, int, int) override {
    if (pictures().ShowFloodSample)
      pictures().ShowFloodSample(FloodSample);
  }
};

} // namespace

std::unique_ptr<PadToolAction> PadToolAction::Make(int tool, const PadPictures &p) {
  switch (tool) {
  case 1:
    return std::make_unique<EraserTool>(p);
  case 2:
    return std::make_unique<SprayColourTool>(p);
  case 3:
    return std::make_unique<SprayHatchTool>(p);
  case 4:
    return std::make_unique<GrabPatternTool>(p);
  case 5:
    return std::make_unique<PickColourTool>(p);
  case 6:
    return std::make_unique<RubTuneTool>(p);
  case 7:
    return std::make_unique<FloodTool>(p, 1);
  case 8:
    return std::make_unique<FloodTool>(p, 0);
  case 9:
    return std::make_unique<BrushBlendTool>(p);
  case 10:
    return std::make_unique<CloneTool>(p, p.Clone, true);
  case 11:
    return std::make_unique<CloneTool>(p, p.Main, true);
  case 12:
    return std::make_unique<FloodSampleTool>(p);
  default:
    return nullptr;
  }
}
