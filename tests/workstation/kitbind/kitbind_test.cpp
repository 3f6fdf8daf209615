// Binding the build's two kits by name, and the PicBuf wrapper over the imaging kit's control.
#include "image/Uikbind.h"
#include "image/Upicbuf.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Walks the whole binding table, then tries two entries by calling them, then checks that freeing
// the kit empties the table again.
TEST(KitBinding, BindsEveryImagingNameToItsExport) {
  QString message;
  ASSERT_TRUE(BindImagingKit(&message)) << message.toStdString();
  ASSERT_NE(ImagingKit.Library, nullptr);
  EXPECT_TRUE(ImagingKit.Controls.ok());
  int bound = 0;
// Expanded once for each name in IK_BINDING_ORDER. Comparing each pointer with a fresh dlsym of
// the same name catches two swapped entries, which a check for null alone would miss.
#define CHECK_BOUND(name)                                                                            \
  ++bound;                                                                                           \
  EXPECT_NE(reinterpret_cast<void *>(ImagingKit.name), nullptr) << #name;                           \
  EXPECT_EQ(reinterpret_cast<void *>(ImagingKit.name), dlsym(ImagingKit.Library, #name)) << #name;
  IK_BINDING_ORDER(CHECK_BOUND)
#undef CHECK_BOUND
  EXPECT_EQ(bound, 64);
  // A name bound but never called answers that it is not supported.
  EXPECT_EQ(ImagingKit.ikArc(1), IK_E_NOTSUPPORTED);
  EXPECT_EQ(ImagingKit.ikView(1), IK_E_NOTSUPPORTED);

  // Freeing must also clear the function pointers, since they would otherwise point into a library
  // that is no longer held.
  FreeImagingKit();
  EXPECT_EQ(ImagingKit.Library, nullptr);
  EXPECT_EQ(ImagingKit.ikLoad, nullptr);
  EXPECT_FALSE(ImagingKit.Controls.ok());
}

// The chart kit is checked through its library handle and its control interface alone, before and
// after freeing.
TEST(KitBinding, BindsTheChartKit) {
  QString message;
  ASSERT_TRUE(BindChartKit(&message)) << message.toStdString();
  EXPECT_NE(ChartKit.Library, nullptr);
  EXPECT_TRUE(ChartKit.Controls.ok());
  FreeChartKit();
  EXPECT_EQ(ChartKit.Library, nullptr);
  EXPECT_FALSE(ChartKit.Controls.ok());
}

TEST(KitBinding, MissingLibraryOrNameIsReportedAndNothingStaysBound) {
  QString message;
  // The second argument replaces the usual library name, which lets the test ask for a file that
  // does not exist.
  EXPECT_FALSE(BindImagingKit(&message, "nosuch16.vbx"));
  EXPECT_TRUE(message.contains("nosuch16.vbx")) << message.toStdString();
  EXPECT_EQ(ImagingKit.Library, nullptr);

  message.clear();
  EXPECT_FALSE(BindChartKit(&message, "nochart.vbx"));
  EXPECT_TRUE(message.contains("nochart.vbx")) << message.toStdString();
  EXPECT_EQ(ChartKit.Library, nullptr);

  // The chart kit exports the control interface but none of the imaging names: the first name
  // looked up is the one reported, and the half-bound table is emptied again.
  message.clear();
  // This library does load, so the failure comes from the name lookup and not from opening the
  // file. The message must therefore carry the library and the missing name.
  EXPECT_FALSE(BindImagingKit(&message, "chart2fx.vbx"));
  EXPECT_TRUE(message.contains("chart2fx.vbx") && message.contains("\"ikAddSystemColors\"")) << message.toStdString();
  EXPECT_EQ(ImagingKit.Library, nullptr);
  EXPECT_EQ(ImagingKit.ikAddSystemColors, nullptr);
}

// Gives each test a bound kit and one TPicBuf on a parent widget that is never shown.
class PicBufWrapper : public ::testing::Test {
protected:
  void SetUp() override {
    QString message;
    ASSERT_TRUE(BindImagingKit(&message)) << message.toStdString();
    parent = std::make_unique<QWidget>();
    pic = std::make_unique<TPicBuf>(parent.get());
  }
  void TearDown() override {
    // The order matters: the wrapper goes before the parent, which as a Qt parent deletes its
    // remaining children, and the library goes last because the control's code lives in it.
    pic.reset();
    parent.reset();
    FreeImagingKit();
  }
  std::unique_ptr<QWidget> parent;
  std::unique_ptr<TPicBuf> pic;
};

TEST_F(PicBufWrapper, PropertiesReachTheKitUnderTheirIndices) {
  EXPECT_FALSE(pic->ImagePresent());
  // The name must come back exactly as written, with its backslashes and mixed case.
  pic->setFileName("C:\\BILDER\\Probe.BMP");
  EXPECT_EQ(pic->FileName(), "C:\\BILDER\\Probe.BMP");
  pic->setBackColor(0x00FFFF00);
  EXPECT_EQ(pic->BackColor(), 0x00FFFF00u);
  pic->setAssignMode(3);
  EXPECT_EQ(pic->AssignMode(), 3);
  pic->setAutoScale(true);
  EXPECT_TRUE(pic->AutoScale());
  pic->setFontSize(10.5);
  EXPECT_DOUBLE_EQ(pic->FontSize(), 10.5);
  pic->setSelectLeft(5);
  // Several properties are set before any is read back, so two that shared an index would
  // overwrite each other and show.
  pic->setSelectWidth(40);
  EXPECT_EQ(pic->SelectLeft(), 5);
  EXPECT_EQ(pic->SelectWidth(), 40);
  pic->setText("Zeile");
  EXPECT_EQ(pic->Text(), "Zeile");
  pic->CopyDib(false); // writing false does nothing, and is no failure

  // The arguments are control, bits per pixel, width, height and fill colour. The unequal 30 and
  // 20 would reveal a swap of width and height.
  ASSERT_EQ(ImagingKit.ikInit(pic->ControlHandle(), 8, 30, 20, 0x00C0C0C0), IK_OK);
  EXPECT_TRUE(pic->ImagePresent());
  EXPECT_EQ(pic->ImageBitsPerPixel(), 8);
  EXPECT_EQ(pic->ImageWidthPx(), 30);
  EXPECT_EQ(pic->ImageHeightPx(), 20);
}

TEST_F(PicBufWrapper, RefusedValuesThrowNamingTheProperty) {
  try {
    // Mode 3 is accepted in the test above, while 7 must be refused. The line after this one is
    // reached only if nothing was thrown.
    pic->setAssignMode(7);
    ADD_FAILURE() << "assign mode 7 was taken";
  } catch (const vbx::EVBXError &e) {
    EXPECT_EQ(e.propertyIndex(), IKP_ASSIGNMODE);
    EXPECT_TRUE(e.message().contains("25")) << e.what();
  }
  // 0x01000000 is one more than 0x00FFFFFF, the highest value that three colour bytes can hold.
  EXPECT_THROW(pic->setForeColor(0x01000000), vbx::EVBXError);
}

TEST_F(PicBufWrapper, ChangeEventReachesTheHandler) {
  int changes = 0;
  // The handler must be in place before ikInit, whose new image is what sets off the event.
  pic->OnChange = [&] { ++changes; };
  ASSERT_EQ(ImagingKit.ikInit(pic->ControlHandle(), 24, 4, 4, 0), IK_OK);
  // At least one call is required and no exact number, because a single ikInit may report more
  // than one change.
  EXPECT_GE(changes, 1);
}

} // namespace
