// The copy progress: a percentage gauge and the name of the file being extracted.
#pragma once

#include <QPointer>
#include <QWidget>

#include "vcl_forms.h"

class QLabel;

namespace install {

class TInstall;

// A bar filled to Progress percent, the percentage written across it.
class TGauge : public QWidget {
  Q_OBJECT
public:
  explicit TGauge(QWidget *parent);
  int Progress() const { return progress_; }
  void SetProgress(int progress);

protected:
  void paintEvent(QPaintEvent *) override;

private:
  int progress_ = 0;
};

class TdlgCF : public vcl::TForm {
  Q_OBJECT
public:
  TdlgCF();
  QLabel *lblCopyFileHeader, *lblCopyingFile;
  TGauge *Gauge1;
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

private:
  QPointer<TInstall> engine_;
  QPointer<TdlgCF> form_;
};

} // namespace install
