// The palette window: the active image's palette as a 16 x 16 grid of colours, and the routines
// that fill, save and apply the master palette.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "vcl.h"

// A grid whose cells are all drawn by its owner: no fixed rows or columns, lines in both
// directions, no scroll bars.
class TDrawGrid : public QWidget {
  Q_OBJECT
public:
  TDrawGrid(QWidget *parent, const QString &name, int columns, int rows, int cellWidth, int cellHeight);
  int ColCount() const { return columns_; }
  int RowCount() const { return rows_; }
  // The cell's rectangle in the grid's coordinates (without its grid lines).
  QRect CellRect(int column, int row) const;
  // Paints one cell: the painter's brush is the canvas brush the handler sets.
  std::function<void(QPainter &canvas, int column, int row, const QRect &rect)> OnDrawCell;

protected:
  void paintEvent(QPaintEvent *e) override;

private:
  int columns_, rows_, cellWidth_, cellHeight_;
};

class TPALETTE : public vcl::TForm {
  Q_OBJECT
public:
  TPALETTE();
  void DrawGrid1DrawCell(QPainter &canvas, int column, int row, const QRect &rect);

  QFrame *Bevel1 = nullptr;
  TDrawGrid *DrawGrid1 = nullptr;
};

extern TPALETTE *PALETTE;

// The colours last read from an image, red in the low byte; black until the first read.
extern std::array<uint32_t, 256> PaletteTable;

// Callers have made sure an image window is open and its depth is 8 or less.
void ShowImagePalette();
// Callers repaint the grid after showing the palette.
void RepaintPaletteGrid();
void LoadImageAsMasterPalette();
void LoadPaletteFileAsMaster();
void SaveActivePalette();
void ChildToMasterPalette();
void DitherChildToMaster();
void RemapChildToMaster();
