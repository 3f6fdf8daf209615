/*
 * Copies a file in blocks through raw descriptors and turns each failure into a SetupError that
 * names the file concerned. Descriptor closes what is still open when an exception leaves the
 * copy.
 */
#include "copysetupfile.h"

#include "win.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace setup {

void raiseInOutError(int error) {
  QString message;
  switch (error) {
  case ENOENT:
    message = "File not found";
    break;
  case EACCES:
  case EPERM:
    message = "File access denied";
    break;
  default:
    message = QString("I/O error %1").arg(error);
    break;
  }
  throw SetupError("EInOutError", message);
}

namespace {
constexpr long BlockSize = 8192;

QByteArray fileName(const QString &path) { return win::encodeFileName(win::toLinuxPath(path)); }

struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0)
      ::close(fd);
  }
};
} // namespace

void CopySetupFile(const QString &source, const QString &target) {
  // Declared in reverse order of release: the target closes first, then the source, then the buffer.
  std::unique_ptr<char[]> buffer(new char[BlockSize]);
  Descriptor in, out;
  const QByteArray sourceName = fileName(source);
  // The source is opened before the target, so a missing source cannot leave an existing target
  // truncated.
  in.fd = sourceName.isEmpty() ? -1 : ::open(sourceName.constData(), O_RDONLY | O_CLOEXEC);
  if (in.fd < 0)
    throw SetupError("Exception", "Error Reading File " + source);
  const QByteArray targetName = fileName(target);
  out.fd = targetName.isEmpty() ? -1 : ::open(targetName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out.fd < 0)
    throw SetupError("Exception", "Error Writing File " + target);
  // A read error or a short write would otherwise pass for a complete copy of a shorter file.
  for (;;) {
    ssize_t got;
    do
      got = ::read(in.fd, buffer.get(), BlockSize);
    while (got < 0 && errno == EINTR);
    if (got < 0)
      throw SetupError("Exception", "Error Reading File " + source);
    // A write may take only part of the block; the loop continues from done until all of it is
    // written.
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out.fd, buffer.get() + done, size_t(got - done));
      if (put < 0 && errno == EINTR)
        continue;
      if (put <= 0)
        throw SetupError("Exception", "Error Writing File " + target);
      done += put;
    }
    // A short block ends the copy: 20000 bytes arrive as 8192, 8192 and 3616. An exact multiple
    // needs one more read, which returns 0.
    if (got < BlockSize)
      break;
  }
  const int fd = out.fd;
  // Ownership is given up first so the destructor cannot close the descriptor again; closing by
  // hand lets a late write error be reported.
  out.fd = -1;
  if (::close(fd) != 0)
    throw SetupError("Exception", "Error Writing File " + target);
}

} // namespace setup
