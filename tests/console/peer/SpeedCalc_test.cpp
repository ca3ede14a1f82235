// Speed figures on a virtual clock: the receive speed of a connection and
// the transfer speed timer with its sampling window, means, top speed,
// remaining time and chart markers.

#include "console/peer/SpeedCalc.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <limits>

#include "support/QtPrinters.h"
#include "support/VirtualTimers.h"

using namespace peer;

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();

TEST(SpeedRounding, NearestWithHalvesToEvenAndNoOverflow) {
  struct Case {
    qint64 a, mul, den, want;
  } cases[] = {
      {6000, 1, 19, 316},      // 315.79
      {5, 1, 2, 2},            // half to even (down)
      {7, 1, 2, 4},            // half to even (up)
      {-5, 1, 2, -2},
      {1000, 8, 4, 2000},
      {kMax, 8, 1, kMax},      // saturates instead of wrapping
      {kMax, 8, 16, qint64(1) << 62},  // no wrap in the product; the half goes to even
      {123, 8, 0, 0},          // no division by zero
      {123, 8, -1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MulDivRound(c.a, c.mul, c.den), c.want) << c.a << "*" << c.mul << "/" << c.den;
}

// ---- receive speed of a connection ----

class ReceiveSpeed : public ::testing::Test {
 protected:
  QDateTime t0{QDate(2026, 5, 1), QTime(10, 0, 0)};
  TSpeedCalcData scd;
};

TEST_F(ReceiveSpeed, BytesOverWholeSeconds) {
  ResetSpeedCalc(scd, t0);
  EXPECT_EQ(scd.tdtStart, t0);
  EXPECT_EQ(scd.intSecElaps, 0);
  EXPECT_EQ(scd.intSpeed, 0);
  scd.intBytes = 1000;
  CalcSpeed(scd, t0.addMSecs(4999));  // 4 whole seconds
  EXPECT_EQ(scd.intSecElaps, 4);
  EXPECT_EQ(scd.intSpeed, 2000);
}

TEST_F(ReceiveSpeed, WithinTheFirstSecondTheSpeedKeepsItsValue) {
  ResetSpeedCalc(scd, t0);
  scd.intSpeed = 77;
  scd.intBytes = 5000;
  CalcSpeed(scd, t0.addMSecs(999));
  EXPECT_EQ(scd.intSecElaps, 0);
  EXPECT_EQ(scd.intSpeed, 77);
  // A clock set back counts as no time passed, never as negative time.
  CalcSpeed(scd, t0.addSecs(-30));
  EXPECT_EQ(scd.intSecElaps, 0);
  EXPECT_EQ(scd.intSpeed, 77);
}

TEST_F(ReceiveSpeed, LargeCountsAndLongConnectionsDoNotWrap) {
  ResetSpeedCalc(scd, t0);
  scd.intBytes = 3'000'000'000;  // far beyond what 32 bits hold eight-fold
  CalcSpeed(scd, t0.addSecs(10));
  EXPECT_EQ(scd.intSpeed, 2'400'000'000);
  // A day and more: the seconds run on past 16 bits.
  scd.intBytes = 8'640'000;
  CalcSpeed(scd, t0.addSecs(86400));
  EXPECT_EQ(scd.intSecElaps, 86400);
  EXPECT_EQ(scd.intSpeed, 800);
}

TEST_F(ReceiveSpeed, AMeasurementNeverStartedComputesNothing) {
  scd.intBytes = 100;
  CalcSpeed(scd, t0);
  EXPECT_EQ(scd.intSecElaps, 0);
  EXPECT_EQ(scd.intSpeed, 0);
}

// ---- transfer speed ----

struct SpeedRig : ISpeedSource, ISpeedPanel, IPeerClock {
  QDateTime now{QDate(2026, 5, 1), QTime(10, 0, 0)};
  TTransferCounts counts{true, 0, 0};
  int statusRate = 2200;
  VirtualTimers timers;
  TWindowTimer timer{timers.Source(), 1000};
  QString elapsed;
  QString remain, total;
  int remainShows = 0;
  QStringList markers;  // "level A D percent"
  QStringList speeds;   // "A|AMax|D"
  int statusUpdates = 0;

  TTransferCounts TransferCounts() const override { return counts; }
  int StatusRate() const override { return statusRate; }
  void ShowElapsed(const QString& hms) override { elapsed = hms; }
  void ShowRemaining(const QString& r, const QString& t) override {
    remain = r;
    total = t;
    ++remainShows;
  }
  void ChartMarker(int level, int a, int d, int percent) override {
    markers << QStringLiteral("%1 %2 %3 %4").arg(level).arg(a).arg(d).arg(percent);
  }
  void ShowSpeeds(const QString& a, const QString& aMax, const QString& d) override {
    speeds << a + '|' + aMax + '|' + d;
  }
  void StatusChanged() override { ++statusUpdates; }
  QDateTime Now() const override { return now; }
};

class TransferSpeed : public ::testing::Test {
 protected:
  SpeedRig rig;
  TTransferSpeed speed{rig, rig, rig.timer, rig};

  // The steady transfer: 1500 bytes arrive just before every even second.
  void SteadyTo(int lastSecond) {
    for (int s = second_ + 1; s <= lastSecond; ++s) {
      rig.now = start_.addSecs(s);
      if (s % 2 == 0) rig.counts.done += 1500;
      speed.timSpeedTimer();
      second_ = s;
    }
  }
  void StartSteady(qint64 size) {
    rig.counts = {true, 0, size};
    start_ = rig.now;
    speed.Start();
  }

  QDateTime start_;
  int second_ = 0;
};

TEST_F(TransferSpeed, StartResetsAndRunsTheTimerStopEndsIt) {
  speed.Start();
  EXPECT_TRUE(rig.timer.isActive());
  EXPECT_TRUE(speed.Running());
  speed.Stop();
  EXPECT_FALSE(rig.timer.isActive());
  EXPECT_FALSE(speed.Running());
}

TEST_F(TransferSpeed, SteadyTransferFillsTheNineteenSampleWindow) {
  StartSteady(150000);
  SteadyTo(1);
  EXPECT_EQ(speed.SecElap(), 1);
  EXPECT_EQ(rig.statusUpdates, 0);  // odd second: no sample
  EXPECT_EQ(rig.elapsed, "00:00:01");
  SteadyTo(2);
  EXPECT_EQ(speed.SpeedA(), 316);  // 6000 / 19
  EXPECT_EQ(speed.SpeedD(), 316);
  EXPECT_EQ(rig.statusUpdates, 1);
  SteadyTo(36);
  EXPECT_EQ(speed.SpeedA(), 5684);  // 18 samples: 108000 / 19
  SteadyTo(38);
  EXPECT_EQ(speed.SpeedA(), 6000);  // the nineteenth sample
  EXPECT_EQ(speed.SpeedD(), 6000);
  SteadyTo(60);
  EXPECT_EQ(speed.SpeedA(), 6000);  // the window slides: old samples leave it
  EXPECT_EQ(speed.SpeedAMax(), 6000);
  EXPECT_EQ(rig.statusUpdates, 30);
}

TEST_F(TransferSpeed, RemainingAndTotalTimeFirstShownAtTheFirstEvenSecondAfterSix) {
  StartSteady(150000);
  SteadyTo(7);
  EXPECT_EQ(rig.remainShows, 0);
  SteadyTo(8);
  ASSERT_EQ(rig.remainShows, 1);
  // Four samples: D = 24000 / 19 = 1263; (150000 - 6000) x 8 / 1263 = 912 s.
  EXPECT_EQ(speed.RemainSeconds(), 912);
  EXPECT_EQ(rig.remain, "00:15:12");
  EXPECT_EQ(rig.total, "00:15:20");
}

TEST_F(TransferSpeed, ChartMarkerAndSpeedLabelsEveryFiveSeconds) {
  StartSteady(150000);
  rig.statusRate = 2200;
  SteadyTo(4);
  EXPECT_TRUE(rig.markers.isEmpty());
  SteadyTo(5);
  // Two samples of 6000: 12000 / 19 = 632; 3000 of 150000 bytes = 2 %.
  EXPECT_EQ(rig.markers, QStringList{"2200 632 632 2"});
  EXPECT_EQ(rig.speeds, QStringList{"632 b/s|632 b/s|632 b/s"});
  SteadyTo(10);
  EXPECT_EQ(rig.markers.size(), 2);
  ASSERT_FALSE(rig.markers.isEmpty());
  EXPECT_EQ(rig.markers.last(), "2200 1579 1579 5");  // 30000 / 19; 7500 of 150000
}

TEST_F(TransferSpeed, AverageIsCappedAtTheTopCurrentSpeed) {
  // A burst before the first sample then silence: the average sample stays
  // high while the current speed falls, and the average is kept below the
  // top current speed.
  StartSteady(1'000'000);
  rig.now = start_.addSecs(2);
  rig.counts.done = 19000;  // current 76000, average 76000
  speed.timSpeedTimer();
  EXPECT_EQ(speed.SpeedA(), 4000);
  EXPECT_EQ(speed.SpeedD(), 4000);
  rig.now = start_.addSecs(4);
  speed.timSpeedTimer();  // current 0, average 38000
  EXPECT_EQ(speed.SpeedA(), 4000);  // (76000 + 0) / 19
  EXPECT_EQ(speed.SpeedAMax(), 4000);
  EXPECT_EQ(speed.SpeedD(), 4000);  // 114000 / 19 = 6000, capped
}

TEST_F(TransferSpeed, ForcedCalculationSamplesAndMarksWhateverTheSecond) {
  StartSteady(2000);
  rig.now = start_.addMSecs(700);
  rig.counts.done = 1000;
  speed.ForceCalc();
  EXPECT_EQ(speed.SecElap(), 1);  // at least 1
  EXPECT_EQ(speed.ElapsedText(), "00:00:00");
  // 1000 bytes in the (at least) one second: 8000 bit/s; 8000 / 19 = 421.
  EXPECT_EQ(speed.SpeedA(), 421);
  EXPECT_EQ(rig.markers, QStringList{"2200 421 421 50"});
  EXPECT_EQ(rig.statusUpdates, 1);
}

TEST_F(TransferSpeed, ALateTickInTheSameSecondSamplesOnce) {
  StartSteady(150000);
  rig.counts.done = 1500;
  rig.now = start_.addMSecs(2000);
  speed.timSpeedTimer();
  rig.now = start_.addMSecs(2900);
  speed.timSpeedTimer();
  EXPECT_EQ(rig.statusUpdates, 1);
  rig.now = start_.addMSecs(5000);
  speed.timSpeedTimer();
  rig.now = start_.addMSecs(5600);
  speed.timSpeedTimer();
  EXPECT_EQ(rig.markers.size(), 1);
}

TEST_F(TransferSpeed, ASkippedTickMeasuresItsRealInterval) {
  StartSteady(150000);
  rig.now = start_.addSecs(2);
  rig.counts.done = 1500;
  speed.timSpeedTimer();
  // The ticks of seconds 3 and 4 are lost; at 6 four seconds of bytes are
  // counted over four seconds, not over two.
  rig.now = start_.addSecs(6);
  rig.counts.done = 4500;
  speed.timSpeedTimer();
  EXPECT_EQ(speed.SpeedA(), 632);  // (6000 + 6000) / 19
}

TEST_F(TransferSpeed, HugeCountsStayFiniteAndPositive) {
  StartSteady(kMax);
  rig.now = start_.addSecs(2);
  rig.counts.done = qint64(1) << 60;
  speed.timSpeedTimer();
  EXPECT_GT(speed.SpeedA(), 0);
  EXPECT_GT(speed.SpeedD(), 0);
  EXPECT_GE(speed.RemainSeconds(), 0);
  SteadyTo(10);
  EXPECT_FALSE(rig.total.isEmpty());
  EXPECT_FALSE(rig.total.startsWith('-'));
}

TEST_F(TransferSpeed, CountsGoingBackwardGiveNoNegativeSpeed) {
  StartSteady(10000);
  rig.now = start_.addSecs(2);
  rig.counts.done = 5000;
  speed.timSpeedTimer();
  rig.now = start_.addSecs(4);
  rig.counts.done = 1000;  // done more than total, or counts reset under us
  speed.timSpeedTimer();
  EXPECT_GT(speed.SpeedA(), 0);
  rig.counts.done = 20000;
  rig.now = start_.addSecs(6);
  speed.timSpeedTimer();
  EXPECT_EQ(speed.RemainSeconds(), 0);
}

TEST_F(TransferSpeed, WithoutATransferOnlyTheElapsedTimeMoves) {
  speed.Start();
  rig.counts = {false, 0, 0};
  rig.now = rig.now.addSecs(10);
  speed.timSpeedTimer();
  EXPECT_EQ(rig.elapsed, "00:00:10");
  EXPECT_EQ(rig.statusUpdates, 0);
  EXPECT_TRUE(rig.markers.isEmpty());
}

TEST_F(TransferSpeed, StartForgetsThePreviousTransfer) {
  StartSteady(150000);
  SteadyTo(20);
  ASSERT_GT(speed.SpeedAMax(), 0);
  rig.markers.clear();
  second_ = 0;
  StartSteady(150000);
  SteadyTo(2);
  EXPECT_EQ(speed.SpeedA(), 316);
  EXPECT_EQ(speed.SpeedAMax(), 316);
}

// The display turns to a transfer that has been running for a while: its
// time counts from its own start, its mean from all its bytes, and its
// first sample only from the bytes that move after the turn.  Continue
// after a Stop keeps every figure.
TEST_F(TransferSpeed, ResumeMeasuresATransferAlreadyUnderWayAndContinueKeepsTheFigures) {
  const QDateTime since = rig.now;
  rig.now = since.addSecs(9);
  rig.counts = {true, 9000, 150000};
  speed.Resume(since, 9000);
  EXPECT_TRUE(rig.timer.isActive());
  EXPECT_TRUE(speed.Running());
  rig.now = since.addSecs(10);
  rig.counts.done = 9600;
  speed.timSpeedTimer();
  EXPECT_EQ(rig.elapsed, "00:00:10");
  // One second since the turn: 600 bytes are 4800 bit/s in the window of 19.
  EXPECT_EQ(speed.SpeedA(), MulDivRound(4800, 1, TTransferSpeed::kWindow));
  // The mean over the whole transfer: 9600 bytes in 10 s, capped at the top.
  EXPECT_EQ(speed.SpeedD(), std::min<qint64>(MulDivRound(7680, 1, TTransferSpeed::kWindow), speed.SpeedAMax()));

  const qint64 a = speed.SpeedA();
  speed.Stop();
  EXPECT_FALSE(rig.timer.isActive());
  speed.Continue();
  EXPECT_TRUE(rig.timer.isActive());
  EXPECT_TRUE(speed.Running());
  EXPECT_EQ(speed.SpeedA(), a);
  rig.now = since.addSecs(11);
  speed.timSpeedTimer();
  EXPECT_EQ(rig.elapsed, "00:00:11");
}

}  // namespace
