/*
 * Builds the media window and turns its clicks into calls on the MediaPlayer control. A device
 * type and a file name are set on the player first, and Open then acts on both; loading a file
 * does this in one step, while the combo only prepares the type and leaves opening to the Open
 * button. The handlers that set or open the player run inside mediaGuard, which shows a message
 * for an exception and drops the rest of the operation.
 */
#include "media/Umedia.h"

#include <QFrame>
#include <QLineEdit>
#include <QPainter>

using namespace vcl;

TMedia *Media = nullptr;

namespace {

// Every handler that opens or sets the player reports the same way and abandons the operation.
template <typename F> void mediaGuard(F &&body) {
  try {
    body();
  } catch (const EMCIDeviceError &e) {
    // The player's own errors carry a text worth showing, so they are caught ahead of the general
    // case.
    MessageDlg("Media Error. " + e.Message(), mtInformation, mbOK, 0);
  } catch (...) {
    MessageDlg("Media Error - Device not supported or missing Driver", mtInformation, mbOK, 0);
  }
}

QIcon folderGlyph() {
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(120, 90, 0));
  p.setBrush(QColor(240, 200, 80));
  // The half-pixel coordinates centre the one-pixel pen on whole pixels; on whole coordinates
  // antialiasing would smear each edge over two.
  p.drawRect(QRectF(3.5, 7.5, 17, 12));
  p.drawRect(QRectF(3.5, 5.5, 7, 3));
  return QIcon(pixmap);
}

QIcon exitGlyph() {
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(180, 0, 0), 3));
  p.drawLine(6, 6, 18, 18);
  p.drawLine(18, 6, 6, 18);
  return QIcon(pixmap);
}

QFrame *bevel(QWidget *parent, int x, int y, int w, int h) {
  auto *frame = new QFrame(parent);
  frame->setFrameShape(QFrame::Box);
  frame->setFrameShadow(QFrame::Sunken);
  frame->setGeometry(x, y, w, h);
  return frame;
}

} // namespace

TMedia::TMedia() {
  SetName("Media");
  SetCaption("Media Control");
  SetBorderStyle(bsDialog);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetColor(clSilver);
  SetClientSize(272, 127);
  QFont font("Arial");
  font.setPixelSize(13);
  Client()->setFont(font);

  // The frames are created before the controls because Qt stacks later siblings on top; created
  // afterwards, they would cover the controls and take their clicks.
  bevel(Client(), 2, 2, 268, 123);
  bevel(Client(), 5, 48, 262, 36);

  MediaPlayer = new TMediaPlayer(Client(), "MediaPlayer");
  MediaPlayer->setGeometry(9, 12, 253, 30);
  MediaPlayer->setToolTip("Play - Pause - Stop - Next - Prev - Step - Back - Record - Eject");

  Supported_Movie = new QComboBox(Client());
  Supported_Movie->setObjectName("Supported_Movie");
  Supported_Movie->setGeometry(11, 54, 179, 24);
  Supported_Movie->setEditable(true);
  // Keeps typed text from becoming an item on Enter. The list has to stay as filled here, since an
  // item's position is what selects the device type.
  Supported_Movie->setInsertPolicy(QComboBox::NoInsert);
  // The order must match TMPDeviceTypes, because Supported_MovieChange casts the position to that
  // type. There are 13 items, 0 to 12: choosing dtCDAudio passes 2. An added item also needs the
  // upper limit there raised.
  Supported_Movie->addItems({"dtAutoselect", "dtAVIVideo", "dtCDAudio", "dtDAT", "dtDigitalVideo", "dtMMMovie",
                             "dtOther", "dtOverlay", "dtScanner", "dtSequencer", "dtVCR", "dtVideodisc",
                             "dtWaveAudio"});
  Supported_Movie->setCurrentIndex(0);
  Supported_Movie->setEditText("dtAutoselect");
  Supported_Movie->setStyleSheet("QComboBox, QComboBox QLineEdit { background: rgb(0, 255, 255); }");
  Supported_Movie->setToolTip("Select Device Type - Use AutoSelect for load by File Extension");
  // The choice of an item, and typing, both change the combo; typed text is no item.
  vcl::connect(Supported_Movie, &QComboBox::activated, this, [this](int index) {
    // Stored before the handler runs, since the handler works from itemIndex_ and not from the
    // combo.
    itemIndex_ = index;
    Supported_MovieChange();
  });
  // textEdited reports the user's typing only. With textChanged, choosing an item would also come
  // through here and reset the index to -1.
  vcl::connect(Supported_Movie->lineEdit(), &QLineEdit::textEdited, this, [this] {
    itemIndex_ = -1;
    Supported_MovieChange();
  });

  ActivateMedia_Icon = new QToolButton(Client());
  ActivateMedia_Icon->setObjectName("ActivateMedia_Icon");
  ActivateMedia_Icon->setText("Open");
  ActivateMedia_Icon->setGeometry(195, 53, 65, 26);
  ActivateMedia_Icon->setToolTip(
      "Open  Media Player with Selected Device Type - Only required when AutoSelect is not used");
  vcl::connect(ActivateMedia_Icon, &QToolButton::clicked, this, [this] { ActivateMedia_IconClick(); });

  LoadMedia_Icon = new QToolButton(Client());
  LoadMedia_Icon->setObjectName("LoadMedia_Icon");
  LoadMedia_Icon->setIcon(folderGlyph());
  LoadMedia_Icon->setIconSize(QSize(24, 24));
  LoadMedia_Icon->setGeometry(5, 92, 30, 30);
  LoadMedia_Icon->setToolTip("Load file - use AutoSetect");
  vcl::connect(LoadMedia_Icon, &QToolButton::clicked, this, [this] { LoadMedia_IconClick(); });

  Exit_Media = new QToolButton(Client());
  Exit_Media->setObjectName("Exit_Media");
  Exit_Media->setIcon(exitGlyph());
  Exit_Media->setIconSize(QSize(24, 24));
  Exit_Media->setGeometry(236, 92, 30, 30);
  Exit_Media->setToolTip("Close the Media Interface");
  vcl::connect(Exit_Media, &QToolButton::clicked, this, [this] { Exit_MediaClick(); });

  OpenMediaDialog = new TOpenDialog(this, "OpenMediaDialog");
  OpenMediaDialog->Title = "Load a Multi Media File";
  OpenMediaDialog->Filter = "AutoSelect  *.*|*.*|Video for Windows *.Avi|*.AVI|Movies *.Mov|*.MOV|Quick Time "
                            "*.Qtw|*.QTW|Audio files *.Wav|*.WAV";
  OpenMediaDialog->Options = ofFileMustExist;
}

void TMedia::LoadMedia_IconClick() {
  // The file dialog must not open behind this stay-on-top window.
  Application->NormalizeTopMosts();
  // mediaGuard handles the exceptions itself, so the topmost windows are restored below even after
  // a failed open. Its message box also appears while they are still lowered.
  mediaGuard([this] {
    if (OpenMediaDialog->Execute()) {
      Application->ProcessMessages();
      // A loaded file is opened by its extension whatever the combo shows. The type and the name
      // must both be set before Open, which reads them.
      MediaPlayer->SetDeviceType(dtAutoSelect);
      MediaPlayer->SetFileName(OpenMediaDialog->FileName);
      MediaPlayer->Open();
    }
  });
  Application->RestoreTopMosts();
}

void TMedia::Supported_MovieChange() {
  mediaGuard([this] {
    // Typed text, with index -1, leaves the player's device type as it was.
    if (itemIndex_ >= 0 && itemIndex_ <= 12)
      MediaPlayer->SetDeviceType(TMPDeviceTypes(itemIndex_));
    // Anything but automatic selection drops the file name, because Open prefers a file whenever a
    // name is set. With dtCDAudio chosen, the empty name lets Open go to the disc drive; at index
    // 0 a loaded name is kept.
    if (itemIndex_ != 0)
      MediaPlayer->SetFileName(QString());
  });
}

void TMedia::ActivateMedia_IconClick() {
  // Opens with whatever type and name the player holds. With automatic selection and no file name
  // the player throws, and the guard shows its text.
  mediaGuard([this] { MediaPlayer->Open(); });
}

void TMedia::Exit_MediaClick() { Close(); }

void TMedia::FormClose(TCloseAction &) {
  // Stops playback and lets go of the medium as the window closes. An error here is swallowed so
  // that it cannot get in the way of closing.
  try {
    MediaPlayer->Close();
  } catch (...) {
  }
}
