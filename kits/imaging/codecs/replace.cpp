// The kit's saves through the platform's file-replacing writer: temporary files and leftovers
// named ".ik~", leftovers of files in folders that take no new files in the kit's state folder,
// and rewrites in place where a new file cannot keep what the old one had.
#include "codec.h"

namespace ik::codec {

namespace {

const files::ReplaceOptions &kitOptions() {
  static const files::ReplaceOptions options = [] {
    files::ReplaceOptions o;
    o.tempPrefix = ".ik~";
    o.refuseReadOnly = true;
    o.rewriteInPlace = true;
    o.owner = "ikdsp16";
    return o;
  }();
  return options;
}

int32_t result(int r) { return r == files::kReplaceFailed ? IK_E_FILE : int32_t(r); }

} // namespace

int32_t settleLeftover(const std::string &path) { return result(files::settleLeftover(path, kitOptions())); }

int32_t replaceWith(const std::string &path, const std::function<int32_t(int fd)> &write) {
  return result(files::replaceWith(path, write, kitOptions()));
}

int32_t replaceFile(const std::string &path, const Bytes &bytes) {
  return result(files::replaceFile(path, bytes.data(), bytes.size(), kitOptions()));
}

} // namespace ik::codec
