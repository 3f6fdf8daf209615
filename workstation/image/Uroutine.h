// The one failure report and the image routines shared by the frame, the image windows and the pad.
#pragma once

#include <QString>
#include <cstdint>
#include <exception>
#include <string>

#include "vcl_app.h"

class TPicBuf;
class TDISPLAY;

// A kit function that answered with a failure (a negative IK_E_* result).
class EKitError : public std::exception {
public:
  EKitError(const char *function, int32_t result);
  const char *what() const noexcept override { return text_.c_str(); }
  int32_t result() const { return result_; }

private:
  std::string text_;
  int32_t result_;
};

// The result of a kit function, passed on; a failure throws EKitError.
int32_t KitCheck(int32_t result, const char *function);

// One information box with an OK button and the given text.
using vcl::ReportError;

// A command's body, abandoned at the first exception; the person sees only the coded text.
template <typename F> void guard(const QString &text, F &&body) {
  try {
    body();
  } catch (...) {
    ReportError(text);
  }
}

// The dialog's information box with its OK button and the given text.
void information(const QString &text);

// The frame's active image window, or null when none is open.
TDISPLAY *ActiveImage();
// Whether the frame holds any image window.
bool imageWindowPresent();

// Opens a new image window holding a blank image; it becomes the frame's active child. False when
// no window could be opened (the failure has been reported): callers stop there.
bool CreateNewImage(int bits, int width, int height, uint32_t colour, const QString &caption);

// Copies the whole source image into the destination. Nothing happens when the tested control
// holds no image; two different depths are refused with a message ending in the text tail.
void CopyImage(TPicBuf *destination, TPicBuf *source, int firstDepth, int secondDepth,
               const QString &textTail, TPicBuf *tested);
// Converts the control's image to 4, 8 or 24 bits per pixel.
void ChangeColourDepth(TPicBuf *control, int bits);
// The New Image dialog, then a new image window from its choices.
void CreateImageFromDialog();
// Blends a share level/100 of the source into the destination through a uniform grey mask, which
// is left in the mask buffer; with makeNew the result is also copied into a new image window.
void BlendWithRatio(TPicBuf *destination, TPicBuf *source, TPicBuf *mask, int level, bool makeNew);

// level × 255 / 100, rounded to the nearest integer with halves to the even neighbour.
int GreyLevel(int level);
