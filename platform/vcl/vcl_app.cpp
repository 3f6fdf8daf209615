#include "vcl_app.h"

#include <QApplication>

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

#include "host.h"
#include "vcl_controls.h"
#include "vcl_screen.h"
#include "vcl_sysutils.h"
#include "vcl_ui.h"

namespace vcl {

TApplication::TApplication() {
  // Control events reach the system's handlers under the same guard as Qt's signals.
  vbx::setEventGuard([](const std::function<void()> &delivery) { guarded(delivery); });
}

static TApplication theApplication;
TApplication *const Application = &theApplication;

void HandleException(std::exception_ptr e) noexcept {
  try {
    const QString message = ExceptionMessage(e);
    ui().ShowException(Application->Title(), message);
  } catch (...) {
    // The report itself failed; there is no one left to tell.
  }
}

QString TApplication::Title() const {
  return title_.isEmpty() && QCoreApplication::instance() ? QCoreApplication::applicationName() : title_;
}

void TApplication::SetTitle(const QString &title) { title_ = title; }

void TApplication::adopt(TForm *form, std::function<void()> clearReference) {
  created_.push_back({QString::fromLatin1(form->metaObject()->className()), form->Name()});
  if (!mainForm_)
    mainForm_ = form;
  QObject::connect(form, &QObject::destroyed, [clear = clearReference] { clear(); });
  forms_.emplace_back(form, std::move(clearReference));
}

void TApplication::AddExitProc(const QString &name, std::function<void()> step) {
  exitProcs_.emplace_back(name, std::move(step));
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TApplication::Terminate() {
  terminated_ = true;
  if (loop_)
    loop_->quit();
}

void TApplication::ShowMainForm() {
  if (!mainForm_ || terminated_)
    return;
  mainForm_->Show();
  // Forms that stay on top and were shown before the main form (the splash) stay in front of it,
  // also where no window manager keeps the stacking for us.
  for (QWidget *w : QApplication::topLevelWidgets()) {
    auto *form = qobject_cast<TForm *>(w);
    if (form && form != mainForm_ && form->FormStyle() == fsStayOnTop && form->isVisible())
      form->raise();
  }
}

int TApplication::Run() {
  ShowMainForm();
  if (!terminated_ && mainForm_) {
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
      app->setQuitOnLastWindowClosed(false);
    QEventLoop loop;
    loop_ = &loop;
    TTimer::SetLive(true);
    loop.exec();
    TTimer::SetLive(false);
    loop_ = nullptr;
  }
  return Finish();
}

void TApplication::freeForms() {
  // Later forms first: they may hold on to earlier ones, never the other way round.
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) {
    if (TForm *form = it->first.data())
      delete form;
  }
  forms_.clear();
  mainForm_ = nullptr;
}

void TApplication::runExitProcs() {
  if (exitDone_)
    return;
  exitDone_ = true;
  for (auto it = exitProcs_.rbegin(); it != exitProcs_.rend(); ++it) {
    exitRun_ << it->first;
    // A failing step must not keep the later ones from freeing what they hold.
    try {
      if (it->second)
        it->second();
    } catch (...) {
    }
  }
}

int TApplication::Finish() {
  terminated_ = true;
  freeForms();
  runExitProcs();
  return exitCode_;
}

void TApplication::Halt(int exitCode) {
  halted_ = true;
  exitCode_ = exitCode;
  Terminate();
  if (endHook_) {
    // The caller is still inside a handler of a form; the forms and the exit steps wait for
    // Finish().
    endHook_(exitCode);
    return;
  }
  // No window is closed and nothing returns: the exit steps, then the end.
  runExitProcs();
  std::fflush(nullptr);
  std::_Exit(exitCode);
}

TApplication::ProcessEndHook TApplication::SetProcessEndHook(ProcessEndHook hook) {
  ProcessEndHook previous = std::move(endHook_);
  endHook_ = std::move(hook);
  return previous;
}

void TApplication::Reset() {
  freeForms();
  created_.clear();
  exitProcs_.clear();
  exitRun_.clear();
  exitDone_ = false;
  terminated_ = false;
  halted_ = false;
  exitCode_ = 0;
  topMostsNormalized_ = 0;
  title_.clear();
  Screen->Reset();
  // Releases posted by the last run must not reach this one.
  QCoreApplication::processEvents();
}

void TApplication::NormalizeTopMosts() { ++topMostsNormalized_; }

void TApplication::RestoreTopMosts() {
  if (topMostsNormalized_ > 0)
    --topMostsNormalized_;
}

int TApplication::MessageBox(const QString &text, const QString &caption, unsigned flags) {
  return ui().MessageBox(text, caption, flags);
}

void ReportError(const QString &text) { Application->MessageBox(text, "Information", MB_OK | MB_ICONINFORMATION); }

} // namespace vcl
