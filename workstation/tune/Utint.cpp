#include "tune/Utint.h"
#include "forms/Upin.h"

#include "image/Uikbind.h"
#include "image/Uroutine.h"
#include "tune/Utune.h"

using namespace vcl;

TTint *Tint = nullptr;

namespace {

const QString SystemError = "A System Error has occured. Choose OK to Continue.";

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &hint, int left,
                    int top) {
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setToolTip(hint);
  b->setGeometry(left, top, 80, 25);
  return b;
}

TLabel *label(QWidget *parent, const char *name, const QString &caption, int left, int top, int width = 90) {
  auto *l = new TLabel(parent, name, caption);
  l->setGeometry(left, top, width, 16);
  return l;
}

} // namespace

TTint::TTint() {
  using tune_detail::ChannelBar;
  SetName("Tint");
  SetCaption("Tint Image");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu | biMinimize);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetClientSize(430, 270);
  QWidget *c = Client();

  picBuf_ = std::make_unique<TPicBuf>(c);
  PicBuf1 = picBuf_.get();
  PicBuf1->widget()->setObjectName("PicBuf1");
  PicBuf1->widget()->setGeometry(170, 8, 252, 200);
  PicBuf1->setAutoScale(true);

  label(c, "Label1", "+", 8, 8, 12);
  label(c, "Label2", "0", 8, 80, 12);
  label(c, "Label3", "-", 8, 152, 12);
  Rchannel = ChannelBar(c, "Rchannel", -255, 255, 0, 28, 8);
  Gchannel = ChannelBar(c, "Gchannel", -255, 255, 0, 68, 8);
  Bchannel = ChannelBar(c, "Bchannel", -255, 255, 0, 108, 8);
  Redvalue = label(c, "Redvalue", "Red: 0", 8, 176);
  Greenvalue = label(c, "Greenvalue", "Green: 0", 8, 194);
  Bluevalue = label(c, "Bluevalue", "Blue: 0", 8, 212);
  Realtime = new TCheckBox(c, "Realtime", "Real Time Updates");
  Realtime->setGeometry(8, 236, 140, 20);

  Preview = button(c, "Preview", "Preview", "Preview Result - Real time not selected", 170, 216);
  Grabtint = button(c, "Grabtint", "Grab", "Transfer Active Display Image into 'Tint' Module", 254, 216);
  Transfer = button(c, "Transfer", "Transfer", "Transfer Image to MainScreen - Overwrites existing", 338, 216);
  Exittint = button(c, "Exittint", "Exit", "Exit Tint Unit & Clear Image Buffer", 338, 242);

  vcl::connect(Rchannel, &QScrollBar::valueChanged, this, [this] { RchannelChange(); });
  vcl::connect(Gchannel, &QScrollBar::valueChanged, this, [this] { GchannelChange(); });
  vcl::connect(Bchannel, &QScrollBar::valueChanged, this, [this] { BchannelChange(); });
  vcl::connect(Preview, &QPushButton::clicked, this, [this] { PreviewClick(); });
  vcl::connect(Grabtint, &QPushButton::clicked, this, [this] { GrabtintClick(); });
  vcl::connect(Transfer, &QPushButton::clicked, this, [this] { TransferClick(); });
  vcl::connect(Exittint, &QPushButton::clicked, this, [this] { ExittintClick(); });

  Tint_Popup = new TPopupMenu(this, "Tint_Popup");
  const TPinItems pins = WirePinPopup(this, c, Tint_Popup, "Pintofront", "Pintoback",
                                      [this] { PintofrontClick(); },
                                      [this] { PintobackClick(); });
  Pintofront = pins.front;
  Pintoback = pins.back;
}

void TTint::tintChanged(QScrollBar *bar, TLabel *label, const QString &channel) {
  guard(SystemError, [&] {
    label->SetCaption(channel + QString::number(-bar->value()));
    if (Realtime->Checked() && PicBuf1->ImagePresent())
      TunePreview('C');
  });
}

void TTint::RchannelChange() { tintChanged(Rchannel, Redvalue, "Red: "); }
void TTint::GchannelChange() { tintChanged(Gchannel, Greenvalue, "Green: "); }
void TTint::BchannelChange() { tintChanged(Bchannel, Bluevalue, "Blue: "); }

void TTint::PreviewClick() {
  guard(SystemError, [&] {
    if (PicBuf1->ImagePresent())
      TunePreview('C');
  });
}

void TTint::GrabtintClick() {
  guard(SystemError, [&] { tune_detail::Grab(PicBuf1); });
}

void TTint::TransferClick() { tune_detail::TransferTo(PicBuf1, "An Error has occured. Choose OK to Continue."); }

void TTint::ExittintClick() {
  guard(SystemError, [&] {
    KitCheck(ImagingKit.ikClear(PicBuf1->ControlHandle()), "ikClear");
    Hide();
  });
}

// However the dialog goes away, it comes back with an empty preview.
void TTint::FormClose(TCloseAction &) { tune_detail::EmptyPreview(PicBuf1); }
void TTint::FormHide() { tune_detail::EmptyPreview(PicBuf1); }

void TTint::PintofrontClick() { PinForm(this, {Pintofront, Pintoback}, true); }

void TTint::PintobackClick() { PinForm(this, {Pintofront, Pintoback}, false); }
