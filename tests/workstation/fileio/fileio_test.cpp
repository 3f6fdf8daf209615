// Loading image files into new image windows (from the open dialog and by dropping them on the
// frame) and saving the active image, run in the real start-up with small files the kit makes.
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QImage>
#include <array>
#include <vector>

#include "frame/Umaster.h"
#include "frame/Uprogram.h"
#include "image/Ubackgnd.h"
#include "image/Ufileio.h"
#include "image/Uikbind.h"
#include "image/Upicbuf.h"
#include "settings/Uprefs.h"
#include "vcl.h"
#include "vcl_uitest.h"
#include "win.h"
#include "workstationtest.h"

using namespace vcl;

namespace {

// Only the start of the question: the tests append the image's path in Windows form, so the
// trailing space has to stay.
const QString kCloseQuestion = QStringLiteral("Please confirm you wish to close Display:- ");
const QString kCaution = QStringLiteral(
    "Caution:- \"Auto Child Map\" is Selected, however, the Master Palette is Empty. Note:- Auto Child Map Does "
    "REMAP the Image Palette if you Re-Save the Image. Use Palette Options to Load a Palette. Preferences to Set "
    "Auto Option. Choose OK to Load AS-IS.");

// Each test gets a fresh fixture, and with it its own temporary folder. The helpers write small
// files there and drive the real master form. Answers to dialogs and messages are queued on ui
// before the click that brings them up.
class FileIoTest : public qvtest::WorkstationTest {
protected:
  void BeforeStart() override {
    // Settings left in the ini file by an earlier run would change the option defaults and so the
    // results, so the file goes before start-up.
    QFile::remove(TIniFile(ProgramIniFile).Path());
    ASSERT_TRUE(dir.isValid());
  }
  void SetUp() override {
    WorkstationTest::SetUp();
    // An ASSERT that fails in the base SetUp returns only from that function, so without this
    // check the lines below would go on with forms that may not exist.
    if (HasFatalFailure())
      return;
    ASSERT_NE(MASTERFORM, nullptr);
    ASSERT_NE(PREFERENCES, nullptr);
    // Cursor changes made during start-up must not count in a test that compares the whole
    // history.
    Screen->ClearCursorHistory();
  }

  QString path(const QString &name) const { return dir.filePath(name); }

  // An image file of one colour, written by the kit.
  QString makeImage(const QString &name, int bits, int width, int height, uint32_t colour = 0x00336699) {
    // ikStore gets only the control's handle, so the file name has to be set on the control first.
    // The checks are EXPECT and not ASSERT because a fatal ASSERT needs a function returning void.
    TPicBuf maker(nullptr);
    EXPECT_EQ(ImagingKit.ikInit(maker.ControlHandle(), bits, width, height, colour), IK_OK);
    maker.setFileName(path(name));
    EXPECT_EQ(ImagingKit.ikStore(maker.ControlHandle()), IK_OK) << name.toStdString();
    return path(name);
  }
  QString makeJunk(const QString &name) {
    // The QFile closes and flushes when it goes out of scope on return, so the caller gets the
    // name of a finished file. The extension is a known one while the content is not, which makes
    // the load itself fail.
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no image at all");
    return path(name);
  }

  int windows() const { return MASTERFORM->MDIChildCount(); }
  TForm *active() const { return MASTERFORM->ActiveMDIChild(); }
  TPicBuf *activeControl() const { return ImageControlOf(active()); }

  // "Load File" with the dialog answering the file in the Windows form the real dialog gives.
  void loadFromDialog(const QString &linuxPath) {
    // The answer must be queued before the click, since the dialog is shown and answered inside
    // LoadFile1Click.
    ui.ExpectOpen(win::toWindowsPath(linuxPath), 0, "Load Image from Disk.");
    MASTERFORM->LoadFile1Click();
  }

  // Removes the folder and its files when the fixture is destroyed, so nothing written by one test
  // is seen by the next.
  QTemporaryDir dir;
};

TEST_F(FileIoTest, EachFormatLoadsFromTheDialogIntoANewWindowCaptionedWithItsName) {
  // filterIndex is the value expected after the load: the one-based place of the type in the open
  // dialog's filter, where All Files is 1, Tiff 2 and Palettes 9. The mixed case and the long
  // forms .tiff and .JPEG must give the same index as the short ones.
  struct Case {
    const char *name;
    int bits, width, height;
    int16_t filterIndex;
  };
  const Case cases[] = {
      {"four.TIF", 4, 17, 9, 2}, {"tga8.tga", 8, 12, 5, 3},  {"true.Bmp", 24, 21, 13, 4},
      {"pal8.dib", 8, 9, 30, 5}, {"rgb.pcx", 24, 16, 7, 6},  {"photo.jpg", 24, 24, 16, 7},
      {"long.tiff", 8, 5, 5, 2}, {"long.JPEG", 24, 8, 8, 7},
  };
  // Taken from the program rather than assumed, then carried from case to case. After four.TIF
  // leaves 2, the dialog for tga8.tga must open on 2, and that load leaves 3.
  int16_t remembered = LastFilterIndex;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = makeImage(c.name, c.bits, c.width, c.height);
    const int before = windows();
    Screen->ClearCursorHistory();
    loadFromDialog(file);
    ASSERT_EQ(windows(), before + 1);
    EXPECT_EQ(ui.Questions().back().filterIndex, remembered); // the dialog opened on the last type
    EXPECT_EQ(ui.Questions().back().filter,
              "All Files  *.*|*.*|Tiff Files  *.Tif|*.Tif|Targa  *.Tga  |*.Tga|Bitmap  *.Bmp  |*.Bmp|"
              "Dib  *.Dib  |*.Dib|Pcx  *.Pcx|*.Pcx|Jpeg  *.Jpg|*.Jpg|FIF  *.Fif|*.Fif|Palettes Files Only |*.Pal");
    TPicBuf *control = activeControl();
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->ImagePresent());
    EXPECT_EQ(control->ImageWidthPx(), c.width);
    EXPECT_EQ(control->ImageHeightPx(), c.height);
    EXPECT_EQ(control->ImageBitsPerPixel(), c.bits);
    // The caption shows the Windows form of the path while the control keeps the Linux one, which
    // is what the kit opens.
    EXPECT_EQ(active()->Caption(), win::toWindowsPath(file));
    EXPECT_EQ(control->FileName(), file);
    EXPECT_EQ(LastFilterIndex, c.filterIndex);
    // The whole history is compared, so the cursor must go to 4 and back to 0 exactly once per
    // load.
    EXPECT_EQ(Screen->CursorHistory(), (std::vector<int>{4, 0}));
    remembered = LastFilterIndex;
  }
}

TEST_F(FileIoTest, TheNewWindowTakesThePreferencesDisplayAndLoadOptions) {
  const QString file = makeImage("a.bmp", 24, 10, 10);
  // The want fields are kept apart from the settings because scroll bars override two of them: in
  // the last row auto scale and auto size are both set to 1, yet the control must have both off
  // and ScrollBars at 3.
  struct Case {
    const char *what;
    int assign, autoScale, autoSize, resize, fifOptions, fifScale;
    bool scrollBars;
    int wantScrollBars;
    bool wantAutoScale, wantAutoSize;
  };
  const Case cases[] = {
      {"defaults", 3, 1, 0, 3, 1, 3, false, 0, true, false},
      {"other items", 1, 0, 1, 0, 4, 2, false, 0, false, true},
      {"scroll bars win over auto scale and size", 2, 1, 1, 1, 0, 0, true, 3, false, false},
  };
  TPREFERENCES &p = *PREFERENCES;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The options are set straight on the form's controls and must be read from there at load
    // time. Earlier windows stay open, and activeControl gives the one just made.
    p.Displayassignmode->setCurrentIndex(c.assign);
    p.Displayautoscale->setCurrentIndex(c.autoScale);
    p.Displayautosize->setCurrentIndex(c.autoSize);
    p.Displayresizemode->setCurrentIndex(c.resize);
    p.Fifoptions->setCurrentIndex(c.fifOptions);
    p.Fifscale->setCurrentIndex(c.fifScale);
    p.Scrollbars->SetChecked(c.scrollBars);
    p.Fifwidth->setText("321");
    // The leading space is deliberate input: the text must still convert to 123.
    p.Fifheight->setText(" 123");
    loadFromDialog(file);
    TPicBuf *control = activeControl();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->AssignMode(), c.assign);
    EXPECT_EQ(control->AutoScale(), c.wantAutoScale);
    EXPECT_EQ(control->AutoSize(), c.wantAutoSize);
    EXPECT_EQ(control->ScrollBars(), c.wantScrollBars);
    EXPECT_EQ(control->ResizeMode(), c.resize);
    EXPECT_EQ(control->LoadOptions(), c.fifOptions);
    EXPECT_EQ(control->LoadScale(), c.fifScale);
    EXPECT_EQ(control->LoadWidth(), 321);
    EXPECT_EQ(control->LoadHeight(), 123);
  }
}

TEST_F(FileIoTest, AFileTheKitCannotReadAsksToCloseItsEmptyWindowAndKeepsTheFilter) {
  for (int answer : {int(mrNo), int(mrYes)}) {
    SCOPED_TRACE(answer == mrNo ? "kept" : "closed");
    // Both files exist and hold junk, missing.fif too. Their own types would give index 3 and 8,
    // so a failed load that changed the filter would show against the 6 set below.
    const QString file = makeJunk(answer == mrNo ? "bad.TGA" : "missing.fif");
    LastFilterIndex = 6;
    // Counted anew in each round, because the window kept after the No answer is still open when
    // the Yes round starts.
    const int before = windows();
    Screen->ClearCursorHistory();
    ui.ExpectOpen(win::toWindowsPath(file));
    ui.ExpectMessage(kCloseQuestion + win::toWindowsPath(file), answer);
    MASTERFORM->LoadFile1Click();
    // Lets a close that waits in the message queue finish before the windows are counted.
    Application->ProcessMessages();
    EXPECT_EQ(LastFilterIndex, 6);
    EXPECT_EQ(Screen->Cursor(), 0);
    if (answer == mrNo) {
      ASSERT_EQ(windows(), before + 1);
      ASSERT_NE(activeControl(), nullptr);
      EXPECT_FALSE(activeControl()->ImagePresent());
    } else {
      EXPECT_EQ(windows(), before);
    }
  }
}

TEST_F(FileIoTest, TheFilterIndexFollowsTheExtensionOnly) {
  // Only the last extension of the last path part counts. C:\TIF\A.BMP gives 4 despite its folder,
  // and archive.tif.gz and C:\photo.tif\readme both fall back to 1, as does an empty name.
  const std::pair<const char *, int> cases[] = {
      {"C:\\IMG\\PHOTO.TIF", 2},      {"C:\\TIF\\A.BMP", 4},      {"c:\\img\\photo.jpg", 7},
      {"/home/me/jpg/photo.bmp", 4},  {"/x/scan.tiff", 2},        {"/x/shot.JPEG", 7},
      {"a.Tga", 3},                   {"a.dib", 5},               {"a.PCX", 6},
      {"a.Fif", 8},                   {"C:\\PAL\\a.pal", 9},      {"C:\\photo.tif\\readme", 1},
      {"/x/archive.tif.gz", 1},       {"noextension", 1},         {"", 1},
  };
  for (const auto &[name, index] : cases)
    EXPECT_EQ(FilterIndexOf(name), index) << name;

  // A cancelled dialog still takes the type from the name chosen last.
  const QString tif = makeImage("x.tif", 24, 4, 4);
  loadFromDialog(tif);
  // A value that neither the tif nor a cancel would leave by itself, so the 2 below can only come
  // from working out the index again from x.tif.
  LastFilterIndex = 5;
  ui.ExpectOpen({});
  MASTERFORM->LoadFile1Click();
  EXPECT_EQ(LastFilterIndex, 2);
}

TEST_F(FileIoTest, SaveAsStartsOnTheTypeOfTheLastLoadAndTurnsFifAndPalettesIntoTif) {
  // With no image window open nothing is asked.
  MASTERFORM->SaveAs1Click();
  ASSERT_TRUE(ui.Questions().empty());

  // An 8-bit image, because the same control is stored as a palette file further down and a
  // true-colour image has no palette to store.
  loadFromDialog(makeImage("x.bmp", 8, 4, 4));
  struct Case {
    int16_t remembered;
    int saveIndex;
    int16_t after;
  };
  // The save list has no All Files entry, so its index is one less than the remembered one: Bmp is
  // 4 when loading and 3 when saving. Fif (8) and palettes (9) become Tif, 1 in the save list, and
  // the remembered index itself changes to 2.
  const Case cases[] = {{1, 0, 1}, {2, 1, 2}, {4, 3, 4}, {7, 6, 7}, {8, 1, 2}, {9, 1, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.remembered);
    LastFilterIndex = c.remembered;
    // The empty answer cancels the dialog, so the loop checks what is proposed without writing a
    // file.
    ui.ExpectSave({}, 0, "Save Image to Disk as File Type...");
    MASTERFORM->SaveAs1Click();
    EXPECT_EQ(ui.Questions().back().filterIndex, c.saveIndex);
    EXPECT_EQ(ui.Questions().back().filter,
              "Tif Files no LZW|*.Tif|Targa Files|*.Tga|Bitmap Files|*.Bmp|Dib's|*.Dib|Pcx Files|*.Pcx|"
              "Jpeg Files [5..100]|*.Jpg|Palette Files Only|*.Pal");
    EXPECT_EQ(LastFilterIndex, c.after);
  }

  // A palette file loads as an image of its entries; the next save proposes Tif and so does
  // the open dialog after it.
  TPicBuf *control = activeControl();
  // Storing under a .pal name writes the palette instead of the picture. The control is fetched
  // before the next load, which makes another window the active one.
  control->setFileName(path("colours.pal"));
  ASSERT_EQ(ImagingKit.ikStore(control->ControlHandle()), IK_OK);
  loadFromDialog(path("colours.pal"));
  ASSERT_EQ(LastFilterIndex, 9);
  ui.ExpectSave({});
  MASTERFORM->SaveAs1Click();
  EXPECT_EQ(ui.Questions().back().filterIndex, 1);
  ui.ExpectOpen({});
  MASTERFORM->LoadFile1Click();
  EXPECT_EQ(ui.Questions().back().filterIndex, 2);
}

TEST_F(FileIoTest, SaveAsWritesEveryTypeTheKitReadsBackWithTheJpegQualityOnlyForJpeg) {
  loadFromDialog(makeImage("source.bmp", 8, 19, 11, 0x000000FF));
  TPicBuf *control = activeControl();
  ASSERT_NE(control, nullptr);
  const QString caption = active()->Caption();
  // The quality is read from the caption of this label, so 42 must turn up as the compression of
  // the two Jpeg names.
  PREFERENCES->Jpeglabel->SetCaption("42");
  ASSERT_TRUE(QDir(dir.path()).mkdir("jpg"));
  struct Case {
    QString name;
    int compression;
  };
  // The order matters: out.dib and its like before the Jpegs show 0, and jpg/out.bmp straight
  // after them shows that the 42 does not stick to the control and that a folder called jpg does
  // not count as the type.
  const Case cases[] = {{"out.Tif", 0},      {"out.tga", 0},         {"out.BMP", 0}, {"out.dib", 0},
                        {"out.pcx", 0},      {"out.jpg", 42},        {"out.JPEG", 42},
                        {"jpg/out.bmp", 0},  {"out.tiff", 0},        {"out.pal", 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const QString file = path(c.name);
    Screen->ClearCursorHistory();
    ui.ExpectSave(win::toWindowsPath(file));
    MASTERFORM->SaveAs1Click();
    EXPECT_EQ(control->ImageCompression(), c.compression);
    EXPECT_EQ(Screen->CursorHistory(), (std::vector<int>{4, 0}));
    // Saving under another name leaves the window's caption on the file it was loaded from.
    EXPECT_EQ(active()->Caption(), caption);
    // A separate control reads the file from disk, so the check does not rest on the picture still
    // held by the window.
    TPicBuf reader(nullptr);
    reader.setFileName(file);
    ASSERT_EQ(ImagingKit.ikLoad(reader.ControlHandle()), IK_OK);
    if (c.name.endsWith(".pal")) {
      EXPECT_EQ(reader.ImageWidthPx(), 16); // the palette's entries, 16 a row
    } else {
      EXPECT_EQ(reader.ImageWidthPx(), 19);
      EXPECT_EQ(reader.ImageHeightPx(), 11);
    }
  }
}

// Every pixel of the picture as the kit gives it: 0xRRGGBB, or for a palette image its index
// followed by the palette.
std::vector<uint32_t> pixelsOf(TPicBuf &control) {
  std::vector<uint32_t> all;
  // The buffer has the fixed size the kit uses for a scan line, not the width of the image. Pixels
  // start at element 1, which is why x runs from 1 up to and including the width.
  std::vector<IkPixel> line(IK_SCANLINE_ELEMENTS);
  for (int y = 0; y < control.ImageHeightPx(); ++y) {
    EXPECT_EQ(ImagingKit.ikGetScanLine(control.ControlHandle(), y, line.data()), IK_OK);
    for (int x = 1; x <= control.ImageWidthPx(); ++x)
      all.push_back(uint32_t(line[x].r) << 16 | uint32_t(line[x].g) << 8 | line[x].b);
  }
  if (control.ImageBitsPerPixel() <= 8) {
    // Zeroed first, so entries the kit might leave untouched compare equal between two images. A
    // 37 by 23 image of 8 bits gives 851 pixels plus 256 entries, 1107 values.
    std::array<uint32_t, 256> palette{};
    EXPECT_EQ(ImagingKit.ikGetPalette(control.ControlHandle(), palette.data()), IK_OK);
    all.insert(all.end(), palette.begin(), palette.end());
  }
  return all;
}

TEST_F(FileIoTest, AnImageSavedInEachLosslessTypeReloadsWithItsPixelsAndDepth) {
  // A picture of many colours (24-bit) and one of 256 palette entries (8-bit), of an odd width
  // so that rows are padded in the files.
  QImage rgb(37, 23, QImage::Format_RGB888);
  // Red, green and blue follow different formulas, so swapped channels or shifted rows would show.
  // A bmp row here is 111 bytes padded to 112, and 37 padded to 40 for the palette image.
  for (int y = 0; y < rgb.height(); ++y)
    for (int x = 0; x < rgb.width(); ++x)
      rgb.setPixelColor(x, y, QColor(x * 7 % 256, y * 11 % 256, (x * y + 3) % 256));
  QImage pal(37, 23, QImage::Format_Indexed8);
  QList<QRgb> table;
  for (int i = 0; i < 256; ++i)
    table << qRgb(i, (i * 3) % 256, 255 - i);
  pal.setColorTable(table);
  // The index counts on through the rows and wraps at 256, so the 851 pixels use all the palette
  // entries.
  for (int y = 0; y < pal.height(); ++y)
    for (int x = 0; x < pal.width(); ++x)
      pal.setPixel(x, y, (x + y * pal.width()) % 256);
  ASSERT_TRUE(rgb.save(path("rgb.bmp")));
  ASSERT_TRUE(pal.save(path("pal.bmp")));
  for (const auto &[source, bits] : {std::pair{QString("rgb.bmp"), 24}, std::pair{QString("pal.bmp"), 8}}) {
    SCOPED_TRACE(source.toStdString());
    loadFromDialog(path(source));
    TPicBuf *control = activeControl();
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(control->ImageBitsPerPixel(), bits);
    const std::vector<uint32_t> shown = pixelsOf(*control);
    // Fatal, because the samples below index into the vector.
    ASSERT_EQ(shown.size(), 37u * 23u + (bits == 8 ? 256 : 0));
    // Checks the kit's reading against Qt's at the first pixel, the end of the first row, one
    // inside and the last. For i = 412, x is 5 and y is 11: the 24-bit value is 0x23793A, and the
    // 8-bit index 156 sits in the red byte as 0x9C0000.
    for (int i : {0, 36, 37 * 11 + 5, 37 * 23 - 1})
      EXPECT_EQ(shown[i], bits == 24 ? rgb.pixel(i % 37, i / 37) & 0xFFFFFF : uint32_t(pal.pixelIndex(i % 37, i / 37)) << 16) << i;
    // Jpeg is left out because its compression is lossy and would not give back equal pixels.
    for (const QString type : {"tif", "tga", "bmp", "dib", "pcx"}) {
      SCOPED_TRACE(type.toStdString());
      // The depth is part of the name, so out24.tif and out8.tif do not overwrite each other.
      const QString file = path("out" + QString::number(bits) + "." + type);
      ui.ExpectSave(win::toWindowsPath(file));
      MASTERFORM->SaveAs1Click();
      TPicBuf reader(nullptr);
      reader.setFileName(file);
      ASSERT_EQ(ImagingKit.ikLoad(reader.ControlHandle()), IK_OK);
      EXPECT_EQ(reader.ImageBitsPerPixel(), bits);
      EXPECT_TRUE(pixelsOf(reader) == shown);
    }
  }
}

TEST_F(FileIoTest, ASaveThatWritesNothingIsReported) {
  loadFromDialog(makeImage("rgb.bmp", 24, 6, 6));
  const QString failures[] = {
      path("rgb.pal"),               // a true-colour image has no palette to store
      path("nofolder/out.bmp"),      // no such folder
      path("out.fif"),               // a type that cannot be written
      path("out"),                   // no type at all
  };
  for (const QString &file : failures) {
    SCOPED_TRACE(file.toStdString());
    ui.ExpectSave(file);
    // Four different causes must end in this same message, with no file left behind and the cursor
    // back at 0.
    ui.ExpectMessage("Save As Error - Code UMaster 773. OK to Continue.");
    MASTERFORM->SaveAs1Click();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(Screen->Cursor(), 0);
  }
}

TEST_F(FileIoTest, DroppedFilesOpenOneWindowEachWithWholeNames) {
  // Far longer than the 79 characters a name once had room for.
  const QString deep = dir.path() + "/" + QString(60, 'd') + "/" + QString(40, 'e');
  ASSERT_TRUE(QDir().mkpath(deep));
  const QString good1 = makeImage("first.bmp", 24, 7, 3);
  const QString bad = makeJunk("second.tif");
  // makeImage puts the temporary folder in front of the name it gets, so the deep folder is made
  // relative to it here; path(good2) below gives the full name again.
  const QString good2 = QDir(dir.path()).relativeFilePath(deep) + "/third.pcx";
  makeImage(good2, 24, 5, 8);
  const QString longName = path(good2);
  ASSERT_GT(longName.size(), 79);
  LastFilterIndex = 3;
  // The unreadable file stands in the middle: answering Yes closes its window, and loading must
  // still go on to the third file.
  ui.ExpectMessage(kCloseQuestion + win::toWindowsPath(bad), mrYes);
  Screen->ClearCursorHistory();
  MASTERFORM->LoadDroppedFiles({good1, bad, longName});
  Application->ProcessMessages();
  ASSERT_EQ(windows(), 2);
  QStringList captions;
  for (int i = 0; i < windows(); ++i) {
    captions << MASTERFORM->MDIChildren(i)->Caption();
    EXPECT_TRUE(ImageControlOf(MASTERFORM->MDIChildren(i))->ImagePresent());
  }
  EXPECT_TRUE(captions.contains(win::toWindowsPath(good1)));
  EXPECT_TRUE(captions.contains(win::toWindowsPath(longName)));
  // Only third.pcx is 8 pixels high, so the last file dropped is the active window.
  EXPECT_EQ(activeControl()->ImageHeightPx(), 8);
  // Unlike a load from the dialog, a drop leaves the remembered type alone; a bmp chosen in the
  // dialog would have made it 4.
  EXPECT_EQ(LastFilterIndex, 3);
  // One pair per file, the unreadable one included.
  EXPECT_EQ(Screen->CursorHistory(), (std::vector<int>{4, 0, 4, 0, 4, 0}));
}

TEST_F(FileIoTest, AFailedLoadIsReportedAndTheWindowAlreadyMadeStaysAsItWas) {
  const QString a = makeImage("a.bmp", 24, 4, 4);
  const QString b = makeImage("b.bmp", 24, 4, 4);
  // Text that is no number makes the load fail while the options are being set, even though the
  // file is a good bmp. The window exists by then, so it stays with its interim caption and no
  // image.
  PREFERENCES->Fifwidth->setText("wide");
  LastFilterIndex = 4;

  ui.ExpectOpen(win::toWindowsPath(a));
  ui.ExpectMessage("Load Error - Code UMaster 697. OK to Continue.");
  MASTERFORM->LoadFile1Click();
  ASSERT_EQ(windows(), 1);
  EXPECT_EQ(active()->Caption(), "Loading......");
  EXPECT_FALSE(activeControl()->ImagePresent());
  EXPECT_EQ(Screen->Cursor(), 0);
  EXPECT_EQ(LastFilterIndex, 4);

  // A drop gives up on the files after the one that failed.
  ui.ExpectMessage("Load Error - Code UMaster 538. OK to Continue.");
  MASTERFORM->LoadDroppedFiles({a, b});
  // One window from the dialog and one for the first dropped file; a window for the second would
  // make it three.
  EXPECT_EQ(windows(), 2);
  EXPECT_EQ(Screen->Cursor(), 0);
}

TEST_F(FileIoTest, AutoMappingCautionsOnAnEmptyMasterAndOtherwiseDithersOntoIt) {
  const QString eight = makeImage("eight.bmp", 8, 6, 6, 0x000080FF);
  const QString four = makeImage("four.bmp", 4, 6, 6, 0x0000FF00);
  const QString rgb = makeImage("rgb.bmp", 24, 6, 6);
  PREFERENCES->AutoMapChildren->SetChecked(true);

  // Empty master: one caution for each palette image, none for a true-colour one.
  ui.ExpectMessage(kCaution);
  ui.ExpectMessage(kCaution);
  MASTERFORM->LoadDroppedFiles({eight, rgb, four});
  EXPECT_EQ(windows(), 3);
  // Both cautions have been used up, so the two palette images asked once each.
  EXPECT_EQ(ui.Pending(), 0);

  // A grey master palette: the new image is dithered onto it without a word.
  TPicBuf *master = BACKGROUND->MasterPalette.get();
  // The master starts as a 24-bit grey picture and ikGrayScale turns it into an 8-bit one, which
  // gives it the palette that the dither needs.
  ASSERT_EQ(ImagingKit.ikInit(master->ControlHandle(), 24, 16, 16, 0x00808080), IK_OK);
  ASSERT_EQ(ImagingKit.ikGrayScale(master->ControlHandle()), IK_OK);
  ASSERT_EQ(master->ImageBitsPerPixel(), 8);
  loadFromDialog(eight);
  TPicBuf *control = activeControl();
  ASSERT_NE(control, nullptr);
  std::array<uint32_t, 256> masterPalette{}, imagePalette{};
  ImagingKit.ikGetPalette(master->ControlHandle(), masterPalette.data());
  ImagingKit.ikGetPalette(control->ControlHandle(), imagePalette.data());
  // All 256 entries must match: the image takes over the master's palette and does not keep its
  // own.
  EXPECT_EQ(imagePalette, masterPalette);

  // A master without a palette is refused by the dither's own check.
  ASSERT_EQ(ImagingKit.ikInit(master->ControlHandle(), 24, 4, 4, 0), IK_OK);
  ui.ExpectOpen(eight);
  ui.ExpectMessage("Master \"Palette\" Image does Not Have a Palette - Please Load 8 Bit Image/Palette");
  MASTERFORM->LoadFile1Click();
  // Refusing the dither does not undo the load: the image stays in its window.
  EXPECT_TRUE(activeControl()->ImagePresent());
}

} // namespace
