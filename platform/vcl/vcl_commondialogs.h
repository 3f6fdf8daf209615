// The pieces of the real common dialogs that decide what a person sees first and what comes
// back, apart from running them, so that they can be looked at without a person.
#pragma once

#include <QDialog>
#include <QFileIconProvider>
#include <QFont>

#include "vcl_graphics.h"

class QComboBox;
class QFileDialog;
class QFontDialog;

namespace vcl {

class TOpenDialog;

// Icons and type texts of the file dialogs from the file's name alone. Qt's own provider asks the
// content of any file whose name it does not know, and a file that never ends (in /proc, a
// pipe) then holds the dialog's file lister for good.
class TNameOnlyIconProvider : public QFileIconProvider {
public:
  TNameOnlyIconProvider();
  using QFileIconProvider::icon;
  QIcon icon(const QFileInfo &info) const override;
  QString type(const QFileInfo &info) const override;
};

// The one provider the program's file and folder lists use.
TNameOnlyIconProvider *NameOnlyIconProvider();

// The file dialog set up from the component: title, folder, mode, the component's filters with
// its filter index chosen, default extension and file name.
void SetUpFileDialog(QFileDialog &dialog, const TOpenDialog &d, bool save);
// The answer taken back: the chosen file in Windows form and the filter index it was chosen
// under; false when no file was chosen.
bool TakeFileDialogAnswer(const QFileDialog &dialog, TOpenDialog &d);

// The font dialog with the font's colour beside it, as the class library's font dialog offers
// it: the sixteen colours of its list, and the colour given when it is none of them.
class TFontColorDialog : public QDialog {
  Q_OBJECT
public:
  TFontColorDialog(const QFont &font, TColor colour, QWidget *parent = nullptr);
  QFont SelectedFont() const;
  TColor SelectedColor() const;
  QFontDialog *FontPart() const { return font_; }
  QComboBox *ColorList() const { return colours_; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QFontDialog *font_;
  QComboBox *colours_;
};

} // namespace vcl
