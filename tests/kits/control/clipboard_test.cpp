// Copy and paste through the clipboard: our own images keep their depth, foreign ones are taken
// in, anything else is refused.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "picbuf_fixture.h"

namespace {

// Drives copy and paste between two controls, the fixture's h and a second one called other,
// across the application's single clipboard. An action is triggered by writing its property
// through act, and the outcome is read back from properties, palettes and rows. putOnClipboard
// plays another program: it offers a plain image, with or without bytes of the kit's own MIME
// type. The clipboard outlives a single test, so SetUp clears it, and each test then meets only
// what it put there itself.
class ClipboardTest : public PicBufTest {
protected:
  void SetUp() override {
    PicBufTest::SetUp();
    // Made with neither parent widget nor event callback, so no parent will delete it and TearDown
    // has to destroy it by its handle.
    ASSERT_EQ(VBXCreateControl(IK_CLASS_PICBUF, nullptr, nullptr, nullptr, &other, nullptr), VBX_OK);
    QGuiApplication::clipboard()->clear();
  }
  void TearDown() override {
    VBXDestroyControl(other);
    PicBufTest::TearDown();
  }
  // Triggers an action property by writing -1 as an integer. The raw result code is returned
  // rather than checked here, because several tests expect the action to fail.
  int32_t act(VBX_HCTL c, int32_t index) {
    VbxValue v{};
    v.type = VBX_T_INT;
    v.i = -1;
    return VBXSetProperty(c, index, &v);
  }
  int32_t prop(VBX_HCTL c, int32_t index) {
    VbxValue v{};
    EXPECT_EQ(VBXGetProperty(c, index, &v), VBX_OK);
    return v.i;
  }
  // A null own leaves the kit's type off the clipboard altogether, whereas an empty but non-null
  // array would still be offered as data.
  void putOnClipboard(const QImage &img, const QByteArray &own = {}) {
    auto *m = new QMimeData;
    m->setImageData(img);
    if (!own.isNull()) m->setData("application/x-ikdsp16-image", own);
    // The clipboard takes ownership of the QMimeData, so it must be allocated with new and not
    // deleted here.
    QGuiApplication::clipboard()->setMimeData(m);
  }
  VBX_HCTL other = 0;
};

TEST_F(ClipboardTest, OwnImagesKeepTheirDepthAndPalette) {
  for (int32_t bits : {8, 4, 1}) {
    SCOPED_TRACE(testing::Message() << bits << " bits");
    ASSERT_EQ(ikInit(h, bits, 6, 4, 0x00123456), IK_OK);
    std::vector<IkPixel> line(IK_SCANLINE_ELEMENTS);
    // Pixel x sits in element x + 1, so elements 1 to 6 get indices 1, 0, 1, 0, 1, 0, which are
    // valid even in a two-entry palette.
    for (int x = 1; x <= 6; ++x) line[size_t(x)].r = uint8_t(x % 2);
    ASSERT_EQ(ikPutScanLine(h, 2, line.data()), IK_OK);
    ASSERT_EQ(act(h, IKP_COPYDIB), VBX_OK);

    // The target starts with another depth and size, so the values checked below can only have
    // come from the paste.
    ASSERT_EQ(ikInit(other, 24, 3, 3, 0), IK_OK);
    ASSERT_EQ(act(other, IKP_PASTEDIB), VBX_OK);
    EXPECT_EQ(prop(other, IKP_IMAGEBITSPERPIXEL), bits);
    EXPECT_EQ(prop(other, IKP_IMAGEWIDTHPX), 6);
    uint32_t a[256], b[256];
    ASSERT_EQ(ikGetPalette(h, a), IK_OK);
    ASSERT_EQ(ikGetPalette(other, b), IK_OK);
    EXPECT_TRUE(std::equal(a, a + 256, b));
    for (int32_t y = 0; y < 4; ++y) EXPECT_TRUE(row(h, y) == row(other, y)) << "row " << y;
  }
  // other programs get an ordinary image of the same pixels
  const QImage foreign = qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
  // The clipboard still holds the copy from the last round, the 1-bit one, and h still holds the
  // image it was made from.
  ASSERT_EQ(foreign.size(), QSize(6, 4));
  uint32_t pal[256];
  ASSERT_EQ(ikGetPalette(h, pal), IK_OK);
  const IkPixel p = pixel(1, 2);
  // Palette entries are 0x00BBGGRR while qRgb wants red first: 0x00123456 has red 0x56, green 0x34
  // and blue 0x12.
  const QRgb want = qRgb(pal[p.r] & 0xFF, (pal[p.r] >> 8) & 0xFF, pal[p.r] >> 16);
  EXPECT_EQ(foreign.pixel(1, 2) | 0xFF000000u, want);
}

TEST_F(ClipboardTest, CopySelectionCopiesOnlyTheSelection) {
  ASSERT_EQ(ikInit(h, 24, 20, 20, 0x00FFFFFF), IK_OK);
  std::vector<IkPixel> line(IK_SCANLINE_ELEMENTS, IkPixel{9, 8, 7, 0});
  ASSERT_EQ(ikPutScanLine(h, 5, line.data()), IK_OK);
  // Source row 5 becomes row 0 of the copy and columns 2 to 5 become 0 to 3, so the coloured line
  // is on top and white follows in row 1.
  select(2, 5, 4, 3);
  ASSERT_EQ(act(h, IKP_COPYSELECTION), VBX_OK);
  ASSERT_EQ(act(other, IKP_PASTEDIB), VBX_OK);
  EXPECT_EQ(prop(other, IKP_IMAGEWIDTHPX), 4);
  EXPECT_EQ(prop(other, IKP_IMAGEHEIGHTPX), 3);
  EXPECT_EQ(row(other, 0)[1], (IkPixel{9, 8, 7, 0}));
  EXPECT_EQ(row(other, 1)[4], (IkPixel{255, 255, 255, 0}));

  select(30, 30, 5, 5);
  EXPECT_EQ(act(h, IKP_COPYSELECTION), VBX_E_FAILED) << "a selection wholly outside the image";
  ASSERT_EQ(ikClear(h), IK_OK);
  EXPECT_EQ(act(h, IKP_COPYDIB), VBX_E_FAILED);
}

TEST_F(ClipboardTest, ForeignImagesBecome24BitOr8Bit) {
  struct Case {
    QImage::Format format;
    int32_t bits;
  };
  // Only the two formats with one byte a pixel are expected to stay at 8 bits. Mono has a colour
  // table too, yet has to arrive as 24-bit colour.
  for (const Case c : {Case{QImage::Format_RGB32, 24}, Case{QImage::Format_ARGB32, 24}, Case{QImage::Format_Mono, 24},
                       Case{QImage::Format_Grayscale8, 8}, Case{QImage::Format_Indexed8, 8}}) {
    SCOPED_TRACE(testing::Message() << "format " << int(c.format));
    QImage img(5, 3, c.format);
    if (c.format == QImage::Format_Indexed8) {
      img.setColorTable({qRgb(10, 20, 30), qRgb(200, 100, 50)});
      // For indexed formats fill takes an index, so 1 selects the second colour of the table.
      img.fill(1);
    } else if (c.format == QImage::Format_Mono) {
      img.setColorTable({qRgb(0, 0, 0), qRgb(200, 100, 50)});
      img.fill(1);
    } else if (c.format == QImage::Format_Grayscale8) {
      img.fill(QColor(77, 77, 77));
    } else {
      img.fill(qRgb(200, 100, 50));
    }
    putOnClipboard(img);
    ASSERT_EQ(act(h, IKP_PASTEDIB), VBX_OK);
    EXPECT_EQ(prop(h, IKP_IMAGEBITSPERPIXEL), c.bits);
    const IkPixel p = pixel(4, 2);
    if (c.bits == 24) {
      EXPECT_EQ(p, (IkPixel{200, 100, 50, 0}));
    } else {
      uint32_t pal[256];
      ASSERT_EQ(ikGetPalette(h, pal), IK_OK);
      // Both values are in palette order, blue highest: 77 is 0x4D, and (200, 100, 50) is C8, 64,
      // 32 in hex, giving 0x003264C8.
      const uint32_t want = c.format == QImage::Format_Grayscale8 ? 0x004D4D4D : 0x003264C8;
      EXPECT_EQ(pal[p.r], want);
    }
  }
}

TEST_F(ClipboardTest, NothingUsableOrDamagedDataIsRefused) {
  ASSERT_EQ(ikInit(h, 24, 4, 4, 0x000000FF), IK_OK);
  EXPECT_EQ(act(h, IKP_PASTEDIB), VBX_E_FAILED) << "empty clipboard";
  QGuiApplication::clipboard()->setText("not an image");
  EXPECT_EQ(act(h, IKP_PASTEDIB), VBX_E_FAILED);
  EXPECT_EQ(act(h, IKP_PASTESELECTION), VBX_E_FAILED);

  // our own type with an index past its palette: ignored in favour of the ordinary image
  ASSERT_EQ(ikInit(other, 4, 2, 1, 0), IK_OK);
  // A real copy supplies well-formed bytes, which are then damaged in one place at a time.
  ASSERT_EQ(act(other, IKP_COPYDIB), VBX_OK);
  QByteArray own = QGuiApplication::clipboard()->mimeData()->data("application/x-ikdsp16-image");
  ASSERT_FALSE(own.isEmpty());
  // A 4-bit image has indices 0 to 15, so 16 is the first one out of range.
  own[own.size() - 1] = char(16);
  QImage plain(3, 3, QImage::Format_RGB32);
  plain.fill(qRgb(1, 2, 3));
  putOnClipboard(plain, own);
  ASSERT_EQ(act(h, IKP_PASTEDIB), VBX_OK);
  // The damaged copy was 2 pixels wide at 4 bits, so 24 bits and width 3 show that the ordinary
  // image was used.
  EXPECT_EQ(prop(h, IKP_IMAGEBITSPERPIXEL), 24);
  EXPECT_EQ(prop(h, IKP_IMAGEWIDTHPX), 3);
  // truncated bytes and nothing else
  auto *m = new QMimeData;
  // Cutting one byte also removes the bad index, so here it is the length alone that must be
  // refused.
  m->setData("application/x-ikdsp16-image", own.left(own.size() - 1));
  QGuiApplication::clipboard()->setMimeData(m);
  EXPECT_EQ(act(h, IKP_PASTEDIB), VBX_E_FAILED);
  EXPECT_EQ(prop(h, IKP_IMAGEWIDTHPX), 3);
}

TEST_F(ClipboardTest, PasteSelectionStretchesIntoTheSelectionOnly) {
  QImage img(2, 2, QImage::Format_RGB32);
  img.fill(qRgb(255, 0, 0));
  img.setPixel(1, 1, qRgb(0, 0, 255));
  putOnClipboard(img);

  for (int32_t bits : {24, 8}) {
    SCOPED_TRACE(testing::Message() << bits << " bits");
    ASSERT_EQ(ikInit(h, bits, 12, 10, 0x00FFFFFF), IK_OK);
    // Each clipboard pixel stretches over 3 x 2 image pixels, so the blue one at (1, 1) lands on
    // columns 5 to 7 and rows 5 to 6.
    select(2, 3, 6, 4);
    ASSERT_EQ(act(h, IKP_PASTESELECTION), VBX_OK);
    EXPECT_EQ(prop(h, IKP_IMAGEBITSPERPIXEL), bits);
    uint32_t pal[256];
    ASSERT_EQ(ikGetPalette(h, pal), IK_OK);
    // Brings both kinds of image to 0x00BBGGRR, so one expected value serves 24 bits and 8 bits;
    // there red is 0x000000FF and blue 0x00FF0000.
    const auto colourAt = [&](int32_t x, int32_t y) {
      const IkPixel p = pixel(x, y);
      return bits == 24 ? uint32_t(p.r) | (uint32_t(p.g) << 8) | (uint32_t(p.b) << 16) : pal[p.r];
    };
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 12; ++x) {
        uint32_t want = 0x00FFFFFF;
        if (x >= 2 && x < 8 && y >= 3 && y < 7) want = (x >= 5 && y >= 5) ? 0x00FF0000 : 0x000000FF;
        ASSERT_EQ(colourAt(x, y), want) << x << "," << y;
      }
  }
}

} // namespace
