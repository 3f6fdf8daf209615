// The tint dialog: a signed tint per channel on a preview copy.
#pragma once

#include <QPushButton>
#include <QScrollBar>
#include <memory>

#include "image/Upicbuf.h"
#include "vcl.h"

class TTint : public vcl::TForm {
  Q_OBJECT
public:
  TTint();

  void RchannelChange();
  void GchannelChange();
  void BchannelChange();
  void PreviewClick();
  void GrabtintClick();
  void TransferClick();
  void ExittintClick();
  void FormClose(vcl::TCloseAction &Action) override;
  void FormHide() override;
  void PintofrontClick();
  void PintobackClick();

  // The tint is minus the position: the top end adds 255, the bottom end takes 255 away.
  QScrollBar *Rchannel = nullptr;
  QScrollBar *Gchannel = nullptr;
  QScrollBar *Bchannel = nullptr;
  vcl::TLabel *Redvalue = nullptr;
  vcl::TLabel *Greenvalue = nullptr;
  vcl::TLabel *Bluevalue = nullptr;
  vcl::TCheckBox *Realtime = nullptr;
  QPushButton *Preview = nullptr;
  QPushButton *Grabtint = nullptr;
  QPushButton *Transfer = nullptr;
  QPushButton *Exittint = nullptr;
  TPicBuf *PicBuf1 = nullptr;
  vcl::TPopupMenu *Tint_Popup = nullptr;
  vcl::TMenuItem *Pintofront = nullptr;
  vcl::TMenuItem *Pintoback = nullptr;

private:
  void tintChanged(QScrollBar *bar, vcl::TLabel *label, const QString &channel);

  std::unique_ptr<TPicBuf> picBuf_; // goes before the widgets it lives in
};

extern TTint *Tint;
