// The frame: its components, its creation, the status timer, the pop-up on its surface and the
// files dropped on it.
#include "frame/Umaster.h"

#include "image/Ufileio.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolTip>
#include <QUrl>
#include <algorithm>
#include <vector>

#include "Ughost.h"
#include "cursors.h"
#include "frame/Upadframe.h"
#include "image/Ubackgnd.h"
#include "image/Uroutine.h"
#include "win.h"

using namespace vcl;

// The matrix and text forms test this pointer for null before they count the image windows.
TMASTERFORM *MASTERFORM = nullptr;

namespace {

// Marks a lamp whose buffer holds no image, and also serves as the background of the tooltips.
constexpr TColor Aqua = RGB(0, 255, 255);
// Used twice: for the red buffer's lamp, and for the whole status bar when free resources run low.
constexpr TColor LampRed = RGB(255, 0, 0);
constexpr TColor LampGreen = RGB(0, 128, 0);
constexpr TColor LampBlue = RGB(0, 0, 255);
constexpr TColor Silver = RGB(192, 192, 192);

// Tooltips come up after 10 ms, for the whole program.
class HintStyle : public QProxyStyle {
public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                QStyleHintReturn *returnData) const override {
    // Only the wake-up delay is answered here; the other hints must go on to the base style, or
    // the program would lose its normal look and behaviour.
    if (hint == SH_ToolTip_WakeUpDelay)
      return 10;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

void setHints() {
  // The second test keeps a repeated call from wrapping the style again. The base style is given
  // by name, so the proxy makes its own copy: the application owns its current style and may
  // delete it when setStyle replaces it.
  if (qobject_cast<QApplication *>(QCoreApplication::instance()) && !dynamic_cast<HintStyle *>(QApplication::style()))
    QApplication::setStyle(new HintStyle(QApplication::style()->name()));
  QPalette tips = QToolTip::palette();
  tips.setColor(QPalette::ToolTipBase, ToQColor(Aqua));
  tips.setColor(QPalette::ToolTipText, Qt::black);
  QToolTip::setPalette(tips);
}

// The local files of a drop, each name whole; other addresses are no files of ours.
QStringList droppedFiles(const QMimeData *data) {
  QStringList files;
  // Dragged text or a missing data object gives an empty list, which the drag handlers take as
  // nothing for the frame.
  if (!data || !data->hasUrls())
    return files;
  for (const QUrl &url : data->urls()) {
    if (!url.isLocalFile())
      continue;
    const QString name = url.toLocalFile();
    if (!name.isEmpty())
      files << name;
  }
  return files;
}

// The height the tool pads need to show every control of their tallest page: their buttons lie
// at fixed places, so a shorter frame would cut the lowest ones off beyond reach.
int toolPadsHeight(const std::vector<const QWidget *> &pages, int above = 0) {
  // QRect's bottom is the last row inside the rectangle, hence the + 1: a lowest button at 370
  // with a height of 30 has its bottom at 399 and needs 400. A page without controls adds 0.
  int most = 0;
  for (const QWidget *page : pages)
    most = std::max(most, page->childrenRect().bottom() + 1);
  return above + most;
}

// Takes every page of the book, not just the one on show, because a hidden page must fit too when
// it is turned to.
std::vector<const QWidget *> pagesOf(const QStackedWidget *book) {
  std::vector<const QWidget *> pages;
  for (int i = 0; i < book->count(); ++i)
    pages.push_back(book->widget(i));
  return pages;
}

} // namespace

TMASTERFORM::TMASTERFORM() {
  SetName("MASTERFORM");
  SetCaption("Image Lumagrain Zenix");
  SetFormStyle(fsMDIForm);
  SetPosition(poScreenCenter);
  SetColor(clSilver);
  SetPadFrame(&FramePadFrame());

  // The minimum height further down is measured from the finished pads, so these builders have to
  // run before it. A control added to a pad later is not counted.
  buildMainMenu();
  buildPopupMenu();
  buildStatusBar();
  buildToolPads();
  buildPadButtons();
  buildPrinterAndTunePages();
  buildGraphicsPage();
  // After the menu bar exists, so that the client area keeps its size below it.
  SetClientSize(880, 518);
  // The right pad's page "Graphics_A" holds the tab set over the notebook of pad tools.
  const int pads = std::max({toolPadsHeight(pagesOf(Left_Pad)), toolPadsHeight({Right_Pad->widget(0)}),
                             toolPadsHeight(pagesOf(Graphics_Pad), Graphics_Tab->height())});
  // The status bar lies above the pads and the tabs below them, so the three heights add up. With
  // 32 for the bar, 364 for the tallest pad and 24 for the tabs, the client area cannot become
  // lower than 420.
  SetMinClientSize(0, STATUSBAR->height() + pads + Bottom_Tab->height());

  Timer = new TTimer(this, "Timer");
  // Three seconds between ticks, so the clock, the lamps and the undo items can lag behind the
  // true state by about that long.
  Timer->SetInterval(3000);
  Timer->SetEnabled(true);
  Timer->OnTimer = [this] { TimerTimer(); };

  DiskControl = new TOpenDialog(this, "DiskControl");
  DiskControl->Filter = DiskControlFilter;
  // Loading asks for a file that exists; saving needs only the folder to exist and asks before it
  // replaces a file.
  DiskControl->Options = ofPathMustExist | ofFileMustExist;
  SaveDiskcontrol = new TSaveDialog(this, "SaveDiskcontrol");
  SaveDiskcontrol->Filter = SaveDiskcontrolFilter;
  SaveDiskcontrol->Options = ofPathMustExist | ofOverwritePrompt;
  PrintImage = new TPrintDialog(this, "PrintImage");
  PrinterSetup = new TPrinterSetupDialog(this, "PrinterSetup");

  // The MDI viewport is a widget of its own and gets its mouse and drop events directly; this
  // filter is how eventFilter sees them for the frame.
  MDIClient()->viewport()->installEventFilter(this);
}

void TMASTERFORM::buildMainMenu() {
  MASTERFROM_MENU = new TMainMenu(this, "MASTERFROM_MENU");
  // Makes an item owned by the frame and appends it to its parent, so the order of the calls below
  // is the order in the menu.
  const auto item = [this](TMenuItem *parent, const char *name, const QString &caption,
                           const QKeySequence &key = {}) {
    auto *i = new TMenuItem(this, name, caption, key);
    if (parent)
      parent->Add(i);
    return i;
  };
  // Separators are named in the order they are made: N1 to N3 under File, N4 and N5 under
  // Utilities, N6 under Window.
  int separators = 0;
  const auto separator = [&](TMenuItem *parent) { item(parent, qPrintable(QString("N%1").arg(++separators)), "-"); };

  File1 = item(MASTERFROM_MENU->Items(), "File1", "File");
  LoadFile1 = item(File1, "LoadFile1", "Load File", QKeySequence(Qt::CTRL | Qt::Key_L));
  SaveAs1 = item(File1, "SaveAs1", "Save As", QKeySequence(Qt::CTRL | Qt::Key_S));
  NewImageorMask1 = item(File1, "NewImageorMask1", "New Image or Mask", QKeySequence(Qt::CTRL | Qt::Key_I));
  separator(File1);
  PrinterSetup1 = item(File1, "PrinterSetup1", "Printer Setup", QKeySequence(Qt::Key_F1));
  Print = item(File1, "Print", "Print", QKeySequence(Qt::Key_F3));
  PrintPreview = item(File1, "PrintPreview", "Preview Image", QKeySequence(Qt::Key_F2));
  separator(File1);
  ClearallBuffers1 = item(File1, "ClearallBuffers1", "Clear all Buffers", QKeySequence(Qt::CTRL | Qt::Key_B));
  separator(File1);
  Exit1 = item(File1, "Exit1", "Exit", QKeySequence(Qt::CTRL | Qt::Key_E));
  QuickExit1 = item(File1, "QuickExit1", "Quick Exit");
  TerminateProgramNoWarnings1 = item(QuickExit1, "TerminateProgramNoWarnings1", "Terminate Program - No Warnings.",
                                     QKeySequence(Qt::CTRL | Qt::Key_F1));

  // Groups 3 and 4 leave room for the image window's group 2 between File and Utilities.
  Utilities1 = item(MASTERFROM_MENU->Items(), "Utilities1", "Utilities");
  Utilities1->SetGroupIndex(3);
  DosShell1 = item(Utilities1, "DosShell1", "Shell Out", QKeySequence(Qt::Key_F4));
  separator(Utilities1);
  // Addresses of the members, so the loop can fill them. Qt's function key codes follow one
  // another: n = 2 makes MUser3, shown as "User 3", on F7.
  TMenuItem **users[] = {&MUser1, &MUser2, &MUser3, &MUser4, &MUser5, &MUser6};
  for (int n = 0; n < 6; ++n)
    *users[n] = item(Utilities1, qPrintable(QString("MUser%1").arg(n + 1)), QString("User %1").arg(n + 1),
                     QKeySequence(Qt::Key(Qt::Key_F5 + n)));
  separator(Utilities1);
  SetupPaths1 = item(Utilities1, "SetupPaths1", "User Item's Setup", QKeySequence(Qt::SHIFT | Qt::Key_F11));

  Setup1 = item(MASTERFROM_MENU->Items(), "Setup1", "Setup");
  Setup1->SetGroupIndex(3);
  Preferences1 = item(Setup1, "Preferences1", "Preferences", QKeySequence(Qt::SHIFT | Qt::Key_F12));

  Window1 = item(MASTERFROM_MENU->Items(), "Window1", "Window");
  Window1->SetGroupIndex(4);
  Tile1 = item(Window1, "Tile1", "Tile all Children");
  Cascade1 = item(Window1, "Cascade1", "Cascade Children");
  separator(Window1);
  ArrangeIcons1 = item(Window1, "ArrangeIcons1", "Arrange Icons");
  MinimiseallChildren1 = item(Window1, "MinimiseallChildren1", "Minimise all Children");

  AboutMenu1 = item(MASTERFROM_MENU->Items(), "AboutMenu1", "About");
  AboutMenu1->SetGroupIndex(4);
  About1 = item(AboutMenu1, "About1", "About...");

  // Clicks go to the frame's methods through the members set above, so the items must exist by
  // now. QuickExit1 gets no handler here: it only holds the submenu.
  LoadFile1->OnClick = [this] { LoadFile1Click(); };
  SaveAs1->OnClick = [this] { SaveAs1Click(); };
  NewImageorMask1->OnClick = [this] { NewImageorMask1Click(); };
  PrinterSetup1->OnClick = [this] { PrinterSetup1Click(); };
  Print->OnClick = [this] { PrintClick(); };
  PrintPreview->OnClick = [this] { PrintPreviewClick(); };
  ClearallBuffers1->OnClick = [this] { ClearallBuffers1Click(); };
  Exit1->OnClick = [this] { Exit1Click(); };
  TerminateProgramNoWarnings1->OnClick = [this] { TerminateProgramNoWarnings1Click(); };
  DosShell1->OnClick = [this] { DosShell1Click(); };
  MUser1->OnClick = [this] { MUser1Click(); };
  MUser2->OnClick = [this] { MUser2Click(); };
  MUser3->OnClick = [this] { MUser3Click(); };
  MUser4->OnClick = [this] { MUser4Click(); };
  MUser5->OnClick = [this] { MUser5Click(); };
  MUser6->OnClick = [this] { MUser6Click(); };
  SetupPaths1->OnClick = [this] { SetupPaths1Click(); };
  Preferences1->OnClick = [this] { Preferences1Click(); };
  Tile1->OnClick = [this] { Tile1Click(); };
  Cascade1->OnClick = [this] { Cascade1Click(); };
  ArrangeIcons1->OnClick = [this] { ArrangeIcons1Click(); };
  MinimiseallChildren1->OnClick = [this] { MinimiseallChildren1Click(); };
  About1->OnClick = [this] { About1Click(); };

  SetMenu(MASTERFROM_MENU);
  SetWindowMenu(Window1);
}

void TMASTERFORM::buildPopupMenu() {
  MasterPopup = new TPopupMenu(this, "MasterPopup");
  MasterPopup->SetCentred(true); // it opens centred on its point
  TMenuItem *root = MasterPopup->Items();
  const auto item = [this, root](const char *name, const QString &caption, const QKeySequence &key = {}) {
    auto *i = new TMenuItem(this, name, caption, key);
    root->Add(i);
    return i;
  };
  HoldActiveImage1 = item("HoldActiveImage1", "Hold Active Image", QKeySequence(Qt::CTRL | Qt::Key_H));
  PastetoActiveImageHold1 = item("PastetoActiveImageHold1", "Undo to Active Image", QKeySequence(Qt::CTRL | Qt::Key_U));
  UndotoNewImage1 = item("UndotoNewImage1", "Undo to New Image - Clone", QKeySequence(Qt::CTRL | Qt::Key_C));
  // Fixed names from N20 on stay clear of the main menu's N1 to N6; both menus' items belong to
  // the same form.
  item("N20", "-");
  PastefromClipboard1 = item("PastefromClipboard1", "Paste from Clipboard", QKeySequence(Qt::CTRL | Qt::Key_P));
  PastefromClipboardtoNewImage1 =
      item("PastefromClipboardtoNewImage1", "Paste from Clipboard to New Image", QKeySequence(Qt::CTRL | Qt::Key_N));
  Import1 = item("Import1", "Import Clipboard as Bitmap [ Graphics Pad ]");
  NewImageorMask2 = item("NewImageorMask2", "New  Image or Mask", QKeySequence(Qt::CTRL | Qt::Key_I));
  item("N21", "-");
  ClearallBuffers2 = item("ClearallBuffers2", "Clear all Buffers", QKeySequence(Qt::CTRL | Qt::Key_B));
  item("N22", "-");
  QuickPrint1 = item("QuickPrint1", "Quick Print", QKeySequence(Qt::CTRL | Qt::Key_Q));
  item("N23", "-");
  QuickSetup = item("QuickSetup", "SetUp", QKeySequence(Qt::SHIFT | Qt::Key_F12));

  // Nothing is held at start.
  setUndoItems(false);

  HoldActiveImage1->OnClick = [this] { HoldActiveImage1Click(); };
  PastetoActiveImageHold1->OnClick = [this] { PastetoActiveImageHold1Click(); };
  UndotoNewImage1->OnClick = [this] { UndotoNewImage1Click(); };
  PastefromClipboard1->OnClick = [this] { PastefromClipboard1Click(); };
  PastefromClipboardtoNewImage1->OnClick = [this] { PastefromClipboardtoNewImage1Click(); };
  Import1->OnClick = [this] { Import1Click(); };
  NewImageorMask2->OnClick = [this] { NewImageorMask2Click(); };
  ClearallBuffers2->OnClick = [this] { ClearallBuffers2Click(); };
  QuickPrint1->OnClick = [this] { QuickPrint1Click(); };
  QuickSetup->OnClick = [this] { QuickSetupClick(); };
}

void TMASTERFORM::buildStatusBar() {
  STATUSBAR = new TPanel(Client(), "STATUSBAR");
  STATUSBAR->resize(880, 32);
  SetAlign(STATUSBAR, alTop);

  // The texts are 16 pixels high at 8 from the top, which centres them in the bar of 32. They lie
  // 8 pixels apart: 8 to 208, 216 to 516 and 524 to 744.
  const auto label = [this](const char *name, int left, int width, const QString &hint) {
    auto *l = new TLabel(STATUSBAR, name);
    l->setGeometry(left, 8, width, 16);
    l->SetHint(hint);
    return l;
  };
  Mouse = label("Mouse", 8, 200, "Mouse Location in Pixels or Selection Box Location");
  Properties = label("Properties", 216, 300, "Image Size [ W X H ] : Color Depth [BITs] : Color Count");
  Memory = label("Memory", 524, 220, "System Resource Monitor");

  // A lamp is 26 pixels high at 3 from the top, so 3 pixels stay free above and below; a step of
  // 13 with a width of 9 leaves gaps of 4. Each starts as empty, and TimerTimer colours it from
  // then on.
  const auto lamp = [this](const char *name, int left, const QString &hint) {
    auto *p = new TPanel(STATUSBAR, name);
    p->setGeometry(left, 3, 9, 26);
    p->SetBevelOuter(bvLowered);
    p->SetColor(Aqua);
    p->SetHint(hint);
    return p;
  };
  Redbuffer = lamp("Redbuffer", 760, "Red Merge Buffer / Mask Source: - Red = Allocated.");
  Greenbuffer = lamp("Greenbuffer", 773, "Green Merge Buffer / Mask : - Green = Allocated.");
  Bluebuffer = lamp("Bluebuffer", 786, "Blue Merge Buffer / Mask Destination: - Blue = Allocated.");
}

void TMASTERFORM::buildToolPads() {
  // Their buttons are added by the tool-pad commands; the pages and tabs stand from the start.
  const auto pages = [](QStackedWidget *book, const QStringList &names) {
    for (const QString &name : names) {
      // Pages are numbered in the order of the names, and other code picks them by number:
      // "Filters" is page 0 of the right pad and "Graphics_A" is page 1. Reordering a list changes
      // what those numbers mean.
      auto *page = new QWidget(book);
      page->setObjectName(name);
      book->addWidget(page);
    }
  };

  Bottom_Tab = new QTabBar(Client());
  Bottom_Tab->setObjectName("Bottom_Tab");
  Bottom_Tab->setShape(QTabBar::RoundedSouth);
  for (const char *tab : {"Image", "Tune", "Effect", "Compute", "Graphics", "Clipboard", "Printer", "Palettes",
                          "Manager", "Media"})
    Bottom_Tab->addTab(tab);
  // Asked for only after the tabs are added, since the height needed depends on their text, font
  // and style.
  Bottom_Tab->resize(880, Bottom_Tab->sizeHint().height());
  SetAlign(Bottom_Tab, alBottom);

  Left_Pad = new QStackedWidget(Client());
  Left_Pad->setObjectName("Left_Pad");
  // There are nine pages for ten tabs: "Graphics" has none here. Tab and page numbers agree only
  // from 0 to 3; after that the page is one lower, as with "Clipboard", tab 5 and page 4.
  pages(Left_Pad, {"File", "Tune", "Effect", "Compute", "Clipboard", "Printer", "Palettes", "Manager", "Media"});
  Left_Pad->resize(32, 400);
  SetAlign(Left_Pad, alLeft);
  leftline = new TPanel(Client(), "leftline");
  leftline->resize(2, 400);
  leftline->SetBevelOuter(bvLowered);
  SetAlign(leftline, alLeft);

  Right_Pad = new QStackedWidget(Client());
  Right_Pad->setObjectName("Right_Pad");
  pages(Right_Pad, {"Filters", "Graphics_A"});
  Right_Pad->resize(64, 400);
  SetAlign(Right_Pad, alRight);
  rightline = new TPanel(Client(), "rightline");
  rightline->resize(2, 400);
  rightline->SetBevelOuter(bvLowered);
  SetAlign(rightline, alRight);

  // The page "Graphics_A", which holds a small tab bar with a book of its own beneath it.
  QWidget *graphics = Right_Pad->widget(1);
  Graphics_Tab = new QTabBar(graphics);
  Graphics_Tab->setObjectName("Graphics_Tab");
  Graphics_Tab->addTab("A");
  Graphics_Tab->addTab("B");
  // Both tabs share the pad's 64 pixels.
  Graphics_Tab->setUsesScrollButtons(false);
  Graphics_Tab->setExpanding(true);
  Graphics_Tab->setStyleSheet("QTabBar::tab { min-width: 0px; padding: 2px 6px; }");
  // The constructor adds this height to that of the tallest graphics page when it works out the
  // frame's minimum, so it must be set before then.
  Graphics_Tab->resize(64, Graphics_Tab->sizeHint().height());
  SetAlign(Graphics_Tab, alTop);
  Graphics_Pad = new QStackedWidget(graphics);
  Graphics_Pad->setObjectName("Graphics_Pad");
  pages(Graphics_Pad, {"Graphics Page One", "Graphics Page Two"});
  // Takes the room the tab bar leaves on the page, so no size is set for it.
  SetAlign(Graphics_Pad, alClient);
}

// Both items need a held image, so they are switched together. TimerTimer calls this on each tick
// with the state of the undo buffer.
void TMASTERFORM::setUndoItems(bool enabled) {
  PastetoActiveImageHold1->SetEnabled(enabled);
  UndotoNewImage1->SetEnabled(enabled);
}

// ---- creation, status and mouse ----

void TMASTERFORM::FormCreate() {
  try {
    // Screen cursor slots 1 to 15 take the resources "CURSOR_1" to "CURSOR_15".
    for (int n = 1; n <= 15; ++n)
      Screen->SetCursors(n, qvres::customCursor(n));
    setAcceptDrops(true);
    // The viewport takes drops on its own account, so accepting them on the frame alone would not
    // cover the area where the images lie.
    MDIClient()->viewport()->setAcceptDrops(true);
    setHints();
    // Brings the books in line with the tab bars, which already have a current tab. The direct use
    // of the tab's number fits here because the first tab and the first page belong together.
    Left_Pad->setCurrentIndex(Bottom_Tab->currentIndex());
    Right_Pad->setCurrentIndex(1);
    Graphics_Pad->setCurrentIndex(Graphics_Tab->currentIndex());
  } catch (...) {
    ReportError("Software Error - Code UMaster 427. OK to Continue.");
  }
}

void TMASTERFORM::TimerTimer() {
  // The next tick tries again; a refresh never troubles the person.
  try {
    // A failure on the way leaves the remaining fields as the last tick set them.
    const int free = win::GetFreeSystemResources();
    Memory->SetCaption("SR " + QString::number(free) + " % Free   Time-" +
                       win::currentDateTime().time().toString("HH:mm"));
    // The lamps follow the buffers themselves, so code that fills or clears a buffer need not tell
    // the status bar.
    Redbuffer->SetColor(BACKGROUND->Redbuffer->ImagePresent() ? LampRed : Aqua);
    Greenbuffer->SetColor(BACKGROUND->Greenbuffer->ImagePresent() ? LampGreen : Aqua);
    Bluebuffer->SetColor(BACKGROUND->Bluebuffer->ImagePresent() ? LampBlue : Aqua);
    // The bar turns red below 5 percent: 4 is red, 5 is still silver. It goes back to silver by
    // itself once resources are free again.
    STATUSBAR->SetColor(free < 5 ? LampRed : Silver);
    // Only the empty case is handled here; while an image window is open the caption is left
    // alone.
    if (MDIChildCount() == 0)
      Properties->SetCaption("No Active Image");
    setUndoItems(BACKGROUND->Undobuffer->ImagePresent());
  } catch (...) {
  }
}

// X and Y must be in the coordinates of the client area, as they are mapped from there to the
// screen; eventFilter converts its point for this reason.
void TMASTERFORM::FormMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y) {
  if (Button != Qt::RightButton)
    return;
  // The menu opens at the pointer: the press point of the client area in screen coordinates.
  const QPoint at = Client()->mapToGlobal(QPoint(X, Y));
  MasterPopup->Popup(at.x(), at.y());
}

bool TMASTERFORM::eventFilter(QObject *watched, QEvent *event) {
  // Other watched objects are left to the base class, so the cases below can rely on the MDI
  // viewport.
  if (watched != MDIClient()->viewport())
    return TForm::eventFilter(watched, event);
  switch (event->type()) {
  case QEvent::MouseButtonPress: {
    // The frame's own surface is the MDI client's background, where no image window lies.
    auto *press = static_cast<QMouseEvent *>(event);
    // The press is given in viewport coordinates. With the viewport at 34, 32 in the client area,
    // a press at 10, 20 becomes 44, 52.
    const QPoint at = MDIClient()->viewport()->mapTo(Client(), press->position().toPoint());
    // The press is not used up: after the break it goes on to the base class, so the MDI area
    // still gets its click.
    guarded([&] { FormMouseDown(press->button(), press->modifiers(), at.x(), at.y()); });
    break;
  }
  // Files dropped on the MDI client or an image window in it are the frame's, too.
  case QEvent::DragEnter:
    // The frame's own handlers take the event as it is; they read only its data and not its
    // position, so no mapping is needed. Returning true keeps the viewport from answering the same
    // event again.
    dragEnterEvent(static_cast<QDragEnterEvent *>(event));
    return true;
  case QEvent::DragMove:
    dragMoveEvent(static_cast<QDragMoveEvent *>(event));
    return true;
  case QEvent::Drop:
    dropEvent(static_cast<QDropEvent *>(event));
    return true;
  default:
    break;
  }
  return TForm::eventFilter(watched, event);
}

// ---- dropped files ----

void TMASTERFORM::dragEnterEvent(QDragEnterEvent *event) {
  // Qt sends the later move and drop events only to a widget that accepted the enter, so a drag
  // without local files ends here.
  if (!droppedFiles(event->mimeData()).isEmpty())
    event->acceptProposedAction();
}

void TMASTERFORM::dragMoveEvent(QDragMoveEvent *event) {
  // The same test as on entering, so the answer does not change while the pointer moves over the
  // frame.
  if (!droppedFiles(event->mimeData()).isEmpty())
    event->acceptProposedAction();
}

void TMASTERFORM::dropEvent(QDropEvent *event) {
  // The names are copied out now and the list is captured by value below, because the event and
  // its data are gone by the time the queued load runs.
  const QStringList files = droppedFiles(event->mimeData());
  if (files.isEmpty())
    return;
  event->acceptProposedAction();
  // The load asks questions; it runs after the drop has been answered, so the program the files
  // came from is not kept waiting on our message boxes.
  QMetaObject::invokeMethod(
      this, [this, files] { guarded([&] { LoadDroppedFiles(files); }); }, Qt::QueuedConnection);
}
