/*
 * Implements the link interface twice, once over TKvxSerial and once over TKvxTelnet, and
 * CreateKvxLink picks one by TLinkKind. Each wrapper creates its transport with the given parent
 * and wires the transport's signals to the OnReceived, OnOpened, OnClosed and OnError callbacks.
 * It then forwards Open, Close, Send and the error text to that transport. The log texts for
 * opening and failure are built here from the config, so the owner can write them without knowing
 * which transport it holds.
 */
#include "console/hostmode/KvxLink.h"

#include <QAbstractSocket>
#include <QObject>
#include <QPointer>

#include "console/hostmode/KvxSerial.h"
#include "console/hostmode/KvxTelnet.h"

QString TLinkConfig::Name() const {
  // For example, host "relay" with port 3000 gives "relay:3000". Any other kind gives the device
  // path.
  if (kind == TLinkKind::Lan) return QStringLiteral("%1:%2").arg(host, QString::number(port));
  return devicePath;
}

namespace {

// Calls a notification if it is set.
template <typename... A>
void Notify(const std::function<void(A...)>& f, const typename std::decay<A>::type&... a) {
  // Calling an empty std::function throws std::bad_function_call, so this check lets the owner
  // leave any notification unset.
  if (f) f(a...);
}

class TSerialLink final : public IKvxLink {
 public:
  explicit TSerialLink(QObject* parent) : port_(new TKvxSerial(parent)) {
    // Queued delivery runs OnReceived from the event loop, not inside the port's read handler.
    // Because the transport is the connection context, the lambdas stop firing once it is
    // destroyed.
    QObject::connect(port_, &TKvxSerial::received, port_,
                     [this](const QByteArray& bytes) { Notify(OnReceived, bytes); }, Qt::QueuedConnection);
    // The serial link reports only losses. It emits no OnOpened or OnClosed.
    QObject::connect(port_, &TKvxSerial::lost, port_, [this](const QString& reason) {
      Notify(OnError, QStringLiteral("COM port %1 lost: %2").arg(port_->PortName(), reason));
    });
  }
  // The transport also has a Qt parent. The QPointer is null if that parent already deleted it,
  // and deleting null does nothing.
  ~TSerialLink() override { delete port_.data(); }

  TLinkKind Kind() const override { return TLinkKind::Serial; }
  bool Open(const TLinkConfig& config) override {
    port_->SetPortName(config.devicePath);
    port_->SetBaudRate(config.baud);
    port_->SetSoftwareHandshake(config.softwareHandshake);
    return port_->Open();
  }
  void Close() override { port_->Close(); }
  bool IsOpen() const override { return port_->IsOpen(); }
  bool Send(const QByteArray& data) override { return port_->IsOpen() && port_->Write(data); }
  QString ErrorText() const override { return port_->ErrorText(); }

  // The serial side reopens without a pause, while the LAN side waits 1000 ms.
  int ReopenPauseMs() const override { return 0; }
  QString OpeningText(const QString& modemTyp, const TLinkConfig& config) const override {
    return QStringLiteral("Open %1 control COM port... (%2 / %3)").arg(modemTyp, config.devicePath, QString::number(config.baud));
  }
  QString FailureText(const QString& modemTyp, const TLinkConfig& config) const override {
    return QStringLiteral("%1 COM ERROR: %2 with %3 baud unavailable or in use by another application!")
        .arg(modemTyp, config.devicePath, QString::number(config.baud));
  }
  QString FailureDetail(const TLinkConfig& config) const override {
    return QStringLiteral("COM port %1: %2").arg(config.devicePath, port_->ErrorText());
  }

 private:
  QPointer<TKvxSerial> port_;
};

class TTelnetLink final : public IKvxLink {
 public:
  explicit TTelnetLink(QObject* parent) : tel_(new TKvxTelnet(parent)) {
    QObject::connect(tel_, &TKvxTelnet::received, tel_,
                     [this](const QByteArray& bytes) { Notify(OnReceived, bytes); }, Qt::QueuedConnection);
    QObject::connect(tel_, &TKvxTelnet::connected, tel_,
                     [this] { Notify(OnOpened, QStringLiteral("LAN Connected...")); });
    QObject::connect(tel_, &TKvxTelnet::disconnected, tel_,
                     [this] { Notify(OnClosed, QStringLiteral("LAN Disonnected...")); });
    QObject::connect(tel_, &TKvxTelnet::protocolWarning, tel_, [this](const QString& text) { Notify(OnError, text); });
  }
  ~TTelnetLink() override { delete tel_.data(); }

  TLinkKind Kind() const override { return TLinkKind::Lan; }
  // Blocks in a nested event loop until the connection stands, fails, or the default timeout of
  // 10000 ms runs out.
  bool Open(const TLinkConfig& config) override { return tel_->Connect(config.host, config.port); }
  void Close() override { tel_->Disconnect(); }
  bool IsOpen() const override { return tel_->IsConnected(); }
  // A failed write drops the connection without a message; the answer
  // watchdog notices the lost link.
  bool Send(const QByteArray& data) override { return tel_->IsConnected() && tel_->Write(data); }
  QString ErrorText() const override { return tel_->ErrorText(); }

  int ReopenPauseMs() const override { return 1000; }
  QString OpeningText(const QString& modemTyp, const TLinkConfig& config) const override {
    return QStringLiteral("Open %1 control LAN port... (%2 / %3)").arg(modemTyp, config.host, QString::number(config.port));
  }
  // Starts with the telnet error text and ignores the modem type. For example, "Connection timed
  // out", host "relay" and port 3000 give "Connection timed out LAN ERROR: "relay" with port 3000
  // unavailable...".
  QString FailureText(const QString&, const TLinkConfig& config) const override {
    return QStringLiteral("%1 LAN ERROR: \"%2\" with port %3 unavailable or in use by another application!")
        .arg(tel_->ErrorText(), config.host, QString::number(config.port));
  }
  // The LAN error text already appears in FailureText, so there is no extra detail.
  QString FailureDetail(const TLinkConfig&) const override { return {}; }

 private:
  QPointer<TKvxTelnet> tel_;
};

}  // namespace

std::unique_ptr<IKvxLink> CreateKvxLink(TLinkKind kind, QObject* parent) {
  // Every kind except Lan gets the serial link.
  if (kind == TLinkKind::Lan) return std::make_unique<TTelnetLink>(parent);
  return std::make_unique<TSerialLink>(parent);
}
