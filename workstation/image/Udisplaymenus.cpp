// The image window's menus "Image", "Tune", "Effect" and "Compute" and its option pop-up: the
// clipboard, the control's assign and resize modes, the image into the buffer store, and the items
// that run the frame's tool-pad command of the same meaning, so that menu and icon do one thing.
#include "image/Udisplay.h"

#include "Ugtrans.h"
#include "compute/Uchannel.h"
#include "effects/Uglobals.h"
#include "frame/Umaster.h"
#include "image/Ubackgnd.h"
#include "image/Uikbind.h"
#include "image/Uroutine.h"

using namespace vcl;

namespace {

// One item under parent; "-" makes a separator.
TMenuItem *item(TDISPLAY *owner, TMenuItem *parent, const char *name, const QString &caption,
                std::function<void()> click = {}) {
  // The window becomes the item's owner, parent its place in the menu. When click is left out,
  // OnClick stays an empty function, which is what separators and the heads of submenus get.
  auto *i = new TMenuItem(owner, name, caption);
  i->OnClick = std::move(click);
  parent->Add(i);
  return i;
}

// The frame's command as the tool pad's button runs it: its checks and reports are its own.
void forward(void (TMASTERFORM::*command)()) {
  // Without a frame the click does nothing and reports nothing. The member pointer selects the
  // command, so the guard is written once for the forwarded items.
  if (MASTERFORM)
    (MASTERFORM->*command)();
}

// The window's image takes the action when it holds one; a failure shows the item's own text.
template <typename F> void onImage(TPicBuf *control, const QString &failure, F &&action) {
  // The presence test sits inside the try, so an exception from that query ends in the same report
  // as one from the action. An empty window is passed over without a message. The control is used
  // untested and must not be null.
  try {
    if (control->ImagePresent())
      action();
  } catch (...) {
    // Catching everything keeps a failed action from leaving the menu handler; the exception's own
    // text is dropped in favour of failure.
    ReportError(failure);
  }
}

} // namespace

// Image1, Tune1, Effect1, Compute1 and Popupoptions must exist before this runs, as they are used
// here without a test. Items are added in the order of these calls, so moving a line moves its
// entry. The handlers capture this, so no item may fire after the window is gone.
void TDISPLAY::buildMenus() {
  // One count runs through all the menus built here, so no two of these separators share a name:
  // Image gets N1 and N2, Tune N3 and N4, Effect N5 to N7, Compute N8 to N13, the pop-up N14 to
  // N16. An added separator shifts the numbers of those after it.
  int separators = 0;
  const auto separator = [&](TMenuItem *parent) {
    // qPrintable points into a temporary that lives until the end of this statement, so the name
    // can be read during the call but the pointer must not be kept.
    item(this, parent, qPrintable(QString("N%1").arg(++separators)), "-");
  };

  // Image
  item(this, Image1, "DynamicZoom1", "Dynamic Zoom - Call up Window", [this] { DynamicZoom1Click(); });
  separator(Image1);
  item(this, Image1, "CopytoClipboard1", "Copy Full Picture to Clipboard", [this] { CopytoClipboard1Click(); });
  item(this, Image1, "CopySelectiontoClipboard1", "Copy Selection  Area to Clipboard",
       [this] { CopySelectiontoClipboard1Click(); });
  separator(Image1);
  item(this, Image1, "PastefromClipboard1", "Paste from Clipboard to full Area", [this] { PastefromClipboard1Click(); });
  item(this, Image1, "PastetoSelectionArea1", "Paste from Clipboard to Selection Area",
       [this] { PastetoSelectionArea1Click(); });
  item(this, Image1, "PastefromClipboardtoNewImage1", "Paste from Clipboard to New Image",
       [this] { PastefromClipboardtoNewImage1Click(); });
  item(this, Image1, "ImportClipboardasBitmapGraphicsPad1", "Import Clipboard as Bitmap [Graphics Pad]",
       [this] { ImportClipboardasBitmapGraphicsPad1Click(); });

  // Tune
  item(this, Tune1, "Tune_Module", "Tune Image Display", [this] { Tune_ModuleClick(); });
  item(this, Tune1, "Tint_Module", "Tint Image Display", [this] { Tint_ModuleClick(); });
  separator(Tune1);
  item(this, Tune1, "GrayScale1", "Convert Image to GreyScale", [this] { GrayScale1Click(); });
  separator(Tune1);
  // A head without a handler: the returned item is the parent of the three depth entries, which
  // puts them one level below Tune.
  TMenuItem *depth = item(this, Tune1, "ColourDepth1", "Alter Colour Depth");
  item(this, depth, "Convertto4Bit1", "Convert to 4 Bit", [this] { Convertto4Bit1Click(); });
  item(this, depth, "Convertto8Bit1", "Convert to 8 Bit", [this] { Convertto8Bit1Click(); });
  item(this, depth, "Convertto24Bit1", "Convert to 24 Bit", [this] { Convertto24Bit1Click(); });

  // Effect
  item(this, Effect1, "Sharpen1", "Sharpen Image 1 to 10", [this] { Sharpen1Click(); });
  item(this, Effect1, "Soften1", "Soften Image 1 to 10", [this] { Soften1Click(); });
  separator(Effect1);
  item(this, Effect1, "Blur1", "Blur - Fixed Level", [this] { Blur1Click(); });
  separator(Effect1);
  item(this, Effect1, "Matrix331", "Matrix 3 * 3 and Design", [this] { Matrix331Click(); });
  item(this, Effect1, "Matrix551", "Matrix 5 * 5 and Design", [this] { Matrix551Click(); });
  separator(Effect1);
  item(this, Effect1, "Rotate1", "Rotate Image - User Selected", [this] { Rotate1Click(); });
  TMenuItem *mirror = item(this, Effect1, "Mirror1", "Mirror");
  item(this, mirror, "Horizontal1", "Horizontal Mirror", [this] { Horizontal1Click(); });
  item(this, mirror, "Vertical1", "Vertical Mirror", [this] { Vertical1Click(); });
  item(this, Effect1, "ExtractEdges1", "Extract Edges 1 to 10", [this] { ExtractEdges1Click(); });

  // Compute
  item(this, Compute1, "Histogram1", "Produce Histogram [8 or 24 Auto]", [this] { Histogram1Click(); });
  separator(Compute1);
  item(this, Compute1, "RgbChannel3", "&R,g,b Channel", [this] { RgbChannel3Click(); });
  item(this, Compute1, "rGbChannel2", "r,&G,b Channel", [this] { rGbChannel2Click(); });
  item(this, Compute1, "rgBChannel1", "r,g,&B Channel", [this] { rgBChannel1Click(); });
  separator(Compute1);
  item(this, Compute1, "RedChannel_Grey", "&R,g,b Channel as Grey Tones", [this] { RedChannel_GreyClick(); });
  item(this, Compute1, "GreenChannel_Grey", "r,&G,b Channel as Grey Tones", [this] { GreenChannel_GreyClick(); });
  item(this, Compute1, "Bluechannel_Grey", "r,g,&B Channel as Grey Tones", [this] { Bluechannel_GreyClick(); });
  separator(Compute1);
  item(this, Compute1, "Palette1", "Display Image Palette", [this] { Palette1Click(); });
  separator(Compute1);
  item(this, Compute1, "Resize1", "Resize Image - Resample X / Y", [this] { Resize1Click(); });
  item(this, Compute1, "Mosiac_Function", "Poster Printing and Mosaic", [this] { Mosiac_FunctionClick(); });
  separator(Compute1);
  item(this, Compute1, "Merge1", "Merge R,G,B Channels", [this] { Merge1Click(); });
  separator(Compute1);
  item(this, Compute1, "Mask1", "Mask Function - Activate", [this] { Mask1Click(); });

  // The option pop-up, in four groups.
  TMenuItem *options = Popupoptions->Items();
  item(this, options, "ForcetoTotalRplacement1", "--> Force to Total Replacement",
       [this] { ForcetoTotalRplacement1Click(); });
  item(this, options, "ForcetoUnionComposite1", "--> Force to Union Composite",
       [this] { ForcetoUnionComposite1Click(); });
  item(this, options, "ForcetoIntersectionComposite1", "--> Force to Intersection Composite",
       [this] { ForcetoIntersectionComposite1Click(); });
  item(this, options, "ForcetoResizeComposite1", "--> Force to Resize Composite",
       [this] { ForcetoResizeComposite1Click(); });
  separator(options);
  item(this, options, "ForcetoDeletionReplication1", "--> Force to Deletion / Replication - Fixed",
       [this] { ForcetoDeletionReplication1Click(); });
  item(this, options, "ForcetoDeletionReplicationNotfixed1", "--> Force to Deletion / Replication - Not fixed",
       [this] { ForcetoDeletionReplicationNotfixed1Click(); });
  item(this, options, "ForcetoResamplefixedAspect1", "--> Force to Resample - Fixed",
       [this] { ForcetoResamplefixedAspect1Click(); });
  item(this, options, "ForcetoResampleNotfixed1", "--> Force to Resample - Not fixed",
       [this] { ForcetoResampleNotfixed1Click(); });
  separator(options);
  item(this, options, "MakeSource1", "--> Make Source Image", [this] { MakeSource1Click(); });
  item(this, options, "MakeMask1", "--> Make Mask Image", [this] { MakeMask1Click(); });
  item(this, options, "MakeDestinationImage1", "--> Make Destination Image", [this] { MakeDestinationImage1Click(); });
  separator(options);
  item(this, options, "AssigntoRedChannel1", "--> Assign to Red Channel", [this] { AssigntoRedChannel1Click(); });
  item(this, options, "AssigntoGreenChannel1", "--> Assign to Green Channel", [this] { AssigntoGreenChannel1Click(); });
  item(this, options, "AssigntoBlueChannel1", "--> Assign to Blue Channel", [this] { AssigntoBlueChannel1Click(); });
}

// ---- clipboard ----

void TDISPLAY::CopytoClipboard1Click() {
  // The action runs before onImage returns, so capturing this is enough here, and the copy is
  // skipped when the window holds no image.
  onImage(PicBuf1, "Cannot Copy Image. - Code UDisplay 495. OK to Continue.", [this] { PicBuf1->CopyDib(true); });
}

void TDISPLAY::CopySelectiontoClipboard1Click() {
  onImage(PicBuf1, "Cannot Copy Selection. - Code UDisplay 532. OK to Continue.",
          [this] { PicBuf1->CopySelection(true); });
}

void TDISPLAY::PastefromClipboard1Click() { PasteClipboardOverActiveImage(); }

// The target is the frame's active image, not a window handed in, so this can run with no image
// window open. The creation is tried only when a frame exists and has no child; if it fails, the
// function ends there and the user sees one message, not two.
void PasteClipboardOverActiveImage() {
  // The new window's own failure is reported by its creation.
  if (MASTERFORM && MASTERFORM->MDIChildCount() == 0 && !CreateNewImage(24, 100, 100, clSilver, "Clipboard Image"))
    return;
  // Fetched after the creation step, so that a window just made can be the one found. It can still
  // be null, and then nothing is pasted.
  TDISPLAY *window = ActiveImage();
  if (!window)
    return;
  onImage(window->PicBuf1, "Cannot Paste Image. Check Bit Depths and Modes. - Code UDisplay 516. OK to Continue.",
          [window] { window->PicBuf1->PasteDib(true); });
}

// Unlike the paste over the full area, this one stays with the window whose menu was used and
// makes no new window.
void TDISPLAY::PastetoSelectionArea1Click() {
  onImage(PicBuf1, "Cannot Paste Selection. Check Bit Depths and Modes. Code UDisplay 548. OK to Continue.",
          [this] { PicBuf1->PasteSelection(true); });
}

void TDISPLAY::ImportClipboardasBitmapGraphicsPad1Click() { ImportClipboardToPad(); }

// ---- forwarding ----

void TDISPLAY::DynamicZoom1Click() { forward(&TMASTERFORM::Dynamic_IconClick); }
// The forwarding handlers use nothing of this window, not even PicBuf1: the frame's command finds
// its own target. A change to what an item does therefore belongs in the frame, where it also
// reaches the tool pad's button.
void TDISPLAY::Tune_ModuleClick() { forward(&TMASTERFORM::Tune_IconClick); }
void TDISPLAY::Tint_ModuleClick() { forward(&TMASTERFORM::TintRGB_IconClick); }
void TDISPLAY::GrayScale1Click() { forward(&TMASTERFORM::Grey_IconClick); }
void TDISPLAY::Convertto4Bit1Click() { forward(&TMASTERFORM::Convertto4_IconClick); }
void TDISPLAY::Convertto8Bit1Click() { forward(&TMASTERFORM::Convertto8_IconClick); }
void TDISPLAY::Convertto24Bit1Click() { forward(&TMASTERFORM::Convertto24_IconClick); }
void TDISPLAY::Sharpen1Click() { forward(&TMASTERFORM::Sharpen_IconClick); }
void TDISPLAY::Soften1Click() { forward(&TMASTERFORM::Soften_IconClick); }
void TDISPLAY::Blur1Click() { forward(&TMASTERFORM::Blur_IconClick); }
void TDISPLAY::Matrix331Click() { forward(&TMASTERFORM::Matrix3x3_IconClick); }
void TDISPLAY::Matrix551Click() { forward(&TMASTERFORM::Matrix5x5_IconClick); }
void TDISPLAY::Rotate1Click() { forward(&TMASTERFORM::Rotate_IconClick); }
void TDISPLAY::ExtractEdges1Click() { forward(&TMASTERFORM::Extractedge_IconClick); }
void TDISPLAY::Histogram1Click() { forward(&TMASTERFORM::Histogram_IconClick); }
void TDISPLAY::RgbChannel3Click() { forward(&TMASTERFORM::Rchannel_IconClick); }
void TDISPLAY::rGbChannel2Click() { forward(&TMASTERFORM::Gchannel_IconClick); }
void TDISPLAY::rgBChannel1Click() { forward(&TMASTERFORM::Bchannel_IconClick); }
void TDISPLAY::Palette1Click() { forward(&TMASTERFORM::Palette_IconClick); }
void TDISPLAY::Resize1Click() { forward(&TMASTERFORM::Resize_IconClick); }
// Runs the same command as Resize1Click, so a change to that command shows in both entries.
void TDISPLAY::Mosiac_FunctionClick() { forward(&TMASTERFORM::Resize_IconClick); }
void TDISPLAY::Merge1Click() { forward(&TMASTERFORM::Merge_IconClick); }

namespace {

// The grey request holds for the one channel command only, whatever it did.
void greyChannel(void (TMASTERFORM::*command)()) {
  // The flag is global and takes the place of an argument, since the frame's commands take none.
  // It has to be raised before the command starts.
  ChannelAsGrey = 1;
  // The destructor lowers the flag on a normal return and when the command throws. With a plain
  // assignment after the call, an exception would leave it at 1 and the next ordinary channel
  // command would run with the grey request still set.
  struct Reset {
    ~Reset() { ChannelAsGrey = 0; }
  } reset;
  forward(command);
}

// For free routines, which forward cannot take. With no frame or no child window the click is
// ignored without a message; a failure inside the routine is reported with the item's own text.
void mirror(void (*operation)(), const QString &failure) {
  if (!MASTERFORM || MASTERFORM->MDIChildCount() == 0)
    return;
  try {
    operation();
  } catch (...) {
    ReportError(failure);
  }
}

} // namespace

// The three grey items run the very commands of the plain channel items; the raised flag is the
// only difference.
void TDISPLAY::RedChannel_GreyClick() { greyChannel(&TMASTERFORM::Rchannel_IconClick); }
void TDISPLAY::GreenChannel_GreyClick() { greyChannel(&TMASTERFORM::Gchannel_IconClick); }
void TDISPLAY::Bluechannel_GreyClick() { greyChannel(&TMASTERFORM::Bchannel_IconClick); }

void TDISPLAY::Horizontal1Click() { mirror(&MirrorActiveHorizontal, "Software Error - Code UDisplay 892. OK to Continue."); }
void TDISPLAY::Vertical1Click() { mirror(&MirrorActiveVertical, "Software Error - Code UDisplay 903. OK to Continue."); }

void TDISPLAY::Mask1Click() { MaskCopyBuffers(); }

// ---- the option pop-up ----

// Each lasts for this window until changed again; the loads set both from the preferences.
void TDISPLAY::ForcetoTotalRplacement1Click() { PicBuf1->setAssignMode(0); }
// The assign mode is a plain code from 0 to 3, in the order of the pop-up's first group.
void TDISPLAY::ForcetoUnionComposite1Click() { PicBuf1->setAssignMode(1); }
void TDISPLAY::ForcetoIntersectionComposite1Click() { PicBuf1->setAssignMode(2); }
void TDISPLAY::ForcetoResizeComposite1Click() { PicBuf1->setAssignMode(3); }
// The resize mode also runs from 0 to 3 but is a separate setting, so equal numbers do not clash:
// choosing Union Composite and then Resample - Fixed leaves assign mode 1 and resize mode 2.
void TDISPLAY::ForcetoDeletionReplication1Click() { PicBuf1->setResizeMode(0); }
void TDISPLAY::ForcetoDeletionReplicationNotfixed1Click() { PicBuf1->setResizeMode(1); }
void TDISPLAY::ForcetoResamplefixedAspect1Click() { PicBuf1->setResizeMode(2); }
void TDISPLAY::ForcetoResampleNotfixed1Click() { PicBuf1->setResizeMode(3); }

// The whole image, whatever the selection; an empty window is the kit's to refuse.
void TDISPLAY::toBuffer(TPicBuf *buffer, const QString &failure) {
  // The buffer's handle goes first as the target, this window's second as the source. Swapping the
  // pairs would overwrite the user's image with the buffer.
  try {
    KitCheck(ImagingKit.ikAssign(buffer->ControlHandle(), 0, PicBuf1->ControlHandle(), 0), "ikAssign");
  } catch (...) {
    ReportError(failure);
  }
}

// BACKGROUND is read before toBuffer enters its try, so the buffer store must exist by now. The
// pointer is only lent for the call; the store keeps the buffer.
void TDISPLAY::MakeSource1Click() {
  toBuffer(BACKGROUND->Redbuffer.get(), "Software Error - Code UDisplay 896. OK to Continue.");
}
// The mask lives in Greenbuffer and the destination in Bluebuffer, the same places from which the
// blends of the Tools menu take them.
void TDISPLAY::MakeMask1Click() {
  toBuffer(BACKGROUND->Greenbuffer.get(), "Software Error - Code UDisplay 869. OK to Continue.");
}
void TDISPLAY::MakeDestinationImage1Click() {
  toBuffer(BACKGROUND->Bluebuffer.get(), "Software Error - Code UDisplay 881. OK to Continue.");
}
// The channel items share their buffers with the three items above: red with source, green with
// mask, blue with destination. Assigning a red channel thus replaces a source image made earlier,
// and the reverse; only the failure text differs.
void TDISPLAY::AssigntoRedChannel1Click() {
  toBuffer(BACKGROUND->Redbuffer.get(), "Software Error - Code UDisplay 651. OK to Continue.");
}
void TDISPLAY::AssigntoGreenChannel1Click() {
  toBuffer(BACKGROUND->Greenbuffer.get(), "Software Error - Code UDisplay 664. OK to Continue.");
}
void TDISPLAY::AssigntoBlueChannel1Click() {
  toBuffer(BACKGROUND->Bluebuffer.get(), "Software Error - Code UDisplay 677. OK to Continue.");
}
