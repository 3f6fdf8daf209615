// Property reads and writes by index. Integers, booleans and colours travel as VBX_T_INT, the font
// size as VBX_T_REAL (an integer is taken too), texts as UTF-8 strings, the print target as a
// pointer. Booleans read 1 or 0 and take 0, 1 or -1.
#include <cmath>

#include "picbuf.h"

namespace ik {

namespace {

// Both ends are allowed values.
struct Range {
  int32_t lo, hi;
};

// The limits of a signed 16-bit number. Zero and negative sizes pass, and their users treat them
// as no selection or no print size.
constexpr Range kInt16{-32768, 32767};

// Leaves out unwritten when it refuses a value, so callers must test the result before they read
// it.
bool boolOf(int32_t v, bool &out) {
  if (v != 0 && v != 1 && v != -1) return false;
  out = v != 0;
  return true;
}

} // namespace

// The result is reset before the lookup, so an unknown index returns VBX_E_PROPERTY with no stale
// value in out. Reads change nothing in the control except readBuffer_.
int32_t PicBuf::getProperty(int32_t index, VbxValue *out) {
  *out = VbxValue{};
  Props &p = props;
  // Fills the real member as well, so a caller that reads either number gets the same value.
  const auto integer = [&](int32_t v) {
    out->type = VBX_T_INT;
    out->i = v;
    out->r = v;
    return VBX_OK;
  };
  // The returned pointer refers to readBuffer_, not to the property, so later writes to the
  // property do not disturb it. A second text read overwrites the buffer: a caller that needs both
  // FileName and Text must copy the first before it reads the second.
  const auto text = [&](const std::string &s) {
    readBuffer_ = s;
    out->type = VBX_T_STRING;
    out->s = readBuffer_.c_str();
    return VBX_OK;
  };
  switch (index) {
  case IKP_BACKCOLOR: return integer(int32_t(p.backColor));
  case IKP_FORECOLOR: return integer(int32_t(p.foreColor));
  case IKP_ASSIGNMODE: return integer(p.assignMode);
  case IKP_AUTOSCALE: return integer(p.autoScale);
  case IKP_AUTOSIZE: return integer(p.autoSize);
  case IKP_IMAGEBITSPERPIXEL: return integer(image.bits);
  case IKP_COPYDIB:
  case IKP_COPYSELECTION:
  case IKP_PASTEDIB:
  // These four are actions triggered by a write and hold no state, so they read as False.
  case IKP_PASTESELECTION: return integer(0);
  case IKP_IMAGEPRESENT: return integer(image.empty() ? 0 : 1);
  case IKP_FILENAME: return text(p.fileName);
  case IKP_FONTBOLD: return integer(p.fontBold);
  case IKP_FONTITALIC: return integer(p.fontItalic);
  case IKP_FONTNAME: return text(p.fontName);
  case IKP_FONTTRANSPARENT: return integer(p.fontTransparent);
  case IKP_FONTSIZE:
    out->type = VBX_T_REAL;
    out->r = p.fontSize;
    // The integer member carries the rounded size: 8.25 reads as 8 and 8.5 as 9. The real member
    // stays exact.
    out->i = int32_t(std::lround(p.fontSize));
    return VBX_OK;
  case IKP_FONTSTRIKETHRU: return integer(p.fontStrikethru);
  case IKP_FONTUNDERLINE: return integer(p.fontUnderline);
  case IKP_IMAGECOMPRESSION: return integer(p.imageCompression);
  case IKP_LOADHEIGHT: return integer(p.loadHeight);
  case IKP_LOADOPTIONS: return integer(p.loadOptions);
  case IKP_LOADSCALE: return integer(p.loadScale);
  case IKP_LOADWIDTH: return integer(p.loadWidth);
  case IKP_PRINTHEIGHT: return integer(p.printHeight);
  case IKP_PRINTLEFT: return integer(p.printLeft);
  case IKP_PRINTTOP: return integer(p.printTop);
  case IKP_PRINTWIDTH: return integer(p.printWidth);
  // The print target is not kept after a write, so only the type is set here and the pointer stays
  // as the reset left it.
  case IKP_PRINTTODC: out->type = VBX_T_PTR; return VBX_OK;
  case IKP_RESIZEMODE: return integer(p.resizeMode);
  case IKP_SCALEIMAGE: return integer(p.scaleImage);
  case IKP_SCALESCREEN: return integer(p.scaleScreen);
  case IKP_SCROLLBARS: return integer(p.scrollBars);
  case IKP_SELECTHEIGHT: return integer(p.selectHeight);
  case IKP_SELECTLEFT: return integer(p.selectLeft);
  case IKP_SELECTTOP: return integer(p.selectTop);
  case IKP_SELECTWIDTH: return integer(p.selectWidth);
  case IKP_TEXT: return text(p.text);
  case IKP_TEXTALIGNMENT: return integer(p.textAlignment);
  case IKP_TEXTAUTOSIZE: return integer(p.textAutoSize);
  case IKP_TEXTMULTILINE: return integer(p.textMultiLine);
  case IKP_XORIGIN: return integer(p.xorigin);
  case IKP_IMAGEWIDTHPX: return integer(image.width);
  case IKP_YORIGIN: return integer(p.yorigin);
  case IKP_IMAGEHEIGHTPX: return integer(image.height);
  default: return VBX_E_PROPERTY;
  }
}

// Each case validates, stores and notes which refresh the change needs; the refresh runs once at
// the end. A refused value leaves both the field and the screen as they were.
int32_t PicBuf::setProperty(int32_t index, const VbxValue *in) {
  Props &p = props;
  // View means that sizes and scroll bars must be worked out again, which includes a repaint.
  // Repaint means that only the pixels differ.
  enum Effect { None, View, Repaint };
  Effect effect = None;

  // Values out of range are refused, not clamped. The effect is set only after the store, and also
  // when the new value equals the old one.
  const auto setInt = [&](int32_t &field, Range r, Effect e = None) {
    if (in->type != VBX_T_INT) return VBX_E_VALUE;
    if (in->i < r.lo || in->i > r.hi) return VBX_E_VALUE;
    field = in->i;
    effect = e;
    return VBX_OK;
  };
  const auto setBool = [&](bool &field, Effect e = None) {
    bool v;
    if (in->type != VBX_T_INT || !boolOf(in->i, v)) return VBX_E_VALUE;
    field = v;
    effect = e;
    return VBX_OK;
  };
  // The sign test comes before the cast, since a negative number would turn into a huge unsigned
  // one. What passes fits in 24 bits.
  const auto setColour = [&](uint32_t &field) {
    if (in->type != VBX_T_INT || in->i < 0 || in->i > 0x00FFFFFF) return VBX_E_VALUE;
    field = uint32_t(in->i);
    effect = Repaint;
    return VBX_OK;
  };
  // A null pointer is refused but an empty string is accepted. The text is copied, so the caller
  // may release its own buffer afterwards.
  const auto setText = [&](std::string &field) {
    if (in->type != VBX_T_STRING || !in->s) return VBX_E_VALUE;
    field = in->s;
    return VBX_OK;
  };
  // Writing True runs the action; False does nothing.
  const auto action = [&](auto &&run) -> int32_t {
    // The value is checked before anything runs, so a 2 is refused without touching the clipboard.
    // On True, the action's own result becomes the result of the write.
    bool v;
    if (in->type != VBX_T_INT || !boolOf(in->i, v)) return VBX_E_VALUE;
    return v ? run() : VBX_OK;
  };

  int32_t rc;
  switch (index) {
  case IKP_BACKCOLOR: rc = setColour(p.backColor); break;
  case IKP_FORECOLOR: rc = setColour(p.foreColor); break;
  case IKP_ASSIGNMODE: rc = setInt(p.assignMode, {0, 3}); break;
  case IKP_AUTOSCALE: rc = setBool(p.autoScale, View); break;
  case IKP_AUTOSIZE: rc = setBool(p.autoSize, View); break;
  case IKP_COPYDIB: rc = action([&] { return copyToClipboard(false); }); break;
  case IKP_COPYSELECTION: rc = action([&] { return copyToClipboard(true); }); break;
  case IKP_PASTEDIB: rc = action([&] { return pasteFromClipboard(false); }); break;
  case IKP_PASTESELECTION: rc = action([&] { return pasteFromClipboard(true); }); break;
  case IKP_FILENAME: rc = setText(p.fileName); break;
  case IKP_FONTBOLD: rc = setBool(p.fontBold); break;
  case IKP_FONTITALIC: rc = setBool(p.fontItalic); break;
  case IKP_FONTNAME: rc = setText(p.fontName); break;
  case IKP_FONTTRANSPARENT: rc = setBool(p.fontTransparent); break;
  // The one numeric property that takes both types, so it does its own checks instead of using
  // setInt.
  case IKP_FONTSIZE: {
    double v;
    if (in->type == VBX_T_REAL) v = in->r;
    else if (in->type == VBX_T_INT) v = in->i;
    else return VBX_E_VALUE;
    // The finite test is needed because NaN compares false with both limits and would pass them.
    // Zero is refused, while 2048 itself is allowed.
    if (!std::isfinite(v) || v <= 0.0 || v > 2048.0) return VBX_E_VALUE;
    p.fontSize = v;
    rc = VBX_OK;
    break;
  }
  case IKP_FONTSTRIKETHRU: rc = setBool(p.fontStrikethru); break;
  case IKP_FONTUNDERLINE: rc = setBool(p.fontUnderline); break;
  case IKP_IMAGECOMPRESSION: rc = setInt(p.imageCompression, {0, 100}); break;
  case IKP_LOADHEIGHT: rc = setInt(p.loadHeight, kInt16); break;
  case IKP_LOADOPTIONS: rc = setInt(p.loadOptions, {0, 4}); break;
  case IKP_LOADSCALE: rc = setInt(p.loadScale, {0, 3}); break;
  case IKP_LOADWIDTH: rc = setInt(p.loadWidth, kInt16); break;
  case IKP_PRINTHEIGHT: rc = setInt(p.printHeight, kInt16); break;
  case IKP_PRINTLEFT: rc = setInt(p.printLeft, kInt16); break;
  case IKP_PRINTTOP: rc = setInt(p.printTop, kInt16); break;
  case IKP_PRINTWIDTH: rc = setInt(p.printWidth, kInt16); break;
  case IKP_PRINTTODC:
    if (in->type != VBX_T_PTR) return VBX_E_VALUE;
    // A null pointer of the right type gets this far, and print answers it with VBX_E_VALUE.
    rc = print(in->p);
    break;
  case IKP_RESIZEMODE: rc = setInt(p.resizeMode, {0, 3}); break;
  // The lower limit of 1 keeps both parts of the scale fraction above zero, since the view divides
  // by each of them.
  case IKP_SCALEIMAGE: rc = setInt(p.scaleImage, {1, 32767}, View); break;
  case IKP_SCALESCREEN: rc = setInt(p.scaleScreen, {1, 32767}, View); break;
  // A bit set for layoutBars: 1 allows the horizontal bar, 2 the vertical one and 3 both.
  case IKP_SCROLLBARS: rc = setInt(p.scrollBars, {0, 3}, View); break;
  // The selection is kept as written, also partly or wholly outside the image: callers move it in
  // steps (tiles, a zoom square near an edge) and every user of it clips to the image.
  case IKP_SELECTHEIGHT: rc = setInt(p.selectHeight, kInt16, Repaint); break;
  case IKP_SELECTLEFT: rc = setInt(p.selectLeft, kInt16, Repaint); break;
  case IKP_SELECTTOP: rc = setInt(p.selectTop, kInt16, Repaint); break;
  case IKP_SELECTWIDTH: rc = setInt(p.selectWidth, kInt16, Repaint); break;
  case IKP_TEXT: rc = setText(p.text); break;
  // A byte: 255 arrives when the caller's list has no entry chosen, and draws left aligned.
  case IKP_TEXTALIGNMENT: rc = setInt(p.textAlignment, {-1, 255}); break;
  case IKP_TEXTAUTOSIZE: rc = setBool(p.textAutoSize); break;
  case IKP_TEXTMULTILINE: rc = setBool(p.textMultiLine); break;
  case IKP_XORIGIN: rc = setInt(p.xorigin, kInt16); break;
  case IKP_YORIGIN: rc = setInt(p.yorigin, kInt16); break;
  // Depth, presence and size follow from the image, so they can be read but not written.
  case IKP_IMAGEBITSPERPIXEL:
  case IKP_IMAGEPRESENT:
  case IKP_IMAGEWIDTHPX:
  case IKP_IMAGEHEIGHTPX: return VBX_E_PROPERTY;
  default: return VBX_E_PROPERTY;
  }
  // Only a successful write refreshes. A changed scale has to go through viewSettingsChanged,
  // because update() alone would repaint with old scroll ranges and an old viewport.
  if (rc == VBX_OK) {
    if (effect == View) viewSettingsChanged();
    else if (effect == Repaint) update();
  }
  return rc;
}

} // namespace ik
