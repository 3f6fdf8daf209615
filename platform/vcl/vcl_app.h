// The application object: title, the forms created at start in their fixed order, exit steps, the
// message loop and the end of the run; and the handler guard that every handler of the system
// runs under.
//
// Re-entrancy: ProcessMessages lets pending messages run, and a handler that runs meanwhile may
// close and free any window. Hold windows through QPointer and check them again after every
// ProcessMessages before touching them.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

class QEventLoop;

namespace vcl {

class TForm;

// ---- the handler guard ----

// The class library's standard report of an exception that reached the message loop: a message
// box with the application title and the exception's message, through vcl::Ui. Never throws.
void HandleException(std::exception_ptr e = std::current_exception()) noexcept;

// Runs fn; an exception it lets out goes to the standard report and no further. Returns false when
// that happened.
template <typename F> bool guarded(F &&fn) noexcept {
  try {
    std::forward<F>(fn)();
    return true;
  } catch (...) {
    HandleException(std::current_exception());
    return false;
  }
}

// QObject::connect for the system's handlers: the handler runs under the guard, so no exception
// ever crosses Qt's event loop. The handler takes either all of the signal's arguments or none.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connect(const Sender *sender, Signal signal, const QObject *context, Handler handler) {
  return QObject::connect(sender, signal, context, [h = std::move(handler)](auto &&...args) mutable {
    guarded([&] {
      if constexpr (std::is_invocable_v<Handler &, decltype(args)...>)
        h(std::forward<decltype(args)>(args)...);
      else
        h();
    });
  });
}

// ---- the application ----

class TApplication {
public:
  TApplication();
  TApplication(const TApplication &) = delete;
  TApplication &operator=(const TApplication &) = delete;

  struct FormRecord {
    QString className; // "TMASTERFORM"
    QString name;      // "MASTERFORM"
  };

  QString Title() const;
  void SetTitle(const QString &title);

  // Creates a form of class T as the class library's start-up does: the constructor builds the
  // form's components, the global reference is set, then the form's FormCreate runs (guarded).
  // The creation is recorded in CreationOrder(); the first form created is the main form. The
  // reference is cleared when the form is freed. A form that fails to construct is reported and
  // leaves the reference null.
  template <typename T> T *CreateForm(T *&reference);
  TForm *MainForm() const { return mainForm_; }
  const std::vector<FormRecord> &CreationOrder() const { return created_; }

  // Exit steps run once, in the reverse order of their registration, at the end of the run.
  void AddExitProc(const QString &name, std::function<void()> step);
  QStringList ExitProcsRun() const { return exitRun_; } // names, in the order they ran

  // Lets pending messages run (posted events, repaints, releases of forms).
  void ProcessMessages();

  // Asks the message loop to end; closing the main form does this.
  void Terminate();
  bool Terminated() const { return terminated_; }

  // Shows the main form and runs the message loop until the main form closes or Terminate, then
  // Finish(). Timers tick only while this loop runs.
  int Run();
  void ShowMainForm();
  bool LoopRunning() const { return loop_ != nullptr; }

  // The end of the run: frees the forms (so that no control outlives the kit that made it), then
  // runs the exit steps. Runs once; returns the exit code.
  int Finish();

  // Ends the process at once with the code: no close question, no window closed; the exit steps
  // run, then the process-end hook ends the process. A test's hook returns instead; the caller
  // (a handler) then runs on to its end, and the test calls Finish(), which frees the forms and
  // runs the exit steps.
  void Halt(int exitCode);
  using ProcessEndHook = std::function<void(int exitCode)>;
  ProcessEndHook SetProcessEndHook(ProcessEndHook hook); // nullptr restores the real one
  bool Halted() const { return halted_; }
  int ExitCode() const { return exitCode_; }

  // Starts a fresh run in this process: frees the forms of an earlier run and forgets its
  // creation order, exit steps, title and end state. The program block calls it first.
  void Reset();

  // Message box in the manner of the operating system's: flags MB_*, result ID* (vcl_ui.h).
  int MessageBox(const QString &text, const QString &caption, unsigned flags);

  // Around a box that must not hide behind the stay-on-top forms. The boxes of vcl::Ui open
  // over the active window and above every stay-on-top form already, so these only keep count
  // (TopMostsNormalized() is non-zero between the two).
  void NormalizeTopMosts();
  void RestoreTopMosts();
  int TopMostsNormalized() const { return topMostsNormalized_; }

private:
  friend class TForm;
  void adopt(TForm *form, std::function<void()> clearReference);
  void freeForms();
  void runExitProcs();

  QString title_;
  TForm *mainForm_ = nullptr;
  std::vector<FormRecord> created_;
  std::vector<std::pair<QPointer<TForm>, std::function<void()>>> forms_;
  std::vector<std::pair<QString, std::function<void()>>> exitProcs_;
  QStringList exitRun_;
  bool exitDone_ = false;
  bool terminated_ = false;
  bool halted_ = false;
  int exitCode_ = 0;
  int topMostsNormalized_ = 0;
  QEventLoop *loop_ = nullptr;
  ProcessEndHook endHook_;
};

extern TApplication *const Application;

// One information box with an OK button and the given text: the system's report of a command that
// failed and left things as they were.
void ReportError(const QString &text);

// Creates a form at run time (an image window, say): constructor, then its FormCreate under the
// guard; an MDI child is shown at once, as the class library's MDI children are.
template <typename T, typename... A> T *NewForm(A &&...args);

} // namespace vcl

#include "vcl_forms.h"

namespace vcl {

template <typename T> T *TApplication::CreateForm(T *&reference) {
  reference = nullptr;
  T *form = nullptr;
  if (!guarded([&] { form = new T(); }))
    return nullptr;
  reference = form;
  adopt(form, [&reference] { reference = nullptr; });
  form->DoCreate();
  return form;
}

template <typename T, typename... A> T *NewForm(A &&...args) {
  T *form = nullptr;
  if (!guarded([&] { form = new T(std::forward<A>(args)...); }))
    return nullptr;
  form->DoCreate();
  return form;
}

} // namespace vcl
