#include "platform/Platform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFont>
#include <QFontDatabase>
#include <QMessageBox>
#include <QTimer>

namespace platform {

namespace {
ErrorBoxHandler& errorHandler() {
  static ErrorBoxHandler handler;
  return handler;
}
ShowMessageHandler& messageHandler() {
  static ShowMessageHandler handler;
  return handler;
}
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

int ErrorBox(const QString& text) {
  if (errorHandler()) return errorHandler()(text);
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return QMessageBox::Ok;
  return QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Error"), text,
                               QMessageBox::Ok);
}

void SetErrorBoxHandler(ErrorBoxHandler handler) { errorHandler() = std::move(handler); }

void ShowMessage(const QString& text) {
  if (messageHandler()) {
    messageHandler()(text);
    return;
  }
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

void SetShowMessageHandler(ShowMessageHandler handler) { messageHandler() = std::move(handler); }

QString ApplicationDir() {
  QString dir = appDirOverride();
  if (dir.isEmpty())
    dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  if (!dir.endsWith('/')) dir += '/';
  return dir;
}

void SetApplicationDirOverride(const QString& dir) { appDirOverride() = dir; }

void InstallFontSubstitutes() {
  const QStringList sans{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
  const QStringList mono{QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
  for (const char* name : {"Tahoma", "Arial", "MS Sans Serif"})
    QFont::insertSubstitutions(QString::fromLatin1(name), sans);
  for (const char* name : {"Consolas", "Courier New"})
    QFont::insertSubstitutions(QString::fromLatin1(name), mono);
}

void PreferXcbOnWayland() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
  const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
                       qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
  if (wayland && !qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "xcb");
}

QString AutostartDir() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
  return base + QStringLiteral("/autostart");
}

}  // namespace platform
