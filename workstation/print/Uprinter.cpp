/*
 * Prints the active image at a rectangle the user sets by dragging a picture over a small model of
 * the page, where one screen pixel stands for one millimetre. The picture's geometry, taken
 * relative to the top and left panels and multiplied by PixelsPerMm, becomes PrintRect, the shared
 * state that PrintActiveImage reads. PixelsPerMm must therefore be filled from the printer before
 * ComputePrintRect runs, as creation, activation and a mouse press do. The frame's menu and icon
 * handlers enter through these same functions, and errors end as message texts instead of leaving
 * the handlers.
 */
#include "print/Uprinter.h"

#include <QEvent>
#include <QPainter>
#include <QPrinter>
#include <cmath>

#include "frame/Umaster.h"
#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "image/Upicbuf.h"
#include "image/Uroutine.h"

using namespace vcl;

// The preview commands below use this pointer without testing it, so the form must exist before
// they run.
TPrinterPreview *PrinterPreview = nullptr;
TPrintRect PrintRect;
TPixelsPerMm PixelsPerMm;
std::function<void(int job)> OnPrintJobEnded;

namespace {

const QString PrintFailed = "Print failed - Code UGlobals 893. OK to Continue.";

// Nearest integer, an exact half to the even neighbour (the default rounding mode).
int roundEven(double v) { return int(std::lrint(v)); }

// Rounds to whole printer pixels per millimetre: 300 dpi / 25.4 = 11.81 gives 12, and 600 dpi
// gives 24.
int16_t pixelsPerMm(int index) { return int16_t(roundEven(PrinterDeviceCaps(index) / 25.4)); }

// Looks the printer up afresh on each call, so a change of printer is noticed. Callers get a valid
// printer or an EPrinter, never null.
QPrinter *printer() {
  QPrinter *p = Printer();
  if (!p || !p->isValid())
    throw EPrinter("There is no default printer currently selected");
  return p;
}

bool imageWindowOpen() { return MASTERFORM && MASTERFORM->MDIChildCount() != 0; }

// The active image window's control when it holds an image.
TPicBuf *activeImageWithPicture() {
  // Null means there is nothing to print or preview; the callers then return quietly, without a
  // message.
  if (!imageWindowOpen())
    return nullptr;
  TDISPLAY *display = ActiveImage();
  if (!display || !display->PicBuf1 || !display->PicBuf1->ImagePresent())
    return nullptr;
  return display->PicBuf1;
}

void showPreview() {
  PrinterPreview->Show();
  PrinterPreview->BringToFront();
}

// The picture of the preview paints its image as the print does: stretched over the whole
// picture, which stands for the print rectangle, through the kit's own printing. Without an image
// the control paints itself (its red background).
class PrintedLook : public QObject {
public:
  // The widget is the parent, so it deletes the filter; the control is only borrowed.
  PrintedLook(TPicBuf *control, QWidget *widget) : QObject(widget), control_(control) { widget->installEventFilter(this); }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    auto *widget = qobject_cast<QWidget *>(watched);
    if (event->type() != QEvent::Paint || !widget || !control_->ImagePresent())
      return false;
    try {
      // Set at every paint because a drag changes the widget's size. Here the print rectangle is
      // in widget pixels from the widget's own corner, not in printer pixels.
      control_->setPrintLeft(0);
      control_->setPrintTop(0);
      control_->setPrintWidth(widget->width());
      control_->setPrintHeight(widget->height());
      QPainter painter(widget);
      control_->PrintToDC(&painter);
      // True stops the event here, so the control's own painting does not run over the picture.
      return true;
    } catch (...) {
      // The local painter is already destroyed by unwinding at this point, which leaves the widget
      // free for the control to paint on.
      return false; // the control paints itself as it can
    }
  }

private:
  TPicBuf *control_;
};

// Runs the body and turns any exception into the given message; the exception's own text is
// dropped. A return inside the body leaves only the body.
template <class F> void reported(const QString &text, F &&body) {
  try {
    body();
  } catch (...) {
    ReportError(text);
  }
}

} // namespace

// The printer is checked before the index, so even an unknown index throws when there is no
// printer; with one, it yields 0.
int PrinterDeviceCaps(int index) {
  QPrinter *p = printer();
  switch (index) {
  case LOGPIXELSX: return p->logicalDpiX();
  case LOGPIXELSY: return p->logicalDpiY();
  case HORZSIZE: return p->widthMM();
  case VERTSIZE: return p->heightMM();
  default: return 0;
  }
}

void PrintActiveImage() {
  try {
    TPicBuf *image = activeImageWithPicture();
    if (!image)
      return;
    image->setPrintHeight(PrintRect.height);
    image->setPrintWidth(PrintRect.width);
    image->setPrintLeft(PrintRect.left);
    image->setPrintTop(PrintRect.top);
    Application->ProcessMessages();
    TPrintDialog *dialog = MASTERFORM->PrintImage;
    // A count of 0 is written back to the dialog as 1, so its next showing starts from that value
    // too.
    if (dialog->Copies == 0)
      dialog->Copies = 1;
    const int copies = dialog->Copies;
    // A queue takes one job a copy. A file is one job: every job would start the file afresh, so
    // there the copies are its pages.
    const bool toFile = !printer()->outputFileName().isEmpty();
    // With 3 copies, a queue gets 3 jobs of 1 page and a file gets 1 job of 3 pages.
    const int jobs = toFile ? 1 : copies;
    const int pages = toFile ? copies : 1;
    for (int job = 1; job <= jobs; ++job) {
      // A window closed while messages ran takes its control with it.
      image = activeImageWithPicture();
      if (!image)
        return;
      // The loop makes the copies; the print dialog leaves its count on the printer as well, which
      // a print queue would repeat within every job.
      QPrinter *device = printer();
      // Must come before the painter begins, since beginning starts the job with the printer's
      // current settings.
      device->setCopyCount(1);
      QPainter painter;
      if (!painter.begin(device))
        throw EPrinter("Printing in progress could not be started");
      for (int page = 1; page <= pages; ++page) {
        // Beginning the job already supplies the first page, so only later copies ask for a new
        // one.
        if (page > 1 && !device->newPage())
          throw EPrinter("Printing could not go on to the next page");
        image->PrintToDC(&painter);
      }
      // Ended explicitly so that a failure can be reported and the output is finished before
      // OnPrintJobEnded looks at it.
      if (!painter.end())
        throw EPrinter("Printing could not be finished");
      if (OnPrintJobEnded)
        OnPrintJobEnded(job);
    }
  } catch (...) {
    ReportError(PrintFailed);
  }
}

void PreviewPrintImage() {
  reported("Preview failed - Code UGlobals 913. OK to Continue.", [] {
    TPicBuf *image = activeImageWithPicture();
    if (!image)
      return;
    // The preview's control is the target and the active image the source. From then on
    // PrintedLook finds an image and draws it in place of the red background.
    KitCheck(ImagingKit.ikAssign(PrinterPreview->Actual_Picbuf1->ControlHandle(), 0, image->ControlHandle(), 0),
             "ikAssign");
  });
}

// ---- the frame's printing commands: the File menu, the Printer page and the quick print ----

void TMASTERFORM::PrinterSetup1Click() {
  reported("Print Setup Error - Code UMaster 893. OK to Continue.", [this] { PrinterSetup->Execute(); });
}

void TMASTERFORM::PrintClick() {
  // PrintActiveImage catches its own errors, so this message covers only a failure of the dialog.
  reported("Print Error - Code UMaster 902. OK to Continue.", [this] {
    if (PrintImage->Execute())
      PrintActiveImage();
  });
}

void TMASTERFORM::PrintPreviewClick() { reported("Print Preview Error - Code UMaster 891. OK to Continue.", showPreview); }

void TMASTERFORM::QuickPrint1Click() { PrintActiveImage(); }

void TMASTERFORM::PrintSetup_IconClick() {
  reported("Print Setup failed - Code UMaster 1567. OK to Continue.", [this] {
    PrinterSetup->Execute();
    // The chosen printer may have another resolution or page size, so the scale, form size and
    // PrintRect are worked out again, even after a cancelled dialog. FormActivate reports its own
    // errors under its own code.
    PrinterPreview->FormActivate();
  });
}

void TMASTERFORM::Print_IconClick() {
  reported("Print failed - Code UMaster 1582. OK to Continue.", [this] {
    if (!imageWindowOpen())
      return;
    if (PrintImage->Execute()) {
      // Messages handled here may close the image window, which is why PrintActiveImage looks for
      // the image again.
      Application->ProcessMessages();
      PrintActiveImage();
    }
  });
}

void TMASTERFORM::QuickPrint_IconClick() {
  reported("Quick Print failed - Code UMaster 1593. OK to Continue.", [] {
    if (imageWindowOpen())
      PrintActiveImage();
  });
}

void TMASTERFORM::PrintPreview_IconClick() { reported("Preview failed - Code UMaster 1605. OK to Continue.", showPreview); }

void TMASTERFORM::UpdatePreview_IconClick() {
  reported("Update failed - Code UMaster 1643. OK to Continue.", [] {
    TPicBuf *image = activeImageWithPicture();
    if (!image)
      return;
    // Values of its own: PixelsPerMm stays as the last press or activation left it.
    const int x = pixelsPerMm(LOGPIXELSX);
    const int y = pixelsPerMm(LOGPIXELSY);
    QWidget *picture = PrinterPreview->Actual_Picbuf1->widget();
    // Gives the picture the size at which one image pixel takes one printer pixel: 1200 by 900
    // pixels at 12 per millimetre become 100 by 75 mm, hence 100 by 75 screen pixels.
    picture->resize(roundEven(double(image->ImageWidthPx()) / x), roundEven(double(image->ImageHeightPx()) / y));
    PrinterPreview->UpdateLabels();
  });
}

void TMASTERFORM::Actual_IconClick() { PreviewPrintImage(); }

TPrinterPreview::TPrinterPreview() {
  SetName("PrinterPreview");
  SetCaption("Print Preview");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetColor(clAqua);
  SetClientSize(240, 340);
  setCursor(Screen->Cursors(1));
  QWidget *c = Client();

  auto panel = [c](const char *name, TAlign align, int w, int h) {
    auto *p = new TPanel(c, name);
    p->SetColor(clSilver);
    p->resize(w, h);
    SetAlign(p, align);
    return p;
  };
  Topstatus = panel("Topstatus", alTop, 240, 11);
  LowerStatus = panel("LowerStatus", alBottom, 240, 71);
  // The side panels fill what the top and bottom ones leave: 340 - 11 - 71 = 258.
  LeftStatus = panel("LeftStatus", alLeft, 12, 258);
  RightStatus = panel("RightStatus", alRight, 12, 258);
  AreaLocation = new TLabel(LowerStatus, "AreaLocation");
  AreaLocation->setGeometry(8, 12, 224, 16);
  AreaSize = new TLabel(LowerStatus, "AreaSize");
  AreaSize->setGeometry(8, 36, 224, 16);

  // picBuf_ owns the control; Actual_Picbuf1 is a plain pointer to it for the other methods and
  // must not be deleted.
  picBuf_ = std::make_unique<TPicBuf>(c);
  Actual_Picbuf1 = picBuf_.get();
  QWidget *picture = Actual_Picbuf1->widget();
  picture->setObjectName("Actual_Picbuf1");
  picture->setGeometry(24, 26, 94, 77);
  picture->raise();
  Actual_Picbuf1->setAutoScale(true);
  Actual_Picbuf1->setBackColor(clRed);
  picture->setCursor(Screen->Cursors(6));
  new PrintedLook(Actual_Picbuf1, picture);
  Actual_Picbuf1->OnMouseDown = [this](int b, int s, int x, int y) { Actual_Picbuf1MouseDown(b, s, x, y); };
  Actual_Picbuf1->OnMouseMove = [this](int b, int s, int x, int y) { Actual_Picbuf1MouseMove(b, s, x, y); };
  Actual_Picbuf1->OnMouseUp = [this](int b, int s, int x, int y) { Actual_Picbuf1MouseUp(b, s, x, y); };
}

// Defined here because the header only declares TPicBuf, and unique_ptr needs the complete type to
// delete it.
TPrinterPreview::~TPrinterPreview() = default;

// The starting picture at (24, 26), sized 94 by 77, lies 12 mm from the left and 15 mm from the
// top. At 12 pixels per millimetre that gives left 144, top 180, width 1128 and height 924. Each
// product must fit in 16 bits, at most 32767.
void TPrinterPreview::ComputePrintRect() {
  const QRect r = Actual_Picbuf1->widget()->geometry();
  PrintRect.top = int16_t((r.top() - Topstatus->height()) * PixelsPerMm.y);
  PrintRect.left = int16_t((r.left() - LeftStatus->width()) * PixelsPerMm.x);
  PrintRect.width = int16_t(r.width() * PixelsPerMm.x);
  PrintRect.height = int16_t(r.height() * PixelsPerMm.y);
}

void TPrinterPreview::UpdateLabels() {
  const QRect r = Actual_Picbuf1->widget()->geometry();
  AreaLocation->SetCaption("Left: " + QString::number(r.left() - LeftStatus->width()) + " Top: " +
                           QString::number(r.top() - Topstatus->height()) + " mm");
  AreaSize->SetCaption("Width: " + QString::number(r.width()) + " Height: " + QString::number(r.height()) + " mm");
}

void TPrinterPreview::FormCreate() {
  reported("Print failed - Code Uprinter 139. OK to Continue.", [this] {
    PixelsPerMm.x = pixelsPerMm(LOGPIXELSX);
    PixelsPerMm.y = pixelsPerMm(LOGPIXELSY);
    ComputePrintRect();
  });
}

// The first printer query throws when there is no printer, before the scale, form or PrintRect has
// changed. A printable page of 200 by 287 mm makes a client area of 224 by 369, the panels
// included.
void TPrinterPreview::ActivateSteps() {
  PixelsPerMm.x = pixelsPerMm(LOGPIXELSX);
  PixelsPerMm.y = pixelsPerMm(LOGPIXELSY);
  const int pageWidth = PrinterDeviceCaps(HORZSIZE);
  const int pageHeight = PrinterDeviceCaps(VERTSIZE);
  SetClientSize(pageWidth + LeftStatus->width() + RightStatus->width(),
                pageHeight + Topstatus->height() + LowerStatus->height());
  ComputePrintRect();
}

void TPrinterPreview::FormActivate() { reported("Print failed - Code Uprinter 105. OK to Continue.", [this] { ActivateSteps(); }); }

// Drops the image, so the picture shows its red background until an image is assigned again.
void TPrinterPreview::FormClose(TCloseAction &) {
  reported("Preview Clear failed - Code Uprinter 261. OK to Continue.",
          [this] { KitCheck(ImagingKit.ikClear(Actual_Picbuf1->ControlHandle()), "ikClear"); });
}

void TPrinterPreview::Actual_Picbuf1MouseDown(int, int, int x, int y) {
  try {
    const QWidget *picture = Actual_Picbuf1->widget();
    // Distance from the pointer to the bottom right corner; adding it back during a resize keeps
    // that corner at the same distance from the pointer.
    PreviewSizeOffset = QPoint(picture->width() - x, picture->height() - y);
    PreviewDragStart = QPoint(x, y);
    PixelsPerMm.x = pixelsPerMm(LOGPIXELSX);
    PixelsPerMm.y = pixelsPerMm(LOGPIXELSY);
    // The cast avoids integer division, which would turn 77 / 94 into 0 instead of about 0.82.
    PreviewAspect = double(picture->height()) / picture->width();
  } catch (const EPrinter &) {
    ReportError("Preview failed - Code Uprinter 225. OK to Continue.");
  } catch (...) {
    ReportError("Preview failed - Code Uprinter 227. OK to Continue.");
  }
}

void TPrinterPreview::Actual_Picbuf1MouseMove(int button, int shift, int x, int y) {
  try {
    QWidget *picture = Actual_Picbuf1->widget();
    // x and y are relative to the picture, which follows the pointer, so the start point stays
    // fixed for the whole drag.
    if (button & 1)
      picture->move(picture->x() + (x - PreviewDragStart.x()), picture->y() + (y - PreviewDragStart.y()));
    if (button & 2) {
      const int w = x + PreviewSizeOffset.x();
      // With bit 1 of shift set, the height follows the width at the ratio taken on the press: a
      // 94 by 77 picture widened to 188 becomes 154 high.
      const int h = (shift & 1) ? roundEven(PreviewAspect * w) : y + PreviewSizeOffset.y();
      // A size under 10 pixels either way is refused, and the picture keeps its last accepted size
      // so it can still be grabbed.
      if (w < 10 || h < 10)
        return;
      picture->resize(w, h);
    }
    UpdateLabels();
  } catch (const EPrinter &) {
    ReportError("Preview failed - Code Uprinter 197. OK to Continue.");
  } catch (...) {
    ReportError("Preview failed - Code Uprinter 199. OK to Continue.");
  }
}

// Moves change only the picture and labels; PrintRect takes over the new place here, using the
// scale read at the press.
void TPrinterPreview::Actual_Picbuf1MouseUp(int, int, int, int) {
  reported("Preview failed - Code Uprinter 247. OK to Continue.", [this] { ComputePrintRect(); });
}
