// The control's handles, properties by index, blank images, scan lines, colour counts, palettes
// and events.
#include <QCoreApplication>
#include <QMouseEvent>
#include <cmath>

#include "ikcontrol.h"
#include "picbuf_fixture.h"

namespace {

// Checks the control at its exported calls: values go in as properties, blank images or scan
// lines, and are read back through the matching getters. The integer tables share one case type,
// whose last field is what a read must give after the write, whether that write was accepted or
// refused. Rows travel in arrays of IK_SCANLINE_ELEMENTS with pixel x in element x + 1, holding
// colours at 24 bits and a palette index in r at lower depths. Apart from the handle test, which
// makes its own controls, the tests use the fixture's control and the events it records.
struct IntCase {
  int32_t index;
  int32_t written;
  int32_t read;
};

TEST_F(PicBufTest, IntegerPropertiesRoundTripByIndex) {
  // Boolean properties accept both -1 and 1 as true and read back as 1, so written and read differ
  // in those rows. The other values must come back unchanged, negative positions and the 16-bit
  // maximum 32767 included.
  const IntCase cases[] = {
      {IKP_BACKCOLOR, 0x00C0C0C0, 0x00C0C0C0}, {IKP_FORECOLOR, 0x000000FF, 0x000000FF},
      {IKP_ASSIGNMODE, 3, 3},                   {IKP_AUTOSCALE, -1, 1},
      {IKP_AUTOSIZE, 1, 1},                     {IKP_FONTBOLD, -1, 1},
      {IKP_FONTITALIC, 1, 1},                   {IKP_FONTTRANSPARENT, 1, 1},
      {IKP_FONTSTRIKETHRU, -1, 1},              {IKP_FONTUNDERLINE, 1, 1},
      {IKP_IMAGECOMPRESSION, 75, 75},           {IKP_LOADHEIGHT, 480, 480},
      {IKP_LOADOPTIONS, 4, 4},                  {IKP_LOADSCALE, 3, 3},
      {IKP_LOADWIDTH, 640, 640},                {IKP_PRINTHEIGHT, 924, 924},
      {IKP_PRINTLEFT, -144, -144},              {IKP_PRINTTOP, 180, 180},
      {IKP_PRINTWIDTH, 1128, 1128},             {IKP_RESIZEMODE, 2, 2},
      {IKP_SCALEIMAGE, 2, 2},                   {IKP_SCALESCREEN, 3, 3},
      {IKP_SCROLLBARS, 3, 3},                   {IKP_SELECTHEIGHT, 70, 70},
      {IKP_SELECTLEFT, -35, -35},               {IKP_SELECTTOP, -20, -20},
      {IKP_SELECTWIDTH, 70, 70},                {IKP_TEXTALIGNMENT, 255, 255},
      {IKP_TEXTAUTOSIZE, 1, 1},                 {IKP_TEXTMULTILINE, -1, 1},
      {IKP_XORIGIN, -20, -20},                  {IKP_YORIGIN, 32767, 32767},
  };
  for (const IntCase &c : cases) {
    EXPECT_EQ(set(c.index, c.written), VBX_OK) << "property " << c.index;
    EXPECT_EQ(get(c.index), c.read) << "property " << c.index;
  }
  // booleans go back to false as well
  EXPECT_EQ(set(IKP_AUTOSCALE, 0), VBX_OK);
  EXPECT_EQ(get(IKP_AUTOSCALE), 0);
}

TEST_F(PicBufTest, StringAndRealPropertiesRoundTrip) {
  // The letter outside ASCII and the CR LF pair are there because a careless text conversion would
  // change them.
  const std::pair<int32_t, const char *> texts[] = {
      {IKP_FILENAME, "C:\\IMAGES\\Bild ä.TIF"}, {IKP_FONTNAME, "DejaVu Sans"}, {IKP_TEXT, "two\r\nlines"}};
  for (const auto &[index, s] : texts) {
    VbxValue in{};
    in.type = VBX_T_STRING;
    in.s = s;
    ASSERT_EQ(VBXSetProperty(h, index, &in), VBX_OK);
    VbxValue out{};
    ASSERT_EQ(VBXGetProperty(h, index, &out), VBX_OK);
    EXPECT_EQ(out.type, VBX_T_STRING);
    EXPECT_STREQ(out.s, s);
  }
  VbxValue size{};
  size.type = VBX_T_REAL;
  // 12.75 is exact in binary, so the comparison does not depend on rounding.
  size.r = 12.75;
  ASSERT_EQ(VBXSetProperty(h, IKP_FONTSIZE, &size), VBX_OK);
  VbxValue out{};
  ASSERT_EQ(VBXGetProperty(h, IKP_FONTSIZE, &out), VBX_OK);
  EXPECT_EQ(out.type, VBX_T_REAL);
  EXPECT_DOUBLE_EQ(out.r, 12.75);
}

TEST_F(PicBufTest, BadValuesAreRefusedAndLeaveTheProperty) {
  // The last column is the untouched default, which a refused write must leave alone. Several
  // values lie one step outside the range: 0x01000000 follows the largest colour, -32769 is just
  // below 16 bits, and mode 4 follows the accepted 3.
  const IntCase bad[] = {
      {IKP_BACKCOLOR, 0x01000000, 0x00FFFFFF}, {IKP_BACKCOLOR, -1, 0x00FFFFFF},
      {IKP_ASSIGNMODE, 4, 0},                  {IKP_RESIZEMODE, -1, 0},
      {IKP_AUTOSCALE, 2, 0},                   {IKP_SCALESCREEN, 0, 1},
      {IKP_SCALEIMAGE, -3, 1},                 {IKP_SCROLLBARS, 4, 0},
      {IKP_SELECTLEFT, 40000, 0},              {IKP_XORIGIN, -32769, 0},
      {IKP_IMAGECOMPRESSION, 101, 0},          {IKP_LOADSCALE, 4, 0},
  };
  for (const IntCase &c : bad) {
    EXPECT_EQ(set(c.index, c.written), VBX_E_VALUE) << "property " << c.index << " value " << c.written;
    EXPECT_EQ(get(c.index), c.read) << "property " << c.index;
  }
  VbxValue wrongType{};
  // Text is not converted to a number, even where it would spell a valid value.
  wrongType.type = VBX_T_STRING;
  wrongType.s = "1";
  EXPECT_EQ(VBXSetProperty(h, IKP_SCALESCREEN, &wrongType), VBX_E_VALUE);
  VbxValue nullText{};
  nullText.type = VBX_T_STRING;
  EXPECT_EQ(VBXSetProperty(h, IKP_TEXT, &nullText), VBX_E_VALUE);
  VbxValue size{};
  size.type = VBX_T_REAL;
  // NaN makes every ordering comparison false, so a check that only asks whether the size is too
  // small or too large would let it through.
  size.r = std::nan("");
  EXPECT_EQ(VBXSetProperty(h, IKP_FONTSIZE, &size), VBX_E_VALUE);

  VbxValue out{};
  // An index without a property is refused for reading as well as writing. A read-only property
  // refuses only the write, though with the same error code.
  EXPECT_EQ(VBXGetProperty(h, 6, &out), VBX_E_PROPERTY);
  EXPECT_EQ(set(6, 0), VBX_E_PROPERTY);
}

TEST_F(PicBufTest, ImagePropertiesAreReadOnlyAndFollowTheImage) {
  // Without an image these properties can still be read and give 0 rather than an error.
  EXPECT_EQ(get(IKP_IMAGEPRESENT), 0);
  EXPECT_EQ(get(IKP_IMAGEBITSPERPIXEL), 0);
  ASSERT_EQ(ikInit(h, 8, 33, 17, 0), IK_OK);
  for (int32_t index : {IKP_IMAGEBITSPERPIXEL, IKP_IMAGEPRESENT, IKP_IMAGEWIDTHPX, IKP_IMAGEHEIGHTPX})
    EXPECT_EQ(set(index, 5), VBX_E_PROPERTY) << "property " << index;
  EXPECT_EQ(get(IKP_IMAGEPRESENT), 1);
  EXPECT_EQ(get(IKP_IMAGEBITSPERPIXEL), 8);
  EXPECT_EQ(get(IKP_IMAGEWIDTHPX), 33);
  EXPECT_EQ(get(IKP_IMAGEHEIGHTPX), 17);
  ASSERT_EQ(ikClear(h), IK_OK);
  EXPECT_EQ(get(IKP_IMAGEPRESENT), 0);
  EXPECT_EQ(get(IKP_IMAGEWIDTHPX), 0);
}

TEST(PicBufHandles, AreNeverReusedAndDieWithTheirParent) {
  VBX_HCTL a = 0, b = 0;
  void *wa = nullptr;
  EXPECT_EQ(VBXCreateControl("ChartFX20", nullptr, nullptr, nullptr, &a, &wa), VBX_E_CLASS);
  ASSERT_EQ(VBXCreateControl(IK_CLASS_PICBUF, nullptr, nullptr, nullptr, &a, &wa), VBX_OK);
  EXPECT_FALSE(static_cast<QWidget *>(wa)->isVisible()) << "a control without a parent is a hidden buffer";
  ASSERT_EQ(VBXDestroyControl(a), VBX_OK);
  // A handle that was valid once must be refused like an unknown one, by the VBX calls and by the
  // ik calls, each with its own error code.
  EXPECT_EQ(VBXDestroyControl(a), VBX_E_HANDLE);
  EXPECT_EQ(ikInit(a, 24, 2, 2, 0), IK_E_HANDLE);

  auto *parent = new QWidget;
  ASSERT_EQ(VBXCreateControl(IK_CLASS_PICBUF, parent, nullptr, nullptr, &b, nullptr), VBX_OK);
  // Were the number of the destroyed control given out again, a host still keeping the old handle
  // would reach the new control by mistake.
  EXPECT_NE(b, a);
  EXPECT_NE(ik::findControl(b), nullptr);
  // Qt deletes child widgets along with their parent, so the control goes without
  // VBXDestroyControl and its handle has to become invalid on that path too.
  delete parent;
  EXPECT_EQ(ik::findControl(b), nullptr);
  VbxValue out{};
  EXPECT_EQ(VBXGetProperty(b, IKP_IMAGEPRESENT, &out), VBX_E_HANDLE);
}

// paletteSize is the number of entries the depth can use, 0 at 24 bits; from that entry on the
// palette must read as zero.
struct InitCase {
  int32_t bits;
  uint32_t colour;
  int32_t paletteSize;
};

TEST_F(PicBufTest, InitFillsEveryDepthWithTheColour) {
  // The 1-bit cases include 0x00202020, neither black nor white, which still has to be found
  // exactly in a palette of two entries.
  const InitCase cases[] = {
      {24, 0x00336699, 0},   {8, 0x00C0C0C0, 256}, {8, 0x00996633, 256}, {4, 0x00808080, 16},
      {4, 0x00123456, 16},   {1, 0x00FFFFFF, 2},   {1, 0x00000000, 2},   {1, 0x00202020, 2},
  };
  for (const InitCase &c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, colour " << std::hex << c.colour);
    // Set again before each init, so that every round proves the old selection is dropped.
    select(1, 1, 5, 5);
    ASSERT_EQ(ikInit(h, c.bits, 7, 3, c.colour), IK_OK);
    EXPECT_EQ(get(IKP_IMAGEBITSPERPIXEL), c.bits);
    EXPECT_EQ(get(IKP_SELECTWIDTH), 0) << "a new image has no selection";
    // ikGetPalette fills 256 entries at every depth, so a smaller array would be overrun even for
    // a 1-bit image.
    uint32_t pal[256];
    ASSERT_EQ(ikGetPalette(h, pal), IK_OK);
    for (int i = c.paletteSize; i < 256; ++i) ASSERT_EQ(pal[i], 0u) << "entry " << i;
    for (int32_t y = 0; y < 3; ++y) {
      const auto line = row(h, y);
      for (int32_t x = 1; x <= 7; ++x) {
        const IkPixel p = line[size_t(x)];
        EXPECT_EQ(p.a, 0);
        if (c.bits == 24) {
          // 0x00336699 is stored blue, green, red from the top, so red is 0x99 and blue 0x33.
          EXPECT_EQ(p, (IkPixel{0x99, 0x66, 0x33, 0}));
        } else {
          ASSERT_LT(p.r, c.paletteSize);
          EXPECT_EQ(pal[p.r], c.colour) << "the colour is in the palette at the filled index";
          EXPECT_EQ(p.g | p.b, 0);
        }
      }
    }
  }
  // the default palettes: 4 bits keeps its grey, 8 bits has its colour cube
  ASSERT_EQ(ikInit(h, 8, 1, 1, 0x00996633), IK_OK);
  uint32_t pal[256];
  ASSERT_EQ(ikGetPalette(h, pal), IK_OK);
  // These entries fit six levels a channel in steps of 0x33: 6 x 6 x 6 gives 216 colours, black at
  // 0 and white at 215, with blue changing fastest.
  EXPECT_EQ(pal[0], 0u);
  EXPECT_EQ(pal[215], 0x00FFFFFFu);
  EXPECT_EQ(pal[1], 0x00330000u);
}

TEST_F(PicBufTest, InitRefusesBadArgumentsAndKeepsTheImage) {
  ASSERT_EQ(ikInit(h, 24, 5, 5, 0x00FF0000), IK_OK);
  EXPECT_EQ(ikInit(h, 2, 5, 5, 0), IK_E_DEPTH);
  EXPECT_EQ(ikInit(h, 16, 5, 5, 0), IK_E_DEPTH);
  EXPECT_EQ(ikInit(h, 24, 0, 5, 0), IK_E_ARG);
  EXPECT_EQ(ikInit(h, 24, 5, IK_MAX_DIM + 1, 0), IK_E_ARG);
  // Each side alone is within the limit; it is the size of the whole image that is refused, hence
  // the memory error and not the argument one.
  EXPECT_EQ(ikInit(h, 8, IK_MAX_DIM, IK_MAX_DIM, 0), IK_E_MEMORY);
  EXPECT_EQ(get(IKP_IMAGEWIDTHPX), 5);
  // A refused init must leave the earlier image as it was, 5 pixels wide and blue, since
  // 0x00FF0000 has its high byte in blue.
  EXPECT_EQ(pixel(4, 4), (IkPixel{0, 0, 0xFF, 0}));
}

TEST_F(PicBufTest, ScanLinesNeverReachPastTheArray) {
  // The caller's array with guard elements on both sides
  constexpr size_t guard = 8;
  const IkPixel mark{0xAB, 0xCD, 0xEF, 0x12};
  // The array has 1801 elements and element 0 holds no pixel, so 1800 is the widest row that fits.
  // The widths lie just below, on and just above that limit.
  for (int32_t width : {1799, 1800, 1801}) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    ASSERT_EQ(ikInit(h, 24, width, 2, 0x00010203), IK_OK);
    std::vector<IkPixel> buf(guard + IK_SCANLINE_ELEMENTS + guard, mark);
    IkPixel *line = buf.data() + guard;
    const int32_t rc = ikGetScanLine(h, 1, line);
    if (width > 1800) {
      EXPECT_EQ(rc, IK_E_ARG);
      EXPECT_EQ(ikPutScanLine(h, 1, line), IK_E_ARG);
      // A refused call may not have written part of the row first, so the whole buffer must still
      // carry the mark.
      for (const IkPixel &p : buf) ASSERT_EQ(p, mark);
      continue;
    }
    ASSERT_EQ(rc, IK_OK);
    for (size_t i = 0; i < buf.size(); ++i) {
      // Element 0 lies outside the row and must keep the mark, as must the elements after the last
      // pixel: at width 1799 that includes element 1800.
      const bool inRow = i >= guard + 1 && i <= guard + size_t(width);
      ASSERT_EQ(buf[i], inRow ? (IkPixel{3, 2, 1, 0}) : mark) << "element " << int(i) - int(guard);
    }
    EXPECT_EQ(ikPutScanLine(h, 1, line), IK_OK);
  }
  ASSERT_EQ(ikInit(h, 8, 10, 4, 0), IK_OK);
  std::vector<IkPixel> line(IK_SCANLINE_ELEMENTS);
  // With 4 rows, -1 and 4 are the nearest rows outside the image on either side.
  for (int32_t y : {-1, 4, 100000}) {
    EXPECT_EQ(ikGetScanLine(h, y, line.data()), IK_E_ARG) << y;
    EXPECT_EQ(ikPutScanLine(h, y, line.data()), IK_E_ARG) << y;
  }
  EXPECT_EQ(ikGetScanLine(h, 0, nullptr), IK_E_ARG);
  ASSERT_EQ(ikClear(h), IK_OK);
  EXPECT_EQ(ikGetScanLine(h, 0, line.data()), IK_E_NOIMAGE);
}

TEST_F(PicBufTest, PutThenGetGivesTheRowBack) {
  for (int32_t bits : {24, 8, 4, 1}) {
    SCOPED_TRACE(testing::Message() << bits << " bits");
    ASSERT_EQ(ikInit(h, bits, 9, 3, 0), IK_OK);
    // The number of values an index can take: 256 at 8 bits, 16 at 4 and 2 at 1. Taking x * 7
    // modulo this keeps each index valid, for example 14 at x = 2 with 4 bits but 0 with 1 bit.
    const int levels = bits == 24 ? 256 : 1 << bits;
    std::vector<IkPixel> line(IK_SCANLINE_ELEMENTS);
    for (int x = 1; x <= 9; ++x)
      line[size_t(x)] = bits == 24 ? IkPixel{uint8_t(x * 20), uint8_t(255 - x), uint8_t(x), 0}
                                   : IkPixel{uint8_t((x * 7) % levels), 0, 0, 0};
    ASSERT_EQ(ikPutScanLine(h, 2, line.data()), IK_OK);
    const auto back = row(h, 2);
    for (int x = 1; x <= 9; ++x) EXPECT_EQ(back[size_t(x)], line[size_t(x)]) << "x " << x;
    EXPECT_EQ(row(h, 1)[1], row(h, 0)[1]) << "other rows untouched";
  }
  // an index past a 16-entry palette refuses the whole row
  ASSERT_EQ(ikInit(h, 4, 3, 1, 0x00FFFFFF), IK_OK);
  const IkPixel before = pixel(0, 0);
  std::vector<IkPixel> line(IK_SCANLINE_ELEMENTS, IkPixel{1, 0, 0, 0});
  // The bad index is in the third pixel, after two valid ones. Storing pixels while checking them
  // would already have changed pixel 0, so the row has to be checked before it is written.
  line[3].r = 16;
  EXPECT_EQ(ikPutScanLine(h, 0, line.data()), IK_E_ARG);
  EXPECT_EQ(pixel(0, 0), before);
}

TEST_F(PicBufTest, ColourCountCountsDistinctColours) {
  EXPECT_EQ(ikGetColorCount(h), IK_E_NOIMAGE);
  ASSERT_EQ(ikInit(h, 24, 600, 600, 0x00000000), IK_OK); // large enough to count in bands
  std::vector<IkPixel> line(IK_SCANLINE_ELEMENTS, IkPixel{0, 0, 0, 0});
  line[1] = {255, 255, 255, 0};
  line[2] = {1, 0, 0, 0};
  line[600] = {0, 0, 1, 0};
  ASSERT_EQ(ikPutScanLine(h, 0, line.data()), IK_OK);
  // The same line goes into the first and last rows, far apart, so colours found in separate bands
  // must be merged and not added up. White, two near-blacks and black make 4.
  ASSERT_EQ(ikPutScanLine(h, 599, line.data()), IK_OK);
  EXPECT_EQ(ikGetColorCount(h), 4);

  ASSERT_EQ(ikInit(h, 8, 5, 5, 0x00C0C0C0), IK_OK);
  // Counts the colours the pixels use, not the 256 palette entries.
  EXPECT_EQ(ikGetColorCount(h), 1);
  std::vector<IkPixel> idx(IK_SCANLINE_ELEMENTS, IkPixel{7, 0, 0, 0});
  ASSERT_EQ(ikPutScanLine(h, 3, idx.data()), IK_OK);
  EXPECT_EQ(ikGetColorCount(h), 2);
}

TEST_F(PicBufTest, ScreenPaletteNeedsAnImage) {
  EXPECT_EQ(ikSetScreenPal(h), IK_E_NOIMAGE);
  ASSERT_EQ(ikInit(h, 8, 4, 4, 0), IK_OK);
  EXPECT_EQ(ikSetScreenPal(h), IK_OK);
  uint32_t pal[256];
  EXPECT_EQ(ikGetPalette(h, nullptr), IK_E_ARG);
  ASSERT_EQ(ikInit(h, 24, 4, 4, 0), IK_OK);
  // A 24-bit image has no palette, yet the call succeeds and gives zeros.
  ASSERT_EQ(ikGetPalette(h, pal), IK_OK);
  for (uint32_t v : pal) ASSERT_EQ(v, 0u);
}

TEST_F(PicBufTest, ChangeClampsTheSelectionToTheImage) {
  select(0, 0, 400, 300); // the whole control, as a new image window writes it
  ASSERT_EQ(ikInit(h, 24, 50, 40, 0), IK_OK);
  select(-10, 30, 30, 30);
  // Writing the selection properties does not clamp them, so the change is announced by hand.
  // Columns -10 to 19 shrink to 0 to 19, a width of 20, and rows 30 to 59 stop at 39, a height of
  // 10.
  ik::findControl(h)->imageChanged();
  EXPECT_EQ(get(IKP_SELECTLEFT), 0);
  EXPECT_EQ(get(IKP_SELECTTOP), 30);
  EXPECT_EQ(get(IKP_SELECTWIDTH), 20);
  EXPECT_EQ(get(IKP_SELECTHEIGHT), 10);
}

TEST_F(PicBufTest, EventsReachTheHostInClientCoordinates) {
  ASSERT_EQ(ikInit(h, 24, 10, 10, 0), IK_OK);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().event, VBX_EV_CHANGE);
  // ikInit has already sent its change event; without this the indices would not line up with the
  // table below.
  events.clear();

  // sendEvent delivers before it returns and does not take ownership, so the event can live on the
  // stack.
  const auto send = [&](QEvent::Type t, QPoint at, Qt::MouseButton b, Qt::MouseButtons held, Qt::KeyboardModifiers m) {
    QMouseEvent e(t, QPointF(at), widget()->mapToGlobal(QPointF(at)), b, held, m);
    QCoreApplication::sendEvent(widget(), &e);
  };
  send(QEvent::MouseButtonPress, {12, 34}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
  send(QEvent::MouseMove, {-5, 40}, Qt::NoButton, Qt::LeftButton | Qt::RightButton, Qt::ControlModifier);
  send(QEvent::MouseButtonRelease, {20, 30}, Qt::LeftButton, Qt::NoButton, Qt::AltModifier);
  send(QEvent::MouseButtonPress, {1, 1}, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  send(QEvent::MouseButtonRelease, {1, 1}, Qt::RightButton, Qt::NoButton, Qt::NoModifier);

  struct Want {
    int32_t event, button, shift, x, y;
  };
  // Buttons are bits, left 1 and right 2; so are the keys, Shift 1, Ctrl 2 and Alt 4. A press or
  // release names the button that changed, while a move gives those held, here 1 + 2 = 3. A click
  // follows the release of the left button only.
  const Want want[] = {{VBX_EV_MOUSEDOWN, 1, 1, 12, 34}, {VBX_EV_MOUSEMOVE, 3, 2, -5, 40},
                       {VBX_EV_MOUSEUP, 1, 4, 20, 30},   {VBX_EV_CLICK, 0, 0, 0, 0},
                       {VBX_EV_MOUSEDOWN, 2, 0, 1, 1},   {VBX_EV_MOUSEUP, 2, 0, 1, 1}};
  // Must stop the test on a mismatch, since the loop indexes want by the number of events
  // received.
  ASSERT_EQ(events.size(), std::size(want));
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].event, want[i].event);
    // The zeros in the click row are fillers; its arguments are not compared.
    if (want[i].event == VBX_EV_CLICK) continue;
    EXPECT_EQ(events[i].args.button, want[i].button);
    EXPECT_EQ(events[i].args.shift, want[i].shift);
    EXPECT_EQ(events[i].args.x, want[i].x);
    EXPECT_EQ(events[i].args.y, want[i].y);
  }
}

TEST_F(PicBufTest, HostMayDestroyTheControlInsideItsOwnEvent) {
  ASSERT_EQ(ikInit(h, 24, 10, 10, 0), IK_OK);
  onEvent = [&](int32_t ev) {
    if (ev == VBX_EV_MOUSEUP) {
      EXPECT_EQ(VBXDestroyControl(h), VBX_OK);
      // Tells TearDown that the control is gone, so it is not destroyed a second time.
      h = 0;
    }
  };
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget(), &press);
  QCoreApplication::sendEvent(widget(), &release);
  EXPECT_EQ(events.back().event, VBX_EV_MOUSEUP) << "no click from a destroyed control";
  // Qt leaves objects given to deleteLater until an event loop runs, and this test runs none.
  // Asking for those events here carries out such a deletion while the parent still exists.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
