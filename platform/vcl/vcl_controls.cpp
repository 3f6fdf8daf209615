/*
 * Builds the class library's controls on Qt widgets: alignment, panels, labels, check boxes,
 * edits, radio groups, timers and speed buttons. Setters pass their values on to Qt, and Qt's
 * signals and mouse events lead back to the OnClick, OnChange and OnTimer handlers, called through
 * guarded and only when set. Aligned controls of one parent share a layout that SetAlign creates
 * when needed. Timers share a list and one live switch, which starts off, so none ticks before
 * SetLive(true).
 */
#include "vcl_controls.h"

#include <QButtonGroup>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <vector>

#include "vcl_app.h"
#include "vcl_sysutils.h"

namespace vcl {

// ---- alignment ----

namespace {

// Each aligned control takes a strip off the space left, and client controls get the rest. Among
// controls of one alignment, the earlier in the list lies nearer the edge. The layout owns its
// items, not their widgets.
class AlignLayout : public QLayout {
public:
  explicit AlignLayout(QWidget *parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
  }
  ~AlignLayout() override {
    for (auto &entry : items_)
      delete entry.first;
  }

  // A control already listed keeps its place in the order when its alignment changes. alNone drops
  // only its item: the widget stays in the parent with its last geometry.
  void set(QWidget *w, TAlign align) {
    for (auto it = items_.begin(); it != items_.end(); ++it) {
      if (it->first->widget() == w) {
        if (align == alNone) {
          delete it->first;
          items_.erase(it);
        } else {
          it->second = align;
        }
        invalidate();
        return;
      }
    }
    if (align == alNone)
      return;
    addChildWidget(w);
    items_.emplace_back(new QWidgetItem(w), align);
    invalidate();
  }

  // No pass of setGeometry matches alNone, so an item added this way is held but not placed.
  void addItem(QLayoutItem *item) override { items_.emplace_back(item, alNone); }
  int count() const override { return int(items_.size()); }
  QLayoutItem *itemAt(int index) const override {
    return index >= 0 && size_t(index) < items_.size() ? items_[size_t(index)].first : nullptr;
  }
  QLayoutItem *takeAt(int index) override {
    if (index < 0 || size_t(index) >= items_.size())
      return nullptr;
    QLayoutItem *item = items_[size_t(index)].first;
    items_.erase(items_.begin() + index);
    return item;
  }
  QSize sizeHint() const override { return QSize(0, 0); }
  QSize minimumSize() const override { return QSize(0, 0); }
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }

  void setGeometry(const QRect &rect) override {
    QLayout::setGeometry(rect);
    QRect r = rect;
    // The order of passes decides who gets the corners: top and bottom span the full width, left
    // and right what lies between. In a 200 x 100 parent, a top control 20 high and a bottom one
    // 10 high leave rows 20 to 89; a left one 50 wide leaves the client 150 x 70 at (50, 20).
    for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
      for (auto &[item, align] : items_) {
        QWidget *w = item->widget();
        // A hidden control takes no strip, so the others close up over its place.
        if (align != pass || !w || w->isHidden())
          continue;
        switch (pass) {
        case alTop:
          w->setGeometry(r.left(), r.top(), r.width(), w->height());
          r.setTop(r.top() + w->height());
          break;
        case alBottom:
          // QRect's bottom() is the last row inside, hence the + 1: 99 + 1 - 10 puts a control 10
          // high at y 90.
          w->setGeometry(r.left(), r.bottom() + 1 - w->height(), r.width(), w->height());
          r.setBottom(r.bottom() - w->height());
          break;
        case alLeft:
          w->setGeometry(r.left(), r.top(), w->width(), r.height());
          r.setLeft(r.left() + w->width());
          break;
        case alRight:
          w->setGeometry(r.right() + 1 - w->width(), r.top(), w->width(), r.height());
          r.setRight(r.right() - w->width());
          break;
        default:
          w->setGeometry(r);
          break;
        }
      }
    }
  }

private:
  std::vector<std::pair<QLayoutItem *, TAlign>> items_;
};

} // namespace

void SetAlign(QWidget *control, TAlign align) {
  QWidget *parent = control->parentWidget();
  if (!parent)
    throw EInvalidOperation("Control '" + control->objectName() + "' has no parent window");
  // A widget has one layout at most, so another kind is refused, and the control is still
  // unchanged when either error is thrown.
  auto *layout = dynamic_cast<AlignLayout *>(parent->layout());
  if (!layout) {
    if (parent->layout())
      throw EInvalidOperation("Control '" + control->objectName() + "' lies in a laid-out parent");
    layout = new AlignLayout(parent);
  }
  control->setProperty("vclAlign", int(align));
  layout->set(control, align);
}

TAlign Align(const QWidget *control) { return TAlign(control->property("vclAlign").toInt()); }

// ---- panel and label ----

static void fillWith(QWidget *w, TColor color) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, ToQColor(color));
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

TPanel::TPanel(QWidget *parent, const QString &name) : QFrame(parent) {
  setObjectName(name);
  SetColor(color_);
  SetBevelOuter(bevel_);
}

void TPanel::SetCaption(const QString &caption) {
  caption_ = caption;
  update();
}

void TPanel::SetColor(TColor color) {
  color_ = color;
  fillWith(this, color);
}

void TPanel::SetBevelOuter(TBevelCut bevel) {
  bevel_ = bevel;
  setFrameStyle(bevel == bvNone ? QFrame::NoFrame : (QFrame::Panel | (bevel == bvLowered ? QFrame::Sunken : QFrame::Raised)));
}

void TPanel::paintEvent(QPaintEvent *e) {
  QFrame::paintEvent(e);
  if (caption_.isEmpty())
    return;
  QPainter painter(this);
  painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
}

void TPanel::mouseReleaseEvent(QMouseEvent *e) {
  QFrame::mouseReleaseEvent(e);
  // Qt sends the release to the widget that was pressed, even with the pointer elsewhere, so
  // letting go outside cancels the click.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && OnClick)
    guarded(OnClick);
}

TLabel::TLabel(QWidget *parent, const QString &name, const QString &caption) : QLabel(caption, parent) {
  setObjectName(name);
}

void TLabel::SetColor(TColor color) {
  color_ = color;
  fillWith(this, color);
}

// ---- check box ----

TCheckBox::TCheckBox(QWidget *parent, const QString &name, const QString &caption) : QCheckBox(caption, parent) {
  setObjectName(name);
  // toggled follows changes made by code too, so OnClick also runs then, but not when the state
  // stays the same.
  QObject::connect(this, &QCheckBox::toggled, this, [this] {
    if (OnClick)
      guarded(OnClick);
  });
}

// ---- one-line edit ----

QString OneLine(const QString &text) {
  // A run of breaks becomes one blank, and only between kept characters: "a\r\nb" gives "a b",
  // "\na\n" gives "a".
  QString out;
  out.reserve(text.size());
  bool broken = false;
  for (const QChar c : text) {
    if (c == '\n' || c == '\r') {
      broken = true;
      continue;
    }
    if (broken && !out.isEmpty())
      out += ' ';
    broken = false;
    out += c;
  }
  return out;
}

namespace {

// The line edit hands every new text to its validator, which may change it; so the folding
// reaches typed, pasted, dropped and set texts alike.
class OneLineValidator : public QValidator {
public:
  using QValidator::QValidator;
  State validate(QString &input, int &pos) const override {
    if (input.contains('\n') || input.contains('\r')) {
      // The cursor stays behind what came before it; a stand-in character keeps a break just
      // before the cursor counted as the blank it becomes.
      const QString folded = OneLine(input);
      pos = int(std::min(folded.size(), OneLine(input.left(pos) + 'x').size() - 1));
      input = folded;
    }
    return Acceptable;
  }
};

} // namespace

TEdit::TEdit(QWidget *parent, const QString &name, const QString &text) : QLineEdit(parent) {
  setObjectName(name);
  // Must come before setText, so that the first text is folded too.
  setValidator(new OneLineValidator(this));
  setText(text);
}

// ---- spin edit ----

TSpinEdit::TSpinEdit(QWidget *parent, const QString &name) : QSpinBox(parent) {
  setObjectName(name);
  applyRange();
  QObject::connect(this, &QSpinBox::textChanged, this, [this] {
    if (OnChange)
      guarded(OnChange);
  });
}

// The limits count only while the minimum is below the maximum; otherwise, as with 0 and 0, the
// whole int range is open.
void TSpinEdit::applyRange() {
  if (min_ < max_)
    setRange(min_, max_);
  else
    setRange(INT_MIN, INT_MAX);
}

void TSpinEdit::SetMinValue(int value) {
  min_ = value;
  applyRange();
}

void TSpinEdit::SetMaxValue(int value) {
  max_ = value;
  applyRange();
}

// Reads the text as it stands, not the spin box's own value, so a half-typed number may lie
// outside the limits; text that is no number gives min_.
int TSpinEdit::Value() const { return StrToIntDef(Text(), min_); }

void TSpinEdit::SetValue(int value) {
  if (min_ < max_)
    value = std::clamp(value, min_, max_);
  setValue(value);
  // setValue says nothing when the number is unchanged but the text had been typed over.
  if (Text() != QString::number(value))
    lineEdit()->setText(QString::number(value));
}

QString TSpinEdit::Text() const { return lineEdit()->text(); }
void TSpinEdit::SetText(const QString &text) { lineEdit()->setText(text); }

// ---- radio group ----

TRadioGroup::TRadioGroup(QWidget *parent, const QString &name, const QString &caption)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)), layout_(new QVBoxLayout(this)) {
  setObjectName(name);
  group_->setExclusive(true);
  // Moving the choice toggles two buttons, one off and one on; testing checked makes that a single
  // OnClick.
  QObject::connect(group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked && OnClick)
      guarded(OnClick);
  });
}

void TRadioGroup::SetItems(const QStringList &items) {
  // buttons() returns a list of its own, so removing during the walk does not disturb it. The new
  // buttons take their positions as ids, and none is checked, so ItemIndex is then -1.
  for (QAbstractButton *b : group_->buttons()) {
    group_->removeButton(b);
    delete b;
  }
  items_ = items;
  for (int i = 0; i < items.size(); ++i) {
    auto *b = new QRadioButton(items[i], this);
    group_->addButton(b, i);
    layout_->addWidget(b);
  }
}

int TRadioGroup::ItemIndex() const { return group_->checkedId(); }

// An index without a button, such as -1, clears the choice, and OnClick does not run for that.
void TRadioGroup::SetItemIndex(int index) {
  if (QAbstractButton *b = group_->button(index)) {
    b->setChecked(true);
    return;
  }
  // An exclusive group keeps one button checked; it lets go only while not exclusive.
  if (QAbstractButton *b = group_->checkedButton()) {
    group_->setExclusive(false);
    b->setChecked(false);
    group_->setExclusive(true);
  }
}

QRadioButton *TRadioGroup::Button(int index) const { return qobject_cast<QRadioButton *>(group_->button(index)); }

// ---- timer ----

static bool timersLive = false;
// The list does not own the timers: each enters itself when built and leaves when destroyed, so
// SetLive meets only living ones.
static std::vector<TTimer *> &allTimers() {
  static std::vector<TTimer *> timers;
  return timers;
}

TTimer::TTimer(QObject *owner, const QString &name) : QObject(owner), timer_(new QTimer(this)) {
  setObjectName(name);
  allTimers().push_back(this);
  QObject::connect(timer_, &QTimer::timeout, this, [this] { Fire(); });
  arm();
}

TTimer::~TTimer() {
  auto &timers = allTimers();
  timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
}

void TTimer::SetInterval(int milliseconds) {
  interval_ = milliseconds;
  arm();
}

void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  arm();
}

// Starting a running timer begins its interval anew, so even setting the same interval or enabled
// state again puts off the next tick.
void TTimer::arm() {
  if (timersLive && enabled_ && interval_ > 0)
    timer_->start(interval_);
  else
    timer_->stop();
}

// timersLive is not asked here, so a direct call runs the handler even while the timers are
// switched off.
void TTimer::Fire() {
  if (enabled_ && interval_ > 0 && OnTimer)
    guarded(OnTimer);
}

void TTimer::SetLive(bool live) {
  timersLive = live;
  for (TTimer *t : allTimers())
    t->arm();
}

// ---- speed buttons ----

namespace {

QToolButton *speedButton(QWidget *parent, const QString &name, const QString &hint, const QRect &where) {
  auto *b = new QToolButton(parent);
  b->setObjectName(name);
  b->setToolTip(hint);
  // An empty rectangle leaves the button's place to a layout or the caller.
  if (where.isValid())
    b->setGeometry(where);
  return b;
}

} // namespace

QToolButton *SpeedButton(QWidget *parent, const QString &name, const QString &hint, const QString &caption,
                         const QRect &where) {
  QToolButton *b = speedButton(parent, name, hint, where);
  b->setText(caption);
  return b;
}

QToolButton *SpeedButton(QWidget *parent, const QString &name, const QString &hint, const QIcon &glyph, QSize glyphSize,
                         const QRect &where) {
  QToolButton *b = speedButton(parent, name, hint, where);
  b->setIcon(glyph);
  b->setIconSize(glyphSize);
  return b;
}

} // namespace vcl
