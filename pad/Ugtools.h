// The pad's mouse tools. Each tool says what a press, a movement and a release do; the pad window
// hands every mouse event to the tool of the current PadTool. A tool touches only the pictures it
// is given, reads the options handed with them, shows through the hooks handed with them, and
// keeps the drawing state of Ugfunct; it knows neither the pad window nor the options form.
#pragma once

#include <functional>
#include <memory>

#include "Ugfunct.h"
#include "vcl_canvas.h"

// The pictures the tools work on, where the flood sample and a picked colour are shown, and the
// options as they are now.
struct PadPictures {
  vcl::TImage *Main = nullptr;    // painted on
  vcl::TImage *Undo = nullptr;    // the eraser's and every restore's source
  vcl::TImage *Clone = nullptr;   // the brush blend's and clone-from-copy's source
  vcl::TImage *Scratch = nullptr; // the rub-tune's source
  std::function<void(vcl::TColor)> ShowFloodSample;
  std::function<PadToolOptions()> Options;
  std::function<void(vcl::TColor)> ShowColour;
};

class PadToolAction {
public:
  explicit PadToolAction(const PadPictures &pictures) : pictures_(pictures) {}
  virtual ~PadToolAction() = default;
  virtual void Press(vcl::TShiftState, int, int) {}
  virtual void Move(vcl::TShiftState, int, int) {}
  virtual void Release(vcl::TShiftState, int, int) {}

  // The tool of a PadTool value; null for 0 and unknown values, which do nothing.
  static std::unique_ptr<PadToolAction> Make(int tool, const PadPictures &pictures);

protected:
  // The brush shape at the point from the undo copy, unshifted.
  void RestoreAt(int x, int y);
  const PadPictures &pictures() const { return pictures_; }

private:
  PadPictures pictures_;
};
