/*
 * Shows the closing message of a successful installation in a small modal form that stays on top,
 * and returns once the user has dismissed it.
 */
#include "Idgi.h"

#include <QLabel>
#include <QPushButton>

#include "Idialogs.h"

namespace install {

TdlgGI::TdlgGI() {
  SetName(QStringLiteral("dlgGI"));
  SetCaption(QStringLiteral("Installation Complete"));
  SetBorderStyle(vcl::bsDialog);
  SetBorderIcons(0);
  SetFormStyle(vcl::fsStayOnTop);
  SetPosition(vcl::poScreenCenter);
  SetClientSize(289, 103);
  dialogFont(this);
  makeImage(Client(), QStringLiteral("Image1"), 8, 8, 32, 32);
  lblText = makeWrappedLabel(Client(), QStringLiteral("Label1"),
                             QStringLiteral("The installation is complete and the software has been properly setup."),
                             48, 8, 233, 48);
  // Centred: (289 - 81) / 2 gives 104. The click sets mrOk on the form, which ends ShowModal.
  btnOk = makeButton(Client(), QStringLiteral("btnOk"), QStringLiteral("OK"), 104, 64, 81, 30, vcl::mrOk);
}

void TdlgGI::FormShow() { BringToFront(); }

TGoodInstallationDlg::TGoodInstallationDlg(QObject *owner, const QString &name) : QObject(owner) {
  setObjectName(name);
  form_ = new TdlgGI;
}

TGoodInstallationDlg::~TGoodInstallationDlg() {
  try {
    delete form_.data();
  } catch (...) {
  }
}

void TGoodInstallationDlg::Execute() {
  // Title is read on each call, so it can be changed up to then.
  form_->SetCaption(Title);
  form_->ShowModal();
}

} // namespace install
