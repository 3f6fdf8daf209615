// The copy progress: a percentage gauge and the name of the file being extracted.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include "vcl_forms.h"

class QLabel;
class QPushButton;

namespace install {

class TInstall;

// A bar filled to Progress percent, the percentage written across it.
class TGauge : public QWidget {
  Q_OBJECT
public:
  explicit TGauge(QWidget *parent);
  int Progress() const { return progress_; }
  void SetProgress(int progress);
  // The value the gauge last showed on screen; -1 before it was first painted.
  int PaintedProgress() const { return painted_; }

protected:
  void paintEvent(QPaintEvent *) override;

private:
  int progress_ = 0;
  int painted_ = -1;
};

class TdlgCF : public vcl::TForm {
  Q_OBJECT
public:
  TdlgCF();
  QLabel *lblCopyFileHeader, *lblCopyingFile;
  TGauge *Gauge1;
  QPushButton *btnAbort;
  // The window manager's close stands for Abort: the form stays while the copy winds down.
  void FormCloseQuery(bool &CanClose) override;
};

class TCopyFileDlg : public QObject {
  Q_OBJECT
public:
  explicit TCopyFileDlg(QObject *owner = nullptr, const QString &name = {});
  ~TCopyFileDlg() override;
  TInstall *InstallComponent() const { return engine_; }
  void SetInstallComponent(TInstall *engine) { engine_ = engine; }
  QString Title = QStringLiteral("Copying Installation Files");
  TdlgCF *Form() const { return form_; }

  virtual void HideDialog();
  virtual void UpdateProgress();
  // Runs between the blocks of a long extraction: lets the dialog paint and answer its Abort
  // button; after Abort it raises the installation abort.
  void KeepAlive();
  bool AbortRequested() const { return abortRequested_; }

private:
  void checkAbort();
  QPointer<TInstall> engine_;
  QPointer<TdlgCF> form_;
  QElapsedTimer sinceMessages_;
  bool abortRequested_ = false;
};

} // namespace install
