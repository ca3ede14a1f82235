#pragma once
// Local time from UTC without asking the system's zone at every read.  The
// conversion to local time consults the zone data each time (the C library
// checks the zone file on every call), and the program reads the local time
// for every status refresh, log line and received item: well over a hundred
// times a second while a file moves.  The zone's offset is looked up once
// per minute of UTC instead and kept; zones change their offset only on a
// whole minute, so the local time given is the same as the zone's own.

#include <QDateTime>
#include <functional>

class TLocalTimeCache {
 public:
  // Seconds east of UTC that the local zone has at `utc`.
  using TOffsetLookup = std::function<int(const QDateTime& utc)>;

  // Without a lookup: the system's local zone.
  explicit TLocalTimeCache(TOffsetLookup lookup = {});

  // `utc` in local time (as a date-time with the zone's offset at that
  // moment).  An invalid `utc` is given back as it is.
  QDateTime ToLocal(const QDateTime& utc);

  // How often the zone was asked.
  int Lookups() const { return lookups_; }

 private:
  TOffsetLookup lookup_;
  qint64 minute_ = 0;  // the UTC minute the offset belongs to
  bool known_ = false;
  int offset_ = 0;
  int lookups_ = 0;
};
