#include "settings/Ulaunch.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "frame/Umaster.h"
#include "image/Uroutine.h"
#include "settings/Uprefs.h"
#include "win.h"

using namespace vcl;

TLAUNCH *LAUNCH = nullptr;

namespace {

const QString FileHint = QStringLiteral("Enter your File name here - Click to Browse Disk");

QToolButton *managerButton(int n) {
  return MASTERFORM ? MASTERFORM->findChild<QToolButton *>(QString("User%1_Icon").arg(n)) : nullptr;
}

TMenuItem *userItem(int n) {
  if (!MASTERFORM)
    return nullptr;
  TMenuItem *items[] = {MASTERFORM->MUser1, MASTERFORM->MUser2, MASTERFORM->MUser3,
                        MASTERFORM->MUser4, MASTERFORM->MUser5, MASTERFORM->MUser6};
  return items[n - 1];
}

TLAUNCH &launcher() {
  if (!LAUNCH)
    throw Exception("the launcher form is gone");
  return *LAUNCH;
}

// User program n from its edit: no parameters (the shell-out parameters are its own), the common
// working folder. Whether it started is not asked.
void runUserProgram(int n) {
  const TLAUNCH &l = launcher();
  RunProgram(l.User(n)->text(), QString(), l.WorkingDirectory->text(), win::SW_SHOW);
}

void userItemClick(int n) {
  try {
    runUserProgram(n);
  } catch (...) {
    ReportError(QString("Execute failed - Code UMaster %1. OK to Continue.").arg(913 + 11 * (n - 1)));
  }
}

} // namespace

TLAUNCH::TLAUNCH() {
  SetName("LAUNCH");
  SetCaption("Launch & Utilities Setup ");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetPosition(poScreenCenter);
  SetColor(clSilver);
  SetClientSize(403, 425);
  QFont font("Arial");
  font.setPixelSize(13);
  Client()->setFont(font);

  Panel1 = new TPanel(Client(), "Panel1");
  Panel1->SetBevelOuter(bvLowered);
  Panel1->setGeometry(8, 8, 387, 362);

  struct Row {
    const char *label;
    const char *edit;
    QLineEdit **field;
  };
  const Row rows[] = {{"Shell Out Name", "ProgramName", &ProgramName},
                      {"Parameters", "Parameters", &Parameters},
                      {"Working Directory", "WorkingDirectory", &WorkingDirectory},
                      {"Menu Item 1 ", "user1", &user1},
                      {"Menu Item 2 ", "user2", &user2},
                      {"Menu Item 3 ", "user3", &user3},
                      {"Menu Item 4 ", "user4", &user4},
                      {"Menu Item 5", "user5", &user5},
                      {"Menu Item 6", "user6", &user6}};
  int top = 18;
  for (const Row &row : rows) {
    auto *label = new TLabel(Panel1, QString(row.edit) + "Label", row.label);
    label->setGeometry(10, top, 112, 24);
    auto *edit = new TEdit(Panel1, row.edit);
    edit->setGeometry(126, top, 249, 24);
    *row.field = edit;
    top += 38;
  }
  users_ = {user1, user2, user3, user4, user5, user6};
  for (QLineEdit *edit : {ProgramName, user1, user2, user3, user4, user5, user6}) {
    edit->setToolTip(FileHint);
    edit->installEventFilter(this);
  }

  BitBtn1 = new QPushButton("OK", Client());
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setGeometry(164, 382, 75, 32);
  BitBtn1->setDefault(true);
  vcl::connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

  LaunchOpen = new TOpenDialog(this, "LaunchOpen");
  LaunchOpen->Filter = "Exe's *.Exe|*.Exe|All  files *.*|*.*";
  LaunchOpen->Options = ofFileMustExist;
}

// A click is a press and a release inside the edit; the class library's edits fire then.
bool TLAUNCH::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    auto *edit = qobject_cast<QLineEdit *>(watched);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (edit && mouse->button() == Qt::LeftButton && edit->rect().contains(mouse->position().toPoint())) {
      const std::pair<QLineEdit *, void (TLAUNCH::*)()> handlers[] = {
          {ProgramName, &TLAUNCH::ProgramNameClick}, {user1, &TLAUNCH::user1Click}, {user2, &TLAUNCH::user2Click},
          {user3, &TLAUNCH::user3Click},             {user4, &TLAUNCH::user4Click}, {user5, &TLAUNCH::user5Click},
          {user6, &TLAUNCH::user6Click}};
      guarded([&] {
        for (const auto &[field, handler] : handlers)
          if (edit == field)
            (this->*handler)();
      });
    }
  }
  return TForm::eventFilter(watched, event);
}

void TLAUNCH::FormCreate() {
  const TIniFile ini(ProgramIniFile);
  ProgramName->setText(ini.ReadString(MenuItemsSection, "ShellName", DefaultShellName));
  Parameters->setText(ini.ReadString(MenuItemsSection, "Parameters", DefaultShellParameters));
  WorkingDirectory->setText(ini.ReadString(MenuItemsSection, "WDirectory", DefaultWorkingDirectory));
  for (int n = 1; n <= 6; ++n)
    User(n)->setText(ini.ReadString(MenuItemsSection, QString("User%1").arg(n), DefaultUserItem(n)));
  for (int n = 1; n <= 6; ++n)
    if (TMenuItem *item = userItem(n))
      item->SetCaption(ini.ReadString(MenuItemsSection, QString("User%1").arg(n), DefaultUserItem(n)));
  for (int n = 1; n <= 6; ++n)
    if (QToolButton *button = managerButton(n))
      button->setToolTip(ini.ReadString(MenuItemsSection, QString("User%1").arg(n), DefaultUserItem(n)));
  for (int n = 1; n <= 6; ++n) {
    QToolButton *button = managerButton(n);
    TMenuItem *item = userItem(n);
    if (button && item)
      SetButtonIcon(button, item->Caption());
  }
}

void TLAUNCH::FormClose(TCloseAction &) {
  // A file that cannot be written is reported and the form still closes: the form has no other
  // way out, and kept open it would hold the whole program. The frame then shows what the file
  // holds.
  try {
    TIniFile ini(ProgramIniFile);
    ini.WriteString(MenuItemsSection, "ShellName", ProgramName->text());
    ini.WriteString(MenuItemsSection, "Parameters", Parameters->text());
    ini.WriteString(MenuItemsSection, "WDirectory", WorkingDirectory->text());
    for (int n = 1; n <= 6; ++n)
      ini.WriteString(MenuItemsSection, QString("User%1").arg(n), User(n)->text());
  } catch (...) {
    HandleException();
  }
  FormCreate();
}

void TLAUNCH::BitBtn1Click() { Close(); }

void TLAUNCH::browse(QLineEdit *edit) {
  if (LaunchOpen->Execute())
    edit->setText(LaunchOpen->FileName);
}

void TLAUNCH::ProgramNameClick() { browse(ProgramName); }
void TLAUNCH::user1Click() { browse(user1); }
void TLAUNCH::user2Click() { browse(user2); }
void TLAUNCH::user3Click() { browse(user3); }
void TLAUNCH::user4Click() { browse(user4); }
void TLAUNCH::user5Click() { browse(user5); }
void TLAUNCH::user6Click() { browse(user6); }

// ---- shared routines ----

unsigned RunProgram(const QString &file, const QString &parameters, const QString &directory, int show) {
  return win::ShellExecute("open", file, parameters, directory, show);
}

void SetButtonIcon(QToolButton *button, const QString &file) {
  try {
    button->setIcon(QIcon());
    QImage icon;
    if (win::ExtractIcon(file, 0, &icon) <= 1)
      icon = ProgramIcon();
    // The shell hands out icons of one size, whatever size the file holds.
    icon = icon.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPixmap glyph(icon.size());
    glyph.fill(Qt::transparent);
    {
      QPainter painter(&glyph);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(QRect(QPoint(0, 0), button->contentsRect().size()), icon);
    }
    button->setIcon(QIcon(glyph));
    button->setIconSize(button->contentsRect().size() - QSize(4, 4));
  } catch (...) {
    MessageDlg("Could not extract Application Icon. OK to Continue", mtInformation, mbOK, 0);
  }
}

// A framed picture with a lens over a landscape: the workstation's own icon.
QImage ProgramIcon() {
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.setBrush(QColor(120, 180, 235));
  p.drawRect(QRectF(2.5, 4.5, 27, 21));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 150, 70));
  p.drawPolygon(QPolygonF({QPointF(3, 25), QPointF(12, 13), QPointF(18, 20), QPointF(22, 16), QPointF(29, 25)}));
  p.setBrush(QColor(250, 210, 60));
  p.drawEllipse(QPointF(23, 10), 3, 3);
  p.setPen(QPen(QColor(30, 30, 30), 2.5));
  p.setBrush(QColor(255, 255, 255, 90));
  p.drawEllipse(QPointF(13, 14), 6, 6);
  p.drawLine(QPointF(17.5, 18.5), QPointF(24, 27));
  return image;
}

// ---- the frame's handlers ----

void TMASTERFORM::DosShell1Click() {
  try {
    const TLAUNCH &l = launcher();
    const QString program = l.ProgramName->text();
    const unsigned result = win::ShellExecute("open", program, l.Parameters->text(), l.WorkingDirectory->text(),
                                              win::SW_SHOW);
    if (result < 32)
      MessageDlg("Could not Execute Requested file - " + program + ". Error Code - " + QString::number(result),
                 mtError, mbOK, 0);
  } catch (...) {
    ReportError("Launch Error - Code UMaster 427. OK to Continue.");
  }
}

void TMASTERFORM::SetupPaths1Click() { launcher().ShowModal(); }

void TMASTERFORM::MUser1Click() { userItemClick(1); }
void TMASTERFORM::MUser2Click() { userItemClick(2); }
void TMASTERFORM::MUser3Click() { userItemClick(3); }
void TMASTERFORM::MUser4Click() { userItemClick(4); }
void TMASTERFORM::MUser5Click() { userItemClick(5); }
void TMASTERFORM::MUser6Click() { userItemClick(6); }
void TMASTERFORM::User1_IconClick() { MUser1Click(); }
void TMASTERFORM::User2_IconClick() { MUser2Click(); }
void TMASTERFORM::User3_IconClick() { MUser3Click(); }
void TMASTERFORM::User4_IconClick() { MUser4Click(); }
void TMASTERFORM::User5_IconClick() { MUser5Click(); }
void TMASTERFORM::User6_IconClick() { MUser6Click(); }
