// The Program Manager group chooser: the groups Program Manager knows, or a new name typed in.
#pragma once

#include <QPointer>
#include <QStringList>
#include <functional>

#include "vcl_forms.h"

class QComboBox;
class QPushButton;

namespace install {

class TInstall;

class TdlgSelectProgmanGroup : public vcl::TForm {
  Q_OBJECT
public:
  TdlgSelectProgmanGroup();
  QComboBox *cbGroup;
  QPushButton *btnInstallIcons, *btnSkip, *btnCustom1, *btnCustom2;
};

class TSelectWindowGroupDlg : public QObject {
  Q_OBJECT
public:
  explicit TSelectWindowGroupDlg(QObject *owner = nullptr, const QString &name = {});
  ~TSelectWindowGroupDlg() override;

  // A custom button appears when its caption is set before Execute. Its handler may stay empty,
  // and a click then does nothing.
  QString CustomButton1Caption, CustomButton2Caption;
  TInstall *InstallComponent() const { return engine_; }
  void SetInstallComponent(TInstall *engine) { engine_ = engine; }
  QString Title = QStringLiteral("Install Progman Manager Icons");
  // Proposed when the engine has no group name of its own; after the form closes it holds the
  // field's text, at most 255 characters.
  QString WindowGroup;
  std::function<void(QObject *Sender)> OnCustomButton1Click, OnCustomButton2Click, OnProgramManagerError;
  TdlgSelectProgmanGroup *Form() const { return form_; }

  // True after a confirmation. A skip or a failed DDE request gives EAbort when an engine is
  // linked and false when none is.
  virtual bool Execute();
  void FillGroupList(QStringList &items);

private:
  QPointer<TInstall> engine_;
  QPointer<TdlgSelectProgmanGroup> form_;
};

} // namespace install
