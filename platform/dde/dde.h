// Conversations by service and topic. Servers live in this process and register by service name
// (names compared without case); a client conversation reaches them with the class library's
// manual-connect calls. The Program Manager server is one such server (progman.h).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace dde {

// What a server answers; every call names the topic the client linked to.
class Server {
public:
  virtual ~Server() = default;
  virtual bool HasTopic(const QString &topic) const = 0;
  // A command handed over for execution; false when the server refuses it.
  virtual bool Execute(const QString &topic, const QString &command) = 0;
  // The data of an item as text; false when the server has no such item.
  virtual bool Request(const QString &topic, const QString &item, QString &data) = 0;
  // Lines poked under an item; false when refused.
  virtual bool Poke(const QString &topic, const QString &item, const QStringList &lines) = 0;
};

// The server stays registered until unregistered; the registry does not own it.
void RegisterServer(const QString &service, Server *server);
void UnregisterServer(const QString &service);
Server *FindServer(const QString &service);

enum TDataMode { ddeAutomatic, ddeManual };

// The class library's client conversation.
class TDdeClientConv : public QObject {
  Q_OBJECT
public:
  explicit TDdeClientConv(QObject *owner = nullptr);
  ~TDdeClientConv() override;
  TDataMode ConnectMode() const { return mode_; }
  void SetConnectMode(TDataMode mode) { mode_ = mode; }
  // Names the service and topic; closes an open link first.
  bool SetLink(const QString &service, const QString &topic);
  QString DdeService() const { return service_; }
  QString DdeTopic() const { return topic_; }
  // True when a server of that service answers the topic.
  bool OpenLink();
  void CloseLink();
  bool Linked() const { return server_ != nullptr; }
  // True when the command was handed over (the server carries it out).
  bool ExecuteMacro(const QString &command, bool waitFlag);
  // The item's data, or an empty text when there is none.
  QString RequestData(const QString &item);
  bool PokeDataLines(const QString &item, const QStringList &lines);

private:
  TDataMode mode_ = ddeAutomatic;
  QString service_, topic_;
  Server *server_ = nullptr;
};

} // namespace dde
