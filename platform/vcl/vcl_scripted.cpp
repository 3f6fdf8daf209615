/*
 * Plays the person's part for tests: the Expect calls fill a queue, and each question the program
 * asks is matched against the front of it. The dialog overrides pack what they were given into a
 * Question and pass it to ask(), which records it and returns the queued Answer, or nothing after
 * reporting an error. With nothing in hand an override falls back to its cancelled result. A
 * mismatch leaves the expectation in the queue, so one stray question does not shift the answers
 * meant for later ones. Popup() stays outside this and only records.
 */
#include "vcl_scripted.h"

#include <QPointer>

#include "vcl_app.h"
#include "vcl_dialogs.h"
#include "vcl_forms.h"
#include "vcl_menus.h"

namespace vcl {

QString ScriptedUi::KindName(Kind kind) {
  // Indexed by the Kind value, so the order must follow the enum: Folder is 8 and gives "folder
  // dialog". A new Kind needs its name at the same place.
  static const char *names[] = {"message", "exception report", "open dialog", "save dialog", "colour dialog",
                                "font dialog", "print dialog", "printer set-up dialog", "folder dialog",
                                "modal form"};
  return QString::fromLatin1(names[kind]);
}

ScriptedUi &ScriptedUi::Expect(Kind kind, const QString &match, Answer answer) {
  script_.push_back({kind, match, std::move(answer)});
  return *this;
}

ScriptedUi &ScriptedUi::ExpectMessage(const QString &text, int result) {
  Answer a;
  a.result = result;
  return Expect(Message, text, std::move(a));
}

ScriptedUi &ScriptedUi::ExpectException(const QString &message) { return Expect(Exception, message, {}); }

ScriptedUi &ScriptedUi::ExpectOpen(const QString &fileName, int filterIndex, const QString &title) {
  Answer a;
  // A result of 0 is what fileDialog() takes for a cancelled dialog.
  a.result = fileName.isEmpty() ? 0 : 1;
  a.fileName = fileName;
  a.filterIndex = filterIndex;
  return Expect(Open, title, std::move(a));
}

ScriptedUi &ScriptedUi::ExpectSave(const QString &fileName, int filterIndex, const QString &title) {
  Answer a;
  a.result = fileName.isEmpty() ? 0 : 1;
  a.fileName = fileName;
  a.filterIndex = filterIndex;
  return Expect(Save, title, std::move(a));
}

ScriptedUi &ScriptedUi::ExpectColour(std::optional<TColor> colour) {
  Answer a;
  a.result = colour ? 1 : 0;
  // For nullopt the black is only a filler: result is 0, and ColorDialog() returns before it reads
  // the colour.
  a.colour = colour.value_or(clBlack);
  return Expect(Colour, {}, std::move(a));
}

ScriptedUi &ScriptedUi::ExpectModal(const QString &formName, std::function<int(TForm &)> script) {
  Answer a;
  // The result field stays 0 here; ShowModal() replaces it with what the script returns.
  a.modal = std::move(script);
  return Expect(Modal, formName, std::move(a));
}

ScriptedUi &ScriptedUi::ExpectModal(const QString &formName, int result) {
  Answer a;
  a.result = result;
  return Expect(Modal, formName, std::move(a));
}

void ScriptedUi::Clear() {
  script_.clear();
  asked_.clear();
  popups_.clear();
  errors_.clear();
}

// Stored before OnError runs, so a handler that reads Errors() or throws finds the text already
// there.
void ScriptedUi::error(const QString &text) {
  errors_ << text;
  if (OnError)
    OnError(text);
}

std::optional<ScriptedUi::Answer> ScriptedUi::ask(const Question &q) {
  asked_.push_back(q);
  const QString what = KindName(q.kind) + " \"" + q.text + "\"" + (q.caption.isEmpty() ? QString() : " (" + q.caption + ")");
  if (script_.empty()) {
    error("unexpected " + what);
    return std::nullopt;
  }
  const Expectation &next = script_.front();
  // An empty match accepts any text of the right kind; otherwise the whole text must be equal,
  // case included, so "Save" does not answer "Save?".
  if (next.kind != q.kind || (!next.match.isEmpty() && next.match != q.text)) {
    error("unexpected " + what + "; the script expects the " + KindName(next.kind) +
          (next.match.isEmpty() ? QString() : " \"" + next.match + "\""));
    return std::nullopt;
  }
  // Copied before the pop, because next refers to the element that pop_front() destroys.
  Answer answer = next.answer;
  script_.pop_front();
  return answer;
}

int ScriptedUi::MessageBox(const QString &text, const QString &caption, unsigned flags) {
  auto a = ask({Message, text, caption, flags, false, {}, 0, {}, {}});
  return a ? a->result : MessageBoxEscapeResult(flags);
}

int ScriptedUi::MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int) {
  auto a = ask({Message, text, MsgDlgCaption(type), buttons, true, {}, 0, {}, {}});
  return a ? a->result : MessageDlgEscapeResult(buttons);
}

void ScriptedUi::ShowException(const QString &title, const QString &message) {
  // The answer carries nothing to use; the call matters for the record and for the error when no
  // report was expected.
  ask({Exception, message, title, MB_OK | MB_ICONSTOP, false, {}, 0, {}, {}});
}

bool ScriptedUi::fileDialog(Kind kind, TOpenDialog &d) {
  auto a = ask({kind, d.Title, {}, 0, false, d.Filter, d.FilterIndex, d.InitialDir, d.FileName});
  if (!a || a->result == 0)
    return false;
  d.FileName = a->fileName;
  if (a->filterIndex > 0)
    d.FilterIndex = a->filterIndex;
  return true;
}

bool ScriptedUi::OpenDialog(TOpenDialog &d) { return fileDialog(Open, d); }
bool ScriptedUi::SaveDialog(TSaveDialog &d) { return fileDialog(Save, d); }

bool ScriptedUi::ColorDialog(TColorDialog &d) {
  auto a = ask({Colour, {}, {}, d.Options, false, {}, 0, {}, {}});
  if (!a || a->result == 0)
    return false;
  d.Color = a->colour;
  return true;
}

bool ScriptedUi::FontDialog(TFontDialog &d) {
  auto a = ask({Font, d.Font.family(), {}, 0, false, {}, 0, {}, {}});
  if (!a || a->result == 0)
    return false;
  if (a->font)
    d.Font = *a->font;
  if (a->fontColour)
    d.Color = *a->fontColour;
  return true;
}

bool ScriptedUi::PrintDialog(TPrintDialog &d) {
  auto a = ask({Print, {}, {}, 0, false, {}, 0, {}, {}});
  if (!a || a->result == 0)
    return false;
  d.Copies = a->copies;
  return true;
}

bool ScriptedUi::PrinterSetupDialog(TPrinterSetupDialog &) {
  auto a = ask({PrinterSetup, {}, {}, 0, false, {}, 0, {}, {}});
  return a && a->result != 0;
}

bool ScriptedUi::SelectDirectory(const QString &caption, const QString &root, QString &directory) {
  // The caption travels as the question's text, so it is what an expectation's match is compared
  // with.
  auto a = ask({Folder, caption, {}, 0, false, {}, 0, root, directory});
  if (!a || a->result == 0)
    return false;
  directory = a->fileName;
  return true;
}

int ScriptedUi::ShowModal(TForm &form) {
  auto a = ask({Modal, form.Name(), form.Caption(), 0, false, {}, 0, {}, {}});
  if (!a)
    return mrCancel;
  // The script may delete the form; the guard then turns null and the form is not touched again.
  QPointer<TForm> guard(&form);
  form.BeginModal();
  int result = a->result;
  if (a->modal)
    result = a->modal(form);
  if (!guard)
    return mrCancel;
  // A result set by a pressed button wins over the script's return value. A script that returns
  // mrNone without pressing one counts as cancelled, so the form never closes without a result.
  if (form.ModalResult() == mrNone)
    form.SetModalResult(result == mrNone ? mrCancel : result);
  // Nobody is there to try again, so a refusal is reported and the call still ends, where the real
  // Ui keeps its loop going.
  if (!form.CloseModal())
    error("modal form \"" + form.Name() + "\" refused to close");
  result = form.ModalResult();
  form.EndModal();
  return result;
}

} // namespace vcl

namespace vcl {

void ScriptedUi::Popup(TPopupMenu &menu, const QPoint &screenPoint) {
  popups_.push_back({menu.objectName(), screenPoint});
}

} // namespace vcl
