// The main form: the MDI frame of every image window, with its status bar, tool pads, main menu,
// pop-up menu and the timer that keeps the status bar current.
#pragma once

#include <QStringList>

#include "vcl.h"
#include "vcl_canvas.h"

class QStackedWidget;
class QTabBar;
class QToolButton;

class TMASTERFORM : public vcl::TForm {
  Q_OBJECT
public:
  TMASTERFORM();
  void FormCreate() override;
  void FormCloseQuery(bool &CanClose) override;
  void FormClose(vcl::TCloseAction &Action) override;
  // A press on the frame's own surface, at a point of its client area.
  void FormMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
  void TimerTimer();

  // ---- commands of the menus ----
  void Exit1Click();
  void TerminateProgramNoWarnings1Click();
  void Tile1Click();
  void Cascade1Click();
  void ArrangeIcons1Click();
  void MinimiseallChildren1Click();
  void Preferences1Click();
  void QuickSetupClick();
  void About1Click();
  void ClearallBuffers1Click();
  void ClearallBuffers2Click();
  void HoldActiveImage1Click();
  void PastetoActiveImageHold1Click();
  void UndotoNewImage1Click();
  void PastefromClipboardtoNewImage1Click();
  void NewImageorMask1Click();
  void NewImageorMask2Click();
  // Printing (Uprinter.cpp) and the launcher's items (Ulaunch.cpp) live with their own units.
  void PrinterSetup1Click();
  void PrintClick();
  void PrintPreviewClick();
  void QuickPrint1Click();
  void DosShell1Click();
  void MUser1Click();
  void MUser2Click();
  void MUser3Click();
  void MUser4Click();
  void MUser5Click();
  void MUser6Click();
  void SetupPaths1Click();
  // The Manager page's buttons: the user items of the same number.
  void User1_IconClick();
  void User2_IconClick();
  void User3_IconClick();
  void User4_IconClick();
  void User5_IconClick();
  void User6_IconClick();
  void PastefromClipboard1Click();
  void Import1Click();
  void Mosaic_IconClick();

  // Loading and saving image files (Umasterio.cpp).
  void LoadFile1Click();
  void SaveAs1Click();
  // The tool pad's load icon: the same as "Load File".
  void LoadImageViaFrame() { LoadFile1Click(); }
  // Files dropped on the frame: one image window each.
  void LoadDroppedFiles(const QStringList &files);

  // ---- the tool pads' buttons (Umasterpad.cpp) ----
  void Bottom_TabClick();
  void Filter_IconClick();
  // File
  void Load_Image_IconClick();
  void Save_Image_IconClick();
  void Zoom_In_IconClick();
  void Zoom_out_IconClick();
  void Dynamic_IconClick();
  void Setup_IconClick();
  void Definearea_IconClick();
  void Newimage_IconClick();
  void Close_ApplicationClick();
  // Tune
  void TintRGB_IconClick();
  void Tune_IconClick();
  void Convertto4_IconClick();
  void Convertto8_IconClick();
  void Convertto24_IconClick();
  void Grey_IconClick();
  // Effect
  void Sharpen_IconClick();
  void Soften_IconClick();
  void Blur_IconClick();
  void Matrix3x3_IconClick();
  void Matrix5x5_IconClick();
  void Rotate_IconClick();
  void Mirror_IconClick();
  void Extractedge_IconClick();
  void Negative_IconClick();
  void Text_IconClick();
  // Compute
  void Histogram_IconClick();
  void Rchannel_IconClick();
  void Gchannel_IconClick();
  void Bchannel_IconClick();
  void Palette_IconClick();
  void Resize_IconClick();
  void Merge_IconClick();
  void Red_point_IconClick();
  void Anchor_Point_IconClick();
  void Blue_Point_IconClick();
  void Reset_Offset_IconClick();
  void Mask_IconClick();
  void Alignoptions_IconClick();
  // Clipboard
  void CopyFull_IconClick();
  void CopySelection_IconClick();
  void Pastefull_IconClick();
  void PasteSelection_IconClick();
  void ClearClipBorad_IconClick();
  void SelectClipArea_IconClick();
  void LoadPalette_IconClick();
  void ImagetoPalette_IconClick();
  void MapChildtoMaster_IconClick();
  // Palettes
  void ChildpalettetoMasterpalette_IconClick();
  void MasterPalettetoChildpalette_IconClick();
  void MasterpaletteforcedtoChild_IconClick();
  void DisplayPalette_IconClick();
  void LoadImageasMasterPalette_IconClick();
  void LoadPalettefromFile_IconClick();
  void SavePalette_IconClick();
  // Media
  void Movie_IconClick();
  // Printer (Uprinter.cpp)
  void PrintSetup_IconClick();
  void Print_IconClick();
  void QuickPrint_IconClick();
  void PrintPreview_IconClick();
  void UpdatePreview_IconClick();
  void Actual_IconClick();
  // Tune: the spin buttons' steps (Umasterpages.cpp)
  void MainBrightnessUpClick();
  void MainBrightnessDownClick();
  void MainContrastUpClick();
  void MainContrastDownClick();

  // ---- the pad tools' page "Graphics_A" (Umastergraph.cpp) ----
  void Graphics_TabClick();
  void Spray_Colour_toolClick();
  void Spray_Hatch_toolClick();
  void Floodtoborder_toolClick();
  void FloodSurface_ToolClick();
  void RubTune_ToolClick();
  void BrushBlendTool_ToolClick();
  void CloneTool_ToolClick();
  void SelfCloneTool_ToolClick();
  void Eraser_toolClick();
  void Erasersize1Click();
  void Erasersize2Click();
  void Erasersize3Click();
  void Erasersize4Click();
  void Erasersize5Click();
  void Erasersize6Click();
  void FullUndo_ToolClick();
  void Update_toolClick();
  void Settings_toolClick();
  void Align_toolClick();
  void Pad_toMainClick();
  void Current_BrushMouseDown();
  void Current_ColourClick();
  void FloodMatchColourSampleClick();
  void Emode1Click();
  void Emode2Click();
  void Emode3Click();
  void Emode4Click();
  void Emode5Click();
  void Pmode1Click();
  void Pmode2Click();
  void Pmode3Click();
  void Pmode4Click();
  void Pmode5Click();
  // ---- components ----

  // The status bar, written by the image windows and the pad as well as by the timer.
  vcl::TPanel *STATUSBAR = nullptr;
  vcl::TLabel *Mouse = nullptr;
  vcl::TLabel *Properties = nullptr;
  vcl::TLabel *Memory = nullptr;
  vcl::TPanel *Redbuffer = nullptr;
  vcl::TPanel *Greenbuffer = nullptr;
  vcl::TPanel *Bluebuffer = nullptr;

  // The tool pads: the left page book chosen by the bottom tab set, the right page book with the
  // filters and the graphics page, and inside that the pad tools' own tab set and page book.
  QStackedWidget *Left_Pad = nullptr;
  QStackedWidget *Right_Pad = nullptr;
  QTabBar *Bottom_Tab = nullptr;
  QStackedWidget *Graphics_Pad = nullptr;
  QTabBar *Graphics_Tab = nullptr;
  vcl::TPanel *leftline = nullptr;
  vcl::TPanel *rightline = nullptr;
  // On the Tune page: one step of the active image's brightness or contrast per click.
  QWidget *MainBrightness = nullptr;
  QWidget *MainContrast = nullptr;

  // The pad's colour indicators on "Graphics Page One" (Umastergraph.cpp): the hatch brush, the
  // drawing colour and the flood sample.
  vcl::TShape *Current_Brush = nullptr;
  vcl::TPanel *Current_Colour = nullptr;
  vcl::TPanel *FloodMatchColourSample = nullptr;
  // The buttons other forms set down: the start selections and the tools the transfers choose.
  QToolButton *Erasersize6 = nullptr;
  QToolButton *Emode1 = nullptr;
  QToolButton *Pmode1 = nullptr;
  QToolButton *BrushBlendTool_Tool = nullptr;
  QToolButton *CloneTool_Tool = nullptr;
  QToolButton *SelfCloneTool_Tool = nullptr;

  vcl::TTimer *Timer = nullptr;

  vcl::TOpenDialog *DiskControl = nullptr;
  vcl::TSaveDialog *SaveDiskcontrol = nullptr;
  vcl::TPrintDialog *PrintImage = nullptr;
  vcl::TPrinterSetupDialog *PrinterSetup = nullptr;

  vcl::TMainMenu *MASTERFROM_MENU = nullptr;
  vcl::TMenuItem *File1 = nullptr;
  vcl::TMenuItem *LoadFile1 = nullptr;
  vcl::TMenuItem *SaveAs1 = nullptr;
  vcl::TMenuItem *NewImageorMask1 = nullptr;
  vcl::TMenuItem *PrinterSetup1 = nullptr;
  vcl::TMenuItem *Print = nullptr;
  vcl::TMenuItem *PrintPreview = nullptr;
  vcl::TMenuItem *ClearallBuffers1 = nullptr;
  vcl::TMenuItem *Exit1 = nullptr;
  vcl::TMenuItem *QuickExit1 = nullptr;
  vcl::TMenuItem *TerminateProgramNoWarnings1 = nullptr;
  vcl::TMenuItem *Utilities1 = nullptr;
  vcl::TMenuItem *DosShell1 = nullptr;
  vcl::TMenuItem *MUser1 = nullptr;
  vcl::TMenuItem *MUser2 = nullptr;
  vcl::TMenuItem *MUser3 = nullptr;
  vcl::TMenuItem *MUser4 = nullptr;
  vcl::TMenuItem *MUser5 = nullptr;
  vcl::TMenuItem *MUser6 = nullptr;
  vcl::TMenuItem *SetupPaths1 = nullptr;
  vcl::TMenuItem *Setup1 = nullptr;
  vcl::TMenuItem *Preferences1 = nullptr;
  vcl::TMenuItem *Window1 = nullptr;
  vcl::TMenuItem *Tile1 = nullptr;
  vcl::TMenuItem *Cascade1 = nullptr;
  vcl::TMenuItem *ArrangeIcons1 = nullptr;
  vcl::TMenuItem *MinimiseallChildren1 = nullptr;
  vcl::TMenuItem *AboutMenu1 = nullptr;
  vcl::TMenuItem *About1 = nullptr;

  vcl::TPopupMenu *MasterPopup = nullptr;
  vcl::TMenuItem *HoldActiveImage1 = nullptr;
  vcl::TMenuItem *PastetoActiveImageHold1 = nullptr;
  vcl::TMenuItem *UndotoNewImage1 = nullptr;
  vcl::TMenuItem *PastefromClipboard1 = nullptr;
  vcl::TMenuItem *PastefromClipboardtoNewImage1 = nullptr;
  vcl::TMenuItem *Import1 = nullptr;
  vcl::TMenuItem *NewImageorMask2 = nullptr;
  vcl::TMenuItem *ClearallBuffers2 = nullptr;
  vcl::TMenuItem *QuickPrint1 = nullptr;
  vcl::TMenuItem *QuickSetup = nullptr;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  void buildMainMenu();
  void buildPopupMenu();
  void buildStatusBar();
  void buildToolPads();
  // The buttons of the pads' pages and the bottom tab set's wiring (Umasterpad.cpp).
  void buildPadButtons();
  // The Printer page and the Tune page's spin buttons (Umasterpages.cpp).
  void buildPrinterAndTunePages();
  // The pad tools' pages of the right tool pad, "Graphics_A" (Umastergraph.cpp).
  void buildGraphicsPage();
  void setUndoItems(bool enabled);
};

extern TMASTERFORM *MASTERFORM;
