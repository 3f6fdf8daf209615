/*
 * Lets the user pick an effect level from 1 to 10 and a rotation angle in steps of 10 degrees.
 * Clicks write straight to the shared AmountLevel and RotateAngle, while Apply and Cancel merely
 * end the dialog with a result for the caller to act on. The angle label doubles as the working
 * value: FormCreate fills it from RotateAngle, and the arrow handlers read it back, so it must be
 * filled before they run.
 */
#include "effects/Uamount.h"

#include <QPainter>
#include <QPixmap>

#include "image/Ubackgnd.h"
#include "settings/Uprefs.h"

using namespace vcl;

TAmount *Amount = nullptr;

namespace {

// A small square with the button's number: the buttons carry no caption of their own.
QIcon numberGlyph(int n) {
  QPixmap pixmap(20, 20);
  // A new pixmap has undefined content, so it is cleared before drawing.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(Qt::darkBlue);
  // Qt draws an outline one pixel larger than the given size, so 19 reaches the last pixel of the
  // 20-pixel square.
  p.drawRect(0, 0, 19, 19);
  QFont font = p.font();
  font.setPixelSize(11);
  font.setBold(true);
  p.setFont(font);
  p.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, QString::number(n));
  return QIcon(pixmap);
}

} // namespace

TAmount::TAmount() {
  SetName("Amount");
  SetCaption("Set Amount");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetClientSize(330, 104);
  QWidget *c = Client();

  for (int i = 0; i < 10; ++i) {
    const int level = i + 1;
    // Buttons are 29 wide and placed every 31 pixels, leaving a gap of 2. The tenth spans 287 to
    // 316, within the 330-pixel client area.
    QToolButton *b = SpeedButton(c, QString("value%1").arg(level),
                                 QString("Set Amount = %1 - Use Apply to apply value to Active Image").arg(level),
                                 numberGlyph(level), QSize(20, 20), QRect(8 + i * 31, 8, 29, 29));
    // The level is captured by value, so each button keeps its own number after the loop moves on.
    vcl::connect(b, &QToolButton::clicked, this, [this, level] { valueClick(level); });
    value[size_t(i)] = b;
  }

  Label1 = new TLabel(c, "Label1", "Rotation ");
  Label1->setGeometry(8, 50, 60, 20);
  Anglechange = new TSpinButton(c, "Anglechange");
  Anglechange->SetHint("Set Angle");
  Anglechange->setGeometry(70, 44, 18, 30);
  Anglechange->OnUpClick = [this] { AnglechangeUpClick(); };
  Anglechange->OnDownClick = [this] { AnglechangeDownClick(); };
  Angleset = new TLabel(c, "Angleset");
  Angleset->SetHint("Angle to Rotate Image");
  Angleset->setGeometry(96, 50, 40, 20);

  BitBtn1 = new QPushButton("Cancel", c);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setToolTip("Abort Function");
  BitBtn1->setShortcut(QKeySequence(Qt::Key_Escape));
  BitBtn1->setGeometry(150, 70, 80, 26);
  vcl::connect(BitBtn1, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  BitBtn2 = new QPushButton("Apply", c);
  BitBtn2->setObjectName("BitBtn2");
  BitBtn2->setToolTip("Apply the Amount Set by Clicking Buttons 1 to 10");
  BitBtn2->setDefault(true);
  BitBtn2->setGeometry(240, 70, 80, 26);
  vcl::connect(BitBtn2, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
}

void TAmount::FormCreate() { Angleset->SetCaption(IntToStr(RotateAngle)); }

void TAmount::valueClick(int level) { AmountLevel = int16_t(level); }

// One step past either end of -360..360 starts again at 0.
void TAmount::AnglechangeDownClick() {
  // The caption must hold a whole number, as it is parsed again on each click.
  int v = StrToInt(Angleset->Caption()) - 10;
  if (v < -360)
    v = 0;
  Angleset->SetCaption(IntToStr(v));
  RotateAngle = int16_t(v);
}

void TAmount::AnglechangeUpClick() {
  // Passing the end resets the angle and does not carry the excess over: from 350, two clicks give
  // 360 and then 0, not 10.
  int v = StrToInt(Angleset->Caption()) + 10;
  if (v > 360)
    v = 0;
  Angleset->SetCaption(IntToStr(v));
  RotateAngle = int16_t(v);
}
