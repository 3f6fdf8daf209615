// The PicBuf control as the kit's functions see it: its image, its properties and the one call
// that tells the view (and the host, through OnChange) that the image changed. The widget that
// shows it lives in control/.
#pragma once

#include <string>

#include "ikimage.h"

class QWidget;

namespace ik {

struct Props {
  uint32_t backColor = 0x00FFFFFF; // white
  uint32_t foreColor = 0x00000000; // black
  int32_t assignMode = 0;          // 0 replace, 1 union, 2 intersection, 3 resize into own size
  bool autoScale = false;
  bool autoSize = false;
  std::string fileName;
  // font for ikTextDraw
  std::string fontName = "Arial";
  double fontSize = 12.0;
  bool fontBold = false, fontItalic = false, fontStrikethru = false, fontUnderline = false;
  bool fontTransparent = false;
  int32_t imageCompression = 0; // JPEG quality on store; 0 the codec's default
  int32_t loadHeight = 0, loadWidth = 0, loadOptions = 0, loadScale = 0;
  int32_t printLeft = 0, printTop = 0, printWidth = 0, printHeight = 0;
  int32_t resizeMode = 0; // 0 delete/replicate fixed aspect, 1 .. floating, 2 resample fixed, 3 resample floating
  int32_t scaleImage = 1, scaleScreen = 1; // view scale is scaleScreen / scaleImage
  int32_t scrollBars = 0;                  // 0 none, 1 horizontal, 2 vertical, 3 both
  int32_t selectLeft = 0, selectTop = 0, selectWidth = 0, selectHeight = 0; // image pixels
  std::string text;
  int32_t textAlignment = 0;
  bool textAutoSize = false, textMultiLine = false;
  int32_t xorigin = 0, yorigin = 0;
};

class Control {
public:
  virtual ~Control() = default;
  Image image;
  Props props;

  // After any change of image: clamps the selection to the image, updates the view and fires
  // OnChange to the host.
  virtual void imageChanged() = 0;
  virtual QWidget *widget() = 0;
};

// The control behind a handle, or null.
Control *findControl(VBX_HCTL h);

} // namespace ik

namespace ik {
// Puts a freshly decoded or pasted image into the control under its AssignMode and ResizeMode,
// then calls imageChanged(). Returns IK_OK or a negative IK_E_*. (ops/)
int32_t assignLoaded(Control &dest, Image &&src);
} // namespace ik
