/*
 * Builds the two pin entries of a form's pop-up menu and applies the choice; the front entry
 * starts checked, but the form's own style changes only when PinForm runs.
 */
#include "Upin.h"

using namespace vcl;

TPinItems AddPinItems(TForm *form, TPopupMenu *popup, const QString &frontName, const QString &backName) {
  TPinItems items;
  items.front = new TMenuItem(form, frontName, "Pin Display to 'Foreground'");
  items.front->SetChecked(true);
  items.back = new TMenuItem(form, backName, "Pin Display to 'Background'");
  popup->Items()->Add(items.front);
  popup->Items()->Add(items.back);
  return items;
}

void PinForm(TForm *form, const TPinItems &items, bool toFront) {
  form->SetFormStyle(toFront ? fsStayOnTop : fsNormal);
  items.front->SetChecked(toFront);
  items.back->SetChecked(!toFront);
}
