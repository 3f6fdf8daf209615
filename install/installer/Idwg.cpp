/*
 * Asks which Program Manager group the icons go into. Execute first requests the existing group
 * names over DDE, then offers them in an editable combo box, and on confirmation stores the name
 * in the linked engine, where TProgramItem::AddToProgramManager picks it up. If Program Manager
 * does not answer, the form is not shown. With an engine linked, skipping ends in an EAbort;
 * without one, Execute returns false.
 */
#include "Idwg.h"

#include <QComboBox>
#include <QPushButton>

#include "Idialogs.h"
#include "Install.h"
#include "dde.h"
#include "vcl_app.h"

namespace install {

TdlgSelectProgmanGroup::TdlgSelectProgmanGroup() {
  SetName(QStringLiteral("dlgSelectProgmanGroup"));
  SetCaption(QStringLiteral("Install Program Manager Icons"));
  SetBorderStyle(vcl::bsDialog);
  SetBorderIcons(vcl::biSystemMenu);
  SetPosition(vcl::poScreenCenter);
  SetClientSize(414, 189);
  dialogFont(this);
  const char *lines[] = {"A set of icons will be added to your",    "Window's Program Manager.  The",
                         "icons will be placed into the following", "group.",
                         "If you want to add the icons to a new",   "or already existing group, please enter",
                         "the name of the group below."};
  // The lines are 18 pixels apart, so the seventh starts at 8 + 6 * 18 = 116 and ends at 132,
  // clear of the combo box at 152.
  int y = 8;
  for (int i = 0; i < 7; ++i, y += 18)
    makeLabel(Client(), QStringLiteral("Label") + QString::number(i + 1), QString::fromLatin1(lines[i]), 64, y, 250, 16);
  makeImage(Client(), QStringLiteral("Image1"), 8, 8, 48, 48);
  cbGroup = new QComboBox(Client());
  cbGroup->setObjectName(QStringLiteral("cbGroup"));
  cbGroup->setEditable(true);
  // Pressing Enter on a new name must not add it to the list; Execute reads the typed text itself.
  cbGroup->setInsertPolicy(QComboBox::NoInsert);
  cbGroup->setGeometry(64, 152, 185, 24);
  btnInstallIcons = makeButton(Client(), QStringLiteral("btnInstallIcons"), QStringLiteral("&Install Icons"), 296, 8,
                               105, 33, vcl::mrOk);
  btnSkip = makeButton(Client(), QStringLiteral("btnSkip"), QStringLiteral("&Skip"), 296, 48, 105, 33, vcl::mrCancel);
  btnCustom1 = makeButton(Client(), QStringLiteral("btnCustom1"), {}, 296, 104, 105, 33, 0);
  btnCustom2 = makeButton(Client(), QStringLiteral("btnCustom2"), {}, 296, 144, 105, 33, 0);
  // Both custom buttons stay hidden until Execute finds a caption for them.
  btnCustom1->hide();
  btnCustom2->hide();
}

TSelectWindowGroupDlg::TSelectWindowGroupDlg(QObject *owner, const QString &name) : QObject(owner) {
  setObjectName(name);
  form_ = new TdlgSelectProgmanGroup;
}

TSelectWindowGroupDlg::~TSelectWindowGroupDlg() {
  try {
    delete form_.data();
  } catch (...) {
  }
}

void TSelectWindowGroupDlg::FillGroupList(QStringList &items) {
  try {
    dde::TDdeClientConv conv(this);
    // In manual mode the link is opened by OpenLink alone, so a failure shows in its result.
    conv.SetConnectMode(dde::ddeManual);
    conv.SetLink(QStringLiteral("PROGMAN"), QStringLiteral("PROGMAN"));
    if (!conv.OpenLink())
      throw EAbort();
    const QString answer = conv.RequestData(QStringLiteral("Groups"));
    conv.CloseLink();
    // Cleared only once the answer has arrived, so after a failure the caller's list is unchanged.
    items.clear();
    // An answer of "Main\r\nGames\r\n" gives Main and Games: the CR left by the split is cut off
    // and blank lines are dropped.
    for (QString line : answer.split('\n', Qt::SkipEmptyParts)) {
      if (line.endsWith('\r'))
        line.chop(1);
      if (!line.isEmpty())
        items << line;
    }
  } catch (const EAbort &) {
    if (OnProgramManagerError)
      OnProgramManagerError(this);
    throw;
  }
}

bool TSelectWindowGroupDlg::Execute() {
  bool result = false;
  try {
    form_->cbGroup->clear();
    form_->SetCaption(Title);
    QStringList items;
    FillGroupList(items);
    form_->cbGroup->addItems(items);
    // The engine's name comes first, then WindowGroup, which also holds the text of an earlier
    // run, then the first existing group.
    if (engine_ && !engine_->WindowGroupName().isEmpty())
      form_->cbGroup->setEditText(engine_->WindowGroupName());
    else if (!WindowGroup.isEmpty())
      form_->cbGroup->setEditText(WindowGroup);
    else if (!items.isEmpty())
      form_->cbGroup->setEditText(items.first());
    const std::pair<QString, std::function<void(QObject *)> *> custom[] = {
        {CustomButton1Caption, &OnCustomButton1Click}, {CustomButton2Caption, &OnCustomButton2Click}};
    QPushButton *buttons[] = {form_->btnCustom1, form_->btnCustom2};
    for (int i = 0; i < 2; ++i) {
      if (custom[i].first.isEmpty())
        continue;
      // Without this, a second Execute would add another connection and one click would run the
      // handler twice.
      QObject::disconnect(buttons[i], &QPushButton::clicked, this, nullptr);
      auto handler = *custom[i].second;
      vcl::connect(buttons[i], &QPushButton::clicked, this, [this, handler] {
        if (handler)
          handler(this);
      });
      buttons[i]->setText(custom[i].first);
      buttons[i]->show();
    }
    result = form_->ShowModal() == vcl::mrOk;
    // Kept even when the user skips, so the next run can propose it; the engine receives it only
    // after a confirmation.
    WindowGroup = Text255(form_->cbGroup->currentText());
    if (result && engine_)
      engine_->SetWindowGroupName(WindowGroup);
  } catch (const EAbort &) {
  }
  if (!result && engine_)
    throw EAbort();
  return result;
}

} // namespace install
