// The media player control: a row of nine buttons (Play, Pause, Stop, Next, Prev, Step, Back,
// Record, Eject) over one multimedia device, as the class library's control drives the old
// multimedia devices. Files play through Qt Multimedia on GStreamer; a device without a file
// opens where this machine has one. Video shows in a window of the control's own: the form that
// holds the control is far too small for a picture.
#pragma once

#include <QImage>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <memory>

#include "vcl.h"

class QAudioOutput;
class QFile;
class QMediaPlayer;
class QVideoSink;

// The device types, in the order of the class library's list.
enum TMPDeviceTypes {
  dtAutoSelect,
  dtAVIVideo,
  dtCDAudio,
  dtDAT,
  dtDigitalVideo,
  dtMMMovie,
  dtOther,
  dtOverlay,
  dtScanner,
  dtSequencer,
  dtVCR,
  dtVideodisc,
  dtWaveAudio
};

enum TMPBtnType { btPlay, btPause, btStop, btNext, btPrev, btStep, btBack, btRecord, btEject };

enum TMPModes { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };

// A device that failed to open or to carry out a command; the message is the device's own text.
class EMCIDeviceError : public vcl::Exception {
public:
  using vcl::Exception::Exception;
};

// The picture of a video medium, in a window of its own.
class TMediaDisplay : public QWidget {
  Q_OBJECT
public:
  explicit TMediaDisplay(QWidget *owner);
  void SetFrame(const QImage &frame);
  QImage Frame() const { return frame_; }
  int FramesShown() const { return frames_; }

protected:
  void paintEvent(QPaintEvent *e) override;

private:
  QImage frame_;
  int frames_ = 0;
};

class TMediaPlayer : public QWidget {
  Q_OBJECT
public:
  TMediaPlayer(QWidget *parent, const QString &name);
  ~TMediaPlayer() override;

  TMPDeviceTypes DeviceType() const { return deviceType_; }
  void SetDeviceType(TMPDeviceTypes type) { deviceType_ = type; }
  // Windows or Linux path; empty opens the device alone.
  QString FileName() const { return fileName_; }
  void SetFileName(const QString &fileName) { fileName_ = fileName; }

  // Opens the device for the file, or the device alone when the file name is empty; an open
  // device is closed first. Raises EMCIDeviceError with the device's text when the open fails.
  void Open();
  void Close();
  bool IsOpen() const { return open_; }
  // The device the last open chose (auto-selection resolved).
  TMPDeviceTypes OpenDeviceType() const { return openType_; }

  void Play();
  void Pause(); // a second press goes on playing
  void Stop();
  void Next();
  void Previous();
  void Step();
  void Back();
  void StartRecording();
  void Eject();

  TMPModes Mode() const;
  // In milliseconds; tracks on a disc count from the disc's start.
  qint64 Position() const;
  qint64 Length() const;
  bool HasVideo() const;
  int Track() const { return track_; }
  int Tracks() const { return tracks_; }
  QToolButton *Button(TMPBtnType button) const { return buttons_[button]; }
  TMediaDisplay *Display() const { return display_; }
  QMediaPlayer *Player() const { return player_.get(); }

  // Where the player finds a compact-disc drive: the first of these that exists.
  static QStringList CdDrives;

private:
  void openFile(const QString &path);
  void openDisc();
  void waitForLoad();
  void startTrack(int track);
  void updateButtons();
  void press(TMPBtnType button);
  qint64 frameTime() const;

  TMPDeviceTypes deviceType_ = dtAutoSelect;
  TMPDeviceTypes openType_ = dtAutoSelect;
  QString fileName_;
  bool open_ = false;
  bool failed_ = false; // the last load failed: the next open takes a fresh player
  QString disc_;
  int track_ = 0, tracks_ = 0;
  std::array<QToolButton *, 9> buttons_{};
  // The open file, which the player reads through; declared before the player, which goes first.
  std::unique_ptr<QFile> media_;
  std::unique_ptr<QMediaPlayer> player_;
  QAudioOutput *audio_ = nullptr;
  QVideoSink *sink_ = nullptr;
  QPointer<TMediaDisplay> display_;
};
