/*
 * Builds a fixed-size dialog with a product name, a comment text and an OK button that ends the
 * modal display with mrOk.
 */
#include "frame/Uabout.h"

#include <QPushButton>

using namespace vcl;

TAboutBox *AboutBox = nullptr;

TAboutBox::TAboutBox() {
  SetName("AboutBox");
  SetCaption("About");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetPosition(poScreenCenter);
  SetColor(clSilver);
  SetClientSize(320, 170);

  ProductName = new TLabel(Client(), "ProductName", "Image Lumagrain Zenix");
  ProductName->setAlignment(Qt::AlignCenter);
  ProductName->setGeometry(10, 16, 300, 30);
  // Starts from the label's own font, so only size and weight change and the family stays.
  QFont font = ProductName->font();
  font.setPointSize(13);
  font.setBold(true);
  ProductName->setFont(font);

  Comments = new TLabel(Client(), "Comments",
                        "QV Zenix raster image workstation\nwith its graphics pad.\nVersion 1.0");
  Comments->setAlignment(Qt::AlignCenter);
  Comments->setGeometry(10, 52, 300, 60);

  OKButton = new QPushButton("OK", Client());
  OKButton->setObjectName("OKButton");
  // The default button also answers the Enter key, so the box can be closed without the mouse.
  OKButton->setDefault(true);
  OKButton->setGeometry(120, 124, 80, 28);
  vcl::connect(OKButton, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
}
