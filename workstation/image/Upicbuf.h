// TPicBuf: the imaging kit's PicBuf control as the workstation uses it. Every property reads and
// writes by index through the control host, so a failed access throws vbx::EVBXError.
#pragma once

#include <QString>
#include <cstdint>

#include "host.h"
#include "ikdsp16.h"

class QPainter;
class QWidget;

// Adds no data of its own: each accessor goes to the control at once. A getter is therefore a
// fresh read that can throw in spite of its const, and two reads may differ if the control changed
// in between. Setters hand their value on without checking its range, so the ranges noted beside
// the properties are the caller's to keep.
class TPicBuf : public vbx::Control {
public:
  // A PicBuf of the bound imaging kit (Uikbind), or of the kit given, as a child of parent.
  explicit TPicBuf(QWidget *parent);
  // The other constructor delegates here. The control class is fixed to IK_CLASS_PICBUF, so the
  // kit passed in must provide that class.
  TPicBuf(const vbx::Kit &kit, QWidget *parent);

  // The first argument of every kit function.
  VBX_HCTL ControlHandle() const { return handle(); }

  // Colours are $00BBGGRR.
  uint32_t BackColor() const { return uint32_t(getInt(IKP_BACKCOLOR)); }
  // The property is a signed 32-bit integer, so a colour with the top bit set travels as a
  // negative number and the getter's cast restores it: 0x80000005 is written as -2147483643 and
  // read back as 0x80000005.
  void setBackColor(uint32_t v) { setInt(IKP_BACKCOLOR, int32_t(v)); }
  uint32_t ForeColor() const { return uint32_t(getInt(IKP_FORECOLOR)); }
  void setForeColor(uint32_t v) { setInt(IKP_FORECOLOR, int32_t(v)); }

  int32_t AssignMode() const { return getInt(IKP_ASSIGNMODE); } // 0..3
  void setAssignMode(int32_t v) { setInt(IKP_ASSIGNMODE, v); }
  // TZoom turns this on so that a copied area of whatever size fills its picture.
  bool AutoScale() const { return getBool(IKP_AUTOSCALE); }
  void setAutoScale(bool v) { setBool(IKP_AUTOSCALE, v); }
  bool AutoSize() const { return getBool(IKP_AUTOSIZE); }
  void setAutoSize(bool v) { setBool(IKP_AUTOSIZE, v); }

  // The image held: present only when the property reads exactly 1.
  bool ImagePresent() const { return getInt(IKP_IMAGEPRESENT) == 1; }
  // ChangeColourDepth compares this with the wanted depth to choose between adding and reducing
  // colours; BlendWithRatio goes on only when it is 24 for both source and destination.
  int32_t ImageBitsPerPixel() const { return getInt(IKP_IMAGEBITSPERPIXEL); }
  // ChangeColourDepth refuses a width of 1350 or more, and BlendWithRatio takes the size of its
  // mask from the source's width and height.
  int32_t ImageWidthPx() const { return getInt(IKP_IMAGEWIDTHPX); }
  int32_t ImageHeightPx() const { return getInt(IKP_IMAGEHEIGHTPX); }

  // Clipboard actions: writing true acts, writing false does nothing.
  void CopyDib(bool v) { setBool(IKP_COPYDIB, v); }
  // Like the other clipboard actions this has no getter: the property serves as a command, and a
  // failed write throws as any other does.
  void CopySelection(bool v) { setBool(IKP_COPYSELECTION, v); }
  void PasteDib(bool v) { setBool(IKP_PASTEDIB, v); }
  void PasteSelection(bool v) { setBool(IKP_PASTESELECTION, v); }

  QString FileName() const { return getString(IKP_FILENAME); }
  void setFileName(const QString &v) { setString(IKP_FILENAME, v); }
  int32_t ImageCompression() const { return getInt(IKP_IMAGECOMPRESSION); }
  void setImageCompression(int32_t v) { setInt(IKP_IMAGECOMPRESSION, v); }

  // The load settings are separate property writes. If one throws, those written before it stay
  // changed, so a caller that alters them for a single load has to put them back on the failure
  // path as well.
  int32_t LoadHeight() const { return getInt(IKP_LOADHEIGHT); }
  void setLoadHeight(int32_t v) { setInt(IKP_LOADHEIGHT, v); }
  int32_t LoadOptions() const { return getInt(IKP_LOADOPTIONS); }
  void setLoadOptions(int32_t v) { setInt(IKP_LOADOPTIONS, v); }
  int32_t LoadScale() const { return getInt(IKP_LOADSCALE); }
  void setLoadScale(int32_t v) { setInt(IKP_LOADSCALE, v); }
  int32_t LoadWidth() const { return getInt(IKP_LOADWIDTH); }
  void setLoadWidth(int32_t v) { setInt(IKP_LOADWIDTH, v); }

  // Set all four placement values before PrintToDC: that call hands over only the painter, so the
  // placement has to be in the control already.
  int32_t PrintHeight() const { return getInt(IKP_PRINTHEIGHT); }
  void setPrintHeight(int32_t v) { setInt(IKP_PRINTHEIGHT, v); }
  int32_t PrintLeft() const { return getInt(IKP_PRINTLEFT); }
  void setPrintLeft(int32_t v) { setInt(IKP_PRINTLEFT, v); }
  int32_t PrintTop() const { return getInt(IKP_PRINTTOP); }
  void setPrintTop(int32_t v) { setInt(IKP_PRINTTOP, v); }
  int32_t PrintWidth() const { return getInt(IKP_PRINTWIDTH); }
  void setPrintWidth(int32_t v) { setInt(IKP_PRINTWIDTH, v); }
  // Prints the image into the painter at the print placement.
  void PrintToDC(QPainter *painter) { setPointer(IKP_PRINTTODC, painter); }

  int32_t ResizeMode() const { return getInt(IKP_RESIZEMODE); } // 0..3
  void setResizeMode(int32_t v) { setInt(IKP_RESIZEMODE, v); }
  int32_t ScaleImage() const { return getInt(IKP_SCALEIMAGE); }
  void setScaleImage(int32_t v) { setInt(IKP_SCALEIMAGE, v); }
  int32_t ScaleScreen() const { return getInt(IKP_SCALESCREEN); }
  void setScaleScreen(int32_t v) { setInt(IKP_SCALESCREEN, v); }
  int32_t ScrollBars() const { return getInt(IKP_SCROLLBARS); } // 3 both
  void setScrollBars(int32_t v) { setInt(IKP_SCROLLBARS, v); }

  // The selection, in image pixels.
  int32_t SelectHeight() const { return getInt(IKP_SELECTHEIGHT); }
  // The rectangle is kept as origin and size, so its right edge follows from SelectLeft plus
  // SelectWidth. The four values are written one by one; between the calls the control holds a
  // mixture of the old and the new rectangle.
  void setSelectHeight(int32_t v) { setInt(IKP_SELECTHEIGHT, v); }
  int32_t SelectLeft() const { return getInt(IKP_SELECTLEFT); }
  void setSelectLeft(int32_t v) { setInt(IKP_SELECTLEFT, v); }
  int32_t SelectTop() const { return getInt(IKP_SELECTTOP); }
  void setSelectTop(int32_t v) { setInt(IKP_SELECTTOP, v); }
  int32_t SelectWidth() const { return getInt(IKP_SELECTWIDTH); }
  void setSelectWidth(int32_t v) { setInt(IKP_SELECTWIDTH, v); }

  // Text drawn by ikTextDraw, and its font.
  QString Text() const { return getString(IKP_TEXT); }
  // The text and its font live in the control, so they have to be set before ikTextDraw is called.
  void setText(const QString &v) { setString(IKP_TEXT, v); }
  int32_t TextAlignment() const { return getInt(IKP_TEXTALIGNMENT); }
  void setTextAlignment(int32_t v) { setInt(IKP_TEXTALIGNMENT, v); }
  bool TextAutoSize() const { return getBool(IKP_TEXTAUTOSIZE); }
  void setTextAutoSize(bool v) { setBool(IKP_TEXTAUTOSIZE, v); }
  bool TextMultiLine() const { return getBool(IKP_TEXTMULTILINE); }
  void setTextMultiLine(bool v) { setBool(IKP_TEXTMULTILINE, v); }
  QString FontName() const { return getString(IKP_FONTNAME); }
  void setFontName(const QString &v) { setString(IKP_FONTNAME, v); }
  // The one property here carried as a real number, so fractional sizes such as 8.5 can be given.
  double FontSize() const { return getReal(IKP_FONTSIZE); } // points
  void setFontSize(double v) { setReal(IKP_FONTSIZE, v); }
  bool FontBold() const { return getBool(IKP_FONTBOLD); }
  void setFontBold(bool v) { setBool(IKP_FONTBOLD, v); }
  bool FontItalic() const { return getBool(IKP_FONTITALIC); }
  void setFontItalic(bool v) { setBool(IKP_FONTITALIC, v); }
  bool FontStrikethru() const { return getBool(IKP_FONTSTRIKETHRU); }
  void setFontStrikethru(bool v) { setBool(IKP_FONTSTRIKETHRU, v); }
  bool FontUnderline() const { return getBool(IKP_FONTUNDERLINE); }
  void setFontUnderline(bool v) { setBool(IKP_FONTUNDERLINE, v); }
  bool FontTransparent() const { return getBool(IKP_FONTTRANSPARENT); }
  void setFontTransparent(bool v) { setBool(IKP_FONTTRANSPARENT, v); }

  // The view's origin.
  int32_t Xorigin() const { return getInt(IKP_XORIGIN); }
  // Horizontal and vertical origin are independent writes; moving the view diagonally takes both.
  void setXorigin(int32_t v) { setInt(IKP_XORIGIN, v); }
  int32_t Yorigin() const { return getInt(IKP_YORIGIN); }
  void setYorigin(int32_t v) { setInt(IKP_YORIGIN, v); }

  // Events, inherited from vbx::Control: OnClick, OnChange, OnMouseDown, OnMouseMove, OnMouseUp.
};
