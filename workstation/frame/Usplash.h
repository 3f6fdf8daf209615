// The splash window, on screen from its creation at start-up until the person continues.
#pragma once

#include <QPushButton>

#include "vcl.h"

class TSplash : public vcl::TForm {
  Q_OBJECT
public:
  TSplash();
  void FormCreate() override;
  void FormClose(vcl::TCloseAction &Action) override;
  void Close_SplashClick();

  QPushButton *Close_Splash;

private:
  void showTransfersAndRelease();
};

extern TSplash *Splash;
