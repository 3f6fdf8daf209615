// The text dialog: text drawn onto the active image.
#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QToolButton>

#include "vcl.h"

class TTextform : public vcl::TForm {
  Q_OBJECT
public:
  TTextform();

  void ApplytextClick();
  void OptionsClick();
  void Text_SelectClick();
  void Exit_TextClick();
  void PinDisplaytoForegroundClick();
  void PinDisplaytoBackgroundClick();
  void FormClose(vcl::TCloseAction &Action) override;

  // The memo's font colour: the memo shows it and hands it to the font dialog with its font.
  vcl::TColor UsertextColor() const { return usertextColor_; }

  QPlainTextEdit *Usertext = nullptr;
  QGroupBox *GroupBox1 = nullptr;
  QComboBox *Textposition = nullptr;
  vcl::TCheckBox *Fntautosize = nullptr;
  vcl::TCheckBox *Fntmultiline = nullptr;
  vcl::TCheckBox *Fnttransparent = nullptr;
  QToolButton *Text_Select = nullptr;
  QToolButton *Options = nullptr;
  QToolButton *Applytext = nullptr;
  QToolButton *Exit_Text = nullptr;
  vcl::TFontDialog *FontDialog = nullptr;
  vcl::TPopupMenu *PopupMenu1 = nullptr;
  vcl::TMenuItem *PinDisplaytoForeground = nullptr;
  vcl::TMenuItem *PinDisplaytoBackground = nullptr;

private:
  void setUsertextFont(const QFont &font, vcl::TColor colour);
  vcl::TColor usertextColor_ = vcl::clBlack;
};

extern TTextform *Textform;

// Shows the text dialog.
void ShowTextForm();
