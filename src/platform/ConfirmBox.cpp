/*
 * Answers a Yes/No question through the handler set by SetConfirmBoxHandler, or else through a
 * modal warning box whose default button is Yes.
 */
#include "platform/ConfirmBox.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

namespace {
ConfirmBoxHandler& handler() {
  static ConfirmBoxHandler h;
  return h;
}
}  // namespace

bool ConfirmBox(const QString& text) {
  if (handler()) return handler()(text);
  // Without a widget application no box can show, so the answer is No.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return false;
  return QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Warning"), text,
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

void SetConfirmBoxHandler(ConfirmBoxHandler h) { handler() = std::move(h); }

}  // namespace platform
