/*
 * Builds the two-item pin menu of a tool form and carries out its choice by switching the form
 * between staying on top and normal stacking.
 */
#include "forms/Upin.h"

using namespace vcl;

TPinItems WirePinPopup(TForm *form, QWidget *client, TPopupMenu *popup, const QString &frontName,
                       const QString &backName, std::function<void()> onFront, std::function<void()> onBack) {
  TPinItems items;
  items.front = new TMenuItem(form, frontName, "Pin Display to 'Foreground'");
  items.front->SetChecked(true);
  items.back = new TMenuItem(form, backName, "Pin Display to 'Background'");
  popup->Items()->Add(items.front);
  popup->Items()->Add(items.back);
  items.front->OnClick = std::move(onFront);
  items.back->OnClick = std::move(onBack);
  // Without this policy Qt does not send customContextMenuRequested, and the pop-up would not
  // open.
  client->setContextMenuPolicy(Qt::CustomContextMenu);
  vcl::connect(client, &QWidget::customContextMenuRequested, form, [client, popup](const QPoint &at) {
    // The signal gives a point inside the client area, but the pop-up opens at screen coordinates.
    const QPoint global = client->mapToGlobal(at);
    popup->Popup(global.x(), global.y());
  });
  return items;
}

void PinForm(TForm *form, const TPinItems &items, bool toFront) {
  form->SetFormStyle(toFront ? fsStayOnTop : fsNormal);
  // Both marks are set from the same flag, so one item is checked and the other is not.
  items.front->SetChecked(toFront);
  items.back->SetChecked(!toFront);
}
