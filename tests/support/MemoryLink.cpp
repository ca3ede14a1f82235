/*
 * Records what the program does with a test link (open attempts, closes, configurations and sends)
 * and passes modem bytes and far-end drops to the program's callbacks.
 */
#include "support/MemoryLink.h"

bool MemoryLink::Open(const TLinkConfig& config) {
  ++openTries;
  // A refused open leaves the link closed, even if it was open before, and openTries still counts
  // it.
  open_ = false;
  if (refuseOpen) return false;
  open_ = true;
  opens << config;
  return true;
}

void MemoryLink::Close() {
  if (open_) ++closes;
  open_ = false;
}

bool MemoryLink::Send(const QByteArray& data) {
  if (!open_) {
    droppedSends << data;
    return false;
  }
  sent << data;
  if (respond) respond(data);
  return true;
}

QString MemoryLink::OpeningText(const QString& modemTyp, const TLinkConfig& config) const {
  return QStringLiteral("Open %1 memory link... (%2)").arg(modemTyp, config.Name());
}

QString MemoryLink::FailureText(const QString& modemTyp, const TLinkConfig& config) const {
  return QStringLiteral("%1 MEMORY ERROR: %2 %3").arg(modemTyp, config.Name(), error);
}

QString MemoryLink::FailureDetail(const TLinkConfig&) const { return QStringLiteral("memory link: ") + error; }

void MemoryLink::DropFromFarEnd() {
  open_ = false;
  if (OnClosed) OnClosed(QStringLiteral("memory link closed"));
}

void MemoryLink::Receive(const QByteArray& bytes) {
  if (OnReceived) OnReceived(bytes);
}
