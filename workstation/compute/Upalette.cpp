/*
 * Shows the active image's palette as a grid of colours and keeps a master palette in a shared
 * picture buffer that other images can be dithered or remapped to. ShowImagePalette copies the
 * image's colours into PaletteTable, and the grid reads that table when it paints, so a change to
 * the table shows after a repaint. The load routines and ChildToMasterPalette fill the master
 * buffer, which DitherChildToMaster and RemapChildToMaster then pass to the kit. The routines that
 * do this work catch exceptions themselves and report them in a message, so their callers get no
 * result to test.
 */
#include "compute/Upalette.h"

#include <QPaintEvent>
#include <algorithm>
#include <QPainter>

#include "image/Ubackgnd.h"
#include "image/Udisplay.h"
#include "image/Ufileio.h"
#include "image/Uikbind.h"
#include "image/Upicbuf.h"
#include "image/Uroutine.h"

using namespace vcl;

// Stays null until the form is created elsewhere, so the routines below test it before use.
TPALETTE *PALETTE = nullptr;
// Written by ShowImagePalette and read by DrawGrid1DrawCell. It has one entry for each of the 16 x
// 16 cells.
std::array<uint32_t, 256> PaletteTable{};

namespace {

// The extra kLine closes the grid on its far side: 16 * (25 + 1) + 1 = 417 pixels wide and 16 *
// (15 + 1) + 1 = 257 high. TDrawGrid works out its own size with the same formula, and the two
// must agree or the bevel will not fit around the grid.
constexpr int kColumns = 16, kRows = 16, kCellWidth = 25, kCellHeight = 15, kLine = 1;
constexpr int kGridWidth = kColumns * (kCellWidth + kLine) + kLine;
constexpr int kGridHeight = kRows * (kCellHeight + kLine) + kLine;
constexpr int kMargin = 8;

// The open dialog's filter for the master-palette image load, and the save dialog's for palettes.
constexpr int kOpenPaletteFilter = 9;
// This counts entries in the save dialog's own filter list, so it is independent of the open
// dialog's number. Both must follow any change in the order of those lists.
constexpr int kSavePaletteFilter = 7;

// A colour value in the brush layout: red in the low byte, then green, then blue.
QColor brushColour(uint32_t value) {
  // For example, 0x00FF8000 gives red 0, green 128 and blue 255. The top byte is ignored.
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// Throws instead of returning null, so callers can use the result at once but must call it inside
// their try block. The buffer stays owned by BACKGROUND.
TPicBuf *masterBuffer() {
  TPicBuf *master = BACKGROUND ? BACKGROUND->MasterPalette.get() : nullptr;
  if (!master)
    throw Exception("the buffer store is not there");
  return master;
}

// Also accepts a null window, which lets callers pass ActiveImage() straight in: with no window
// open they end in their catch block.
TPicBuf *imageOf(TDISPLAY *window) {
  if (!window || !window->PicBuf1)
    throw Exception("the image window holds no image control");
  return window->PicBuf1;
}

enum class Mapping { Dither, Remap };

// Shared body of the dither and remap commands. The master is checked before the image, so when
// neither is usable the message is about the master. Having no active window, or an empty one, is
// not an error and ends the call silently.
void mapChildToMaster(Mapping mapping) {
  try {
    TDISPLAY *window = ActiveImage();
    if (!window)
      return;
    TPicBuf *master = masterBuffer();
    if (master->getInt(IKP_IMAGEPRESENT) == 0) {
      information("Master \"Palette\" Image is Not Valid or Empty. OK to Continue.");
      return;
    }
    // Pictures deeper than 8 bits carry no palette, so neither side of the mapping may be deeper
    // than that.
    if (master->ImageBitsPerPixel() > 8) {
      information("Master \"Palette\" Image does Not Have a Palette - Please Load 8 Bit Image/Palette");
      return;
    }
    TPicBuf *image = imageOf(window);
    if (!image->ImagePresent())
      return;
    if (image->ImageBitsPerPixel() > 8) {
      information(mapping == Mapping::Dither
                      ? "Main Display Image is 24 Bit and Cannot be Mapped to a Palette. OK to Continue."
                      : "Main Display Image is 24 Bit and Cannot be Mapped to a Palette.");
      return;
    }
    // The image comes first and is the one changed; the master comes second and supplies the
    // palette.
    if (mapping == Mapping::Dither)
      ImagingKit.ikDitherPal(image->ControlHandle(), master->ControlHandle());
    else
      ImagingKit.ikRemapPal(image->ControlHandle(), master->ControlHandle());
  } catch (...) {
    information("A System Error has occured. Choose OK to Continue.");
  }
}

} // namespace

// ---- the grid ----

TDrawGrid::TDrawGrid(QWidget *parent, const QString &name, int columns, int rows, int cellWidth,
                     int cellHeight)
    : QWidget(parent), columns_(columns), rows_(rows), cellWidth_(cellWidth), cellHeight_(cellHeight) {
  setObjectName(name);
  // The size is fixed because cells do not stretch: CellRect works from the constant cell size and
  // never looks at the widget's size.
  setFixedSize(columns * (cellWidth + kLine) + kLine, rows * (cellHeight + kLine) + kLine);
}

QRect TDrawGrid::CellRect(int column, int row) const {
  // Skips the leading line, then one cell and one line per step. With 25 x 15 cells, column 2 of
  // row 1 starts at x = 1 + 2 * 26 = 53 and y = 1 + 1 * 16 = 17.
  return QRect(kLine + column * (cellWidth_ + kLine), kLine + row * (cellHeight_ + kLine), cellWidth_,
               cellHeight_);
}

void TDrawGrid::paintEvent(QPaintEvent *e) {
  QPainter canvas(this);
  // The whole area is filled first and the cells are painted over it, so the lines are simply what
  // the cells leave uncovered.
  canvas.fillRect(rect(), QColor(128, 128, 128)); // the grid lines
  for (int row = 0; row < rows_; ++row)
    for (int column = 0; column < columns_; ++column) {
      const QRect cell = CellRect(column, row);
      // Cells outside the area being repainted are skipped, which saves calling the handler for
      // them.
      if (!e->rect().intersects(cell))
        continue;
      // Saving and restoring around the handler keeps its brush, pen or clip changes from reaching
      // the next cell.
      canvas.save();
      canvas.setBrush(Qt::white);
      canvas.setPen(Qt::NoPen);
      if (OnDrawCell)
        OnDrawCell(canvas, column, row, cell);
      else
        canvas.fillRect(cell, canvas.brush());
      canvas.restore();
    }
}

// ---- the window ----

TPALETTE::TPALETTE() {
  SetName("PALETTE");
  SetCaption("PALETTE");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu | biMinimize);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  // Four margins in each direction: one outside the bevel and one between bevel and grid, on both
  // sides. That makes 417 + 32 = 449 by 257 + 32 = 289.
  SetClientSize(kGridWidth + 4 * kMargin, kGridHeight + 4 * kMargin);
  QWidget *c = Client();

  Bevel1 = new QFrame(c);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameShape(QFrame::Panel);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setGeometry(kMargin, kMargin, kGridWidth + 2 * kMargin, kGridHeight + 2 * kMargin);

  DrawGrid1 = new TDrawGrid(c, "DrawGrid1", kColumns, kRows, kCellWidth, kCellHeight);
  DrawGrid1->move(2 * kMargin, 2 * kMargin);
  DrawGrid1->OnDrawCell = [this](QPainter &canvas, int column, int row, const QRect &rect) {
    DrawGrid1DrawCell(canvas, column, row, rect);
  };
}

void TPALETTE::DrawGrid1DrawCell(QPainter &canvas, int column, int row, const QRect &rect) {
  try {
    // Cells run left to right and then down, so row 2, column 3 shows entry 2 * 16 + 3 = 35.
    const int index = row * kColumns + column;
    // Guards the table if the grid is ever given more cells than the table has entries.
    if (index < 0 || index >= int(PaletteTable.size()))
      throw Exception("no such palette entry");
    canvas.setBrush(brushColour(PaletteTable[size_t(index)]));
    canvas.fillRect(rect, canvas.brush());
  } catch (...) {
    information("A System Error has occured - test. Choose OK to Continue.");
  }
}

// ---- the routines ----

void ShowImagePalette() {
  // Clearing comes before the image is looked up, so if there is no image, entries 1 to 255 are
  // left black rather than showing the previous image's colours.
  try {
    // Entry 0 keeps what it held: the kit writes it for every image with a palette.
    std::fill(PaletteTable.begin() + 1, PaletteTable.end(), 0u);
    TPicBuf *image = imageOf(ActiveImage());
    ImagingKit.ikGetPalette(image->ControlHandle(), PaletteTable.data());
    if (!PALETTE)
      throw Exception("the palette window is not there");
    PALETTE->Show();
  } catch (...) {
    ReportError("Palette Creation failed - Code UGlobals 400. OK to Continue.");
  }
}

void RepaintPaletteGrid() {
  // Showing a window that is already visible does not redraw it, hence this separate request. The
  // update is queued, and the cells are drawn when Qt next handles paint events.
  if (PALETTE && PALETTE->DrawGrid1)
    PALETTE->DrawGrid1->update();
}

void LoadImageAsMasterPalette() {
  try {
    TOpenDialog *dialog = FrameOpenDialog();
    dialog->Title = "Load Image to Act as Master Palette.";
    // Starts from the file type last used, whereas the palette loader below sets its own filter
    // and leaves LastFilterIndex alone.
    dialog->FilterIndex = LastFilterIndex;
    if (dialog->Execute()) {
      // The name is copied before messages run, because something handled there could use the
      // dialog again.
      const QString chosen = dialog->FileName;
      Application->ProcessMessages();
      const TBusyCursor busy;
      TPicBuf *master = masterBuffer();
      master->setFileName(LocalFileName(chosen));
      // Loads straight into the master buffer, with no copy of the previous master kept. A refused
      // file is therefore cleared out again, and the user must load another master before mapping.
      ImagingKit.ikLoad(master->ControlHandle());
      if (master->ImageBitsPerPixel() > 8) {
        information("Image Loaded does not Have a Palette. - Choose OK to Continue.");
        ImagingKit.ikClear(master->ControlHandle());
        return;
      }
      if (!master->ImagePresent()) {
        information("Image Loaded does not Have a Palette or is Not Valid. - Choose OK to Continue.");
        ImagingKit.ikClear(master->ControlHandle());
        return;
      }
    }
    // Also after a cancel: the name last chosen still names the type, as for Load File.
    LastFilterIndex = int16_t(FilterIndexOf(dialog->FileName));
  } catch (...) {
    information("A System Error has occured - Load Error - Choose OK to Continue.");
  }
}

void LoadPaletteFileAsMaster() {
  try {
    TOpenDialog *dialog = FrameOpenDialog();
    dialog->Title = "Load a Palette File [*.Pal] to Act as Master Palette.";
    dialog->FilterIndex = kOpenPaletteFilter;
    if (dialog->Execute()) {
      const QString chosen = dialog->FileName;
      Application->ProcessMessages();
      const TBusyCursor busy;
      TPicBuf *master = masterBuffer();
      master->setFileName(LocalFileName(chosen));
      ImagingKit.ikLoadPal(master->ControlHandle());
      // A palette file is judged by the kit's image-present flag, the same flag mapChildToMaster
      // tests before it uses the master.
      if (master->getInt(IKP_IMAGEPRESENT) == 0) {
        information("Non Valid Palette File Loaded. OK To Continue.");
        ImagingKit.ikClear(master->ControlHandle());
      }
    }
  } catch (...) {
    information("A System Error has occured - Load Error - Choose OK to Continue.");
  }
}

void SaveActivePalette() {
  try {
    TDISPLAY *window = ActiveImage();
    if (!window)
      return;
    // Checked before the dialog opens, so the user is not asked for a file name that cannot be
    // used.
    if (imageOf(window)->ImageBitsPerPixel() > 8) {
      information("The Active Image Does not Have a Palette.");
      return;
    }
    TSaveDialog *dialog = FrameSaveDialog();
    dialog->Title = "Save Images Palette Only to Disk [*.Pal].";
    dialog->FilterIndex = kSavePaletteFilter;
    if (!dialog->Execute())
      return;
    const QString chosen = dialog->FileName;
    Application->ProcessMessages();
    const TBusyCursor busy;
    // The window may have closed while messages ran.
    TPicBuf *image = imageOf(ActiveImage());
    image->setFileName(LocalFileName(chosen));
    const int32_t result = ImagingKit.ikStorePal(image->ControlHandle());
    // A palette that was not written must not pass for saved.
    if (result != IK_OK)
      throw Exception("the palette was not stored");
  } catch (...) {
    information("A System Error has occured. Choose OK to Continue.");
  }
}

void ChildToMasterPalette() {
  try {
    TDISPLAY *window = ActiveImage();
    if (!window)
      return;
    TPicBuf *image = imageOf(window);
    if (!image->ImagePresent())
      return;
    // The same limit as the "> 8" tests elsewhere: 8 bits is the deepest image with a palette.
    if (image->ImageBitsPerPixel() >= 9) {
      information("Active Child Does Not have a Palette. OK to Continue.");
      return;
    }
    // The destination comes first: the active image is copied into the master buffer, replacing
    // what was there.
    ImagingKit.ikAssign(masterBuffer()->ControlHandle(), 0, image->ControlHandle(), 0);
  } catch (...) {
    information("A System Error has occured. Choose OK to Continue.");
  }
}

void DitherChildToMaster() { mapChildToMaster(Mapping::Dither); }

void RemapChildToMaster() { mapChildToMaster(Mapping::Remap); }
