// The real Ui: Qt's own boxes and dialogs, each run modally over the active window.
#include "vcl_ui.h"

#include <QApplication>
#include <QColorDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "vcl_app.h"
#include "vcl_commondialogs.h"
#include "vcl_dialogs.h"
#include "vcl_forms.h"
#include "vcl_menus.h"
#include "vcl_selectdir.h"
#include "win.h"

namespace vcl {

// Also used by ScriptedUi, so a test sees the same caption as the person would. A custom box, like
// any type not listed, carries the application's title.
QString MsgDlgCaption(TMsgDlgType type) {
  switch (type) {
  case mtWarning:
    return QStringLiteral("Warning");
  case mtError:
    return QStringLiteral("Error");
  case mtInformation:
    return QStringLiteral("Information");
  case mtConfirmation:
    return QStringLiteral("Confirm");
  case mtCustom:
    break;
  }
  return Application->Title();
}

// The answer when a box is closed without a button, and ScriptedUi's answer to an unexpected box.
// The mask drops icon and default-button bits first: MB_YESNO | MB_ICONQUESTION gives IDNO.
int MessageBoxEscapeResult(unsigned flags) {
  switch (flags & MB_TYPEMASK) {
  case MB_OKCANCEL:
  case MB_YESNOCANCEL:
  case MB_RETRYCANCEL:
    return IDCANCEL;
  case MB_YESNO:
    return IDNO;
  case MB_ABORTRETRYIGNORE:
    return IDABORT;
  default:
    return IDOK;
  }
}

// The order of the tests is the precedence: Yes, No and Cancel together give mrCancel, Yes and No
// alone give mrNo. With none of the three tested buttons the result is mrOk, even if the box has
// no OK button.
int MessageDlgEscapeResult(TMsgDlgButtons buttons) {
  if (buttons & mbCancel)
    return mrCancel;
  if (buttons & mbNo)
    return mrNo;
  if (buttons & mbAbort)
    return mrAbort;
  return mrOk;
}

namespace {

// Every box and dialog stands in front of every window of the program, the stay-on-top ones
// too, and has the focus: a person must see what the program waits for. A parent would tie it to
// one window, below the pad or the tool windows that stay on top; instead it stands over the
// program's whole window group, which the window manager keeps it above, and stays on top
// itself. It is made active once it is on the screen.
class InFront : public QObject {
public:
  // Must be built before the dialog is shown, since changing window flags hides a visible window
  // and the filter has to be in place for the Show event. It keeps a reference, so declare it
  // after the dialog; it is then destroyed first.
  explicit InFront(QDialog &dialog) : dialog_(dialog) {
    dialog.setWindowFlags(dialog.windowFlags() | Qt::WindowStaysOnTopHint);
    StandOverProgram(&dialog);
    dialog.installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == &dialog_ && event->type() == QEvent::Show) {
      dialog_.raise();
      dialog_.activateWindow();
    }
    // The event is only watched; returning true would keep the dialog from handling its own Show.
    return false;
  }

private:
  QDialog &dialog_;
};

class QtUi : public Ui {
public:
  int MessageBox(const QString &text, const QString &caption, unsigned flags) override {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (flags & MB_ICONMASK) {
    case MB_ICONHAND:
      icon = QMessageBox::Critical;
      break;
    case MB_ICONQUESTION:
      icon = QMessageBox::Question;
      break;
    case MB_ICONEXCLAMATION:
      icon = QMessageBox::Warning;
      break;
    case MB_ICONASTERISK:
      icon = QMessageBox::Information;
      break;
    }
    QMessageBox::StandardButtons buttons;
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
      buttons = QMessageBox::Ok | QMessageBox::Cancel;
      break;
    case MB_ABORTRETRYIGNORE:
      buttons = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
      break;
    case MB_YESNOCANCEL:
      buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      break;
    case MB_YESNO:
      buttons = QMessageBox::Yes | QMessageBox::No;
      break;
    case MB_RETRYCANCEL:
      buttons = QMessageBox::Retry | QMessageBox::Cancel;
      break;
    default:
      buttons = QMessageBox::Ok;
      break;
    }
    // Bits 8 to 11 hold the number of the default button: MB_DEFBUTTON2 is 0x100, which shifts
    // down to index 1 in run().
    return run(text, caption, icon, buttons, MessageBoxEscapeResult(flags), (flags >> 8) & 0xF);
  }

  int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int) override {
    // Indexed by type, so the order must follow TMsgDlgType: warning, error, information,
    // confirmation, custom.
    static const QMessageBox::Icon icons[] = {QMessageBox::Warning, QMessageBox::Critical, QMessageBox::Information,
                                              QMessageBox::Question, QMessageBox::NoIcon};
    QMessageBox::StandardButtons qb;
    if (buttons & mbYes)
      qb |= QMessageBox::Yes;
    if (buttons & mbNo)
      qb |= QMessageBox::No;
    if (buttons & mbOK)
      qb |= QMessageBox::Ok;
    if (buttons & mbCancel)
      qb |= QMessageBox::Cancel;
    if (buttons & mbHelp)
      qb |= QMessageBox::Help;
    if (buttons & mbAbort)
      qb |= QMessageBox::Abort;
    if (buttons & mbRetry)
      qb |= QMessageBox::Retry;
    if (buttons & mbIgnore)
      qb |= QMessageBox::Ignore;
    if (buttons & mbAll)
      qb |= QMessageBox::YesToAll;
    // run() returns ID values, which serve as modal results because the two sets share their
    // numbers (IDYES is mrYes).
    return run(text, MsgDlgCaption(type), icons[type], qb, MessageDlgEscapeResult(buttons), 0);
  }

  void ShowException(const QString &title, const QString &message) override {
    run(message, title, QMessageBox::Critical, QMessageBox::Ok, IDOK, 0);
  }

  bool OpenDialog(TOpenDialog &d) override { return fileDialog(d, false); }
  bool SaveDialog(TSaveDialog &d) override { return fileDialog(d, true); }

  bool ColorDialog(TColorDialog &d) override {
    QColorDialog dlg(ToQColor(d.Color));
    InFront front(dlg);
    // The caller's colour changes only after an accepted dialog with a valid colour; otherwise it
    // stays as it was.
    if (dlg.exec() != QDialog::Accepted || !dlg.selectedColor().isValid())
      return false;
    d.Color = FromQColor(dlg.selectedColor());
    return true;
  }

  bool FontDialog(TFontDialog &d) override {
    TFontColorDialog dlg(d.Font, d.Color, nullptr);
    InFront front(dlg);
    if (dlg.exec() != QDialog::Accepted)
      return false;
    d.Font = dlg.SelectedFont();
    d.Color = dlg.SelectedColor();
    return true;
  }

  bool PrintDialog(TPrintDialog &d) override {
    QPrinter *printer = Printer();
    // Set before the dialog is built, so that it opens with the caller's number; 0 or less becomes
    // 1.
    printer->setCopyCount(std::max(1, d.Copies));
    QPrintDialog dlg(printer);
    InFront front(dlg);
    // Equal limits, such as 0 and 0, mean no range was given, and the dialog keeps its own.
    if (d.MaxPage > d.MinPage)
      dlg.setMinMax(d.MinPage, d.MaxPage);
    if (dlg.exec() != QDialog::Accepted)
      return false;
    d.Copies = printer->copyCount();
    d.FromPage = dlg.fromPage();
    d.ToPage = dlg.toPage();
    return true;
  }

  bool PrinterSetupDialog(TPrinterSetupDialog &) override {
    QPageSetupDialog dlg(Printer());
    InFront front(dlg);
    return dlg.exec() == QDialog::Accepted;
  }

  bool SelectDirectory(const QString &caption, const QString &root, QString &directory) override {
    // A folder already chosen comes before root as the starting point. It is overwritten only on
    // OK.
    TSelectDirDialog dialog(nullptr, caption, directory.isEmpty() ? root : directory);
    InFront front(dialog);
    if (dialog.exec() != QDialog::Accepted)
      return false;
    directory = dialog.Directory();
    return true;
  }

  // Waits in a nested event loop until the form has a result and agrees to close. Destroying the
  // form also ends the wait, and the call then returns mrCancel.
  int ShowModal(TForm &form) override {
    QPointer<TForm> guard(&form);
    form.setWindowModality(Qt::ApplicationModal);
    form.BeginModal();
    QEventLoop loop;
    QObject::connect(&form, &TForm::modalResultChanged, &loop, &QEventLoop::quit);
    QObject::connect(&form, &QObject::destroyed, &loop, &QEventLoop::quit);
    int result = mrCancel;
    while (guard) {
      // A result set during BeginModal() came before the connections above, so its signal is gone
      // and waiting for it could hang. Hence the test before the loop is entered.
      if (form.ModalResult() == mrNone && !Application->Terminated())
        loop.exec();
      // The form may have been deleted while the loop ran, so the guard is checked before the form
      // is touched.
      if (!guard)
        break;
      // When the program is ending, an unanswered form counts as cancelled, and below even a
      // refused close no longer holds the loop.
      if (Application->Terminated() && form.ModalResult() == mrNone)
        form.SetModalResult(mrCancel);
      if (form.CloseModal() || Application->Terminated())
        break;
    }
    if (guard) {
      // Read after CloseModal(), so that a result changed while closing is the one returned.
      result = form.ModalResult();
      form.EndModal();
      form.setWindowModality(Qt::NonModal);
    }
    return result;
  }

  void Popup(TPopupMenu &menu, const QPoint &screenPoint) override {
    QMenu *m = menu.menu();
    QPoint at = screenPoint;
    if (menu.Centred()) {
      // The menu has not been laid out yet, so its hint stands for its size. A 200 by 100 menu
      // asked for at (500, 300) opens with its corner at (400, 250).
      const QSize size = m->sizeHint();
      at -= QPoint(size.width() / 2, size.height() / 2);
    }
    // popup() returns at once, unlike exec(); the choice arrives later through the item's action.
    m->popup(at);
  }

private:
  // Shared by the message boxes and the exception report: shows the box and translates the clicked
  // Qt button into the system's ID value, or into escape when no button maps to one.
  static int run(const QString &text, const QString &caption, QMessageBox::Icon icon,
                 QMessageBox::StandardButtons buttons, int escape, unsigned defaultIndex) {
    QMessageBox box(icon, caption, text, buttons);
    InFront front(box);
    const QList<QAbstractButton *> list = box.buttons();
    // An index past the last button, such as 2 in a box of two, leaves the default to Qt.
    if (defaultIndex < unsigned(list.size()))
      box.setDefaultButton(qobject_cast<QPushButton *>(list[int(defaultIndex)]));
    box.exec();
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok:
      return IDOK;
    case QMessageBox::Cancel:
      return IDCANCEL;
    case QMessageBox::Abort:
      return IDABORT;
    case QMessageBox::Retry:
      return IDRETRY;
    case QMessageBox::Ignore:
      return IDIGNORE;
    case QMessageBox::Yes:
      return IDYES;
    case QMessageBox::No:
      return IDNO;
    // Only MessageDlg() can offer this button, through mbAll, so the value is a modal result and
    // not an ID.
    case QMessageBox::YesToAll:
      return mrAll;
    default:
      return escape;
    }
  }

  static bool fileDialog(TOpenDialog &d, bool save) {
    QFileDialog dlg;
    InFront front(dlg);
    SetUpFileDialog(dlg, d, save);
    // The answer is taken only after OK, and a false from taking it counts as cancelled too.
    return dlg.exec() == QDialog::Accepted && TakeFileDialogAnswer(dlg, d);
  }
};

QtUi realUi;
// Never null, since setUi() puts realUi in place of a null; ui() relies on that.
Ui *current = &realUi;

} // namespace

Ui &ui() { return *current; }

// Hands back the previous Ui so that a test can restore it: keep the result of setUi(&scripted)
// and pass it in again at the end. Ownership is not taken, so the replacement must live as long as
// it is installed.
Ui *setUi(Ui *replacement) {
  Ui *previous = current;
  current = replacement ? replacement : &realUi;
  return previous;
}

} // namespace vcl
