// Local time with the zone's offset kept for the minute: the zone is asked
// once per minute of UTC however often the time is read, and the local
// time given is the zone's own, also across a change of its offset.
#include "foundation/LocalTime.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include "support/QtPrinters.h"

namespace {

// A zone one hour east of UTC that moves to two hours at 01:00 UTC on
// 2026-03-29 (as central Europe does), and counts how often it is asked.
struct SummerZone {
  QDateTime change{QDate(2026, 3, 29), QTime(1, 0), Qt::UTC};
  int asked = 0;
  int Offset(const QDateTime& utc) {
    ++asked;
    return utc < change ? 3600 : 7200;
  }
};

TEST(LocalTimeCache, AsksTheZoneOncePerMinuteAndGivesItsOffset) {
  SummerZone zone;
  TLocalTimeCache local([&zone](const QDateTime& utc) { return zone.Offset(utc); });
  const QDateTime start(QDate(2026, 3, 29), QTime(0, 58, 0), Qt::UTC);
  // Every 10 ms for four minutes, across the change.
  for (qint64 ms = 0; ms < 4 * 60000; ms += 10) {
    const QDateTime utc = start.addMSecs(ms);
    const QDateTime shown = local.ToLocal(utc);
    ASSERT_EQ(shown, utc) << "not the same moment at " << ms << " ms";
    ASSERT_EQ(shown.offsetFromUtc(), utc < zone.change ? 3600 : 7200) << ms << " ms";
    ASSERT_EQ(shown.time(), utc.time().addSecs(shown.offsetFromUtc()));
  }
  EXPECT_EQ(zone.asked, 4);
  EXPECT_EQ(local.Lookups(), 4);
}

TEST(LocalTimeCache, AsksAgainWhenTheClockGoesBackOrJumps) {
  SummerZone zone;
  TLocalTimeCache local([&zone](const QDateTime& utc) { return zone.Offset(utc); });
  const QDateTime after = zone.change.addSecs(30);
  const QDateTime before = zone.change.addSecs(-30);
  const struct {
    QDateTime utc;
    int offset;
    int asked;  // lookups so far
  } reads[] = {{after, 7200, 1},  {after.addSecs(10), 7200, 1}, {before, 3600, 2},
               {before, 3600, 2}, {after.addDays(200), 7200, 3}, {before.addYears(-60), 3600, 4}};
  for (const auto& r : reads) {
    SCOPED_TRACE(r.utc.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(local.ToLocal(r.utc).offsetFromUtc(), r.offset);
    EXPECT_EQ(zone.asked, r.asked);
  }
  EXPECT_FALSE(local.ToLocal(QDateTime()).isValid());
  EXPECT_EQ(zone.asked, 4);
}

// Without a lookup of its own the system's zone gives the same local time
// as the system's conversion.
TEST(LocalTimeCache, SystemZoneGivesTheSystemsLocalTime) {
  TLocalTimeCache local;
  const QDateTime utc(QDate(2026, 7, 1), QTime(12, 34, 56, 789), Qt::UTC);
  const QDateTime shown = local.ToLocal(utc);
  const QDateTime system = utc.toLocalTime();
  EXPECT_EQ(shown, system);
  EXPECT_EQ(shown.date(), system.date());
  EXPECT_EQ(shown.time(), system.time());
  EXPECT_EQ(shown.toString(QStringLiteral("dd.MM.yy - hh:mm:ss:zzz")),
            system.toString(QStringLiteral("dd.MM.yy - hh:mm:ss:zzz")));
}

}  // namespace
