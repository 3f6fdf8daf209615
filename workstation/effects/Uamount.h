// The Amount dialog: the level of sharpen, soften and extract edges, and the rotation angle.
#pragma once

#include <QPushButton>
#include <QToolButton>
#include <array>

#include "vcl.h"

class TSpinButton;

class TAmount : public vcl::TForm {
  Q_OBJECT
public:
  TAmount();
  void FormCreate() override;

  // Each sets AmountLevel at once; the dialog stays open and shows nothing of it.
  void valueClick(int level);
  void value1Click() { valueClick(1); }
  void value2Click() { valueClick(2); }
  void value3Click() { valueClick(3); }
  void value4Click() { valueClick(4); }
  void value5Click() { valueClick(5); }
  void value6Click() { valueClick(6); }
  void value7Click() { valueClick(7); }
  void value8Click() { valueClick(8); }
  void value9Click() { valueClick(9); }
  void value10Click() { valueClick(10); }
  void AnglechangeDownClick();
  void AnglechangeUpClick();

  std::array<QToolButton *, 10> value{}; // value1 .. value10
  vcl::TLabel *Label1 = nullptr;         // "Rotation "
  TSpinButton *Anglechange = nullptr;
  vcl::TLabel *Angleset = nullptr;
  QPushButton *BitBtn1 = nullptr; // cancel
  QPushButton *BitBtn2 = nullptr; // "Apply"
};

extern TAmount *Amount;
