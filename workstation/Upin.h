// The pin items of the tool forms' pop-up menus: keep the form in front of the other windows, or
// let it go behind them.
#pragma once

#include <QString>

#include "vcl.h"

struct TPinItems {
  vcl::TMenuItem *front = nullptr;
  vcl::TMenuItem *back = nullptr;
};

// Adds "Pin Display to 'Foreground'" (checked) and "Pin Display to 'Background'" to the pop-up.
TPinItems AddPinItems(vcl::TForm *form, vcl::TPopupMenu *popup, const QString &frontName, const QString &backName);
// Pins the form in front (stay on top) or behind, and moves the check mark to the item chosen.
void PinForm(vcl::TForm *form, const TPinItems &items, bool toFront);
