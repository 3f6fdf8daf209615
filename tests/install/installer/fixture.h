// Shared pieces of the installer tests: a recording Program Manager, zip archives on a fake medium.
#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>
#include <utility>
#include <vector>
#include <zip.h>

#include "dde.h"

namespace fixture {

// Records every command and answers the group request; refuses commands after `refuseAfter`.
class RecordingServer : public dde::Server {
public:
  QStringList commands, groups;
  std::vector<std::pair<QString, QStringList>> pokes;
  int refuseAfter = -1;
  bool HasTopic(const QString &topic) const override { return topic.compare("PROGMAN", Qt::CaseInsensitive) == 0 || topic == "DDESERVERCONV1"; }
  bool Execute(const QString &, const QString &command) override {
    if (refuseAfter >= 0 && commands.size() >= refuseAfter)
      return false;
    commands << command;
    return true;
  }
  bool Request(const QString &, const QString &item, QString &data) override {
    if (item != "Groups")
      return false;
    data = groups.join("\r\n");
    return true;
  }
  bool Poke(const QString &, const QString &item, const QStringList &lines) override {
    pokes.emplace_back(item, lines);
    return true;
  }
};

// A stored (uncompressed) archive, so that a test can damage a member's bytes on disk.
// Members named in `links` are recorded as symbolic links, their data the link's target.
inline void writeZip(const QString &path, const std::vector<std::pair<QString, QByteArray>> &members,
                     const QStringList &links = {}) {
  int error = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  for (const auto &[name, data] : members) {
    auto *copy = static_cast<char *>(malloc(size_t(data.size()) + 1));
    memcpy(copy, data.constData(), size_t(data.size()));
    zip_source_t *src = zip_source_buffer(z, copy, zip_uint64_t(data.size()), 1);
    const zip_int64_t index = zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
    zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
    if (links.contains(name))
      zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(0120777) << 16);
  }
  zip_close(z);
}

inline QByteArray content(const QString &name) { return ("contents of " + name + " / 0123456789").toUtf8(); }

} // namespace fixture
