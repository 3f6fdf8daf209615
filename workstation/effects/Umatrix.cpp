/*
 * Lets the user type a 3 x 3 or 5 x 5 kernel with three factors, hands it to the imaging kit for
 * the active image, and saves or loads the typed texts. The tab page on show, 0 for small and 1
 * for large, decides which grid is applied or saved; on loading, the file's extension decides.
 * Applying goes from the edits through Kernel3x3 or Kernel5x5 to the kit, while files carry the
 * edits' texts and leave the kernels alone. The helpers throw, and the methods that read, apply,
 * save and load catch and pass the failure to ReportMatrixFailure.
 */
#include "effects/Umatrix.h"
#include "forms/Upin.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include "frame/Umaster.h"
#include "host.h"
#include "image/Udisplay.h"
#include "image/Ufileio.h"
#include "image/Uikbind.h"
#include "image/Upicbuf.h"
#include "image/Uroutine.h"
#include "win.h"

using namespace vcl;

Tmatrix *matrix = nullptr;
std::array<int16_t, 9> Kernel3x3{};
std::array<int16_t, 25> Kernel5x5{};

namespace {

// The order of the two pairs matters: saving and loading choose FilterIndex 1 for the 3 x 3 grid
// and 2 for the 5 x 5 grid.
const QString MatrixFilter = QStringLiteral("3 x 3 Matrix|*.MA3|5 x 5 Matrix|*.MA5");
const QString AquaStyle = QStringLiteral("QLineEdit { background-color: #00ffff; }");

// A value outside 16 bits keeps its low 16 bits, read as signed: the kit takes 16-bit entries.
int16_t Low16(int value) { return int16_t(uint16_t(uint32_t(value) & 0xFFFFu)); }

// A text that is no number leaves here as an exception. A number too large is not refused but
// wrapped: 40000 becomes -25536 and 70000 becomes 4464.
int16_t EditValue(const QLineEdit *edit) { return Low16(StrToInt(edit->text())); }

// The start text 1 makes an untouched grid a kernel of ones; the constructor then gives the
// factors start texts of their own.
QLineEdit *aquaEdit(QWidget *parent, const QString &name) {
  auto *e = new QLineEdit("1", parent);
  e->setObjectName(name);
  e->setStyleSheet(AquaStyle);
  return e;
}

// The texts of the designer's apply and grid readers, by the kind of failure.
void ReportMatrixFailure(std::exception_ptr e, const QString &other) {
  // Throwing the stored exception again lets the catch clauses sort it by type. The pointer must
  // hold an exception, so call this from inside a catch block with std::current_exception().
  try {
    std::rethrow_exception(e);
  } catch (const vbx::EVBXError &x) {
    ReportError("Matrix Error. " + x.message());
  } catch (const EConvertError &x) {
    ReportError("Matrix Element Conversion Error. Non Valid Input. " + x.Message());
  } catch (...) {
    ReportError(other);
  }
}

// The extension alone names a matrix file's layout, in any case, as it names an image file's type:
// a folder called after one layout changes nothing.
bool NamesSmallGrid(const QString &path) { return ExtensionOf(path) == QLatin1String("ma3"); }
bool NamesLargeGrid(const QString &path) { return ExtensionOf(path) == QLatin1String("ma5"); }

QString LinuxPathOf(const QString &path) {
  QString error;
  const QString linux = win::toLinuxPath(path, &error);
  // An empty result and an error text each count as failure, so callers get a usable path or an
  // exception.
  if (linux.isEmpty() || !error.isEmpty())
    throw Exception(error.isEmpty() ? "no such path" : error);
  return linux;
}

// The first count lines of a matrix file, each cut to 255 characters; past the end of the file the
// lines are empty. A line ends at CR, LF or CR LF. Only what the lines need is read, so a huge
// file costs no more than a small one; a NUL or a line longer than any edit could have written
// means the file is no matrix file, and nothing of it is used.
QStringList ReadMatrixLines(QFile &file, int count) {
  // A character takes at most four bytes in UTF-8, so 1020 bytes hold at least 255 of them. One
  // cut in half at that limit lies past the 255 that endLine keeps.
  constexpr qsizetype MaxKept = 255 * 4;       // bytes of 255 characters
  constexpr qsizetype MaxLine = 1024 * 1024;   // far beyond what an edit can hold
  QStringList lines;
  QByteArray line;
  // Counts every byte of the line, while line itself stops growing at MaxKept; the MaxLine test
  // needs the full count.
  qsizetype length = 0;
  // Lives outside the read loop so that a CR at the end of one chunk and its LF at the start of
  // the next still make one line end.
  bool pendingCR = false;
  char chunk[64 * 1024];
  const auto endLine = [&] {
    lines << QString::fromUtf8(line).left(255);
    line.clear();
    length = 0;
  };
  while (lines.size() < count) {
    const qint64 got = file.read(chunk, sizeof chunk);
    if (got < 0)
      throw Exception(file.errorString());
    if (got == 0)
      break;
    for (qint64 i = 0; i < got && lines.size() < count; ++i) {
      const char c = chunk[i];
      // The line was already ended at its CR, so an LF right after it is dropped. With "1", CR,
      // CR, LF, "2" the lines are "1", an empty one and "2".
      if (pendingCR) {
        pendingCR = false;
        if (c == '\n')
          continue;
      }
      if (c == '\r' || c == '\n') {
        pendingCR = c == '\r';
        endLine();
        continue;
      }
      if (c == '\0' || ++length > MaxLine)
        throw Exception("not a matrix file");
      if (line.size() < MaxKept)
        line += c;
    }
  }
  // A file that ends with a line end has length 0 here and gains no extra line.
  if (lines.size() < count && length > 0)
    endLine(); // the last line without a line end
  // The caller indexes the list up to count without a check, so it must be full even for an empty
  // file.
  while (lines.size() < count)
    lines << QString();
  return lines;
}

} // namespace

Tmatrix::Tmatrix() {
  SetName("matrix");
  SetCaption("Matix Filters");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetClientSize(300, 260);
  QWidget *c = Client();

  MatrixSize = new QTabWidget(c);
  MatrixSize->setObjectName("MatrixSize");
  MatrixSize->setGeometry(8, 8, 200, 200);
  auto *page3 = new QWidget;
  auto *page5 = new QWidget;
  // The page order is relied on elsewhere: index 0 means the 3 x 3 grid wherever currentIndex() is
  // tested.
  MatrixSize->addTab(page3, "3 * 3");
  MatrixSize->addTab(page5, "5 * 5");
  for (int r = 0; r < 3; ++r)
    for (int col = 0; col < 3; ++col) {
      QLineEdit *e = aquaEdit(page3, QString("m3%1%2").arg(r).arg(col));
      e->setGeometry(10 + col * 52, 10 + r * 30, 46, 24);
      // Row by row, the order of the kernel and of the file's lines: row 1, column 2 is "m312" at
      // index 5.
      m3[size_t(r * 3 + col)] = e;
    }
  for (int r = 0; r < 5; ++r)
    for (int col = 0; col < 5; ++col) {
      QLineEdit *e = aquaEdit(page5, QString("m5%1%2").arg(r).arg(col));
      e->setGeometry(6 + col * 37, 6 + r * 30, 34, 24);
      m5[size_t(r * 5 + col)] = e;
    }
  MatrixSize->setCurrentIndex(1);

  // Each row carries the address of the member it fills, so one loop can build the edits and set
  // the pointers. The rows lie 40 pixels apart: the Offset label is at 100 and its edit at 118.
  const struct {
    const char *label;
    const char *name;
    const char *start;
    QLineEdit **edit;
  } factors[] = {{"Scale ", "ScaleFactor", "1", &ScaleFactor},
                 {"Norm ", "NormFactor", "-1", &NormFactor},
                 {"Offset ", "Offsetfactor", "0", &Offsetfactor}};
  for (int i = 0; i < 3; ++i) {
    (new TLabel(c, QString("Label%1").arg(i + 1), factors[i].label))->setGeometry(216, 20 + i * 40, 60, 18);
    QLineEdit *e = aquaEdit(c, factors[i].name);
    e->setText(factors[i].start);
    e->setGeometry(216, 38 + i * 40, 60, 22);
    *factors[i].edit = e;
  }

  ApplyMatrix = SpeedButton(c, "ApplyMatrix", "Apply Filter to Image", "Apply");
  SaveMatrix = SpeedButton(c, "SaveMatrix", "Save the 'Visible' Matrix to Disk", "Save");
  LoadMatrix = SpeedButton(c, "LoadMatrix", "Load Matrix from Disk. Size as Visible Grid.", "Load");
  ExitMatrix = SpeedButton(c, "ExitMatrix", "Exit Matrix Form", "Exit");
  int x = 8;
  for (QToolButton *b : {ApplyMatrix, SaveMatrix, LoadMatrix, ExitMatrix}) {
    b->setGeometry(x, 222, 50, 30);
    x += 56;
  }
  vcl::connect(ApplyMatrix, &QToolButton::clicked, this, [this] { ApplyMatrixClick(); });
  vcl::connect(SaveMatrix, &QToolButton::clicked, this, [this] { SaveMatrixClick(); });
  vcl::connect(LoadMatrix, &QToolButton::clicked, this, [this] { LoadMatrixClick(); });
  vcl::connect(ExitMatrix, &QToolButton::clicked, this, [this] { ExitMatrixClick(); });

  Matrixpopup = new TPopupMenu(this, "Matrixpopup");
  const TPinItems pins = WirePinPopup(this, c, Matrixpopup, "PinDisplaytoForeground", "PinDisplaytoBackground",
                                      [this] { PinDisplaytoForegroundClick(); },
                                      [this] { PinDisplaytoBackgroundClick(); });
  PinDisplaytoForeground = pins.front;
  PinDisplaytoBackground = pins.back;

  MatrixSave = new TSaveDialog(this, "MatrixSave");
  MatrixSave->Title = "Matrix Save As";
  MatrixSave->Filter = MatrixFilter;
  MatrixSave->Options = ofOverwritePrompt | ofPathMustExist;
  MatrixLoad = new TOpenDialog(this, "MatrixLoad");
  MatrixLoad->Title = "Matrix Disk Control";
  MatrixLoad->Filter = MatrixFilter;
  MatrixLoad->Options = ofOverwritePrompt | ofPathMustExist;
}

// Writes straight into the kernel, so a bad text at index 4 leaves entries 0 to 3 new and the
// others as they were. The failure is reported here and not passed on to the caller.
void Tmatrix::readKernel(const QLineEdit *const *edits, int count, int16_t *kernel) {
  try {
    for (int i = 0; i < count; ++i)
      kernel[i] = EditValue(edits[i]);
  } catch (...) {
    ReportMatrixFailure(std::current_exception(), "System Error.");
  }
}

void Tmatrix::ReadKernel3x3() { readKernel(m3.data(), 9, Kernel3x3.data()); }
void Tmatrix::ReadKernel5x5() { readKernel(m5.data(), 25, Kernel5x5.data()); }

void Tmatrix::ApplyMatrixClick() {
  try {
    if (!MASTERFORM || MASTERFORM->MDIChildCount() == 0)
      return;
    // Local to the try block, so on a failure it is destroyed before the catch below shows its
    // message.
    const TBusyCursor busy;
    const bool small = MatrixSize->currentIndex() == 0;
    if (small)
      ReadKernel3x3();
    else
      ReadKernel5x5();
    // A factor that is no number throws here, before the kit is called, and the image stays as it
    // is.
    const int16_t scale = EditValue(ScaleFactor);
    const int16_t norm = EditValue(NormFactor);
    const int16_t offset = EditValue(Offsetfactor);
    TDISPLAY *window = ActiveImage();
    if (!window)
      throw Exception("no image window");
    // The size and the pointer must be chosen by the same flag: the kit gets a bare pointer and
    // learns only from 3 or 5 how many entries follow.
    ImagingKit.ikMatrixFilter(window->PicBuf1->ControlHandle(), small ? 3 : 5,
                              small ? Kernel3x3.data() : Kernel5x5.data(), scale, norm, offset);
  } catch (...) {
    ReportMatrixFailure(std::current_exception(), "System Error.");
  }
}

void Tmatrix::WriteMatrixFile() {
  try {
    const bool small = MatrixSize->currentIndex() == 0;
    MatrixSave->FilterIndex = small ? 1 : 2;
    if (!MatrixSave->Execute())
      return;
    const QString path = MatrixSave->FileName;
    // ReadMatrixFile picks the grid by extension alone, so a small grid saved under the other
    // extension would come back in the wrong edits.
    if (small && !NamesSmallGrid(path)) {
      ReportError("Warning. Non Valid file Extension - Must be .MA3 - File Not Saved.");
      return;
    }
    if (!small && !NamesLargeGrid(path)) {
      ReportError("Warning. Non Valid file Extension - Must be .MA5 - File Not Saved.");
      return;
    }
    // The texts go out as typed, with no test that they are numbers: 9 + 3 = 12 lines for the
    // small grid, 25 + 3 = 28 for the large one.
    QStringList lines;
    for (const QLineEdit *e : small ? std::vector<QLineEdit *>(m3.begin(), m3.end())
                                    : std::vector<QLineEdit *>(m5.begin(), m5.end()))
      lines << e->text();
    lines << ScaleFactor->text() << NormFactor->text() << Offsetfactor->text();
    QByteArray data;
    for (const QString &line : lines)
      data += line.toUtf8() + "\r\n";
    // Opening empties an existing file, so the path is checked and the whole content gathered
    // before that.
    QFile file(LinuxPathOf(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      throw Exception(file.errorString());
    // Buffered bytes may reach the disk only at close, so the file's error is asked for after it,
    // besides the count of bytes taken.
    const bool written = file.write(data) == data.size();
    file.close(); // also after a failed write
    if (!written || file.error() != QFileDevice::NoError)
      throw Exception(file.errorString());
  } catch (...) {
    ReportMatrixFailure(std::current_exception(), "System I/O Error.");
  }
}

void Tmatrix::ReadMatrixFile() {
  try {
    MatrixLoad->FilterIndex = MatrixSize->currentIndex() == 0 ? 1 : 2;
    if (!MatrixLoad->Execute())
      return;
    const QString path = MatrixLoad->FileName;
    // The name chosen in the dialog decides, not the page on show; any extension other than ma3
    // fills the 5 x 5 edits.
    const bool small = NamesSmallGrid(path);
    std::vector<QLineEdit *> edits = small ? std::vector<QLineEdit *>(m3.begin(), m3.end())
                                           : std::vector<QLineEdit *>(m5.begin(), m5.end());
    // Must match the order in which WriteMatrixFile puts them: the cells, then scale, norm and
    // offset.
    edits.insert(edits.end(), {ScaleFactor, NormFactor, Offsetfactor});
    QFile file(LinuxPathOf(path));
    if (!file.open(QIODevice::ReadOnly))
      throw Exception(file.errorString());
    // All lines are read before the first edit changes, so a file that cannot be read or is
    // refused leaves the grid untouched. A short file empties the edits it has no lines for.
    const QStringList lines = ReadMatrixLines(file, int(edits.size()));
    for (size_t i = 0; i < edits.size(); ++i)
      edits[i]->setText(lines[qsizetype(i)]);
  } catch (...) {
    ReportMatrixFailure(std::current_exception(), "System I/O Error.");
  }
}

void Tmatrix::SaveMatrixClick() {
  try {
    WriteMatrixFile();
  } catch (...) {
    ReportMatrixFailure(std::current_exception(), "System I/O Error.");
  }
}

void Tmatrix::LoadMatrixClick() {
  try {
    ReadMatrixFile();
  } catch (...) {
    ReportMatrixFailure(std::current_exception(), "System I/O Error.");
  }
}

// The form is only hidden, so its texts are still there when it is shown again.
void Tmatrix::ExitMatrixClick() { Hide(); }

void Tmatrix::PinDisplaytoForegroundClick() { PinForm(this, {PinDisplaytoForeground, PinDisplaytoBackground}, true); }

void Tmatrix::PinDisplaytoBackgroundClick() { PinForm(this, {PinDisplaytoForeground, PinDisplaytoBackground}, false); }
