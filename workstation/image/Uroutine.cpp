/*
 * Carries out the image commands shared by several windows: opening a window with a blank image,
 * copying, converting the depth and blending. Kit functions are called through the ImagingKit
 * table, which must be bound beforehand, and KitCheck turns their negative results into
 * exceptions. Each command catches whatever is thrown inside it and shows a message instead, so
 * callers learn of a failure at most from a return value. The New Image dialog and the blend both
 * build on CreateNewImage, and the blend then finds the new window through ActiveImage.
 */
#include "image/Uroutine.h"

#include <QPointer>

#include "compute/Unewimg.h"
#include "frame/Umaster.h"
#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "vcl.h"

using namespace vcl;

// A null name is replaced because a std::string cannot be built from a null pointer. The text
// reads, for example, "ikInit failed with result -1".
EKitError::EKitError(const char *function, int32_t result)
    : text_(std::string(function ? function : "kit function") + " failed with result " + std::to_string(result)),
      result_(result) {}

// Zero and positive results pass through unchanged, so a call can be checked and its answer used
// in one expression.
int32_t KitCheck(int32_t result, const char *function) {
  if (result < 0)
    throw EKitError(function, result);
  return result;
}

void information(const QString &text) { MessageDlg(text, mtInformation, mbOK, 0); }

bool imageWindowPresent() { return MASTERFORM && MASTERFORM->MDIChildCount() != 0; }

// An active child of another class gives null as well, so imageWindowPresent() may be true while
// this returns null.
TDISPLAY *ActiveImage() { return MASTERFORM ? qobject_cast<TDISPLAY *>(MASTERFORM->ActiveMDIChild()) : nullptr; }

int GreyLevel(int level) {
  // Exact in integers: the quotient of level × 255 by 100, its remainder deciding the rounding.
  const int n = level * 255;
  // Integer division drops the fraction towards zero and the remainder takes the sign of n, which
  // is why negative levels have their own branch below.
  int q = n / 100;
  const int r = n % 100;
  // Level 50 gives 12750, so q is 127 and r is 50; 127 is odd and becomes 128. Level 30 gives
  // 7650, so q is 76 and r is 50; 76 is even and stays.
  if (r > 50 || (r == 50 && q % 2 != 0))
    ++q;
  else if (r < -50 || (r == -50 && q % 2 != 0))
    --q;
  return q;
}

bool CreateNewImage(int bits, int width, int height, uint32_t colour, const QString &caption) {
  // A QPointer turns null when its window is destroyed. A plain pointer would dangle if the window
  // were closed during ProcessMessages, and the tests below and in the handler depend on this.
  QPointer<TDISPLAY> window;
  try {
    const TBusyCursor busy;
    window = NewForm<TDISPLAY>();
    Application->ProcessMessages();
    if (!window)
      throw Exception("no image window");
    KitCheck(ImagingKit.ikInit(window->PicBuf1->ControlHandle(), bits, width, height, colour), "ikInit");
    window->SetCaption(caption);
    Application->ProcessMessages();
    // The window may have been closed while messages ran; the caller would then act on
    // whichever window happens to be active.
    if (!window)
      throw Exception("image window closed");
    return true;
  } catch (...) {
    // A window without its image is of no use to the caller, who stops here.
    if (window)
      window->Release();
    ReportError("Unable to Create New Image. Choose OK to Continue.");
    return false;
  }
}

void CopyImage(TPicBuf *destination, TPicBuf *source, int firstDepth, int secondDepth, const QString &textTail,
               TPicBuf *tested) {
  try {
    if (!tested || !tested->ImagePresent())
      return;
    // The depths are the caller's word, not read from the controls; passing two equal numbers
    // skips the refusal.
    if (firstDepth != secondDepth) {
      ReportError("Unable to Copy Image. Images are of a different Colour Depth. " + textTail);
      Application->ProcessMessages();
      return;
    }
    if (!destination || !source)
      throw Exception("no image control to copy with");
    // Lives inside the try block, so it is destroyed before the handler opens its message box.
    const TBusyCursor busy;
    KitCheck(ImagingKit.ikAssign(destination->ControlHandle(), 0, source->ControlHandle(), 0), "ikAssign");
  } catch (...) {
    ReportError("Copy Image Error. Choose OK to Continue.");
  }
}

void ChangeColourDepth(TPicBuf *control, int bits) {
  try {
    if (!control)
      throw Exception("no image control to convert");
    // Tested before the depth, so a wide image is refused whatever its depth; 1349 is the widest
    // accepted.
    if (control->ImageWidthPx() >= 1350) {
      ReportError("The Image X Resolution must be less than 1350 Pixels.");
      Application->ProcessMessages();
      return;
    }
    const int depth = control->ImageBitsPerPixel();
    if (depth == bits) {
      ReportError("The Image already is " + QString::number(bits) + " Bit. OK to Continue.");
      Application->ProcessMessages();
      return;
    }
    const TBusyCursor busy;
    const VBX_HCTL h = control->ControlHandle();
    // From 8 to 24 bits colours are added; from 24 the image is reduced to 16 colours for 4 bits
    // or to 254 for 8 bits. Reduction is provided for these two targets only.
    if (depth < bits)
      KitCheck(ImagingKit.ikIncreaseColors(h, bits), "ikIncreaseColors");
    else if (bits == 4)
      KitCheck(ImagingKit.ikReduceColors(h, 16, -1, -1, -1), "ikReduceColors");
    else if (bits == 8)
      KitCheck(ImagingKit.ikReduceColors(h, 254, -1, -1, -1), "ikReduceColors");
  } catch (const EKitError &e) {
    // Only a kit result of IK_E_MEMORY earns the hint about size; other kit failures get the
    // general text.
    ReportError(e.result() == IK_E_MEMORY ? "Function Failed - [Image to Large?]. OK to continue."
                                          : "Convert Function Error. OK to continue.");
  } catch (const vbx::EVBXError &) {
    ReportError("Convert Function Error. OK to continue.");
  } catch (...) {
    ReportError("Image Conversion Error [Image to Large]. OK to Continue.");
  }
}

void CreateImageFromDialog() {
  try {
    if (!NewImage || NewImage->ShowModal() != mrOk)
      return;
    Application->ProcessMessages();
    const TBusyCursor busy;
    // The dialog is created at start and lives until exit.
    TColor colour = NewImage->NewColour->Color();
    // The blend ratio, a percentage, replaces the chosen colour by a grey: 50 gives RGB(128, 128,
    // 128).
    if (NewImage->UseBlend->Checked()) {
      const int g = GreyLevel(NewImage->BlendRatio->Value());
      colour = RGB(g, g, g);
    }
    int bits = 0;
    // The list position selects the depth; without a valid position the command ends and no window
    // is opened.
    switch (NewImage->NewDepth->ItemIndex()) {
    case 0: bits = 4; break;
    case 1: bits = 8; break;
    case 2: bits = 24; break;
    default:
      return;
    }
    CreateNewImage(bits, NewImage->NewWidth->Value(), NewImage->NewHeight->Value(), colour, "User Image or Mask");
  } catch (...) {
    ReportError("Image Creation - Code UMaster 2046. OK to Continue.");
  }
}

void BlendWithRatio(TPicBuf *destination, TPicBuf *source, TPicBuf *mask, int level, bool makeNew) {
  try {
    Application->ProcessMessages();
    if (!destination || !source || !mask)
      throw Exception("no buffer to blend with");
    if (source->ImageBitsPerPixel() != 24 || destination->ImageBitsPerPixel() != 24) {
      ReportError("Either the Blend Source or the Blend Destination Image is not Valid.  OK to Continue.");
      return;
    }
    {
      const TBusyCursor busy;
      const int g = GreyLevel(level);
      // Initialising the mask again discards what it held and gives it the source's size. The one
      // grey value throughout makes the blend uniform.
      KitCheck(ImagingKit.ikInit(mask->ControlHandle(), 8, source->ImageWidthPx(), source->ImageHeightPx(),
                                 RGB(g, g, g)),
               "ikInit");
      Application->ProcessMessages();
      KitCheck(ImagingKit.ikMaskCopy(destination->ControlHandle(), source->ControlHandle(), mask->ControlHandle()),
               "ikMaskCopy");
    }
    if (makeNew) {
      const TBusyCursor busy;
      if (CreateNewImage(destination->ImageBitsPerPixel(), destination->ImageWidthPx(), destination->ImageHeightPx(),
                         0x00C0C0C0, "Blend Image")) {
        // The new window is now the active child, and it was created with the destination's depth;
        // the equal depths 1 and 1 therefore let the copy go ahead.
        if (TDISPLAY *window = ActiveImage())
          CopyImage(window->PicBuf1, destination, 1, 1, QString(), window->PicBuf1);
      }
    }
  } catch (...) {
    ReportError("Blend failure - Code URoutine 141. OK to Continue.");
  }
}
