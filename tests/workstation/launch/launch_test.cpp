// The launcher in the real start-up: its settings in the settings file, the frame it dresses, the
// programs it starts (real processes, from an argument vector) and the icons it finds for them.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <tuple>
#include <QToolButton>

#include "frame/Umaster.h"
#include "frame/Uprogram.h"
#include "settings/Ulaunch.h"
#include "settings/Uprefs.h"
#include "vcl.h"
#include "vcl_uitest.h"
#include "win.h"

using namespace vcl;

namespace {

// Asks the settings class itself where ProgramIniFile lives, so the tests look at the very file
// TIniFile resolves instead of at a path spelled out twice.
QString iniPath() { return TIniFile(ProgramIniFile).Path(); }

// A file that cannot be opened gives an empty list, so waitFor can poll for output that a started
// program has yet to create. Carriage returns and blank lines are dropped: "a\r\n\r\nb" comes back
// as a and b. A test that cares about the exact bytes has to read the file itself.
QStringList fileLines(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  QStringList lines;
  for (QString line : QString::fromUtf8(f.readAll()).split('\n')) {
    line.remove('\r');
    if (!line.isEmpty())
      lines << line;
  }
  return lines;
}

// Polls the condition while serving Qt's events in slices of at most 20 ms, because a started
// process finishes in its own time. The condition is asked once more after the loop, so one that
// turns true just as the time runs out still counts.
bool waitFor(const std::function<bool()> &done, int ms = 10000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// The assertion leaves this helper alone, not the test that called it; the failure is recorded and
// the caller goes on. An existing file is replaced. The file is closed before it becomes
// executable because Linux refuses to run a file that is still open for writing.
void writeFile(const QString &path, const QByteArray &data, bool executable = false) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  f.write(data);
  f.close();
  if (executable)
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

// Finds the frame's button by its object name, "User2_Icon" for 2, and gives null when there is no
// such child.
QToolButton *managerButton(int n) { return MASTERFORM->findChild<QToolButton *>(QString("User%1_Icon").arg(n)); }

QImage glyphOf(const QToolButton *button) { return button->icon().pixmap(QSize(32, 32)).toImage(); }

// What a button shows for an icon: the icon at the shell's size, stretched over the button.
QImage expectedGlyph(const QImage &icon, const QToolButton *button) {
  // Comparing two QImages compares size and format as well as pixels, so the expected picture is
  // built as 32 by 32 premultiplied ARGB. Whatever the button's contents do not cover stays
  // transparent.
  QImage glyph(32, 32, QImage::Format_ARGB32_Premultiplied);
  glyph.fill(Qt::transparent);
  QPainter p(&glyph);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRect(QPoint(0, 0), button->contentsRect().size()),
              icon.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  return glyph;
}

// The glyph is drawn from the top left corner over the size of the button's contents, so pixel
// (12, 12) and not (16, 16) is taken as its middle. It falls on the icon as long as the contents
// measure at least 13 pixels each way.
QColor centreOf(const QToolButton *button) { return glyphOf(button).pixelColor(12, 12); }

QImage solid(QColor colour) {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

QByteArray icoBytes(QColor colour) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  solid(colour).save(&buffer, "ICO");
  return data;
}

// Low byte first, with anything above 16 bits dropped: 0x14C becomes 4C 01. le32 builds on it by
// writing the low half before the high half, so 0x80000020 becomes 20 00 00 80.
void le16(QByteArray &b, quint32 v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); }
void le32(QByteArray &b, quint32 v) { le16(b, v & 0xFFFF), le16(b, v >> 16); }

// A 32-bit Windows program with one icon group of one icon: headers, one section ".rsrc" holding
// the resource tree (type, name, language) and the two resources.
// An icon as a program holds it: the image of an ICO file's one entry, and the group that lists it
// under the id 1.
struct IconResource {
  QByteArray image, group;
};
IconResource iconResource(QColor colour) {
  const QByteArray ico = icoBytes(colour);
  // An ICO file has a 6-byte header and then a 16-byte entry whose last eight bytes are the
  // image's size and offset. The casts to quint8 keep a byte of 0x80 or more from being
  // sign-extended into the higher ones.
  const quint32 imageSize = quint8(ico[14]) | quint8(ico[15]) << 8 | quint8(ico[16]) << 16 | quint32(quint8(ico[17])) << 24;
  // Two of the offset's four bytes are enough, since a single image follows the header and its one
  // entry at 6 + 16 = 22.
  const quint32 imageOffset = quint8(ico[18]) | quint8(ico[19]) << 8;
  IconResource r{ico.mid(imageOffset, imageSize), {}};
  // The group repeats the ICO header (0, type 1, one image) and the first 12 bytes of the entry.
  // Where the file has a 4-byte offset, the group has the 2-byte resource id 1, which makes it 6 +
  // 12 + 2 = 20 bytes long. Both program builders must store the image under that same id.
  le16(r.group, 0), le16(r.group, 1), le16(r.group, 1);
  r.group.append(ico.mid(6, 12));
  le16(r.group, 1);
  return r;
}

// A 16-bit Windows program: a resource table of two types (icon, group icon) of one resource
// each, the resources aligned to 16 bytes.
QByteArray neWithIcon(QColor colour) {
  const auto [image, group] = iconResource(colour);
  QByteArray ne(0x40, '\0');
  ne[0] = 'M', ne[1] = 'Z';
  // The word at 0x3C of the old DOS header gives the position of the new header, here directly
  // behind it at 0x40.
  ne[0x3C] = 0x40;
  QByteArray header(0x40, '\0');
  header[0] = 'N', header[1] = 'E';
  // The offset counts from the NE header, not from the start of the file: 0x40 + 0x40 puts the
  // table at 0x80.
  header[0x24] = 0x40; // the resource table right after this header
  ne.append(header);
  QByteArray table;
  // The table opens with a shift count. Positions and lengths in it are in units of 1 << 4 = 16
  // bytes, which is why both resources have to start on a multiple of 16.
  le16(table, 4);
  // The image starts at 0x100, well clear of the table, which takes 2 + 2 * 20 + 2 = 44 bytes and
  // ends at 0xAC. The group goes to the next multiple of 16 behind the image: an image of 1000
  // bytes would end at 1256 and put the group at 1264.
  const quint32 imageAt = 0x100, groupAt = (imageAt + quint32(image.size()) + 15) & ~15u;
  for (auto [type, at, size] : {std::tuple{0x8003u, imageAt, quint32(image.size())},
                                std::tuple{0x800Eu, groupAt, quint32(group.size())}}) {
    // The type's own record has its number, the count of its resources and four reserved bytes.
    // The top bit in 0x8003, 0x800E and 0x8001 marks a number, as opposed to the offset of a name.
    le16(table, type), le16(table, 1), le32(table, 0);
    // Positions divide evenly by 16, but lengths are rounded up: the 20-byte group is recorded as
    // 2 units, or 32 bytes.
    le16(table, at >> 4), le16(table, (size + 15) >> 4), le16(table, 0x30), le16(table, 0x8001), le32(table, 0);
  }
  // A type of zero ends the table.
  le16(table, 0);
  ne.append(table);
  ne.append(QByteArray(int(imageAt) - ne.size(), '\0')).append(image);
  ne.append(QByteArray(int(groupAt) - ne.size(), '\0')).append(group);
  return ne;
}

QByteArray peWithIcon(QColor colour) {
  const auto [image, group] = iconResource(colour);

  // The section is loaded at 0x1000 but lies at 0x200 in the file, so a reader has to translate:
  // the icon's address 0x10A0 means file position 0x10A0 - 0x1000 + 0x200 = 0x2A0.
  const quint32 sectionRva = 0x1000, fileOffset = 0x200;
  QByteArray rsrc;
  // A directory header is 16 bytes, and its last two words count the entries by name (none) and by
  // number. With 8 bytes an entry the root takes 16 + 2 * 8 = 0x20 bytes and the others 0x18,
  // which gives the fixed offsets 0x20, 0x38, 0x50 and 0x68 below. Adding an entry anywhere moves
  // all that follows it.
  auto directory = [&](quint32 entries) {
    le32(rsrc, 0), le32(rsrc, 0), le16(rsrc, 0), le16(rsrc, 0), le16(rsrc, 0), le16(rsrc, entries);
  };
  // root (2 entries) at 0, then four directories of one entry each, 24 bytes apiece
  directory(2);
  // The top bit says that the offset leads to another directory. The language entries further down
  // leave it clear, because theirs lead to the data entries.
  le32(rsrc, 3), le32(rsrc, 0x80000000u | 0x20);
  le32(rsrc, 14), le32(rsrc, 0x80000000u | 0x38);
  directory(1); // 0x20: the icon's name
  le32(rsrc, 1), le32(rsrc, 0x80000000u | 0x50);
  directory(1); // 0x38: the group's name
  le32(rsrc, 1), le32(rsrc, 0x80000000u | 0x68);
  directory(1); // 0x50: the icon's language
  le32(rsrc, 0x409), le32(rsrc, 0x80);
  directory(1); // 0x68: the group's language
  le32(rsrc, 0x409), le32(rsrc, 0x90);
  // 0x80, 0x90: the data entries; the data follows at 0xA0
  const quint32 iconAt = 0xA0, groupAt = iconAt + quint32(image.size());
  // Unlike the directory offsets, which count from the start of the section, a data entry has the
  // address in the loaded program, hence the added sectionRva.
  le32(rsrc, sectionRva + iconAt), le32(rsrc, quint32(image.size())), le32(rsrc, 0), le32(rsrc, 0);
  le32(rsrc, sectionRva + groupAt), le32(rsrc, quint32(group.size())), le32(rsrc, 0), le32(rsrc, 0);
  rsrc.append(image).append(group);

  QByteArray pe(0x40, '\0');
  pe[0] = 'M', pe[1] = 'Z';
  pe[0x3C] = 0x40;
  // The length is given because the literal contains zero bytes, at which a plain append would
  // stop. The section name below is padded to its eight bytes in the same way.
  pe.append("PE\0\0", 4);
  le16(pe, 0x14C), le16(pe, 1), le32(pe, 0), le32(pe, 0), le32(pe, 0), le16(pe, 224), le16(pe, 0x102);
  QByteArray optional(224, '\0');
  optional[0] = 0x0B, optional[1] = 0x01;
  optional[92] = 16; // number of directories
  // The directories start at byte 96 of the 32-bit optional header and take 8 bytes each, address
  // then size. Resources are number 2, so theirs is at 112; sixteen of them fill the header
  // exactly, 96 + 16 * 8 = 224.
  const int resourceDir = 96 + 2 * 8;
  for (int i = 0; i < 4; ++i) {
    optional[resourceDir + i] = char((sectionRva >> (8 * i)) & 0xFF);
    optional[resourceDir + 4 + i] = char((quint32(rsrc.size()) >> (8 * i)) & 0xFF);
  }
  pe.append(optional);
  pe.append(".rsrc\0\0\0", 8);
  le32(pe, quint32(rsrc.size())), le32(pe, sectionRva), le32(pe, quint32(rsrc.size())), le32(pe, fileOffset);
  le32(pe, 0), le32(pe, 0), le16(pe, 0), le16(pe, 0), le32(pe, 0);
  // The headers end at 0x40 + 4 + 20 + 224 + 40 = 0x160, and zeros fill the gap up to 0x200, where
  // the section header says the data lies.
  pe.append(QByteArray(int(fileOffset) - pe.size(), '\0'));
  pe.append(rsrc);
  return pe;
}

// Sends the press and the release straight to the widget, so both have been handled when this
// returns and no window system takes part. The release names the left button as its cause but
// lists no button as still held.
void click(QWidget *widget) {
  const QPointF at(5, 5);
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  QCoreApplication::sendEvent(widget, &release);
}

class LaunchTest : public vcl::testing::ScriptedUiTest {
protected:
  void SetUp() override {
    ScriptedUiTest::SetUp();
    // Settings left by an earlier test would change the defaults that the next one expects.
    QFile::remove(iniPath());
    ASSERT_TRUE(dir.isValid());
  }
  void TearDown() override {
    win::setExecProvider(nullptr);
    if (!path.isNull())
      qputenv("PATH", path);
    Application->Finish();
    Application->Reset();
    ScriptedUiTest::TearDown();
  }
  void start() {
    // With runLoop off, RunProgram returns once the start-up is done and the test drives the
    // windows itself. Finish and Reset must come between two starts in one test.
    ASSERT_EQ(veldra::RunProgram({.runLoop = false}), 0);
    ASSERT_NE(LAUNCH, nullptr);
  }
  // "User Item's Setup", with the script's edits made before the OK button closes the form.
  // A box the close shows is scripted by thenExpect.
  void setUp(std::function<void(TLAUNCH &)> edit, const std::function<void()> &thenExpect = {}) {
    // The answers have to be queued before the menu click, since the modal form opens and closes
    // inside that click. The handler gives mrNone and leaves closing the form to the button it has
    // clicked.
    ui.ExpectModal("LAUNCH", [edit](TForm &form) {
      auto &l = static_cast<TLAUNCH &>(form);
      edit(l);
      l.BitBtn1->click();
      return int(mrNone);
    });
    if (thenExpect)
      thenExpect();
    MASTERFORM->SetupPaths1->Click();
  }
  // A program that writes its working folder and its arguments, one a line, into a file.
  QString recorder(const QString &name) {
    const QString path = dir.filePath(name);
    // Quoting "$@" keeps each argument whole, and printf repeats its format for every one of them.
    // The output path is absolute, so the file lands in the test's folder whatever working folder
    // the program gets. Recorders share this one out.txt.
    writeFile(path, "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" > '" + dir.filePath("out.txt").toUtf8() + "'\n", true);
    return path;
  }
  // The desktop's type database, stood in for on PATH: every file is text, and `application`
  // opens text ("" for no program at all).
  void desktopOpensTextWith(const QByteArray &application) {
    const QString bin = dir.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    writeFile(bin + "/xdg-mime",
              "#!/bin/sh\ncase \"$1 $2\" in\n"
              "'query filetype') echo text/plain ;;\n"
              "'query default') [ \"$3\" = text/plain ] && echo '" + application + "' ;;\n"
              "esac\nexit 0\n",
              true);
    if (path.isNull())
      path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ":" + path);
  }
  // Starts are recorded here rather than made: the program, then its arguments.
  void recordStarts() {
    // The result stands for a successful start: as with ShellExecute, a value above 32 is no error
    // code.
    win::setExecProvider([this](const QString &p, const QStringList &args) {
      starts.push_back(QStringList{p} + args);
      return 42u;
    });
  }
  QTemporaryDir dir;
  QByteArray path; // PATH as it was before a stand-in went in front
  std::vector<QStringList> starts;
};

TEST_F(LaunchTest, WithoutSettingsTheUserItemsAreNamedByDefaultAndEveryButtonShowsTheProgramsIcon) {
  start();
  EXPECT_EQ(LAUNCH->ProgramName->text(), "C:\\Dos\\Command.Com");
  EXPECT_EQ(LAUNCH->Parameters->text(), "");
  EXPECT_EQ(LAUNCH->WorkingDirectory->text(), "c:\\");
  for (int n = 1; n <= 6; ++n) {
    const QString name = QString("User Item %1").arg(n);
    EXPECT_EQ(LAUNCH->User(n)->text(), name);
    TMenuItem *items[] = {MASTERFORM->MUser1, MASTERFORM->MUser2, MASTERFORM->MUser3,
                          MASTERFORM->MUser4, MASTERFORM->MUser5, MASTERFORM->MUser6};
    EXPECT_EQ(items[n - 1]->Caption(), name);
    QToolButton *button = managerButton(n);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), name);
    EXPECT_EQ(glyphOf(button), expectedGlyph(ProgramIcon(), button)) << n;
  }
  // Choosing such an item asks the shell for a file of that name, which fails without a word.
  MASTERFORM->MUser1->Click();
  managerButton(6)->click();
  // No box of any kind came up, neither for the menu item nor for the button.
  EXPECT_TRUE(ui.Questions().empty());
}

TEST_F(LaunchTest, ClosingTheSetupWritesTheSectionAndDressesTheFrameAndTheNextRunReadsItBack) {
  const QString ico = dir.filePath("red.ico");
  writeFile(ico, icoBytes(Qt::red));
  start();
  setUp([&](TLAUNCH &l) {
    l.ProgramName->setText("Z:\\usr\\bin\\env");
    l.Parameters->setText("-i  \"two words\"");
    l.WorkingDirectory->setText("C:\\WINDOWS");
    for (int n = 1; n <= 6; ++n)
      l.User(n)->setText(QString("C:\\Tools\\prog%1.exe").arg(n));
    // Overwrites what the loop has just put into item 2, so exactly one item names a file with an
    // icon and its neighbours show the fallback.
    l.user2->setText(win::toWindowsPath(ico));
  });
  EXPECT_FALSE(LAUNCH->Visible());
  const QString icoWin = win::toWindowsPath(ico);
  // The values are stored as typed: the quotes and the double blank in the parameters must
  // survive, or the next run would split them differently.
  EXPECT_EQ(fileLines(iniPath()),
            QStringList({"[MenuItems]", "ShellName=Z:\\usr\\bin\\env", "Parameters=-i  \"two words\"",
                         "WDirectory=C:\\WINDOWS", "User1=C:\\Tools\\prog1.exe", "User2=" + icoWin,
                         "User3=C:\\Tools\\prog3.exe", "User4=C:\\Tools\\prog4.exe", "User5=C:\\Tools\\prog5.exe",
                         "User6=C:\\Tools\\prog6.exe"}));
  // The frame follows at once: caption, hint and icon of item 2 are the icon file's.
  EXPECT_EQ(MASTERFORM->MUser2->Caption(), icoWin);
  EXPECT_EQ(managerButton(2)->toolTip(), icoWin);
  EXPECT_EQ(centreOf(managerButton(2)), QColor(Qt::red));
  EXPECT_EQ(glyphOf(managerButton(3)), expectedGlyph(ProgramIcon(), managerButton(3)));

  // Ends the first run completely, so that what the second start shows can have come from the
  // settings file alone.
  Application->Finish();
  Application->Reset();
  start();
  EXPECT_EQ(LAUNCH->ProgramName->text(), "Z:\\usr\\bin\\env");
  EXPECT_EQ(LAUNCH->Parameters->text(), "-i  \"two words\"");
  EXPECT_EQ(LAUNCH->WorkingDirectory->text(), "C:\\WINDOWS");
  EXPECT_EQ(LAUNCH->user6->text(), "C:\\Tools\\prog6.exe");
  EXPECT_EQ(MASTERFORM->MUser6->Caption(), "C:\\Tools\\prog6.exe");
  EXPECT_EQ(centreOf(managerButton(2)), QColor(Qt::red));
}

TEST_F(LaunchTest, ASettingsFileThatCannotBeWrittenIsReportedAndTheSetupStillCloses) {
  start();
  ASSERT_TRUE(QDir().mkpath(iniPath())); // a folder where the file should be
  setUp([](TLAUNCH &l) { l.user1->setText("C:\\Tools\\new.exe"); },
        [&] { ui.ExpectException("Unable to write to veldra.INI"); });
  EXPECT_FALSE(LAUNCH->Visible());
  // The edit that could not be saved is not kept in memory either: form and frame both show the
  // old name again.
  EXPECT_EQ(LAUNCH->user1->text(), "User Item 1");
  EXPECT_EQ(MASTERFORM->MUser1->Caption(), "User Item 1");
  // The removal in SetUp deletes files, not folders, so this one would stay in the way of later
  // tests.
  QDir(iniPath()).removeRecursively();
}

TEST_F(LaunchTest, AClickIntoAFileEditBrowsesAndCancellingKeepsTheText) {
  start();
  const QString filter = "Exe's *.Exe|*.Exe|All  files *.*|*.*";
  ui.ExpectOpen("Z:\\usr\\bin\\env");
  click(LAUNCH->user4);
  EXPECT_EQ(LAUNCH->user4->text(), "Z:\\usr\\bin\\env");
  ASSERT_FALSE(ui.Questions().empty());
  EXPECT_EQ(ui.Questions().back().filter, filter);
  EXPECT_TRUE(LAUNCH->LaunchOpen->Options & ofFileMustExist);
  // An empty answer stands for a cancelled dialog.
  ui.ExpectOpen("");
  click(LAUNCH->ProgramName);
  EXPECT_EQ(LAUNCH->ProgramName->text(), "C:\\Dos\\Command.Com");
  // The parameters and the working folder are typed, never browsed.
  click(LAUNCH->Parameters);
  click(LAUNCH->WorkingDirectory);
  EXPECT_EQ(ui.Questions().size(), 2u);
}

TEST_F(LaunchTest, ShellOutHandsEveryParameterOverAsItStandsAndRunsNothingElse) {
  start();
  // The program's own file name contains a semicolon and a command. If a shell ever saw the path,
  // it would create pwned1.
  const QString program = recorder("rec;touch pwned1");
  setUp([&](TLAUNCH &l) {
    l.ProgramName->setText(win::toWindowsPath(program));
    l.Parameters->setText("\"two words\" say\\\"hi\\\" \"in \"\"quotes\"\"\" $(touch pwned2) `touch pwned3` ; touch "
                          "pwned4 | x > y && z");
    l.WorkingDirectory->setText(win::toWindowsPath(dir.path()));
  });
  MASTERFORM->DosShell1->Click();
  // Waits for the full count, the working folder plus 16 words, because the file exists before the
  // program has finished writing it.
  ASSERT_TRUE(waitFor([&] { return fileLines(dir.filePath("out.txt")).size() == 17; }));
  EXPECT_EQ(fileLines(dir.filePath("out.txt")),
            QStringList({dir.path(), "two words", "say\"hi\"", "in \"quotes\"", "$(touch", "pwned2)", "`touch",
                         "pwned3`", ";", "touch", "pwned4", "|", "x", ">", "y", "&&", "z"}));
  // The working folder is the test's own, so a command run by a shell would have left its file
  // here, and a redirection would have left y.
  for (int n = 1; n <= 4; ++n)
    EXPECT_FALSE(QFile::exists(dir.filePath(QString("pwned%1").arg(n)))) << n;
  EXPECT_FALSE(QFile::exists(dir.filePath("y")));
}

// The parameters split as a Windows program's start-up splits its command line.
TEST(CommandLine, SplitsAtBlanksOutsideQuotesWithTheBackslashRulesBeforeQuotes) {
  const std::pair<QString, QStringList> cases[] = {
      {"", {}},
      {"  a   b  ", {"a", "b"}},
      {"\"\"", {""}},
      {"\"a b\"c d", {"a bc", "d"}},
      {"C:\\dir\\file.txt", {"C:\\dir\\file.txt"}},
      {"\"C:\\My Dir\\\\\" next", {"C:\\My Dir\\", "next"}},
      {"a\\\"b", {"a\"b"}},
      {"a\\\\\\\"b", {"a\\\"b"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"\"open", {"open"}},
  };
  for (const auto &[line, words] : cases)
    EXPECT_EQ(win::splitCommandLine(line), words) << line.toStdString();
}

TEST_F(LaunchTest, ShellOutThatCannotStartShowsTheCodeAndAUserItemStaysSilent) {
  start();
  writeFile(dir.filePath("plain.exe"), "no program\n", true);
  struct Case {
    QString program, directory;
    unsigned code;
  };
  // The codes are those of Windows: 2 for a file not found, 3 for a folder not found, 11 for a
  // file that is no program. The third case has a program that exists, so the missing working
  // folder alone decides its code.
  const Case cases[] = {
      {"C:\\nothing\\here.exe", "c:\\", 2},
      {"missing;touch pwned", win::toWindowsPath(dir.path()), 2},
      {"Z:\\usr\\bin\\env", "C:\\no such folder", 3},
      {win::toWindowsPath(dir.filePath("plain.exe")), "c:\\", 11},
      {"", "c:\\", 2},
  };
  for (const Case &c : cases) {
    setUp([&](TLAUNCH &l) {
      l.ProgramName->setText(c.program);
      l.WorkingDirectory->setText(c.directory);
      l.user1->setText(c.program);
    });
    // One box is queued for three attempts. Shell Out uses it up, and the menu item and the button
    // with the same program must then show none.
    ui.ExpectMessage("Could not Execute Requested file - " + c.program + ". Error Code - " + QString::number(c.code));
    MASTERFORM->DosShell1->Click();
    EXPECT_EQ(ui.Questions().back().caption, MsgDlgCaption(mtError));
    MASTERFORM->MUser1->Click();
    managerButton(1)->click();
    EXPECT_EQ(ui.Pending(), 0);
  }
  EXPECT_FALSE(QFile::exists(dir.filePath("pwned")));
}

TEST_F(LaunchTest, ADocumentOpensWithTheDesktopsOpenerAndUserProgramsGetNoParameters) {
  start();
  desktopOpensTextWith("editor.desktop");
  const QString document = dir.filePath("notes of mine.txt");
  writeFile(document, "text\n");
  const QString program = recorder("rec");
  recordStarts();
  setUp([&](TLAUNCH &l) {
    l.ProgramName->setText(win::toWindowsPath(document));
    l.Parameters->setText("-never -given");
    l.user3->setText(win::toWindowsPath(program));
  });
  MASTERFORM->DosShell1->Click();
  MASTERFORM->MUser3->Click();
  managerButton(3)->click();
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_TRUE(starts[0][0].endsWith("/xdg-open"));
  // The blanks in the document's name do not split it, and the parameters typed for Shell Out are
  // not handed to the opener.
  EXPECT_EQ(starts[0].mid(1), QStringList{document});
  EXPECT_EQ(starts[1], QStringList{program});
  EXPECT_EQ(starts[2], QStringList{program});
}

TEST_F(LaunchTest, ButtonsShowTheIconOfTheProgramFileOrOfItsDesktopEntryElseTheProgramsOwn) {
  const QString pe = dir.filePath("tool.exe"), ne = dir.filePath("OLDTOOL.EXE"), script = recorder("quiet-tool"), listed = recorder("listed-tool");
  writeFile(pe, peWithIcon(Qt::green));
  writeFile(ne, neWithIcon(Qt::yellow));
  // This is the user's applications folder and not the temporary one, so the entry has to be
  // removed by hand at the end.
  const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
  ASSERT_TRUE(QDir().mkpath(applications));
  const QString png = dir.filePath("blue.png");
  ASSERT_TRUE(solid(Qt::blue).save(png));
  writeFile(applications + "/listed.desktop", "[Desktop Entry]\nType=Application\nName=Listed\nExec=\"" +
                                                  listed.toUtf8() + "\" %F\nIcon=" + png.toUtf8() + "\n");
  const QString broken = dir.filePath("broken.exe");
  // The cut comes 0x10 bytes into the section: the headers promise a resource tree, but the data
  // stops after the root directory's header, before its first entry.
  writeFile(broken, peWithIcon(Qt::green).left(0x210));
  start();
  setUp([&](TLAUNCH &l) {
    l.user1->setText(win::toWindowsPath(pe));
    l.user2->setText(win::toWindowsPath(listed));
    l.user3->setText(script);
    l.user4->setText(broken);
    l.user5->setText(win::toWindowsPath(dir.filePath("oldtool.exe")));
    l.user6->setText(dir.filePath("blue.png"));
  });
  EXPECT_EQ(centreOf(managerButton(1)), QColor(Qt::green));
  EXPECT_EQ(centreOf(managerButton(2)), QColor(Qt::blue));
  EXPECT_EQ(centreOf(managerButton(5)), QColor(Qt::yellow)) << "found without regard to case";
  // Item 3 is a script without a desktop entry, item 4 the cut program, and item 6 a picture,
  // which is not taken as an icon although an ICO file is.
  for (int n : {3, 4, 6})
    EXPECT_EQ(glyphOf(managerButton(n)), expectedGlyph(ProgramIcon(), managerButton(n))) << n;
  QFile::remove(applications + "/listed.desktop");
}

// xdg-open would start and fail out of sight: a type that no program opens is Shell Out's error.
TEST_F(LaunchTest, ShellOutOfADocumentNoProgramOpensShowsCode31AndStartsNothing) {
  start();
  desktopOpensTextWith("");
  const QString document = dir.filePath("notes.txt");
  writeFile(document, "text\n");
  recordStarts();
  setUp([&](TLAUNCH &l) {
    l.ProgramName->setText(win::toWindowsPath(document));
    l.user1->setText(win::toWindowsPath(document));
  });
  ui.ExpectMessage("Could not Execute Requested file - " + win::toWindowsPath(document) + ". Error Code - 31");
  MASTERFORM->DosShell1->Click();
  EXPECT_EQ(ui.Questions().back().caption, MsgDlgCaption(mtError));
  MASTERFORM->MUser1->Click();
  EXPECT_EQ(ui.Pending(), 0);
  EXPECT_TRUE(starts.empty());
}

// What the setup's edits hold goes into the settings file on one line each and comes back whole:
// a paste with line breaks, a path far past 255 characters, an old path in Latin-1 left untouched.
TEST_F(LaunchTest, TheSetupsPathsSurviveTheSettingsFileByteForByte) {
  const QByteArray longPath = "Z:\\" + QByteArray(300, 'd') + "\\tool";
  // The byte FC on its own is not valid UTF-8, so decoding the line as such and writing it back
  // would change it.
  const QByteArray latin1 = "C:\\Programme\\M\xfcller\\Bild.exe";
  {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(iniPath()).absolutePath()));
    QFile f(iniPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[MenuItems]\r\nUser1=" + longPath + "\r\nUser2=" + latin1 + "\r\n");
  }
  start();
  // The path has 3 + 300 + 5 = 308 characters; a fixed buffer of 255 would cut it short here.
  EXPECT_EQ(LAUNCH->user1->text().size(), longPath.size());
  EXPECT_EQ(MASTERFORM->MUser1->Caption().size(), longPath.size());
  const struct {
    QLineEdit *edit;
    const char *pasted, *holds;
  } pastes[] = {
      {LAUNCH->ProgramName, "C:\\Tools\\shell.exe\n[DisplayOptions]\nAssignmode=0\n", "C:\\Tools\\shell.exe [DisplayOptions] Assignmode=0"},
      {LAUNCH->Parameters, "-a\r\n-b", "-a -b"},
      {LAUNCH->user3, "\nC:\\Tools\\three.exe\r\n", "C:\\Tools\\three.exe"},
  };
  setUp([&](TLAUNCH &) {
    for (const auto &p : pastes) {
      // Goes through the clipboard because setText would bypass what the edit does with a paste.
      QApplication::clipboard()->setText(p.pasted);
      p.edit->clear();
      p.edit->paste();
    }
  });
  for (const auto &p : pastes)
    EXPECT_EQ(p.edit->text(), p.holds) << p.pasted;
  QFile f(iniPath());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Keys already in the file keep their place and their line, and new ones follow in the order the
  // setup writes them. User1 and User2 therefore stay in front of ShellName and do not appear
  // twice.
  EXPECT_EQ(f.readAll(), "[MenuItems]\r\nUser1=" + longPath + "\r\nUser2=" + latin1 +
                             "\r\nShellName=C:\\Tools\\shell.exe [DisplayOptions] Assignmode=0\r\nParameters=-a -b"
                             "\r\nWDirectory=c:\\\r\nUser3=C:\\Tools\\three.exe\r\nUser4=User Item 4\r\n"
                             "User5=User Item 5\r\nUser6=User Item 6\r\n");
}

} // namespace
