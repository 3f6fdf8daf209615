// The image window's menus and option pop-up, driven as a person would through the real start-up
// and the scripted Ui: items chosen by their component names, the real clipboard, the buffer
// store, the frame's clipboard and tune buttons, and the parameters the Tools menu hands the pad.
#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTabWidget>
#include <QToolButton>
#include <functional>
#include <vector>

#include "Ugmain.h"
#include "Ugtrans.h"
#include "effects/Uglobals.h"
#include "effects/Umatrix.h"
#include "frame/Umaster.h"
#include "frame/Uprogram.h"
#include "image/Ubackgnd.h"
#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "image/Uroutine.h"
#include "testimages.h"
#include "vcl.h"
#include "vcl_uitest.h"

using namespace vcl;

namespace {

using qvtest::colourAt;
using qvtest::paint;
using qvtest::Pattern;
using qvtest::pixel;

// Rough enough that every filter changes it, and each in its own way.
IkPixel speckle(int x, int y) {
  // The product wraps modulo 2^32 and the top three bytes become red, green and blue. The pattern
  // is fixed, so runs compare: (0, 0) is black, (1, 0) is 54, 13, 90 and (7, 5) is 226, 142, 208.
  const unsigned v = unsigned(x * 7919 + y * 104729) * 2654435761u;
  return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), 0};
}

// A digest of every row (and the palette) of the image the control holds.
QByteArray digest(TPicBuf *control) {
  // An empty control gets a word that no hash can equal, since real digests are twelve hex digits.
  // Two empty windows therefore still compare as the same.
  if (!control->ImagePresent())
    return "none";
  QCryptographicHash hash(QCryptographicHash::Sha1);
  // One buffer serves all rows and is hashed at its full length, not only up to the image's width.
  // Its elements start value-initialised, so any part the kit leaves unwritten does not vary
  // between runs.
  std::vector<IkPixel> line(IK_SCANLINE_ELEMENTS);
  for (int y = 0; y < control->ImageHeightPx(); ++y) {
    ImagingKit.ikGetScanLine(control->ControlHandle(), y, line.data());
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(line.data()), qsizetype(line.size() * sizeof(IkPixel))));
  }
  // Only images of 8 bits or fewer have their palette added. The table starts as zeros, so entries
  // the call does not fill, as with a 16-colour image, hash the same each time.
  if (control->ImageBitsPerPixel() <= 8) {
    uint32_t table[256] = {};
    ImagingKit.ikGetPalette(control->ControlHandle(), table);
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(table), sizeof(table)));
  }
  // Twelve hex digits keep 48 bits of the hash, enough to tell test images apart while staying
  // short in a failure message.
  return hash.result().toHex().left(12);
}

// Every test gets its own run of the program. Starting and stopping are separate from SetUp and
// TearDown so that a test can also restart the program halfway through, as the forwarding test
// does for each row.
class MenusTest : public vcl::testing::ScriptedUiTest {
protected:
  // The base goes first, so that the scripted Ui is in place before the program starts.
  void SetUp() override {
    ScriptedUiTest::SetUp();
    start();
  }
  // The reverse of SetUp: the program is shut down while the scripted Ui can still answer it.
  void TearDown() override {
    stop();
    ScriptedUiTest::TearDown();
  }
  // With runLoop off, RunProgram returns after start-up instead of waiting for events, so the test
  // drives everything itself. The two globals are set here so that no value left by an earlier run
  // reaches this one.
  void start() {
    ASSERT_EQ(veldra::RunProgram({.runLoop = false}), 0);
    ASSERT_NE(MASTERFORM, nullptr);
    MouseMode = 5;
    ChannelAsGrey = 0;
  }
  void stop() {
    MouseMode = 5;
    // Puts the default routines back. Tests store lambdas here that capture their own locals by
    // reference, and those locals are already gone when TearDown runs.
    PadRoutines = {};
    // The hook is cleared before Finish and Reset, and Reset comes last so that the next start
    // begins with a fresh Application.
    Application->SetProcessEndHook(nullptr);
    Application->Finish();
    Application->Reset();
  }

  // A new image window holding the speckle, at the depth asked for.
  TDISPLAY *window(int bits = 24, int width = 40, int height = 30, const QString &caption = "Test Image",
                   const Pattern &pattern = speckle) {
    // The image is always created at 24 bits, whatever depth was asked for, so that the pattern
    // can be painted in full colour and reduced afterwards.
    EXPECT_TRUE(CreateNewImage(24, width, height, clSilver, caption));
    TDISPLAY *d = ActiveImage();
    EXPECT_NE(d, nullptr);
    // A function that returns a value cannot use ASSERT, so a failure comes back as null and the
    // callers assert on it.
    if (!d)
      return nullptr;
    paint(d->PicBuf1, width, height, pattern);
    // Conversion has to follow painting: an 8-bit window then holds the speckle reduced to a
    // palette, with the conversion choosing the colours.
    if (bits != 24)
      ChangeColourDepth(d->PicBuf1, bits);
    EXPECT_EQ(d->PicBuf1->ImageBitsPerPixel(), bits);
    return d;
  }

  // The item chosen as a person would: its action triggered, under the guard of every click.
  static void choose(TDISPLAY *d, const char *name) {
    // The search is limited to this window's children. Each image window has items of the same
    // names, so a wider search could pick another window's item.
    auto *item = d->findChild<TMenuItem *>(name);
    ASSERT_NE(item, nullptr) << name;
    // Triggering a disabled action does nothing and reports nothing, so the state is asserted
    // first. A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(item->Enabled()) << name;
    item->Action()->trigger();
  }
  static void chooseOnFrame(const char *name) {
    auto *item = MASTERFORM->findChild<TMenuItem *>(name);
    ASSERT_NE(item, nullptr) << name;
    item->Action()->trigger();
  }
  static void press(const char *button) {
    // Frame buttons act on the active image window, so a test brings the window it means to the
    // front before pressing.
    auto *b = MASTERFORM->findChild<QToolButton *>(button);
    ASSERT_NE(b, nullptr) << button;
    b->click();
  }
  // Separators come out as "-" and accelerator marks stay in the text, so the expected lists spell
  // both out.
  static QStringList captions(TMenuItem *menu) {
    QStringList out;
    for (int i = 0; i < menu->Count(); ++i)
      out << menu->Items(i)->Caption();
    return out;
  }

  // What a person could see after a command: the questions asked since `from`, the windows with
  // their images, the tool mode and the forms shown.
  std::string seen(size_t from) {
    // Only questions from index `from` on are included, which leaves out those asked while the
    // scene was set up. Everything is flattened to text so that two runs can be compared with one
    // string comparison.
    QStringList out, forms;
    for (size_t i = from; i < ui.Questions().size(); ++i)
      out << ScriptedUi::KindName(ui.Questions()[i].kind) + ": " + ui.Questions()[i].text;
    // Windows are listed in the frame's own child order and are not sorted, so two commands that
    // leave them in a different order do not compare as equal.
    for (int i = 0; i < MASTERFORM->MDIChildCount(); ++i) {
      auto *d = qobject_cast<TDISPLAY *>(MASTERFORM->MDIChildren(i));
      if (!d)
        continue;
      TPicBuf *c = d->PicBuf1;
      out << QString("window %1: %2 bits %3x%4 %5")
                 .arg(d->Caption())
                 .arg(c->ImagePresent() ? c->ImageBitsPerPixel() : 0)
                 .arg(c->ImagePresent() ? c->ImageWidthPx() : 0)
                 .arg(c->ImagePresent() ? c->ImageHeightPx() : 0)
                 .arg(QString::fromLatin1(digest(c)));
    }
    out << QString("mode %1, grey %2").arg(MouseMode).arg(ChannelAsGrey);
    for (QWidget *w : QApplication::topLevelWidgets()) {
      auto *form = qobject_cast<TForm *>(w);
      // The frame is there in every run and hidden forms are not something a person sees, so
      // neither is listed.
      if (!form || form == MASTERFORM || !form->isVisible())
        continue;
      QString line = "shown " + form->Name() + " \"" + form->Caption() + "\"";
      // The name and caption do not say which tab is open. The page number is what tells the 3 * 3
      // command from the 5 * 5 one.
      if (form == matrix)
        line += QString(" page %1").arg(matrix->findChild<QTabWidget *>("MatrixSize")->currentIndex());
      forms << line;
    }
    forms.sort(); // in no particular order on the screen
    return (out + forms).join('\n').toStdString();
  }
};

TEST_F(MenusTest, TheWindowsMenusMergeBetweenFileAndUtilitiesAndHoldTheirItemsInOrder) {
  auto *bar = MASTERFORM->findChild<QMenuBar *>();
  ASSERT_NE(bar, nullptr);
  // Reads the bar afresh at each call, because the list has to be compared before and after an
  // image window exists.
  const auto titles = [bar] {
    QStringList out;
    for (QAction *a : bar->actions())
      out << a->text();
    return out;
  };
  // No image window is open yet, so only the frame's own menus are there. Creating one below
  // inserts five more after File.
  EXPECT_EQ(titles(), (QStringList{"File", "Utilities", "Setup", "Window", "About"}));
  TDISPLAY *d = window();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(titles(), (QStringList{"File", "Image", "Tune", "Effect", "Compute", "Tools", "Utilities", "Setup",
                                   "Window", "About"}));

  EXPECT_EQ(captions(d->Image1),
            (QStringList{"Dynamic Zoom - Call up Window", "-", "Copy Full Picture to Clipboard",
                         "Copy Selection  Area to Clipboard", "-", "Paste from Clipboard to full Area",
                         "Paste from Clipboard to Selection Area", "Paste from Clipboard to New Image",
                         "Import Clipboard as Bitmap [Graphics Pad]"}));
  EXPECT_EQ(captions(d->Tune1), (QStringList{"Tune Image Display", "Tint Image Display", "-",
                                             "Convert Image to GreyScale", "-", "Alter Colour Depth"}));
  EXPECT_EQ(captions(d->findChild<TMenuItem *>("ColourDepth1")),
            (QStringList{"Convert to 4 Bit", "Convert to 8 Bit", "Convert to 24 Bit"}));
  EXPECT_EQ(captions(d->Effect1),
            (QStringList{"Sharpen Image 1 to 10", "Soften Image 1 to 10", "-", "Blur - Fixed Level", "-",
                         "Matrix 3 * 3 and Design", "Matrix 5 * 5 and Design", "-", "Rotate Image - User Selected",
                         "Mirror", "Extract Edges 1 to 10"}));
  EXPECT_EQ(captions(d->findChild<TMenuItem *>("Mirror1")), (QStringList{"Horizontal Mirror", "Vertical Mirror"}));
  EXPECT_EQ(captions(d->Compute1),
            (QStringList{"Produce Histogram [8 or 24 Auto]", "-", "&R,g,b Channel", "r,&G,b Channel", "r,g,&B Channel",
                         "-", "&R,g,b Channel as Grey Tones", "r,&G,b Channel as Grey Tones",
                         "r,g,&B Channel as Grey Tones", "-", "Display Image Palette", "-",
                         "Resize Image - Resample X / Y", "Poster Printing and Mosaic", "-", "Merge R,G,B Channels",
                         "-", "Mask Function - Activate"}));
  EXPECT_EQ(captions(d->Popupoptions->Items()),
            (QStringList{"--> Force to Total Replacement", "--> Force to Union Composite",
                         "--> Force to Intersection Composite", "--> Force to Resize Composite", "-",
                         "--> Force to Deletion / Replication - Fixed",
                         "--> Force to Deletion / Replication - Not fixed", "--> Force to Resample - Fixed",
                         "--> Force to Resample - Not fixed", "-", "--> Make Source Image", "--> Make Mask Image",
                         "--> Make Destination Image", "-", "--> Assign to Red Channel",
                         "--> Assign to Green Channel", "--> Assign to Blue Channel"}));
  EXPECT_EQ(captions(d->Tools1), (QStringList{"Image Blend", "Brush Brightness", "Brush Contrast", "Brush Soften",
                                              "Brush Blur [Fixed]", "Brush Sharpen"}));
  EXPECT_EQ(captions(d->findChild<TMenuItem *>("BrushContrast1")),
            (QStringList{"+ 1 %", "+ 5 %", "+ 10 %", "+ 25 %", "+ 50 %", "-", "- 1 %", "- 5 %", "- 10 %", "- 25 %",
                         "- 50 %"}));
  EXPECT_EQ(captions(d->findChild<TMenuItem *>("BrushSharpen1")),
            (QStringList{"1 Min", "2", "3", "4", "5", "6", "7", "8", "9", "10 Max"}));
  EXPECT_EQ(captions(d->findChild<TMenuItem *>("FB")),
            (QStringList{"10 % [Max Source]", "20 %", "30 %", "40 %", "50 %", "60 %", "70 %", "80 %", "90 %", "100 %"}));
  // The number in the name is not the one in the caption: BB100 reads 10%, while the blend test
  // shows it working with level 100.
  EXPECT_EQ(d->findChild<TMenuItem *>("BB100")->Caption(), "10% [Max Source]");

  // The bar's menus are the window's own: choosing from them reaches this window.
  QAction *image = bar->actions().at(1);
  // Index 1 is the first merged menu, directly after File. Its nine actions are the seven commands
  // and two separators listed for Image1 above.
  ASSERT_NE(image->menu(), nullptr);
  EXPECT_EQ(image->menu()->actions().size(), 9);
}

// Each row is played twice, each time in a freshly started program: once through the menu item and
// once through the frame's command. What a person could see afterwards must be identical.
TEST_F(MenusTest, EachForwardingItemDoesWhatTheToolPadsCommandDoes) {
  // These answers are queued rather than given at once: each runs just before its command, because
  // the dialog opens and closes inside that call.
  const auto amount = [this] { ui.ExpectModal("Amount", mrOk); };
  const auto resize = [this] { ui.ExpectModal("RESIZE", mrCancel); };
  struct Row {
    const char *item;
    int bits;                   // of the window the item is chosen on
    std::function<void()> same; // the frame's command through its own button
    // Empty for commands that ask nothing; the loop tests it before calling.
    std::function<void()> script = {};
  };
  const auto button = [](const char *name) { return [name] { press(name); }; };
  // The starting depth is chosen so that the command has a visible effect: Convertto24Bit1 starts
  // from 8 bits, since 24 to 24 would change nothing. Palette1 appears twice, once where it works
  // and once where it is refused. Vertical1 is compared with a direct call rather than a button.
  const std::vector<Row> rows = {
      {"DynamicZoom1", 24, button("Dynamic_Icon")},
      {"Tune_Module", 24, button("Tune_Icon")},
      {"Tint_Module", 24, button("TintRGB_Icon")},
      {"GrayScale1", 24, button("Grey_Icon")},
      {"Convertto4Bit1", 24, button("Convertto4_Icon")},
      {"Convertto8Bit1", 24, button("Convertto8_Icon")},
      {"Convertto24Bit1", 8, button("Convertto24_Icon")},
      {"Sharpen1", 24, button("Sharpen_Icon"), amount},
      {"Soften1", 24, button("Soften_Icon"), amount},
      {"Blur1", 24, button("Blur_Icon")},
      {"Matrix331", 24, button("Matrix3x3_Icon")},
      {"Matrix551", 24, button("Matrix5x5_Icon")},
      {"Rotate1", 24, button("Rotate_Icon"), amount},
      {"ExtractEdges1", 24, button("Extractedge_Icon"), amount},
      {"Horizontal1", 24, button("Mirror_Icon")},
      {"Vertical1", 24, [] { MirrorActiveVertical(); }},
      {"Histogram1", 24, button("Histogram_Icon")},
      {"RgbChannel3", 24, button("Rchannel_Icon")},
      {"rGbChannel2", 24, button("Gchannel_Icon")},
      {"rgBChannel1", 24, button("Bchannel_Icon")},
      {"Palette1", 8, button("Palette_Icon")},
      {"Palette1", 24, button("Palette_Icon"),
       [this] {
         ui.ExpectMessage("Image must be 8 Bit or Less and have a Palette for this function. Convert if required.");
       }},
      {"Resize1", 24, button("Resize_Icon"), resize},
      {"Mosiac_Function", 24, button("Resize_Icon"), resize},
      {"Mask1", 24, button("Mask_Icon"),
       [this] { ui.ExpectMessage("\"Source\" Image for Mask Operation is Not Valid. Choose OK to Continue."); }},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(std::string(row.item) + " on " + std::to_string(row.bits) + " bits");
    std::string before, byItem, byCommand;
    for (const bool item : {true, false}) {
      // SetUp has already started the program, so each pass stops the running one first. Without
      // the restart, the second pass would see the windows and images left by the first.
      stop();
      start();
      TDISPLAY *d = window(row.bits);
      ASSERT_NE(d, nullptr);
      // Taken once the window is up, so that only questions caused by the command are compared.
      const size_t from = ui.Questions().size();
      if (item)
        before = seen(from);
      if (row.script)
        row.script();
      if (item)
        choose(d, row.item);
      else
        row.same();
      (item ? byItem : byCommand) = seen(from);
    }
    EXPECT_EQ(byItem, byCommand);
    // Two commands that both did nothing would also match, so the item must have changed
    // something: an image, a window, a form or a question asked.
    EXPECT_NE(byItem, before) << "the command showed nothing";
  }
}

TEST_F(MenusTest, GreyChannelItemsMakeOneGreyChannelImageAndRefuseFewerThan24Bits) {
  TDISPLAY *d = window(24);
  ASSERT_NE(d, nullptr);
  struct Row {
    const char *item;
    int channel; // 0 red, 1 green, 2 blue
  };
  for (const Row &row : {Row{"RedChannel_Grey", 0}, Row{"GreenChannel_Grey", 1}, Row{"Bluechannel_Grey", 2}}) {
    SCOPED_TRACE(row.item);
    // The previous round left its new grey window in front, so the source has to be made active
    // again.
    d->BringToFront();
    choose(d, row.item);
    TDISPLAY *grey = ActiveImage();
    ASSERT_NE(grey, d);
    // At (7, 5) the speckle is 226, 142, 208. The three values differ, so taking the wrong channel
    // would show: the red item must give 226 in all three components, the green item 142 and the
    // blue item 208.
    const IkPixel source = pixel(d->PicBuf1, 7, 5);
    const uint8_t v = row.channel == 0 ? source.r : row.channel == 1 ? source.g : source.b;
    const IkPixel p = pixel(grey->PicBuf1, 7, 5);
    EXPECT_TRUE(p.r == v && p.g == v && p.b == v) << int(p.r) << " " << int(p.g) << " " << int(p.b);
    // The item raises this flag for the frame's channel command; it must be down again before the
    // next command, or a coloured channel would come out grey.
    EXPECT_EQ(ChannelAsGrey, 0);
  }
  // The grey request was for that one command: the coloured item keeps its colour.
  d->BringToFront();
  choose(d, "RgbChannel3");
  const IkPixel coloured = pixel(ActiveImage()->PicBuf1, 7, 5);
  EXPECT_TRUE(coloured.r == pixel(d->PicBuf1, 7, 5).r && coloured.g == 0 && coloured.b == 0);

  // On 8 bits the frame command's box, no window, and the request is gone all the same.
  TDISPLAY *small = window(8);
  ASSERT_NE(small, nullptr);
  // Counted after the 8-bit window is open, so any increase could only come from the refused
  // command.
  const int count = MASTERFORM->MDIChildCount();
  ui.ExpectMessage("Image must be 24 Bit for this function. Convert if required.");
  choose(small, "GreenChannel_Grey");
  EXPECT_EQ(MASTERFORM->MDIChildCount(), count);
  EXPECT_EQ(ChannelAsGrey, 0);
}

// The second window is there to catch a mode that is set on the wrong control or on all of them;
// it must read 0 and 0 after every row.
TEST_F(MenusTest, ForceToItemsSetOnlyTheirOwnWindowsModes) {
  TDISPLAY *other = window(24, 20, 20, "Other");
  TDISPLAY *d = window(24, 20, 20, "This");
  ASSERT_TRUE(other && d);
  struct Row {
    const char *item;
    int assignMode, resizeMode; // what the window's control reads afterwards
  };
  // The rows share one window, so each starts from the modes the row before it left. The order
  // uses this: ForcetoDeletionReplication1 has to bring the resize mode from 1 back to 0, and the
  // last row has to bring the assign mode from 3 back to 0.
  const Row rows[] = {
      {"ForcetoUnionComposite1", 1, 0},
      {"ForcetoIntersectionComposite1", 2, 0},
      {"ForcetoResizeComposite1", 3, 0},
      {"ForcetoResampleNotfixed1", 3, 3},
      {"ForcetoResamplefixedAspect1", 3, 2},
      {"ForcetoDeletionReplicationNotfixed1", 3, 1},
      {"ForcetoDeletionReplication1", 3, 0},
      {"ForcetoTotalRplacement1", 0, 0},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.item);
    choose(d, row.item);
    EXPECT_EQ(d->PicBuf1->AssignMode(), row.assignMode);
    EXPECT_EQ(d->PicBuf1->ResizeMode(), row.resizeMode);
    EXPECT_EQ(other->PicBuf1->AssignMode(), 0);
    EXPECT_EQ(other->PicBuf1->ResizeMode(), 0);
  }
  EXPECT_TRUE(ui.Questions().empty());
}

TEST_F(MenusTest, TheClipboardCarriesImagesBetweenWindowsWithTheirDepths) {
  QClipboard *clipboard = QApplication::clipboard();
  // The clipboard is the real one and outlives a single test, so old contents are removed first.
  clipboard->clear();

  // Copy an 8-bit window, paste over a 24-bit one: the pasted image keeps its 8 bits.
  TDISPLAY *source = window(8, 40, 30, "Source");
  ASSERT_NE(source, nullptr);
  choose(source, "CopytoClipboard1");
  ASSERT_NE(clipboard->mimeData(), nullptr);
  EXPECT_TRUE(clipboard->mimeData()->hasImage()) << "other programs read it as an image";
  TDISPLAY *target = window(24, 64, 48, "Target");
  ASSERT_NE(target, nullptr);
  choose(target, "PastefromClipboard1");
  // The target was 24 bits and 64 by 48 before the paste. Depth, size and digest together show
  // that the image was replaced, not converted or fitted into the old one.
  EXPECT_EQ(target->PicBuf1->ImageBitsPerPixel(), 8);
  EXPECT_EQ(target->PicBuf1->ImageWidthPx(), 40);
  EXPECT_EQ(digest(target->PicBuf1), digest(source->PicBuf1));

  // A selection of the source into the selection of a 24-bit window: only that area changes, in
  // the target's depth.
  source->PicBuf1->setSelectLeft(10);
  source->PicBuf1->setSelectTop(5);
  source->PicBuf1->setSelectWidth(8);
  source->PicBuf1->setSelectHeight(6);
  // The target window was created last and is active, so without this the button would copy from
  // it.
  source->BringToFront();
  press("CopySelection_Icon"); // the frame's button, on the active window
  TDISPLAY *area = window(24, 40, 30, "Area", [](int, int) { return IkPixel{192, 192, 192, 0}; });
  ASSERT_NE(area, nullptr);
  // The same 8 by 6 size as the source selection, so pixels map one to one without scaling. The
  // corner moves from (10, 5) to (2, 3), which is why the check below adds 8 to x and 2 to y: (9,
  // 8) must match (17, 10).
  area->PicBuf1->setSelectLeft(2);
  area->PicBuf1->setSelectTop(3);
  area->PicBuf1->setSelectWidth(8);
  area->PicBuf1->setSelectHeight(6);
  choose(area, "PastetoSelectionArea1");
  EXPECT_EQ(area->PicBuf1->ImageBitsPerPixel(), 24);
  for (const auto &[x, y] : std::vector<std::pair<int, int>>{{2, 3}, {9, 8}, {5, 6}})
    EXPECT_EQ(colourAt(area->PicBuf1, x, y), colourAt(source->PicBuf1, x + 8, y + 2)) << x << ", " << y;
  // Points just left of, right of and below the area, which covers x 2 to 9 and y 3 to 8, plus the
  // image's corner. They must keep the flat grey.
  for (const auto &[x, y] : std::vector<std::pair<int, int>>{{1, 3}, {10, 8}, {5, 9}, {0, 0}})
    EXPECT_EQ(colourAt(area->PicBuf1, x, y), RGB(192, 192, 192)) << x << ", " << y;

  // The frame's pop-up pastes over the active window, as its paste button does.
  target->BringToFront();
  chooseOnFrame("PastefromClipboard1");
  // The clipboard still holds the 8 by 6 selection copied from the 8-bit source, so the target
  // shrinks from 40 wide to 8.
  EXPECT_EQ(target->PicBuf1->ImageWidthPx(), 8);
  EXPECT_EQ(target->PicBuf1->ImageBitsPerPixel(), 8);

  // With every window closed the paste makes its own "Clipboard Image" window first.
  for (TDISPLAY *d : {source, target, area}) {
    // Closing an image window asks for confirmation, so a yes is queued for each one, with its own
    // caption, before Close is called.
    ui.ExpectMessage("Please confirm you wish to close Display:- " + d->Caption(), mrYes);
    d->Close();
  }
  // No event loop is running, so events left over from the closes are handled here before the
  // windows are counted.
  Application->ProcessMessages();
  ASSERT_EQ(MASTERFORM->MDIChildCount(), 0);
  press("Pastefull_Icon");
  ASSERT_EQ(MASTERFORM->MDIChildCount(), 1);
  TDISPLAY *made = ActiveImage();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Caption(), "Clipboard Image");
  EXPECT_EQ(made->PicBuf1->ImageBitsPerPixel(), 8);
  EXPECT_EQ(made->PicBuf1->ImageWidthPx(), 8);
  EXPECT_EQ(made->PicBuf1->ImageHeightPx(), 6);

  // With a window open the paste makes nothing new; a second paste to a new image always does.
  chooseOnFrame("PastefromClipboard1");
  EXPECT_EQ(MASTERFORM->MDIChildCount(), 1);
  chooseOnFrame("PastefromClipboardtoNewImage1");
  EXPECT_EQ(MASTERFORM->MDIChildCount(), 2);
  EXPECT_EQ(ActiveImage()->PicBuf1->ImageBitsPerPixel(), 8);
  EXPECT_TRUE(ui.Errors().empty());
}

TEST_F(MenusTest, ClipboardItemsWithoutAnImageDoNothingAndAFailedPasteShowsItsText) {
  TDISPLAY *d = window(24, 20, 20);
  ASSERT_NE(d, nullptr);
  QApplication::clipboard()->clear();
  // With the clipboard empty, both paste items reach the control and fail there, each with its own
  // text. This differs from the empty window further down, where the items stay silent.
  ui.ExpectMessage("Cannot Paste Image. Check Bit Depths and Modes. - Code UDisplay 516. OK to Continue.");
  choose(d, "PastefromClipboard1");
  ui.ExpectMessage("Cannot Paste Selection. Check Bit Depths and Modes. Code UDisplay 548. OK to Continue.");
  choose(d, "PastetoSelectionArea1");
  // The frame's buttons add no text of their own; the window's command shows its own.
  d->PicBuf1->setSelectLeft(500); // wholly off the image
  d->PicBuf1->setSelectWidth(5);
  d->PicBuf1->setSelectHeight(5);
  ui.ExpectMessage("Cannot Copy Selection. - Code UDisplay 532. OK to Continue.");
  press("CopySelection_Icon");

  // A window whose control holds no image: nothing at all, and the clipboard keeps its text.
  ASSERT_EQ(ImagingKit.ikClear(d->PicBuf1->ControlHandle()), IK_OK);
  QApplication::clipboard()->setText("kept");
  // No answers are queued from here on. The count must stay the same through four items and four
  // buttons.
  const size_t asked = ui.Questions().size();
  for (const char *item : {"CopytoClipboard1", "CopySelectiontoClipboard1", "PastefromClipboard1", "PastetoSelectionArea1"})
    choose(d, item);
  for (const char *button : {"CopyFull_Icon", "CopySelection_Icon", "Pastefull_Icon", "PasteSelection_Icon"})
    press(button);
  EXPECT_EQ(ui.Questions().size(), asked);
  EXPECT_EQ(QApplication::clipboard()->text(), "kept");
  EXPECT_FALSE(d->PicBuf1->ImagePresent());
  EXPECT_EQ(MASTERFORM->MDIChildCount(), 1);
}

TEST_F(MenusTest, BuffersFilledFromThePopupAreMergedAndMasked) {
  // The inner lambda is returned and outlives the call, so it has to copy the three values;
  // references to the parameters would dangle.
  const auto plain = [](uint8_t r, uint8_t g, uint8_t b) { return [=](int, int) { return IkPixel{r, g, b, 0}; }; };
  TDISPLAY *red = window(24, 30, 20, "Red", plain(200, 10, 20));
  TDISPLAY *green = window(24, 30, 20, "Green", plain(30, 150, 40));
  TDISPLAY *blue = window(24, 30, 20, "Blue", plain(50, 60, 250));
  ASSERT_TRUE(red && green && blue);

  // A right press in the idle mode opens the options; the items are chosen from there.
  for (TDISPLAY *d : {red, green, blue}) {
    d->BringToFront();
    // Button 2 is the right one, and the fixture left MouseMode at the idle 5. The scripted Ui
    // records each pop-up, so three presses give three entries.
    d->PicBuf1MouseDown(2, 0, 5, 5);
  }
  ASSERT_EQ(ui.Popups().size(), 3u);
  EXPECT_EQ(ui.Popups()[2].menu, "Popupoptions");
  choose(red, "AssigntoRedChannel1");
  choose(green, "AssigntoGreenChannel1");
  choose(blue, "AssigntoBlueChannel1");
  // The timer handler is called by hand, since no event loop fires it. It brings the three
  // indicators in line with the buffers just filled.
  MASTERFORM->TimerTimer();
  EXPECT_EQ(MASTERFORM->Redbuffer->Color(), RGB(255, 0, 0));
  EXPECT_EQ(MASTERFORM->Greenbuffer->Color(), RGB(0, 128, 0));
  EXPECT_EQ(MASTERFORM->Bluebuffer->Color(), RGB(0, 0, 255));

  blue->BringToFront();
  choose(blue, "Merge1");
  TDISPLAY *merged = ActiveImage();
  ASSERT_NE(merged, blue);
  // Each component comes from a different window: 200 from Red, 150 from Green and 250 from Blue.
  // The sources' other components all differ from these, so a swapped channel would show.
  EXPECT_EQ(colourAt(merged->PicBuf1, 3, 4), RGB(200, 150, 250));

  // The mask: white takes the source, black keeps the destination.
  TDISPLAY *mask = window(24, 30, 20, "Mask", [](int x, int) {
    // White covers x 0 to 14 and black x 15 to 29, so the points checked below, x 2 and x 20, lie
    // one in each half.
    const uint8_t v = x < 15 ? 255 : 0;
    return IkPixel{v, v, v, 0};
  });
  ASSERT_NE(mask, nullptr);
  // The buffers still hold the images assigned for the merge, so all three are filled again before
  // Mask1 runs.
  choose(red, "MakeSource1");
  choose(mask, "MakeMask1");
  choose(blue, "MakeDestinationImage1");
  choose(mask, "Mask1");
  TDISPLAY *masked = ActiveImage();
  ASSERT_NE(masked, mask);
  EXPECT_EQ(masked->Caption(), "MASK IMAGE");
  EXPECT_EQ(colourAt(masked->PicBuf1, 2, 2), RGB(200, 10, 20));
  EXPECT_EQ(colourAt(masked->PicBuf1, 20, 2), RGB(50, 60, 250));

  // Both items of a pair fill the same buffer with the whole image, whatever the selection.
  red->PicBuf1->setSelectWidth(5);
  choose(red, "AssigntoBlueChannel1");
  EXPECT_EQ(digest(BACKGROUND->Bluebuffer.get()), digest(red->PicBuf1));
  EXPECT_EQ(BACKGROUND->Bluebuffer->ImageWidthPx(), 30);

  // An empty window fills nothing and says so with the item's own text.
  ASSERT_EQ(ImagingKit.ikClear(mask->PicBuf1->ControlHandle()), IK_OK);
  ui.ExpectMessage("Software Error - Code UDisplay 869. OK to Continue.");
  choose(mask, "MakeMask1");
  ui.ExpectMessage("Software Error - Code UDisplay 664. OK to Continue.");
  choose(mask, "AssigntoGreenChannel1");
  // The refused fill must leave the buffer as it was, still holding the 30-wide mask from before.
  EXPECT_EQ(BACKGROUND->Greenbuffer->ImageWidthPx(), 30);
}

TEST_F(MenusTest, BlendItemsPassTheirLevelsAndTheBrushBlendAlwaysGoesToThePad) {
  int transfers = 0;
  // Counts hand-overs instead of running the pad's routine; stop() puts the default back.
  PadRoutines.TransferBlendToPad = [&] { ++transfers; };
  TDISPLAY *d = window(24, 16, 12);
  ASSERT_NE(d, nullptr);

  // Nothing in the buffers: the blend refuses, the brush blend still hands over.
  ui.ExpectMessage("Either the Blend Source or the Blend Destination Image is not Valid.  OK to Continue.");
  choose(d, "BB50");
  // The item hands over even after the blend was refused with a box, so a transfer alone does not
  // mean that a blend was made.
  EXPECT_EQ(transfers, 1);

  // One window serves as both source and destination. That is enough here, because the level is
  // read from the mask and not from the blended picture.
  choose(d, "MakeSource1");
  choose(d, "MakeDestinationImage1");
  struct Row {
    const char *item;
    int level;
    // True for the FB items, which open a "Blend Image" window; the BB items open none and call
    // the pad's routine instead.
    bool window;
  };
  const Row rows[] = {{"FB100", 100, true}, {"FB10", 10, true}, {"FB60", 60, true},
                      {"BB100", 100, false}, {"BB10", 10, false}, {"BB30", 30, false}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.item);
    const int windows = MASTERFORM->MDIChildCount();
    const int before = transfers;
    // A blend from the previous row may have left its own window in front.
    d->BringToFront();
    choose(d, row.item);
    // The mask is left in the green buffer, its grey the level's.
    const int g = GreyLevel(row.level);
    EXPECT_EQ(colourAt(BACKGROUND->Greenbuffer.get(), 3, 3), RGB(g, g, g));
    EXPECT_EQ(MASTERFORM->MDIChildCount(), windows + (row.window ? 1 : 0));
    if (row.window) {
      EXPECT_EQ(ActiveImage()->Caption(), "Blend Image");
    }
    EXPECT_EQ(transfers, before + (row.window ? 0 : 1));
  }
}

TEST_F(MenusTest, BrushItemsHandThePadTheirAmountLevelAndKind) {
  struct Call {
    TPicBuf *control;
    double amount;
    int level, kind;
  };
  std::vector<Call> calls;
  // Unless a test records them, the items reach the pad's own routines.
  using Tune = void (*)(TPicBuf *, double, int16_t, uint8_t);
  ASSERT_NE(PadRoutines.TuneToPad.target<Tune>(), nullptr);
  EXPECT_EQ(*PadRoutines.TuneToPad.target<Tune>(), &TuneToPad);
  ASSERT_NE(PadRoutines.TransferBlendToPad.target<void (*)()>(), nullptr);
  EXPECT_EQ(*PadRoutines.TransferBlendToPad.target<void (*)()>(), &TransferBlendToPad);
  PadRoutines.TuneToPad = [&](TPicBuf *c, double amount, int16_t level, uint8_t kind) {
    calls.push_back({c, amount, level, kind});
  };
  TDISPLAY *d = window(24, 16, 12);
  ASSERT_NE(d, nullptr);
  const QByteArray before = digest(d->PicBuf1);
  // The name is a std::string here, not a pointer, because the names of the numbered items are
  // built in a loop below.
  struct Row {
    std::string item;
    double amount;
    int level, kind;
  };
  // The amount is 0.5 plus the percentage divided by 200: + 1 % gives 0.505, + 50 % gives 0.75 and
  // - 25 % gives 0.375. Kind 0 is brightness, 1 contrast and 2 blur. NBC24 is the - 25 % contrast
  // item despite its name, hence its 0.375.
  std::vector<Row> rows = {
      {"B1", 0.505, 0, 0},   {"B5", 0.525, 0, 0},   {"B10", 0.55, 0, 0},   {"B25", 0.625, 0, 0},
      {"B50", 0.75, 0, 0},   {"NB1", 0.495, 0, 0},  {"NB5", 0.475, 0, 0},  {"NB10", 0.45, 0, 0},
      {"NB25", 0.375, 0, 0}, {"NB50", 0.25, 0, 0},  {"BC1", 0.505, 0, 1},  {"BC5", 0.525, 0, 1},
      {"BC10", 0.55, 0, 1},  {"BC25", 0.625, 0, 1}, {"BC50", 0.75, 0, 1},  {"NBC1", 0.495, 0, 1},
      {"NBC5", 0.475, 0, 1}, {"NBC10", 0.45, 0, 1}, {"NBC24", 0.375, 0, 1}, {"NBC50", 0.25, 0, 1},
      {"BrushBlur1", 0.0, 0, 2},
  };
  // Soften is kind 3 and sharpen kind 4. Both pass their strength in level and leave the amount at
  // 0, the opposite of brightness and contrast.
  for (int level = 1; level <= 10; ++level) {
    rows.push_back({"bs" + std::to_string(level), 0.0, level, 3});
    rows.push_back({"bsh" + std::to_string(level), 0.0, level, 4});
  }
  for (const Row &row : rows) {
    SCOPED_TRACE(row.item);
    calls.clear();
    choose(d, row.item.c_str());
    // Must be an ASSERT, since the lines below read calls[0]. It also catches an item that hands
    // over twice.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].control, d->PicBuf1);
    // Compared exactly, without a tolerance, so the item has to pass the very same double as the
    // literal in the table.
    EXPECT_EQ(calls[0].amount, row.amount);
    EXPECT_EQ(calls[0].level, row.level);
    EXPECT_EQ(calls[0].kind, row.kind);
  }
  EXPECT_EQ(digest(d->PicBuf1), before) << "the window's own image stays";
}

TEST_F(MenusTest, TheTunePagesSpinButtonsStepTheActiveImage) {
  // Without an image window nothing happens at all.
  for (const char *spin : {"MainBrightness", "MainContrast"}) {
    auto *s = MASTERFORM->findChild<QWidget *>(spin);
    ASSERT_NE(s, nullptr) << spin;
    // Both arrows of each control are clicked, with no active image for them to work on.
    for (QToolButton *b : s->findChildren<QToolButton *>())
      b->click();
  }
  EXPECT_TRUE(ui.Questions().empty());

  // Red climbs by 16 per column from 64 at x 0 to 176 at x 7. That leaves room at both ends, so a
  // few steps should not run into 0 or 255 and hide a change.
  TDISPLAY *d = window(24, 8, 8, "Grey", [](int x, int) { return IkPixel{uint8_t(64 + x * 16), 100, 100, 0}; });
  ASSERT_NE(d, nullptr);
  const auto spin = [](const char *name, const char *button) {
    MASTERFORM->findChild<QWidget *>(name)->findChild<QToolButton *>(button)->click();
  };
  const auto red = [d](int x) { return pixel(d->PicBuf1, x, 0).r; };
  const uint8_t dark = red(0), light = red(7);
  spin("MainBrightness", "Up");
  EXPECT_GT(red(0), dark);
  const uint8_t once = red(0);
  spin("MainBrightness", "Up");
  EXPECT_GT(red(0), once) << "each click is one more step";
  // Three steps down after two up is a net step down, so the value must fall below where it began.
  spin("MainBrightness", "Down");
  spin("MainBrightness", "Down");
  spin("MainBrightness", "Down");
  EXPECT_LT(red(0), dark);

  // Contrast is judged by the distance between the darkest and lightest columns, measured again
  // here because the brightness steps have moved the values.
  const int spread = red(7) - red(0);
  spin("MainContrast", "Up");
  EXPECT_GT(red(7) - red(0), spread);
  const int wider = red(7) - red(0);
  spin("MainContrast", "Down");
  EXPECT_LT(red(7) - red(0), wider);
  EXPECT_NE(light, 0);
  EXPECT_TRUE(ui.Questions().empty());
}

TEST_F(MenusTest, ImportingTheClipboardGivesThePadsPictureTheBitmapAndShowsThePad) {
  ASSERT_TRUE(Main && Main->MainImage && Main->CloneImage);
  // Start-up may have left the pad showing, so it is hidden first; being visible later is then the
  // item's doing.
  Main->Hide();
  TDISPLAY *d = window(8, 40, 30);
  ASSERT_NE(d, nullptr);
  choose(d, "CopytoClipboard1");
  const int cloneWidth = Main->CloneImage->Picture()->Width();
  choose(d, "ImportClipboardasBitmapGraphicsPad1");
  EXPECT_TRUE(Main->Visible());
  // This pointer is used again after the second import, so those checks also rely on the pad
  // keeping the same bitmap object.
  TBitmap *picture = Main->MainImage->Picture()->Bitmap();
  EXPECT_EQ(picture->Width(), 40);
  EXPECT_EQ(picture->Height(), 30);
  // The first pixel, one inside and the last pixel of the 40 by 30 image, so a shifted or
  // upside-down picture would be noticed.
  for (const auto &[x, y] : std::vector<std::pair<int, int>>{{0, 0}, {17, 9}, {39, 29}})
    EXPECT_EQ(picture->Canvas().Pixels(x, y), colourAt(d->PicBuf1, x, y)) << x << ", " << y;
  EXPECT_EQ(Main->CloneImage->Picture()->Width(), cloneWidth) << "only the main picture changes";

  // Text on the clipboard: the frame's item shows the pad with the picture it had, and no box.
  Main->Hide();
  QApplication::clipboard()->setText("no picture");
  // The clipboard now holds only text, so there is no bitmap to take; the size and a pixel checked
  // below must still be those of the first import.
  chooseOnFrame("Import1");
  EXPECT_TRUE(Main->Visible());
  EXPECT_EQ(picture->Width(), 40);
  EXPECT_EQ(picture->Canvas().Pixels(17, 9), colourAt(d->PicBuf1, 17, 9));
  EXPECT_TRUE(ui.Questions().empty());
}

} // namespace
