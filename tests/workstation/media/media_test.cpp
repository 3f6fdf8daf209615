// The media window in the real start-up, playing real files that the tests write: a short wave
// file and a small uncompressed video. Without an audio device the player's sink swallows the
// sound and the clock still runs, so playback reaches the end headless as on a desktop.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QToolButton>

#include "frame/Umaster.h"
#include "frame/Uprogram.h"
#include "media/Umedia.h"
#include "vcl.h"
#include "vcl_uitest.h"
#include "win.h"
#include "workstationtest.h"

using namespace vcl;

namespace {

// The player reports its progress through Qt's events, so a wait that did not serve them would
// never see the state change.
bool waitFor(const std::function<bool()> &done, int ms = 15000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

void le16(QByteArray &b, quint32 v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); }
void le32(QByteArray &b, quint32 v) { le16(b, v & 0xFFFF), le16(b, v >> 16); }

// The size field leaves out the 8-byte header and the padding. Chunks start at even positions, so
// 5 bytes of data take 4 + 4 + 5 + 1 = 14 bytes while the field says 5.
QByteArray chunk(const char *id, const QByteArray &data) {
  QByteArray b(id, 4);
  le32(b, quint32(data.size()));
  b.append(data);
  if (data.size() % 2)
    b.append('\0');
  return b;
}
// The four letters of the type belong to the list's data and are counted in its size.
QByteArray list(const char *type, const QByteArray &data) { return chunk("LIST", QByteArray(type, 4) + data); }

// 16-bit mono PCM, a square wave.
QByteArray wave(int milliseconds) {
  // 600 ms at 8000 samples a second give 4800 samples, or 9600 bytes.
  const int rate = 8000, samples = rate * milliseconds / 1000;
  QByteArray pcm;
  // The sign changes every 10 samples, so a period of 20 makes a tone of 400 Hz. The cast turns
  // -6000 into 59536, written as 90 E8.
  for (int i = 0; i < samples; ++i)
    le16(pcm, (i / 10) % 2 ? 6000 : quint16(-6000));
  QByteArray fmt;
  // Format 1 is plain PCM, then come one channel, the sample rate, the bytes per second, the bytes
  // per sample and the bits. The byte rate has to agree with the rest, 8000 * 2, since a player
  // may work out the length from it.
  le16(fmt, 1), le16(fmt, 1), le32(fmt, rate), le32(fmt, rate * 2), le16(fmt, 2), le16(fmt, 16);
  return chunk("RIFF", QByteArray("WAVE") + chunk("fmt ", fmt) + chunk("data", pcm));
}

// Uncompressed 24-bit frames, each a flat grey a step lighter than the last.
QByteArray video(int width, int height, int frames, int fps) {
  // Bitmap rows are padded to a multiple of 4 bytes and none is added here, so the width must be a
  // multiple of 4. A frame of 32 by 24 has rows of 96 bytes and 2304 bytes in all.
  const quint32 size = quint32(width * height * 3);
  QByteArray avih;
  // The first value is the duration of a frame in microseconds, 100000 at 10 frames a second. The
  // flag 0x10 announces the index that is appended at the end.
  for (quint32 v : {quint32(1000000 / fps), size * quint32(fps), 0u, 0x10u, quint32(frames), 0u, 1u, size,
                    quint32(width), quint32(height), 0u, 0u, 0u, 0u})
    le32(avih, v);
  QByteArray strh("vidsDIB ");
  le32(strh, 0), le16(strh, 0), le16(strh, 0);
  // The frame rate is the third value divided by the second, so fps over 1. The length that
  // follows counts frames.
  for (quint32 v : {0u, 1u, quint32(fps), 0u, quint32(frames), size, 0xFFFFFFFFu, 0u})
    le32(strh, v);
  le16(strh, 0), le16(strh, 0), le16(strh, quint32(width)), le16(strh, quint32(height));
  QByteArray strf;
  le32(strf, 40), le32(strf, quint32(width)), le32(strf, quint32(height)), le16(strf, 1), le16(strf, 24);
  for (quint32 v : {0u, size, 0u, 0u, 0u, 0u})
    le32(strf, v);
  QByteArray movi, index;
  // Index offsets count from the word "movi", so the first frame is at 4. With 8 bytes of header
  // and 2304 of data the next ones are at 2316 and 4628.
  quint32 offset = 4;
  for (int n = 0; n < frames; ++n) {
    // Frame 9 has the grey 180. The steps of 20 fit into a byte up to frame 12, with 240; a longer
    // film would start again from dark.
    const QByteArray frame = chunk("00db", QByteArray(int(size), char(n * 20)));
    index.append("00db");
    // The flag 0x10 marks a key frame, which every uncompressed picture is. The size is that of
    // the data alone, while the running offset also takes in header and padding.
    le32(index, 0x10), le32(index, offset), le32(index, size);
    offset += quint32(frame.size());
    movi.append(frame);
  }
  const QByteArray hdrl = chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf));
  return chunk("RIFF", QByteArray("AVI ") + list("hdrl", hdrl) + list("movi", movi) + chunk("idx1", index));
}

class MediaTest : public qvtest::WorkstationTest {
protected:
  void BeforeStart() override {
    // The drive list is static and outlives the fixture, so a test's change to it would reach the
    // next one unless TearDown put the old list back.
    drives = TMediaPlayer::CdDrives;
  }
  void SetUp() override {
    WorkstationTest::SetUp();
    // An assertion that fails in the base class's SetUp returns from that function only, so it has
    // to be looked for here before the windows are used.
    if (HasFatalFailure())
      return;
    ASSERT_NE(Media, nullptr);
    ASSERT_TRUE(QDir().mkpath(win::toLinuxPath("C:\\media")));
  }
  void TearDown() override {
    TMediaPlayer::CdDrives = drives;
    WorkstationTest::TearDown();
  }
  // A file on drive C:, given back in the Windows form the open dialog hands out.
  QString put(const QString &name, const QByteArray &data) {
    QFile f(win::toLinuxPath("C:\\media") + "/" + name);
    // An assertion that returns is not possible in a function with a result, so a failed open is
    // recorded and the name is given back all the same.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
    return "C:\\media\\" + name;
  }
  // The file button with the dialog's answer; a box the load shows is scripted by the caller.
  void load(const QString &file, const std::function<void()> &thenExpect = {}) {
    // The dialog runs inside the click, so its answer, and after it the box that the load may
    // show, must be queued first.
    ui.ExpectOpen(file, 0, "Load a Multi Media File");
    if (thenExpect)
      thenExpect();
    Media->LoadMedia_Icon->click();
  }
  // Emits the signal a user's choice would send, without moving the box's own current item.
  void choose(int index) { emit Media->Supported_Movie->activated(index); }
  TMediaPlayer *player() { return Media->MediaPlayer; }
  bool enabled(TMPBtnType b) { return player()->Button(b)->isEnabled(); }
  // Plays to the end, collecting the positions seen on the way.
  std::vector<qint64> playToEnd() {
    std::vector<qint64> seen;
    auto *qp = player()->Player();
    QObject::connect(qp, &QMediaPlayer::positionChanged, qp, [&](qint64 p) { seen.push_back(p); });
    player()->Button(btPlay)->click();
    // A timeout is recorded without leaving the function, because the connection below still has
    // to be cut: its handler writes into the local list, which is gone after the return.
    EXPECT_TRUE(waitFor([&] { return qp->mediaStatus() == QMediaPlayer::EndOfMedia; }));
    QObject::disconnect(qp, &QMediaPlayer::positionChanged, qp, nullptr);
    return seen;
  }
  static void expectRising(const std::vector<qint64> &seen, qint64 length) {
    // Three positions at least, none smaller than the one before it. The middle one above 0 shows
    // that the clock ran and did not jump to the end, and the last may be 100 ms short: for a
    // length of 600 it must reach 500.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GT(seen[seen.size() / 2], 0);
    EXPECT_GE(seen.back(), length - 100);
  }
  QStringList drives;
};

TEST_F(MediaTest, TheFramesMovieButtonShowsTheWindowWithoutHoldingTheFrame) {
  EXPECT_FALSE(Media->Visible());
  MASTERFORM->findChild<QToolButton *>("Movie_Icon")->click();
  EXPECT_TRUE(Media->Visible());
  EXPECT_FALSE(Media->Modal());
  EXPECT_EQ(Media->FormStyle(), fsStayOnTop);
  EXPECT_EQ(Media->Supported_Movie->currentText(), "dtAutoselect");
  // Walks the button types by number, from btPlay to btEject; without an open medium none of them
  // can be pressed.
  for (int b = btPlay; b <= btEject; ++b)
    EXPECT_FALSE(enabled(TMPBtnType(b))) << b;
}

TEST_F(MediaTest, AWaveFilePlaysToItsEndAndTheButtonsFollowTheMedium) {
  Media->Show();
  load(put("tone.wav", wave(600)));
  ASSERT_TRUE(player()->IsOpen());
  EXPECT_EQ(player()->OpenDeviceType(), dtWaveAudio);
  EXPECT_EQ(player()->FileName(), "C:\\media\\tone.wav");
  EXPECT_NEAR(double(player()->Length()), 600, 30);
  EXPECT_FALSE(player()->HasVideo());
  EXPECT_FALSE(player()->Display()->isVisible());
  EXPECT_TRUE(enabled(btPlay));
  EXPECT_FALSE(enabled(btPause));
  EXPECT_FALSE(enabled(btStep)) << "a sound has no frames to step";
  EXPECT_FALSE(enabled(btRecord));
  EXPECT_FALSE(enabled(btEject));
  expectRising(playToEnd(), player()->Length());
  // Played once more from the start, then paused, resumed and stopped.
  player()->Button(btPlay)->click();
  // Playing alone could be reported before any sound has run, so the position has to move as well.
  // The file lasts 600 ms, which leaves time for the pause below.
  ASSERT_TRUE(waitFor([&] { return player()->Mode() == mpPlaying && player()->Position() > 50; }));
  EXPECT_FALSE(enabled(btPlay));
  EXPECT_TRUE(enabled(btPause));
  player()->Button(btPause)->click();
  EXPECT_EQ(player()->Mode(), mpPaused);
  // The same button resumes: a second press on Pause goes back to playing.
  player()->Button(btPause)->click();
  EXPECT_EQ(player()->Mode(), mpPlaying);
  player()->Button(btStop)->click();
  EXPECT_EQ(player()->Mode(), mpStopped);
  // The load leaves the device choice as it was.
  EXPECT_EQ(Media->Supported_Movie->currentText(), "dtAutoselect");
}

TEST_F(MediaTest, AVideoShowsItsFramesInItsOwnWindowAndStepsFrameByFrame) {
  Media->Show();
  // Ten frames at ten a second last 1000 ms, so a frame is 100 ms and the steps below land on
  // multiples of 100.
  load(put("grey.avi", video(32, 24, 10, 10)));
  ASSERT_TRUE(player()->IsOpen());
  EXPECT_EQ(player()->OpenDeviceType(), dtAVIVideo);
  EXPECT_TRUE(player()->HasVideo());
  EXPECT_TRUE(player()->Display()->isVisible());
  EXPECT_EQ(player()->Display()->windowTitle(), "grey.avi");
  EXPECT_TRUE(enabled(btStep));
  EXPECT_TRUE(enabled(btBack));
  expectRising(playToEnd(), 1000);
  // Half of the ten frames is enough, as a busy machine may drop some.
  EXPECT_GE(player()->Display()->FramesShown(), 5);
  EXPECT_EQ(player()->Display()->Frame().size(), QSize(32, 24));

  player()->Button(btPrev)->click();
  // A seek finishes some time after the click, so each one is waited for before the next button is
  // pressed; a step counts from the position reached.
  ASSERT_TRUE(waitFor([&] { return player()->Position() == 0; }));
  player()->Button(btStep)->click();
  ASSERT_TRUE(waitFor([&] { return player()->Position() == 100; }));
  player()->Button(btStep)->click();
  ASSERT_TRUE(waitFor([&] { return player()->Position() == 200; }));
  player()->Button(btBack)->click();
  ASSERT_TRUE(waitFor([&] { return player()->Position() == 100; }));
  player()->Button(btNext)->click();
  // The last of the ten frames starts at 900.
  ASSERT_TRUE(waitFor([&] { return player()->Position() >= 900; }));

  // Closing the window closes the device and its picture.
  Media->Exit_Media->click();
  EXPECT_FALSE(Media->Visible());
  EXPECT_FALSE(player()->IsOpen());
  EXPECT_FALSE(player()->Display()->isVisible());
  EXPECT_FALSE(enabled(btPlay));
}

TEST_F(MediaTest, AMissingOrUnplayableFileAndADeviceThisMachineLacksGiveTheDevicesOwnText) {
  Media->Show();
  load("C:\\media\\gone.wav", [&] { ui.ExpectMessage("Media Error. The file cannot be found: C:\\media\\gone.wav"); });
  EXPECT_FALSE(player()->IsOpen());

  // The wording for a damaged file is not fixed here. The checks below ask for the common
  // beginning and for some text after it.
  load(put("noise.wav", QByteArray(4000, 'x')), [&] { ui.Expect(ScriptedUi::Message, {}, {}); });
  ASSERT_FALSE(ui.Questions().empty());
  const QString text = ui.Questions().back().text;
  EXPECT_TRUE(text.startsWith("Media Error. ")) << text.toStdString();
  EXPECT_GT(text.size(), QString("Media Error. ").size());
  EXPECT_FALSE(player()->IsOpen());

  // A path that does not exist stands for a machine without a drive, whatever the real one has.
  TMediaPlayer::CdDrives = {QDir::temp().filePath("no-such-drive")};
  choose(2);
  ui.ExpectMessage("Media Error. There is no compact disc drive on this machine.");
  Media->ActivateMedia_Icon->click();
  choose(10);
  ui.ExpectMessage("Media Error. This device is not installed on this machine.");
  Media->ActivateMedia_Icon->click();
  choose(12);
  ui.ExpectMessage("Media Error. This device plays files only. Load a file to play.");
  Media->ActivateMedia_Icon->click();
  EXPECT_FALSE(player()->IsOpen());

  // A cancelled dialog opens nothing and says nothing.
  ui.ExpectOpen("");
  Media->LoadMedia_Icon->click();
  EXPECT_EQ(ui.Pending(), 0);
}

TEST_F(MediaTest, EveryDeviceButAutoSelectionForgetsTheFileAndTypedTextKeepsTheType) {
  const QString file = put("tone.wav", wave(200));
  for (int index = 1; index <= 12; ++index) {
    // Automatic selection is set before the file name, so each round starts with a file that the
    // choice of a device can then clear.
    player()->SetDeviceType(dtAutoSelect);
    player()->SetFileName(file);
    choose(index);
    EXPECT_EQ(player()->DeviceType(), TMPDeviceTypes(index)) << index;
    EXPECT_EQ(player()->FileName(), "") << index;
  }
  choose(0);
  EXPECT_EQ(player()->DeviceType(), dtAutoSelect);
  player()->SetFileName(file);
  choose(0);
  EXPECT_EQ(player()->FileName(), file) << "automatic selection keeps the file";
  // Open then opens the last file again.
  Media->ActivateMedia_Icon->click();
  EXPECT_TRUE(player()->IsOpen());

  // The file opened above is forgotten with this choice. The typed text that follows matches no
  // item, so the index becomes -1 while the sequencer stays selected.
  choose(9);
  emit Media->Supported_Movie->lineEdit()->textEdited("dtSomething");
  EXPECT_EQ(Media->SupportedMovieItemIndex(), -1);
  EXPECT_EQ(player()->DeviceType(), dtSequencer);
  EXPECT_EQ(player()->FileName(), "");
}

// A file the player cannot take leaves nothing behind: the next file, a good one, opens and plays
// without a word, also after the window has been closed and shown again.
TEST_F(MediaTest, AfterEachUnplayableFileAGoodWaveFileOpensAndPlays) {
  const QString good = put("tone.wav", wave(300));
  // The cut file ends inside its format chunk: the data of that chunk begins at byte 20, and 10 of
  // its 16 bytes are left. The others have the name of a wave or video file but not the content.
  const struct {
    const char *name;
    QByteArray data;
  } unplayable[] = {
      {"noise.wav", QByteArray(4000, '\x9c')},
      {"letter.avi", "Dear reader,\nthis is no film at all.\n"},
      {"cut.wav", wave(300).left(30)},
      {"noise.avi", QByteArray(20000, '\x01')},
  };
  Media->Show();
  for (const auto &bad : unplayable) {
    load(put(bad.name, bad.data), [&] { ui.Expect(ScriptedUi::Message, {}, {}); });
    ASSERT_FALSE(ui.Questions().empty());
    EXPECT_TRUE(ui.Questions().back().text.startsWith("Media Error. ")) << bad.name;
    EXPECT_FALSE(player()->IsOpen()) << bad.name;
    // Compares addresses, which works because the loop goes by reference. After the second file
    // the window is closed and shown again before the good file is loaded.
    if (&bad == &unplayable[1]) {
      Media->Exit_Media->click();
      Media->Show();
    }
    load(good);
    ASSERT_TRUE(player()->IsOpen()) << "after " << bad.name << ": " << ui.Questions().back().text.toStdString();
    // The last thing asked is still the file dialog, so the good file brought up no error box. The
    // same check after playing catches an error that comes late.
    EXPECT_EQ(ui.Questions().back().kind, ScriptedUi::Open) << bad.name;
    EXPECT_TRUE(enabled(btPlay)) << bad.name;
    EXPECT_NEAR(double(player()->Length()), 300, 30) << bad.name;
    expectRising(playToEnd(), player()->Length());
    EXPECT_EQ(ui.Questions().back().kind, ScriptedUi::Open) << bad.name;
  }
}

} // namespace
