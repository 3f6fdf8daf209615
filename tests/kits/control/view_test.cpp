// The view (scale, scrolling, painting), printing into a painter, and text drawn into the image.
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include "picbuf_fixture.h"

namespace {

// A 24-bit image whose pixel (x, y) is red x*10, green y*10, blue 7
void gradient(VBX_HCTL h, int32_t w, int32_t ht) {
  ASSERT_EQ(ikInit(h, 24, w, ht, 0), IK_OK);
  std::vector<IkPixel> line(IK_SCANLINE_ELEMENTS);
  for (int32_t y = 0; y < ht; ++y) {
    // The products have to fit a byte: the largest image drawn here is 25 pixels across, which
    // ends at 24 * 10 = 240.
    for (int32_t x = 0; x < w; ++x) line[size_t(x) + 1] = IkPixel{uint8_t(x * 10), uint8_t(y * 10), 7, 0};
    ASSERT_EQ(ikPutScanLine(h, y, line.data()), IK_OK);
  }
}

QImage shot(QWidget *w) {
  QImage img(w->size(), QImage::Format_RGB32);
  // Magenta is not used by the images or back colours here, so a pixel the widget failed to paint
  // stands out.
  img.fill(Qt::magenta);
  w->render(&img);
  return img;
}

struct MapCase {
  int32_t screen, image; // ScaleScreen, ScaleImage
  int32_t x, wantX;
};

TEST_F(PicBufTest, ScreenToImageFollowsTheScale) {
  gradient(h, 20, 20);
  // The result is x * image / screen rounded down, not towards zero: at 2/1, 7 gives 3 and -3
  // gives -2. Results stop at the 16-bit maximum, so 40000 becomes 32767.
  const MapCase cases[] = {
      {1, 1, 7, 7},   {2, 1, 7, 3},   {2, 1, 8, 4},   {2, 1, -1, -1}, {2, 1, -3, -2},
      {1, 2, 7, 14},  {1, 2, -3, -6}, {3, 1, 8, 2},   {3, 2, 9, 6},   {1, 1, 40000, 32767},
  };
  for (const MapCase &c : cases) {
    ASSERT_EQ(set(IKP_SCALESCREEN, c.screen), VBX_OK);
    ASSERT_EQ(set(IKP_SCALEIMAGE, c.image), VBX_OK);
    EXPECT_EQ(ikScreenToImageX(h, c.x), c.wantX) << c.screen << "/" << c.image << " at " << c.x;
    EXPECT_EQ(ikScreenToImageY(h, c.x), c.wantX) << c.screen << "/" << c.image << " at " << c.x;
  }
  EXPECT_EQ(ikScreenToImageX(0, 5), IK_E_HANDLE);
}

TEST_F(PicBufTest, AutoScaleFitsTheImageKeepingItsAspect) {
  widget()->setGeometry(0, 0, 100, 100);
  gradient(h, 20, 10); // fits at 5 screen pixels an image pixel, across
  ASSERT_EQ(set(IKP_AUTOSCALE, 1), VBX_OK);
  // The last screen pixel covered on each axis maps to the last image pixel: 99 / 5 = 19 across
  // and 49 / 5 = 9 down.
  EXPECT_EQ(ikScreenToImageX(h, 99), 19);
  EXPECT_EQ(ikScreenToImageY(h, 49), 9);
  EXPECT_EQ(ikScreenToImageX(h, 12), 2);
  const QImage s = shot(widget());
  // Screen pixel (12, 3) lies in image pixel (2, 0), hence red 20 and green 0.
  EXPECT_EQ(s.pixel(12, 3), qRgb(20, 0, 7));
  EXPECT_EQ(s.pixel(50, 75), qRgb(255, 255, 255)) << "below the fitted image: the back colour";
}

TEST_F(PicBufTest, ScrollBarsMoveTheViewAndTheMapping) {
  widget()->setGeometry(0, 0, 100, 80);
  gradient(h, 25, 25);
  ASSERT_EQ(set(IKP_SCALESCREEN, 10), VBX_OK); // 250 x 250 on screen
  auto bars = widget()->findChildren<QScrollBar *>();
  ASSERT_EQ(bars.size(), 2);
  // The parent window is not shown, so isVisible would be false for every bar; isHidden tells
  // whether the bar itself was switched off.
  for (QScrollBar *b : bars) EXPECT_TRUE(b->isHidden()) << "no scroll bars unless asked for";

  ASSERT_EQ(set(IKP_SCROLLBARS, 3), VBX_OK);
  QScrollBar *hbar = nullptr, *vbar = nullptr;
  for (QScrollBar *b : bars) (b->orientation() == Qt::Horizontal ? hbar : vbar) = b;
  ASSERT_FALSE(hbar->isHidden());
  ASSERT_FALSE(vbar->isHidden());
  // Scroll values are screen pixels, not image pixels. With 10 screen pixels to an image pixel, an
  // offset of 55 puts image column 5 at the left edge, and screen x 14 gives (55 + 14) / 10 = 6.
  hbar->setValue(55);
  vbar->setValue(100);
  EXPECT_EQ(ikScreenToImageX(h, 0), 5);
  EXPECT_EQ(ikScreenToImageX(h, 14), 6);
  EXPECT_EQ(ikScreenToImageY(h, 0), 10);
  const QImage s = shot(widget());
  EXPECT_EQ(s.pixel(0, 0), qRgb(50, 100, 7));
  // Down the view, (100 + 9) / 10 is still image row 10, so green stays at 100.
  EXPECT_EQ(s.pixel(14, 9), qRgb(60, 100, 7));

  // 1 asks for the horizontal bar alone, where 3 asked for both. The vertical bar had been moved
  // to 100, and that offset must stop counting once it is hidden.
  ASSERT_EQ(set(IKP_SCROLLBARS, 1), VBX_OK);
  EXPECT_FALSE(hbar->isHidden());
  EXPECT_TRUE(vbar->isHidden());
  EXPECT_EQ(ikScreenToImageY(h, 0), 0) << "a hidden bar does not scroll";
}

TEST_F(PicBufTest, PaintsEveryDepthThroughItsPaletteAndScale) {
  widget()->setGeometry(0, 0, 60, 40);
  ASSERT_EQ(set(IKP_BACKCOLOR, 0x00C0C0C0), VBX_OK);
  ASSERT_EQ(ikInit(h, 4, 3, 2, 0x000000FF), IK_OK); // red, in the 16-colour palette
  std::vector<IkPixel> line(IK_SCANLINE_ELEMENTS);
  line[1] = {9, 0, 0, 0};  // red
  line[3] = {12, 0, 0, 0}; // blue; between them index 0, black
  // Only row 1 is replaced; row 0 keeps the red fill, so the two rows can be told apart in the
  // checks below.
  ASSERT_EQ(ikPutScanLine(h, 1, line.data()), IK_OK);
  ASSERT_EQ(set(IKP_SCALESCREEN, 4), VBX_OK);
  QImage s = shot(widget());
  EXPECT_EQ(s.pixel(2, 2), qRgb(255, 0, 0));  // (0, 0)
  EXPECT_EQ(s.pixel(0, 4), qRgb(255, 0, 0));  // (0, 1)
  EXPECT_EQ(s.pixel(5, 5), qRgb(0, 0, 0));    // (1, 1)
  EXPECT_EQ(s.pixel(11, 7), qRgb(0, 0, 255)); // (2, 1)
  // Three image pixels at 4 screen pixels each end at column 11, so column 13 shows the back
  // colour.
  EXPECT_EQ(s.pixel(13, 2), qRgb(192, 192, 192)) << "right of the image";

  ASSERT_EQ(set(IKP_SCALESCREEN, 1), VBX_OK);
  ASSERT_EQ(set(IKP_SCALEIMAGE, 2), VBX_OK);
  gradient(h, 8, 8);
  s = shot(widget());
  // screen pixel (1, 2) stands for image pixels 2..3 across and 4..5 down
  EXPECT_TRUE(qRed(s.pixel(1, 2)) == 20 || qRed(s.pixel(1, 2)) == 30);
  EXPECT_TRUE(qGreen(s.pixel(1, 2)) == 40 || qGreen(s.pixel(1, 2)) == 50);
  // At half size the 8 columns take up 4 on screen, 0 to 3, so column 4 is already outside the
  // image.
  EXPECT_EQ(s.pixel(4, 1), qRgb(192, 192, 192));

  // scan lines written after a paint show at the next one
  std::vector<IkPixel> white(IK_SCANLINE_ELEMENTS, IkPixel{255, 255, 255, 0});
  // Screen row 1 stands for image rows 2 and 3. Both are made white, so the check holds whichever
  // of them the view picks.
  ASSERT_EQ(ikPutScanLine(h, 2, white.data()), IK_OK);
  ASSERT_EQ(ikPutScanLine(h, 3, white.data()), IK_OK);
  s = shot(widget());
  EXPECT_EQ(s.pixel(1, 1), qRgb(255, 255, 255));
}

TEST_F(PicBufTest, AutoSizeTakesTheImageSizeAtTheViewScale) {
  // Switched on while there is no image: the size is taken when one arrives, and again when the
  // scale changes, 30 x 20 times 3 giving 90 x 60.
  ASSERT_EQ(set(IKP_AUTOSIZE, 1), VBX_OK);
  ASSERT_EQ(ikInit(h, 8, 30, 20, 0), IK_OK);
  EXPECT_EQ(widget()->size(), QSize(30, 20));
  ASSERT_EQ(set(IKP_SCALESCREEN, 3), VBX_OK);
  EXPECT_EQ(widget()->size(), QSize(90, 60));
}

TEST_F(PicBufTest, PrintToDcDrawsIntoThePrintRectangle) {
  ASSERT_EQ(ikInit(h, 8, 10, 10, 0x000000FF), IK_OK);
  QImage page(100, 100, QImage::Format_RGB32);
  page.fill(Qt::white);
  ASSERT_EQ(set(IKP_PRINTLEFT, 20), VBX_OK);
  ASSERT_EQ(set(IKP_PRINTTOP, 30), VBX_OK);
  ASSERT_EQ(set(IKP_PRINTWIDTH, 40), VBX_OK);
  ASSERT_EQ(set(IKP_PRINTHEIGHT, 20), VBX_OK);
  {
    // The inner scope ends this painter before the page is read and before a second one is opened
    // on it, as a paint device takes one painter at a time.
    QPainter p(&page);
    p.translate(5, 5); // the kit works in device pixels, whatever the caller's transform
    VbxValue dc{};
    dc.type = VBX_T_PTR;
    dc.p = &p;
    // Writing the property prints at once, into the painter that the pointer names.
    ASSERT_EQ(VBXSetProperty(h, IKP_PRINTTODC, &dc), VBX_OK);
    dc.p = nullptr;
    EXPECT_EQ(VBXSetProperty(h, IKP_PRINTTODC, &dc), VBX_E_VALUE);
  }
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      // The rectangle runs from 20 to 59 across and 30 to 49 down. Had the caller's translation
      // been applied, it would start at (25, 35).
      const bool inside = x >= 20 && x < 60 && y >= 30 && y < 50;
      ASSERT_EQ(page.pixel(x, y), inside ? qRgb(255, 0, 0) : qRgb(255, 255, 255)) << x << "," << y;
    }
  ASSERT_EQ(ikClear(h), IK_OK);
  QPainter p(&page);
  VbxValue dc{};
  dc.type = VBX_T_PTR;
  dc.p = &p;
  EXPECT_EQ(VBXSetProperty(h, IKP_PRINTTODC, &dc), VBX_E_FAILED) << "no image to print";
}

// Counts the pixels that differ between two states of the image, inside and outside a rectangle.
struct Diff {
  int inside = 0, outside = 0;
};

class TextDrawTest : public PicBufTest {
protected:
  std::vector<std::vector<IkPixel>> all(int32_t height) {
    std::vector<std::vector<IkPixel>> rows;
    // Rows keep all their elements, not just the image width; those outside the image stay zero in
    // every snapshot and so never count as a difference.
    for (int32_t y = 0; y < height; ++y) rows.push_back(row(h, y));
    return rows;
  }
  Diff diff(const std::vector<std::vector<IkPixel>> &a, const std::vector<std::vector<IkPixel>> &b, QRect r) {
    Diff d;
    // Both snapshots must have the same number of rows. Element x is image column x - 1, which is
    // why the rectangle is asked about the column one lower.
    for (size_t y = 0; y < a.size(); ++y)
      for (size_t x = 1; x < a[y].size(); ++x)
        if (!(a[y][x] == b[y][x])) (r.contains(int(x) - 1, int(y)) ? d.inside : d.outside)++;
    return d;
  }
  void text(const char *s) {
    VbxValue v{};
    v.type = VBX_T_STRING;
    v.s = s;
    ASSERT_EQ(VBXSetProperty(h, IKP_TEXT, &v), VBX_OK);
  }
};

TEST_F(TextDrawTest, DrawsOnlyInsideTheSelection) {
  for (int32_t bits : {24, 8, 4, 1}) {
    SCOPED_TRACE(testing::Message() << bits << " bits");
    ASSERT_EQ(ikInit(h, bits, 120, 60, 0x00FFFFFF), IK_OK);
    ASSERT_EQ(set(IKP_FORECOLOR, 0x00000000), VBX_OK);
    ASSERT_EQ(set(IKP_TEXTAUTOSIZE, 1), VBX_OK);
    // Without a filled text box, the changed pixels are those of the letters alone.
    ASSERT_EQ(set(IKP_FONTTRANSPARENT, 1), VBX_OK);
    text("Hello");
    const QRect area(10, 15, 70, 30);
    select(area.x(), area.y(), area.width(), area.height());
    const auto before = all(60);
    ASSERT_EQ(ikTextDraw(h), IK_OK);
    const auto after = all(60);
    const Diff d = diff(before, after, area);
    // A low bound, because the exact shapes depend on the fonts installed.
    EXPECT_GT(d.inside, 50) << "the text is drawn";
    EXPECT_EQ(d.outside, 0);
    if (bits < 24) {
      uint32_t pal[256];
      ASSERT_EQ(ikGetPalette(h, pal), IK_OK);
      // Drawing at a low depth must leave only indices that the palette has, for example 0 and 1
      // at 1 bit.
      for (const auto &r : after)
        for (size_t x = 1; x <= 120; ++x) ASSERT_LT(r[x].r, 1 << bits);
    }
  }
}

TEST_F(TextDrawTest, OpaqueTextFillsItsBoxWithTheBackColour) {
  ASSERT_EQ(ikInit(h, 24, 100, 40, 0x00FFFFFF), IK_OK);
  ASSERT_EQ(set(IKP_BACKCOLOR, 0x0000FF00), VBX_OK);
  ASSERT_EQ(set(IKP_FORECOLOR, 0x000000FF), VBX_OK);
  ASSERT_EQ(set(IKP_FONTTRANSPARENT, 0), VBX_OK);
  ASSERT_EQ(set(IKP_TEXTALIGNMENT, 1), VBX_OK); // right
  text("ab");
  ASSERT_EQ(ikTextDraw(h), IK_OK); // no selection: the whole image
  // The back colour 0x0000FF00 is green. It may fill only the box around the text, so the far left
  // and the bottom row have to stay white.
  EXPECT_EQ(pixel(99, 1), (IkPixel{0, 255, 0, 0})) << "the text box at the right edge, top";
  EXPECT_EQ(pixel(0, 1), (IkPixel{255, 255, 255, 0})) << "left of the right-aligned text";
  EXPECT_EQ(pixel(99, 39), (IkPixel{255, 255, 255, 0})) << "below the single line";
  int red = 0;
  // Counts pixels that are nearly pure red, which leaves room for smoothed letter edges. White and
  // the green box both fail the limit on green.
  for (int32_t y = 0; y < 40; ++y)
    for (const IkPixel &p : row(h, y)) red += p.r > 200 && p.g < 60;
  EXPECT_GT(red, 5);

  // The image is 100 x 40, so nothing of this selection is left after clipping; that is an error
  // and does not fall back to the whole image as an absent selection does.
  select(200, 200, 10, 10);
  EXPECT_EQ(ikTextDraw(h), IK_E_ARG) << "a selection wholly outside the image";
  ASSERT_EQ(ikClear(h), IK_OK);
  EXPECT_EQ(ikTextDraw(h), IK_E_NOIMAGE);
}

} // namespace
