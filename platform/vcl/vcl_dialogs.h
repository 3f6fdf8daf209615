// The common dialogs as components: their settings stay with the component between runs, and
// Execute() asks the person through vcl::Ui.
#pragma once

#include <QFont>
#include <QObject>
#include <QString>

#include "vcl_graphics.h"

class QPrinter;

namespace vcl {

enum TOpenOption : unsigned {
  ofReadOnly = 1u << 0,
  ofOverwritePrompt = 1u << 1,
  ofHideReadOnly = 1u << 2,
  ofNoChangeDir = 1u << 3,
  ofPathMustExist = 1u << 4,
  ofFileMustExist = 1u << 5,
  ofCreatePrompt = 1u << 6,
  ofNoReadOnlyReturn = 1u << 7
};

// Open dialog. Filter is written "Desc|*.ext|Desc2|*.a;*.b"; FilterIndex counts its pairs from 1,
// is read when the dialog opens and set to the person's choice when it closes with OK. FileName
// carries the chosen file in Windows form ("C:\..." inside the private drive, "Z:\..." elsewhere).
class TOpenDialog : public QObject {
  Q_OBJECT
public:
  explicit TOpenDialog(QObject *owner = nullptr, const QString &name = {});
  QString Title;
  QString Filter;
  int FilterIndex = 1;
  QString InitialDir;
  QString FileName;
  QString DefaultExt;
  unsigned Options = 0;
  virtual bool Execute(); // true when the person chose a file
};

class TSaveDialog : public TOpenDialog {
  Q_OBJECT
public:
  using TOpenDialog::TOpenDialog;
  bool Execute() override;
};

enum TColorDialogOption : unsigned { cdFullOpen = 1u << 0, cdPreventFullOpen = 1u << 1 };

class TColorDialog : public QObject {
  Q_OBJECT
public:
  explicit TColorDialog(QObject *owner = nullptr, const QString &name = {});
  TColor Color = clBlack;
  unsigned Options = 0;
  bool Execute();
};

class TFontDialog : public QObject {
  Q_OBJECT
public:
  explicit TFontDialog(QObject *owner = nullptr, const QString &name = {});
  QFont Font;
  TColor Color = clBlack; // the font's colour
  bool Execute();
};

class TPrintDialog : public QObject {
  Q_OBJECT
public:
  explicit TPrintDialog(QObject *owner = nullptr, const QString &name = {});
  int Copies = 1;
  int FromPage = 0, ToPage = 0, MinPage = 0, MaxPage = 0;
  bool Execute();
};

class TPrinterSetupDialog : public QObject {
  Q_OBJECT
public:
  explicit TPrinterSetupDialog(QObject *owner = nullptr, const QString &name = {});
  bool Execute();
};

// The one printer of the program, chosen and set up by the two dialogs above.
QPrinter *Printer();

// Folder choice; directory is the start folder on entry and the chosen one on OK.
bool SelectDirectory(const QString &caption, const QString &root, QString &directory);
// The class library's form with options (vcl_selectdir.h): without sdAllowCreate a folder that
// does not exist is refused; with sdPrompt the user confirms that it is to be made, and with
// sdPerformCreate it is made before the call returns.
bool SelectDirectory(QString &directory, unsigned options, int helpContext);

// "Desc|*.ext|Desc2|*.a;*.b" as Qt name filters: "Desc (*.ext)", "Desc2 (*.a *.b)"; "*.*" becomes
// "*", every file, as it has always been.
QStringList QtNameFilters(const QString &filter);

} // namespace vcl
