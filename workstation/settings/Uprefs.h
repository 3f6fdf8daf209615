// The preferences dialog: display, load and zoom options, kept in the settings file. The controls
// are the live settings: every reader takes the value shown at the moment it runs.
#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>

#include "vcl.h"

// The settings file: the program file's name ("veldra") with ".INI" and no folder, so that it
// lies in the Windows folder.
inline const QString ProgramIniFile = QStringLiteral("veldra.INI");

// The launcher's section of the same file, read and written by the launcher form, with the
// values a fresh file gives.
inline const QString MenuItemsSection = QStringLiteral("MenuItems");
inline const QString DefaultShellName = QStringLiteral("C:\\Dos\\Command.Com");
inline const QString DefaultShellParameters = QString();
inline const QString DefaultWorkingDirectory = QStringLiteral("c:\\");
// "User Item 1" to "User Item 6".
QString DefaultUserItem(int n);

// Tooltips of the whole program: shown only while this is on (it starts on).
void SetApplicationShowHint(bool show);
bool ApplicationShowHint();

// An up-down pair of arrow buttons with no value of its own: each press runs its handler, which
// steps whatever the button stands beside. The handlers have no guard of their own, so a failure
// reaches the standard report of an exception.
class TSpinButton : public QWidget {
  Q_OBJECT
public:
  explicit TSpinButton(QWidget *parent, const QString &name = {});
  QString Hint() const { return toolTip(); }
  void SetHint(const QString &hint);
  QToolButton *UpButton() const { return up_; }
  QToolButton *DownButton() const { return down_; }
  std::function<void()> OnUpClick;
  std::function<void()> OnDownClick;

private:
  QToolButton *up_;
  QToolButton *down_;
};

class TPREFERENCES : public vcl::TForm {
  Q_OBJECT
public:
  TPREFERENCES();
  void FormCreate() override;
  void FormClose(vcl::TCloseAction &Action) override;

  void DefaultsClick();
  void Close_PreferencesClick();
  void jpgvalueDownClick();
  void jpgvalueUpClick();
  void ImagewidthDownClick();
  void ImagewidthUpClick();
  void ImageheightDownClick();
  void ImageheightUpClick();
  void DzWidthDownClick();
  void DzWidthUpClick();
  void DzHeightDownClick();
  void DzHeightUpClick();

  // "Display AssignMode "
  QComboBox *Displayassignmode;
  // "Display AutoScale Mode "
  QComboBox *Displayautoscale;
  vcl::TCheckBox *Scrollbars;
  // "Display AutoSize Mode "
  QComboBox *Displayautosize;
  // "Display Resize Mode "
  QComboBox *Displayresizemode;
  // "Child Display's": the client size of a new image window and the dynamic zoom area.
  vcl::TLabel *Defaultwidth;
  TSpinButton *Imagewidth;
  vcl::TLabel *Defaultheight;
  TSpinButton *Imageheight;
  vcl::TLabel *Zoomwidth;
  TSpinButton *DzWidth;
  vcl::TLabel *Zoomheight;
  TSpinButton *DzHeight;
  vcl::TCheckBox *AutoMapChildren;
  vcl::TCheckBox *Flyoverhelp;
  // "JPEG Quality Setting ": the quality a JPEG file is saved with.
  vcl::TLabel *Jpeglabel;
  TSpinButton *jpgvalue;
  // "File I/O Operation": how FIF files are decompressed and scaled.
  QComboBox *Fifoptions;
  QComboBox *Fifscale;
  QLineEdit *Fifwidth;
  QLineEdit *Fifheight;

  QPushButton *Defaults;
  QPushButton *Close_Preferences;

private:
  void readSettings();
  void writeSettings();
};

extern TPREFERENCES *PREFERENCES;

class TPicBuf;

// The display options of the preferences on a new window's image control, the same for every
// window whoever makes it: the assign mode (assignMode < 0 takes the list's), auto scale and auto
// size for their items 0 and 1 (unchanged otherwise), and the resize mode. A list with no item
// chosen gives its first, a value the kit takes.
void ApplyDisplayOptions(TPicBuf &control, int assignMode = -1);
// The item chosen in a list, its first while none is.
int ChosenItem(const QComboBox *list);
