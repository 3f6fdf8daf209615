// The kit's image file formats as plain functions on ik::Image, below the four exported file
// functions. Every decoder takes its whole file as one bounded buffer and treats it as hostile:
// sizes are checked against what the file can hold before anything is allocated, every read is
// checked against the buffer, run lengths stop at the image's end and palette indexes are kept
// inside the palette. A truncated or damaged file fails; the image is then left empty. A store
// writes a new file beside the old one and puts it in place only once the encoding has succeeded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../ikimage.h"
#include "replacefile.h"

namespace ik::codec {

enum class Format { Unknown, Tiff, Jpeg, Bmp, Tga, Pcx, Fif, Pal };

// The format named by the file's extension, compared without regard to case.
Format formatOf(const std::string &path);

// The control's load properties. They steer the decompression and scaling of FIF files, as the
// preferences that fill them say; the other formats load at their own size and depth.
struct LoadOptions {
  int32_t options = 0; // FIF decompression: 0 24-bit, 1 8-bit dithered, 2 4-bit dithered, ...
  int32_t scale = 0;   // FIF scale: 0 full, 1 half, 2 double, 3 LoadWidth x LoadHeight
  int32_t width = 0;
  int32_t height = 0;
};

using Bytes = std::vector<uint8_t>;

// Results are IK_OK or a negative IK_E_*: IK_E_FILE when the file cannot be read or written,
// IK_E_FORMAT for an unknown extension or a damaged or unsupported file, IK_E_DEPTH when the
// format cannot hold the image, IK_E_MEMORY when memory runs out.
int32_t readFile(const std::string &path, Image &out, const LoadOptions &opts = {});
int32_t writeFile(const std::string &path, const Image &img, int32_t quality = 0);

// The whole file, refused above maxFileSize.
constexpr size_t maxFileSize = size_t(1) << 30;
int32_t readWhole(const std::string &path, Bytes &out);
// Writes the file path names, as the platform would write it: through symbolic links to the file
// they lead to (a loop of links is refused), refusing a read-only file (whoever asks), keeping the
// mode, the extended attributes (the access control list among them) and, where it may be given,
// the owner. The new content goes to a sibling temporary file that is synced and renamed over the
// old one, so a failed or killed write leaves the old file; the next save into the folder removes
// what killed writers left. A file with more than one link, in a folder that takes no new files,
// or whose owner or attributes cannot be given to a new file, is rewritten in place instead,
// with its old content kept in a synced leftover file until the new content is on the disk.
// The platform's file-replacing writer does the work, with the kit's own names.
int32_t replaceWith(const std::string &path, const std::function<int32_t(int fd)> &write);
int32_t replaceFile(const std::string &path, const Bytes &bytes);
// Starts the write-back of what lies between startedTo and writtenTo once that is a few
// megabytes, so that the sync before a save's rename finds little left to write.
using files::startWriteBack;
// Finds a leftover of a rewrite in place of the file that was stopped part way and puts the old
// content back. Loads and saves call it first; IK_E_FILE when the file may be half rewritten and
// could not be put back (the leftover is then kept, and named on the standard error).
int32_t settleLeftover(const std::string &path);
// Tests stop a save at a named step through this; the program never sets it.
inline void (*&saveStepHook)(const char *step) = files::stepHook;

// In-memory decoders (also the fuzzing entry points) and encoders.
int32_t decodeBmp(const uint8_t *data, size_t size, Image &out); // with or without file header
int32_t decodeTga(const uint8_t *data, size_t size, Image &out);
int32_t decodePcx(const uint8_t *data, size_t size, Image &out);
int32_t decodeTiff(const uint8_t *data, size_t size, Image &out);
int32_t decodeJpeg(const uint8_t *data, size_t size, Image &out);
int32_t decodePal(const uint8_t *data, size_t size, std::vector<Rgb> &palette);

int32_t encodeBmp(const Image &img, Bytes &out);
int32_t encodeTga(const Image &img, Bytes &out);
int32_t encodePcx(const Image &img, Bytes &out);
int32_t encodeTiff(const Image &img, Bytes &out);
int32_t encodeJpeg(const Image &img, int32_t quality, Bytes &out);
int32_t encodePal(const Rgb *palette, int count, Bytes &out);

// TIFF straight from and to an open file: strips go between the file and the image without a
// copy of the whole file in memory.
int32_t readTiffFile(int fd, Image &out);
int32_t writeTiffFile(int fd, const Image &img);
// The bytes a stored TIFF of img takes (what encodeTiff reserves).
size_t tiffSizeHint(const Image &img);

// An image showing every entry of a palette read from a palette file, one pixel each, 16 a row;
// its depth is the smallest that holds the entries, and the entries past the file's count repeat
// its last one, so that mapping onto this image never meets a colour the file did not give.
bool paletteSwatch(const std::vector<Rgb> &palette, Image &out);

// JPEG quality as stored: 0 (unset) gives 75, anything else is held to 5..100.
int32_t jpegQuality(int32_t requested);

// True when every entry in use is a shade of grey.
bool isGreyPalette(const Image &img);

// Keeps every index of an indexed image below count (indexes past a file's palette take its last
// entry), in rows rows from row first (all of them when rows is negative).
void clampIndexes(Image &img, int count, int32_t first = 0, int32_t rows = -1);

} // namespace ik::codec
