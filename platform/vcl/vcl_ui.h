// The one door for every question the program asks a person: message boxes, the standard
// exception report, the common dialogs and modal forms all pass through vcl::Ui. The real one
// shows Qt dialogs; tests install a ScriptedUi (vcl_scripted.h) that answers from a script.
#pragma once

#include <QPoint>
#include <QString>

namespace vcl {

class TForm;
class TOpenDialog;
class TSaveDialog;
class TColorDialog;
class TFontDialog;
class TPrintDialog;
class TPrinterSetupDialog;
class TPopupMenu;

// Message dialog kinds and buttons; MessageDlg answers with a modal result (mrYes, mrNo, ...).
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned {
  mbYes = 1u << 0,
  mbNo = 1u << 1,
  mbOK = 1u << 2,
  mbCancel = 1u << 3,
  mbHelp = 1u << 4,
  mbAbort = 1u << 5,
  mbRetry = 1u << 6,
  mbIgnore = 1u << 7,
  mbAll = 1u << 8
};
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;
constexpr TMsgDlgButtons mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

// Message box flags and results, numbered as the operating system numbers them; the results
// equal the modal results of the same name (IDYES == mrYes).
constexpr unsigned MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3,
                   MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5, MB_TYPEMASK = 0xF;
constexpr unsigned MB_ICONHAND = 0x10, MB_ICONSTOP = 0x10, MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20,
                   MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40,
                   MB_ICONINFORMATION = 0x40, MB_ICONMASK = 0xF0;
constexpr unsigned MB_DEFBUTTON1 = 0x000, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200;
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

class Ui {
public:
  virtual ~Ui() = default;
  virtual int MessageBox(const QString &text, const QString &caption, unsigned flags) = 0;
  // The caption follows the type (MsgDlgCaption).
  virtual int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) = 0;
  // The standard report of an exception: the application title and the message, one OK button.
  virtual void ShowException(const QString &title, const QString &message) = 0;
  virtual bool OpenDialog(TOpenDialog &dialog) = 0;
  virtual bool SaveDialog(TSaveDialog &dialog) = 0;
  virtual bool ColorDialog(TColorDialog &dialog) = 0;
  virtual bool FontDialog(TFontDialog &dialog) = 0;
  virtual bool PrintDialog(TPrintDialog &dialog) = 0;
  virtual bool PrinterSetupDialog(TPrinterSetupDialog &dialog) = 0;
  virtual bool SelectDirectory(const QString &caption, const QString &root, QString &directory) = 0;
  // Runs the form modally (TForm::BeginModal, CloseModal, EndModal) and returns its modal result.
  virtual int ShowModal(TForm &form) = 0;
  // Opens a pop-up menu at a point in screen coordinates, without waiting.
  virtual void Popup(TPopupMenu &menu, const QPoint &screenPoint) = 0;
};

// The Ui in force.
Ui &ui();
// Installs a Ui (a test's script); nullptr goes back to the real one. Returns the one replaced.
Ui *setUi(Ui *replacement);

// "Warning", "Error", "Information", "Confirm"; a custom box takes the application title.
QString MsgDlgCaption(TMsgDlgType type);

inline int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0) {
  return ui().MessageDlg(text, type, buttons, helpContext);
}

// The answer a box gives when it is closed without a choice: Cancel or No where there is one.
int MessageBoxEscapeResult(unsigned flags);
int MessageDlgEscapeResult(TMsgDlgButtons buttons);

} // namespace vcl
