#pragma once
// Ready-made ends of two of the connection's role interfaces: sending
// through the host-mode queues, and the system clock.

#include <QDateTime>

#include "console/hostmode/HmQueues.h"
#include "console/peer/PeerPorts.h"

namespace peer {

// Commands and data go into the host-mode engine's queues, which split
// long data into frame-sized items.
class TPeerQueuesModem final : public IPeerModem {
 public:
  explicit TPeerQueuesModem(THmQueues& queues) : queues_(queues) {}
  void AddKvxCmd(std::uint8_t port, const QByteArray& cmd, bool echo, bool answerWindow) override {
    queues_.AddKvxCmd(port, cmd, echo, answerWindow);
  }
  void AddKvxData(std::uint8_t port, const QByteArray& data) override { queues_.AddKvxData(port, data); }
  void AddKvxDataItems(std::uint8_t port, const QList<QByteArray>& items) override {
    queues_.AddKvxDataItems(port, items);
  }
  void ClearTxData() override { queues_.ClearData(); }

 private:
  THmQueues& queues_;
};

class TPeerSystemClock final : public IPeerClock {
 public:
  QDateTime Now() const override { return QDateTime::currentDateTime(); }
};

}  // namespace peer
