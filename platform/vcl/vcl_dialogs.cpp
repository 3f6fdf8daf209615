#include "vcl_dialogs.h"

#include <QDir>
#include <QPrinter>

#include "vcl_forms.h"
#include "vcl_selectdir.h"
#include "vcl_ui.h"
#include "win.h"

namespace vcl {

QStringList QtNameFilters(const QString &filter) {
  QStringList out;
  const QStringList parts = filter.split('|');
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    QStringList list = patterns.simplified().split(' ', Qt::SkipEmptyParts);
    // "*.*" is every file on the old system, a name without a dot too (a Linux program has none);
    // to the toolkit it would be only names with a dot.
    for (QString &pattern : list)
      if (pattern == "*.*")
        pattern = "*";
    out << parts[i] + " (" + list.join(' ') + ")";
  }
  return out;
}

QPrinter *Printer() {
  // Made on the first call rather than at program start, and kept until the program ends.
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

bool SelectDirectory(QString &directory, unsigned options, int helpContext) {
  // The loop works on a copy: cancelling, even after several rounds, leaves the caller's directory
  // as it was.
  QString chosen = directory;
  for (;;) {
    if (!ui().SelectDirectory(QString(), QString(), chosen))
      return false;
    const QString path = win::toLinuxPath(chosen);
    if (!path.isEmpty() && win::isDirectory(path))
      break;
    if (!(options & sdAllowCreate)) {
      MessageDlg(QStringLiteral("The specified directory does not exist."), mtError, mbOK, helpContext);
      continue;
    }
    // The user may think again: No goes back to the chooser.
    if ((options & sdPrompt) &&
        MessageDlg(QStringLiteral("The specified directory does not exist. Create it?"), mtConfirmation, mbYes | mbNo,
                   helpContext) != mrYes)
      continue;
    // An empty path counts as a failure without being tried; mkpath also makes missing parent
    // folders.
    if ((options & sdPerformCreate) && (path.isEmpty() || !QDir().mkpath(path))) {
      MessageDlg(QStringLiteral("Unable to create directory ") + chosen, mtError, mbOK, helpContext);
      continue;
    }
    break;
  }
  directory = chosen;
  return true;
}

} // namespace vcl
