// The file-group chooser: a check box per group, the group's folder, description and sizes.
#pragma once

#include <QPointer>
#include <functional>
#include <vector>

#include "vcl_forms.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QLabel;

namespace vcl {
class TCheckBox;
}

namespace install {

class TInstall;
class TInstallFileGroup;

class TdlgFG : public vcl::TForm {
  Q_OBJECT
public:
  TdlgFG();
  QScrollArea *scbFileGroups;
  QPlainTextEdit *memDescription;
  QLineEdit *edDstDir;
  QPushButton *sbDstDir;
  QLabel *lblFileGroupSize, *lblInstallationSize;
  QPushButton *btnInstall, *btnExit;

  // Asked when the user chooses Install: false keeps the form open (the check has told the user why).
  std::function<bool()> AcceptInstall;
  void FormCloseQuery(bool &CanClose) override;
};

// The destination folder as kept for a text typed into the folder field. Windows folders and
// meta-variables stay as typed; a Linux folder (absolute or "~/...") is kept in its Windows form
// ("Z:\home\me\lumag"), so that every path the installer builds from it with "\" names a real
// file; "\X" is X at the root of drive C:. A relative name stays as typed: Install refuses it.
QString DestinationFromField(const QString &text);

using TFileGroupsDlgNotifyEvent = std::function<void(QObject *Sender, TInstallFileGroup *CurrentFileGroup)>;

class TInstallFileGroupsDlg : public QObject {
  Q_OBJECT
public:
  explicit TInstallFileGroupsDlg(QObject *owner = nullptr, const QString &name = {});
  ~TInstallFileGroupsDlg() override;

  TInstall *InstallComponent() const { return engine_; }
  void SetInstallComponent(TInstall *engine) { engine_ = engine; }
  QString Title = QStringLiteral("Select Installation File Groups");
  TFileGroupsDlgNotifyEvent OnDestinationDirBtnClick, OnFileGroupClick, OnMouseOverFileGroup;
  std::function<void(QObject *Sender)> OnInitializeDialog;

  TdlgFG *Form() const { return form_; }
  TInstallFileGroup *CurrentFileGroup() const { return current_; }
  const std::vector<QPointer<vcl::TCheckBox>> &CheckBoxes() const { return boxes_; }

  virtual void BuildCheckBoxes();
  virtual void DestinationDirBtnClick();
  virtual void FileGroupClick(vcl::TCheckBox *box);
  virtual void ShowFileGroup();
  virtual bool Execute();

  // The handlers attached to every group box, the edit and the browse button.
  void FileGroupCheckBoxClick(vcl::TCheckBox *box);
  void FileGroupCheckBoxMouseMove(vcl::TCheckBox *box);
  void edDstDirChange();
  void sbDstDirClick();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void showSizes();
  bool destinationsAcceptable();
  QPointer<TInstall> engine_;
  QPointer<TdlgFG> form_;
  QPointer<TInstallFileGroup> current_;
  std::vector<QPointer<vcl::TCheckBox>> boxes_;
};

} // namespace install
