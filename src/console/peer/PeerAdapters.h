#pragma once
// Ready-made ends of two of the connection's role interfaces: sending
// through the host-mode queues, and the clock.

#include <QDateTime>
#include <functional>

#include "console/hostmode/HmQueues.h"
#include "console/peer/PeerPorts.h"
#include "foundation/LocalTime.h"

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
  THmBatch AddKvxDataItems(std::uint8_t port, const QList<QByteArray>& items) override {
    return queues_.AddKvxDataItems(port, items);
  }
  qint64 DropDataItems(THmBatch batch) override { return queues_.DropBatch(batch); }
  void ClearTxData() override { queues_.ClearData(); }

 private:
  THmQueues& queues_;
};

// Local time read from a UTC source (the modem session's clock), so that
// the connection and the session run on one clock, real or virtual.  The
// zone's offset is kept for the minute (`TLocalTimeCache`).
class TPeerUtcClock final : public IPeerClock {
 public:
  explicit TPeerUtcClock(std::function<QDateTime()> utcNow, TLocalTimeCache::TOffsetLookup zone = {})
      : utcNow_(std::move(utcNow)), local_(std::move(zone)) {}
  QDateTime Now() const override { return local_.ToLocal(utcNow_()); }
  // How often the zone was asked.
  int ZoneLookups() const { return local_.Lookups(); }

 private:
  std::function<QDateTime()> utcNow_;
  mutable TLocalTimeCache local_;
};

}  // namespace peer
