// The small outside facts the programs show or make: free resources, the time, the beep. Each has
// a provider that tests set so that what they check does not depend on the machine.
#include "win.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>

namespace win {

namespace {

std::function<int()> &freeResourcesProvider() {
  static std::function<int()> p;
  return p;
}
std::function<QDateTime()> &clockProvider() {
  static std::function<QDateTime()> p;
  return p;
}
std::function<void(unsigned)> &beepProvider() {
  static std::function<void(unsigned)> p;
  return p;
}
std::vector<unsigned> &beeps() {
  static std::vector<unsigned> b;
  return b;
}

// Memory is what runs out on this system, so its available share stands for the free resources.
int memoryAvailablePercent() {
  QFile meminfo(QStringLiteral("/proc/meminfo"));
  if (!meminfo.open(QIODevice::ReadOnly | QIODevice::Text))
    return 100;
  // A file of /proc reports no size, so it is read whole rather than until atEnd().
  qint64 total = -1, available = -1;
  for (const QByteArray &line : meminfo.readAll().split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 2)
      continue;
    if (fields[0] == "MemTotal:")
      total = fields[1].toLongLong();
    else if (fields[0] == "MemAvailable:")
      available = fields[1].toLongLong();
  }
  if (total <= 0 || available < 0)
    return 100;
  return int(qBound(qint64(0), available * 100 / total, qint64(100)));
}

} // namespace

int GetFreeSystemResources() {
  return freeResourcesProvider() ? freeResourcesProvider()() : memoryAvailablePercent();
}
void setFreeResourcesProvider(std::function<int()> provider) { freeResourcesProvider() = std::move(provider); }

QDateTime currentDateTime() { return clockProvider() ? clockProvider()() : QDateTime::currentDateTime(); }
void setClockProvider(std::function<QDateTime()> provider) { clockProvider() = std::move(provider); }

void MessageBeep(unsigned type) {
  beeps().push_back(type);
  if (beepProvider())
    beepProvider()(type);
  else if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    QApplication::beep();
}
void setBeepProvider(std::function<void(unsigned)> provider) { beepProvider() = std::move(provider); }
int beepCount() { return int(beeps().size()); }
std::vector<unsigned> beepHistory() { return beeps(); }
void resetBeepHistory() { beeps().clear(); }

} // namespace win
