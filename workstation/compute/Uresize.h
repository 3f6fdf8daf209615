// The resize and mosaic dialog, and the routines that make new image windows from part or all of
// the active image.
#pragma once

#include <QComboBox>
#include <QPushButton>
#include <QToolButton>
#include <cstdint>

#include "vcl.h"

class TRESIZE : public vcl::TForm {
  Q_OBJECT
public:
  TRESIZE();

  void ImageMosiac_IconClick();
  void Abort_MosiacClick();

  // The resize mode the kit is given: the chosen entry of Modes. Until the user picks one the list
  // shows the first entry's text, so that entry is what applies.
  int ChosenResizeMode() const;

  vcl::TLabel *Label1 = nullptr; // "New X Res:"
  vcl::TSpinEdit *NewXres = nullptr;
  vcl::TLabel *Label2 = nullptr; // "New Y Res:"
  vcl::TSpinEdit *NewYres = nullptr;
  QComboBox *Modes = nullptr;
  QPushButton *BitBtn1 = nullptr; // OK, "Resample"
  QPushButton *BitBtn2 = nullptr; // Cancel
  vcl::TSpinEdit *Image_Mosiac = nullptr;
  QToolButton *ImageMosiac_Icon = nullptr;
  QToolButton *Abort_Mosiac = nullptr;
};

extern TRESIZE *RESIZE;

// The resize dialog; on OK a new "Resized Image" window of the chosen size, the source unchanged.
void ResizeImage();
// A new "Selection Area" window holding the active image's selected area.
void CopySelectionToNewImage();
// Cuts the active image into n × n equal tiles, each in a new "Mosiac # i" window, left to right
// and then top to bottom; the active image's selection is left where the last step moved it.
void MakeMosaic(int16_t n);
