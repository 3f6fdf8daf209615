// Shared look of the installer's dialog forms.
#pragma once

#include <QLabel>
#include <QPushButton>

namespace install {

// A one-line label; a caption too wide for it takes a smaller size of the same font.
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, int x, int y, int w, int h,
                  bool bold = false);
// A word-wrapped text: it keeps the form's font and wraps within its width.
QLabel *makeWrappedLabel(QWidget *parent, const QString &name, const QString &text, int x, int y, int w, int h);
// A bold push button that ends a modal form with a result (0: none).
QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption, int x, int y, int w, int h,
                        int modalResult);
// The image at the side of a dialog.
QLabel *makeImage(QWidget *parent, const QString &name, int x, int y, int w, int h);
void dialogFont(QWidget *form);

} // namespace install
