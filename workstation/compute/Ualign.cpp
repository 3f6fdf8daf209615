/*
 * Edits the X and Y origins of the red, green and blue buffers kept by BACKGROUND. Activation
 * copies the origins from the buffers into six spin edits, Apply writes the edits back, and Reset
 * zeroes both sides. The buffers hold the real state, so typed values are overwritten if the form
 * is activated again before Apply. The handlers that touch the buffers fetch them through one
 * checked lookup and turn any exception into a ReportError box.
 */
#include "compute/Ualign.h"

#include <QGroupBox>
#include <QToolButton>
#include <array>
#include <cstdint>
#include <limits>

#include "image/Ubackgnd.h"
#include "image/Uroutine.h"

using namespace vcl;

TAlignoptions *Alignoptions = nullptr;

namespace {

// Equal bounds leave the spin edit unbounded; a text that is no number then reads as 500.
TSpinEdit *originEdit(QGroupBox *group, const QString &name, int left) {
  auto *e = new TSpinEdit(group, name);
  e->SetMinValue(500);
  e->SetMaxValue(500);
  e->SetValue(0);
  e->setGeometry(left, 24, 80, 24);
  return e;
}

QGroupBox *originGroup(QWidget *parent, const QString &name, const QString &caption, int top) {
  auto *g = new QGroupBox(caption, parent);
  g->setObjectName(name);
  g->setGeometry(8, top, 196, 60);
  return g;
}

TPicBuf &buffer(const std::unique_ptr<TPicBuf> TBACKGROUND::*which) {
  // The pointer to member lets one null check serve all three buffers. The reference is borrowed:
  // BACKGROUND keeps ownership.
  if (!BACKGROUND || !(BACKGROUND->*which))
    throw Exception("the buffer store is not there");
  return *(BACKGROUND->*which);
}

// The origins are 16-bit; a value outside that range is refused before any buffer changes
// rather than wrapped into a different placement.
int16_t origin(const TSpinEdit *e) {
  // Read as int first, so the range test sees the full value: 32767 passes, 32768 throws instead
  // of becoming -32768.
  const int v = e->Value();
  if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
    throw Exception("origin out of range");
  return int16_t(v);
}

} // namespace

TAlignoptions::TAlignoptions() {
  SetName("Alignoptions");
  SetCaption("Align Functions");
  SetBorderStyle(bsDialog);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetClientSize(212, 284);
  QWidget *c = Client();

  // Each group is 60 high and starts 72 below the last, at 8, 80 and 152, leaving a 12-pixel gap.
  GroupBox1 = originGroup(c, "GroupBox1", "Mask Source Buffer", 8);
  redx = originEdit(GroupBox1, "redx", 12);
  redy = originEdit(GroupBox1, "redy", 104);
  GroupBox2 = originGroup(c, "GroupBox2", "Mask Mask Buffer", 80);
  greenx = originEdit(GroupBox2, "greenx", 12);
  greeny = originEdit(GroupBox2, "greeny", 104);
  GroupBox3 = originGroup(c, "GroupBox3", "Mask Destination Buffer", 152);
  bluex = originEdit(GroupBox3, "bluex", 12);
  bluey = originEdit(GroupBox3, "bluey", 104);

  Exit_Align = SpeedButton(c, "Exit_Align", "Exit Align Module", "Exit", QRect(12, 236, 56, 40));
  Reset_offset = SpeedButton(c, "Reset_offset", "Reset and Apply offsets to Zero", "Reset", QRect(78, 236, 56, 40));
  Apply_offset = SpeedButton(c, "Apply_offset", "Apply offset Values to Buffers", "Apply", QRect(144, 236, 56, 40));
  vcl::connect(Exit_Align, &QToolButton::clicked, this, [this] { Exit_AlignClick(); });
  vcl::connect(Reset_offset, &QToolButton::clicked, this, [this] { Reset_offsetClick(); });
  vcl::connect(Apply_offset, &QToolButton::clicked, this, [this] { Apply_offsetClick(); });
}

void TAlignoptions::FormActivate() {
  try {
    TPicBuf &red = buffer(&TBACKGROUND::Redbuffer);
    TPicBuf &green = buffer(&TBACKGROUND::Greenbuffer);
    TPicBuf &blue = buffer(&TBACKGROUND::Bluebuffer);
    redx->SetValue(red.Xorigin());
    redy->SetValue(red.Yorigin());
    greenx->SetValue(green.Xorigin());
    greeny->SetValue(green.Yorigin());
    bluex->SetValue(blue.Xorigin());
    bluey->SetValue(blue.Yorigin());
  } catch (...) {
    ReportError("Align Update System Error.");
  }
}

void TAlignoptions::Apply_offsetClick() {
  try {
    // All six edits are read and range-checked before the first setter runs, so one bad value
    // leaves all buffers as they were.
    const std::array<int16_t, 6> v = {origin(redx),   origin(redy),  origin(greenx),
                                      origin(greeny), origin(bluex), origin(bluey)};
    // The three lookups also come before any write, so an absent buffer throws while the origins
    // are still unchanged.
    TPicBuf &red = buffer(&TBACKGROUND::Redbuffer);
    TPicBuf &green = buffer(&TBACKGROUND::Greenbuffer);
    TPicBuf &blue = buffer(&TBACKGROUND::Bluebuffer);
    red.setXorigin(v[0]);
    red.setYorigin(v[1]);
    green.setXorigin(v[2]);
    green.setYorigin(v[3]);
    blue.setXorigin(v[4]);
    blue.setYorigin(v[5]);
  } catch (...) {
    ReportError("Align System Error.");
  }
}

void TAlignoptions::Reset_offsetClick() {
  try {
    TPicBuf &red = buffer(&TBACKGROUND::Redbuffer);
    TPicBuf &green = buffer(&TBACKGROUND::Greenbuffer);
    TPicBuf &blue = buffer(&TBACKGROUND::Bluebuffer);
    red.setXorigin(0);
    red.setYorigin(0);
    green.setXorigin(0);
    green.setYorigin(0);
    blue.setXorigin(0);
    blue.setYorigin(0);
    // The edits are zeroed last, after the buffer setters have returned, so a failed lookup leaves
    // the typed values in place.
    for (TSpinEdit *e : {redx, redy, greenx, greeny, bluex, bluey})
      e->SetValue(0);
  } catch (...) {
    ReportError("Align Reset System Error.");
  }
}

// Hides the form without applying, so edits not yet applied never reach the buffers.
void TAlignoptions::Exit_AlignClick() { Hide(); }
