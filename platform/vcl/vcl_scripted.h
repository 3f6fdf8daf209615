// The Ui for tests: answers every question from a script the test writes beforehand, in order,
// and records every question with its exact text and caption. A question the script does not
// expect (another kind, or another text than the one the script names) is an error: it is
// recorded, reported through OnError (tests set it to fail), and answered as if the person had
// closed the box (Cancel or No where there is one, a dialog cancelled, a modal form not shown).
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "vcl_graphics.h"
#include "vcl_forms.h"
#include "vcl_ui.h"

namespace vcl {

class ScriptedUi : public Ui {
public:
  enum Kind { Message, Exception, Open, Save, Colour, Font, Print, PrinterSetup, Folder, Modal };

  struct Question {
    Kind kind;
    QString text;     // message text, exception message, dialog title, modal form's name
    QString caption;  // box caption, the application title of an exception, a modal form's caption
    unsigned buttons = 0; // MB_* flags of a MessageBox, TMsgDlgButtons of a MessageDlg
    bool dlg = false;     // MessageDlg rather than MessageBox
    QString filter;       // file dialogs: as given
    int filterIndex = 0;
    QString initialDir;
    QString fileName;
  };

  struct Answer {
    int result = 0;          // the button (IDYES == mrYes ...), a modal result; dialogs: non-zero is OK
    QString fileName;        // file dialogs and the folder dialog
    int filterIndex = 0;     // file dialogs; 0 leaves the dialog's index as it was
    TColor colour = clBlack; // colour dialog
    std::optional<QFont> font;
    std::optional<TColor> fontColour; // font dialog: the colour chosen beside the font
    int copies = 1;          // print dialog
    std::function<int(TForm &)> modal; // sets the form's controls (may press its buttons); returns
                                       // the modal result unless a button already set one
  };

  // The next question must be of this kind and, when match is not empty, carry exactly that text.
  ScriptedUi &Expect(Kind kind, const QString &match, Answer answer);
  ScriptedUi &ExpectMessage(const QString &text, int result = mrOk);
  ScriptedUi &ExpectException(const QString &message);
  // An empty file name cancels the dialog.
  ScriptedUi &ExpectOpen(const QString &fileName, int filterIndex = 0, const QString &title = {});
  ScriptedUi &ExpectSave(const QString &fileName, int filterIndex = 0, const QString &title = {});
  ScriptedUi &ExpectColour(std::optional<TColor> colour); // nullopt cancels
  ScriptedUi &ExpectModal(const QString &formName, std::function<int(TForm &)> script);
  ScriptedUi &ExpectModal(const QString &formName, int result);

  const std::vector<Question> &Questions() const { return asked_; }
  const QStringList &Errors() const { return errors_; }
  int Pending() const { return int(script_.size()); }
  void Clear();

  std::function<void(const QString &error)> OnError;

  // ---- Ui ----
  int MessageBox(const QString &text, const QString &caption, unsigned flags) override;
  int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) override;
  void ShowException(const QString &title, const QString &message) override;
  bool OpenDialog(TOpenDialog &dialog) override;
  bool SaveDialog(TSaveDialog &dialog) override;
  bool ColorDialog(TColorDialog &dialog) override;
  bool FontDialog(TFontDialog &dialog) override;
  bool PrintDialog(TPrintDialog &dialog) override;
  bool PrinterSetupDialog(TPrinterSetupDialog &dialog) override;
  bool SelectDirectory(const QString &caption, const QString &root, QString &directory) override;
  int ShowModal(TForm &form) override;
  // Pop-up menus are no question: each is recorded, none needs a script, none opens.
  void Popup(TPopupMenu &menu, const QPoint &screenPoint) override;
  struct PopupRecord {
    QString menu; // the pop-up menu's name
    QPoint point;
  };
  const std::vector<PopupRecord> &Popups() const { return popups_; }

  static QString KindName(Kind kind);

private:
  struct Expectation {
    Kind kind;
    QString match;
    Answer answer;
  };
  // Records the question and takes the expectation that answers it, or reports the error.
  std::optional<Answer> ask(const Question &q);
  bool fileDialog(Kind kind, TOpenDialog &dialog);
  void error(const QString &text);

  std::deque<Expectation> script_;
  std::vector<Question> asked_;
  std::vector<PopupRecord> popups_;
  QStringList errors_;
};

} // namespace vcl
