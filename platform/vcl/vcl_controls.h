// Controls, only where the class library's behaviour differs from Qt's and the system depends on
// it, and the alignment of controls to the edges of their parent.
#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStringList>
#include <functional>

#include "vcl_graphics.h"

class QButtonGroup;
class QIcon;
class QRadioButton;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace vcl {

// ---- alignment ----

// The class library lays aligned controls out in this order: all top ones from the top edge down,
// then the bottom ones from the bottom edge up, then left, then right; client controls fill what
// is left. Top and bottom controls keep their height, left and right ones their width.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
void SetAlign(QWidget *control, TAlign align);
TAlign Align(const QWidget *control);

// ---- panel and label ----

enum TBevelCut { bvNone, bvLowered, bvRaised };

// A panel: a surface of one colour with an optional caption drawn in its middle; with no caption
// and a colour it serves as a colour sample.
class TPanel : public QFrame {
  Q_OBJECT
public:
  explicit TPanel(QWidget *parent, const QString &name = {});
  QString Caption() const { return caption_; }
  void SetCaption(const QString &caption);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TBevelCut BevelOuter() const { return bevel_; }
  void SetBevelOuter(TBevelCut bevel);
  QString Hint() const { return toolTip(); }
  void SetHint(const QString &hint) { setToolTip(hint); }
  std::function<void()> OnClick; // runs under the guard

protected:
  void paintEvent(QPaintEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;

private:
  QString caption_;
  TColor color_ = clSilver;
  TBevelCut bevel_ = bvRaised;
};

class TLabel : public QLabel {
  Q_OBJECT
public:
  explicit TLabel(QWidget *parent, const QString &name = {}, const QString &caption = {});
  QString Caption() const { return text(); }
  void SetCaption(const QString &caption) { setText(caption); }
  TColor Color() const { return color_; }
  void SetColor(TColor color); // an opaque background of that colour
  QString Hint() const { return toolTip(); }
  void SetHint(const QString &hint) { setToolTip(hint); }

private:
  TColor color_ = clSilver;
};

// ---- one-line edit ----

// The class library's edit holds one line. Qt's keeps the line breaks of a paste, a drop or a set
// text, and written out such a text becomes lines of its own; here the text is folded as it
// arrives (OneLine). A validator set on the edit later takes the folding's place.
class TEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TEdit(QWidget *parent, const QString &name = {}, const QString &text = {});
};

// The text on one line: each run of line breaks inside it becomes one blank, those at its ends go.
QString OneLine(const QString &text);

// ---- check box ----

// OnClick fires whenever Checked changes, from the user or from code, as the class library's
// check box does.
class TCheckBox : public QCheckBox {
  Q_OBJECT
public:
  explicit TCheckBox(QWidget *parent, const QString &name = {}, const QString &caption = {});
  QString Caption() const { return text(); }
  void SetCaption(const QString &caption) { setText(caption); }
  bool Checked() const { return isChecked(); }
  void SetChecked(bool checked) { setChecked(checked); }
  QString Hint() const { return toolTip(); }
  void SetHint(const QString &hint) { setToolTip(hint); }
  std::function<void()> OnClick; // runs under the guard
};

// ---- spin edit ----

// Value reads the text; a text that is not a number reads as MinValue. MinValue equal to MaxValue
// means no bounds.
class TSpinEdit : public QSpinBox {
  Q_OBJECT
public:
  explicit TSpinEdit(QWidget *parent, const QString &name = {});
  int MinValue() const { return min_; }
  void SetMinValue(int value);
  int MaxValue() const { return max_; }
  void SetMaxValue(int value);
  int Increment() const { return singleStep(); }
  void SetIncrement(int step) { setSingleStep(step); }
  int Value() const;
  void SetValue(int value); // limited to the bounds
  QString Text() const;
  void SetText(const QString &text); // as typed, unchecked
  QString Hint() const { return toolTip(); }
  void SetHint(const QString &hint) { setToolTip(hint); }
  std::function<void()> OnChange; // runs under the guard, on every change of the text

private:
  void applyRange();
  int min_ = 0, max_ = 0;
};

// ---- radio group ----

// A captioned group of radio buttons, one per item; ItemIndex is the chosen item, -1 for none.
class TRadioGroup : public QGroupBox {
  Q_OBJECT
public:
  explicit TRadioGroup(QWidget *parent, const QString &name = {}, const QString &caption = {});
  QString Caption() const { return title(); }
  void SetCaption(const QString &caption) { setTitle(caption); }
  QStringList Items() const { return items_; }
  void SetItems(const QStringList &items); // no item chosen afterwards
  int ItemIndex() const;
  void SetItemIndex(int index); // outside the items: none chosen
  QRadioButton *Button(int index) const;
  QString Hint() const { return toolTip(); }
  void SetHint(const QString &hint) { setToolTip(hint); }
  std::function<void()> OnClick; // runs under the guard, whenever the chosen item changes

private:
  QStringList items_;
  QButtonGroup *group_;
  QVBoxLayout *layout_;
};

// ---- timer ----

// Ticks only while the application's message loop runs (tests never run it, so nothing ticks
// behind a test's back); Fire() ticks it once by hand, as the clock would: only while enabled.
class TTimer : public QObject {
  Q_OBJECT
public:
  explicit TTimer(QObject *owner, const QString &name = {});
  ~TTimer() override;
  int Interval() const { return interval_; }
  void SetInterval(int milliseconds);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  std::function<void()> OnTimer; // runs under the guard
  void Fire();

  // Called by the application when its loop starts and ends.
  static void SetLive(bool live);

private:
  void arm();
  QTimer *timer_;
  int interval_ = 1000;
  bool enabled_ = true;
};

// ---- speed buttons ----

// A speed button: a tool button named for the forms' lookups, with its hint and its caption, at
// its place when one is given (else where its form's layout puts it).
QToolButton *SpeedButton(QWidget *parent, const QString &name, const QString &hint, const QString &caption,
                         const QRect &where = {});
// The same with a glyph of the given size in place of the caption.
QToolButton *SpeedButton(QWidget *parent, const QString &name, const QString &hint, const QIcon &glyph, QSize glyphSize,
                         const QRect &where = {});

} // namespace vcl
