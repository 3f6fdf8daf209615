#include "vcl_forms.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <xcb/xcb.h>

#include "vcl_app.h"
#include "vcl_controls.h"
#include "vcl_menus.h"
#include "vcl_sysutils.h"
#include "vcl_ui.h"

namespace vcl {

namespace {

// The window managers' convention (ICCCM): a window transient for the root window is transient
// for its whole window group. Qt makes a window without a parent transient for its client leader
// instead, which a window manager may take for no window at all.
QWindow *programGroup() {
  static QPointer<QWindow> group;
  if (!group) {
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    auto *x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
      return nullptr;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
      return nullptr;
    group = QWindow::fromWinId(screen->root);
  }
  return group;
}

} // namespace

void StandOverProgram(QWidget *window) {
  QWindow *group = programGroup();
  if (!group || !window || !window->isWindow())
    return;
  window->winId();
  if (QWindow *handle = window->windowHandle())
    handle->setTransientParent(group);
}

// A registered type of its own lets event() tell Release's posted request from Qt's events.
static const QEvent::Type ReleaseEvent = QEvent::Type(QEvent::registerEventType());

// The window of an MDI child. It lets go of its form while it is still whole: once its own
// destructor has run, neither it nor the frame's list may be used by the dying form.
class MdiWindow : public QMdiSubWindow {
public:
  explicit MdiWindow(TForm *form) : form_(form) {}
  ~MdiWindow() override {
    if (TForm *form = form_.data())
      form->windowGone();
  }

private:
  // A QPointer, since the form may be deleted before its window; it then reads null and there is
  // nobody to tell.
  QPointer<TForm> form_;
};

// Called from the window's destructor, just before the form dies as the window's child. releasing_
// takes the form out of the frame's list, and frame_ is cleared first so that the form's own
// destructor does not notify the frame a second time.
void TForm::windowGone() {
  releasing_ = true;
  mdiWindow_ = nullptr;
  if (TForm *frame = frame_.data()) {
    frame_ = nullptr;
    frame->childActivated();
  }
}

TForm::TForm() : QWidget(nullptr, Qt::Window) {
  setAttribute(Qt::WA_QuitOnClose, false);
  // Buttons without captions say what they do only in their hints, and a person points at the
  // buttons of whichever window, active or not.
  setAttribute(Qt::WA_AlwaysShowToolTips);
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  client_ = new QWidget(this);
  layout_->addWidget(client_);
  SetColor(color_);
  applyFlags();
}

TForm::~TForm() {
  releasing_ = true;
  // The menus and items die with the form's children, after this; they must not call back.
  for (TMenu *menu : findChildren<TMenu *>())
    menu->owner_ = nullptr;
  menu_ = nullptr;
  // A frame takes its children with it while it is still whole.
  if (mdi_) {
    // Deleting the sub-windows below changes the active one; without the disconnect that signal
    // would run childActivated on a frame half taken apart.
    QObject::disconnect(mdi_, nullptr, this, nullptr);
    // With frame_ cleared, windowGone() in each dying child has no frame to call back.
    for (QMdiSubWindow *w : mdi_->subWindowList())
      if (auto *form = qobject_cast<TForm *>(w->widget()))
        form->frame_ = nullptr;
    // Deleted here and not left to QWidget's destructor, which would run only after this form's
    // own members are gone.
    delete mdi_;
    mdi_ = nullptr;
  }
  // Reached with a frame only when the form is deleted directly; windowGone() has cleared frame_
  // otherwise.
  if (frame_)
    frame_->childActivated();
  // A child deleted by itself rather than through its window leaves an empty window behind.
  if (mdiWindow_ && mdiWindow_->widget() == this)
    mdiWindow_->deleteLater();
}

void TForm::SetCaption(const QString &caption) { setWindowTitle(caption); }

void TForm::SetColor(TColor color) {
  color_ = color;
  QPalette p = palette();
  p.setColor(QPalette::Window, ToQColor(color));
  setPalette(p);
  setAutoFillBackground(true);
}

static int menuBarHeight(const QMenuBar *bar, int width) {
  if (!bar || bar->isHidden())
    return 0;
  // A menu bar wraps onto more rows when it is narrow, so its height depends on the width; the
  // size hint serves when no usable height comes back.
  const int h = bar->heightForWidth(width);
  return h > 0 ? h : bar->sizeHint().height();
}

int TForm::ClientWidth() const { return width(); }
// The menu bar lies inside the form's own height: a form 600 high with a bar of 24 has 576 for its
// controls.
int TForm::ClientHeight() const { return height() - menuBarHeight(menuBar_, width()); }

// The reverse of ClientHeight(): asking for 400 x 300 under a menu bar of 24 makes the form 400 x
// 324. The bar is measured at the new width, since that decides how many rows it needs.
void TForm::SetClientSize(int w, int h) {
  const QSize size(w, h + menuBarHeight(menuBar_, w));
  if (mdiWindow_) {
    // The sub-window's own frame and title bar are its contents margins; its layout may add more.
    QMargins m = mdiWindow_->contentsMargins();
    if (mdiWindow_->layout())
      m += mdiWindow_->layout()->contentsMargins();
    mdiWindow_->resize(size.width() + m.left() + m.right(), size.height() + m.top() + m.bottom());
    // The form is resized as well as its window, so ClientWidth() and ClientHeight() give the new
    // values at once.
    resize(size);
    return;
  }
  // A form with a fixed border has its minimum and maximum set to the old size, which would hold
  // resize() back; applySize() below sets the limits again for the new size.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  resize(size);
  applySize();
}

int TForm::Left() const { return mdiWindow_ ? mdiWindow_->x() : x(); }
int TForm::Top() const { return mdiWindow_ ? mdiWindow_->y() : y(); }
int TForm::Width() const { return mdiWindow_ ? mdiWindow_->width() : frameGeometry().width(); }
int TForm::Height() const { return mdiWindow_ ? mdiWindow_->height() : frameGeometry().height(); }

void TForm::SetBounds(int left, int top, int w, int h) {
  // A place given explicitly wins: Show() will not centre the form any more.
  positioned_ = true;
  if (mdiWindow_) {
    mdiWindow_->setGeometry(left, top, w, h);
    return;
  }
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  move(left, top);
  // The size asked for is the outer one, while resize() takes the inner one, so the frame's
  // thickness comes off: width 500 with 8 of frame leaves 492.
  resize(w - (frameGeometry().width() - width()), h - (frameGeometry().height() - height()));
  applySize();
}

void TForm::SetFormStyle(TFormStyle style) {
  if (style == style_)
    return;
  // The MDI styles are final. Once a form has its sub-window or its MDI area, a change to another
  // style throws; setting the same style again returned above.
  if (style_ == fsMDIChild || style_ == fsMDIForm)
    throw EInvalidOperation("Cannot change the style of an MDI form");
  if (style == fsMDIChild) {
    // The frame is the application's main form, so that form must exist and be fsMDIForm before
    // the first child is made. The check comes before any field is changed.
    TForm *frame = Application->MainForm();
    if (!frame || !frame->mdi_)
      throw EInvalidOperation("Cannot create form. No MDI forms are currently active");
    style_ = style;
    frame_ = frame;
    auto *window = new MdiWindow(this);
    window->setWidget(this);
    mdiWindow_ = frame->mdi_->addSubWindow(window);
    // Closing the sub-window must not delete it, since Close() and Release() decide on that.
    mdiWindow_->setAttribute(Qt::WA_DeleteOnClose, false);
    // It stays hidden until Show(), so that FormShow runs before the child is first seen.
    mdiWindow_->hide();
    return;
  }
  if (style == fsMDIForm) {
    mdi_ = new QMdiArea(client_);
    SetAlign(mdi_, alClient);
    // childActivated() compares with the child it last merged, so repeated signals for the same
    // child do nothing.
    QObject::connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { childActivated(); });
  }
  style_ = style;
  applyFlags();
}

void TForm::SetBorderStyle(TFormBorderStyle border) {
  border_ = border;
  applyFlags();
}

void TForm::SetBorderIcons(TBorderIcons icons) {
  icons_ = icons;
  applyFlags();
}

void TForm::SetToolWindow(bool tool) {
  toolWindow_ = tool;
  // A tool window floats beside the window the person works in and never takes its focus.
  setAttribute(Qt::WA_ShowWithoutActivating, tool);
  applyFlags();
}

void TForm::applyFlags() {
  if (style_ == fsMDIChild) {
    if (mdiWindow_) {
      Qt::WindowFlags f = mdiWindow_->windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
      if (icons_ & biMinimize)
        f |= Qt::WindowMinimizeButtonHint;
      if (icons_ & biMaximize)
        f |= Qt::WindowMaximizeButtonHint;
      mdiWindow_->setWindowFlags(f);
    }
    return;
  }
  Qt::WindowFlags f;
  switch (border_) {
  case bsNone:
    f = Qt::Window | Qt::FramelessWindowHint;
    break;
  case bsDialog:
    f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    break;
  case bsSingle:
  case bsSizeable:
    f = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (icons_ & biMaximize)
      f |= Qt::WindowMaximizeButtonHint;
    break;
  }
  if (border_ != bsNone) {
    if (icons_ & biSystemMenu)
      f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (icons_ & biMinimize)
      f |= Qt::WindowMinimizeButtonHint;
  }
  // A tool window and a form shown modally stand over the program's whole window group (Show),
  // as the platform's tool and dialog windows; a modal form also stays on top itself, since it
  // must be seen above the forms that stay on top while it waits for an answer.
  if (toolWindow_)
    f = (f & ~Qt::WindowType_Mask) | Qt::Tool;
  else if (modal_)
    f = (f & ~Qt::WindowType_Mask) | Qt::Dialog;
  if (style_ == fsStayOnTop || modal_)
    f |= Qt::WindowStaysOnTopHint;
  if (f == windowFlags())
    return;
  const bool wasVisible = isVisible();
  setWindowFlags(f);
  if (wasVisible)
    QWidget::show();
  applySize();
}

void TForm::SetMinClientSize(int w, int h) {
  minClient_ = QSize(std::max(0, w), std::max(0, h));
  applySize();
}

void TForm::applySize() {
  if (mdiWindow_)
    return;
  if (border_ == bsSizeable) {
    setMinimumSize(minClient_.width(),
                   minClient_.height() + (minClient_.height() ? menuBarHeight(menuBar_, width()) : 0));
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    setFixedSize(size());
  }
}

TWindowState TForm::WindowState() const {
  // Qt can hold the minimised and maximised flags together; minimised is tested first because it
  // is what the user sees.
  const Qt::WindowStates s = mdiWindow_ ? mdiWindow_->windowState() : windowState();
  if (s & Qt::WindowMinimized)
    return wsMinimized;
  if (s & Qt::WindowMaximized)
    return wsMaximized;
  return wsNormal;
}

void TForm::SetWindowState(TWindowState state) {
  QWidget *w = mdiWindow_ ? static_cast<QWidget *>(mdiWindow_.data()) : this;
  const Qt::WindowStates s = state == wsMinimized   ? Qt::WindowMinimized
                             : state == wsMaximized ? Qt::WindowMaximized
                                                    : Qt::WindowNoState;
  // On a hidden window the state is just stored for later; showMinimized() and its like would put
  // the window on screen without FormShow.
  if (!w->isVisible()) {
    w->setWindowState(s);
    return;
  }
  if (state == wsMinimized)
    w->showMinimized();
  else if (state == wsMaximized)
    w->showMaximized();
  else
    w->showNormal();
}

bool TForm::Visible() const {
  // For a child the sub-window counts, and a child whose window has gone is not visible.
  if (style_ == fsMDIChild)
    return mdiWindow_ && mdiWindow_->isVisible();
  return isVisible();
}

void TForm::SetVisible(bool visible) {
  if (visible)
    Show();
  else
    Hide();
}

void TForm::Show() {
  if (releasing_)
    return;
  if (style_ == fsMDIChild) {
    if (!mdiWindow_)
      return;
    if (!mdiWindow_->isVisible()) {
      guarded([&] { FormShow(); });
      QWidget::show();
      mdiWindow_->show();
      if (!positioned_)
        fitIntoClient();
      positioned_ = true;
    }
    BringToFront();
    return;
  }
  if (!isVisible()) {
    if (!positioned_ && position_ == poScreenCenter) {
      if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
      }
    } else if (!positioned_ && position_ == poDesigned) {
      placeOverWorkArea();
    }
    positioned_ = true;
    guarded([&] { FormShow(); });
    if (toolWindow_ || modal_)
      StandOverProgram(this);
    QWidget::show();
  }
  BringToFront();
}

// The client places a new child where there is room, before the child takes its own size: a
// child grown by its FormShow, or one larger than the room left, would reach past the client's
// edges. It is moved back inside, and made no larger than the client.
void TForm::fitIntoClient() {
  QMdiArea *area = frame_ ? frame_->mdi_ : nullptr;
  if (!area || !mdiWindow_ || mdiWindow_->isMaximized() || mdiWindow_->isMinimized())
    return;
  const QRect room = area->viewport()->rect();
  QRect r = mdiWindow_->geometry();
  r.setSize(r.size().boundedTo(room.size()));
  r.moveLeft(std::clamp(r.left(), room.left(), room.right() + 1 - r.width()));
  r.moveTop(std::clamp(r.top(), room.top(), room.bottom() + 1 - r.height()));
  if (r != mdiWindow_->geometry())
    mdiWindow_->setGeometry(r);
}

// A top-level form whose place nothing decides opens over the middle of the frame's work area,
// clear of its tool pads where it fits, and wholly on the screen: never at the screen's corner,
// over the frame's left tool pad.
void TForm::placeOverWorkArea() {
  TForm *main = Application ? Application->MainForm() : nullptr;
  QScreen *screen = QGuiApplication::primaryScreen();
  if (!main || main == this || !main->mdi_ || !main->isVisible() || !screen)
    return;
  QWidget *client = main->mdi_->viewport();
  const QRect work(client->mapToGlobal(QPoint(0, 0)), client->size());
  // The frame's position, as move() takes it; before its first showing the form knows no frame.
  const QRect outer = frameGeometry();
  QRect r(work.center() - QPoint(outer.width() / 2, outer.height() / 2), outer.size());
  const QRect screenArea = screen->availableGeometry();
  r.moveLeft(std::max(screenArea.left(), std::min(r.left(), screenArea.right() + 1 - r.width())));
  r.moveTop(std::max(screenArea.top(), std::min(r.top(), screenArea.bottom() + 1 - r.height())));
  move(r.topLeft());
}

void TForm::Hide() {
  // FormHide does not run for a form that is already hidden.
  if (!Visible())
    return;
  guarded([&] { FormHide(); });
  if (mdiWindow_)
    mdiWindow_->hide();
  else
    QWidget::hide();
}

void TForm::BringToFront() {
  if (mdiWindow_) {
    if (frame_ && frame_->mdi_)
      frame_->mdi_->setActiveSubWindow(mdiWindow_);
    return;
  }
  raise();
  if (!toolWindow_)
    activateWindow();
}

bool TForm::CloseQuery() {
  if (style_ == fsMDIForm) {
    const std::vector<TForm *> list = children();
    // The first child that refuses ends the query, and the frame's own FormCloseQuery is then not
    // asked.
    for (TForm *child : list) {
      QPointer<TForm> guard(child);
      if (guard && !guard->CloseQuery())
        return false;
    }
  }
  bool canClose = true;
  // A handler that fails under the guard counts as a refusal, whatever it had put into canClose.
  if (!guarded([&] { FormCloseQuery(canClose); }))
    return false;
  return canClose;
}

// A FormClose that fails under the guard becomes caNone, so the form stays open.
void TForm::doClose(TCloseAction &action) {
  if (!guarded([&] { FormClose(action); }))
    action = caNone;
}

void TForm::Close() {
  // A modal form just records the result here; the query and FormClose come later, in
  // CloseModal().
  if (modal_) {
    SetModalResult(mrCancel);
    return;
  }
  if (releasing_ || !CloseQuery())
    return;
  TCloseAction action = caHide;
  if (style_ == fsMDIChild)
    action = (icons_ & biMinimize) ? caMinimize : caNone;
  doClose(action);
  if (action == caNone)
    return;
  // For the main form, an action other than caNone ends the program, so caHide or caMinimize from
  // FormClose has no effect of its own there.
  if (Application->MainForm() == this)
    Application->Terminate();
  else if (action == caHide)
    Hide();
  else if (action == caMinimize)
    SetWindowState(wsMinimized);
  else
    Release();
}

void TForm::Release() {
  if (releasing_)
    return;
  // Set before anything else, so that a second Release() returns at once and children() below no
  // longer lists this form.
  releasing_ = true;
  // Deletion waits for the event loop because Release() is often called from one of the form's own
  // handlers, which must still return into a living object.
  QCoreApplication::postEvent(this, new QEvent(ReleaseEvent));
  // A child on its way out no longer counts as the frame's child, and its menus leave the bar.
  if (mdiWindow_ && frame_) {
    // Read before hide(), which may itself move the current sub-window on.
    const bool wasCurrent = frame_->mdi_->currentSubWindow() == mdiWindow_;
    mdiWindow_->hide();
    if (wasCurrent) {
      const std::vector<TForm *> rest = frame_->children();
      if (!rest.empty())
        frame_->mdi_->setActiveSubWindow(rest.front()->mdiWindow_);
    }
    // The frame is told in either case; it does nothing when the merged child is still the current
    // one.
    frame_->childActivated();
  }
}

int TForm::ShowModal() {
  if (Visible() || modal_)
    throw EInvalidOperation("Cannot make a visible window modal");
  return ui().ShowModal(*this);
}

void TForm::SetModalResult(int result) {
  modalResult_ = result;
  // On a form that is not modal the value is just stored, and mrNone never ends a modal run.
  if (modal_ && result != mrNone)
    emit modalResultChanged();
}

void TForm::BeginModal() {
  modal_ = true;
  modalResult_ = mrNone;
  modalAction_ = caHide;
  applyFlags();
  Show();
}

bool TForm::CloseModal() {
  // Starts as a refusal: if CloseQuery() says no, FormClose is not called and caNone remains.
  TCloseAction action = caNone;
  if (!guarded([&] {
        if (CloseQuery()) {
          action = caHide;
          FormClose(action);
        }
      }))
    action = caNone;
  // Kept for EndModal(), which frees the form on caFree.
  modalAction_ = action;
  if (action == caNone) {
    // Back to mrNone, so that the refused run goes on without an old result.
    modalResult_ = mrNone;
    return false;
  }
  return true;
}

void TForm::EndModal() {
  modal_ = false;
  Hide();
  applyFlags();
  if (modalAction_ == caFree)
    Release();
}

void TForm::DoCreate() {
  guarded([&] { FormCreate(); });
  if (style_ == fsMDIChild)
    Show();
}

bool TForm::event(QEvent *e) {
  // For a child the sub-window is deleted: its destructor detaches the form, which then dies as
  // the window's child. After either delete this object is gone, so the method returns without
  // touching a member or the base class.
  if (e->type() == ReleaseEvent) {
    if (mdiWindow_)
      delete mdiWindow_.data();
    else
      delete this;
    return true;
  }
  switch (e->type()) {
  case QEvent::WindowActivate:
    // An MDI child is left out because childActivated() in its frame runs these handlers when the
    // current child changes.
    if (!mdiWindow_)
      guarded([&] { FormActivate(); });
    break;
  case QEvent::WindowDeactivate:
    if (!mdiWindow_)
      guarded([&] { FormDeactivate(); });
    break;
  default:
    break;
  }
  return QWidget::event(e);
}

void TForm::closeEvent(QCloseEvent *e) {
  // The close is ours to carry out (or refuse), in the class library's order.
  e->ignore();
  Close();
}

void TForm::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  guarded([&] { FormResize(); });
}

// Return presses the button that has the focus, else the form's default button, as on a dialog
// of the platform; controls that take Return themselves never pass it on to the form.
void TForm::keyPressEvent(QKeyEvent *e) {
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  // Enter on the number pad carries KeypadModifier, so that one is ignored; Return with Ctrl,
  // Shift or Alt goes on to the base class.
  if (enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // Walks up to the nearest form. findChildren() on a frame also finds the buttons inside its
    // MDI children, and those must not be pressed for the frame.
    const auto ours = [this](QWidget *w) {
      while (w && !qobject_cast<TForm *>(w))
        w = w->parentWidget();
      return w == this;
    };
    auto *focused = qobject_cast<QPushButton *>(focusWidget());
    QPushButton *press = focused && ours(focused) ? focused : nullptr;
    // A focused button has already filled press; otherwise the first usable default button found
    // is taken.
    for (QPushButton *b : findChildren<QPushButton *>())
      if (!press && b->isDefault() && b->isVisible() && b->isEnabled() && ours(b))
        press = b;
    if (press) {
      press->animateClick();
      return;
    }
  }
  // Escape on a form shown modally does what its close box does (Cancel), as on a dialog of the
  // platform; a control that takes Escape itself (an open list, a button's shortcut) keeps it.
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && modal_) {
    Close();
    return;
  }
  QWidget::keyPressEvent(e);
}

// ---- MDI ----

std::vector<TForm *> TForm::children() const {
  std::vector<TForm *> list;
  if (!mdi_)
    return list;
  // Qt lists the stack from back to front, so it is read in reverse: A, B, C with C in front
  // becomes C, B, A.
  const QList<QMdiSubWindow *> windows = mdi_->subWindowList(QMdiArea::StackingOrder);
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    auto *form = qobject_cast<TForm *>((*it)->widget());
    if (form && !form->releasing_)
      list.push_back(form);
  }
  return list;
}

TForm *TForm::ActiveMDIChild() const {
  if (!mdi_)
    return nullptr;
  if (QMdiSubWindow *current = mdi_->currentSubWindow()) {
    auto *form = qobject_cast<TForm *>(current->widget());
    if (form && !form->releasing_)
      return form;
  }
  // Between the end of one child and the activation of the next, the front child is current.
  const std::vector<TForm *> list = children();
  return list.empty() ? nullptr : list.front();
}

int TForm::MDIChildCount() const { return int(children().size()); }

// The list is built anew on each call and follows the z-order, so an index may mean another form
// once a child has been activated or released. An index out of range gives null.
TForm *TForm::MDIChildren(int index) const {
  const std::vector<TForm *> list = children();
  return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : nullptr;
}

void TForm::Tile() {
  if (mdi_)
    mdi_->tileSubWindows();
}

// Qt's own cascade sizes each window by its size hint, which a form's client does not give: every
// window would shrink to its title bar. The platform's cascade gives all windows one size, the
// client less the stagger, and steps them by a title bar from the back one to the front one,
// wrapping after a third of the client's height; icons keep their row at the bottom.
void TForm::Cascade() {
  if (!mdi_)
    return;
  std::vector<QMdiSubWindow *> open;
  int iconRow = 0;
  for (QMdiSubWindow *w : mdi_->subWindowList(QMdiArea::StackingOrder)) {
    if (!w->isVisible())
      continue;
    if (w->isMinimized())
      iconRow = std::max(iconRow, w->height());
    else
      open.push_back(w); // back to front
  }
  if (open.empty())
    return;
  QStyleOptionTitleBar option;
  option.initFrom(open.front());
  // At least 1, because the step is a divisor below.
  const int step = std::max(1, open.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, open.front()));
  const QRect area = mdi_->viewport()->rect().adjusted(0, 0, 0, -iconRow);
  // In an area of 800 x 600 with a step of 25 the stagger is 600 / 75 = 8, so each window is 600 x
  // 400. Offsets run from 0 to 200, where the ninth window just touches the bottom edge, and the
  // tenth starts again at 0.
  const int stagger = area.height() / (3 * step);
  const QSize size(std::max(1, area.width() - stagger * step), std::max(1, area.height() - stagger * step));
  int n = 0;
  for (QMdiSubWindow *w : open) {
    // A maximised window must be restored first, or it would keep its maximised state with the
    // cascade's size.
    if (w->isMaximized())
      w->showNormal();
    const int offset = step * (n++ % (stagger + 1));
    w->setGeometry(QRect(area.topLeft() + QPoint(offset, offset), size));
  }
}

// Icons go in rows along the bottom of the client, from the left, a new row above the last one
// whenever the next icon would pass the right edge.
void TForm::ArrangeIcons() {
  if (!mdi_)
    return;
  const QRect area = mdi_->viewport()->rect();
  // QRect::bottom() is the last row inside the area, so the edge below it is one more.
  int x = 0, rowBottom = area.bottom() + 1, rowHeight = 0;
  // Creation order keeps each icon's place in the row when the activation order changes.
  for (QMdiSubWindow *w : mdi_->subWindowList(QMdiArea::CreationOrder)) {
    if (!w->isMinimized() || !w->isVisible())
      continue;
    // With 500 of width and icons of 200, the third would end at 600 and starts a new row. The
    // test for x > 0 keeps an icon wider than the area from leaving an empty row behind.
    if (x > 0 && x + w->width() > area.width()) {
      x = 0;
      rowBottom -= rowHeight;
      rowHeight = 0;
    }
    w->move(x, rowBottom - w->height());
    x += w->width();
    rowHeight = std::max(rowHeight, w->height());
  }
}

void TForm::Next() {
  if (mdi_)
    mdi_->activateNextSubWindow();
}

void TForm::Previous() {
  if (mdi_)
    mdi_->activatePreviousSubWindow();
}

void TForm::childActivated() {
  if (!mdi_)
    return;
  TForm *current = ActiveMDIChild();
  if (current == merged_)
    return;
  // Saved first, because rebuildMenuBar() sets merged_ to the new child. A form being released
  // gets no FormDeactivate.
  QPointer<TForm> old = merged_;
  rebuildMenuBar();
  if (old && !old->releasing_)
    guarded([&] { old->FormDeactivate(); });
  if (current)
    guarded([&] { current->FormActivate(); });
}

void TForm::SetWindowMenu(TMenuItem *item) {
  windowMenu_ = item;
  if (!item)
    return;
  item->ensureSubMenu();
  // The list is filled each time the menu opens, so captions and order are current without
  // tracking every change.
  QObject::connect(item->SubMenu(), &QMenu::aboutToShow, this, [this] { fillWindowMenu(); });
}

void TForm::fillWindowMenu() {
  // Removes the entries of the last opening. The QPointers read null for actions that have since
  // died with their menu, and deleting null does nothing.
  for (const QPointer<QAction> &a : windowList_)
    delete a.data();
  windowList_.clear();
  if (!windowMenu_ || !windowMenu_->SubMenu())
    return;
  const std::vector<TForm *> list = children();
  if (list.empty())
    return;
  QMenu *menu = windowMenu_->SubMenu();
  windowList_.push_back(menu->addSeparator());
  TForm *current = ActiveMDIChild();
  int n = 1;
  for (TForm *child : list) {
    // Numbered from the front child, with the number as its key: a front child "Map" is listed as
    // "&1 Map".
    QAction *a = menu->addAction(QStringLiteral("&%1 %2").arg(n++).arg(child->Caption()));
    a->setCheckable(true);
    a->setChecked(child == current);
    // The entry outlives this call, so it holds a guarded pointer and does nothing if the child
    // has gone.
    QPointer<TForm> target(child);
    QObject::connect(a, &QAction::triggered, this, [target] {
      if (target)
        target->BringToFront();
    });
    windowList_.push_back(a);
  }
}

// ---- menus ----

TForm *TForm::topForm() { return (style_ == fsMDIChild && frame_) ? frame_.data() : this; }

void TForm::SetMenu(TMainMenu *menu) {
  menu_ = menu;
  // A child has no bar of its own, so a change of its menu rebuilds the frame's.
  topForm()->rebuildMenuBar();
}

void TForm::rebuildMenuBar() {
  if (style_ == fsMDIChild)
    return;
  TForm *child = mdi_ ? ActiveMDIChild() : nullptr;
  // Recorded even when the frame has no menu, since childActivated() relies on it to notice a
  // change.
  merged_ = child;
  if (!menu_) {
    if (menuBar_)
      menuBar_->clear();
    UpdateShortcuts();
    return;
  }
  if (!menuBar_) {
    menuBar_ = new QMenuBar(this);
    // Keeps the bar inside the window on every platform; the client height calculation counts on
    // that.
    menuBar_->setNativeMenuBar(false);
    layout_->setMenuBar(menuBar_);
  }
  std::vector<TMenuItem *> line;
  for (int i = 0; i < menu_->Items()->Count(); ++i)
    line.push_back(menu_->Items()->Items(i));
  if (child && child->menu_) {
    // The child's groups take the place of the frame's items of the same group index; groups the
    // frame lacks go in by ascending group index, after the frame's items of lower or equal index.
    std::vector<TMenuItem *> own;
    for (int i = 0; i < child->menu_->Items()->Count(); ++i)
      own.push_back(child->menu_->Items()->Items(i));
    // With frame groups 0, 1, 9 and child groups 1, 5, the frame's 1 drops out here and the loop
    // below makes 0, 1, 5, 9, where 1 and 5 are the child's.
    line.erase(std::remove_if(line.begin(), line.end(),
                              [&](TMenuItem *item) {
                                return std::any_of(own.begin(), own.end(), [&](TMenuItem *c) {
                                  return c->GroupIndex() == item->GroupIndex();
                                });
                              }),
               line.end());
    for (TMenuItem *c : own) {
      // The strict comparison puts an item after those of equal index, so several child items of
      // one group keep their order.
      auto at = std::find_if(line.begin(), line.end(),
                             [&](TMenuItem *item) { return item->GroupIndex() > c->GroupIndex(); });
      line.insert(at, c);
    }
  }
  // The actions belong to their menu items, so they are taken out and not deleted; the next merge
  // may need them again.
  for (QAction *a : menuBar_->actions())
    menuBar_->removeAction(a);
  for (TMenuItem *item : line)
    menuBar_->addAction(item->Action());
  UpdateShortcuts();
}

// Goes down through all submenus, so that keys of nested items count as taken too.
static void collectShortcuts(const TMenuItem *item, std::vector<QKeySequence> &out) {
  if (!item->ShortCut().isEmpty())
    out.push_back(item->ShortCut());
  for (int i = 0; i < item->Count(); ++i)
    collectShortcuts(item->Items(i), out);
}

// Gives each pop-up key to the form unless it is taken. The list comes by value: keys added for
// one form do not block another's. If the menu bar has Ctrl+C, a pop-up's Ctrl+C is left out,
// because Qt treats a key held twice in one window as ambiguous and triggers neither action.
static void registerPopups(TForm *form, std::vector<QKeySequence> used, Qt::ShortcutContext context) {
  for (TPopupMenu *popup : form->findChildren<TPopupMenu *>(Qt::FindDirectChildrenOnly)) {
    for (TMenuItem *item : popup->AllItems()) {
      QAction *a = item->Action();
      const QKeySequence key = item->ShortCut();
      if (key.isEmpty() || std::find(used.begin(), used.end(), key) != used.end()) {
        // Also undoes an earlier registration, when the key has since been cleared or taken by the
        // menu bar.
        form->removeAction(a);
        continue;
      }
      a->setShortcutContext(context);
      if (!form->actions().contains(a))
        form->addAction(a);
      // Within one form the first item with a key keeps it.
      used.push_back(key);
    }
  }
}

void TForm::UpdateShortcuts() {
  TForm *top = topForm();
  if (top != this) {
    top->UpdateShortcuts();
    return;
  }
  std::vector<QKeySequence> used;
  if (menuBar_) {
    // Reads the bar as it stands, merged child items included, so it must run after the bar is
    // rebuilt.
    for (QAction *a : menuBar_->actions())
      if (auto *item = qobject_cast<TMenuItem *>(a->parent()))
        collectShortcuts(item, used);
  }
  // The top form's pop-up keys work throughout its window, a child's only while the focus is
  // inside that child, so two children can use the same key.
  registerPopups(this, used, Qt::WindowShortcut);
  for (TForm *child : children())
    registerPopups(child, used, Qt::WidgetWithChildrenShortcut);
}

} // namespace vcl
