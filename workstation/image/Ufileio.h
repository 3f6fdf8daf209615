// What the frame's file commands share with the other loads of the program: the open and save
// dialogs, the file-type filter a name belongs to, and the steps that make a new image window
// ready for a file.
#pragma once

#include <QString>

#include "vcl.h"

class TPicBuf;

// The frame's open dialog DiskControl (also used by the master-palette loads) and its save dialog
// SaveDiskcontrol, with these filter lists (counted from 1) and their options.
vcl::TOpenDialog *FrameOpenDialog();
vcl::TSaveDialog *FrameSaveDialog();

inline const QString DiskControlFilter = QStringLiteral(
    "All Files  *.*|*.*|Tiff Files  *.Tif|*.Tif|Targa  *.Tga  |*.Tga|Bitmap  *.Bmp  |*.Bmp|Dib  *.Dib  |*.Dib|"
    "Pcx  *.Pcx|*.Pcx|Jpeg  *.Jpg|*.Jpg|FIF  *.Fif|*.Fif|Palettes Files Only |*.Pal");
// Save index k is the type of open index k + 1.
inline const QString SaveDiskcontrolFilter = QStringLiteral(
    "Tif Files no LZW|*.Tif|Targa Files|*.Tga|Bitmap Files|*.Bmp|Dib's|*.Dib|Pcx Files|*.Pcx|"
    "Jpeg Files [5..100]|*.Jpg|Palette Files Only|*.Pal");

// The extension of a name's last component, in lower case ("" for none); folders never count.
QString ExtensionOf(const QString &fileName);
// The open dialog's filter for a file name, by the extension of its last component, without
// regard to case: 2 TIFF (".tif", ".tiff"), 3 Targa, 4 bitmap, 5 DIB, 6 PCX, 7 JPEG (".jpg",
// ".jpeg"), 8 FIF, 9 palette; 1 (all files) for anything else. Only the extension counts, so a
// folder named after a type changes nothing.
int FilterIndexOf(const QString &fileName);
// Whether the name's extension is that of a JPEG file (".jpg" or ".jpeg", any case).
bool IsJpegName(const QString &fileName);

// A name as the file system knows it: a Windows-form name ("C:\...", "Z:\...") through the drive
// map, a Linux name as it is.
QString LocalFileName(const QString &name);
// A name as the program shows it: the Windows form of a Linux name; a Windows-form name as it is.
QString ShownFileName(const QString &name);

// A new image window, the frame's active child (null when it could not be made; that has been
// reported), and the image control of a window (null for a form that is no image window).
vcl::TForm *NewImageWindow();
TPicBuf *ImageControlOf(vcl::TForm *window);

// The preferences' display and load options onto a new window's image control.
void ApplyLoadOptions(TPicBuf &control);
// After a load: a palette image shows its own palette, or with automatic child mapping is mapped
// onto the master palette (with a caution when that is empty).
void LoadedPaletteStep(TPicBuf &control);
