// Forms: the windows of the system, with the class library's order of create, show, activate,
// close-query and close, modal results, stay-on-top, centring and dialog borders; and the MDI
// frame with its children and menu merging.
//
// A form is a top-level QWidget. Its controls are children of Client(), the surface below the
// form's menu bar; the class library's client coordinates are Client()'s. An MDI child lives in a
// QMdiSubWindow of the frame's MDI client.
#pragma once

#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "vcl_graphics.h"

class QAction;
class QMdiArea;
class QMenuBar;
class QVBoxLayout;

namespace vcl {

class TMainMenu;
class TMenuItem;
class TPopupMenu;

enum TCloseAction { caNone, caHide, caFree, caMinimize };

enum TModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrAll = 8
};

// Makes a top-level window stand over the program's whole window group: the window manager keeps
// it above every ordinary window of the program, those that stay on top too, whatever is clicked
// (a tool bar, a box that waits for an answer). Call it before each showing; nothing where the
// platform has no window groups.
void StandOverProgram(QWidget *window);

enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
using TBorderIcons = unsigned;
enum TPosition { poDesigned, poDefault, poScreenCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

class TForm : public QWidget {
  Q_OBJECT
public:
  TForm();
  ~TForm() override;

  QString Name() const { return objectName(); }
  void SetName(const QString &name) { setObjectName(name); }
  QString Caption() const { return windowTitle(); }
  void SetCaption(const QString &caption);
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }
  TColor Color() const { return color_; }
  void SetColor(TColor color);

  // The surface that holds the form's controls, below its menu bar.
  QWidget *Client() const { return client_; }
  int ClientWidth() const;
  int ClientHeight() const;
  void SetClientSize(int width, int height);
  // The least client size a person can size a sizeable form to (0 by 0 unless set).
  void SetMinClientSize(int width, int height);
  void SetClientWidth(int width) { SetClientSize(width, ClientHeight()); }
  void SetClientHeight(int height) { SetClientSize(ClientWidth(), height); }
  // Outer position and size (for an MDI child: within the frame's MDI client).
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetBounds(int left, int top, int width, int height);
  void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
  void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }

  TFormStyle FormStyle() const { return style_; }
  // fsMDIChild puts the form into a window of the main form's MDI client (the main form must be
  // an fsMDIForm); fsMDIForm gives the form its MDI client; fsStayOnTop keeps it above others.
  void SetFormStyle(TFormStyle style);
  TFormBorderStyle BorderStyle() const { return border_; }
  void SetBorderStyle(TFormBorderStyle border);
  TBorderIcons BorderIcons() const { return icons_; }
  void SetBorderIcons(TBorderIcons icons);
  // A tool window of the program: it belongs to the program's whole window group, so the window
  // manager keeps it in front of every ordinary window of the program whatever is clicked, and
  // lists it in no task bar.
  bool ToolWindow() const { return toolWindow_; }
  void SetToolWindow(bool tool);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position) { position_ = position; }
  TWindowState WindowState() const;
  void SetWindowState(TWindowState state);

  // Show and hide run FormShow and FormHide; Show also brings the form to the front.
  bool Visible() const;
  void SetVisible(bool visible);
  void Show();
  void Hide();
  void BringToFront();
  // Close: CloseQuery (for an MDI frame each child first, in MDIChildren order), then FormClose
  // with the default action (caHide; an MDI child caMinimize, or caNone without a minimise icon),
  // then the action. Closing the main form terminates the application. On a modal form Close
  // sets ModalResult to mrCancel.
  void Close();
  virtual bool CloseQuery();
  // Frees the form after the current message (at the next ProcessMessages or loop turn).
  void Release();

  // Through vcl::Ui: the real one runs a modal loop, the scripted one lets the test's script set
  // the controls. Setting ModalResult to non-zero on a modal form ends it. A form already on
  // screen cannot be made modal (EInvalidOperation).
  int ShowModal();
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result);
  bool Modal() const { return modal_; }
  // The steps of a modal run, for the Ui implementations: begin (shows the form), try to close
  // (CloseQuery and FormClose with caHide; false and ModalResult back to mrNone when refused),
  // end (hides the form; frees it when FormClose asked for caFree).
  void BeginModal();
  bool CloseModal();
  void EndModal();

  TMainMenu *Menu() const { return menu_; }
  void SetMenu(TMainMenu *menu);
  QMenuBar *MenuBar() const { return menuBar_; }

  // ---- MDI frame ----
  QMdiArea *MDIClient() const { return mdi_; }
  // The current child of the MDI client, also while another window has the focus.
  TForm *ActiveMDIChild() const;
  // The children in z-order, the front one first: the order of the class library's list, which
  // follows activation. Children being freed are not counted.
  int MDIChildCount() const;
  TForm *MDIChildren(int index) const;
  void Tile();
  void Cascade();
  void ArrangeIcons();
  void Next();
  void Previous();
  // The menu item under which the frame lists its children.
  void SetWindowMenu(TMenuItem *item);

  // ---- MDI child ----
  QMdiSubWindow *MDIWindow() const { return mdiWindow_; }
  // The frame this child lives in.
  TForm *MDIFrame() const { return frame_; }

  // Runs FormCreate under the guard (and shows an MDI child); called by the form factories.
  void DoCreate();

  // Which pop-up items carry live keyboard shortcuts: those the window's menu bar does not hold.
  void UpdateShortcuts();

  // ---- handlers, as the class library's events; all run under the guard ----
  virtual void FormCreate() {}
  virtual void FormShow() {}
  virtual void FormHide() {}
  virtual void FormActivate() {}
  virtual void FormDeactivate() {}
  virtual void FormResize() {}
  virtual void FormCloseQuery(bool &CanClose) { (void)CanClose; }
  virtual void FormClose(TCloseAction &Action) { (void)Action; }

signals:
  void modalResultChanged();

protected:
  bool event(QEvent *e) override;
  void closeEvent(QCloseEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;

private:
  friend class TMainMenu;
  friend class TMenuItem;
  friend class MdiWindow;
  void windowGone();
  void applyFlags();
  void applySize();
  void fitIntoClient();
  void placeOverWorkArea();
  void doClose(TCloseAction &action);
  void childActivated();
  void rebuildMenuBar();
  void fillWindowMenu();
  TForm *topForm();
  std::vector<TForm *> children() const;

  QVBoxLayout *layout_ = nullptr;
  QWidget *client_ = nullptr;
  QMenuBar *menuBar_ = nullptr;
  TMainMenu *menu_ = nullptr;
  TFormStyle style_ = fsNormal;
  TFormBorderStyle border_ = bsSizeable;
  TBorderIcons icons_ = biSystemMenu | biMinimize | biMaximize;
  TPosition position_ = poDesigned;
  TColor color_ = clSilver;
  int tag_ = 0;
  int modalResult_ = mrNone;
  bool modal_ = false;
  bool toolWindow_ = false;
  QSize minClient_{0, 0};
  bool positioned_ = false;
  bool releasing_ = false;
  TCloseAction modalAction_ = caHide;
  // MDI frame
  QMdiArea *mdi_ = nullptr;
  QPointer<TForm> merged_;
  QPointer<TMenuItem> windowMenu_;
  std::vector<QPointer<QAction>> windowList_;
  // MDI child
  QPointer<QMdiSubWindow> mdiWindow_;
  QPointer<TForm> frame_;
};

} // namespace vcl
