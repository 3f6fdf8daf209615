/*
 * Builds the modal form for a blank image or mask: width, height, bit depth, blend ratio and
 * colour. Its handlers create no image; OK and Cancel only set the modal result, and the chosen
 * values stay in the controls for the caller to read. The colour is kept in the NewColour panel,
 * which seeds the colour dialog and takes its result.
 */
#include "compute/Unewimg.h"

#include "image/Uroutine.h"

using namespace vcl;

TNewImage *NewImage = nullptr;

namespace {

TSpinEdit *spinEdit(QWidget *parent, const char *name, int min, int max, int step, int start) {
  auto *s = new TSpinEdit(parent, name);
  // The bounds go in before the start value, so the value is set against its final range.
  s->SetMinValue(min);
  s->SetMaxValue(max);
  s->SetIncrement(step);
  s->SetValue(start);
  return s;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption) {
  // The parent widget owns the button and deletes it, so callers keep a plain pointer.
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(name);
  return b;
}

} // namespace

TNewImage::TNewImage() {
  SetName("NewImage");
  SetCaption("New Image or Mask");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetColor(clSilver);
  SetClientSize(330, 250);
  QWidget *c = Client();

  (new TLabel(c, "WidthLabel", "Width"))->setGeometry(12, 14, 50, 20);
  NewWidth = spinEdit(c, "NewWidth", 2, 1800, 10, 100);
  NewWidth->setGeometry(64, 12, 80, 24);
  (new TLabel(c, "HeightLabel", "Height"))->setGeometry(12, 46, 50, 20);
  NewHeight = spinEdit(c, "NewHeight", 2, 1800, 10, 100);
  NewHeight->setGeometry(64, 44, 80, 24);

  NewDepth = new TRadioGroup(c, "NewDepth", "Bit Depths");
  NewDepth->SetItems({"4 Bit", "8 Bit", "24 Bit"});
  // Index 1 picks "8 Bit"; the index counts the list above from 0, so reordering the items changes
  // what it means.
  NewDepth->SetItemIndex(1);
  NewDepth->setGeometry(164, 8, 150, 104);

  GroupBox1 = new QGroupBox("Mask Blend Ratio", c);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setGeometry(12, 120, 200, 70);
  BlendRatio = spinEdit(GroupBox1, "BlendRatio", 0, 100, 1, 50);
  BlendRatio->setGeometry(10, 28, 70, 24);
  UseBlend = new TCheckBox(GroupBox1, "UseBlend", "Use Blend");
  UseBlend->SetChecked(true);
  UseBlend->setGeometry(96, 28, 96, 24);

  NewColour = new TPanel(c, "NewColour");
  NewColour->SetColor(clSilver);
  NewColour->SetBevelOuter(bvLowered);
  NewColour->setGeometry(12, 80, 40, 30);
  ShowColour = button(c, "ShowColour", "Colour...");
  ShowColour->setGeometry(60, 82, 84, 26);
  vcl::connect(ShowColour, &QPushButton::clicked, this, [this] { ShowColourClick(); });

  NewUserColour = new TColorDialog(this, "NewUserColour");
  NewUserColour->Options = cdFullOpen;

  OKBtn = button(c, "OKBtn", "OK");
  OKBtn->setDefault(true);
  OKBtn->setGeometry(228, 130, 88, 26);
  vcl::connect(OKBtn, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  CancelBtn = button(c, "CancelBtn", "Cancel");
  CancelBtn->setGeometry(228, 164, 88, 26);
  vcl::connect(CancelBtn, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

void TNewImage::ShowColourClick() {
  try {
    // The panel's present colour seeds the dialog, and the panel changes only if Execute returns
    // true, so cancelling keeps the old colour.
    NewUserColour->Color = NewColour->Color();
    if (NewUserColour->Execute())
      NewColour->SetColor(NewUserColour->Color);
  } catch (...) {
    ReportError("A System Error has occured. Choose OK to Continue.");
  }
}
