// The launcher set-up form: the shell-out program and the six user programs of the Utilities menu,
// kept in the settings file's "MenuItems" section. Its creation and every close dress the frame:
// the user items' captions and the Manager page's hints and icons follow the six programs.
#pragma once

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <array>

#include "vcl.h"

class QToolButton;

class TLAUNCH : public vcl::TForm {
  Q_OBJECT
public:
  TLAUNCH();
  // Reads the nine settings into the edits and dresses the frame from them.
  void FormCreate() override;
  // Writes the nine settings, then reads them back as at creation.
  void FormClose(vcl::TCloseAction &Action) override;
  void BitBtn1Click();
  // A click into a file edit browses for the file.
  void ProgramNameClick();
  void user1Click();
  void user2Click();
  void user3Click();
  void user4Click();
  void user5Click();
  void user6Click();

  vcl::TPanel *Panel1;
  QLineEdit *ProgramName;
  QLineEdit *Parameters;
  QLineEdit *WorkingDirectory;
  QLineEdit *user1;
  QLineEdit *user2;
  QLineEdit *user3;
  QLineEdit *user4;
  QLineEdit *user5;
  QLineEdit *user6;
  QPushButton *BitBtn1;
  vcl::TOpenDialog *LaunchOpen;

  // user1 .. user6 by number.
  QLineEdit *User(int n) const { return users_.at(size_t(n - 1)); }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void browse(QLineEdit *edit);
  std::array<QLineEdit *, 6> users_{};
};

extern TLAUNCH *LAUNCH;

// Opens a file through the shell with the default verb; the whole texts are handed over. The
// shell's result: above 31 when started.
unsigned RunProgram(const QString &file, const QString &parameters, const QString &directory, int show);

// Gives a speed button a glyph drawn from the first icon of a program file, or the program's own
// icon when the file has none.
void SetButtonIcon(QToolButton *button, const QString &file);

// The program's own icon, the resource "Icon_1".
QImage ProgramIcon();
