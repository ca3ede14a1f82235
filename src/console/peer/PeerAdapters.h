#pragma once
// A ready-made end of one of the connection's role interfaces: the clock.
// (Sending goes to the host-mode engine itself, which is the modem role.)

#include <QDateTime>
#include <functional>

#include "console/peer/PeerPorts.h"
#include "foundation/LocalTime.h"

namespace peer {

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
