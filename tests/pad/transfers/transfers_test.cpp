// The transfers between image windows and the pad, the transfer bar and the clipboard import,
// driven through the real start-up under the scripted Ui: pixels that make the round trip, the
// caption, the cursor and the transfer file, the failure paths and the bar's docking and dragging.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <array>
#include <functional>
#include <vector>

#include "Ugfunct.h"
#include "Ugmain.h"
#include "Ugtrans.h"
#include "frame/Umaster.h"
#include "frame/Uprogram.h"
#include "frame/Usplash.h"
#include "image/Ubackgnd.h"
#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "image/Uroutine.h"
#include "vcl.h"
#include "vcl_canvas.h"
#include "vcl_uitest.h"
#include "win.h"
#include "workstationtest.h"

using namespace vcl;

namespace {

const QString Title = "Image Lumagrain Zenix";
// The caption while a transfer runs. A successful transfer puts Title back, but a plain transfer
// that fails leaves this text standing.
const QString Phase = "Image Lumagrain Zenix >>>>[ Pad Initialisation Phase ]";

// The fixture makes image windows with known pixels, sends them through the transfer functions or
// the bar's buttons, and reads the result back as plain colour lists. Both colours overloads go
// row by row from the top left, so a list taken from an image control can be compared directly
// with one taken from a pad picture.
class TransfersTest : public qvtest::WorkstationTest {
protected:
  void SetUp() override {
    WorkstationTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_NE(Transfers, nullptr);
    ASSERT_NE(Main, nullptr);
    // Start-up may have changed the cursor, so the history is emptied and then holds only what the
    // test itself causes.
    Screen->ClearCursorHistory();
  }

  // A new image window of the depth whose pixels differ along both axes: palette indexes for the
  // indexed depths, colours for 24 bits.
  TPicBuf *patterned(int bits, int w = 23, int h = 17) {
    // Returns null when the window cannot be made, which is why callers check the result.
    // Otherwise the new window is the active one, and the returned control belongs to it and goes
    // when it closes.
    if (!CreateNewImage(bits, w, h, clSilver, "Source"))
      return nullptr;
    TPicBuf *image = ActiveImage()->PicBuf1;
    // An indexed depth has 1 << bits entries: 2, 16 or 256. At 4 bits the pixel x = 5, y = 4 gets
    // the index (5 + 4 * 3) % 16 = 1, which keeps each index inside the palette.
    const int colours = bits == 24 ? 256 : 1 << bits;
    std::vector<IkPixel> line(IK_SCANLINE_ELEMENTS);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // The pixels of a scan line start at element 1, so pixel x lives at x + 1. The buffer has
        // the kit's fixed length, whatever the width of the image.
        IkPixel &p = line[size_t(x + 1)];
        if (bits == 24)
          p = IkPixel{uint8_t(x * 11), uint8_t(y * 13), uint8_t((x * y) & 0xFF), 0};
        else
          p = IkPixel{uint8_t((x + y * 3) % colours), 0, 0, 0};
      }
      EXPECT_EQ(ImagingKit.ikPutScanLine(image->ControlHandle(), y, line.data()), IK_OK);
    }
    return image;
  }
  // The colour of every pixel, whatever the depth.
  static std::vector<TColor> colours(TPicBuf *image) {
    const int w = image->ImageWidthPx(), h = image->ImageHeightPx();
    std::array<uint32_t, 256> palette{};
    // Up to 8 bits the red field of a pixel holds a palette index, and the colour has to be looked
    // up. At 24 bits the three fields are the colour itself.
    const bool indexed = image->ImageBitsPerPixel() <= 8;
    if (indexed) {
      EXPECT_EQ(ImagingKit.ikGetPalette(image->ControlHandle(), palette.data()), IK_OK);
    }
    std::vector<TColor> out;
    std::vector<IkPixel> line(IK_SCANLINE_ELEMENTS);
    for (int y = 0; y < h; ++y) {
      EXPECT_EQ(ImagingKit.ikGetScanLine(image->ControlHandle(), y, line.data()), IK_OK);
      for (int x = 0; x < w; ++x) {
        const IkPixel &p = line[size_t(x + 1)];
        // The mask drops the palette entry's top byte, which RGB leaves at zero. Without it, equal
        // colours from an indexed and a true-colour image could compare as different.
        out.push_back(indexed ? palette[p.r] & 0xFFFFFF : RGB(p.r, p.g, p.b));
      }
    }
    return out;
  }
  // The list carries no dimensions: 23 x 17 and 17 x 23 both give 391 entries. The round-trip test
  // therefore checks width and height separately.
  static std::vector<TColor> colours(TImage *picture) {
    const TCanvas &c = picture->Canvas();
    std::vector<TColor> out;
    for (int y = 0; y < picture->Picture()->Height(); ++y)
      for (int x = 0; x < picture->Picture()->Width(); ++x)
        out.push_back(c.Pixels(x, y));
    return out;
  }
  static QImage pixels(TImage *image) { return image->Picture()->Bitmap()->Image().copy(); }
  static bool transferFileExists() {
    // The pattern accepts any extension, and the filter counts plain files only, so a folder of
    // that name is not taken for a leftover transfer file.
    const QDir dir(win::toLinuxPath(GetScratchDir()));
    return !dir.entryList({"qwelmarp.*"}, QDir::Files).isEmpty();
  }
  QToolButton *bar(const char *name) {
    auto *b = Transfers->findChild<QToolButton *>(name);
    EXPECT_NE(b, nullptr) << name;
    return b;
  }
  static void mouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at) {
    // The button that changed and the buttons held during the event are separate arguments. A
    // release names the left button but no longer holds it, and a move names none. sendEvent
    // delivers at once, so the effect can be checked on the next line.
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  }
};

TEST_F(TransfersTest, PixelsComeBackUnchangedFromEveryDepth) {
  for (int bits : {1, 4, 8, 24}) {
    SCOPED_TRACE(bits);
    TPicBuf *source = patterned(bits);
    ASSERT_NE(source, nullptr);
    const std::vector<TColor> expected = colours(source);
    // Cleared again for each depth, after the window has been made, so that the history below
    // belongs to a single transfer.
    Screen->ClearCursorHistory();
    TransferImageToPad(source, Main->MainImage);
    // Indexed images arrive as their colours.
    EXPECT_EQ(Main->MainImage->Picture()->Width(), 23);
    EXPECT_EQ(Main->MainImage->Picture()->Height(), 17);
    EXPECT_EQ(colours(Main->MainImage), expected);
    // The transfer sets cursor 4 while it works and returns to 0, with no further change between
    // or after.
    EXPECT_EQ(Screen->CursorHistory(), (std::vector<int>{4, 0}));
    EXPECT_EQ(MASTERFORM->Caption(), Title);
    EXPECT_FALSE(transferFileExists());
    // The control keeps the name of the deleted file and no compression.
    EXPECT_TRUE(source->FileName().endsWith("qwelmarp.BMP")) << source->FileName().toStdString();
    EXPECT_EQ(source->ImageCompression(), 0);

    // Back into a new window: the pad's picture is a true-colour bitmap, so 24 bits come back.
    ASSERT_TRUE(CreateNewImage(8, 5, 5, clSilver, "Back"));
    TPicBuf *back = ActiveImage()->PicBuf1;
    back->setAssignMode(0);
    TransferPadToImage(back, Main->MainImage);
    EXPECT_EQ(back->ImageBitsPerPixel(), 24);
    EXPECT_EQ(colours(back), expected);
    EXPECT_FALSE(transferFileExists());
  }
  EXPECT_TRUE(ui.Questions().empty());
}

TEST_F(TransfersTest, AnEmptyControlMovesNothing) {
  ASSERT_TRUE(CreateNewImage(24, 10, 10, clSilver, "Empty"));
  TPicBuf *empty = ActiveImage()->PicBuf1;
  // Clearing leaves the window and its control in place but without an image, a different case
  // from having no window at all.
  ASSERT_EQ(ImagingKit.ikClear(empty->ControlHandle()), IK_OK);
  Main->MainImage->Picture()->Bitmap()->SetSize(3, 3);
  const QImage before = pixels(Main->MainImage);
  MASTERFORM->SetCaption(Title);
  Screen->ClearCursorHistory();
  TransferImageToPad(empty, Main->MainImage);
  EXPECT_EQ(pixels(Main->MainImage), before);
  // An empty history shows that the transfer gave up before it touched the cursor, and not that it
  // set the cursor and put it back.
  EXPECT_TRUE(Screen->CursorHistory().empty());
  // The bar's pad button still runs its other steps.
  bar("ToPad_Transfers")->click();
  EXPECT_TRUE(Main->Visible());
  // The button copies the pad's picture to UndoImage even though no image arrived, so undo then
  // holds the old 3 x 3 picture.
  EXPECT_EQ(pixels(Main->UndoImage), before);
  EXPECT_TRUE(ui.Questions().empty());
}

TEST_F(TransfersTest, AnUnwritableScratchFolderGivesTheCodedTextsAndTheCursorReturns) {
  TPicBuf *source = patterned(24);
  ASSERT_NE(source, nullptr);
  Main->MainImage->Picture()->Bitmap()->SetSize(4, 4);
  const QImage before = pixels(Main->MainImage);
  // A file where the private folder should be: it can be neither made nor written into.
  const QString folder = win::toLinuxPath(GetScratchDir());
  // The folder has to go first, because a file cannot be created at a path where a folder stands.
  ASSERT_TRUE(QDir(folder).removeRecursively());
  QFile blocker(folder);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();

  const QString noFolder = "Graphics Pad Error - Unable to determine \"Scratch Directory\".";
  // One failed transfer gives two messages in this order: the reason from the folder lookup, then
  // the text with the code of the transfer. Both answers must be queued before the call.
  ui.ExpectMessage(noFolder);
  ui.ExpectMessage("Transfer failed - Code UGfunct 199. OK to Continue.");
  Screen->ClearCursorHistory();
  TransferImageToPad(source, Main->MainImage);
  EXPECT_EQ(Screen->Cursor(), 0);
  EXPECT_EQ(Screen->CursorHistory().back(), 0);
  EXPECT_EQ(pixels(Main->MainImage), before);
  // The phase text stays after a failure, as the failure leaves it.
  EXPECT_EQ(MASTERFORM->Caption(), Phase);

  ui.ExpectMessage(noFolder);
  // The way back to the image reports 218 where the way to the pad reports 199, so the text tells
  // which direction failed.
  ui.ExpectMessage("Transfer failed - Code UGfunct 218. OK to Continue.");
  TransferPadToImage(source, Main->MainImage);
  EXPECT_EQ(Screen->Cursor(), 0);

  // A tune whose transfers fail still restores the caption and the cursor.
  ui.ExpectMessage(noFolder);
  ui.ExpectMessage("Transfer failed - Code UGfunct 199. OK to Continue.");
  ui.ExpectMessage(noFolder);
  ui.ExpectMessage("Transfer failed - Code UGfunct 199. OK to Continue.");
  // The tune makes two transfers and goes on to the second when the first has failed. That gives
  // two pairs of messages, both with 199, as both go towards the pad.
  TuneToPad(source, 0.75, 0, 0);
  // Unlike the plain transfer above, the tune sets the caption back to Title even after a failure.
  EXPECT_EQ(MASTERFORM->Caption(), Title);
  EXPECT_EQ(Screen->Cursor(), 0);
  // The file has to go, or the scratch folder could not be made again at this path.
  QFile::remove(folder);
}

TEST_F(TransfersTest, TheBlendTransferSetsUpTheBrushBlendWithoutShowingThePad) {
  TPicBuf *red = patterned(24, 12, 9);
  ASSERT_NE(red, nullptr);
  // ikAssign takes the destination first and the source second, so the new image ends up in
  // Redbuffer.
  ASSERT_EQ(ImagingKit.ikAssign(BACKGROUND->Redbuffer->ControlHandle(), 0, red->ControlHandle(), 0), IK_OK);
  ASSERT_TRUE(CreateNewImage(24, 12, 9, clBlue, "Blue"));
  TPicBuf *blue = ActiveImage()->PicBuf1;
  ASSERT_EQ(ImagingKit.ikAssign(BACKGROUND->Bluebuffer->ControlHandle(), 0, blue->ControlHandle(), 0), IK_OK);
  Main->Hide();
  TransferBlendToPad();
  // Redbuffer becomes the picture on the pad and Bluebuffer the one the brush reads from, so the
  // two must not be exchanged. The patterned red image and the plain blue one make a swap visible.
  EXPECT_EQ(colours(Main->MainImage), colours(red));
  EXPECT_EQ(colours(Main->CloneImage), colours(blue));
  EXPECT_EQ(pixels(Main->UndoImage), pixels(Main->MainImage));
  EXPECT_EQ(Main->PadTool, 9);
  EXPECT_EQ(Main->MainImage->Cursor(), 5);
  // The tool number and cursor are set for the brush blend, but its button stays up. TuneToPad, in
  // contrast, also puts the button down.
  EXPECT_FALSE(MASTERFORM->BrushBlendTool_Tool->isChecked());
  EXPECT_FALSE(Main->Visible());
  EXPECT_EQ(Screen->Cursor(), 0);
  EXPECT_TRUE(ui.Questions().empty());
}

TEST_F(TransfersTest, TunesPutATunedCopyBesideTheImage) {
  TPicBuf *image = patterned(24, 16, 12);
  ASSERT_NE(image, nullptr);
  const std::vector<TColor> original = colours(image);
  for (int kind = 0; kind <= 5; ++kind) {
    SCOPED_TRACE(kind);
    Main->Hide();
    MASTERFORM->BrushBlendTool_Tool->setChecked(false);
    // Kinds 0 to 4 must change the pixels, and 5 lies just past them. The third argument is 5 from
    // kind 3 on and 0 below that.
    TuneToPad(image, 0.75, kind >= 3 ? 5 : 0, uint8_t(kind));
    EXPECT_EQ(colours(Main->MainImage), original);
    if (kind <= 4)
      EXPECT_NE(colours(Main->CloneImage), original);
    else
      EXPECT_EQ(colours(Main->CloneImage), original) << "an unknown kind copies unchanged";
    EXPECT_EQ(pixels(Main->UndoImage), pixels(Main->MainImage));
    EXPECT_EQ(Main->PadTool, 9);
    EXPECT_TRUE(MASTERFORM->BrushBlendTool_Tool->isChecked());
    EXPECT_TRUE(Main->Visible());
    // The tune leaves no image behind in Scratch, so one call cannot feed its result to the next.
    EXPECT_FALSE(BACKGROUND->Scratch->ImagePresent());
    EXPECT_EQ(MASTERFORM->Caption(), Title);
    // The pad receives the original and CloneImage the tuned copy, while the control that was
    // passed in must keep its pixels.
    EXPECT_EQ(colours(image), original) << "the image itself is not tuned";
  }
  // A control without an image fails at the copy: the tune's own text, caption and cursor back.
  ASSERT_EQ(ImagingKit.ikClear(image->ControlHandle()), IK_OK);
  ui.ExpectMessage("Transfer failed - Code UGrountine 289. OK to Continue.");
  TuneToPad(image, 0.75, 0, 0);
  EXPECT_EQ(MASTERFORM->Caption(), Title);
  EXPECT_EQ(Screen->Cursor(), 0);
}

TEST_F(TransfersTest, TheBarsButtonsNeedAnImageWindow) {
  Main->Hide();
  Main->MainImage->Picture()->Bitmap()->SetSize(5, 5);
  const QImage before = pixels(Main->MainImage);
  // No image window exists in this test, so these five have no source. They must stop before
  // showing the pad, choosing a tool or filling a buffer.
  for (const char *name : {"ToBlender_Transfers", "ToClone_Transfers", "ToCloneSelf_Transfers",
                           "BlendSource_Transfers", "BlendDistination_Transfers"})
    bar(name)->click();
  EXPECT_FALSE(Main->Visible());
  EXPECT_EQ(Main->PadTool, 0);
  EXPECT_FALSE(BACKGROUND->Redbuffer->ImagePresent());
  // ToPad_Transfers is the exception: it shows the pad with its old picture even when there is
  // nothing to transfer.
  bar("ToPad_Transfers")->click();
  EXPECT_TRUE(Main->Visible());
  EXPECT_EQ(pixels(Main->MainImage), before);
  EXPECT_TRUE(ui.Questions().empty());
}

TEST_F(TransfersTest, TheBarsButtonsSetUpTheirTools) {
  TPicBuf *image = patterned(24, 14, 11);
  ASSERT_NE(image, nullptr);
  const std::vector<TColor> original = colours(image);

  bar("ToPad_Transfers")->click();
  EXPECT_TRUE(Main->Visible());
  EXPECT_EQ(colours(Main->MainImage), original);
  EXPECT_EQ(pixels(Main->UndoImage), pixels(Main->MainImage));

  // One row for each clone button: the tool number it sets, the frame button it must press, and
  // whether CloneImage receives the picture too.
  struct Row {
    const char *button;
    int tool;
    QToolButton *down;
    bool cloneCopied;
  };
  const std::vector<Row> rows = {{"ToClone_Transfers", 10, MASTERFORM->CloneTool_Tool, true},
                                 {"ToCloneSelf_Transfers", 11, MASTERFORM->SelfCloneTool_Tool, false}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.button);
    Main->Hide();
    // The pad gets 2 x 2 and the clone picture 3 x 3, neither of them the image's 14 x 11. A copy
    // that is left out, or one that should not happen, then shows in the comparisons below.
    Main->MainImage->Picture()->Bitmap()->SetSize(2, 2);
    Main->CloneImage->Picture()->Bitmap()->SetSize(3, 3);
    // Both page selectors start away from the graphics page, so the check of tab 4 and Graphics_A
    // proves that the button itself switched them.
    MASTERFORM->Bottom_Tab->setCurrentIndex(0);
    MASTERFORM->Right_Pad->setCurrentIndex(0);
    bar(row.button)->click();
    EXPECT_EQ(colours(Main->MainImage), original);
    EXPECT_EQ(pixels(Main->UndoImage), pixels(Main->MainImage));
    // Compares whether the pictures match with whether they should. The self-clone row therefore
    // fails if CloneImage was overwritten, instead of leaving that unchecked.
    EXPECT_EQ(pixels(Main->CloneImage) == pixels(Main->MainImage), row.cloneCopied);
    EXPECT_EQ(Main->PadTool, row.tool);
    EXPECT_EQ(Main->MainImage->Cursor(), 5);
    EXPECT_TRUE(row.down->isChecked());
    EXPECT_EQ(MASTERFORM->Bottom_Tab->currentIndex(), 4);
    EXPECT_EQ(MASTERFORM->Right_Pad->currentWidget()->objectName(), "Graphics_A");
    EXPECT_TRUE(Main->Visible());
  }

  // The blender brushes the image into whatever the pad holds.
  Main->MainImage->Picture()->Bitmap()->SetSize(6, 6);
  const QImage held = pixels(Main->MainImage);
  bar("ToBlender_Transfers")->click();
  EXPECT_EQ(pixels(Main->MainImage), held);
  EXPECT_EQ(colours(Main->CloneImage), original);
  EXPECT_EQ(Main->PadTool, 9);
  EXPECT_TRUE(MASTERFORM->BrushBlendTool_Tool->isChecked());

  // Source goes to Redbuffer and destination to Bluebuffer, the same two buffers that
  // TransferBlendToPad reads.
  bar("BlendSource_Transfers")->click();
  bar("BlendDistination_Transfers")->click();
  EXPECT_EQ(colours(BACKGROUND->Redbuffer.get()), original);
  EXPECT_EQ(colours(BACKGROUND->Bluebuffer.get()), original);
  EXPECT_TRUE(ui.Questions().empty());
}

TEST_F(TransfersTest, AWindowClosedWhileMessagesRunIsLeftAloneAndThePadKeepsItsPictures) {
  // Every command that lets messages run before it reads or writes the active window, with the
  // confirmed close of that window already waiting: the window goes, the command stops with
  // nothing written and nothing to report.
  const auto menu = [](const char *name) {
    return [name](TDISPLAY *d) {
      auto *item = d->findChild<TMenuItem *>(name);
      // ASSERT returns from this lambda only. The loop goes on, but the item is not used when it
      // was not found.
      ASSERT_NE(item, nullptr) << name;
      item->Action()->trigger();
    };
  };
  const auto barButton = [this](const char *name) {
    return [this, name](TDISPLAY *) { bar(name)->click(); };
  };
  struct Row {
    const char *name;
    std::function<void(TDISPLAY *)> run;
  };
  const std::vector<Row> rows = {
      {"image to pad", [](TDISPLAY *d) { EXPECT_FALSE(TransferImageToPad(d->PicBuf1, Main->MainImage)); }},
      {"pad to image", [](TDISPLAY *d) { EXPECT_FALSE(TransferPadToImage(d->PicBuf1, Main->MainImage)); }},
      {"tune to pad", [](TDISPLAY *d) { TuneToPad(d->PicBuf1, 0.75, 0, 0); }},
      {"Pad OK", [](TDISPLAY *) { Main->Pad_OKClick(); }},
      {"Brush Brightness + 50 %", menu("B50")},
      {"Brush Contrast - 25 %", menu("NBC24")},
      {"Brush Blur", menu("BrushBlur1")},
      {"Brush Soften 5", menu("bs5")},
      {"Brush Sharpen 10", menu("bsh10")},
      {"bar: pad", barButton("ToPad_Transfers")},
      {"bar: blender", barButton("ToBlender_Transfers")},
      {"bar: clone", barButton("ToClone_Transfers")},
      {"bar: clone from self", barButton("ToCloneSelf_Transfers")},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(patterned(24, 16, 12), nullptr);
    // The guarded pointer turns null when the window is destroyed, so the test can ask whether it
    // is gone without touching freed memory.
    QPointer<TDISPLAY> window = ActiveImage();
    // The pictures are 5 x 4, 3 x 2 and 2 x 3, unlike each other and the 24 x 16 image, so any
    // copy into them or between them changes a comparison.
    Main->MainImage->Picture()->Bitmap()->SetSize(5, 4);
    Main->CloneImage->Picture()->Bitmap()->SetSize(3, 2);
    Main->UndoImage->Picture()->Bitmap()->SetSize(2, 3);
    const QImage main = pixels(Main->MainImage), clone = pixels(Main->CloneImage), undo = pixels(Main->UndoImage);
    Main->SetPadTool(0);
    ui.ExpectMessage("Please confirm you wish to close Display:- Source", mrYes);
    // The queued call does not close the window here. It waits until messages are next processed,
    // which happens inside the command under test, between its start and its use of the image.
    QMetaObject::invokeMethod(window, [w = window.data()] { w->Close(); }, Qt::QueuedConnection);
    row.run(window);
    // Destruction can lag behind the close, so a few more rounds of messages are allowed. The loop
    // ends as soon as the window is gone and at the latest after three.
    for (int turn = 0; window && turn < 3; ++turn)
      Application->ProcessMessages();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(MASTERFORM->MDIChildCount(), 0);
    EXPECT_EQ(pixels(Main->MainImage), main);
    EXPECT_EQ(pixels(Main->CloneImage), clone);
    EXPECT_EQ(pixels(Main->UndoImage), undo);
    EXPECT_EQ(Main->PadTool, 0);
    EXPECT_FALSE(BACKGROUND->Scratch->ImagePresent());
    EXPECT_EQ(MASTERFORM->Caption(), Title);
    EXPECT_EQ(Screen->Cursor(), 0);
    EXPECT_FALSE(transferFileExists());
    // Nothing left in the script means that the confirmation was really asked, and so that the
    // close took place.
    EXPECT_EQ(ui.Pending(), 0);
  }
}

TEST_F(TransfersTest, APictureLargerThanTheToolkitsReaderLimitEntersThePad) {
  // 5800 x 5800 at four bytes a pixel is past the 128 MB the toolkit reads by default, well
  // within what the kit holds.
  ASSERT_TRUE(CreateNewImage(24, 5800, 5800, RGB(20, 140, 230), "Large"));
  TransferImageToPad(ActiveImage()->PicBuf1, Main->MainImage);
  ASSERT_EQ(Main->MainImage->Picture()->Width(), 5800);
  ASSERT_EQ(Main->MainImage->Picture()->Height(), 5800);
  // The last pixel of the last row shows that the picture was read to its end.
  EXPECT_EQ(Main->MainImage->Canvas().Pixels(5799, 5799), RGB(20, 140, 230));
  EXPECT_FALSE(transferFileExists());
}

TEST_F(TransfersTest, AfterAFailedTransferOkNeverWritesTheOldPictureOverTheImage) {
  TPicBuf *image = patterned(24, 16, 12);
  ASSERT_NE(image, nullptr);
  const std::vector<TColor> original = colours(image);
  // 5 x 4 differs from the image's 16 x 12, so writing the old picture back would change the width
  // as well as the pixels.
  Main->MainImage->Picture()->Bitmap()->SetSize(5, 4);
  const QImage old = pixels(Main->MainImage);
  // A folder where the transfer bitmap goes: the kit cannot write it.
  const QString blocker = win::toLinuxPath(GetScratchDir()) + "/qwelmarp.BMP";
  ASSERT_TRUE(QDir().mkpath(blocker));
  // The scratch folder itself exists here, so the folder message does not appear and the coded
  // text comes alone.
  ui.ExpectMessage("Transfer failed - Code UGfunct 199. OK to Continue.");
  bar("ToPad_Transfers")->click();
  // The obstacle is removed before OK is pressed. The refusal that follows must then come from the
  // failed transfer being remembered, not from a second failure to write.
  ASSERT_TRUE(QDir(blocker).removeRecursively());
  EXPECT_EQ(pixels(Main->MainImage), old);

  ui.ExpectMessage("Unable to Return the Pad Image. The Active Image never reached the Pad. OK to Continue.");
  Main->Pad_OKClick();
  EXPECT_EQ(colours(image), original);
  EXPECT_EQ(image->ImageWidthPx(), 16);
  EXPECT_EQ(Screen->Cursor(), 0);

  // Once the image has reached the pad, OK returns it.
  bar("ToPad_Transfers")->click();
  // One pixel is changed by hand so that the returned image can be told from the original. It is
  // the first entry of the colour list.
  Main->MainImage->Canvas().SetPixels(0, 0, RGB(1, 2, 3));
  Main->Pad_OKClick();
  EXPECT_EQ(colours(image)[0], RGB(1, 2, 3));
}

TEST_F(TransfersTest, TheBarDocksOnShowAndOnARightPressAndFollowsALeftDrag) {
  MASTERFORM->Show();
  Transfers->Show();
  const QPoint corner = PadDockOrigin();
  const QPoint client = MASTERFORM->Client()->mapToGlobal(QPoint(0, 0));
  // The dock point is worked out again from the widgets: right of the left pad and its line, and
  // below the top of the client area by the height of STATUSBAR.
  EXPECT_EQ(corner, client + QPoint(MASTERFORM->Left_Pad->width() + MASTERFORM->leftline->width(),
                                    MASTERFORM->STATUSBAR->height()));
  EXPECT_EQ(QPoint(Transfers->Left(), Transfers->Top()), corner);

  // A left drag moves the bar by the mouse's travel.
  TPanel *handle = Transfers->Panel1;
  // The press point is kept in BarDragStart, and the bar later moves by the distance from it.
  mouse(handle, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {10, 12});
  EXPECT_EQ(BarDragStart.x, 10);
  EXPECT_EQ(BarDragStart.y, 12);
  EXPECT_TRUE(handle->Hint().isEmpty()) << "no hint while the handle is held";
  // The pointer goes from (10, 12) to (40, 2), so the bar moves by 40 - 10 = 30 across and 2 - 12
  // = -10 down.
  mouse(handle, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {40, 2});
  EXPECT_EQ(QPoint(Transfers->Left(), Transfers->Top()), corner + QPoint(30, -10));
  mouse(handle, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {40, 2});
  EXPECT_EQ(handle->Hint(), "Click and Hold to Move, Right Click to align Tool Bar");
  // Movements without the left button do not move it.
  mouse(handle, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {80, 80});
  EXPECT_EQ(QPoint(Transfers->Left(), Transfers->Top()), corner + QPoint(30, -10));

  // A right press docks it again and starts no move.
  mouse(handle, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, {5, 5});
  EXPECT_EQ(QPoint(Transfers->Left(), Transfers->Top()), corner);
  EXPECT_FALSE(handle->Hint().isEmpty());
  // If the right press had started a drag, this move from (5, 5) to (25, 25) would shift the bar
  // by 20 in both directions.
  mouse(handle, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, {25, 25});
  EXPECT_EQ(QPoint(Transfers->Left(), Transfers->Top()), corner);
}

TEST_F(TransfersTest, TheBarAppearsWhenTheSplashCloses) {
  ASSERT_NE(Splash, nullptr);
  EXPECT_FALSE(Transfers->Visible());
  // The bar was hidden until now, so closing the splash window is what brings it up.
  Splash->Close_Splash->click();
  EXPECT_TRUE(Transfers->Visible());
  EXPECT_EQ(Transfers->ClientWidth(), 230);
  EXPECT_EQ(Transfers->ClientHeight(), 30);
  EXPECT_EQ(Transfers->Caption(), "Special");
}

TEST_F(TransfersTest, TheClipboardImportTakesABitmapAndAlwaysShowsThePad) {
  QImage image(9, 7, QImage::Format_RGB32);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x)
      image.setPixel(x, y, qRgb(x * 25, y * 30, 200));
  QGuiApplication::clipboard()->setImage(image);
  // The pad is hidden before each import, so its being visible afterwards is the work of the
  // command.
  Main->Hide();
  MASTERFORM->Import1->Click();
  EXPECT_TRUE(Main->Visible());
  ASSERT_EQ(Main->MainImage->Picture()->Width(), 9);
  // The source pixel (3, 2) was set to 3 * 25 = 75 and 2 * 30 = 60 with blue 200. Three unequal
  // components would expose exchanged red and blue channels.
  EXPECT_EQ(Main->MainImage->Canvas().Pixels(3, 2), RGB(75, 60, 200));

  // Text on the clipboard: the pad shows its old picture.
  const QImage held = pixels(Main->MainImage);
  // Setting text replaces the whole clipboard content, so the bitmap from the first half is no
  // longer offered.
  QGuiApplication::clipboard()->setText("no picture");
  Main->Hide();
  MASTERFORM->Import1->Click();
  EXPECT_TRUE(Main->Visible());
  EXPECT_EQ(pixels(Main->MainImage), held);
  EXPECT_TRUE(ui.Questions().empty());
}

TEST_F(TransfersTest, ALeftoverTransferFileGoesWhenTheFrameCloses) {
  const QString file = win::toLinuxPath(GetScratchDir()) + "/qwelmarp.BMP";
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  TCloseAction action = caHide;
  // The handler is called directly, so its cleanup runs while the test goes on and can look for
  // the file.
  MASTERFORM->FormClose(action);
  EXPECT_FALSE(QFile::exists(file));
}

} // namespace
