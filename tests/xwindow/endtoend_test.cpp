// The real program, started as a person starts it and driven from outside with real key presses
// and clicks: open an image through the open dialog, apply a filter, save it through the save
// dialog, and compare the saved file's pixels with the filter's result.
//
// Where the pads' buttons lie is read from the same frame built in this test program (same
// code, fonts and style on the same display), which then steps aside.
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>
#include <algorithm>
#include <vector>

#include "Ubackgnd.h"
#include "Ufilters.h"
#include "Uikbind.h"
#include "Umaster.h"
#include "Uprogram.h"
#include "testpaths.h"
#include "vcl.h"
#include "vcl_uitest.h"
#include "xserver.h"

using namespace vcl;
using qvtest::xdotool;

namespace {

constexpr int Width = 40, Height = 30;

IkPixel picture(int x, int y) { return {uint8_t(x * 6), uint8_t(y * 8), uint8_t((x * y) % 256), 0}; }

std::vector<IkPixel> pixelsOf(TPicBuf *control) {
  std::vector<IkPixel> all, line(IK_SCANLINE_ELEMENTS);
  for (int y = 0; y < control->ImageHeightPx(); ++y) {
    EXPECT_EQ(ImagingKit.ikGetScanLine(control->ControlHandle(), y, line.data()), IK_OK);
    all.insert(all.end(), line.begin() + 1, line.begin() + 1 + control->ImageWidthPx());
  }
  return all;
}

class EndToEndTest : public vcl::testing::ScriptedUiTest {
protected:
  void SetUp() override {
    ScriptedUiTest::SetUp();
    ASSERT_EQ(veldra::RunProgram({.runLoop = false}), 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MASTERFORM, 30000));
  }
  void TearDown() override {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished(30000);
    }
    Application->Finish();
    Application->Reset();
    ScriptedUiTest::TearDown();
  }
  // The centre of a control of the frame, in the frame window's own coordinates.
  static QPoint centreOf(QWidget *control) { return control->mapTo(MASTERFORM, control->rect().center()); }
  bool clickAt(qulonglong window, const QPoint &at) {
    const QPoint p = qvtest::windowGeometry(window).topLeft() + at;
    return xdotool({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())}) &&
           xdotool({"click", "1"});
  }
  // Waits for the program's dialog, types the path into its file name box and accepts it; what
  // the screen showed in watch just before is kept in shown.
  bool answerFileDialog(const QString &title, const QString &path, const QRect &watch = {}, QImage *shown = nullptr) {
    const qulonglong dialog = qvtest::waitForWindow(title, program.processId());
    if (!dialog) {
      ADD_FAILURE() << "no dialog \"" << title.toStdString() << "\"; see " << qvtest::saveScreen("no-dialog").toStdString();
      return false;
    }
    bool typed = xdotool({"windowfocus", "--sync", QString::number(dialog)}) && xdotool({"type", "--delay", "20", path});
    if (shown)
      *shown = qvtest::grabScreen().copy(watch);
    typed = typed && xdotool({"key", "Return"});
    if (typed && qvtest::waitUntil([dialog] { return !qvtest::windowVisible(dialog); }, 60000))
      return true;
    ADD_FAILURE() << "the dialog \"" << title.toStdString() << "\" stayed open; see "
                  << qvtest::saveScreen("dialog-open").toStdString();
    return false;
  }
  // The screen within rect once it differs from every one of before and has stopped changing:
  // the program has done what it was asked and painted the result.
  QImage changedScreen(const QRect &rect, const std::vector<QImage> &before) {
    QImage last = qvtest::grabScreen().copy(rect);
    const bool changed = qvtest::waitUntil(
        [&] {
          const QImage now = qvtest::grabScreen().copy(rect);
          const bool settled = now == last && std::find(before.begin(), before.end(), now) == before.end();
          last = now;
          return settled;
        },
        60000);
    EXPECT_TRUE(changed) << "the screen did not change; see " << qvtest::saveScreen("unchanged").toStdString();
    return last;
  }
  QProcess program;
};

TEST_F(EndToEndTest, OpenApplyAFilterAndSaveThroughTheRealProgram) {
  // Where a person clicks: the "Effect" tab, its filter icon, then the emboss button.
  const int effect = 2;
  ASSERT_EQ(MASTERFORM->Bottom_Tab->tabText(effect), "Effect");
  const QPoint effectTab = MASTERFORM->Bottom_Tab->mapTo(MASTERFORM, MASTERFORM->Bottom_Tab->tabRect(effect).center());
  MASTERFORM->Bottom_Tab->setCurrentIndex(effect);
  Application->ProcessMessages();
  auto *filterIcon = MASTERFORM->findChild<QToolButton *>("Filter_Icon");
  ASSERT_TRUE(filterIcon && filterIcon->isVisible());
  const QPoint filterAt = centreOf(filterIcon);
  filterIcon->click();
  Application->ProcessMessages();
  auto *emboss = MASTERFORM->findChild<QToolButton *>("Emboss_Filter");
  ASSERT_TRUE(emboss && emboss->isVisible());
  const QPoint embossAt = centreOf(emboss);
  QWidget *client = MASTERFORM->MDIClient()->viewport();
  const QRect images(client->mapTo(MASTERFORM, QPoint(0, 0)), client->size());

  // The picture, and what the emboss filter makes of it.
  QTemporaryDir files;
  const QString in = files.filePath("picture.bmp"), out = files.filePath("embossed.bmp");
  TPicBuf *scratch = BACKGROUND->Scratch.get();
  ASSERT_EQ(ImagingKit.ikInit(scratch->ControlHandle(), 24, Width, Height, 0), IK_OK);
  std::vector<IkPixel> line(IK_SCANLINE_ELEMENTS);
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x)
      line[size_t(x + 1)] = picture(x, y);
    ASSERT_EQ(ImagingKit.ikPutScanLine(scratch->ControlHandle(), y, line.data()), IK_OK);
  }
  scratch->setFileName(in);
  ASSERT_EQ(ImagingKit.ikStore(scratch->ControlHandle()), IK_OK);
  const std::vector<IkPixel> original = pixelsOf(scratch);
  const TNamedFilter &filter = NamedFilters()[4];
  ASSERT_STREQ(filter.name, "Emboss_Filter");
  TKernel5x5 kernel = filter.kernel;
  ImagingKit.ikMatrixFilter(scratch->ControlHandle(), 5, kernel.data(), filter.scale, filter.norm, filter.offset);
  const std::vector<IkPixel> expected = pixelsOf(scratch);
  const auto differing = [](const std::vector<IkPixel> &a, const std::vector<IkPixel> &b) {
    size_t n = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
      n += a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b;
    return n;
  };
  ASSERT_GT(differing(expected, original), 0u) << "the filter must change the picture";

  // This program's own windows step aside for the real one.
  for (QWidget *w : QApplication::topLevelWidgets())
    w->hide();
  Application->ProcessMessages();

  QTemporaryDir root;
  QProcessEnvironment env = qvtest::xEnvironment();
  for (const char *folder : {"QV_ROOT", "XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
    const QString path = root.filePath(folder);
    QDir().mkpath(path);
    env.insert(folder, path);
  }
  QFile::setPermissions(root.filePath("XDG_RUNTIME_DIR"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  program.setProcessEnvironment(env);
  program.setWorkingDirectory(qvtest::binDir());
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(qvtest::binDir() + "/veldra", {});
  ASSERT_TRUE(program.waitForStarted(30000));

  const qulonglong frame = qvtest::waitForWindow("^Image Lumagrain Zenix$", program.processId());
  ASSERT_NE(frame, 0u) << qvtest::saveScreen("no-frame").toStdString();
  const QRect imagesOnScreen = images.translated(qvtest::windowGeometry(frame).topLeft());
  const QImage empty = changedScreen(imagesOnScreen, {QImage()});
  ASSERT_TRUE(xdotool({"windowfocus", "--sync", QString::number(frame)}));
  ASSERT_TRUE(xdotool({"key", "ctrl+l"}));
  QImage withDialog;
  ASSERT_TRUE(answerFileDialog("^Load Image from Disk\\.$", in, imagesOnScreen, &withDialog));
  // A press while the image is still loading would find no image to filter; what the dialog left
  // on the screen until the frame repaints is no sign of the image.
  const QImage opened = changedScreen(imagesOnScreen, {empty, withDialog});
  qvtest::saveScreen("opened");

  ASSERT_TRUE(clickAt(frame, effectTab));
  ASSERT_TRUE(clickAt(frame, filterAt));
  ASSERT_TRUE(clickAt(frame, embossAt));
  // The filter lets pending messages run before it works: a key pressed meanwhile would save the
  // picture as it was.
  changedScreen(imagesOnScreen, {opened});
  ASSERT_TRUE(xdotool({"windowfocus", "--sync", QString::number(frame)}));
  ASSERT_TRUE(xdotool({"key", "ctrl+s"}));
  ASSERT_TRUE(answerFileDialog("^Save Image to Disk as File Type\\.\\.\\.$", out));
  ASSERT_TRUE(qvtest::waitUntil([&] { return QFileInfo(out).size() > 0; }, 60000))
      << "nothing saved; see " << qvtest::saveScreen("not-saved").toStdString();
  qvtest::saveScreen("saved");

  // The saved file holds the filtered picture, pixel for pixel.
  TPicBuf *check = BACKGROUND->Undobuffer.get();
  check->setFileName(out);
  ASSERT_EQ(ImagingKit.ikLoad(check->ControlHandle()), IK_OK);
  ASSERT_EQ(check->ImageWidthPx(), Width);
  ASSERT_EQ(check->ImageHeightPx(), Height);
  ASSERT_EQ(check->ImageBitsPerPixel(), 24);
  EXPECT_EQ(differing(pixelsOf(check), expected), 0u) << "pixels that differ from the filter's result";

  // Out the way a person leaves in a hurry: no questions, code 0.
  ASSERT_TRUE(xdotool({"windowfocus", "--sync", QString::number(frame)}));
  ASSERT_TRUE(xdotool({"key", "ctrl+F1"}));
  ASSERT_TRUE(program.waitForFinished(60000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
}

} // namespace
