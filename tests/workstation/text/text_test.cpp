// The text dialog driven through the real start-up under the scripted Ui.
#include <QPalette>
#include <QWidget>
#include <vector>

#include "effects/Utext.h"
#include "frame/Umaster.h"
#include "frame/Uprogram.h"
#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "image/Upicbuf.h"
#include "image/Uroutine.h"
#include "vcl.h"
#include "vcl_uitest.h"
#include "win.h"
#include "workstationtest.h"

using namespace vcl;

namespace {

// Builds what the scripted font dialog hands back: result 1 stands for OK and 0 for Cancel. A font
// or colour given as nullopt stays absent from the answer, as for a cancelled dialog.
ScriptedUi::Answer FontAnswer(bool ok, std::optional<QFont> font, std::optional<TColor> colour = std::nullopt) {
  ScriptedUi::Answer a;
  a.result = ok ? 1 : 0;
  a.font = font;
  a.fontColour = colour;
  return a;
}

// The base class starts the program, and the tests then work on its global forms. A test that
// draws opens a window with openWhite, presses Apply on Textform, and reads the outcome from the
// TPicBuf properties or through pixels.
class TextTest : public qvtest::WorkstationTest {
protected:
  void SetUp() override {
    WorkstationTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so without this check
    // the lines below would run on a start-up that had already failed.
    if (HasFatalFailure())
      return;
    ASSERT_NE(MASTERFORM, nullptr);
    ASSERT_NE(Textform, nullptr);
  }

  // A white 24-bit image window with the given selection.
  TPicBuf *openWhite(int width, int height, int left, int top, int selWidth, int selHeight) {
    if (!CreateNewImage(24, width, height, RGB(255, 255, 255), "Test Image") || !ActiveImage())
      return nullptr;
    TPicBuf *image = ActiveImage()->PicBuf1;
    image->setSelectLeft(left);
    image->setSelectTop(top);
    image->setSelectWidth(selWidth);
    image->setSelectHeight(selHeight);
    return image;
  }
  // Every pixel as $00BBGGRR, row by row.
  static std::vector<uint32_t> pixels(TPicBuf *image) {
    std::vector<uint32_t> out;
    std::vector<IkPixel> line(IK_SCANLINE_ELEMENTS);
    for (int y = 0; y < image->ImageHeightPx(); ++y) {
      EXPECT_EQ(ImagingKit.ikGetScanLine(image->ControlHandle(), y, line.data()), IK_OK);
      for (int x = 0; x < image->ImageWidthPx(); ++x) {
        // Pixel x sits at element x + 1 of a scan line; reading from element 0 would shift the row
        // by one.
        const IkPixel &p = line[size_t(x + 1)];
        out.push_back(uint32_t(p.r) | uint32_t(p.g) << 8 | uint32_t(p.b) << 16);
      }
    }
    return out;
  }
};

TEST_F(TextTest, ApplyWritesTheSettingsAndDrawsOnlyInsideTheSelection) {
  // The selection covers columns 20 to 59 and rows 15 to 44, which leaves a white margin on all
  // four sides where stray drawing would show.
  const int w = 80, h = 60, left = 20, top = 15, sw = 40, sh = 30;
  TPicBuf *image = openWhite(w, h, left, top, sw, sh);
  ASSERT_NE(image, nullptr);
  Textform->Usertext->setPlainText("HI\nWORLD");
  // The box starts checked, so clearing it lets the later check tell a written setting from an
  // untouched one.
  Textform->Fnttransparent->SetChecked(false);
  Textform->Textposition->setCurrentIndex(2);
  Textform->Applytext->click();

  // The memo's single line feed reaches the image as a carriage return and a line feed.
  EXPECT_EQ(image->Text(), "HI\r\nWORLD");
  EXPECT_FALSE(image->FontTransparent());
  EXPECT_TRUE(image->TextAutoSize());
  EXPECT_TRUE(image->TextMultiLine());
  EXPECT_EQ(image->TextAlignment(), 2);
  // Before the font dialog is used, the dialog's own red Arial of 17 pixels is drawn.
  EXPECT_EQ(image->FontName(), "Arial");
  // 17 pixels at 96 to the inch are 17 * 72 / 96 = 12.75 points.
  EXPECT_DOUBLE_EQ(image->FontSize(), 17 * 72.0 / 96.0);
  EXPECT_EQ(image->ForeColor(), uint32_t(clRed));

  const std::vector<uint32_t> after = pixels(image);
  int red = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t p = after[size_t(y * w + x)];
      const bool inside = x >= left && x < left + sw && y >= top && y < top + sh;
      // The assertion is fatal, so the first stray pixel ends the test instead of each one being
      // reported. Inside the selection, white (red 255 against green 255) does not count, while
      // pure red (255 against 0) does.
      if (!inside)
        ASSERT_EQ(p, 0xFFFFFFu) << x << "," << y;
      else if ((p & 0xFF) > ((p >> 8) & 0xFF) + 64) // reddish, allowing for smoothed edges
        ++red;
    }
  EXPECT_GT(red, 0);
  EXPECT_TRUE(ui.Questions().empty());
}

TEST_F(TextTest, TextIsCutAndAnUnchosenAlignmentIsSentAsAByte) {
  TPicBuf *image = openWhite(40, 20, 0, 0, 40, 20);
  ASSERT_NE(image, nullptr);
  QString text;
  for (int i = 0; i < 300; ++i)
    text += QChar('a' + i % 26);
  Textform->Usertext->setPlainText(text);
  Textform->Fntautosize->SetChecked(false);
  Textform->Fntmultiline->SetChecked(false);
  Textform->ApplytextClick();
  EXPECT_EQ(image->Text(), text.left(255));
  EXPECT_FALSE(image->TextAutoSize());
  EXPECT_FALSE(image->TextMultiLine());
  EXPECT_TRUE(image->FontTransparent());
  // Textposition is left untouched here. Qt's index for no current item is -1, and -1 held in one
  // byte reads 255.
  EXPECT_EQ(image->TextAlignment(), 255);
}

TEST_F(TextTest, ApplyWithoutAnImageWindowDoesNothing) {
  Textform->Usertext->setPlainText("x");
  Textform->ApplytextClick();
  EXPECT_TRUE(ui.Questions().empty());
}

TEST_F(TextTest, FontDialogStartsFromTheMemoAndItsOkChangesTheMemo) {
  // The answer is queued before the click because the dialog runs inside it. Opening the dialog
  // loads the memo's 13-pixel black font over the dialog's initial red one of 17 pixels, and
  // Cancel does not undo that.
  ui.Expect(ScriptedUi::Font, "Arial", FontAnswer(false, std::nullopt));
  Textform->Options->click();
  EXPECT_EQ(Textform->FontDialog->Font.pixelSize(), 13);
  EXPECT_EQ(Textform->FontDialog->Color, uint32_t(clBlack));
  EXPECT_EQ(Textform->Usertext->font().pixelSize(), 13);

  // Cancelled, the dialog still holds the memo's font, and Apply draws with it.
  TPicBuf *image = openWhite(40, 20, 0, 0, 40, 20);
  ASSERT_NE(image, nullptr);
  Textform->ApplytextClick();
  // 13 pixels make 9.75 points; 12.75 here would mean the initial font was still in use.
  EXPECT_DOUBLE_EQ(image->FontSize(), 13 * 72.0 / 96.0);
  EXPECT_EQ(image->ForeColor(), uint32_t(clBlack));

  QFont chosen("Courier New");
  chosen.setPointSize(20);
  chosen.setBold(true);
  chosen.setItalic(true);
  chosen.setUnderline(true);
  chosen.setStrikeOut(true);
  // The memo is still in Arial after the cancelled run, so the dialog is expected under that name
  // again.
  ui.Expect(ScriptedUi::Font, "Arial", FontAnswer(true, chosen, clTeal));
  Textform->OptionsClick();
  EXPECT_EQ(Textform->Usertext->font().family(), "Courier New");
  EXPECT_TRUE(Textform->Usertext->font().bold());
  // The colour chosen beside the font shows in the memo and is the one drawn.
  EXPECT_EQ(Textform->Usertext->palette().color(QPalette::Text), QColor(0, 128, 128));

  Textform->ApplytextClick();
  EXPECT_EQ(image->FontName(), "Courier New");
  EXPECT_DOUBLE_EQ(image->FontSize(), 20);
  EXPECT_TRUE(image->FontBold());
  EXPECT_TRUE(image->FontItalic());
  EXPECT_TRUE(image->FontUnderline());
  EXPECT_TRUE(image->FontStrikethru());
  EXPECT_EQ(image->ForeColor(), uint32_t(clTeal));
  EXPECT_EQ(ui.Pending(), 0);
}

TEST_F(TextTest, SelectToggleExitAndClose) {
  MouseMode = 5;
  Textform->Text_SelectClick(); // no image window: nothing changes
  EXPECT_EQ(MouseMode, 5);

  ASSERT_NE(openWhite(10, 10, 0, 0, 10, 10), nullptr);
  Textform->Show();
  Textform->Text_Select->click();
  EXPECT_EQ(MouseMode, 0);
  Textform->Text_Select->click();
  EXPECT_EQ(MouseMode, 5);

  // Exit hides the form and leaves the mode at 0, whereas the Close further down hides it and
  // brings the mode back to 5.
  Textform->Text_Select->click();
  Textform->Exit_Text->click();
  EXPECT_FALSE(Textform->isVisible());
  EXPECT_EQ(MouseMode, 0);

  Textform->Show();
  Textform->Close();
  EXPECT_FALSE(Textform->isVisible());
  EXPECT_EQ(MouseMode, 5);
}

// The two items act as a pair: a click has to check its own item and clear the other, so both
// marks are read each time.
TEST_F(TextTest, PinMovesTheCheckMarkAndTheFormStyle) {
  Textform->PinDisplaytoBackground->Click();
  EXPECT_EQ(Textform->FormStyle(), fsNormal);
  EXPECT_TRUE(Textform->PinDisplaytoBackground->Checked());
  EXPECT_FALSE(Textform->PinDisplaytoForeground->Checked());
  Textform->PinDisplaytoForeground->Click();
  EXPECT_EQ(Textform->FormStyle(), fsStayOnTop);
  EXPECT_TRUE(Textform->PinDisplaytoForeground->Checked());
  EXPECT_FALSE(Textform->PinDisplaytoBackground->Checked());
}

TEST_F(TextTest, Texts) {
  EXPECT_EQ(Textform->Caption(), "Text Setup");
  EXPECT_EQ(Textform->Usertext->toolTip(), "Enter Text to Apply to Selection Area");
  EXPECT_EQ(Textform->GroupBox1->title(), " Text Options  ");
  ASSERT_EQ(Textform->Textposition->count(), 3);
  EXPECT_EQ(Textform->Textposition->itemText(0), "Left Justify Text");
  EXPECT_EQ(Textform->Textposition->itemText(1), "Right Justify Text");
  EXPECT_EQ(Textform->Textposition->itemText(2), "Center Text");
  EXPECT_EQ(Textform->Textposition->currentText(), "Left Justify Text");
  EXPECT_EQ(Textform->Textposition->toolTip(), "Select Position within Selection Area.");
  const struct {
    TCheckBox *box;
    const char *caption, *hint;
  } boxes[] = {{Textform->Fntautosize, "AutoSize to Area", "Automatically Size Text to Selection Area"},
               {Textform->Fntmultiline, "Multi Line enable", "Allow text to wrap to a new Line"},
               {Textform->Fnttransparent, "Font Transparent", "Show Text without a Solid background"}};
  // All three boxes start checked, and other tests lean on it: the one for cut text expects
  // FontTransparent without setting the box.
  for (const auto &b : boxes) {
    EXPECT_EQ(b.box->Caption(), b.caption);
    EXPECT_EQ(b.box->Hint(), b.hint);
    EXPECT_TRUE(b.box->Checked());
  }
  EXPECT_EQ(Textform->Text_Select->toolTip(), "Define Selection Area");
  EXPECT_EQ(Textform->Options->toolTip(), "Select Font Type, Style, Color and Height");
  EXPECT_EQ(Textform->Applytext->toolTip(), "Apply Text to Selection Area");
  EXPECT_EQ(Textform->Exit_Text->toolTip(), "Exit Text Form");
  EXPECT_EQ(Textform->PinDisplaytoForeground->Caption(), "Pin Display to 'Foreground'");
  EXPECT_EQ(Textform->PinDisplaytoBackground->Caption(), "Pin Display to 'Background'");
}

} // namespace
