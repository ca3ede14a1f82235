#pragma once
// An in-memory modem link for tests: records every open, close and send,
// can refuse to open, and hands bytes to the receiver when the test says
// so.  `respond` lets a test play the modem: it sees every send and may
// answer at once through Receive().

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

#include "console/hostmode/KvxLink.h"

class MemoryLink final : public IKvxLink {
 public:
  explicit MemoryLink(TLinkKind kind = TLinkKind::Serial) : kind_(kind) {}

  TLinkKind Kind() const override { return kind_; }
  bool Open(const TLinkConfig& config) override;
  void Close() override;
  bool IsOpen() const override { return open_; }
  bool Send(const QByteArray& data) override;
  QString ErrorText() const override { return error; }
  int ReopenPauseMs() const override { return kind_ == TLinkKind::Lan ? 1000 : 0; }
  QString OpeningText(const QString& modemTyp, const TLinkConfig& config) const override;
  QString FailureText(const QString& modemTyp, const TLinkConfig& config) const override;
  QString FailureDetail(const TLinkConfig& config) const override;

  // The far end closes the link (a vanished device, a dropped connection).
  void DropFromFarEnd();
  // Bytes from the modem, delivered at once.
  void Receive(const QByteArray& bytes);

  bool refuseOpen = false;
  QString error = QStringLiteral("refused");
  QList<TLinkConfig> opens;  // every successful open's configuration
  int openTries = 0;
  int closes = 0;
  QList<QByteArray> sent;       // sends while open
  QList<QByteArray> droppedSends;  // sends while closed
  std::function<void(const QByteArray&)> respond;

 private:
  TLinkKind kind_;
  bool open_ = false;
};
