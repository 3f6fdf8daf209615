// The pad options and the frame's pad tool page, driven through the real start-up under the
// scripted Ui: the controls' effects on the drawing state, the button groups, the pad commands and
// when the copy and pen modes reach the canvas.
#include <QButtonGroup>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <set>
#include <vector>

#include "Ugfunct.h"
#include "Ugmain.h"
#include "Ugset.h"
#include "frame/Umaster.h"
#include "frame/Uprogram.h"
#include "image/Ubackgnd.h"
#include "vcl.h"
#include "vcl_canvas.h"
#include "vcl_uitest.h"
#include "win.h"
#include "workstationtest.h"

using namespace vcl;

namespace {

// The fixture relies on the base class to bring up the real forms, so a test works on the live
// globals Settings, MASTERFORM and Main. A test moves a control on one form, then compares three
// places that must agree: the Pad* variables that hold the drawing state, the previews and
// indicators on the forms, and the canvas of Main->MainImage.
class OptionsTest : public qvtest::WorkstationTest {
protected:
  // A failed ASSERT in the base SetUp leaves only that function, so HasFatalFailure is asked
  // before going on. The two null checks then end a test here, because the bodies use Settings and
  // Main without looking again.
  void SetUp() override {
    WorkstationTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_NE(Settings, nullptr);
    ASSERT_NE(Main, nullptr);
  }
  // Looks the button up by object name and type among the children of the options form. A name
  // that is not found is reported with its text, and null comes back.
  QToolButton *option(const char *name) {
    auto *found = Settings->findChild<QToolButton *>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // A picture of the given size with a different colour in every pixel.
  static void paint(TImage *image, int w, int h, int seed) {
    // With seed 1 the pixel (3, 3) becomes RGB(22, 16, 7). Two pictures painted with different
    // seeds differ from their first pixel on, so a missing copy cannot pass as a copy.
    TBitmap *b = image->Picture()->Bitmap();
    b->SetSize(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        b->Canvas().SetPixels(x, y, RGB(x * 7 + seed, y * 5 + seed, (x + y + seed) & 0xFF));
  }
  // The deep copy keeps a snapshot apart from the bitmap, so a picture taken before a command can
  // still be compared after the command has drawn.
  static QImage pixels(TImage *image) { return image->Picture()->Bitmap()->Image().copy(); }
  std::vector<int> bounds() const {
    // The order is lower then upper for red, green and blue. Aqua therefore reads 0, 0, 255, 255,
    // 255, 255, with each pair closed on a single value.
    return {Settings->Tune_Red_Lower->Value(),   Settings->Tune_Red_Upper->Value(),
            Settings->Tune_Green_Lower->Value(), Settings->Tune_Green_Upper->Value(),
            Settings->Tune_Blue_lower->Value(),  Settings->Tune_Blue_Upper->Value()};
  }
};

TEST_F(OptionsTest, CreationSetsTheStartState) {
  EXPECT_EQ(PadBrushShape, 6);
  EXPECT_EQ(PadCopyMode, SRCCOPY);
  EXPECT_EQ(PadHatchWidth, 80);
  EXPECT_EQ(PadHatchHeight, 80);
  EXPECT_EQ(PadHatchStyle, bsDiagCross);
  EXPECT_EQ(PadPenMode, pmCopy);
  EXPECT_EQ(PadColour, clAqua);
  // The style bar stands at 4, which the table maps to a cross, while the brush is the diagonal one.
  EXPECT_EQ(Settings->Hatch_Style->value(), 4);
  EXPECT_EQ(Settings->Sample_brush->BrushStyle(), bsDiagCross);
  // The sample shape shows the brush at its real size, so it has to match PadHatchWidth and
  // PadHatchHeight.
  EXPECT_EQ(Settings->Sample_brush->size(), QSize(80, 80));
  EXPECT_EQ(Settings->Sample_brush->Shape(), stEllipse);
  EXPECT_EQ(Settings->Sample_brush->BrushColor(), clAqua);
  // The bounds of aqua, although the form stores 0 for all six.
  EXPECT_EQ(bounds(), (std::vector<int>{0, 0, 255, 255, 255, 255}));
  EXPECT_EQ(Settings->Tune_Colour->Color(), clAqua);
  EXPECT_EQ(MASTERFORM->Current_Brush->BrushColor(), clAqua);
  EXPECT_EQ(MASTERFORM->Current_Colour->Color(), clAqua);
  EXPECT_EQ(Settings->Hatch_Colour->ForegroundIndex(), 9);
  EXPECT_EQ(Settings->Optionspad->currentIndex(), 2);
  EXPECT_EQ(Settings->Optionspad->tabText(0), "Hatching");
  EXPECT_EQ(Settings->Optionspad->tabText(1), "Spray Gun");
  EXPECT_EQ(Settings->Optionspad->tabText(2), "Tune");
  EXPECT_TRUE(Settings->Tune_Within_Range->isChecked());
  EXPECT_FALSE(Settings->Visible());
  EXPECT_EQ(Settings->ClientWidth(), 606);
  EXPECT_EQ(Settings->ClientHeight(), 175);
  // The start selections on the frame, and no tool.
  for (QToolButton *b : {MASTERFORM->Erasersize6, MASTERFORM->Emode1, MASTERFORM->Pmode1})
    EXPECT_TRUE(b->isChecked()) << b->objectName().toStdString();
  EXPECT_EQ(Main->PadTool, 0);
  for (const char *tool : {"Spray_Colour_tool", "Eraser_tool", "CloneTool_Tool", "BrushBlendTool_Tool"})
    EXPECT_FALSE(button(tool)->isChecked()) << tool;
  // The pad's canvas has the state.
  const TCanvas &canvas = Main->MainImage->Canvas();
  EXPECT_EQ(canvas.Brush().Style(), bsDiagCross);
  EXPECT_EQ(canvas.Brush().Color(), clAqua);
  // A clear pen draws no outline, so shapes on the pad consist of the brush's fill alone.
  EXPECT_EQ(canvas.Pen().Style(), psClear);
}

TEST_F(OptionsTest, ScrollBarsAndChecksDriveTheDrawingStateAndPreviews) {
  // Both values differ from the starting 80. A scroll bar signals only a changed value, and
  // unequal width and height would show the two bars being swapped.
  Settings->Brush_Width->setValue(30);
  Settings->Brush_Height->setValue(12);
  EXPECT_EQ(PadHatchWidth, 30);
  EXPECT_EQ(PadHatchHeight, 12);
  EXPECT_EQ(Settings->Sample_brush->size(), QSize(30, 12));

  // Position -> brush style, on the sample, the state, the frame's indicator and the canvas.
  const std::vector<std::pair<int, TBrushStyle>> styles = {{1, bsSolid},     {2, bsBDiagonal}, {3, bsFDiagonal},
                                                           {4, bsCross},     {5, bsDiagCross}, {6, bsHorizontal},
                                                           {7, bsVertical},  {1, bsSolid}};
  for (const auto &[position, style] : styles) {
    // The bar starts at 4 and neighbouring rows hold different positions, so each setValue is a
    // real change and the handler runs. The last row goes from 7 back to 1 to show that the result
    // depends on the position and not on the direction of travel.
    Settings->Hatch_Style->setValue(position);
    EXPECT_EQ(Settings->Sample_brush->BrushStyle(), style) << position;
    EXPECT_EQ(PadHatchStyle, style) << position;
    EXPECT_EQ(MASTERFORM->Current_Brush->BrushStyle(), style) << position;
    EXPECT_EQ(Main->MainImage->Canvas().Brush().Style(), style) << position;
  }

  Settings->Square_Brush->SetChecked(true);
  EXPECT_EQ(Settings->Sample_brush->Shape(), stRectangle);
  EXPECT_EQ(MASTERFORM->Current_Brush->Shape(), stRectangle);
  // The shape was an ellipse at the start, so ticking and unticking are checked as two separate
  // changes.
  Settings->Square_Brush->SetChecked(false);
  EXPECT_EQ(Settings->Sample_brush->Shape(), stEllipse);
  EXPECT_EQ(MASTERFORM->Current_Brush->Shape(), stEllipse);

  // The droplet previews keep their form sizes until the first change.
  EXPECT_NE(Settings->DropletPreviewC->size(), QSize(1, 1));
  // The step to 7 makes the following step to 1 a change even if the bar already stood at 1.
  // Without it setValue(1) could signal nothing and the previews would keep their form sizes.
  Settings->DropletSize->setValue(7);
  Settings->DropletSize->setValue(1);
  for (TShape *s : {Settings->DropletPreviewA, Settings->DropletPreviewB, Settings->DropletPreviewC})
    EXPECT_EQ(s->size(), QSize(1, 1)) << s->objectName().toStdString();
  Settings->SpraySize->setValue(20);
  EXPECT_EQ(Settings->SpraySize_Preview->size(), QSize(20, 20));
  Settings->Tune_Brush_Size->setValue(9);
  EXPECT_EQ(Settings->Tune_Brush_Size_Caption->Caption(), "9");
  EXPECT_EQ(Settings->SprayDensity->pageStep(), 2);
  // None of these controls may open a dialog or a message, so the script has recorded no question.
  EXPECT_TRUE(ui.Questions().empty());
}

TEST_F(OptionsTest, AColourFromTheGridReachesEveryIndicatorAndTheCanvas) {
  // At 104 x 104 the grid has four cells of 26 pixels in each direction. Index 12 is row 3, column
  // 0, as 3 * 4 + 0 = 12, and the middle of that cell is x = 13, y = 3 * 26 + 13 = 91.
  Settings->Hatch_Colour->resize(104, 104);
  const int blue = 12;
  QTest::mouseClick(Settings->Hatch_Colour, Qt::LeftButton, {},
                    QPoint(13, 3 * 26 + 13));
  ASSERT_EQ(Settings->Hatch_Colour->ForegroundIndex(), blue);
  EXPECT_EQ(PadColour, clBlue);
  // Pure blue closes each channel's range on its own value: red and green on 0, blue on 255.
  EXPECT_EQ(bounds(), (std::vector<int>{0, 0, 0, 0, 255, 255}));
  for (TShape *s : {Settings->DropletPreviewA, Settings->DropletPreviewB, Settings->DropletPreviewC,
                    Settings->SpraySize_Preview, Settings->Sample_brush, MASTERFORM->Current_Brush})
    EXPECT_EQ(s->BrushColor(), clBlue) << s->objectName().toStdString();
  EXPECT_EQ(Settings->Tune_Colour->Color(), clBlue);
  EXPECT_EQ(MASTERFORM->Current_Colour->Color(), clBlue);
  EXPECT_EQ(Main->MainImage->Canvas().Brush().Color(), clBlue);
  // The pen takes the colour as well as the brush, so lines and fills match after one click.
  EXPECT_EQ(Main->MainImage->Canvas().Pen().Color(), clBlue);
}

TEST_F(OptionsTest, TheCustomPatternIsLoadedGrabbedAndUsedAsTheBrush) {
  // A 12 x 10 bitmap loads whole.
  TBitmap source;
  // The largest components are 11 * 20 = 220 and 9 * 20 = 180, so nothing wraps and each pixel is
  // distinct. Unequal sides and separate red and green ramps would expose a cropped, shifted or
  // transposed load.
  source.SetSize(12, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x)
      source.Canvas().SetPixels(x, y, RGB(x * 20, y * 20, 99));
  const QString file = win::toLinuxPath("C:\\pattern.bmp");
  source.SaveToFile(file);
  // The answer is queued before the click, because the click runs the dialog and does not return
  // until it has been answered.
  ui.ExpectOpen(file);
  option("Load_Custom_Hatch")->click();
  EXPECT_EQ(Main->Diskcontrol->Filter, "Bitmaps *.Bmp|*.bmp");
  EXPECT_EQ(ui.Questions().back().filterIndex, 0);
  EXPECT_EQ(pixels(Settings->Custom_Hatch_Pattern), source.Image());

  // The custom brush takes the pattern; unticking returns to style and colour.
  Settings->Custom_Brush->SetChecked(true);
  // A brush with a bitmap paints with it in place of its style and colour, so HasBitmap tells
  // which of the two sources is in force.
  EXPECT_TRUE(Main->MainImage->Canvas().Brush().HasBitmap());
  Settings->Custom_Brush->SetChecked(false);
  EXPECT_FALSE(Main->MainImage->Canvas().Brush().HasBitmap());
  EXPECT_EQ(Main->MainImage->Canvas().Brush().Color(), PadColour);

  // A file that is no bitmap reaches the standard report and leaves the pattern.
  const QString junk = win::toLinuxPath("C:\\junk.bmp");
  QFile f(junk);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a bitmap at all");
  // Closing writes the buffered text to disk before the loader opens the same path.
  f.close();
  ui.ExpectOpen(junk);
  // This click needs two answers in the script, one for the dialog that names the file and one for
  // the report of the failed load.
  ui.Expect(ScriptedUi::Exception, QString(), {});
  option("Load_Custom_Hatch")->click();
  EXPECT_EQ(pixels(Settings->Custom_Hatch_Pattern), source.Image());
  // A cancelled dialog changes nothing and asks nothing more.
  ui.ExpectOpen(QString());
  option("Load_Custom_Hatch")->click();
  EXPECT_EQ(pixels(Settings->Custom_Hatch_Pattern), source.Image());

  // These two tools are chosen on the options form but change the same PadTool and picture cursor
  // as the buttons on the frame.
  option("Grab_Custom_Hatch")->click();
  EXPECT_EQ(Main->PadTool, 4);
  EXPECT_EQ(Main->MainImage->Cursor(), 1);
  option("Tune_Get_Colour")->click();
  EXPECT_EQ(Main->PadTool, 5);
  EXPECT_EQ(Main->MainImage->Cursor(), 13);
}

TEST_F(OptionsTest, EveryPadButtonHasItsHintGlyphAndGroup) {
  QWidget *one = MASTERFORM->Graphics_Pad->widget(0);
  QWidget *two = MASTERFORM->Graphics_Pad->widget(1);
  // findChildren searches nested containers too, so the counts of 20 and 10 cover the whole page
  // however the buttons are arranged on it.
  const auto b1 = one->findChildren<QToolButton *>();
  const auto b2 = two->findChildren<QToolButton *>();
  EXPECT_EQ(b1.size(), 20);
  EXPECT_EQ(b2.size(), 10);
  // Glyphs tell every button apart at their size.
  std::set<QByteArray> glyphs;
  for (const auto *list : {&b1, &b2})
    for (QToolButton *b : *list) {
      EXPECT_EQ(b->size(), QSize(30, 30)) << b->objectName().toStdString();
      EXPECT_TRUE(b->text().isEmpty() && !b->toolTip().isEmpty()) << b->objectName().toStdString();
      const QImage image = b->icon().pixmap(24, 24).toImage();
      // The rendered pixels are the key, and the byte array copies them because the image ends
      // with this pass. A set drops duplicates, so two buttons with the same glyph would leave 29
      // entries instead of 30.
      glyphs.insert(QByteArray(reinterpret_cast<const char *>(image.constBits()), int(image.sizeInBytes())));
      EXPECT_TRUE(b->geometry().right() < one->width() || one->width() == 0) << b->objectName().toStdString();
    }
  EXPECT_EQ(glyphs.size(), b1.size() + b2.size());
  EXPECT_EQ(button("FloodSurface_Tool")->toolTip(),
            "Flood  Surface of given Colour  -  Right Click to Flood  Colour at Click Point");
  EXPECT_EQ(button("Emode4")->toolTip(), "Copy Mode:-  Merge Paint [ Effects :- Brush Blend, Clone, Erase ]");
  EXPECT_EQ(button("Erasersize1")->toolTip(), "4  X 4 Pen");

  // Tools: the number, the cursor, one button down in the group.
  const std::vector<std::tuple<const char *, int, int>> tools = {
      {"Spray_Colour_tool", 2, 11}, {"Spray_Hatch_tool", 3, 11}, {"Floodtoborder_tool", 7, 15},
      {"FloodSurface_Tool", 8, 15}, {"RubTune_Tool", 6, 14},     {"BrushBlendTool_Tool", 9, 5},
      {"CloneTool_Tool", 10, 5},    {"SelfCloneTool_Tool", 11, 5}, {"Eraser_tool", 1, 10}};
  // The checks after the loop rely on Eraser_tool being the last row, since it is the button still
  // down when the colour panels change the tool.
  for (const auto &[name, tool, cursor] : tools) {
    press(name);
    EXPECT_EQ(Main->PadTool, tool) << name;
    EXPECT_EQ(Main->MainImage->Cursor(), cursor) << name;
    // Going through the whole table after each press proves both halves of the rule: the pressed
    // button is down and the other eight are up.
    for (const auto &[other, t, c] : tools)
      EXPECT_EQ(button(other)->isChecked(), other == name) << name << " / " << other;
  }
  // The colour panels choose their tool and leave the group's button down.
  QTest::mouseClick(MASTERFORM->Current_Colour, Qt::LeftButton);
  // Tool 5 with cursor 13 is the same pair that Tune_Get_Colour sets on the options form.
  EXPECT_EQ(Main->PadTool, 5);
  EXPECT_EQ(Main->MainImage->Cursor(), 13);
  QTest::mouseClick(MASTERFORM->FloodMatchColourSample, Qt::LeftButton);
  EXPECT_EQ(Main->PadTool, 12);
  EXPECT_TRUE(button("Eraser_tool")->isChecked());
  // A second click on the down button keeps it down.
  press("Eraser_tool");
  EXPECT_TRUE(button("Eraser_tool")->isChecked());

  for (int shape = 1; shape <= 6; ++shape) {
    press(qPrintable(QString("Erasersize%1").arg(shape)));
    EXPECT_EQ(PadBrushShape, shape);
    // Erasersize6 is down from the start, so it must come up as soon as another size is pressed.
    // For shape 6 itself the condition is false and the line checks nothing.
    EXPECT_FALSE(MASTERFORM->Erasersize6->isChecked() && shape != 6);
  }
  const std::vector<std::pair<const char *, TCopyMode>> copies = {
      {"Emode2", NOTSRCCOPY}, {"Emode3", SRCPAINT}, {"Emode4", MERGECOPY}, {"Emode5", SRCAND}, {"Emode1", SRCCOPY}};
  // Emode1 is down at the start and comes last here, so each row changes the mode. The later check
  // that Emode1 is still down depends on this order.
  for (const auto &[name, mode] : copies) {
    press(name);
    EXPECT_EQ(PadCopyMode, mode) << name;
  }
  const std::vector<std::pair<const char *, int>> pens = {
      {"Pmode2", pmMaskNotPen}, {"Pmode3", pmMerge}, {"Pmode4", pmNotCopy}, {"Pmode5", pmMask}, {"Pmode1", pmCopy}};
  for (const auto &[name, mode] : pens) {
    press(name);
    EXPECT_EQ(PadPenMode, mode) << name;
    EXPECT_TRUE(button(name)->isChecked());
  }
  // The groups are apart: a pen mode leaves the copy mode's button down.
  EXPECT_TRUE(MASTERFORM->Emode1->isChecked());
  EXPECT_TRUE(MASTERFORM->Erasersize6->isChecked());
}

TEST_F(OptionsTest, ToolButtonsCopyThePictureTheirToolReads) {
  // The pad's picture is 20 x 16 and the other two are 4 x 4, so they cannot compare equal until a
  // button has copied.
  paint(Main->MainImage, 20, 16, 1);
  paint(Main->CloneImage, 4, 4, 50);
  paint(Main->ScratchImage, 4, 4, 60);
  const QImage now = pixels(Main->MainImage);
  press("SelfCloneTool_Tool");
  press("Eraser_tool");
  EXPECT_NE(pixels(Main->CloneImage), now) << "only the clone-from-copy button copies";
  EXPECT_NE(pixels(Main->ScratchImage), now) << "only the rub-tune button copies";
  press("CloneTool_Tool");
  EXPECT_EQ(pixels(Main->CloneImage), now);
  press("RubTune_Tool");
  EXPECT_EQ(pixels(Main->ScratchImage), now);
  // Each click copies anew.
  Main->MainImage->Canvas().SetPixels(3, 3, clRed);
  // The button is already down from the press before, so the copy has to hang on the click and not
  // on a change of the checked state.
  press("RubTune_Tool");
  EXPECT_EQ(pixels(Main->ScratchImage), pixels(Main->MainImage));
}

TEST_F(OptionsTest, UpdateAndFullUndoRestoreThePictureOfTheLastUpdate) {
  paint(Main->MainImage, 20, 16, 1);
  paint(Main->CloneImage, 20, 16, 40);
  const QImage clone = pixels(Main->CloneImage);
  press("Update_tool");
  // The expected picture is read after the press, so the later comparisons use what the update
  // left on the pad.
  const QImage updated = pixels(Main->MainImage);
  EXPECT_EQ(pixels(Main->UndoImage), updated);
  EXPECT_EQ(pixels(Main->ScratchImage), updated);

  // The two pictures are damaged at different points. If full undo merely copied one onto the
  // other, a red pixel would remain in both.
  Main->MainImage->Canvas().SetPixels(5, 5, clRed);
  Main->ScratchImage->Canvas().SetPixels(6, 6, clRed);
  press("Spray_Colour_tool");
  press("FullUndo_Tool");
  EXPECT_EQ(pixels(Main->MainImage), updated);
  EXPECT_EQ(pixels(Main->ScratchImage), updated);
  EXPECT_EQ(pixels(Main->CloneImage), clone);
  EXPECT_EQ(Main->PadTool, 2) << "full undo keeps the tool";
  // The restored picture draws with the drawing state again.
  EXPECT_EQ(Main->MainImage->Canvas().Brush().Color(), PadColour);

  // The eraser and the right-button restores bring back the picture of the update.
  Main->MainImage->Canvas().SetPixels(8, 8, clRed);
  Main->MainImage->Canvas().SetPixels(12, 8, clRed);
  press("Eraser_tool");
  // By its hint this pen is four pixels wide. Covering x = 8 it reaches x = 11 at most, so the red
  // pixel at x = 12 is left for the right-button move.
  press("Erasersize1");
  Main->MainImageMouseDown(mbLeft, ssLeft, 8, 8);
  Main->MainImageMouseUp(mbLeft, 0, 8, 8);
  press("Spray_Colour_tool");
  // The move comes without a press before it: the held right button in the shift state is enough
  // to restore.
  Main->MainImageMouseMove(ssRight, 12, 8);
  EXPECT_EQ(pixels(Main->MainImage), updated);
}

TEST_F(OptionsTest, CopyAndPenModesReachTheCanvasOnlyAtTheNextApply) {
  paint(Main->MainImage, 40, 40, 1);
  paint(Main->UndoImage, 40, 40, 9);
  // Gives the canvas a known starting point, copy mode SRCCOPY and pen mode pmCopy, against which
  // a delayed change can be seen.
  ApplyPadTools(Main->MainImage);
  press("Emode5");
  press("Pmode3");
  // The button changes the variable at once, while the canvas keeps its old mode until something
  // applies the state.
  EXPECT_EQ(PadCopyMode, SRCAND);
  EXPECT_EQ(Main->MainImage->Canvas().CopyMode(), SRCCOPY);
  EXPECT_EQ(Main->MainImage->Canvas().Pen().Mode(), pmCopy);
  // A clone press does not apply them.
  press("CloneTool_Tool");
  Main->MainImageMouseDown(mbLeft, ssLeft, 10, 10);
  Main->MainImageMouseUp(mbLeft, 0, 10, 10);
  EXPECT_EQ(Main->MainImage->Canvas().CopyMode(), SRCCOPY);
  // An eraser press does.
  press("Eraser_tool");
  Main->MainImageMouseDown(mbLeft, ssLeft, 10, 10);
  Main->MainImageMouseUp(mbLeft, 0, 10, 10);
  EXPECT_EQ(Main->MainImage->Canvas().CopyMode(), SRCAND);
  EXPECT_EQ(Main->MainImage->Canvas().Pen().Mode(), pmMerge);
  // So does the update button.
  press("Emode2");
  // Emode2 is pressed first so that the canvas, still on SRCAND, has something new to take over
  // from the update.
  press("Update_tool");
  EXPECT_EQ(Main->MainImage->Canvas().CopyMode(), NOTSRCCOPY);
}

TEST_F(OptionsTest, TheBrushShapeOpensTheColourDialog) {
  ui.ExpectColour(clRed);
  QTest::mouseClick(MASTERFORM->Current_Brush, Qt::RightButton);
  // Masking with the flag leaves the dialog's other options out of the comparison.
  EXPECT_EQ(Settings->Spray_Colour->Options & cdFullOpen, unsigned(cdFullOpen));
  EXPECT_EQ(PadColour, clRed);
  EXPECT_EQ(MASTERFORM->Current_Colour->Color(), clRed);
  EXPECT_EQ(Main->MainImage->Canvas().Brush().Color(), clRed);
  // The dialog opens on the pad colour; Cancel changes nothing.
  ui.ExpectColour(std::nullopt);
  QTest::mouseClick(MASTERFORM->Current_Brush, Qt::LeftButton);
  EXPECT_EQ(Settings->Spray_Colour->Color, clRed);
  EXPECT_EQ(PadColour, clRed);
}

TEST_F(OptionsTest, PadCommandsShowTheOptionsAndFollowTheTabs) {
  press("Settings_tool");
  EXPECT_TRUE(Settings->Visible());
  // Going to page 1 first makes the return to 0 a real change, as a tab bar signals only when its
  // index moves.
  MASTERFORM->Graphics_Tab->setCurrentIndex(1);
  EXPECT_EQ(MASTERFORM->Graphics_Pad->currentIndex(), 1);
  MASTERFORM->Graphics_Tab->setCurrentIndex(0);
  EXPECT_EQ(MASTERFORM->Graphics_Pad->currentIndex(), 0);
}

TEST_F(OptionsTest, ClickingTheCurrentGraphicsTabAgainShowsThePad) {
  // The window is shown first so that the tab rectangles used for the clicks come from a laid-out
  // bar.
  MASTERFORM->Show();
  QTabBar *tabs = MASTERFORM->Bottom_Tab;
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(4).center());
  ASSERT_EQ(tabs->currentIndex(), 4);
  EXPECT_TRUE(Main->Visible());
  Main->Hide();
  // Leaving the inner tab on 1 lets the next click prove that it also returns to the first page.
  MASTERFORM->Graphics_Tab->setCurrentIndex(1);
  // Tab 4 is already current, so the bar reports no change of index. The pad can come back only if
  // the click itself is handled.
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(4).center());
  EXPECT_TRUE(Main->Visible());
  EXPECT_EQ(MASTERFORM->Graphics_Tab->currentIndex(), 0);
  EXPECT_EQ(MASTERFORM->Graphics_Pad->currentIndex(), 0);
}

} // namespace
