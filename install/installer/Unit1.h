// The welcome form: the greeting over the colour fade, Continue and Exit, and the whole
// configuration of this installation as components placed on it.
#pragma once

#include <QToolButton>

#include "vcl_forms.h"

class QLabel;

namespace vcl {
class TPanel;
}

namespace install {

class TColorFade;
class TInstall;
class TInstallFileGroup;
class TProgramItem;
class TInstallFileGroupsDlg;
class TCopyFileDlg;
class TSelectWindowGroupDlg;
class TGoodInstallationDlg;

// A circle in a box, filled with its brush and outlined with its pen.
class TShape : public QWidget {
  Q_OBJECT
public:
  TShape(QWidget *parent, const QString &name, QColor brush, QColor pen);

protected:
  void paintEvent(QPaintEvent *) override;

private:
  QColor brush_, pen_;
};

class TMainForm : public vcl::TForm {
  Q_OBJECT
public:
  TMainForm();

  TColorFade *ColorFade1;
  TShape *Shape1, *Shape2;
  QLabel *Label1, *Label2;
  vcl::TPanel *Panel1;
  QToolButton *AbortSetup, *Continue;

  TInstall *Install1;
  TInstallFileGroup *InstallFileGroup1, *InstallFileGroup2;
  TProgramItem *ProgramItem1, *ProgramItem5, *ProgramItem2, *ProgramItem3;
  TInstallFileGroupsDlg *InstallFileGroupsDlg1;
  TCopyFileDlg *CopyFileDlg1;
  TSelectWindowGroupDlg *SelectWindowGroupDlg1;
  TGoodInstallationDlg *GoodInstallationDlg1;

  void ContinueClick();
  void AbortSetupClick();
  void Install1ChooseFileGroups(QObject *Sender);
  void Install1CopyingFileEvent(QObject *Sender);
  void Install1DoneCopyingFiles(QObject *Sender);
  void Install1StartInstallingPMItems(QObject *Sender);
  void Install1GoodInstallation(QObject *Sender);
  void Install1ProgramManagerError(QObject *Sender, TProgramItem *ProgramItem);

private:
  void loadConfiguration();
  // Titles of the program items that Program Manager refused in this run.
  QStringList refusedItems_;
};

extern TMainForm *MainForm;

} // namespace install
