// The print preview: where on the page the active image is printed, and the printing itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

#include <QPoint>

#include "vcl.h"

class TPicBuf;

// The printer cannot be had or refuses a print job.
class EPrinter : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Device capabilities the preview asks of the printer.
enum { HORZSIZE = 4, VERTSIZE = 6, LOGPIXELSX = 88, LOGPIXELSY = 90 };
// The printer's capability: pixels per inch across or down, or the printable page in millimetres.
// Throws EPrinter when there is no usable printer.
int PrinterDeviceCaps(int index);

// Place of the printed image in printer pixels, from the top-left corner of the printable page.
struct TPrintRect {
  int16_t height = 0, width = 0, left = 0, top = 0;
};
struct TPixelsPerMm {
  int16_t x = 0, y = 0;
};
extern TPrintRect PrintRect;
extern TPixelsPerMm PixelsPerMm;

// Runs after each print job has ended (jobs count from 1); tests collect each job's output here.
extern std::function<void(int job)> OnPrintJobEnded;

// Prints the active image at PrintRect, once per copy of the frame's print dialog: one job a copy
// on a print queue, one job with a page a copy into a file.
void PrintActiveImage();
// Shows the active image in the preview's picture.
void PreviewPrintImage();

class TPrinterPreview : public vcl::TForm {
  Q_OBJECT
public:
  TPrinterPreview();
  ~TPrinterPreview() override;

  vcl::TPanel *Topstatus = nullptr;
  vcl::TPanel *LowerStatus = nullptr;
  vcl::TPanel *LeftStatus = nullptr;
  vcl::TPanel *RightStatus = nullptr;
  vcl::TLabel *AreaLocation = nullptr;
  vcl::TLabel *AreaSize = nullptr;
  TPicBuf *Actual_Picbuf1 = nullptr;

  void FormCreate() override;
  void FormActivate() override;
  void FormClose(vcl::TCloseAction &Action) override;
  void Actual_Picbuf1MouseDown(int button, int shift, int x, int y);
  void Actual_Picbuf1MouseMove(int button, int shift, int x, int y);
  void Actual_Picbuf1MouseUp(int button, int shift, int x, int y);

  // The activation steps without the guard, also run by the set-up icon.
  void ActivateSteps();
  // The picture's place and size, as the labels show them.
  void UpdateLabels();
  void ComputePrintRect();

  // Set by a press, read by the moves that follow it.
  QPoint PreviewDragStart;
  QPoint PreviewSizeOffset;
  double PreviewAspect = 0;

private:
  std::unique_ptr<TPicBuf> picBuf_;
};

extern TPrinterPreview *PrinterPreview;
