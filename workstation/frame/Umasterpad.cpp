// The frame's tool pads: the glyph buttons of the left pad's pages, the bottom tab set that turns
// them, the right pad's filters page and every button's command.
#include "frame/Umaster.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "Uglyph.h"
#include "Ugmain.h"
#include "compute/Ualign.h"
#include "compute/Uchannel.h"
#include "compute/Uhist.h"
#include "compute/Upalette.h"
#include "compute/Uresize.h"
#include "effects/Ufilters.h"
#include "effects/Uglobals.h"
#include "effects/Umatrix.h"
#include "effects/Utext.h"
#include "image/Ubackgnd.h"
#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "image/Uroutine.h"
#include "image/Uzoom.h"
#include "media/Umedia.h"
#include "settings/Uprefs.h"
#include "tune/Utint.h"
#include "tune/Utune.h"

using namespace vcl;

namespace {

// The image window's clipboard commands, run on the active image window as if its own menu item
// had been chosen there.
void onActiveWindow(void (TDISPLAY::*command)()) {
  // With no active image window the command is dropped quietly. The command arrives as a pointer
  // to member, so any TDISPLAY menu handler without arguments can be passed in, and the window is
  // looked up at the moment of the call.
  if (TDISPLAY *window = ActiveImage())
    (window->*command)();
}

// ---- the guards ----

// The image window's own commands report for themselves; the pad adds nothing.
template <typename F> void silent(F &&body) {
  // Every exception ends here, whatever its type, so body must do its own telling when something
  // goes wrong. Use it for commands that do; the other buttons pass a message of their own to
  // guard.
  try {
    body();
  } catch (...) {
  }
}

// Unlike ActiveImage(), which may give null, this throws when there is no window or the window has
// no control. Callers can therefore use the result at once, without a test, but should call it
// where the exception is handled.
TPicBuf *activeImage() {
  TDISPLAY *window = ActiveImage();
  if (!window || !window->PicBuf1)
    throw Exception("no active image window");
  return window->PicBuf1;
}

// The kit reports depth as a word; a garbled one reads negative, as it always has.
int bitsOf(const TPicBuf *control) { return int16_t(control->ImageBitsPerPixel()); }

// The tool mode toggles between its own mode and idle.
void toggleMode(uint8_t mode) { MouseMode = MouseMode == mode ? 5 : mode; }

// One row of the table in buildPadButtons. The texts are string literals, so the bare pointers
// stay valid for the whole run.
struct PadButton {
  // Given to the button as its name, while mark is the short text PadGlyph gets for drawing its
  // picture.
  const char *name;
  const char *hint;
  const char *mark;
  QColor colour;
  // A pointer to member, not a bound call: the table needs no form, and the form is supplied when
  // the click arrives.
  void (TMASTERFORM::*handler)();
};

// Copies a 24-bit active image into the tint or tune form, which shows it as its preview.
// The whole active image into a tune form's preview (destination first; 0 = the whole image);
// after pending messages ran, the window is looked for again.
void copyToPreview(TPicBuf *preview) {
  // The source is looked up here and not handed in, because copyIntoPreview lets messages run
  // between its depth check and this copy, and a pointer taken before that could point at a closed
  // window.
  TDISPLAY *window = ActiveImage();
  // Any missing end of the copy becomes an exception, which copyIntoPreview turns into its error
  // report and the restored caption.
  if (!window || !window->PicBuf1 || !preview)
    throw Exception("no image to copy");
  KitCheck(ImagingKit.ikAssign(preview->ControlHandle(), 0, window->PicBuf1->ControlHandle(), 0), "ikAssign");
}
// Takes no arguments so that its address fits copyIntoPreview's copy parameter. The form pointer
// is read when the copy runs, not when the button is wired.
void CopyImageToTint() { copyToPreview(Tint ? Tint->PicBuf1 : nullptr); }
void CopyImageToTuner() { copyToPreview(Tuner ? Tuner->PicBuf1 : nullptr); }

// Shared by the tint and tune buttons. The form is shown in each case but a missing form; what
// differs is whether the image is copied. No image window: shown without a copy. Under 24 bits: a
// message, then shown without a copy. Otherwise: waiting caption, copy, final caption.
void copyIntoPreview(TForm *form, const QString &caption, void (*copy)()) {
  // A form that does not exist makes the click do nothing, with no report.
  if (!form)
    return;
  try {
    if (!imageWindowPresent()) {
      form->Show();
      form->SetCaption(caption);
      return;
    }
    // An 8-bit image stops here, as does a depth that bitsOf reads as negative; 24 and 32 go on to
    // the copy. The form still opens, with the caption it already had.
    if (bitsOf(activeImage()) < 24) {
      information("Image Must Be 24 Bit Convert If Required. Choose OK to Continue.");
      form->Show();
      return;
    }
    form->SetCaption("Wait >>> Image Transfer");
    form->Show();
    // The form paints with the waiting caption before the copy holds the thread.
    Application->ProcessMessages();
    // Runs after the messages, so the image window may have changed since the depth was read;
    // copyToPreview looks it up again and throws if it has gone.
    copy();
    form->SetCaption(caption);
  } catch (...) {
    // The caption doubles as the key for the error text: exactly "Tint Image" gives the tint
    // message, anything else the tune message. Change the caption in TintRGB_IconClick and this
    // comparison must change with it.
    ReportError(caption == "Tint Image" ? "Tint failed - Code UMaster 1064. OK to Continue."
                                        : "Tune failed - Code UMaster 1089. OK to Continue.");
    // Without this a failed copy would leave "Wait >>> Image Transfer" standing on the form.
    form->SetCaption(caption);
  }
}

// Behind both Palette_Icon and DisplayPalette_Icon, which differ in nothing but the failure text
// they pass.
void showPaletteOfImage(const QString &failure) {
  if (!imageWindowPresent())
    return;
  guard(failure, [] {
    // Depths of 1, 4 and 8 bits pass; 24 gets the message and the palette display is left as it
    // was.
    if (bitsOf(activeImage()) > 8) {
      information("Image must be 8 Bit or Less and have a Palette for this function. Convert if required.");
      return;
    }
    ShowImagePalette();
    RepaintPaletteGrid();
  });
}

// which is 0 for red, 1 for green and 2 for blue, as the three channel buttons pass it.
// ChannelAsGrey is read at the click, so a change of that setting counts from the next click on.
void channel(int which, const QString &failure) {
  if (!imageWindowPresent())
    return;
  guard(failure, [which] {
    // The test is a lower bound: 24 and 32 pass, 8 is turned away. Merge_IconClick is stricter and
    // wants exactly 24.
    if (bitsOf(activeImage()) < 24) {
      information("Image must be 24 Bit for this function. Convert if required.");
      return;
    }
    CreateChannelImage(which, ChannelAsGrey);
  });
}

// Page 0 is the 3x3 matrix and page 1 the 5x5, so the order of the tabs in MatrixSize must stay
// that way.
void showMatrix(int page, const QString &failure) {
  if (!imageWindowPresent())
    return;
  guard(failure, [page] {
    if (!matrix)
      throw Exception("no matrix form");
    // The tab widget is found by its object name. If none answers to it, the form still opens, on
    // whatever page it shows.
    if (auto *size = matrix->findChild<QTabWidget *>("MatrixSize"))
      size->setCurrentIndex(page);
    matrix->Show();
  });
}

// The operation is a plain function without arguments, so nothing is handed to it: it has to find
// its image for itself. With no image window the click is ignored and no failure is shown.
void effect(void (*operation)(), const QString &failure) {
  if (!imageWindowPresent())
    return;
  guard(failure, [operation] { operation(); });
}

// bits is the depth wanted: 4, 8 or 24 from the three convert buttons. The present depth is not
// compared with it here; that is left to ChangeColourDepth.
void convert(int bits) {
  if (!imageWindowPresent())
    return;
  ChangeColourDepth(activeImage(), bits);
}

} // namespace

// Turns one table into all the left pad's buttons, then fills the filters page and wires the tabs.
// To add a button, add a row and its handler; position, glyph and click connection follow from the
// loop.
void TMASTERFORM::buildPadButtons() {
  // One colour for each page, except that Manager and Media share the last.
  const QColor file(70, 130, 200), tune(200, 140, 40), fx(150, 80, 180), compute(40, 150, 90),
      clip(120, 120, 120), pal(200, 70, 70), media(60, 60, 160);
  // The first string of each entry must equal the object name of a page in Left_Pad. Pages are
  // matched by that name, so their order here is free, while the order of rows within a page is
  // the order of its buttons from top to bottom.
  const std::vector<std::pair<const char *, std::vector<PadButton>>> pages = {
      {"File",
       {{"Load_Image_Icon", "Load an Image From Disk", "Ld", file, &TMASTERFORM::Load_Image_IconClick},
        {"Save_Image_Icon", "Save an Image as File Type.....", "Sv", file, &TMASTERFORM::Save_Image_IconClick},
        {"Zoom_In_Icon", "Zoom in on a Image - AutoScale Must be False", "+", file, &TMASTERFORM::Zoom_In_IconClick},
        {"Zoom_out_Icon", "Zoom out on Image - AutoScale Must be False", "-", file,
         &TMASTERFORM::Zoom_out_IconClick},
        {"Dynamic_Icon", "Dynamic Zoom", "DZ", file, &TMASTERFORM::Dynamic_IconClick},
        {"Setup_Icon", "Display Setup Options", "Op", file, &TMASTERFORM::Setup_IconClick},
        {"Definearea_Icon", "Define an Area within an Image", "[]", file, &TMASTERFORM::Definearea_IconClick},
        {"Newimage_Icon", "Create New Image based on Selection Area", "New", file,
         &TMASTERFORM::Newimage_IconClick},
        {"Close_Application", "Shutdown Software", "X", file, &TMASTERFORM::Close_ApplicationClick}}},
      {"Tune",
       {{"TintRGB_Icon", "Tint Control", "Tn", tune, &TMASTERFORM::TintRGB_IconClick},
        {"Tune_Icon", "Tune Image", "Tu", tune, &TMASTERFORM::Tune_IconClick},
        {"Convertto4_Icon", "Convert to 4 Bit", "4", tune, &TMASTERFORM::Convertto4_IconClick},
        {"Convertto8_Icon", "Convert to 8 Bit", "8", tune, &TMASTERFORM::Convertto8_IconClick},
        {"Convertto24_Icon", "Convert to 24 Bit", "24", tune, &TMASTERFORM::Convertto24_IconClick},
        {"Grey_Icon", "Convert to 8 Bit GreyScale", "Gy", tune, &TMASTERFORM::Grey_IconClick}}},
      {"Effect",
       {{"Sharpen_Icon", "Sharpen the Image", "Sh", fx, &TMASTERFORM::Sharpen_IconClick},
        {"Soften_Icon", "Soften the Image", "So", fx, &TMASTERFORM::Soften_IconClick},
        {"Blur_Icon", "Blur the Image", "Bl", fx, &TMASTERFORM::Blur_IconClick},
        {"Matrix3x3_Icon", "Apply and Design a 3x3 Matrix filter", "3x3", fx, &TMASTERFORM::Matrix3x3_IconClick},
        {"Matrix5x5_Icon", "Apply and Desigh a 5x5 Matrix filter", "5x5", fx, &TMASTERFORM::Matrix5x5_IconClick},
        {"Rotate_Icon", "Rotate the Image", "Ro", fx, &TMASTERFORM::Rotate_IconClick},
        {"Mirror_Icon", "Mirror the Image", "Mi", fx, &TMASTERFORM::Mirror_IconClick},
        {"Extractedge_Icon", "Extract the Edges from the Image", "Ed", fx, &TMASTERFORM::Extractedge_IconClick},
        {"Negative_Icon", "Return Negated Image", "Ng", fx, &TMASTERFORM::Negative_IconClick},
        {"Text_Icon", "Apply Text to the Image", "T", fx, &TMASTERFORM::Text_IconClick},
        {"Filter_Icon", "Show Special Filters - See Right Tool Bar", "F", fx, &TMASTERFORM::Filter_IconClick}}},
      {"Compute",
       {{"Histogram_Icon", "Calculate a Histogram 8 or 24 Bit", "Hi", compute, &TMASTERFORM::Histogram_IconClick},
        {"Rchannel_Icon", "Calculate Red Channel Data", "R", compute, &TMASTERFORM::Rchannel_IconClick},
        {"Gchannel_Icon", "Calculate Green Channel Data", "G", compute, &TMASTERFORM::Gchannel_IconClick},
        {"Bchannel_Icon", "Calculate Blue Channel Data", "B", compute, &TMASTERFORM::Bchannel_IconClick},
        {"Palette_Icon", "Calculate Image Palette - 8 Bit Only", "Pa", compute, &TMASTERFORM::Palette_IconClick},
        {"Resize_Icon", "Resize the Image with Options", "Rs", compute, &TMASTERFORM::Resize_IconClick},
        {"Merge_Icon", "Merge RGB Channels", "RGB", compute, &TMASTERFORM::Merge_IconClick},
        {"Red_point_Icon", "Pick a Common Point within the Red Image", "r.", compute,
         &TMASTERFORM::Red_point_IconClick},
        {"Anchor_Point_Icon", "Pick a Common Point within the Green Image", "g.", compute,
         &TMASTERFORM::Anchor_Point_IconClick},
        {"Blue_Point_Icon", "Pick a Common Point within a Blue Image", "b.", compute,
         &TMASTERFORM::Blue_Point_IconClick},
        {"Reset_Offset_Icon", "Reset 'offsets' to Zero", "0", compute, &TMASTERFORM::Reset_Offset_IconClick},
        {"Mask_Icon", "Return 'Masked' Image", "Mk", compute, &TMASTERFORM::Mask_IconClick},
        {"Alignoptions_Icon", "Set 'Mask' offsets", "Al", compute, &TMASTERFORM::Alignoptions_IconClick}}},
      {"Clipboard",
       {{"CopyFull_Icon", "Copy Full Picture to Clipboard", "CF", clip, &TMASTERFORM::CopyFull_IconClick},
        {"CopySelection_Icon", "Copy Selection Area to Clipboard", "CS", clip,
         &TMASTERFORM::CopySelection_IconClick},
        {"Pastefull_Icon", "Paste Clipboard Image to full Image Area", "PF", clip,
         &TMASTERFORM::Pastefull_IconClick},
        {"PasteSelection_Icon", "Paste Clipboard Image to Selection Area", "PS", clip,
         &TMASTERFORM::PasteSelection_IconClick},
        {"ClearClipBorad_Icon", "Empty the Windows Clipboard", "CE", clip, &TMASTERFORM::ClearClipBorad_IconClick},
        {"SelectClipArea_Icon", "Define Selection Area", "[]", clip, &TMASTERFORM::SelectClipArea_IconClick},
        {"LoadPalette_Icon", "Load an 8 Bit Image to act as Master Palette", "LP", clip,
         &TMASTERFORM::LoadPalette_IconClick},
        {"ImagetoPalette_Icon", "Make Active Child Master Palette", "IP", clip,
         &TMASTERFORM::ImagetoPalette_IconClick},
        {"MapChildtoMaster_Icon", "Map Active Image to MasterPalette", "MP", clip,
         &TMASTERFORM::MapChildtoMaster_IconClick}}},
      {"Palettes",
       {{"ChildpalettetoMasterpalette_Icon", "Send Active Childs 'Image' to Master Palette", "C>M", pal,
         &TMASTERFORM::ChildpalettetoMasterpalette_IconClick},
        {"MasterPalettetoChildpalette_Icon", "Map Active Child to 'Master Palette ' - [Dither]", "M>C", pal,
         &TMASTERFORM::MasterPalettetoChildpalette_IconClick},
        {"MasterpaletteforcedtoChild_Icon", "Force Active Child to 'Master Palette' -  [ReMap]", "M!C", pal,
         &TMASTERFORM::MasterpaletteforcedtoChild_IconClick},
        {"DisplayPalette_Icon", "Calculate and Display Images Palette", "Pa", pal,
         &TMASTERFORM::DisplayPalette_IconClick},
        {"LoadImageasMasterPalette_Icon", "Load an Image to act as Master Palette", "LI", pal,
         &TMASTERFORM::LoadImageasMasterPalette_IconClick},
        {"LoadPalettefromFile_Icon", "Load a Palette from Disk into Master Palette", "LF", pal,
         &TMASTERFORM::LoadPalettefromFile_IconClick},
        {"SavePalette_Icon", "Save Images Palette Only to Disk - *.Pal", "SP", pal,
         &TMASTERFORM::SavePalette_IconClick}}},
      // The launcher gives these their hints and icons from the user programs.
      {"Manager",
       {{"User1_Icon", "", "U1", media, &TMASTERFORM::User1_IconClick},
        {"User2_Icon", "", "U2", media, &TMASTERFORM::User2_IconClick},
        {"User3_Icon", "", "U3", media, &TMASTERFORM::User3_IconClick},
        {"User4_Icon", "", "U4", media, &TMASTERFORM::User4_IconClick},
        {"User5_Icon", "", "U5", media, &TMASTERFORM::User5_IconClick},
        {"User6_Icon", "", "U6", media, &TMASTERFORM::User6_IconClick}}},
      {"Media", {{"Movie_Icon", "Play Multi Media Devices", "|>", media, &TMASTERFORM::Movie_IconClick}}},
  };
  for (const auto &[pageName, buttons] : pages) {
    // Direct children only, so a widget deeper down that happens to bear a page's name is not
    // taken for the page. A page that is not found is skipped along with its buttons.
    QWidget *page = Left_Pad->findChild<QWidget *>(pageName, Qt::FindDirectChildrenOnly);
    if (!page)
      continue;
    // Buttons are 30 high and stacked without gaps: tops at 1, 31, 61 and so on. The 13 on Compute
    // make the longest column, with the last top at 1 + 12 * 30 = 361.
    int top = 1;
    for (const PadButton &b : buttons) {
      QToolButton *button =
          vcl::SpeedButton(page, b.name, b.hint, PadGlyph(b.mark, b.colour), QSize(24, 24), QRect(1, top, 30, 30));
      // Keeps the button's frame drawn all the time, not just under the mouse.
      button->setAutoRaise(false);
      top += 30;
      // The handler is copied into the lambda. Capturing b by reference would leave every click
      // reading the table after it has gone, since pages lives no longer than this function.
      vcl::connect(button, &QToolButton::clicked, this, [this, h = b.handler] { (this->*h)(); });
    }
  }

  // Widget 0 of the right pad is the filters page; Filter_IconClick and Bottom_TabClick count on
  // the same numbering.
  BuildFiltersPage(Right_Pad->widget(0));
  // Fires when the current index really changes, which covers a click on another tab as well as a
  // change made from code.
  vcl::connect(Bottom_Tab, &QTabBar::currentChanged, this, [this] { Bottom_TabClick(); });
  // A click on the tab that is already current changes nothing, yet it is a click all the same:
  // choosing "Graphics" again brings the hidden pad back.
  vcl::connect(Bottom_Tab, &QTabBar::tabBarClicked, this, [this](int index) {
    // The index is -1 when the click hit no tab. Qt sends this signal before it moves to the
    // clicked tab, so a click on a different tab fails the comparison and is handled once, through
    // currentChanged.
    if (index >= 0 && index == Bottom_Tab->currentIndex())
      Bottom_TabClick();
  });
}

// ---- the page switching ----

void TMASTERFORM::Bottom_TabClick() {
  // The bottom set has one tab more than the left pad has matching pages: tab 4 belongs to the
  // right pad. Tabs 0 to 3 map straight across and later ones shift down by one, so tab 5 shows
  // left page 4 and tab 6 shows page 5.
  const int i = Bottom_Tab->currentIndex();
  if (i <= 3)
    Left_Pad->setCurrentIndex(i);
  if (i > 4)
    Left_Pad->setCurrentIndex(i - 1);
  // The left pad keeps the page it had; this tab turns the right pad away from the filters
  // instead.
  if (i == 4) {
    Right_Pad->setCurrentIndex(1);
    // Main may not exist yet, and when it is already visible it is left as it is.
    if (Main && !Main->Visible())
      Main->Show();
    // Each choice of this tab starts again from the first graphics page, even when it was the
    // current tab already.
    Graphics_Tab->setCurrentIndex(0);
  }
}

// Swaps the right pad between page 1 and the filters on page 0. Any index other than 1 leads to
// page 1.
void TMASTERFORM::Filter_IconClick() { Right_Pad->setCurrentIndex(Right_Pad->currentIndex() == 1 ? 0 : 1); }

// ---- File ----

void TMASTERFORM::Load_Image_IconClick() {
  // LoadFile1Click catches its own failures and reports them under its own code, so this message
  // is left for whatever escapes from that handler.
  guard("Load failed - Code UMaster 978. OK to Continue.", [this] { LoadFile1Click(); });
}

// Needs no guard: the whole body of SaveAs1Click already sits in a try block that reports.
void TMASTERFORM::Save_Image_IconClick() { SaveAs1Click(); }

void TMASTERFORM::Zoom_In_IconClick() {
  if (!imageWindowPresent())
    return;
  guard("Zoom failed - Code UMaster 996. OK to Continue.", [] {
    TPicBuf *image = activeImage();
    // Zooming in steps ScaleScreen up by one, from 1 to 2 for instance; Zoom_out_IconClick steps
    // the other factor, ScaleImage, up instead of lowering this one.
    image->setScaleScreen(image->ScaleScreen() + 1);
  });
}

void TMASTERFORM::Zoom_out_IconClick() {
  if (!imageWindowPresent())
    return;
  guard("Zoom failed - Code UMaster 1009. OK to Continue.", [] {
    TPicBuf *image = activeImage();
    image->setScaleImage(image->ScaleImage() + 1);
  });
}

// Mode 4 is tied to the zoom window being open, which is why toggleMode is not enough here: the
// window must be shown or hidden together with the mode.
void TMASTERFORM::Dynamic_IconClick() {
  if (!imageWindowPresent())
    return;
  guard("Zoom failed - Code UMaster 1029. OK to Continue.", [] {
    // Checked before MouseMode is touched, so without a zoom window the current mode stays in
    // force.
    if (!Zoom)
      throw Exception("no zoom window");
    if (MouseMode == 4) {
      // The mode goes idle before the picture is cleared, so dynamic zoom is off even if clearing
      // fails.
      MouseMode = 5;
      KitCheck(ImagingKit.ikClear(Zoom->PicBuf1->ControlHandle()), "ikClear");
      Zoom->Hide();
    } else {
      MouseMode = 4;
      Zoom->Show();
    }
  });
}

// Asks for no image window, since the preferences can be set with none open.
void TMASTERFORM::Setup_IconClick() {
  guard("Setup failed - Code UMaster 1039. OK to Continue.", [] {
    if (!PREFERENCES)
      throw Exception("no preferences form");
    PREFERENCES->Show();
  });
}

// Mode 0 is area selection. From mode 2 a click goes straight to 0; a second click goes to 5,
// idle.
void TMASTERFORM::Definearea_IconClick() {
  if (imageWindowPresent())
    toggleMode(0);
}

void TMASTERFORM::Newimage_IconClick() { CopySelectionToNewImage(); }

void TMASTERFORM::Close_ApplicationClick() { Close(); }

// ---- Tune ----

void TMASTERFORM::TintRGB_IconClick() { copyIntoPreview(Tint, "Tint Image", &CopyImageToTint); }

void TMASTERFORM::Tune_IconClick() { copyIntoPreview(Tuner, "Tune Image", &CopyImageToTuner); }

void TMASTERFORM::Convertto4_IconClick() { convert(4); }
void TMASTERFORM::Convertto8_IconClick() { convert(8); }
void TMASTERFORM::Convertto24_IconClick() { convert(24); }

void TMASTERFORM::Grey_IconClick() {
  if (!imageWindowPresent())
    return;
  guard("Grey Conversion failed - Code UMaster 1130. OK to Continue.",
        [] { KitCheck(ImagingKit.ikGrayScale(activeImage()->ControlHandle()), "ikGrayScale"); });
}

// ---- Effect ----

void TMASTERFORM::Sharpen_IconClick() { effect(&SharpenActiveImage, "Sharpen failed - Code UMaster 1140. OK to Continue."); }
void TMASTERFORM::Soften_IconClick() { effect(&SoftenActiveImage, "Soften failed - Code UMaster 1150. OK to Continue."); }
void TMASTERFORM::Blur_IconClick() { effect(&BlurActiveImage, "Blur failed - Code UMaster 1159. OK to Continue."); }
void TMASTERFORM::Matrix3x3_IconClick() { showMatrix(0, "Matrix failed - Code UMaster 1171. OK to Continue."); }
void TMASTERFORM::Matrix5x5_IconClick() { showMatrix(1, "Matrix failed - Code UMaster 1182. OK to Continue."); }
void TMASTERFORM::Rotate_IconClick() { effect(&RotateActiveImage, "Rotate failed - Code UMaster 1192. OK to Continue."); }
void TMASTERFORM::Mirror_IconClick() {
  effect(&MirrorActiveHorizontal, "Mirror failed - Code UMaster 1202. OK to Continue.");
}
void TMASTERFORM::Extractedge_IconClick() {
  effect(&ExtractEdgesActiveImage, "Extraction failed - Code UMaster 1212. OK to Continue.");
}
void TMASTERFORM::Negative_IconClick() { effect(&NegateActiveImage, "Negate failed - Code UMaster 1222. OK to Continue."); }

// The text form opens with or without an image window; a missing form is treated as a failure.
void TMASTERFORM::Text_IconClick() {
  guard("Text failed - Code UMaster 1465. OK to Continue.", [] {
    if (!Textform)
      throw Exception("no text form");
    Textform->Show();
  });
}

// ---- Compute ----

void TMASTERFORM::Histogram_IconClick() {
  if (!imageWindowPresent())
    return;
  guard("Histogram failed - Code UMaster 1239. OK to Continue.", [] {
    // Read once so that both ranges judge the same value.
    const int bits = bitsOf(activeImage());
    // Depths are sorted into two ranges: 1, 4 and 8 go to the 8-bit histogram, 16 and 24 to the
    // 24-bit one. A depth of 32, or a negative one, matches neither and the click ends without a
    // message.
    if (bits >= 0 && bits <= 9)
      Histogram8Bit();
    else if (bits >= 10 && bits <= 24)
      Histogram24Bit();
  });
}

void TMASTERFORM::Rchannel_IconClick() { channel(0, "Red Channel failed - Code UMaster 1259. OK to Continue."); }
void TMASTERFORM::Gchannel_IconClick() { channel(1, "Green Channel failed - Code UMaster 1279. OK to Continue."); }
void TMASTERFORM::Bchannel_IconClick() { channel(2, "Blue Channel failed - Code UMaster 1299. OK to Continue."); }
void TMASTERFORM::Palette_IconClick() { showPaletteOfImage("Palette failed - Code UMaster 1318. OK to Continue."); }

void TMASTERFORM::Resize_IconClick() {
  if (!imageWindowPresent())
    return;
  guard("Resize failed - Code UMaster 913. OK to Continue.", [] { ResizeImage(); });
}

// Works on the three channel buffers held by BACKGROUND and not on the active image, so no image
// window is asked for.
void TMASTERFORM::Merge_IconClick() {
  guard("Combine failed - Code UMaster 1374. OK to Continue.", [] {
    // Borrowed pointers: BACKGROUND goes on owning the buffers, and nothing here may delete them.
    TPicBuf *red = BACKGROUND->Redbuffer.get();
    TPicBuf *green = BACKGROUND->Greenbuffer.get();
    TPicBuf *blue = BACKGROUND->Bluebuffer.get();
    // All three channels must be filled first. With one empty the click ends quietly, before any
    // depth is asked of a buffer without an image.
    if (!red->ImagePresent() || !green->ImagePresent() || !blue->ImagePresent())
      return;
    // Exactly 24 is required, so 32 is refused as well as 8. Red, green and blue are tested in
    // that order and the first that fails is named; the others are not looked at until the next
    // click.
    if (bitsOf(red) != 24) {
      information("Red Channel Image must be 24 Bit for this function. Convert if required.");
      return;
    }
    if (bitsOf(green) != 24) {
      information("Green Channel Image must be 24 Bit for this function. Convert if required.");
      return;
    }
    if (bitsOf(blue) != 24) {
      information("Blue Channel Image must be 24 Bit for this function. Convert if required.");
      return;
    }
    // Offsets exist for red and blue alone, because green is the anchor the other two are measured
    // against.
    const TMergeOffsets &o = MergeOffsets;
    // All four at zero means the plain merge will do. A single non-zero value, say RedX = 3, is
    // enough to choose the aligned merge.
    if (o.RedX == 0 && o.RedY == 0 && o.BlueX == 0 && o.BlueY == 0)
      MergeChannels();
    else
      MergeChannelsAligned();
  });
}

// Modes 1, 2 and 3 pick the point in the red, green and blue image. They exclude one another
// through the shared MouseMode: clicking red while green is being picked goes from 2 to 1, and
// clicking red again goes to 5.
void TMASTERFORM::Red_point_IconClick() { toggleMode(1); }
void TMASTERFORM::Anchor_Point_IconClick() { toggleMode(2); }
void TMASTERFORM::Blue_Point_IconClick() { toggleMode(3); }

void TMASTERFORM::Reset_Offset_IconClick() {
  guard("Offset Reset failed - Code UMaster 1414. OK to Continue.", [] {
    // The points are cleared as well as the offsets, and before the recomputation. Offsets set to
    // zero on their own would come back from the old points the next time they were computed.
    PickPoints.Red = {};
    PickPoints.Anchor = {};
    PickPoints.Blue = {};
    ComputeMergeOffsets();
  });
}

void TMASTERFORM::Mask_IconClick() { MaskCopyBuffers(); }

void TMASTERFORM::Alignoptions_IconClick() {
  // A missing form is passed over without a message, unlike the text and preferences forms.
  if (Alignoptions)
    Alignoptions->Show();
}

// ---- Clipboard ----

void TMASTERFORM::CopyFull_IconClick() {
  // The presence test spares the call when no image window is open; onActiveWindow tests again for
  // one that is active.
  if (imageWindowPresent())
    silent([] { onActiveWindow(&TDISPLAY::CopytoClipboard1Click); });
}

void TMASTERFORM::CopySelection_IconClick() {
  if (imageWindowPresent())
    silent([] { onActiveWindow(&TDISPLAY::CopySelectiontoClipboard1Click); });
}

void TMASTERFORM::Pastefull_IconClick() {
  // Goes to a shared paste function and not to a menu command of the active window, so what
  // happens with no image open is decided there.
  silent([] { PasteClipboardOverActiveImage(); });
}

void TMASTERFORM::PasteSelection_IconClick() {
  if (imageWindowPresent())
    silent([] { onActiveWindow(&TDISPLAY::PastetoSelectionArea1Click); });
}

// Empties the system clipboard, so content copied from other programs goes too.
void TMASTERFORM::ClearClipBorad_IconClick() {
  guard("Clipboard clear failed - Code UMaster 1513. OK to Continue.", [] {
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
      throw Exception("no clipboard");
    clipboard->clear();
  });
}

// The same mode 0 as on the File page, so either button switches off what the other switched on.
void TMASTERFORM::SelectClipArea_IconClick() { Definearea_IconClick(); }

void TMASTERFORM::LoadPalette_IconClick() {
  // Written out as its own try block because a failure needs a second step after the report: the
  // cursor has to be put back.
  try {
    LoadPaletteFileAsMaster();
  } catch (...) {
    ReportError("Palette Load failed - Code UMaster 1532. OK to Continue.");
    // Cursor 0 is the default one; a load that broke off halfway could otherwise leave a busy
    // cursor showing.
    Screen->SetCursor(0);
  }
}

// Runs the same operation as ChildpalettetoMasterpalette_IconClick on the Palettes page, so a
// change in ChildToMasterPalette reaches both buttons.
void TMASTERFORM::ImagetoPalette_IconClick() {
  guard("Mapping failed - Code UMaster 1544. OK to Continue.", [] { ChildToMasterPalette(); });
}

void TMASTERFORM::MapChildtoMaster_IconClick() {
  guard("Mapping failed - Code UMaster 1555. OK to Continue.", [] { DitherChildToMaster(); });
}

// ---- Palettes ----

void TMASTERFORM::ChildpalettetoMasterpalette_IconClick() { ChildToMasterPalette(); }
void TMASTERFORM::MasterPalettetoChildpalette_IconClick() { DitherChildToMaster(); }
// The counterpart of the dithering button above it: this one remaps the active image to the master
// palette.
void TMASTERFORM::MasterpaletteforcedtoChild_IconClick() { RemapChildToMaster(); }
void TMASTERFORM::DisplayPalette_IconClick() {
  showPaletteOfImage("Palette Display failed - Code UMaster 1686. OK to Continue.");
}
void TMASTERFORM::LoadImageasMasterPalette_IconClick() { LoadImageAsMasterPalette(); }
// Shares LoadPaletteFileAsMaster with LoadPalette_IconClick on the Clipboard page.
void TMASTERFORM::LoadPalettefromFile_IconClick() { LoadPaletteFileAsMaster(); }
void TMASTERFORM::SavePalette_IconClick() { SaveActivePalette(); }

// ---- Media ----

void TMASTERFORM::Movie_IconClick() {
  // Without a media form the click does nothing.
  if (Media)
    Media->Show();
}
