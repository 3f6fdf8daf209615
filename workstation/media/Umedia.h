// The media window: the media player control with a file chooser that selects the device by the
// file's type, a device-type choice, an Open button for devices without files, and a close button.
#pragma once

#include <QComboBox>
#include <QToolButton>

#include "media/Umediaplayer.h"
#include "vcl.h"

class TMedia : public vcl::TForm {
  Q_OBJECT
public:
  TMedia();
  void FormClose(vcl::TCloseAction &Action) override;

  void LoadMedia_IconClick();
  void Supported_MovieChange();
  void ActivateMedia_IconClick();
  void Exit_MediaClick();

  TMediaPlayer *MediaPlayer;
  QComboBox *Supported_Movie;
  QToolButton *ActivateMedia_Icon;
  QToolButton *LoadMedia_Icon;
  QToolButton *Exit_Media;
  vcl::TOpenDialog *OpenMediaDialog;

  // The combo's chosen item; -1 while typed text stands in it.
  int SupportedMovieItemIndex() const { return itemIndex_; }

private:
  int itemIndex_ = 0;
};

extern TMedia *Media;
