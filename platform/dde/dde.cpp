// The registry of servers and the client conversation.
#include "dde.h"

#include <QHash>

namespace dde {

namespace {
QHash<QString, Server *> &servers() {
  static QHash<QString, Server *> registry;
  return registry;
}
QString key(const QString &service) { return service.toCaseFolded(); }
} // namespace

void RegisterServer(const QString &service, Server *server) {
  if (server)
    servers().insert(key(service), server);
  else
    UnregisterServer(service);
}

void UnregisterServer(const QString &service) { servers().remove(key(service)); }

Server *FindServer(const QString &service) { return servers().value(key(service), nullptr); }

TDdeClientConv::TDdeClientConv(QObject *owner) : QObject(owner) {}

TDdeClientConv::~TDdeClientConv() { CloseLink(); }

bool TDdeClientConv::SetLink(const QString &service, const QString &topic) {
  CloseLink();
  service_ = service;
  topic_ = topic;
  return true;
}

bool TDdeClientConv::OpenLink() {
  CloseLink();
  Server *server = FindServer(service_);
  if (!server || !server->HasTopic(topic_))
    return false;
  server_ = server;
  return true;
}

void TDdeClientConv::CloseLink() { server_ = nullptr; }

// A server that went away while the link was open ends the link; in automatic mode a call opens
// the link itself, as the class library does.
static Server *liveServer(TDdeClientConv &conv, Server *&linked, const QString &service) {
  if (linked && FindServer(service) != linked)
    linked = nullptr;
  if (!linked && conv.ConnectMode() == ddeAutomatic)
    conv.OpenLink();
  return linked;
}

bool TDdeClientConv::ExecuteMacro(const QString &command, bool /*waitFlag*/) {
  Server *server = liveServer(*this, server_, service_);
  return server && server->Execute(topic_, command);
}

QString TDdeClientConv::RequestData(const QString &item) {
  Server *server = liveServer(*this, server_, service_);
  QString data;
  if (!server || !server->Request(topic_, item, data))
    return QString();
  return data;
}

bool TDdeClientConv::PokeDataLines(const QString &item, const QStringList &lines) {
  Server *server = liveServer(*this, server_, service_);
  return server && server->Poke(topic_, item, lines);
}

} // namespace dde
