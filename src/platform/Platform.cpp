/*
 * Shows the error and message boxes, or passes their text to a handler installed in their place,
 * and sets up font substitutes and the window system choice. Each handler lives in a
 * function-local static, created on first use, and an empty one means the real box. Without a
 * widget application object neither box appears.
 */
#include "platform/Platform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QMessageBox>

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
}  // namespace

int ErrorBox(const QString& text) {
  if (errorHandler()) return errorHandler()(text);
  // Without a QApplication no box can be shown, so the error box reports OK at once.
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

void InstallFontSubstitutes() {
  const QStringList sans{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
  const QStringList mono{QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
  // Each design font falls back to these families in the order listed.
  for (const char* name : {"Tahoma", "Arial", "MS Sans Serif"})
    QFont::insertSubstitutions(QString::fromLatin1(name), sans);
  for (const char* name : {"Consolas", "Courier New"})
    QFont::insertSubstitutions(QString::fromLatin1(name), mono);
}

void PreferXcbOnWayland() {
  // A window system the user chose explicitly is left as it is.
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
  const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
                       qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
  // Xcb is requested only when DISPLAY names an X server to connect to; otherwise the session's
  // default stays.
  if (wayland && !qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "xcb");
}

}  // namespace platform
