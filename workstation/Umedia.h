// The media window.
#pragma once

#include "vcl.h"

class TMedia : public vcl::TForm {
  Q_OBJECT
public:
  TMedia();
};

extern TMedia *Media;
