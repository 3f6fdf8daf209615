/*
 * Builds the welcome form, sets up the whole installation as components on it, and turns the
 * installer's events into dialogs and an exit code. The constructor lays out the controls, then
 * loadConfiguration creates Install1 with its groups, items and dialogs and hooks up the
 * callbacks. Continue hides the form and calls RunInstallation, whose events come back to the
 * Install1 handlers here. Refused icons gather in refusedItems_ until the success handler reads
 * them to choose between exit code 1 and 0.
 */
#include "Unit1.h"

#include <QLabel>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include "Idcf.h"
#include "Idfg.h"
#include "Idgi.h"
#include "Idwg.h"
#include "Install.h"
#include "Ysfltool.h"
#include "vcl_app.h"
#include "vcl_controls.h"
#include "vcl_ui.h"

namespace install {

// Null until RunProgram hands it to CreateForm; RunProgram tests it afterwards and returns 1 if it
// is still null.
TMainForm *MainForm = nullptr;

TShape::TShape(QWidget *parent, const QString &name, QColor brush, QColor pen)
    : QWidget(parent), brush_(brush), pen_(pen) {
  setObjectName(name);
}

void TShape::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(brush_);
  p.setPen(pen_);
  // One pixel comes off the width and height because the outline is drawn on the right and bottom
  // edges: a box 317 wide gets an ellipse 316 wide, so its edge stays inside.
  p.drawEllipse(rect().adjusted(0, 0, -1, -1));
}

namespace {
QLabel *label(QWidget *parent, const QString &name, const QString &text, int x, int y, int w, int h, int pixels,
              bool bold, vcl::TColor colour) {
  auto *l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(x, y, w, h);
  QFont f(QStringLiteral("Arial"));
  // Size, slant and weight are all set before the width is measured, since each changes it.
  // Shrinking stops at 8 pixels even if the text is still wider than w.
  f.setPixelSize(pixels);
  f.setItalic(true);
  f.setBold(bold);
  // Where Arial is missing, a wider face stands in: the text then shrinks until it fits its label.
  while (f.pixelSize() > 8 && QFontMetrics(f).horizontalAdvance(text) > w)
    f.setPixelSize(f.pixelSize() - 1);
  l->setFont(f);
  // Labels lie over the fade and the circles, so their own background stays unpainted to let those
  // show through.
  l->setAttribute(Qt::WA_TranslucentBackground);
  l->setAutoFillBackground(false);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, vcl::ToQColor(colour));
  l->setPalette(p);
  return l;
}

// Both buttons share the top edge and size set here, so x alone separates them: the one at 372
// ends at 492, three pixels before its neighbour at 495.
QToolButton *speedButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint, int x,
                         QStyle::StandardPixmap glyph) {
  auto *b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(caption);
  b->setToolTip(hint);
  b->setIcon(parent->style()->standardIcon(glyph));
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  b->setGeometry(x, 16, 120, 50);
  return b;
}
} // namespace

TMainForm::TMainForm() {
  SetName(QStringLiteral("MainForm"));
  SetCaption(QStringLiteral("Image Lumagrain V2.0 Set Up [ XPD ]"));
  SetBorderStyle(vcl::bsDialog);
  SetPosition(vcl::poScreenCenter);
  // The height is the fade's 336 plus the panel's 80; a change to one has to be matched in the
  // others.
  SetClientSize(628, 416);
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(13);
  setFont(f);
  QWidget *c = Client();

  Panel1 = new vcl::TPanel(c, QStringLiteral("Panel1"));
  Panel1->setGeometry(0, 336, 628, 80);
  Panel1->SetColor(vcl::clSilver);
  vcl::SetAlign(Panel1, vcl::alBottom);
  auto *bevel = new QFrame(Panel1);
  bevel->setObjectName(QStringLiteral("Bevel1"));
  bevel->setFrameShape(QFrame::Box);
  bevel->setFrameShadow(QFrame::Sunken);
  bevel->setGeometry(9, 3, 614, 73);
  AbortSetup = speedButton(Panel1, QStringLiteral("AbortSetup"), QStringLiteral("Exit"), QStringLiteral("Cancel Setup"),
                           372, QStyle::SP_DialogCancelButton);
  Continue = speedButton(Panel1, QStringLiteral("Continue"), QStringLiteral("Continue"),
                         QStringLiteral("Continue with Setup - Full Install"), 495, QStyle::SP_DialogApplyButton);

  // The end colour and direction keep their defaults, black and top to bottom. Fifty bands over
  // 336 pixels are therefore 6 or 7 pixels high each, going from silver towards black.
  ColorFade1 = new TColorFade(c, QStringLiteral("ColorFade1"));
  ColorFade1->setGeometry(0, 0, 628, 336);
  ColorFade1->SetStartingColor(vcl::clSilver);
  ColorFade1->SetColorCount(50);
  // Siblings made later lie above earlier ones, so the order fade, circles, labels keeps the text
  // in front.
  Shape1 = new TShape(c, QStringLiteral("Shape1"), vcl::ToQColor(vcl::clBlue), vcl::ToQColor(vcl::clBlue));
  Shape1->setGeometry(306, 27, 317, 240);
  Shape2 = new TShape(c, QStringLiteral("Shape2"), vcl::ToQColor(vcl::clBlue), Qt::black);
  Shape2->setGeometry(246, 144, 156, 127);
  Label2 = label(c, QStringLiteral("Label2"), QStringLiteral("Welcome to  -"), 13, 12, 186, 35, 30, false, vcl::clBlue);
  Label1 = label(c, QStringLiteral("Label1"), QStringLiteral(" Image Lumagrain V2.0 XPD "), 8, 239, 526, 43, 38, true,
                 vcl::clWhite);
  Label1->setAlignment(Qt::AlignCenter);
  // The panel was made before the fade and would otherwise lie beneath it and the shapes.
  Panel1->raise();

  // ContinueClick uses Install1 and, through its events, the dialogs, so they are created before
  // the buttons are connected.
  loadConfiguration();

  vcl::connect(Continue, &QToolButton::clicked, this, [this] { ContinueClick(); });
  vcl::connect(AbortSetup, &QToolButton::clicked, this, [this] { AbortSetupClick(); });
}

// Order matters here: Install1 is made first because groups, items and three of the dialogs are
// given it, and the callbacks come last because they call those dialogs.
void TMainForm::loadConfiguration() {
  Install1 = new TInstall(this);
  Install1->SetName(QStringLiteral("Install1"));
  Install1->SetWindowGroupName(QStringLiteral("Image Lumagrain XPD"));

  struct FileRow {
    const char *name;
    int32_t size;
  };
  // Makes one group that is included and always installed, then one TInstallFile per row, tied to
  // the group through SetFileGroup.
  auto group = [this](const QString &name, const QString &groupName, const QString &dir, const QStringList &description,
                      std::initializer_list<FileRow> files) {
    auto *g = new TInstallFileGroup(this);
    g->SetName(name);
    g->SetAlwaysInstall(true);
    g->SetDescription(description);
    g->SetDestDir(dir);
    g->SetGroupName(groupName);
    g->SetInstallComponent(Install1);
    g->SetInclude(true);
    for (const FileRow &row : files) {
      auto *file = new TInstallFile(this);
      file->SetCopyIfNewer(false);
      file->SetFileGroup(g);
      file->SetFileName(QString::fromLatin1(row.name));
      file->SetSize(row.size);
    }
    return g;
  };
  InstallFileGroup1 = group(QStringLiteral("InstallFileGroup1"), QStringLiteral("PROGRAM FILES"), QStringLiteral("C:\\LUMAG"),
                            {QStringLiteral("Image Lumagrains Program Files. You May Select any Directory for these files.")},
                            {{"manual.doc", 229888}, {"manual.wri", 199040}, {"readme.wri", 20736}, {"veldra.exe", 717040}});
  // Unlike the first group's fixed folder, the destination here is the marker %s, passed on as
  // plain text.
  InstallFileGroup2 =
      group(QStringLiteral("InstallFileGroup2"), QStringLiteral("SYSTEM FILES"), QStringLiteral("%s"),
            {QStringLiteral("Required System Files:-"),
             QStringLiteral("Must be Placed in your \\Windows\\System Directory. [Please Check Path and Alter if Required.]")},
            {{"bivbx11.dll", 81920},
             {"chart2fx.vbx", 232464},
             {"ctl3dv2.dll", 25808},
             {"deco.dll", 139776},
             {"dib.drv", 29536},
             {"ikcol16.dll", 63488},
             {"ikdsp16.vbx", 95744},
             {"ikeng16.dll", 219136},
             {"ikjpg16.dll", 96768}});

  // InstallFileGroup1 is read when the lambda is called, so the groups must be built before any
  // item. The %f in commands and directories is handed over unexpanded.
  auto item = [this](const QString &name, const QString &commandLine, const QString &description) {
    auto *p = new TProgramItem(this);
    p->SetName(name);
    p->SetCommandLine(commandLine);
    p->SetDescription(description);
    p->SetDirectory(QStringLiteral("%f"));
    p->SetFileGroup(InstallFileGroup1);
    p->SetIconIndex(0);
    p->SetInstallComponent(Install1);
    p->SetWindowGroup(QStringLiteral("Image Lumagrain XPD"));
    return p;
  };
  ProgramItem1 = item(QStringLiteral("ProgramItem1"), QStringLiteral("%f\\veldra.exe"), QStringLiteral("QV XPD"));
  ProgramItem5 = item(QStringLiteral("ProgramItem5"), QStringLiteral("%f\\manual.wri"), QStringLiteral("Manual WRI"));
  ProgramItem2 = item(QStringLiteral("ProgramItem2"), QStringLiteral("%f\\manual.doc"), QStringLiteral("Manual DOC"));
  ProgramItem3 = item(QStringLiteral("ProgramItem3"), QStringLiteral("%f\\Readme.wri"), QStringLiteral("Readme Offers"));

  InstallFileGroupsDlg1 = new TInstallFileGroupsDlg(this, QStringLiteral("InstallFileGroupsDlg1"));
  InstallFileGroupsDlg1->SetInstallComponent(Install1);
  InstallFileGroupsDlg1->Title = QStringLiteral("Select Installation File Groups");
  CopyFileDlg1 = new TCopyFileDlg(this, QStringLiteral("CopyFileDlg1"));
  CopyFileDlg1->SetInstallComponent(Install1);
  CopyFileDlg1->Title = QStringLiteral("Copying Installation Files");
  SelectWindowGroupDlg1 = new TSelectWindowGroupDlg(this, QStringLiteral("SelectWindowGroupDlg1"));
  SelectWindowGroupDlg1->SetInstallComponent(Install1);
  SelectWindowGroupDlg1->Title = QStringLiteral("Install Progman Manager Icons");
  // The same group name is also set on Install1 and on each program item; renaming the group means
  // changing all three places.
  SelectWindowGroupDlg1->WindowGroup = QStringLiteral("Image Lumagrain XPD");
  GoodInstallationDlg1 = new TGoodInstallationDlg(this, QStringLiteral("GoodInstallationDlg1"));
  GoodInstallationDlg1->Title = QStringLiteral("QV XPD Installation Complete");

  Install1->ChooseFileGroups = [this](QObject *s) { Install1ChooseFileGroups(s); };
  Install1->OnCopyingFileEvent = [this](QObject *s, TInstallFile *) { Install1CopyingFileEvent(s); };
  Install1->OnDoneCopyingFiles = [this](QObject *s) { Install1DoneCopyingFiles(s); };
  // Progress within a file only keeps the copy dialog alive; its display is updated by
  // OnCopyingFileEvent instead.
  Install1->OnExtractProgress = [this](QObject *, TInstallFile *, int64_t, int64_t) { CopyFileDlg1->KeepAlive(); };
  Install1->StartInstallingPMItems = [this](QObject *s) { Install1StartInstallingPMItems(s); };
  Install1->GoodInstallation = [this](QObject *s) { Install1GoodInstallation(s); };
  Install1->ProgramManagerError = [this](QObject *s, TProgramItem *item) { Install1ProgramManagerError(s, item); };
}

void TMainForm::ContinueClick() {
  Hide();
  // The installation never comes back to the welcome form: a run that did not complete (an abort,
  // or a failure, which the standard report shows first) ends the program as a completed one does.
  int code = 0;
  // An EAbort leaves code at 0, so a cancelled run exits like the Exit button; any other exception
  // is reported and exits with 1.
  try {
    Install1->RunInstallation();
  } catch (const EAbort &) {
  } catch (...) {
    vcl::HandleException(std::current_exception());
    code = 1;
  }
  // Install1GoodInstallation may already have halted with its own code. Without this test, its 1
  // for missing icons would be replaced by the 0 still held in code.
  if (!vcl::Application->Halted())
    vcl::Application->Halt(code);
}

void TMainForm::AbortSetupClick() { vcl::Application->Halt(0); }

void TMainForm::Install1ChooseFileGroups(QObject *) { InstallFileGroupsDlg1->Execute(); }

void TMainForm::Install1CopyingFileEvent(QObject *) { CopyFileDlg1->UpdateProgress(); }

void TMainForm::Install1DoneCopyingFiles(QObject *) { CopyFileDlg1->HideDialog(); }

void TMainForm::Install1StartInstallingPMItems(QObject *) { SelectWindowGroupDlg1->Execute(); }

// A refusal is only noted here, so the remaining items can still be tried and the user gets one
// message naming them together. The list is never cleared, which suits a form that runs one
// installation and then ends the program.
void TMainForm::Install1ProgramManagerError(QObject *, TProgramItem *ProgramItem) {
  refusedItems_ << ProgramItem->Description();
}

void TMainForm::Install1GoodInstallation(QObject *) {
  // Icons that were not made leave the software without its menu entries: that is no proper
  // setup, and the user is told which are missing instead.
  if (!refusedItems_.isEmpty()) {
    vcl::MessageDlg(QStringLiteral("The files were installed, but Program Manager could not make the group \"") +
                        Install1->WindowGroupName() + QStringLiteral("\" or these icons in it: ") +
                        refusedItems_.join(QStringLiteral(", ")) + QStringLiteral("."),
                    vcl::mtError, vcl::mbOK, 0);
    // The return keeps the completion dialog and the Halt(0) below from following the error.
    vcl::Application->Halt(1);
    return;
  }
  GoodInstallationDlg1->Execute();
  vcl::Application->Halt(0);
}

} // namespace install
