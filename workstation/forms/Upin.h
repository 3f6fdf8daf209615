// The pin items of the tool forms' pop-up menus: keep the form in front of the other windows, or
// let it go behind them.
#pragma once

#include <QString>
#include <functional>

#include "vcl.h"

struct TPinItems {
  vcl::TMenuItem *front = nullptr;
  vcl::TMenuItem *back = nullptr;
};

// The pin pop-up of a tool form: "Pin Display to 'Foreground'" (checked) and "Pin Display to
// 'Background'" on the pop-up, their clicks going to the form's handlers, and the pop-up opening
// where the client area is right-clicked.
TPinItems WirePinPopup(vcl::TForm *form, QWidget *client, vcl::TPopupMenu *popup, const QString &frontName,
                       const QString &backName, std::function<void()> onFront, std::function<void()> onBack);
// Pins the form in front (stay on top) or behind, and moves the check mark to the item chosen.
void PinForm(vcl::TForm *form, const TPinItems &items, bool toFront);
