// The matrix-filter designer: a 3 x 3 or 5 x 5 kernel and three factors typed by the user, applied
// to the active image, and kept in matrix files (".MA3", ".MA5": one edit's text per CR LF line).
#pragma once

#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <array>
#include <cstdint>

#include "vcl.h"

// The grid kernels, row by row, as the grids were last read.
extern std::array<int16_t, 9> Kernel3x3;
extern std::array<int16_t, 25> Kernel5x5;

class Tmatrix : public vcl::TForm {
  Q_OBJECT
public:
  Tmatrix();

  void ApplyMatrixClick();
  void SaveMatrixClick();
  void LoadMatrixClick();
  void ExitMatrixClick();
  void PinDisplaytoForegroundClick();
  void PinDisplaytoBackgroundClick();

  // Grid to kernel; a text that is no number is reported and it and the entries after it keep
  // their values.
  void ReadKernel3x3();
  void ReadKernel5x5();
  void WriteMatrixFile();
  void ReadMatrixFile();

  QTabWidget *MatrixSize = nullptr; // page 0 "3 * 3", page 1 "5 * 5"
  std::array<QLineEdit *, 9> m3{};  // m300 .. m322, row by row
  std::array<QLineEdit *, 25> m5{}; // m500 .. m544, row by row
  QLineEdit *ScaleFactor = nullptr;
  QLineEdit *NormFactor = nullptr;
  QLineEdit *Offsetfactor = nullptr;
  QToolButton *ApplyMatrix = nullptr;
  QToolButton *SaveMatrix = nullptr;
  QToolButton *LoadMatrix = nullptr;
  QToolButton *ExitMatrix = nullptr;
  vcl::TPopupMenu *Matrixpopup = nullptr;
  vcl::TMenuItem *PinDisplaytoForeground = nullptr;
  vcl::TMenuItem *PinDisplaytoBackground = nullptr;
  vcl::TSaveDialog *MatrixSave = nullptr;
  vcl::TOpenDialog *MatrixLoad = nullptr;

private:
  void readKernel(const QLineEdit *const *edits, int count, int16_t *kernel);
};

extern Tmatrix *matrix;
