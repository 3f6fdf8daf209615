/*
 * Runs the resize and mosaic dialog and builds new image windows from the active image.
 * ResizeImage sends the picture through BACKGROUND's scratch buffer, while CopySelectionToNewImage
 * and MakeMosaic copy an area directly from the source window. All three hold the source before
 * calling CreateNewImage, because they afterwards take the new window from ActiveImage(). They
 * also let messages run or open windows along the way, so the source is held in a QPointer, which
 * turns null if that window is destroyed.
 */
#include "compute/Uresize.h"

#include <QPointer>

#include "image/Ubackgnd.h"
#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "image/Uroutine.h"
#include "settings/Uprefs.h"

using namespace vcl;

// ResizeImage does nothing while this is null, and MakeMosaic skips closing the dialog.
TRESIZE *RESIZE = nullptr;

TRESIZE::TRESIZE() {
  SetName("RESIZE");
  SetCaption("Attributes and Mosiac");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetClientSize(281, 209);
  QWidget *c = Client();

  Label1 = new TLabel(c, "Label1", "New X Res:");
  Label1->setGeometry(12, 14, 70, 20);
  NewXres = new TSpinEdit(c, "NewXres");
  // The limits here match the hint text and the lower bound tested again in ResizeImage, so they
  // should be changed together.
  NewXres->SetMinValue(2);
  NewXres->SetMaxValue(1800);
  NewXres->SetIncrement(10);
  NewXres->SetValue(2);
  NewXres->SetHint("Enter new X resolution between 2 and 1800 Pixels");
  NewXres->setGeometry(88, 10, 70, 24);

  Label2 = new TLabel(c, "Label2", "New Y Res:");
  Label2->setGeometry(12, 46, 70, 20);
  NewYres = new TSpinEdit(c, "NewYres");
  NewYres->SetMinValue(2);
  NewYres->SetMaxValue(1800);
  NewYres->SetIncrement(10);
  NewYres->SetValue(2);
  NewYres->SetHint("Enter new Y resolution between 2 and 1800 Pixels");
  NewYres->setGeometry(88, 42, 70, 24);

  Modes = new QComboBox(c);
  Modes->setObjectName("Modes");
  Modes->setEditable(true);
  // Text typed into the editable list is not added as a new entry, so the indexes stay 0 to 3, as
  // ChosenResizeMode expects.
  Modes->setInsertPolicy(QComboBox::NoInsert);
  Modes->addItems({"FixedRatio  - Delete/Replicate", "Floating Ratio - Delete/Replicate", "Fixed Ratio - Resample",
                   "Floating Ratio - Resample"});
  // The first entry's text shows, but no entry is chosen yet.
  Modes->setCurrentIndex(-1);
  // Must follow the index reset, which blanks the edit text.
  Modes->setEditText(Modes->itemText(0));
  Modes->setToolTip("Select Resample Options - Floating Ratio allows Sretch/Sqeeze");
  Modes->setGeometry(12, 76, 257, 24);

  BitBtn1 = new QPushButton("Resample", c);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setToolTip("Accept Inputs for Image Resize");
  BitBtn1->setDefault(true);
  BitBtn1->setGeometry(12, 170, 120, 28);
  // The button just ends the modal loop. The work is done by ResizeImage after ShowModal returns,
  // while the mosaic button below starts its work from inside the dialog.
  vcl::connect(BitBtn1, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  BitBtn2 = new QPushButton("Cancel", c);
  BitBtn2->setObjectName("BitBtn2");
  BitBtn2->setToolTip("Exit Attributes and Mosiac function");
  BitBtn2->setShortcut(QKeySequence(Qt::Key_Escape));
  BitBtn2->setGeometry(149, 170, 120, 28);
  vcl::connect(BitBtn2, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });

  Image_Mosiac = new TSpinEdit(c, "Image_Mosiac");
  // With at most 10 areas across, a mosaic opens at most 10 * 10 = 100 windows from this dialog.
  Image_Mosiac->SetMinValue(2);
  Image_Mosiac->SetMaxValue(10);
  Image_Mosiac->SetValue(2);
  Image_Mosiac->SetHint("Image Mosiac - Used for Poster Printing - Cut the Image into X Areas Wide [Auto Height]");
  Image_Mosiac->setGeometry(12, 120, 60, 24);
  ImageMosiac_Icon = SpeedButton(c, "ImageMosiac_Icon", "Activate Mosiac function", "M");
  ImageMosiac_Icon->setGeometry(84, 116, 32, 32);
  vcl::connect(ImageMosiac_Icon, &QToolButton::clicked, this, [this] { ImageMosiac_IconClick(); });
  Abort_Mosiac = SpeedButton(c, "Abort_Mosiac", "Abort Mosaic function", "X");
  Abort_Mosiac->setGeometry(124, 116, 32, 32);
  vcl::connect(Abort_Mosiac, &QToolButton::clicked, this, [this] { Abort_MosiacClick(); });
}

int TRESIZE::ChosenResizeMode() const {
  // The entry's position is itself the mode number, so reordering the list changes what the kit is
  // told. An index of -1, with nothing picked, becomes 0.
  const int mode = Modes->currentIndex();
  return mode >= 0 && mode <= 3 ? mode : 0;
}

void TRESIZE::ImageMosiac_IconClick() { MakeMosaic(int16_t(Image_Mosiac->Value())); }

void TRESIZE::Abort_MosiacClick() {
  // A flag that MakeMosaic looks at between tiles; nothing is interrupted in the middle of a copy.
  MosaicAbort = 1;
  Application->ProcessMessages();
}

void ResizeImage() {
  if (!RESIZE || RESIZE->ShowModal() != mrOk)
    return;
  try {
    // Taken before messages run and before a new window exists, since either can change which
    // image is active.
    QPointer<TDISPLAY> source = ActiveImage();
    Application->ProcessMessages();
    const int x = RESIZE->NewXres->Value();
    const int y = RESIZE->NewYres->Value();
    if (x < 2) {
      ReportError("New X size must be greater than 2.");
      return;
    }
    if (y < 2) {
      ReportError("New Y size must be greater than 2.");
      return;
    }
    // The source is null here if no image was open or if its window went away while messages ran.
    if (!source || !BACKGROUND)
      throw Exception("nothing to resize");
    const TBusyCursor busy;
    TPicBuf &scratch = *BACKGROUND->Scratch;
    TPicBuf &from = *source->PicBuf1;
    const int bits = from.ImageBitsPerPixel();
    // The scratch buffer is shared, so its modes are set afresh instead of relying on what the
    // last user left.
    scratch.setAssignMode(0);
    // Gives the scratch buffer the new size and the source's depth. For a 640 x 480 source and a
    // request for 320 x 240, it is the scratch buffer that becomes 320 x 240, and the source stays
    // as it was.
    KitCheck(ImagingKit.ikInit(scratch.ControlHandle(), bits, x, y, RGB(128, 128, 128)), "ikInit");
    // Both modes must be set before the ikAssign from the source, as that is the step where the
    // picture is fitted to the new size.
    scratch.setResizeMode(RESIZE->ChosenResizeMode());
    scratch.setAssignMode(3);
    // An image with a palette needs its colours carried over as well, so the scratch buffer gets
    // the source's palette before the pixels. Deeper images have none to carry.
    if (bits <= 8)
      KitCheck(ImagingKit.ikRemapPal(scratch.ControlHandle(), from.ControlHandle()), "ikRemapPal");
    KitCheck(ImagingKit.ikAssign(scratch.ControlHandle(), 0, from.ControlHandle(), 0), "ikAssign");
    if (!CreateNewImage(bits, x, y, RGB(128, 128, 128), "Resized Image"))
      return;
    // The window CreateNewImage has just made is now the active one.
    TDISPLAY *target = ActiveImage();
    if (!target)
      throw Exception("no resized window");
    target->PicBuf1->setAutoScale(true);
    target->PicBuf1->setAutoSize(false);
    KitCheck(ImagingKit.ikAssign(target->PicBuf1->ControlHandle(), 0, scratch.ControlHandle(), 0), "ikAssign");
    target->Show();
    target->BringToFront();
    target->SetCaption("Resized Image");
    // Frees the scratch picture once the new window has its own.
    KitCheck(ImagingKit.ikClear(scratch.ControlHandle()), "ikClear");
  } catch (...) {
    ReportError("Resize failed - Code UGlobals 676. OK to Continue.");
  }
}

void CopySelectionToNewImage() {
  try {
    QPointer<TDISPLAY> active = ActiveImage();
    if (!active || !active->PicBuf1->ImagePresent())
      return;
    const TBusyCursor busy;
    const int bits = active->PicBuf1->ImageBitsPerPixel();
    // The selection's size is not worked out here, so the window starts as a 2 x 2 image and gets
    // its content from the assign below.
    if (!CreateNewImage(bits, 2, 2, clSilver, "Selection Area"))
      return;
    TDISPLAY *target = ActiveImage();
    if (!target || !active)
      throw Exception("no window to copy with");
    ApplyDisplayOptions(*target->PicBuf1, 0);
    target->SetCaption("Selection Area");
    // The final -1 asks for the selected area, where ResizeImage passes 0 for the whole image.
    // MakeMosaic does the same for its tiles.
    KitCheck(ImagingKit.ikAssign(target->PicBuf1->ControlHandle(), 0, active->PicBuf1->ControlHandle(), -1),
             "ikAssign");
  } catch (...) {
    ReportError("Selection failed - Code UGlobals 1029. OK to Continue.");
  }
}

void MakeMosaic(int16_t n) {
  // Clears an abort left from an earlier run, which would otherwise stop this one after its first
  // tile.
  MosaicAbort = 0;
  try {
    QPointer<TDISPLAY> active = ActiveImage();
    // Counts below 1 are turned away before the divisions by n.
    if (!active || !active->PicBuf1->ImagePresent() || n < 1)
      return;
    TPicBuf *image = active->PicBuf1;
    // Whole-number division: a 100 x 80 image with n = 3 gives tiles of 33 x 26, and the last
    // column and last two rows of pixels fall in no tile.
    const int tileWidth = image->ImageWidthPx() / n;
    const int tileHeight = image->ImageHeightPx() / n;
    // An image narrower or lower than n pixels has no tiles at all (an empty selection would be the
    // whole image to the kit). Said before the dialog closes, so another count can be tried.
    if (tileWidth < 1 || tileHeight < 1) {
      const QString count = QString::number(n);
      ReportError("Image too Small for a " + count + " x " + count + " Mosiac - it must be at least " + count +
                  " Pixels Wide and High. Choose OK to Continue.");
      return;
    }
    const TBusyCursor busy;
    // Showing modally: this only sets its result to Cancel, so no resize follows the mosaic.
    if (RESIZE)
      RESIZE->Close();
    const int bits = image->ImageBitsPerPixel();
    // The selection is the cutting frame. It starts at the top left with the size of one tile,
    // replacing any selection the user had made, and the loop just moves it.
    image->setSelectTop(0);
    image->setSelectLeft(0);
    image->setSelectHeight(tileHeight);
    image->setSelectWidth(tileWidth);
    // The product is computed as int, so even the largest int16_t count does not overflow.
    for (int i = 1; i <= n * n; ++i) {
      const QString caption = "Mosiac # " + QString::number(i);
      if (!CreateNewImage(bits, tileWidth, tileHeight, clSilver, caption))
        return;
      TDISPLAY *tile = ActiveImage();
      // The image pointer belongs to the source window, so that window is tested again before the
      // pointer is used.
      if (!tile || !active)
        throw Exception("no window to cut into");
      ApplyDisplayOptions(*tile->PicBuf1, 0);
      KitCheck(ImagingKit.ikAssign(tile->PicBuf1->ControlHandle(), 0, image->ControlHandle(), -1), "ikAssign");
      // Stops after the current tile has been filled. Windows already made stay open.
      if (MosaicAbort != 0)
        return;
      Application->ProcessMessages();
      if (!active)
        throw Exception("the image was closed");
      // With n = 3 and tiles 33 wide the left edge goes 0, 33, 66. At 66, which is (3 - 1) * 33,
      // the row is finished, so the frame drops by one tile height and returns to the left edge.
      if (image->SelectLeft() < (n - 1) * image->SelectWidth()) {
        image->setSelectLeft(image->SelectLeft() + image->SelectWidth());
      } else {
        image->setSelectTop(image->SelectTop() + image->SelectHeight());
        image->setSelectLeft(0);
      }
    }
  } catch (...) {
    ReportError("Mosiac failed - Code UGlobals 1087. OK to Continue.");
  }
}
