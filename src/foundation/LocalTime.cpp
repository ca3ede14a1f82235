/*
 * ToLocal asks the lookup for an offset only on its first call or when the UTC minute changes, and
 * counts each ask.
 */
#include "foundation/LocalTime.h"

namespace {
int SystemOffset(const QDateTime& utc) { return utc.toLocalTime().offsetFromUtc(); }

// -1 ms gives -((1 + 59999) / 60000) = -1, not the 0 that truncating division gives.
qint64 MinuteOf(qint64 msecs) {
  // Whole minutes, rounded down also before 1970.
  return msecs >= 0 ? msecs / 60000 : -((-msecs + 59999) / 60000);
}
}  // namespace

TLocalTimeCache::TLocalTimeCache(TOffsetLookup lookup)
    : lookup_(lookup ? std::move(lookup) : TOffsetLookup(SystemOffset)) {}

QDateTime TLocalTimeCache::ToLocal(const QDateTime& utc) {
  if (!utc.isValid()) return utc;
  const qint64 minute = MinuteOf(utc.toMSecsSinceEpoch());
  if (!known_ || minute != minute_) {
    offset_ = lookup_(utc);
    ++lookups_;
    minute_ = minute;
    known_ = true;
  }
  return utc.toOffsetFromUtc(offset_);
}
