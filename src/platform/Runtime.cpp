#include "platform/Runtime.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

namespace platform {

namespace {
QString& appDirOverride() {
  static QString dir;
  return dir;
}
}  // namespace

void RunEventsFor(int ms) {
  if (ms <= 0 || QCoreApplication::instance() == nullptr) return;
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(ms);
  // A loop that ends before its timer means the application asked every
  // event loop to end (quit): the wait is then given up, not re-entered.
  loop.exec();
}

void ProcessPendingEvents() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

QString ApplicationDir() {
  QString dir = appDirOverride();
  if (dir.isEmpty())
    dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  if (!dir.endsWith('/')) dir += '/';
  return dir;
}

void SetApplicationDirOverride(const QString& dir) { appDirOverride() = dir; }

QString AutostartDir() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
  return base + QStringLiteral("/autostart");
}

}  // namespace platform
