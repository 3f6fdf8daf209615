#include "Idcf.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <cmath>

#include "Idialogs.h"
#include "Install.h"
#include "vcl_app.h"
#include "vcl_graphics.h"

namespace install {

TGauge::TGauge(QWidget *parent) : QWidget(parent) {}

void TGauge::SetProgress(int progress) {
  progress_ = progress;
  update();
}

void TGauge::paintEvent(QPaintEvent *) {
  painted_ = progress_;
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  const int filled = width() * std::clamp(progress_, 0, 100) / 100;
  p.fillRect(0, 0, filled, height(), vcl::ToQColor(vcl::clNavy));
  QFont f = font();
  f.setBold(true);
  p.setFont(f);
  // The percentage in black, and in white where the bar lies under it, so that it can be read.
  const QString text = QString::number(progress_) + '%';
  p.setPen(Qt::black);
  p.drawText(rect(), Qt::AlignCenter, text);
  p.save();
  p.setClipRect(0, 0, filled, height());
  p.setPen(Qt::white);
  p.drawText(rect(), Qt::AlignCenter, text);
  p.restore();
  p.setPen(Qt::gray);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

TdlgCF::TdlgCF() {
  SetName(QStringLiteral("dlgCF"));
  SetCaption(QStringLiteral("Copy Installation Files"));
  SetBorderStyle(vcl::bsDialog);
  SetBorderIcons(0);
  SetFormStyle(vcl::fsStayOnTop);
  SetPosition(vcl::poScreenCenter);
  // Below the gauge an Abort button, so that a long extraction can be stopped.
  SetClientSize(301, 120);
  dialogFont(this);
  makeImage(Client(), QStringLiteral("Image1"), 8, 8, 32, 32);
  lblCopyFileHeader = makeLabel(Client(), QStringLiteral("lblCopyFileHeader"), QStringLiteral("Extracting File"), 48, 8,
                                100, 16);
  lblCopyingFile = makeLabel(Client(), QStringLiteral("lblCopyingFile"), QStringLiteral("---"), 48, 26, 235, 16);
  Gauge1 = new TGauge(Client());
  Gauge1->setObjectName(QStringLiteral("Gauge1"));
  Gauge1->setGeometry(18, 48, 265, 25);
  btnAbort = makeButton(Client(), QStringLiteral("btnAbort"), QStringLiteral("&Abort"), 110, 82, 81, 30, 0);
}

void TdlgCF::FormCloseQuery(bool &CanClose) {
  CanClose = false;
  btnAbort->click();
}

TCopyFileDlg::TCopyFileDlg(QObject *owner, const QString &name) : QObject(owner) {
  setObjectName(name);
  form_ = new TdlgCF;
  vcl::connect(form_->btnAbort, &QPushButton::clicked, this, [this] { abortRequested_ = true; });
}

TCopyFileDlg::~TCopyFileDlg() {
  try {
    delete form_.data();
  } catch (...) {
  }
}

void TCopyFileDlg::UpdateProgress() {
  if (!engine_)
    throw vcl::Exception(QStringLiteral("Install Component Property Is Unassigned"));
  if (!engine_->CurrentFile())
    throw vcl::Exception(QStringLiteral("There Is No File Being Copied"));
  if (!form_->Visible())
    abortRequested_ = false;
  form_->Show();
  form_->SetCaption(Title);
  const int32_t total = engine_->TotalSelectedSize();
  if (total != 0) {
    // Rounded halves to even, as the run time rounds.
    form_->Gauge1->SetProgress(int(std::nearbyint(double(engine_->BytesCopied()) / double(total) * 100.0)));
    form_->lblCopyingFile->setText(engine_->CurrentFile()->FileName());
  }
  // A repaint alone paints nothing on a window the desktop has not shown yet: the pending
  // messages (the window's exposure among them) must run for the new value to reach the screen.
  form_->repaint();
  vcl::Application->ProcessMessages();
  sinceMessages_.restart();
  checkAbort();
}

void TCopyFileDlg::KeepAlive() {
  // Often enough for the window to follow the mouse, seldom enough to cost the extraction nothing.
  if (!sinceMessages_.isValid() || sinceMessages_.elapsed() >= 40) {
    vcl::Application->ProcessMessages();
    sinceMessages_.restart();
  }
  checkAbort();
}

void TCopyFileDlg::checkAbort() {
  if (abortRequested_)
    throw EAbortInstallation(QStringLiteral("Aborting Installation.."));
}

void TCopyFileDlg::HideDialog() {
  if (form_ && form_->Visible())
    form_->Hide();
}

} // namespace install
