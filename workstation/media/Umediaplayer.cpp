#include "media/Umediaplayer.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QFileInfo>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "win.h"

using namespace vcl;

QStringList TMediaPlayer::CdDrives = {"/dev/cdrom", "/dev/sr0"};

namespace {

// How long an open may take before the device counts as not answering.
constexpr int OpenTimeoutMs = 15000;

// The device a file opens by its extension, as automatic selection names it; any other type is
// still tried, since GStreamer plays far more than the old devices did.
TMPDeviceTypes deviceForFile(const QString &path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  if (ext == "avi")
    return dtAVIVideo;
  if (ext == "wav")
    return dtWaveAudio;
  if (ext == "mid" || ext == "rmi")
    return dtSequencer;
  if (ext == "mmm")
    return dtMMMovie;
  return dtDigitalVideo;
}

bool playsFilesOnly(TMPDeviceTypes type) {
  return type == dtAVIVideo || type == dtDigitalVideo || type == dtMMMovie || type == dtWaveAudio ||
         type == dtSequencer;
}

// A disc drive's table of contents: the number of the last track, 0 when no disc can be read.
int discTracks(const QString &drive) {
  const int fd = ::open(QFile::encodeName(drive).constData(), O_RDONLY | O_NONBLOCK);
  if (fd < 0)
    return 0;
  cdrom_tochdr header{};
  const int result = ::ioctl(fd, CDROMREADTOCHDR, &header);
  ::close(fd);
  return result < 0 ? 0 : int(header.cdth_trk1);
}

bool ejectDisc(const QString &drive) {
  const int fd = ::open(QFile::encodeName(drive).constData(), O_RDONLY | O_NONBLOCK);
  if (fd < 0)
    return false;
  const bool done = ::ioctl(fd, CDROMEJECT, 0) == 0;
  ::close(fd);
  return done;
}

// The buttons' glyphs, drawn in the colours the control has always used: green to play, yellow
// to pause, red to stop and record, blue to move.
QIcon glyphOf(TMPBtnType type) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const QColor green(0, 160, 0), yellow(200, 170, 0), red(200, 0, 0), blue(0, 0, 190), black(20, 20, 20);
  auto triangle = [&](qreal x, qreal w, bool right, QColor c) {
    QPainterPath path;
    if (right) {
      path.moveTo(x, 3);
      path.lineTo(x + w, 8);
      path.lineTo(x, 13);
    } else {
      path.moveTo(x + w, 3);
      path.lineTo(x, 8);
      path.lineTo(x + w, 13);
    }
    path.closeSubpath();
    p.fillPath(path, c);
  };
  switch (type) {
  case btPlay: triangle(4, 9, true, green); break;
  case btPause: p.fillRect(QRectF(4, 3, 3, 10), yellow); p.fillRect(QRectF(9, 3, 3, 10), yellow); break;
  case btStop: p.fillRect(QRectF(4, 4, 8, 8), red); break;
  case btNext: triangle(2, 5, true, blue); triangle(7, 5, true, blue); p.fillRect(QRectF(12, 3, 2, 10), blue); break;
  case btPrev: p.fillRect(QRectF(2, 3, 2, 10), blue); triangle(4, 5, false, blue); triangle(9, 5, false, blue); break;
  case btStep: p.fillRect(QRectF(3, 3, 2, 10), blue); triangle(7, 6, true, blue); break;
  case btBack: triangle(3, 6, false, blue); p.fillRect(QRectF(11, 3, 2, 10), blue); break;
  case btRecord: p.setBrush(red); p.drawEllipse(QRectF(4, 4, 8, 8)); break;
  case btEject: {
    QPainterPath path;
    path.moveTo(8, 3);
    path.lineTo(13, 9);
    path.lineTo(3, 9);
    path.closeSubpath();
    p.fillPath(path, black);
    p.fillRect(QRectF(3, 11, 10, 2), black);
    break;
  }
  }
  return QIcon(pixmap);
}

} // namespace

// ---- the picture window ----

TMediaDisplay::TMediaDisplay(QWidget *owner) : QWidget(owner, Qt::Tool) {
  setObjectName("MediaDisplay");
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(320, 240);
}

void TMediaDisplay::SetFrame(const QImage &frame) {
  if (frame.isNull())
    return;
  if (frames_++ == 0 || frame.size() != frame_.size())
    resize(frame.size().expandedTo(QSize(160, 120)).boundedTo(QSize(1024, 768)));
  frame_ = frame;
  update();
}

void TMediaDisplay::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  if (frame_.isNull())
    return;
  const QSize size = frame_.size().scaled(this->size(), Qt::KeepAspectRatio);
  p.drawImage(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), frame_);
}

// ---- the control ----

TMediaPlayer::TMediaPlayer(QWidget *parent, const QString &name) : QWidget(parent) {
  setObjectName(name);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  const char *names[] = {"Play", "Pause", "Stop", "Next", "Prev", "Step", "Back", "Record", "Eject"};
  for (int i = 0; i < 9; ++i) {
    auto *b = new QToolButton(this);
    b->setObjectName(names[i]);
    b->setIcon(glyphOf(TMPBtnType(i)));
    b->setEnabled(false);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    row->addWidget(b);
    buttons_[size_t(i)] = b;
    vcl::connect(b, &QToolButton::clicked, this, [this, i] { press(TMPBtnType(i)); });
  }
  display_ = new TMediaDisplay(this);
}

TMediaPlayer::~TMediaPlayer() {
  if (player_)
    player_->stop();
  player_.reset();
}

void TMediaPlayer::press(TMPBtnType button) {
  // A command the device refuses is its own error, as an open is.
  switch (button) {
  case btPlay: Play(); break;
  case btPause: Pause(); break;
  case btStop: Stop(); break;
  case btNext: Next(); break;
  case btPrev: Previous(); break;
  case btStep: Step(); break;
  case btBack: Back(); break;
  case btRecord: StartRecording(); break;
  case btEject: Eject(); break;
  }
}

void TMediaPlayer::Open() {
  Close();
  // A player that has failed keeps its error, and its pipeline may be stuck: every later source
  // would be judged by the old failure. Each open after a failure starts with a fresh player.
  if (player_ && (failed_ || player_->error() != QMediaPlayer::NoError)) {
    player_->disconnect(this);
    sink_->disconnect(this);
    player_.reset();
    audio_ = nullptr;
    sink_ = nullptr;
  }
  failed_ = false;
  if (!player_) {
    // The GStreamer backend, whatever the environment says: the other one fails without an audio
    // device. Read once, when the first player is made.
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    player_ = std::make_unique<QMediaPlayer>();
    audio_ = new QAudioOutput(player_.get());
    player_->setAudioOutput(audio_);
    sink_ = new QVideoSink(player_.get());
    player_->setVideoSink(sink_);
    connect(sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
      if (display_ && frame.isValid())
        display_->SetFrame(frame.toImage());
    });
    for (auto signal : {&QMediaPlayer::seekableChanged, &QMediaPlayer::hasVideoChanged})
      connect(player_.get(), signal, this, [this] { updateButtons(); });
    connect(player_.get(), &QMediaPlayer::playbackStateChanged, this, [this] { updateButtons(); });
    connect(player_.get(), &QMediaPlayer::mediaStatusChanged, this, [this] { updateButtons(); });
    connect(player_.get(), &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &text) {
      // Failures while a medium plays; those of an open are the open's own.
      if (open_)
        guarded([&] { MessageDlg("Media Error. " + text, mtInformation, mbOK, 0); });
    });
  }
  if (fileName_.isEmpty()) {
    if (deviceType_ == dtAutoSelect)
      throw EMCIDeviceError("No device can be chosen without a file name. Choose a device type or load a file.");
    if (deviceType_ == dtCDAudio)
      return openDisc();
    if (playsFilesOnly(deviceType_))
      throw EMCIDeviceError("This device plays files only. Load a file to play.");
    throw EMCIDeviceError("This device is not installed on this machine.");
  }
  QString error;
  const QString path = win::toLinuxPath(fileName_, &error);
  if (path.isEmpty())
    throw EMCIDeviceError(error.isEmpty() ? "The file cannot be found: " + fileName_ : error);
  if (!QFileInfo(path).isFile())
    throw EMCIDeviceError("The file cannot be found: " + fileName_);
  openFile(path);
}

void TMediaPlayer::openFile(const QString &path) {
  // The player reads the file through a device, not by its name. Given a name, the backend's own
  // reader thread can find the streams and link the sound and picture outputs into the pipeline
  // while this thread, still inside setSource, sends the pipeline its first seek: each then waits
  // for a lock the other holds and the window freezes, now and then, on a busy machine. A device
  // is read on this thread's event loop, so nothing is found before setSource has returned.
  auto file = std::make_unique<QFile>(path);
  if (!file->open(QIODevice::ReadOnly))
    throw EMCIDeviceError("The file cannot be read: " + fileName_);
  player_->setSourceDevice(file.get(), QUrl::fromLocalFile(path));
  media_ = std::move(file);
  waitForLoad();
  openType_ = deviceType_ == dtAutoSelect ? deviceForFile(path) : deviceType_;
  disc_.clear();
  open_ = true;
  if (display_) {
    display_->setWindowTitle(QFileInfo(path).fileName());
    if (player_->hasVideo())
      display_->show();
  }
  updateButtons();
}

void TMediaPlayer::openDisc() {
  QString drive;
  for (const QString &candidate : CdDrives)
    if (QFileInfo::exists(candidate)) {
      drive = candidate;
      break;
    }
  if (drive.isEmpty())
    throw EMCIDeviceError("There is no compact disc drive on this machine.");
  const int tracks = discTracks(drive);
  if (tracks <= 0)
    throw EMCIDeviceError("There is no audio disc in the drive " + drive + ".");
  disc_ = drive;
  tracks_ = tracks;
  startTrack(1);
  openType_ = dtCDAudio;
  open_ = true;
  updateButtons();
}

void TMediaPlayer::startTrack(int track) {
  const bool playing = player_->playbackState() == QMediaPlayer::PlayingState;
  track_ = track;
  player_->setSource(QUrl("cdda://" + disc_ + "#" + QString::number(track)));
  waitForLoad();
  if (playing)
    player_->play();
}

void TMediaPlayer::waitForLoad() {
  auto settled = [this] {
    const auto status = player_->mediaStatus();
    return player_->error() != QMediaPlayer::NoError || status == QMediaPlayer::LoadedMedia ||
           status == QMediaPlayer::BufferedMedia || status == QMediaPlayer::InvalidMedia;
  };
  if (!settled()) {
    // Only the player's own messages run meanwhile: no click reaches the program during an open.
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    auto check = [&] {
      if (settled())
        loop.quit();
    };
    connect(player_.get(), &QMediaPlayer::mediaStatusChanged, &loop, check);
    connect(player_.get(), &QMediaPlayer::errorOccurred, &loop, check);
    timeout.start(OpenTimeoutMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  failed_ = !settled() || player_->error() != QMediaPlayer::NoError || player_->mediaStatus() == QMediaPlayer::InvalidMedia;
  if (player_->error() != QMediaPlayer::NoError || player_->mediaStatus() == QMediaPlayer::InvalidMedia) {
    const QString text = player_->errorString().isEmpty() ? QString("The file cannot be played.") : player_->errorString();
    player_->setSource(QUrl());
    throw EMCIDeviceError(text);
  }
  if (!settled()) {
    player_->setSource(QUrl());
    throw EMCIDeviceError("The device did not answer in time.");
  }
}

void TMediaPlayer::Close() {
  if (player_) {
    player_->stop();
    player_->setSource(QUrl());
  }
  media_.reset();
  open_ = false;
  disc_.clear();
  track_ = tracks_ = 0;
  if (display_)
    display_->hide();
  updateButtons();
}

namespace {
void requireOpen(bool open) {
  if (!open)
    throw EMCIDeviceError("The device is not open.");
}
} // namespace

void TMediaPlayer::Play() {
  requireOpen(open_);
  if (display_ && player_->hasVideo())
    display_->show();
  player_->play();
}

void TMediaPlayer::Pause() {
  requireOpen(open_);
  if (player_->playbackState() == QMediaPlayer::PausedState)
    player_->play();
  else if (player_->playbackState() == QMediaPlayer::PlayingState)
    player_->pause();
}

void TMediaPlayer::Stop() {
  requireOpen(open_);
  player_->stop();
}

void TMediaPlayer::Next() {
  requireOpen(open_);
  if (!disc_.isEmpty()) {
    if (track_ < tracks_)
      startTrack(track_ + 1);
    return;
  }
  player_->setPosition(player_->duration());
}

void TMediaPlayer::Previous() {
  requireOpen(open_);
  // Within the first seconds of a track the previous one starts, later the track itself again.
  if (!disc_.isEmpty() && track_ > 1 && player_->position() < 3000)
    return startTrack(track_ - 1);
  player_->setPosition(0);
}

qint64 TMediaPlayer::frameTime() const {
  const double rate = player_->metaData().value(QMediaMetaData::VideoFrameRate).toDouble();
  return rate > 0 ? qMax<qint64>(1, qRound64(1000.0 / rate)) : 40;
}

void TMediaPlayer::Step() {
  requireOpen(open_);
  if (player_->playbackState() == QMediaPlayer::PlayingState)
    player_->pause();
  player_->setPosition(qMin(player_->duration(), player_->position() + frameTime()));
}

void TMediaPlayer::Back() {
  requireOpen(open_);
  if (player_->playbackState() == QMediaPlayer::PlayingState)
    player_->pause();
  player_->setPosition(qMax<qint64>(0, player_->position() - frameTime()));
}

void TMediaPlayer::StartRecording() { throw EMCIDeviceError("This device cannot record."); }

void TMediaPlayer::Eject() {
  requireOpen(open_);
  if (disc_.isEmpty())
    throw EMCIDeviceError("This device has no medium to eject.");
  const QString drive = disc_;
  Close();
  if (!ejectDisc(drive))
    throw EMCIDeviceError("The drive " + drive + " did not eject its disc.");
}

TMPModes TMediaPlayer::Mode() const {
  if (!open_ || !player_)
    return mpNotReady;
  switch (player_->playbackState()) {
  case QMediaPlayer::PlayingState: return mpPlaying;
  case QMediaPlayer::PausedState: return mpPaused;
  default: return mpStopped;
  }
}

qint64 TMediaPlayer::Position() const { return open_ && player_ ? player_->position() : 0; }
qint64 TMediaPlayer::Length() const { return open_ && player_ ? player_->duration() : 0; }
bool TMediaPlayer::HasVideo() const { return open_ && player_ && player_->hasVideo(); }

// Buttons follow what the open medium can do at the moment, as the control's automatic
// enabling has them.
void TMediaPlayer::updateButtons() {
  const bool playing = open_ && player_ && player_->playbackState() == QMediaPlayer::PlayingState;
  const bool paused = open_ && player_ && player_->playbackState() == QMediaPlayer::PausedState;
  const bool disc = open_ && !disc_.isEmpty();
  const bool seekable = open_ && player_ && (player_->isSeekable() || disc);
  const bool frames = seekable && !disc && player_->hasVideo();
  const bool enabled[] = {open_ && !playing, playing || paused, playing || paused, seekable, seekable,
                          frames,           frames,            false,              disc};
  for (int i = 0; i < 9; ++i)
    buttons_[size_t(i)]->setEnabled(enabled[i]);
}
