// The completion box.
#pragma once

#include <QPointer>

#include "vcl_forms.h"

class QLabel;
class QPushButton;

namespace install {

class TdlgGI : public vcl::TForm {
  Q_OBJECT
public:
  TdlgGI();
  QLabel *lblText;
  QPushButton *btnOk;
  void FormShow() override;
};

class TGoodInstallationDlg : public QObject {
  Q_OBJECT
public:
  explicit TGoodInstallationDlg(QObject *owner = nullptr, const QString &name = {});
  ~TGoodInstallationDlg() override;
  // Copied to the form at each Execute, so it can be changed between runs.
  QString Title = QStringLiteral("Installation Complete");
  TdlgGI *Form() const { return form_; }
  virtual void Execute();

private:
  // Becomes null by itself if the form is destroyed elsewhere, which lets the destructor delete it
  // without a check.
  QPointer<TdlgGI> form_;
};

} // namespace install
