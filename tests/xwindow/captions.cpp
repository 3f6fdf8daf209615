/*
 * Finds captions on a form that do not fit the control they are painted on. cutCaptions goes
 * through the form's child widgets, leaves out separate windows and hidden controls, and hands the
 * rest to a Walker. The Walker picks a measurement by widget type, asks the widget's style how
 * much room the text has, and compares that with the width of the longest line. Each misfit
 * becomes one readable line in cuts, which is returned; an empty list means none was found. Widget
 * types without a measurement are passed over.
 */
#include "captions.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>

#include "vcl_controls.h"

namespace qvtest {

namespace {

// The text as painted: "&" marks an accelerator, "&&" stands for "&".
QString painted(QString text) {
  // Doubled ampersands are parked on a private-use character while the single ones are removed,
  // then put back as one: "A && &B" becomes "A & B".
  text.replace(QLatin1String("&&"), QString(QChar(0xE000)));
  text.remove(QLatin1Char('&'));
  text.replace(QChar(0xE000), QLatin1Char('&'));
  return text;
}

// Width of the longest line, since a caption may hold line breaks. Accelerator marks are taken out
// first, as they take no room; an empty text gives 0.
int widest(const QFontMetrics &fm, const QString &text) {
  int most = 0;
  for (const QString &line : painted(text).split(QLatin1Char('\n')))
    most = std::max(most, fm.horizontalAdvance(line));
  return most;
}

// Whether the program shows the control: a hidden page of a notebook counts as shown, since a
// person can turn to it.
bool shown(const QWidget *w, const QWidget *form) {
  // The walk stops below the form, so the form itself may be hidden. isHidden() tells whether a
  // widget was hidden explicitly, which works even when the form has not been shown.
  for (const QWidget *p = w; p && p != form; p = p->parentWidget()) {
    if (!p->isHidden())
      continue;
    // A QStackedWidget hides all its pages but the current one, so a hidden page directly inside
    // one does not count as hidden.
    if (!qobject_cast<const QStackedWidget *>(p->parentWidget()))
      return false;
  }
  return true;
}

class Walker {
public:
  explicit Walker(QWidget *form) : form_(form) {}
  QStringList cuts;

  // The first matching type decides. Inner widgets such as the tab bar of a notebook arrive here
  // by themselves, as the caller lists children at every depth.
  void control(QWidget *w) {
    if (auto *l = qobject_cast<QLabel *>(w))
      label(l);
    else if (auto *b = qobject_cast<QCheckBox *>(w))
      button(b, QStyle::SE_CheckBoxContents);
    else if (auto *r = qobject_cast<QRadioButton *>(w))
      button(r, QStyle::SE_RadioButtonContents);
    else if (auto *p = qobject_cast<QPushButton *>(w))
      button(p, QStyle::SE_PushButtonContents);
    else if (auto *t = qobject_cast<QToolButton *>(w))
      tool(t);
    else if (auto *g = qobject_cast<QGroupBox *>(w))
      group(g);
    else if (auto *c = qobject_cast<QComboBox *>(w))
      combo(c);
    else if (auto *t = qobject_cast<QTabBar *>(w))
      tabs(t);
    else if (auto *l = qobject_cast<QListWidget *>(w))
      list(l);
    else if (auto *p = qobject_cast<vcl::TPanel *>(w))
      report(p, p->Caption(), widest(p->fontMetrics(), p->Caption()), p->contentsRect().width());
  }

private:
  void report(const QWidget *w, const QString &text, int needed, int room) {
    // A text exactly as wide as its room still fits.
    if (text.isEmpty() || needed <= room)
      return;
    cuts << QString("%1: %2 (%3) \"%4\" needs %5 pixels, has %6")
                .arg(form_->objectName(), w->objectName(), QString::fromLatin1(w->metaObject()->className()),
                     painted(text))
                .arg(needed)
                .arg(room);
  }

  void label(QLabel *l) {
    // A label with a picture shows that and not its text.
    if (l->text().isEmpty() || !l->pixmap().isNull())
      return;
    QString text = l->text();
    // Markup would count as visible characters, so rich text is reduced to the plain text a person
    // sees.
    if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
      QTextDocument doc;
      doc.setHtml(text);
      text = doc.toPlainText();
    }
    const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    if (l->wordWrap()) {
      // Wrapped text is cut when its lines need more height than the label has.
      const int height = l->heightForWidth(l->width());
      if (height > l->height())
        cuts << QString("%1: %2 (QLabel) \"%3\" needs %4 pixels of height, has %5")
                    .arg(form_->objectName(), l->objectName(), text)
                    .arg(height)
                    .arg(l->height());
      return;
    }
    // Follows QLabel's rule for an indent that was not set: half the width of an x if the label
    // has a frame, otherwise nothing. Centred text is not indented, so the indent is not taken off
    // its room below.
    const int indent = l->indent() > 0 ? l->indent() : (l->frameWidth() > 0 ? l->fontMetrics().horizontalAdvance('x') / 2 : 0);
    // Without a buddy a label shows "&" as it stands.
    report(l, text, widest(l->fontMetrics(), l->buddy() ? text : QString(text).replace('&', "&&")),
           room.width() - (l->alignment() & Qt::AlignHCenter ? 0 : indent));
  }

  // A check box, radio button or push button: its text and icon in the style's contents rect.
  void button(QAbstractButton *b, QStyle::SubElement contents) {
    QStyleOptionButton option;
    option.initFrom(b);
    option.text = b->text();
    option.icon = b->icon();
    option.iconSize = b->iconSize();
    // These flags must be set before the style is asked, because a style may keep space for the
    // frame of a default button and so shrink the contents.
    if (auto *p = qobject_cast<QPushButton *>(b)) {
      option.features = p->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
      if (p->autoDefault() || p->isDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    }
    const QRect room = b->style()->subElementRect(contents, &option, b);
    // An icon shares the contents rect with the text, so its width and a gap of 4 pixels are added
    // to what is needed.
    int needed = widest(b->fontMetrics(), b->text());
    if (!b->icon().isNull())
      needed += b->iconSize().width() + 4;
    report(b, b->text(), needed, room.width());
  }

  void tool(QToolButton *b) {
    const Qt::ToolButtonStyle style = b->toolButtonStyle();
    // An icon-only button paints its text when it has no icon, so it is skipped only if an icon is
    // there.
    if (b->text().isEmpty() || (style == Qt::ToolButtonIconOnly && !b->icon().isNull()))
      return;
    const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
    int room = b->width() - 2 * frame;
    if (style == Qt::ToolButtonTextBesideIcon && !b->icon().isNull())
      room -= b->iconSize().width() + 4;
    // The menu arrow of a split button takes its part of the width from the text.
    if (b->popupMode() == QToolButton::MenuButtonPopup)
      room -= b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, b);
    report(b, b->text(), widest(b->fontMetrics(), b->text()), room);
  }

  void group(QGroupBox *g) {
    if (g->title().isEmpty())
      return;
    QStyleOptionGroupBox option;
    option.initFrom(g);
    option.text = g->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = g->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g->isCheckable())
      option.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g);
    // The title's right edge is compared with the whole box, so its offset from the left counts
    // too. QRect::right() is the last pixel inside, hence the + 1: a title at 8 that is 50 wide
    // has right 57 and needs 58.
    report(g, g->title(), label.right() + 1, g->width());
  }

  void combo(QComboBox *c) {
    QStyleOptionComboBox option;
    option.initFrom(c);
    option.editable = c->isEditable();
    option.frame = c->hasFrame();
    option.subControls = QStyle::SC_All;
    // The style paints the current item into the edit field, a pixel in from each side.
    const int room = c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c).width() - 2;
    // All items are measured, not just the current one, since any of them can end up in the edit
    // field.
    for (int i = 0; i < c->count(); ++i) {
      int needed = widest(c->fontMetrics(), c->itemText(i));
      if (!c->itemIcon(i).isNull())
        needed += c->iconSize().width() + 4;
      report(c, c->itemText(i), needed, room);
    }
  }

  void tabs(QTabBar *t) {
    const int space = t->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, t);
    for (int i = 0; i < t->count(); ++i) {
      const QRect r = t->tabRect(i);
      // Tabs are normally measured against their own width. One that passes the bar's end must be
      // reported even if its text fits: at 80 and 60 wide in a bar of 100, it needs 140 and has
      // 60.
      const int needed = widest(t->fontMetrics(), t->tabText(i)) + space;
      // A tab beyond the bar's end is one a person must scroll to.
      report(t, t->tabText(i), std::max(needed, r.right() + 1 > t->width() ? r.right() + 1 : 0),
             std::min(r.width(), r.right() + 1 > t->width() ? t->width() : r.width()));
    }
  }

  void list(QListWidget *l) {
    if (l->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
      return; // a wide item can be scrolled to
    for (int i = 0; i < l->count(); ++i)
      report(l, l->item(i)->text(), widest(l->fontMetrics(), l->item(i)->text()) + 4, l->viewport()->width());
  }

  QWidget *form_;
};

} // namespace

QStringList cutCaptions(QWidget *form) {
  Walker walker(form);
  for (QWidget *w : form->findChildren<QWidget *>()) {
    // Child windows have their own frame and are not part of this form's surface. Controls inside
    // a hidden one are dropped by shown(), whose walk upward meets that window.
    if (w->isWindow() || !shown(w, form))
      continue;
    // A widget that has not been shown may not have its final font and style yet, and measuring
    // before that would give wrong widths.
    w->ensurePolished();
    walker.control(w);
  }
  return walker.cuts;
}

} // namespace qvtest
