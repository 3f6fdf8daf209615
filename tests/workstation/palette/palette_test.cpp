// The master palette: filled from an image, a palette file or the active image, applied to the
// active image, saved, and shown in the palette window; run in the real start-up.
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <array>

#include "compute/Upalette.h"
#include "frame/Umaster.h"
#include "frame/Uprogram.h"
#include "image/Ubackgnd.h"
#include "image/Udisplay.h"
#include "image/Ufileio.h"
#include "image/Uikbind.h"
#include "image/Upicbuf.h"
#include "image/Uroutine.h"
#include "settings/Uprefs.h"
#include "vcl.h"
#include "vcl_uitest.h"
#include "win.h"
#include "workstationtest.h"

using namespace vcl;

namespace {

using Table = std::array<uint32_t, 256>;

// Dither and remap share this text and the next one; their boxes differ just for a 24 bit child.
const QString kEmptyMaster = "Master \"Palette\" Image is Not Valid or Empty. OK to Continue.";
const QString kMasterNoPalette =
    "Master \"Palette\" Image does Not Have a Palette - Please Load 8 Bit Image/Palette";

// Tests call the palette routines directly. These work on two controls, the shared master image in
// BACKGROUND and the image of the active window, while ui answers their file dialogs and messages.
// Files come from a temporary folder that goes away with the fixture.
class PaletteTest : public qvtest::WorkstationTest {
protected:
  void BeforeStart() override {
    // The settings file is read during start-up, so it has to go before that for the program to
    // run on its defaults.
    QFile::remove(TIniFile(ProgramIniFile).Path());
    ASSERT_TRUE(dir.isValid());
  }
  void SetUp() override {
    WorkstationTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_NE(MASTERFORM, nullptr);
    ASSERT_NE(PALETTE, nullptr);
    ASSERT_NE(BACKGROUND, nullptr);
    // The table is a global that the grid paints from, so colours left by an earlier test are
    // wiped here.
    PaletteTable.fill(0);
  }

  QString path(const QString &name) const { return dir.filePath(name); }
  TPicBuf &master() const { return *BACKGROUND->MasterPalette; }

  static Table paletteOf(const TPicBuf &control) {
    // Starts as zeros, so entries the kit does not write compare equal between two tables. The
    // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    Table t{};
    EXPECT_EQ(ImagingKit.ikGetPalette(control.ControlHandle(), t.data()), IK_OK);
    return t;
  }

  // An image file of one colour, written by the kit.
  QString makeImage(const QString &name, int bits, uint32_t colour = 0x00336699) {
    // A control without a parent, gone when the function returns; just the file it wrote remains.
    TPicBuf maker(nullptr);
    EXPECT_EQ(ImagingKit.ikInit(maker.ControlHandle(), bits, 6, 4, colour), IK_OK);
    // The name has to be set before ikStore, which takes no path of its own.
    maker.setFileName(path(name));
    EXPECT_EQ(ImagingKit.ikStore(maker.ControlHandle()), IK_OK) << name.toStdString();
    return path(name);
  }

  // A new image window holding a blank image; its image control.
  TPicBuf &newChild(int bits, uint32_t colour = 0x00102030) {
    // The new window becomes the active image, so the routine a test calls next works on this
    // child.
    EXPECT_TRUE(CreateNewImage(bits, 8, 5, colour, "child"));
    TDISPLAY *window = ActiveImage();
    EXPECT_NE(window, nullptr);
    return *window->PicBuf1;
  }

  void fillMaster(int bits) {
    // Puts an image straight into the master control, bypassing the loading code under test.
    ASSERT_EQ(ImagingKit.ikInit(master().ControlHandle(), bits, 4, 4, 0x00808000), IK_OK);
  }

  QTemporaryDir dir;
};

TEST_F(PaletteTest, AnImageWithAPaletteBecomesTheMasterAndSetsTheRememberedFilter) {
  const QString file = makeImage("eight.BMP", 8);
  LastFilterIndex = 3;
  // The dialog answers with a Windows path, while the control is expected to hold the Linux path
  // of the same file.
  ui.ExpectOpen(win::toWindowsPath(file), 0, "Load Image to Act as Master Palette.");
  LoadImageAsMasterPalette();
  // The dialog opens on the remembered filter, 3. After the load the remembered value becomes 4,
  // following the .BMP name.
  EXPECT_EQ(ui.Questions().back().filterIndex, 3);
  ASSERT_TRUE(master().ImagePresent());
  EXPECT_EQ(master().ImageBitsPerPixel(), 8);
  EXPECT_EQ(master().FileName(), file);
  EXPECT_EQ(LastFilterIndex, 4);

  // A cancel still takes the type from the name last chosen.
  LastFilterIndex = 1;
  ui.ExpectOpen({});
  LoadImageAsMasterPalette();
  EXPECT_EQ(LastFilterIndex, 4);
  // A cancelled dialog leaves the master loaded before it in place.
  EXPECT_TRUE(master().ImagePresent());
}

TEST_F(PaletteTest, ImagesThatCannotServeAsMasterAreRefusedAndLeaveItEmpty) {
  struct Case {
    const char *what;
    QString file;
    QString box;
  };
  QFile junk(path("junk.tif"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("no image here");
  junk.close();
  const Case cases[] = {
      {"24-bit image", makeImage("true.tga", 24), "Image Loaded does not Have a Palette. - Choose OK to Continue."},
      {"no image at all", path("junk.tif"),
       "Image Loaded does not Have a Palette or is Not Valid. - Choose OK to Continue."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The master is filled first, so finding it empty afterwards shows that the refused load
    // cleared it.
    fillMaster(8);
    LastFilterIndex = 6;
    // Cleared after the preparations, so the history compared below holds just the cursor changes
    // of the load itself.
    Screen->ClearCursorHistory();
    ui.ExpectOpen(c.file).ExpectMessage(c.box);
    LoadImageAsMasterPalette();
    EXPECT_EQ(master().getInt(IKP_IMAGEPRESENT), 0);
    // A refused file does not move the remembered filter, unlike the successful load.
    EXPECT_EQ(LastFilterIndex, 6);
    EXPECT_EQ(Screen->CursorHistory(), (std::vector<int>{4, 0}));
  }
}

TEST_F(PaletteTest, SavedPaletteFileLoadsBackAsTheMaster) {
  // A 4 bit image has 16 palette entries, which is why 16 are compared at the end.
  TPicBuf &child = newChild(4, 0x000000FF);
  const Table saved = paletteOf(child);
  const QString file = path("colours.pal");
  ui.ExpectSave(win::toWindowsPath(file), 0, "Save Images Palette Only to Disk [*.Pal].");
  SaveActivePalette();
  EXPECT_EQ(ui.Questions().back().filterIndex, 7);
  EXPECT_EQ(ui.Questions().back().filter, SaveDiskcontrolFilter);
  // Saving the palette also gives the child the palette file's name.
  EXPECT_EQ(child.FileName(), file);
  ASSERT_TRUE(QFile::exists(file));

  LastFilterIndex = 2;
  ui.ExpectOpen(win::toWindowsPath(file), 0, "Load a Palette File [*.Pal] to Act as Master Palette.");
  LoadPaletteFileAsMaster();
  EXPECT_EQ(ui.Questions().back().filterIndex, 9);
  ASSERT_NE(master().getInt(IKP_IMAGEPRESENT), 0);
  // The depth of the image that carries the palette is left open, as long as it is one that has a
  // palette.
  EXPECT_LE(master().ImageBitsPerPixel(), 8);
  const Table loaded = paletteOf(master());
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(loaded[size_t(i)], saved[size_t(i)]) << "entry " << i;
  // Loading a palette file leaves the remembered image filter alone.
  EXPECT_EQ(LastFilterIndex, 2);
}

TEST_F(PaletteTest, PaletteFileTheKitRejectsLeavesTheMasterEmpty) {
  fillMaster(8);
  QFile junk(path("bad.pal"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a palette");
  junk.close();
  ui.ExpectOpen(path("bad.pal")).ExpectMessage("Non Valid Palette File Loaded. OK To Continue.");
  LoadPaletteFileAsMaster();
  EXPECT_EQ(master().getInt(IKP_IMAGEPRESENT), 0);
}

TEST_F(PaletteTest, SavingThePaletteOfA24BitImageIsRefusedBeforeTheDialog) {
  newChild(24);
  ui.ExpectMessage("The Active Image Does not Have a Palette.");
  SaveActivePalette();
  // One question is the refusal itself; a save dialog would have been the second.
  EXPECT_EQ(ui.Questions().size(), 1u);
}

TEST_F(PaletteTest, DitherAndRemapGiveTheChildTheMastersPalette) {
  fillMaster(4);
  const Table wanted = paletteOf(master());
  // Each routine gets a fresh 8 bit child, so the second cannot pass on the palette the first one
  // gave.
  for (auto map : {&DitherChildToMaster, &RemapChildToMaster}) {
    TPicBuf &child = newChild(8);
    // The palettes must differ beforehand, or the comparison below would hold without any mapping.
    ASSERT_NE(paletteOf(child), wanted);
    map();
    EXPECT_TRUE(child.ImagePresent());
    const Table got = paletteOf(child);
    // The master is 4 bit, so it settles the first 16 entries; the rest of the 8 bit child's table
    // is not compared.
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(got[size_t(i)], wanted[size_t(i)]) << "entry " << i;
  }
}

// The master is checked before the child: first that it holds an image, then that it has a
// palette. In the first case both sides are unfit, and just the message about the master may
// appear.
TEST_F(PaletteTest, DitherAndRemapRefuseInTheirOrder) {
  struct Case {
    const char *what;
    int masterBits; // 0: empty
    int childBits;  // 0: a window without an image
    QString ditherBox, remapBox;
  };
  const Case cases[] = {
      {"empty master beats a 24-bit child", 0, 24, kEmptyMaster, kEmptyMaster},
      {"24-bit master", 24, 8, kMasterNoPalette, kMasterNoPalette},
      {"24-bit child", 8, 24, "Main Display Image is 24 Bit and Cannot be Mapped to a Palette. OK to Continue.",
       "Main Display Image is 24 Bit and Cannot be Mapped to a Palette."},
      {"window without an image", 8, 0, {}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.masterBits)
      fillMaster(c.masterBits);
    else
      ImagingKit.ikClear(master().ControlHandle());
    // newChild needs a real depth, so a window without an image is made by opening an 8 bit one
    // and clearing it.
    TPicBuf &child = newChild(c.childBits ? c.childBits : 8);
    if (!c.childBits)
      ImagingKit.ikClear(child.ControlHandle());
    const Table before = c.childBits ? paletteOf(child) : Table{};
    // Drops what earlier cases asked, so the count below belongs to this case alone.
    ui.Clear();
    if (!c.ditherBox.isEmpty())
      ui.ExpectMessage(c.ditherBox);
    DitherChildToMaster();
    if (!c.remapBox.isEmpty())
      ui.ExpectMessage(c.remapBox);
    RemapChildToMaster();
    // Two boxes, one from each routine, or none at all when the window has no image.
    EXPECT_EQ(ui.Questions().size(), c.ditherBox.isEmpty() ? 0u : 2u);
    if (c.childBits) {
      EXPECT_EQ(paletteOf(child), before);
    }
  }
}

TEST_F(PaletteTest, ActiveImageBecomesTheMasterOnlyWithAPalette) {
  TPicBuf &true24 = newChild(24);
  (void)true24;
  ui.ExpectMessage("Active Child Does Not have a Palette. OK to Continue.");
  ChildToMasterPalette();
  // The refusal comes before anything is copied to the master.
  EXPECT_EQ(master().getInt(IKP_IMAGEPRESENT), 0);

  TPicBuf &child = newChild(4, 0x0000FF00);
  ChildToMasterPalette();
  ASSERT_TRUE(master().ImagePresent());
  EXPECT_EQ(master().ImageBitsPerPixel(), 4);
  EXPECT_EQ(master().ImageWidthPx(), child.ImageWidthPx());
  EXPECT_EQ(paletteOf(master()), paletteOf(child));
}

TEST_F(PaletteTest, GridShowsThePaletteRowByRowAndClearsWhatTheKitDoesNotWrite) {
  auto cellColour = [](const QImage &shot, int index) {
    // Sixteen cells to a row, and CellRect takes the column first: index 200 is column 8, row 12.
    const QRect r = PALETTE->DrawGrid1->CellRect(index % 16, index / 16);
    return shot.pixelColor(r.center());
  };
  // Red sits in the low byte of an entry, so 0x00102030 becomes red 48, green 32, blue 16.
  auto brush = [](uint32_t v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); };

  QImage shot = PALETTE->DrawGrid1->grab().toImage();
  for (int index : {0, 17, 255})
    EXPECT_EQ(cellColour(shot, index), QColor(Qt::black)) << index;

  newChild(8);
  ShowImagePalette();
  RepaintPaletteGrid();
  EXPECT_TRUE(PALETTE->Visible());
  // A copy, because showing the next palette overwrites the global table.
  const Table big = PaletteTable;
  ASSERT_NE(big[100], 0u) << "the larger palette must reach past the first row for the test to show anything";
  shot = PALETTE->DrawGrid1->grab().toImage();
  // Covers the end of the first row, the start of the second and the very last cell.
  for (int index : {0, 15, 16, 200, 255})
    EXPECT_EQ(cellColour(shot, index), brush(big[size_t(index)])) << index;

  TPicBuf &small = newChild(4, 0x000000FF);
  const Table sixteen = paletteOf(small);
  ShowImagePalette();
  RepaintPaletteGrid();
  shot = PALETTE->DrawGrid1->grab().toImage();
  for (int index = 0; index < 16; ++index)
    EXPECT_EQ(cellColour(shot, index), brush(sixteen[size_t(index)])) << index;
  // The 8 bit palette had filled these cells. The 4 bit one supplies 16 entries, so black here
  // means the rest of the table was zeroed before painting.
  for (int index : {16, 100, 255})
    EXPECT_EQ(cellColour(shot, index), QColor(Qt::black)) << index;
}

} // namespace
