#pragma once
// The small protocol two stations running this program speak over the
// radio link, and the receiver of the data channel: received bytes become
// chat text in the duplex view, complete lines are tested for the handshake
// line, file lines and "ans:" answers; the modem's echo of what it sent is
// shown as transmitted text.  Peer errors are logged with their fixed texts
// and, on MIRBAK connections, sent to the peer.

#include <QByteArray>
#include <QString>

#include "console/hostmode/PeerReceiver.h"
#include "console/peer/ConState.h"

namespace peer {

// Message of a peer error code; "" for code 2, "Unknown error code." for
// codes not in the table.  `hisCall` fills the messages that name the peer.
QString PeerErrorMessage(int code, const QString& hisCall);

class TPeerProtocol final : public IPeerReceiver {
 public:
  static constexpr int kLineMax = 80;
  static constexpr int kAnsOk = 100;
  // Stored as the peer hash when the peer runs the same product.
  static constexpr qint64 kSamePrgHash = 0x4B6D3A91C2E75F08LL;

  explicit TPeerProtocol(TConState& con);
  TPeerProtocol(const TPeerProtocol&) = delete;
  TPeerProtocol& operator=(const TPeerProtocol&) = delete;

  // Our handshake line, CR included.
  QByteArray HandshakeLine() const;
  void AddKvxAnsOk();
  void AddKvxAnsErr(int intErrorCode, const QString& strAdd, bool bolHfTx);
  void AddKvxAnsErr(int intErrorCode, bool bolHfTx) { AddKvxAnsErr(intErrorCode, QString(), bolHfTx); }

  // Received bytes by the data mode (terminal lines included).
  void DoDataChnRx(const QByteArray& data);
  // The modem's echo of transmitted data.
  void DoBinTx(const QByteArray& data);

  // ---- IPeerReceiver ----
  void OnChannelData(const QByteArray& data) override { DoDataChnRx(data); }
  void OnDataEcho(const QByteArray& data) override { DoBinTx(data); }

 private:
  void ProcessRxLine(const QByteArray& line);
  void ProcessAnswer(const QByteArray& line);
  void ShowRx(const QByteArray& display);

  TConState& con_;
  const TPeerPorts& p_;
};

// Owns the connection state and the peer protocol and joins them: the lead
// object of the connection, the receiver of connection data and of the
// dispatcher's connection events.
class TPeerSession {
 public:
  explicit TPeerSession(const TPeerPorts& ports, const TPeerIdentity& identity = {}) : con(ports, identity), proto(con) {}
  TConState con;
  TPeerProtocol proto;
  IHmConnection& Connection() { return con; }
  IPeerReceiver& Receiver() { return proto; }
};

}  // namespace peer
