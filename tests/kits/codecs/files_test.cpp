// Choosing the format by name, reading and replacing files, and the four kit functions through a
// PicBuf control.
#include <QWidget>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

#include "codec_helpers.h"
#include "ikdsp16.h"

using namespace cdt;
namespace codec = ik::codec;
using codec::Format;

namespace {

TEST(CodecFiles, FormatByExtensionWithoutCase) {
  // Only the last extension of the last path component counts: a dot in a folder name gives no
  // format, and "l.tif.bak" is judged by "bak".
  const std::pair<const char *, Format> cases[] = {
      {"/a/b.tif", Format::Tiff},  {"B.TIFF", Format::Tiff},     {"c.Jpg", Format::Jpeg}, {"d.JPEG", Format::Jpeg},
      {"e.bmp", Format::Bmp},      {"f.DiB", Format::Bmp},       {"g.TGA", Format::Tga},  {"h.pcx", Format::Pcx},
      {"i.FIF", Format::Fif},      {"j.Pal", Format::Pal},       {"k.png", Format::Unknown},
      {"noext", Format::Unknown},  {"/dir.tif/noext", Format::Unknown}, {"l.tif.bak", Format::Unknown},
      {"", Format::Unknown}};
  for (const auto &[path, f] : cases) EXPECT_EQ(codec::formatOf(path), f) << path;
}

TEST(CodecFiles, LongAndUpperCaseNamesRoundTrip) {
  TempDir dir;
  const Image img = indexedImage(8, 6, 5);
  for (const char *name : {"A.TIFF", "b.Jpeg", "C.DIB", "d.TgA", "E.PCX", "f.JPG"}) {
    SCOPED_TRACE(name);
    // Only the size is compared below, because the JPEG names in the list do not keep exact
    // colours.
    ASSERT_EQ(codec::writeFile(dir.path(name), img, 100), IK_OK);
    Image back;
    ASSERT_EQ(codec::readFile(dir.path(name), back), IK_OK);
    EXPECT_EQ(back.width, 6);
    EXPECT_EQ(back.height, 5);
  }
}

TEST(CodecFiles, UnreadableAndUnknownFilesFail) {
  TempDir dir;
  Bytes bmp;
  ASSERT_EQ(codec::encodeBmp(rgbImage(3, 3), bmp), IK_OK);
  writeBytes(dir.path("real.fif"), bmp); // even a readable bitmap under the FIF name
  writeBytes(dir.path("real.png"), bmp);
  writeBytes(dir.path("empty.bmp"), {});
  writeBytes(dir.path("bitmap.tif"), bmp); // the extension decides, not the content
  QDir().mkpath(QString::fromStdString(dir.path("folder.bmp")));
  // A file that can be read but not decoded under its extension gives IK_E_FORMAT, even when it is
  // empty. A missing path or a folder gives IK_E_FILE.
  const std::pair<const char *, int32_t> cases[] = {
      {"real.fif", IK_E_FORMAT}, {"real.png", IK_E_FORMAT},   {"empty.bmp", IK_E_FORMAT},
      {"bitmap.tif", IK_E_FORMAT}, {"missing.bmp", IK_E_FILE}, {"folder.bmp", IK_E_FILE}};
  for (const auto &[name, result] : cases) {
    // Starts with a picture in it, so that the empty() check shows that a failed read clears the
    // caller's image.
    Image img = rgbImage(2, 2);
    EXPECT_EQ(codec::readFile(dir.path(name), img), result) << name;
    EXPECT_TRUE(img.empty()) << name;
  }
  EXPECT_EQ(codec::writeFile(dir.path("out.fif"), rgbImage(2, 2)), IK_E_FORMAT);
  EXPECT_EQ(codec::writeFile(dir.path("out.xyz"), rgbImage(2, 2)), IK_E_FORMAT);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.path("out.fif"))));
  // The folder "none" does not exist, and a store does not create it.
  EXPECT_EQ(codec::writeFile(dir.path("none/out.bmp"), rgbImage(2, 2)), IK_E_FILE);
  EXPECT_EQ(codec::writeFile(dir.path("out.bmp"), Image{}), IK_E_NOIMAGE);
}

// Names in the folder besides the given ones: a store must leave no temporary file behind.
QStringList others(const TempDir &dir, const QString &keep) {
  // path("") is the folder itself. The listing includes hidden files, so a leftover whose name
  // starts with a dot is found too.
  QStringList l = filesIn(dir.path(""));
  l.removeAll(keep);
  return l;
}

TEST(CodecFiles, StoreReplacesOnlyOnSuccess) {
  TempDir dir;
  const std::string path = dir.path("keep.bmp");
  const Bytes old = {'o', 'l', 'd'};
  writeBytes(path, old);
  ::chmod(path.c_str(), 0640);

  // A write that the file system refuses half way (the file size limit) keeps the old file.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with an error that writeFile can report.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // The 40 x 40 image has 40 * 40 * 3 = 4800 bytes of pixels, so the write passes 1000 bytes and
  // fails part way. Only the soft limit is lowered, which lets the process raise it again without
  // privileges.
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int32_t r = codec::writeFile(path, rgbImage(40, 40));
  // The limit holds for the whole process, so it is lifted before the checks and before the good
  // store further down, which needs more than 1000 bytes.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(r, IK_E_FILE);
  EXPECT_EQ(readBytes(path), old);
  EXPECT_TRUE(others(dir, "keep.bmp").isEmpty()) << others(dir, "keep.bmp").join(",").toStdString();

  // A store the format refuses does not touch it either.
  EXPECT_EQ(codec::writeFile(dir.path("keep.pal"), rgbImage(2, 2)), IK_E_DEPTH);

  // A good store replaces it and keeps its permissions.
  ASSERT_EQ(codec::writeFile(path, rgbImage(40, 40)), IK_OK);
  Image back;
  ASSERT_EQ(codec::readFile(path, back), IK_OK);
  // BMP keeps the colours exactly, so no tolerance is given.
  EXPECT_TRUE(sameColours(back, rgbImage(40, 40)));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // 0640 was set on the old file. A new file usually starts as 0644 or 0600, so this mode shows
  // that the permissions were carried over.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_TRUE(others(dir, "keep.bmp").isEmpty());
}

// ---------------- through the control ----------------

class CodecControl : public ::testing::Test {
protected:
  // Each test gets a new control under its own parent widget, so no file name, image or property
  // is carried from one test to the next.
  void SetUp() override {
    parent = std::make_unique<QWidget>();
    const int32_t r = VBXCreateControl(IK_CLASS_PICBUF, parent.get(), nullptr, nullptr, &h, &w);
    ASSERT_EQ(r, VBX_OK);
  }
  void TearDown() override {
    // googletest calls TearDown even after a fatal failure in SetUp, when h may still be 0. The
    // control goes before the parent widget it was created under.
    if (h) VBXDestroyControl(h);
    parent.reset();
  }
  void setName(const std::string &name) {
    VbxValue v{};
    v.type = VBX_T_STRING;
    // v.s borrows the characters of name, and callers often pass a temporary, so the pointer is
    // good only for the length of this call.
    v.s = name.c_str();
    ASSERT_EQ(VBXSetProperty(h, IKP_FILENAME, &v), VBX_OK);
  }
  void setInt(int32_t index, int32_t value) {
    VbxValue v{};
    v.type = VBX_T_INT;
    v.i = value;
    ASSERT_EQ(VBXSetProperty(h, index, &v), VBX_OK);
  }
  int32_t get(int32_t index) {
    VbxValue v{};
    // EXPECT is used because ASSERT cannot return from a function with a result. v starts zeroed,
    // so a failed call that leaves it alone reads as 0.
    EXPECT_EQ(VBXGetProperty(h, index, &v), VBX_OK);
    return v.i;
  }
  // Loads a file the test writes first.
  int32_t load(const std::string &name, const Image &img) {
    // The codec writes the file directly, so the control is involved only in the load.
    // IKP_FILENAME keeps naming this file afterwards, and a test that stores next must set another
    // name first.
    EXPECT_EQ(codec::writeFile(dir.path(name), img, 100), IK_OK);
    setName(dir.path(name));
    return ikLoad(h);
  }

  TempDir dir;
  std::unique_ptr<QWidget> parent;
  VBX_HCTL h = 0;
  void *w = nullptr;
};

TEST_F(CodecControl, LoadFillsTheControlAndABadFileEmptiesIt) {
  ASSERT_EQ(load("a.bmp", indexedImage(4, 7, 3)), IK_OK);
  EXPECT_EQ(get(IKP_IMAGEPRESENT), 1);
  EXPECT_EQ(get(IKP_IMAGEWIDTHPX), 7);
  EXPECT_EQ(get(IKP_IMAGEHEIGHTPX), 3);
  EXPECT_EQ(get(IKP_IMAGEBITSPERPIXEL), 4);

  // Four bytes are shorter than a TGA header. The control still holds a.bmp at this point, so
  // IMAGEPRESENT going to 0 shows that the failed load dropped the earlier picture.
  writeBytes(dir.path("bad.tga"), {0, 0, 2, 0});
  setName(dir.path("bad.tga"));
  EXPECT_EQ(ikLoad(h), IK_E_FORMAT);
  EXPECT_EQ(get(IKP_IMAGEPRESENT), 0);

  // Fills the control again, since the check after the FIF load would prove nothing on an empty
  // one.
  ASSERT_EQ(load("b.tif", rgbImage(5, 5)), IK_OK);
  writeBytes(dir.path("c.fif"), {1, 2, 3});
  setName(dir.path("c.fif"));
  EXPECT_EQ(ikLoad(h), IK_E_FORMAT);
  EXPECT_EQ(get(IKP_IMAGEPRESENT), 0);

  EXPECT_EQ(ikLoad(0), IK_E_HANDLE);
}

TEST_F(CodecControl, StoreTakesImageCompressionAsQuality) {
  // Nothing has been loaded yet: the store must report that and leave no empty file under the
  // name.
  setName(dir.path("none.bmp"));
  EXPECT_EQ(ikStore(h), IK_E_NOIMAGE);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.path("none.bmp"))));

  ASSERT_EQ(load("src.bmp", smoothImage(64, 64)), IK_OK);
  std::vector<size_t> sizes;
  // The same picture is stored at both ends of the quality range. The property has to reach the
  // encoder for the file at 5 to be smaller than the one at 100.
  for (int32_t q : {5, 100}) {
    setInt(IKP_IMAGECOMPRESSION, q);
    const std::string name = dir.path("q" + std::to_string(q) + ".jpg");
    setName(name);
    ASSERT_EQ(ikStore(h), IK_OK);
    sizes.push_back(readBytes(name).size());
  }
  EXPECT_LT(sizes[0], sizes[1]);
  setName(dir.path("out.fif"));
  EXPECT_EQ(ikStore(h), IK_E_FORMAT);
}

TEST_F(CodecControl, PaletteFilesLoadAndStore) {
  std::vector<Rgb> pal;
  // Red climbs from 0 to 240 while blue falls from 255 to 240, so all 16 entries differ and a
  // shifted or swapped entry is noticed.
  for (int i = 0; i < 16; ++i) pal.push_back(Rgb{uint8_t(i * 16), 0, uint8_t(255 - i)});
  Bytes file;
  ASSERT_EQ(codec::encodePal(pal.data(), 16, file), IK_OK);
  writeBytes(dir.path("p.pal"), file);
  setName(dir.path("p.pal"));
  ASSERT_EQ(ikLoadPal(h), IK_OK);
  EXPECT_EQ(get(IKP_IMAGEPRESENT), 1);
  EXPECT_LE(get(IKP_IMAGEBITSPERPIXEL), 8);
  // Room for the 256 colours of the largest palette, though only the 16 from the file are
  // compared.
  uint32_t table[256] = {};
  ASSERT_EQ(ikGetPalette(h, table), IK_OK);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(table[i], ik::colourOf(pal[size_t(i)])) << i;

  // the palette goes out under any name and comes back the same
  setName(dir.path("copy.txt"));
  // Unlike ikStore, which refuses out.fif by its extension, the palette store accepts .txt. The
  // file is decoded directly here, so the check does not depend on ikLoadPal.
  ASSERT_EQ(ikStorePal(h), IK_OK);
  std::vector<Rgb> back;
  const Bytes written = readBytes(dir.path("copy.txt"));
  ASSERT_EQ(codec::decodePal(written.data(), written.size(), back), IK_OK);
  EXPECT_EQ(back, pal);

  // A file cut off after its first four bytes must fail and also empty the control, which still
  // holds the good palette.
  writeBytes(dir.path("bad.pal"), {'R', 'I', 'F', 'F'});
  setName(dir.path("bad.pal"));
  EXPECT_EQ(ikLoadPal(h), IK_E_FORMAT);
  EXPECT_EQ(get(IKP_IMAGEPRESENT), 0);

  // A 24-bit image has no palette to store, so the call fails on depth and must not create the
  // file.
  ASSERT_EQ(load("rgb.bmp", rgbImage(3, 3)), IK_OK);
  setName(dir.path("rgb.pal"));
  EXPECT_EQ(ikStorePal(h), IK_E_DEPTH);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.path("rgb.pal"))));
}

} // namespace
