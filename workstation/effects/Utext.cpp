/*
 * Collects a text, its layout options and a font, copies them to the active image's picture
 * control, and lets the imaging kit draw the text there. The controls are built once in the
 * constructor, and each button leads to one click method. The memo shows the chosen font and
 * colour, but drawing takes both from the font dialog, which OptionsClick loads from the memo and
 * copies back when confirmed. The area for the text is not handled here: Text_SelectClick only
 * switches the shared MouseMode. Applying and selecting do nothing while no image window is open.
 */
#include "effects/Utext.h"
#include "forms/Upin.h"

#include <QPalette>

#include "frame/Umaster.h"
#include "host.h"
#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "image/Upicbuf.h"
#include "image/Uroutine.h"

using namespace vcl;

// May be null: ShowTextForm tests it and then does nothing.
TTextform *Textform = nullptr;

namespace {

// A font sized in pixels has no point size (Qt gives -1), which is why PointsOf looks at the pixel
// size first.
QFont ArialOfHeight(int pixels) {
  QFont f("Arial");
  f.setPixelSize(pixels);
  return f;
}

// The kit takes the size in points; heights given in pixels are at 96 dots per inch.
double PointsOf(const QFont &font) {
  // At 96 dots per inch a pixel is 0.75 point: the dialog's first font of 17 pixels is passed on
  // as 12.75 points. A font set in points reports a pixel size of -1 and takes the line below.
  if (font.pixelSize() > 0)
    return font.pixelSize() * 72.0 / 96.0;
  return font.pointSizeF();
}

// Tests the pointer first, so it may be asked before the frame exists.
bool ImageWindowOpen() { return MASTERFORM && MASTERFORM->MDIChildCount() > 0; }

// The two texts of a guarded handler, by the kind of failure.
void ReportTextFailure(std::exception_ptr e) {
  // Needs a stored exception to throw again; the handlers call it from their catch blocks, where
  // std::current_exception() supplies one.
  try {
    std::rethrow_exception(e);
  } catch (const vbx::EVBXError &x) {
    ReportError("Graphics Function Error - Source and Destination Images incompatible - Error Code :" +
                x.message());
  } catch (...) {
    ReportError("A System Error has occured. Choose OK to Continue.");
  }
}

} // namespace

TTextform::TTextform() {
  SetName("Textform");
  SetCaption("Text Setup");
  SetBorderStyle(bsDialog);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetColor(clSilver);
  SetClientSize(364, 275);
  QWidget *c = Client();

  Usertext = new QPlainTextEdit(c);
  Usertext->setObjectName("Usertext");
  Usertext->setGeometry(8, 8, 345, 121);
  Usertext->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Usertext->setToolTip("Enter Text to Apply to Selection Area");
  Usertext->setStyleSheet("QPlainTextEdit { background-color: #c0c0c0; }");
  setUsertextFont(ArialOfHeight(13), clBlack);

  GroupBox1 = new QGroupBox(" Text Options  ", c);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setGeometry(8, 134, 345, 92);

  Textposition = new QComboBox(GroupBox1);
  Textposition->setObjectName("Textposition");
  Textposition->setEditable(true);
  // A text typed into the box and confirmed is not added to the list, so the indexes keep their
  // meaning of 0 left, 1 right and 2 centre.
  Textposition->setInsertPolicy(QComboBox::NoInsert);
  Textposition->addItems({"Left Justify Text", "Right Justify Text", "Center Text"});
  // The first entry's text shows, but no entry is chosen yet.
  Textposition->setCurrentIndex(-1);
  // Must follow setCurrentIndex(-1), which clears the edit text.
  Textposition->setEditText("Left Justify Text");
  Textposition->setStyleSheet("QComboBox { background-color: #00ffff; }");
  Textposition->setToolTip("Select Position within Selection Area.");
  Textposition->setGeometry(8, 20, 160, 24);

  Fntautosize = new TCheckBox(GroupBox1, "Fntautosize", "AutoSize to Area");
  Fntautosize->SetChecked(true);
  Fntautosize->SetHint("Automatically Size Text to Selection Area");
  Fntautosize->setGeometry(180, 16, 150, 20);
  Fntmultiline = new TCheckBox(GroupBox1, "Fntmultiline", "Multi Line enable");
  Fntmultiline->SetChecked(true);
  Fntmultiline->SetHint("Allow text to wrap to a new Line");
  Fntmultiline->setGeometry(180, 40, 150, 20);
  Fnttransparent = new TCheckBox(GroupBox1, "Fnttransparent", "Font Transparent");
  Fnttransparent->SetChecked(true);
  Fnttransparent->SetHint("Show Text without a Solid background");
  Fnttransparent->setGeometry(180, 64, 150, 20);

  Text_Select = SpeedButton(c, "Text_Select", "Define Selection Area", "Select");
  Options = SpeedButton(c, "Options", "Select Font Type, Style, Color and Height", "Font");
  Applytext = SpeedButton(c, "Applytext", "Apply Text to Selection Area", "Apply");
  Exit_Text = SpeedButton(c, "Exit_Text", "Exit Text Form", "Exit");
  int x = 8;
  // Four buttons of 60 pixels with gaps of 8, at 8, 76, 144 and 212.
  for (QToolButton *b : {Text_Select, Options, Applytext, Exit_Text}) {
    b->setGeometry(x, 236, 60, 30);
    x += 68;
  }
  vcl::connect(Text_Select, &QToolButton::clicked, this, [this] { Text_SelectClick(); });
  vcl::connect(Options, &QToolButton::clicked, this, [this] { OptionsClick(); });
  vcl::connect(Applytext, &QToolButton::clicked, this, [this] { ApplytextClick(); });
  vcl::connect(Exit_Text, &QToolButton::clicked, this, [this] { Exit_TextClick(); });

  FontDialog = new TFontDialog(this, "FontDialog");
  // ApplytextClick draws with the dialog's font and colour, not the memo's, so text applied before
  // the Font button is used comes out in this one, red and 17 pixels high.
  FontDialog->Font = ArialOfHeight(17);
  FontDialog->Color = clRed;

  PopupMenu1 = new TPopupMenu(this, "PopupMenu1");
  const TPinItems pins = WirePinPopup(this, c, PopupMenu1, "PinDisplaytoForeground", "PinDisplaytoBackground",
                                      [this] { PinDisplaytoForegroundClick(); },
                                      [this] { PinDisplaytoBackgroundClick(); });
  PinDisplaytoForeground = pins.front;
  PinDisplaytoBackground = pins.back;
}

// The one place that changes the memo's font and colour, which keeps usertextColor_ and the
// palette in step. A TColor holds red in its lowest byte, then green, then blue: 0x0000FF gives
// QColor(255, 0, 0).
void TTextform::setUsertextFont(const QFont &font, TColor colour) {
  Usertext->setFont(font);
  usertextColor_ = colour;
  QPalette p = Usertext->palette();
  p.setColor(QPalette::Text, QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)));
  Usertext->setPalette(p);
}

void TTextform::ApplytextClick() {
  try {
    if (!ImageWindowOpen())
      return;
    TDISPLAY *window = ActiveImage();
    if (!window)
      throw Exception("no image window");
    // The kit's draw call gets only the control's handle, so the text, options, font and colour
    // must all be set on the control before it.
    TPicBuf *image = window->PicBuf1;
    QString text = Usertext->toPlainText();
    // Done before the cut to 255 characters, so each line break counts as two: two lines of 130
    // characters make 262 and lose the last 7.
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    image->setText(text.left(255));
    image->setFontTransparent(Fnttransparent->Checked());
    image->setTextAutoSize(Fntautosize->Checked());
    image->setTextMultiLine(Fntmultiline->Checked());
    // The entry's index is the value passed on. While no entry is chosen the index is -1, which
    // becomes 255 in eight bits.
    image->setTextAlignment(uint8_t(Textposition->currentIndex()));
    const QFont &font = FontDialog->Font;
    image->setFontName(font.family());
    image->setFontSize(PointsOf(font));
    image->setFontBold(font.bold());
    image->setFontItalic(font.italic());
    image->setFontUnderline(font.underline());
    image->setFontStrikethru(font.strikeOut());
    image->setForeColor(FontDialog->Color);
    ImagingKit.ikTextDraw(image->ControlHandle());
  } catch (...) {
    ReportTextFailure(std::current_exception());
  }
}

void TTextform::OptionsClick() {
  try {
    // The dialog opens on what the memo shows, so a choice confirmed earlier is offered again.
    FontDialog->Font = Usertext->font();
    FontDialog->Color = usertextColor_;
    if (FontDialog->Execute())
      setUsertextFont(FontDialog->Font, FontDialog->Color);
  } catch (...) {
    ReportTextFailure(std::current_exception());
  }
}

void TTextform::Text_SelectClick() {
  if (!ImageWindowOpen())
    return;
  // A toggle: a second click takes mode 5 back to 0, and a click in some other mode switches to 5.
  MouseMode = MouseMode == 5 ? 0 : 5;
}

void TTextform::Exit_TextClick() { Hide(); }

void TTextform::FormClose(TCloseAction &Action) {
  (void)Action;
  try {
    MouseMode = 5;
  } catch (...) {
    ReportTextFailure(std::current_exception());
  }
}

void TTextform::PinDisplaytoForegroundClick() { PinForm(this, {PinDisplaytoForeground, PinDisplaytoBackground}, true); }

void TTextform::PinDisplaytoBackgroundClick() { PinForm(this, {PinDisplaytoForeground, PinDisplaytoBackground}, false); }

void ShowTextForm() {
  if (Textform)
    Textform->Show();
}
