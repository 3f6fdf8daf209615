#include "settings/Uprefs.h"
#include "image/Upicbuf.h"

#include <QApplication>
#include <QEvent>
#include <QToolTip>
#include <QVBoxLayout>

using namespace vcl;

TPREFERENCES *PREFERENCES = nullptr;

QString DefaultUserItem(int n) { return QStringLiteral("User Item %1").arg(n); }

// ---- tooltips, program-wide ----

namespace {

// Sits in front of every widget of the program and swallows the requests to show a tooltip
// while tooltips are off.
class HintGate : public QObject {
public:
  bool show = true;
  bool eventFilter(QObject *, QEvent *e) override {
    if (!show && e->type() == QEvent::ToolTip)
      return true;
    return false;
  }
};

HintGate *hintGate() {
  static QPointer<HintGate> gate;
  if (!gate && QCoreApplication::instance()) {
    gate = new HintGate;
    gate->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(gate);
  }
  return gate;
}

} // namespace

void SetApplicationShowHint(bool show) {
  if (HintGate *gate = hintGate())
    gate->show = show;
  if (!show)
    QToolTip::hideText();
}

bool ApplicationShowHint() {
  HintGate *gate = hintGate();
  return !gate || gate->show;
}

// ---- spin button ----

TSpinButton::TSpinButton(QWidget *parent, const QString &name) : QWidget(parent) {
  setObjectName(name);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  up_ = new QToolButton(this);
  up_->setObjectName("Up");
  up_->setArrowType(Qt::UpArrow);
  down_ = new QToolButton(this);
  down_->setObjectName("Down");
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton *b : {up_, down_}) {
    b->setAutoRepeat(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(b);
  }
  vcl::connect(up_, &QToolButton::clicked, this, [this] {
    if (OnUpClick)
      OnUpClick();
  });
  vcl::connect(down_, &QToolButton::clicked, this, [this] {
    if (OnDownClick)
      OnDownClick();
  });
}

void TSpinButton::SetHint(const QString &hint) {
  setToolTip(hint);
  up_->setToolTip(hint);
  down_->setToolTip(hint);
}

// ---- the dialog ----

namespace {

QGroupBox *group(QWidget *parent, const QString &title, int x, int y, int w, int h) {
  auto *g = new QGroupBox(title, parent);
  g->setGeometry(x, y, w, h);
  return g;
}

QComboBox *list(QWidget *parent, const QString &name, const QStringList &items, int x, int y, int w) {
  auto *c = new QComboBox(parent);
  c->setObjectName(name);
  c->addItems(items);
  c->setGeometry(x, y, w, 24);
  return c;
}

TLabel *value(QWidget *parent, const QString &name, const QString &caption, int x, int y) {
  auto *l = new TLabel(parent, name, caption);
  l->setGeometry(x, y, 40, 24);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

TSpinButton *spin(QWidget *parent, const QString &name, const QString &hint, int x, int y) {
  auto *s = new TSpinButton(parent, name);
  s->setGeometry(x, y, 18, 24);
  s->SetHint(hint);
  return s;
}

// Reads the number a label shows, steps it and shows the result; a caption that is not a number
// fails the press.
void step(TLabel *label, int delta, const std::function<int(int)> &limit) {
  label->SetCaption(IntToStr(limit(StrToInt(label->Caption()) + delta)));
}

std::function<int(int)> atLeast(int low) {
  return [low](int v) { return v < low ? low : v; };
}
std::function<int(int)> atMost(int high) {
  return [high](int v) { return v > high ? high : v; };
}

const QString kDisplay = QStringLiteral("DisplayOptions");
const QString kFileIO = QStringLiteral("File I/O");
const QString kDrawing = QStringLiteral("DrawingTools");

} // namespace

TPREFERENCES::TPREFERENCES() {
  SetName("PREFERENCES");
  SetCaption("PREFERENCES");
  SetBorderStyle(bsDialog);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetColor(clSilver);
  SetClientSize(568, 372);
  QFont face(QStringLiteral("Arial"));
  face.setPixelSize(11);
  setFont(face);
  QWidget *c = Client();

  QGroupBox *g = group(c, "Display AssignMode ", 8, 4, 272, 52);
  Displayassignmode = list(g, "Displayassignmode",
                           {"Total Replacement", "Union Composite", "Intersection Composite", "Resize Composite"},
                           10, 20, 252);

  g = group(c, "Display AutoScale Mode ", 8, 60, 272, 78);
  Displayautoscale = list(g, "Displayautoscale",
                          {"False - Image Shown 1 : 1 - Set for Zoom", "True - Size Image to Window - No Zoom"}, 10,
                          20, 252);
  Scrollbars = new TCheckBox(g, "Scrollbars", "Enable Scroll Bars");
  Scrollbars->setGeometry(10, 48, 252, 22);

  g = group(c, "Display AutoSize Mode ", 8, 142, 272, 52);
  Displayautosize = list(g, "Displayautosize",
                         {"False - Do Not Size Window to Image (N/A)", "True - Size Window to Image (N/A)"}, 10, 20,
                         252);

  g = group(c, "Display Resize Mode ", 8, 198, 272, 52);
  Displayresizemode = list(g, "Displayresizemode",
                           {"Pixel Deletion/replication - source ratio fixed",
                            "Pixel Deletion/replication - source ratio floats", "Resample - source ratio fixed",
                            "Resample - source ratio floats"},
                           10, 20, 252);

  g = group(c, "JPEG Quality Setting ", 8, 254, 272, 52);
  Jpeglabel = value(g, "Jpeglabel", "100", 10, 20);
  jpgvalue = spin(g, "jpgvalue", {}, 54, 20);
  auto *note = new TLabel(g, {}, "[ 5 to 100% Qlty]");
  note->setGeometry(80, 20, 180, 24);

  g = group(c, "Child Display's", 288, 4, 272, 134);
  const QString windowHint = "Setup Default Window Size for New Loaded Images";
  const QString zoomHint = "Set up Dynamic Zoom Area";
  Defaultwidth = value(g, "Defaultwidth", "250", 10, 20);
  Imagewidth = spin(g, "Imagewidth", windowHint, 54, 20);
  Defaultheight = value(g, "Defaultheight", "250", 80, 20);
  Imageheight = spin(g, "Imageheight", windowHint, 124, 20);
  Zoomwidth = value(g, "Zoomwidth", "70", 10, 50);
  DzWidth = spin(g, "DzWidth", zoomHint, 54, 50);
  Zoomheight = value(g, "Zoomheight", "70", 80, 50);
  DzHeight = spin(g, "DzHeight", zoomHint, 124, 50);
  AutoMapChildren = new TCheckBox(g, "AutoMapChildren", "AutoMap 8 Bit Children to Common Palette");
  AutoMapChildren->setGeometry(10, 80, 252, 22);
  Flyoverhelp = new TCheckBox(g, "Flyoverhelp", "Flyover Help");
  Flyoverhelp->setGeometry(10, 104, 252, 22);
  Flyoverhelp->SetChecked(true);

  g = group(c, "File I/O Operation", 288, 142, 272, 164);
  auto *caption = new TLabel(g, {}, "FIF Load Decompress Options ");
  caption->setGeometry(10, 18, 252, 16);
  Fifoptions = list(g, "Fifoptions",
                    {"24 Bit True Color", "8   Bit Dithered", "4   Bit Dithered", "8   Bit Non Dithered",
                     "4   Bit Non Dithered"},
                    10, 34, 252);
  caption = new TLabel(g, {}, "FIF Load Scale ");
  caption->setGeometry(10, 62, 252, 16);
  Fifscale = list(g, "Fifscale",
                  {"FullScale [Original Size]", "HalfScale [Original Size/2]", "DoubleScale [<64000Pixels]",
                   "Use Width and Height Values"},
                  10, 78, 252);
  caption = new TLabel(g, {}, "FIF Width [Resample Image]  Height  ");
  caption->setGeometry(10, 106, 252, 16);
  Fifwidth = new TEdit(g, "Fifwidth", "100");
  Fifwidth->setGeometry(10, 124, 80, 24);
  Fifheight = new TEdit(g, "Fifheight", "100");
  Fifheight->setGeometry(100, 124, 80, 24);

  Defaults = new QPushButton("Defaults", c);
  Defaults->setObjectName("Defaults");
  Defaults->setToolTip("Reset Main Display Defaults");
  Defaults->setGeometry(288, 320, 130, 36);
  Close_Preferences = new QPushButton("Close", c);
  Close_Preferences->setObjectName("Close_Preferences");
  Close_Preferences->setToolTip("Close Preference Screen and Save Options.");
  Close_Preferences->setGeometry(430, 320, 130, 36);

  // The design values, which a fresh settings file leaves as they are.
  Displayassignmode->setCurrentIndex(3);
  Displayautoscale->setCurrentIndex(1);
  Displayautosize->setCurrentIndex(0);
  Displayresizemode->setCurrentIndex(3);
  Fifoptions->setCurrentIndex(1);
  Fifscale->setCurrentIndex(3);

  vcl::connect(Defaults, &QPushButton::clicked, this, [this] { DefaultsClick(); });
  vcl::connect(Close_Preferences, &QPushButton::clicked, this, [this] { Close_PreferencesClick(); });
  jpgvalue->OnDownClick = [this] { jpgvalueDownClick(); };
  jpgvalue->OnUpClick = [this] { jpgvalueUpClick(); };
  Imagewidth->OnDownClick = [this] { ImagewidthDownClick(); };
  Imagewidth->OnUpClick = [this] { ImagewidthUpClick(); };
  Imageheight->OnDownClick = [this] { ImageheightDownClick(); };
  Imageheight->OnUpClick = [this] { ImageheightUpClick(); };
  DzWidth->OnDownClick = [this] { DzWidthDownClick(); };
  DzWidth->OnUpClick = [this] { DzWidthUpClick(); };
  DzHeight->OnDownClick = [this] { DzHeightDownClick(); };
  DzHeight->OnUpClick = [this] { DzHeightUpClick(); };
}

void TPREFERENCES::FormCreate() {
  readSettings();
  SetApplicationShowHint(Flyoverhelp->Checked());
}

void TPREFERENCES::FormClose(TCloseAction &) {
  // A file that cannot be written is reported, and the dialog still closes: kept open, a modal
  // dialog would refuse every close and hold the whole program.
  try {
    writeSettings();
  } catch (...) {
    SetApplicationShowHint(Flyoverhelp->Checked());
    HandleException();
    return;
  }
  SetApplicationShowHint(Flyoverhelp->Checked());
}

// A list index outside its list (a hand-edited file) reads as the default, as an unreadable one
// does: kept, it would leave the list without an item and every later load would fail on it.
void TPREFERENCES::readSettings() {
  const TIniFile ini(ProgramIniFile);
  const auto readItem = [&ini](QComboBox *list, const QString &section, const QString &key, int fallback) {
    const int index = ini.ReadInteger(section, key, fallback);
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : fallback);
  };
  readItem(Displayassignmode, kDisplay, "Assignmode", 3);
  readItem(Displayautoscale, kDisplay, "Autoscale", 1);
  readItem(Displayautosize, kDisplay, "Autosize", 0);
  readItem(Displayresizemode, kDisplay, "Resizemode", 3);
  Defaultwidth->SetCaption(ini.ReadString(kDisplay, "Defaultwidth", "250"));
  Defaultheight->SetCaption(ini.ReadString(kDisplay, "Defaultheight", "250"));
  Scrollbars->SetChecked(ini.ReadBool(kDisplay, "ForceScrollBars", false));
  Jpeglabel->SetCaption(ini.ReadString(kFileIO, "Quality", "100"));
  readItem(Fifoptions, kFileIO, "Fifoption", 1);
  readItem(Fifscale, kFileIO, "Scale", 3);
  Fifheight->setText(ini.ReadString(kFileIO, "Fheight", "100"));
  Fifwidth->setText(ini.ReadString(kFileIO, "Fwidth", "100"));
  Zoomheight->SetCaption(ini.ReadString(kDrawing, "Zoomheight", "70"));
  Zoomwidth->SetCaption(ini.ReadString(kDrawing, "Zoomwidth", "70"));
  AutoMapChildren->SetChecked(ini.ReadBool(kDisplay, "MapChildren", false));
  Flyoverhelp->SetChecked(ini.ReadBool(kDisplay, "Help", true));
}

void TPREFERENCES::writeSettings() {
  TIniFile ini(ProgramIniFile);
  ini.WriteInteger(kDisplay, "Assignmode", Displayassignmode->currentIndex());
  ini.WriteInteger(kDisplay, "Autoscale", Displayautoscale->currentIndex());
  ini.WriteInteger(kDisplay, "Autosize", Displayautosize->currentIndex());
  ini.WriteInteger(kDisplay, "Resizemode", Displayresizemode->currentIndex());
  ini.WriteString(kDisplay, "Defaultwidth", Defaultwidth->Caption());
  ini.WriteString(kDisplay, "Defaultheight", Defaultheight->Caption());
  ini.WriteBool(kDisplay, "ForceScrollBars", Scrollbars->Checked());
  ini.WriteString(kFileIO, "Quality", Jpeglabel->Caption());
  ini.WriteInteger(kFileIO, "Fifoption", Fifoptions->currentIndex());
  ini.WriteInteger(kFileIO, "Scale", Fifscale->currentIndex());
  ini.WriteString(kFileIO, "Fheight", Fifheight->text());
  ini.WriteString(kFileIO, "Fwidth", Fifwidth->text());
  ini.WriteString(kDrawing, "Zoomheight", Zoomheight->Caption());
  ini.WriteString(kDrawing, "Zoomwidth", Zoomwidth->Caption());
  ini.WriteBool(kDisplay, "MapChildren", AutoMapChildren->Checked());
  ini.WriteBool(kDisplay, "Help", Flyoverhelp->Checked());
}

void TPREFERENCES::DefaultsClick() {
  Displayassignmode->setCurrentIndex(3);
  Displayautoscale->setCurrentIndex(1);
  Displayautosize->setCurrentIndex(0);
  Displayresizemode->setCurrentIndex(3);
}

void TPREFERENCES::Close_PreferencesClick() { Close(); }

void TPREFERENCES::jpgvalueDownClick() { step(Jpeglabel, -1, atLeast(5)); }
void TPREFERENCES::jpgvalueUpClick() { step(Jpeglabel, 1, atMost(100)); }
void TPREFERENCES::ImagewidthDownClick() { step(Defaultwidth, -10, atLeast(25)); }
void TPREFERENCES::ImagewidthUpClick() { step(Defaultwidth, 10, atMost(500)); }
// The height has no lower bound of its own: below zero it comes round to the top.
void TPREFERENCES::ImageheightDownClick() {
  step(Defaultheight, -10, [](int v) { return v < 0 ? 500 : v; });
}
void TPREFERENCES::ImageheightUpClick() { step(Defaultheight, 10, atMost(500)); }
void TPREFERENCES::DzWidthDownClick() { step(Zoomwidth, -10, atLeast(10)); }
void TPREFERENCES::DzWidthUpClick() { step(Zoomwidth, 10, atMost(1000)); }
void TPREFERENCES::DzHeightDownClick() { step(Zoomheight, -10, atLeast(10)); }
void TPREFERENCES::DzHeightUpClick() { step(Zoomheight, 10, atMost(1000)); }

int ChosenItem(const QComboBox *list) { return std::max(0, list->currentIndex()); }

void ApplyDisplayOptions(TPicBuf &control, int assignMode) {
  if (!PREFERENCES)
    throw Exception("the preferences are not there");
  const TPREFERENCES &p = *PREFERENCES;
  control.setAssignMode(assignMode < 0 ? ChosenItem(p.Displayassignmode) : assignMode);
  if (p.Displayautoscale->currentIndex() == 0)
    control.setAutoScale(false);
  else if (p.Displayautoscale->currentIndex() == 1)
    control.setAutoScale(true);
  if (p.Displayautosize->currentIndex() == 0)
    control.setAutoSize(false);
  else if (p.Displayautosize->currentIndex() == 1)
    control.setAutoSize(true);
  control.setResizeMode(ChosenItem(p.Displayresizemode));
}
