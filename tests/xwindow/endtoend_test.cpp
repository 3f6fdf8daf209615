// The real program, started as a person starts it and driven from outside with real key presses
// and clicks: open an image through the open dialog, apply a filter from the image window's menu
// in the frame's menu bar, save it through the save dialog, and compare the saved file's pixels
// with the filter's result.
//
// Where the menu's items and the dialog's buttons lie is read from the same windows built in this
// test program (same code, fonts and style on the same display), which then step aside.
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <algorithm>
#include <vector>

#include "effects/Uamount.h"
#include "frame/Umaster.h"
#include "frame/Uprogram.h"
#include "image/Ubackgnd.h"
#include "image/Udisplay.h"
#include "image/Uikbind.h"
#include "image/Uroutine.h"
#include "realprogram.h"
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

class EndToEndTest : public qvtest::RealProgramTest {
protected:
  // The centre of a control, in its window's own coordinates.
  static QPoint centreOf(QWidget *control, QWidget *window) { return control->mapTo(window, control->rect().center()); }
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
  // the program has done what it was asked and painted the result. What lies under blind (screen
  // coordinates) is not looked at.
  QImage changedScreen(const QRect &rect, const std::vector<QImage> &before, const std::vector<QRect> &blind = {}) {
    const auto look = [&](QImage shot) {
      QPainter painter(&shot);
      for (const QRect &r : blind)
        painter.fillRect(r.translated(-rect.topLeft()), Qt::black);
      return shot;
    };
    std::vector<QImage> seen;
    for (const QImage &b : before)
      seen.push_back(b.isNull() ? b : look(b));
    QImage last = look(qvtest::grabScreen().copy(rect));
    const bool changed = qvtest::waitUntil(
        [&] {
          const QImage now = look(qvtest::grabScreen().copy(rect));
          const bool settled = now == last && std::find(seen.begin(), seen.end(), now) == seen.end();
          last = now;
          return settled;
        },
        60000);
    EXPECT_TRUE(changed) << "the screen did not change; see " << qvtest::saveScreen("unchanged").toStdString();
    return last;
  }
};

TEST_F(EndToEndTest, OpenApplyAFilterFromTheMenuAndSaveThroughTheRealProgram) {
  // Where a person clicks: the "Effect" title of the menu bar as it stands while an image window
  // is active, "Sharpen Image 1 to 10" in its menu, then the level in the Amount dialog.
  ASSERT_TRUE(CreateNewImage(24, Width, Height, clSilver, "Layout"));
  Application->ProcessMessages();
  TDISPLAY *layout = ActiveImage();
  ASSERT_TRUE(layout);
  auto *bar = MASTERFORM->findChild<QMenuBar *>();
  ASSERT_TRUE(bar && bar->actions().contains(layout->Effect1->Action()));
  const QPoint effectTitle = bar->mapTo(MASTERFORM, bar->actionGeometry(layout->Effect1->Action()).center());
  QMenu *effectMenu = layout->Effect1->SubMenu();
  auto *sharpen = layout->findChild<TMenuItem *>("Sharpen1");
  ASSERT_TRUE(sharpen && effectMenu->actions().contains(sharpen->Action()));
  ASSERT_EQ(sharpen->Action()->text(), "Sharpen Image 1 to 10");
  const QSize effectMenuSize = effectMenu->sizeHint();
  const QPoint sharpenAt = effectMenu->actionGeometry(sharpen->Action()).center();
  // A level other than the one the program starts with, so that the dialog's answer shows.
  constexpr int level = 7;
  ASSERT_NE(AmountLevel, level);
  Amount->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Amount, 30000));
  const QPoint levelAt = centreOf(Amount->value[level - 1], Amount);
  const QRect amountPlace = Amount->geometry();
  Amount->Hide();

  // The picture, and what sharpening at that level makes of it.
  QTemporaryDir files;
  const QString in = files.filePath("picture.bmp"), out = files.filePath("sharpened.bmp");
  TPicBuf *scratch = BACKGROUND->Scratch.get();
  const auto paint = [scratch] {
    std::vector<IkPixel> line(IK_SCANLINE_ELEMENTS);
    bool ok = ImagingKit.ikInit(scratch->ControlHandle(), 24, Width, Height, 0) == IK_OK;
    for (int y = 0; y < Height; ++y) {
      for (int x = 0; x < Width; ++x)
        line[size_t(x + 1)] = picture(x, y);
      ok = ok && ImagingKit.ikPutScanLine(scratch->ControlHandle(), y, line.data()) == IK_OK;
    }
    return ok;
  };
  ASSERT_TRUE(paint());
  scratch->setFileName(in);
  ASSERT_EQ(ImagingKit.ikStore(scratch->ControlHandle()), IK_OK);
  const std::vector<IkPixel> original = pixelsOf(scratch);
  const auto sharpened = [&](int amount) {
    EXPECT_TRUE(paint());
    EXPECT_EQ(ImagingKit.ikSharpen(scratch->ControlHandle(), amount), IK_OK);
    return pixelsOf(scratch);
  };
  const std::vector<IkPixel> expected = sharpened(level), atStartLevel = sharpened(AmountLevel);
  const auto differing = [](const std::vector<IkPixel> &a, const std::vector<IkPixel> &b) {
    size_t n = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
      n += a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b;
    return n;
  };
  ASSERT_GT(differing(expected, original), 0u) << "the filter must change the picture";
  ASSERT_GT(differing(expected, atStartLevel), 0u) << "the level must show in the picture";
  QWidget *client = MASTERFORM->MDIClient()->viewport();
  const QRect images(client->mapTo(MASTERFORM, QPoint(0, 0)), client->size());

  // This program's own windows step aside for the real one.
  for (QWidget *w : QApplication::topLevelWidgets())
    w->hide();
  Application->ProcessMessages();

  ASSERT_TRUE(startProgram());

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

  // The menu drops down as a window of its own, laid out as the one of this test program.
  const std::vector<qulonglong> before = qvtest::visibleWindows(program.processId());
  ASSERT_TRUE(clickAt(frame, effectTitle));
  QRect menu;
  ASSERT_TRUE(qvtest::waitUntil(
      [&] {
        for (const qulonglong w : qvtest::visibleWindows(program.processId()))
          if (std::find(before.begin(), before.end(), w) == before.end())
            if (const QRect g = qvtest::windowGeometry(w); g.size() == effectMenuSize)
              menu = g;
        return !menu.isEmpty();
      },
      60000))
      << "no menu of the size laid out here; see " << qvtest::saveScreen("no-menu").toStdString();
  qvtest::saveScreen("menu");
  ASSERT_TRUE(clickAt(0, menu.topLeft() + sharpenAt));

  const qulonglong amount = qvtest::waitForWindow("^Set Amount$", program.processId());
  ASSERT_NE(amount, 0u) << "no Amount dialog; see " << qvtest::saveScreen("no-amount").toStdString();
  ASSERT_TRUE(qvtest::waitUntil([&] { return qvtest::windowGeometry(amount) == amountPlace; }, 60000))
      << "the Amount dialog is not where it was laid out; see " << qvtest::saveScreen("amount-place").toStdString();
  ASSERT_TRUE(clickAt(amount, levelAt));
  ASSERT_TRUE(xdotool({"windowfocus", "--sync", QString::number(amount)}));
  qvtest::saveScreen("amount");
  ASSERT_TRUE(xdotool({"key", "Return"}));
  ASSERT_TRUE(qvtest::waitUntil([amount] { return !qvtest::windowVisible(amount); }, 60000))
      << "Return did not apply; see " << qvtest::saveScreen("amount-open").toStdString();
  // The filter lets pending messages run before it works: a key pressed meanwhile would save the
  // picture as it was. Where the menu and the dialog lay, the screen shows what they left until
  // the frame repaints, so only the rest is looked at.
  changedScreen(imagesOnScreen, {opened}, {menu, amountPlace});
  qvtest::saveScreen("sharpened");
  ASSERT_TRUE(xdotool({"windowfocus", "--sync", QString::number(frame)}));
  ASSERT_TRUE(xdotool({"key", "ctrl+s"}));
  ASSERT_TRUE(answerFileDialog("^Save Image to Disk as File Type\\.\\.\\.$", out));
  ASSERT_TRUE(qvtest::waitUntil([&] { return QFileInfo(out).size() > 0; }, 60000))
      << "nothing saved; see " << qvtest::saveScreen("not-saved").toStdString();
  qvtest::saveScreen("saved");

  // Out the way a person leaves in a hurry: no questions, code 0. The save is over by then.
  ASSERT_TRUE(xdotool({"windowfocus", "--sync", QString::number(frame)}));
  ASSERT_TRUE(xdotool({"key", "ctrl+F1"}));
  ASSERT_TRUE(program.waitForFinished(60000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);

  // The saved file holds the filtered picture, pixel for pixel.
  TPicBuf *check = BACKGROUND->Undobuffer.get();
  check->setFileName(out);
  ASSERT_EQ(ImagingKit.ikLoad(check->ControlHandle()), IK_OK);
  ASSERT_EQ(check->ImageWidthPx(), Width);
  ASSERT_EQ(check->ImageHeightPx(), Height);
  ASSERT_EQ(check->ImageBitsPerPixel(), 24);
  EXPECT_EQ(differing(pixelsOf(check), expected), 0u) << "pixels that differ from the filter's result";
}

} // namespace
