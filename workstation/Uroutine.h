// The one failure report and the image routines shared by the frame, the image windows and the pad.
#pragma once

#include <QString>
#include <cstdint>

class TPicBuf;
class TDISPLAY;

// One information box with an OK button and the given text.
void ReportError(const QString &text);

// The frame's active image window, or null when none is open.
TDISPLAY *ActiveImage();

// Opens a new image window holding a blank image; it becomes the frame's active child. False when
// no window could be opened (the failure has been reported): callers stop there.
bool CreateNewImage(int bits, int width, int height, uint32_t colour, const QString &caption);

void CopyImage(TPicBuf *destination, TPicBuf *source, int firstDepth, int secondDepth,
               const QString &textTail, TPicBuf *tested);
void ChangeColourDepth(TPicBuf *control, int bits);
void CreateImageFromDialog();
void BlendWithRatio(TPicBuf *destination, TPicBuf *source, TPicBuf *mask, int level, bool makeNew);
