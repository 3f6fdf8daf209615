#include "vcl_dialogs.h"

#include <QPrinter>

#include "vcl_ui.h"

namespace vcl {

QStringList QtNameFilters(const QString &filter) {
  QStringList out;
  const QStringList parts = filter.split('|');
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    out << parts[i] + " (" + patterns.simplified() + ")";
  }
  return out;
}

QPrinter *Printer() {
  static QPrinter *printer = new QPrinter(QPrinter::HighResolution);
  return printer;
}

// ---- the dialog components ----

TOpenDialog::TOpenDialog(QObject *owner, const QString &name) : QObject(owner) { setObjectName(name); }
bool TOpenDialog::Execute() { return ui().OpenDialog(*this); }
bool TSaveDialog::Execute() { return ui().SaveDialog(*this); }
TColorDialog::TColorDialog(QObject *owner, const QString &name) : QObject(owner) { setObjectName(name); }
bool TColorDialog::Execute() { return ui().ColorDialog(*this); }
TFontDialog::TFontDialog(QObject *owner, const QString &name) : QObject(owner) { setObjectName(name); }
bool TFontDialog::Execute() { return ui().FontDialog(*this); }
TPrintDialog::TPrintDialog(QObject *owner, const QString &name) : QObject(owner) { setObjectName(name); }
bool TPrintDialog::Execute() { return ui().PrintDialog(*this); }
TPrinterSetupDialog::TPrinterSetupDialog(QObject *owner, const QString &name) : QObject(owner) { setObjectName(name); }
bool TPrinterSetupDialog::Execute() { return ui().PrinterSetupDialog(*this); }
bool SelectDirectory(const QString &caption, const QString &root, QString &directory) {
  return ui().SelectDirectory(caption, root, directory);
}

} // namespace vcl
