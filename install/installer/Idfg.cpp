/*
 * Lets the user pick which file groups to install and where each one goes, then either returns or
 * aborts the installation. Execute fills a modal form from the engine's groups; from then on
 * current_ names the group whose folder, description and size are on view. Edits to the folder
 * field are written straight into that group, so the groups themselves hold the choices and
 * nothing is gathered at the end. Choosing Install first runs destinationsAcceptable, and a
 * refusal keeps the form open.
 */
#include "Idfg.h"

#include <QDir>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>

#include "Idialogs.h"
#include "Install.h"
#include "vcl_app.h"
#include "vcl_controls.h"
#include "vcl_dialogs.h"
#include "vcl_selectdir.h"
#include "vcl_ui.h"
#include "win.h"

namespace install {

QString DestinationFromField(const QString &text) {
  // The length is tested before the characters are read, and only an ASCII letter counts as a
  // drive: "D:\LUMAG" and "D:" do, "1:\X" does not.
  const bool drive = text.size() >= 2 && text[1] == ':' && text[0].unicode() < 128 && text[0].isLetter();
  if (text.isEmpty() || drive || text.startsWith('%'))
    return text;
  if (text.startsWith('\\'))
    return QStringLiteral("C:") + text; // the root of the current drive
  QString linux = text;
  // A tilde counts only alone or before a slash. With the home folder /home/me, "~/lumag" loses
  // its first character and becomes "/home/me/lumag"; "~bob/x" is left as a relative name.
  if (linux == QStringLiteral("~") || linux.startsWith(QStringLiteral("~/")))
    linux = QDir::homePath() + linux.mid(1);
  else if (QDir::isRelativePath(linux))
    return text;
  return win::toWindowsPath(linux);
}

TdlgFG::TdlgFG() {
  SetName(QStringLiteral("dlgFG"));
  SetCaption(QStringLiteral("Select Installation Files"));
  SetBorderStyle(vcl::bsDialog);
  SetBorderIcons(vcl::biSystemMenu);
  SetPosition(vcl::poScreenCenter);
  SetClientSize(524, 356);
  dialogFont(this);
  QWidget *c = Client();
  makeImage(c, QStringLiteral("Image1"), 8, 8, 32, 32);
  makeLabel(c, QStringLiteral("Label1"), QStringLiteral("This installation will copy groups of files to different directories"),
            48, 8, 468, 16);
  makeLabel(c, QStringLiteral("Label2"), QStringLiteral("on your computer. You may select different directories below."),
            48, 24, 468, 16);
  auto *rule = new QFrame(c);
  rule->setFrameShape(QFrame::HLine);
  rule->setGeometry(8, 48, 508, 2);
  makeLabel(c, QStringLiteral("Label3"), QStringLiteral("File Groups"), 8, 68, 193, 16, true);
  auto *panel = new QFrame(c);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setGeometry(8, 88, 193, 105);
  scbFileGroups = new QScrollArea(panel);
  scbFileGroups->setObjectName(QStringLiteral("scbFileGroups"));
  scbFileGroups->setGeometry(0, 0, 193, 105);
  auto *inner = new QWidget;
  inner->setObjectName(QStringLiteral("scbFileGroupsClient"));
  inner->resize(189, 101);
  scbFileGroups->setWidget(inner);
  makeLabel(c, QStringLiteral("Label4"), QStringLiteral("Description of this file group"), 8, 204, 313, 16);
  memDescription = new QPlainTextEdit(c);
  memDescription->setObjectName(QStringLiteral("memDescription"));
  memDescription->setGeometry(8, 224, 313, 121);
  memDescription->setReadOnly(true);
  memDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  makeLabel(c, QStringLiteral("Label5"), QStringLiteral("Install this file group into the following directory"), 208, 68,
            308, 16);
  edDstDir = new vcl::TEdit(c, QStringLiteral("edDstDir")); // the folder goes into the installation record
  edDstDir->setGeometry(208, 88, 273, 24);
  sbDstDir = new QPushButton(QStringLiteral("..."), c);
  sbDstDir->setObjectName(QStringLiteral("sbDstDir"));
  sbDstDir->setGeometry(488, 88, 25, 25);
  makeImage(c, QStringLiteral("Image2"), 208, 128, 24, 24);
  makeLabel(c, QStringLiteral("Label6"), QStringLiteral("File Group Size"), 240, 128, 130, 16);
  lblFileGroupSize = makeLabel(c, QStringLiteral("lblFileGroupSize"), {}, 376, 128, 140, 16);
  makeImage(c, QStringLiteral("Image3"), 208, 160, 24, 24);
  makeLabel(c, QStringLiteral("Label7"), QStringLiteral("Installation Size"), 240, 160, 130, 16);
  lblInstallationSize = makeLabel(c, QStringLiteral("lblInstallationSize"), {}, 376, 160, 140, 16);
  btnInstall = makeButton(c, QStringLiteral("btnInstall"), QStringLiteral("&Install"), 336, 312, 85, 33, vcl::mrOk);
  btnExit = makeButton(c, QStringLiteral("btnExit"), QStringLiteral("&Abort Installation"), 384 - 48 + 92, 312, 88, 33,
                       vcl::mrCancel);
}

void TdlgFG::FormCloseQuery(bool &CanClose) {
  // Only a form closing with mrOk is checked. Abort leaves CanClose as it came, so a bad folder
  // cannot hold a user who wants out.
  if (ModalResult() == vcl::mrOk && AcceptInstall)
    CanClose = AcceptInstall();
}

TInstallFileGroupsDlg::TInstallFileGroupsDlg(QObject *owner, const QString &name) : QObject(owner) {
  setObjectName(name);
  form_ = new TdlgFG;
  form_->AcceptInstall = [this] { return destinationsAcceptable(); };
  vcl::connect(form_->edDstDir, &QLineEdit::textChanged, this, [this] { edDstDirChange(); });
  // Once typed, a Linux folder shows in the form it is kept in.
  vcl::connect(form_->edDstDir, &QLineEdit::editingFinished, this, [this] {
    // While the user types, edDstDirChange stores the converted folder but leaves the field alone;
    // the field is rewritten here, when editing ends. The comparison spares the cursor and the
    // undo history when nothing changed.
    const QString kept = DestinationFromField(form_->edDstDir->text());
    if (kept != form_->edDstDir->text())
      form_->edDstDir->setText(kept);
  });
  vcl::connect(form_->sbDstDir, &QPushButton::clicked, this, [this] { sbDstDirClick(); });
}

TInstallFileGroupsDlg::~TInstallFileGroupsDlg() {
  try {
    delete form_.data();
  } catch (...) {
  }
}

void TInstallFileGroupsDlg::showSizes() {
  form_->lblInstallationSize->setText(QString::number(engine_->TotalSelectedSize()) + QStringLiteral(" bytes"));
}

// Every group to be installed needs a folder that names its place whatever the working folder
// is; an unknown variable ("%W") or a relative name would put the files on the medium.
bool TInstallFileGroupsDlg::destinationsAcceptable() {
  if (!engine_)
    return true;
  for (int i = 0; i < engine_->GetFileGroupCount(); ++i) {
    const TInstallFileGroup *group = engine_->GetFileGroup(i);
    if (!group->Include() && !group->AlwaysInstall())
      continue;
    // Expansion works on a copy: the group keeps its variables, and the message shows the folder
    // as entered. With C:\WINDOWS as the Windows folder, "%w\LUMAG" becomes "C:\WINDOWS\LUMAG" and
    // passes, while "LUMAG" is refused.
    QString folder = group->DestDir();
    ExpandDirMetaVariables(folder);
    if (IsFullPath(folder))
      continue;
    vcl::MessageDlg(QStringLiteral("The directory \"") + group->DestDir() + QStringLiteral("\" for ") + group->GroupName() +
                        QStringLiteral(" is not a full path. Please enter a directory that begins with a drive, "
                                       "such as C:\\LUMAG (%w is the Windows directory, %s the system directory)."),
                    vcl::mtError, vcl::mbOK, 0);
    return false;
  }
  return true;
}

// Needs a linked engine, which Execute makes sure of first. The boxes stand 20 pixels apart, with
// tops at 5, 25, 45 and so on; with five groups top ends at 105, more than the 101 visible, and
// the holder grows so that the area scrolls.
void TInstallFileGroupsDlg::BuildCheckBoxes() {
  boxes_.clear();
  QWidget *holder = form_->scbFileGroups->widget();
  const int width = form_->scbFileGroups->width() - 8;
  int top = 5;
  for (int i = 0; i < engine_->GetFileGroupCount(); ++i) {
    TInstallFileGroup *group = engine_->GetFileGroup(i);
    // The caption ties a box to its group: FileGroupCheckBoxMouseMove looks the group up by this
    // text, so group names must differ.
    auto *box = new vcl::TCheckBox(holder, QStringLiteral("FileGroupCheckBox") + QString::number(i + 1),
                                   group->GroupName());
    box->setGeometry(5, top, width, 17);
    top += box->height() + 3;
    // Set before OnClick is attached, so the starting tick cannot run the click handler.
    box->SetChecked(group->AlwaysInstall() || group->Include());
    // Greyed by colour only: the box stays enabled and can be clicked, and FileGroupClick puts the
    // tick back.
    if (group->AlwaysInstall()) {
      QPalette p = box->palette();
      p.setColor(QPalette::WindowText, vcl::ToQColor(vcl::clGray));
      box->setPalette(p);
    }
    // Without mouse tracking Qt sends move events only while a button is held down.
    box->setMouseTracking(true);
    box->installEventFilter(this);
    box->OnClick = [this, box] { FileGroupCheckBoxClick(box); };
    box->show();
    boxes_.push_back(box);
  }
  holder->resize(holder->width(), std::max(top, form_->scbFileGroups->height() - 4));
  if (!boxes_.empty()) {
    current_ = engine_->GetFileGroup(0);
    ShowFileGroup();
  }
}

bool TInstallFileGroupsDlg::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
    if (auto *box = qobject_cast<vcl::TCheckBox *>(watched))
      vcl::guarded([&] { FileGroupCheckBoxMouseMove(box); });
  return QObject::eventFilter(watched, event);
}

void TInstallFileGroupsDlg::FileGroupCheckBoxMouseMove(vcl::TCheckBox *box) {
  if (!engine_)
    return;
  TInstallFileGroup *group = engine_->FindFileGroup(box->Caption());
  // Movement within the same box ends here. Refilling the fields each time would overwrite a
  // folder still being typed, turning "~/lu" into its stored form under the user's hands.
  if (group == current_)
    return;
  current_ = group;
  if (OnMouseOverFileGroup)
    OnMouseOverFileGroup(box, group);
  else
    ShowFileGroup();
}

void TInstallFileGroupsDlg::ShowFileGroup() {
  if (!current_)
    return;
  // Setting the text can fire textChanged, and edDstDirChange then writes the field into current_.
  // So current_ must already be the group being shown; otherwise its folder would land in the
  // previous group.
  form_->edDstDir->setText(current_->DestDir());
  form_->memDescription->setPlainText(current_->Description().join('\n'));
  form_->lblFileGroupSize->setText(QString::number(current_->GroupSize()) + QStringLiteral(" bytes"));
}

void TInstallFileGroupsDlg::FileGroupCheckBoxClick(vcl::TCheckBox *box) {
  if (OnFileGroupClick)
    OnFileGroupClick(box, current_);
  else
    FileGroupClick(box);
}

void TInstallFileGroupsDlg::FileGroupClick(vcl::TCheckBox *box) {
  if (!current_)
    return;
  // The tick is restored before it is read below, so for such a group SetInclude receives true
  // even when the click had cleared the box.
  if (current_->AlwaysInstall() && !box->Checked())
    box->SetChecked(true);
  current_->SetInclude(box->Checked());
  if (engine_)
    showSizes();
}

void TInstallFileGroupsDlg::edDstDirChange() {
  if (current_)
    current_->SetDestDir(DestinationFromField(form_->edDstDir->text()));
}

void TInstallFileGroupsDlg::sbDstDirClick() {
  // The folder chooser or a handler may move the working directory; it is put back both on return
  // and on an exception.
  const QString remembered = QDir::currentPath();
  try {
    if (OnDestinationDirBtnClick)
      OnDestinationDirBtnClick(form_->edDstDir, current_);
    else
      DestinationDirBtnClick();
  } catch (...) {
    QDir::setCurrent(remembered);
    throw;
  }
  QDir::setCurrent(remembered);
}

void TInstallFileGroupsDlg::DestinationDirBtnClick() {
  // The destination usually does not exist yet: it may be typed, and is made once confirmed.
  QString directory = DestinationFromField(form_->edDstDir->text());
  if (vcl::SelectDirectory(directory, vcl::sdAllowCreate | vcl::sdPerformCreate | vcl::sdPrompt, 0))
    form_->edDstDir->setText(directory);
}

// Either returns true or throws: any result other than mrOk, and an EAbort raised on the way, ends
// in EAbortInstallation, the type RunInstallation catches. Other exceptions, such as the one for
// an unlinked engine, pass through unchanged.
bool TInstallFileGroupsDlg::Execute() {
  bool result = false;
  try {
    if (!engine_)
      throw vcl::Exception(objectName() + QStringLiteral(" MUST Be Linked To An Install Component"));
    BuildCheckBoxes();
    showSizes();
    form_->SetCaption(Title);
    if (OnInitializeDialog)
      OnInitializeDialog(this);
    result = form_->ShowModal() == vcl::mrOk;
  } catch (const EAbort &) {
  }
  if (!result)
    throw EAbortInstallation(QStringLiteral("Aborting Installation..."));
  return result;
}

} // namespace install
