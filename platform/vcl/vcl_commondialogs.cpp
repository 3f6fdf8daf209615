/*
 * Carries a TOpenDialog's settings into a Qt file dialog and the answer back, and builds a font
 * dialog with a colour list. SetUpFileDialog comes before the dialog runs, TakeFileDialogAnswer
 * after it; paths turn from Windows to Linux form going in and back coming out. The file dialog's
 * icons and type texts come from one shared provider. The font dialog holds its choices in its
 * child widgets, where SelectedFont and SelectedColor read them.
 */
#include "vcl_commondialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QKeyEvent>
#include <QMimeDatabase>
#include <QPixmap>
#include <QVBoxLayout>
#include <algorithm>

#include "vcl_dialogs.h"
#include "win.h"

namespace vcl {

TNameOnlyIconProvider::TNameOnlyIconProvider() {
  // Folders may carry icons of their own in files inside them; those are contents too.
  setOptions(DontUseCustomDirectoryIcons);
}

QIcon TNameOnlyIconProvider::icon(const QFileInfo &info) const {
  if (info.isDir() || info.isRoot())
    return QFileIconProvider::icon(info.isRoot() ? Drive : Folder);
  // MatchExtension goes by the name passed in, so the file is not opened; an unknown extension
  // gives the default type.
  const QMimeType type = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
  const QIcon themed = QIcon::fromTheme(type.iconName());
  return themed.isNull() ? QFileIconProvider::icon(File) : themed;
}

QString TNameOnlyIconProvider::type(const QFileInfo &info) const {
  // A pipe, socket or device is neither a folder nor a regular file; the last test sends it to the
  // base class.
  if (info.isDir() || info.isRoot() || !info.isFile())
    return QFileIconProvider::type(info); // no content is read for these
  const QMimeType type = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
  return type.comment().isEmpty() ? type.name() : type.comment();
}

TNameOnlyIconProvider *NameOnlyIconProvider() {
  // Built at the first call and kept until the program ends, because QFileDialog does not own the
  // provider it is given.
  static TNameOnlyIconProvider names;
  return &names;
}

namespace {

QString linuxDir(const QString &dir) { return dir.isEmpty() ? QString() : win::toLinuxPath(dir); }

} // namespace

void SetUpFileDialog(QFileDialog &dlg, const TOpenDialog &d, bool save) {
  // Qt's own dialog, whose file lister takes the provider below; a desktop's dialog has a lister
  // of its own that the program cannot keep from reading files.
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setIconProvider(NameOnlyIconProvider());
  dlg.setWindowTitle(d.Title);
  if (!d.InitialDir.isEmpty())
    dlg.setDirectory(linuxDir(d.InitialDir));
  dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving must accept a name that does not exist yet, so ofFileMustExist counts only when
  // opening.
  dlg.setFileMode(save || !(d.Options & ofFileMustExist) ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (save && !(d.Options & ofOverwritePrompt))
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
  const QStringList filters = QtNameFilters(d.Filter);
  if (!filters.isEmpty()) {
    dlg.setNameFilters(filters);
    // The dialog keeps the names with their blanks simplified: the index is chosen among its own.
    const QStringList shown = dlg.nameFilters();
    // FilterIndex counts from 1, the list from 0: with three filters, 0 is raised to 1 and picks
    // entry 0, and 9 is lowered to 3 and picks entry 2.
    dlg.selectNameFilter(shown.value(std::clamp(d.FilterIndex, 1, int(shown.size())) - 1));
  }
  if (!d.DefaultExt.isEmpty())
    dlg.setDefaultSuffix(d.DefaultExt);
  // Comes after setDirectory: a name with an absolute path moves the dialog to its own folder,
  // over InitialDir.
  if (!d.FileName.isEmpty())
    dlg.selectFile(win::toLinuxPath(d.FileName));
}

bool TakeFileDialogAnswer(const QFileDialog &dlg, TOpenDialog &d) {
  const QStringList files = dlg.selectedFiles();
  // d is still untouched here, so a false answer leaves the component as it was.
  if (files.isEmpty())
    return false;
  d.FileName = win::toWindowsPath(files.first());
  const int index = int(dlg.nameFilters().indexOf(dlg.selectedNameFilter()));
  if (index >= 0)
    d.FilterIndex = index + 1;
  return true;
}

namespace {

struct NamedColour {
  const char *name;
  TColor colour;
};
constexpr NamedColour FontColours[] = {
    {"Black", clBlack}, {"Maroon", clMaroon}, {"Green", clGreen}, {"Olive", clOlive},     {"Navy", clNavy},
    {"Purple", clPurple}, {"Teal", clTeal}, {"Gray", clGray},     {"Silver", clSilver},   {"Red", clRed},
    {"Lime", clLime},   {"Yellow", clYellow}, {"Blue", clBlue},   {"Fuchsia", clFuchsia}, {"Aqua", clAqua},
    {"White", clWhite}};

QIcon swatch(TColor colour) {
  QPixmap p(16, 12);
  p.fill(ToQColor(colour));
  return QIcon(p);
}

} // namespace

TFontColorDialog::TFontColorDialog(const QFont &font, TColor colour, QWidget *parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Font"));
  font_ = new QFontDialog(font, this);
  // Only Qt's own dialog can sit inside this one, made a plain child by Qt::Widget. It shows no
  // buttons because Ok and Cancel below answer for font and colour together.
  font_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
  font_->setWindowFlags(Qt::Widget);
  font_->installEventFilter(this);
  colours_ = new QComboBox(this);
  colours_->setObjectName(QStringLiteral("Color"));
  for (const NamedColour &c : FontColours)
    colours_->addItem(swatch(c.colour), QLatin1String(c.name), QVariant::fromValue(uint(c.colour)));
  // The lookup uses uint, the type the items were stored with. The table fills indices 0 to 15;
  // any other colour is appended at 16 and chosen, so accepting without a change returns the
  // colour given.
  int chosen = colours_->findData(QVariant::fromValue(uint(colour)));
  if (chosen < 0) {
    colours_->addItem(swatch(colour), QStringLiteral("Custom"), QVariant::fromValue(uint(colour)));
    chosen = colours_->count() - 1;
  }
  colours_->setCurrentIndex(chosen);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto *colourRow = new QFormLayout;
  colourRow->addRow(QStringLiteral("&Color:"), colours_);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(font_);
  layout->addLayout(colourRow);
  layout->addWidget(buttons);
}

// Return and Escape inside the font part answer this dialog: left to the part, a dialog of its
// own, Escape would hide it within this one and Return would do nothing.
bool TFontColorDialog::eventFilter(QObject *watched, QEvent *event) {
  if (watched == font_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      accept();
      return true;
    }
    if (key == Qt::Key_Escape) {
      reject();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

QFont TFontColorDialog::SelectedFont() const { return font_->currentFont(); }

TColor TFontColorDialog::SelectedColor() const { return TColor(colours_->currentData().toUInt()); }

} // namespace vcl
