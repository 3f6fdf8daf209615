/*
 * Builds the labels, buttons and images that the dialog forms place at fixed pixel positions. Each
 * maker returns a widget owned by the parent it is given, and one-line labels and buttons have
 * their text shrunk to fit. dialogFont has to run on a form before its controls are made, because
 * the fitting measures the font a control has at that moment.
 */
#include "Idialogs.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>

#include "vcl_app.h"
#include "vcl_forms.h"

namespace install {

namespace {
// The forms were laid out for a narrower face than the desktop's: a caption that would not fit
// its control takes a smaller size of the same font.
void fitFont(QWidget *w, const QString &text, int room) {
  QFont f = w->font();
  QString plain = text;
  // The mark for the shortcut key takes no width, so "&Install" is measured as "Install".
  plain.remove(QLatin1Char('&'));
  const QStringList lines = plain.split(QLatin1Char('\n'));
  const auto widest = [&lines](const QFont &font) {
    int most = 0;
    for (const QString &line : lines)
      most = std::max(most, QFontMetrics(font).horizontalAdvance(line));
    return most;
  };
  // The dialogs' font is sized in pixels, and then has no point size to step down.
  if (f.pixelSize() > 0) {
    // Stops at 8 pixels even if the text is still too wide, so a very long caption can be cut off.
    while (f.pixelSize() > 8 && widest(f) > room)
      f.setPixelSize(f.pixelSize() - 1);
  } else {
    while (f.pointSizeF() > 6.0 && widest(f) > room)
      f.setPointSizeF(f.pointSizeF() - 0.5);
  }
  w->setFont(f);
}
} // namespace

namespace {
QLabel *label(QWidget *parent, const QString &name, const QString &text, int x, int y, int w, int h) {
  auto *l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(x, y, w, h);
  return l;
}
} // namespace

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, int x, int y, int w, int h, bool bold) {
  QLabel *l = label(parent, name, text, x, y, w, h);
  // Bold letters are wider, so the weight is set before the fitting measures them.
  if (bold) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  fitFont(l, text, w);
  return l;
}

QLabel *makeWrappedLabel(QWidget *parent, const QString &name, const QString &text, int x, int y, int w, int h) {
  QLabel *l = label(parent, name, text, x, y, w, h);
  l->setWordWrap(true);
  return l;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption, int x, int y, int w, int h,
                        int modalResult) {
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setGeometry(x, y, w, h);
  QFont f = b->font();
  f.setBold(true);
  b->setFont(f);
  // Keeps 8 pixels of the width free: a button 81 wide gives its caption 73.
  fitFont(b, caption, w - 8);
  // With 0 the click sets no result and the caller connects the button itself, as TCopyFileDlg
  // does for Abort.
  if (modalResult) {
    QObject::connect(b, &QPushButton::clicked, b, [b, modalResult] {
      if (auto *form = qobject_cast<vcl::TForm *>(b->window()))
        form->SetModalResult(modalResult);
    });
  }
  return b;
}

QLabel *makeImage(QWidget *parent, const QString &name, int x, int y, int w, int h) {
  auto *l = new QLabel(parent);
  l->setObjectName(name);
  l->setGeometry(x, y, w, h);
  l->setPixmap(QApplication::style()->standardIcon(QStyle::SP_DriveFDIcon).pixmap(std::min(w, h)));
  return l;
}

void dialogFont(QWidget *form) {
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(13);
  form->setFont(f);
}

} // namespace install
