// Putting new content in the place of the file a path names, so that whatever happens to the
// process (a failure, a kill, a crash) the file holds its old content or its new one, never a mix.
// The settings files, the imaging kit's saves and the unzip library's members all go through
// here; each caller says in its options how far the new file carries the old one's links, owner,
// mode and attributes. Free of Qt and built position-independent, so that the shared kits can
// link it in whole.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace files {

struct ReplaceOptions {
  // Temporary files are named this prefix, the writer's process id, "-" and a counter: short, so
  // that a target whose own name is as long as the file system allows still gets one, and the
  // process id tells the next write into the folder whether their writer is still running (one
  // that is not left them behind when it was killed; they are removed).
  std::string tempPrefix = ".tmp~";
  // An older form of this writer's temporary names that names no process: such a file left alone
  // for ten minutes is no longer being written and is removed. Empty: there is none.
  std::string agedTempPrefix;
  // A path that is a symbolic link writes the file the links lead to (a loop of links is refused);
  // otherwise the link itself is replaced by the new file.
  bool followLinks = true;
  // A file without write permission stays as it is, although the rename could replace it.
  bool refuseReadOnly = false;
  // The new file's mode. Negative: the old file's mode, owner (where it may be given) and extended
  // attributes (the access control list among them), or for a new file 0666 less the umask.
  int mode = -1;
  // The content is written to a file without a name that is named only when it is complete, so
  // that a writer killed part way leaves nothing behind where the file system can make one.
  bool unnamedTemporary = false;
  // Where a new file cannot stand in for the old one (more links than one, a folder that takes no
  // new files, an owner or attributes that cannot be given), the old file is rewritten in place,
  // its old content kept in a synced leftover file until the new content is on the disk. Whoever
  // reads such files calls settleLeftover first. Without it such a file is replaced by a new one
  // all the same, or the write fails when the folder takes no new files.
  bool rewriteInPlace = false;
  // Who writes: the name of the folder under the user's state folder where leftovers go when the
  // file's own folder takes no new files, and the first word of what is told on the standard error.
  std::string owner = "veldra";
};

// What replaceWith returns when it fails itself (rather than the content's writer): errno says why.
constexpr int kReplaceFailed = INT_MIN;

// Writes the file path names: write() gets an open descriptor to fill and returns 0, or a code of
// its own that fails the replace and is returned as it is. 0 when the new content is in place.
int replaceWith(const std::string &path, const std::function<int(int fd)> &write, const ReplaceOptions &options);
// The same with the content in memory.
int replaceFile(const std::string &path, const void *data, size_t size, const ReplaceOptions &options);

// Writes the whole buffer, starting the write-back as it goes; false and errno on failure (a
// write that takes nothing is a full disk).
bool writeAll(int fd, const void *data, size_t size);
// Starts the write-back of what lies between startedTo and writtenTo once that is a few
// megabytes, so that the sync before a replace's rename finds little left to write.
void startWriteBack(int fd, uint64_t &startedTo, uint64_t writtenTo);

// Removes the temporary files that writes killed in the middle left in the folder: those whose
// writer is no longer running. Every replace does so first.
void removeStaleTemporaries(const std::string &folder, const ReplaceOptions &options);

// Finds a leftover of a rewrite in place of the file that was stopped part way and puts the old
// content back. 0, or kReplaceFailed when the file may be half rewritten and could not be put back
// (the leftover is then kept, and named on the standard error).
int settleLeftover(const std::string &path, const ReplaceOptions &options);

// Tests stop a write at a named step through this; the programs never set it.
extern void (*stepHook)(const char *step);

} // namespace files
