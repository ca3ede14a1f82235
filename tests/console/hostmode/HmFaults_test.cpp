// The host-mode engine against a modem that misbehaves for good: endless
// repeat requests, answers that always fail their CRC, a stop with data the
// modem will not take, and answers that arrive late, after the frame was
// already repeated.  All on the virtual clock of HmLoop.
#include <gtest/gtest.h>

#include <functional>

#include "support/HmLoop.h"

namespace {

bool RunFrames(HmLoop& loop, int n, qint64 maxMs = 120000) {
  return loop.RunUntil([&] { return loop.modem.ExecutedTexts().size() >= n; }, maxMs);
}

// ---------------------------------------------------------------------------
// Repeats without a good answer are counted like watchdog expiries: the
// tenth failure in a row gives the link up, the same way the watchdog does.

struct RepeatStormCase {
  const char* name;
  bool fromStart;  // the fault is there from the first frame after "JHOST4"
  bool stopping;   // RUN was pressed to stop before the fault began
  std::function<void(HostModeModemCore&)> fault;
  int repeats;     // "Repeat last packet..." lines expected from the fault on
};

void PrintTo(const RepeatStormCase& c, std::ostream* os) { *os << c.name; }

class RepeatStorm : public ::testing::TestWithParam<RepeatStormCase> {};

TEST_P(RepeatStorm, LinkIsLostAndTheConsoleStops) {
  const RepeatStormCase& c = GetParam();
  HmLoop loop;
  if (c.fromStart) c.fault(loop.modem);
  loop.StartHostmode();
  if (!c.fromStart) {
    ASSERT_TRUE(RunFrames(loop, 12));
    if (c.stopping) {
      loop.engine.RequestStop();
      ASSERT_TRUE(loop.RunUntil([&] { return loop.engine.poll.bolDeiniRun; }, 10000));
    }
    loop.Advance(1);
    c.fault(loop.modem);
  }
  const qint64 from = loop.nowMs;
  ASSERT_TRUE(loop.RunUntil([&] { return loop.deinitCalls > 0; }, 30000))
      << "repeats so far: " << loop.CountLog("Repeat last packet...");
  EXPECT_LE(loop.nowMs - from, 30000);
  EXPECT_EQ(loop.CountLog("Lost KVX connection..."), 1);
  EXPECT_TRUE(loop.LogTexts(1).contains("Lost KVX connection..."));
  EXPECT_EQ(loop.CountLog("Repeat last packet..."), c.repeats);
  EXPECT_TRUE(loop.engine.poll.bolKvxConLost);
  EXPECT_EQ(loop.closeCalls, 1);
  EXPECT_FALSE(loop.engine.poll.PollLoopRunning());
  EXPECT_FALSE(loop.watchdogActive);
  // Stopped for good: nothing more happens.
  const qsizetype sends = loop.wire.size() + loop.lostSends.size();
  loop.Advance(10000);
  EXPECT_EQ(loop.deinitCalls, 1);
  EXPECT_EQ(loop.wire.size() + loop.lostSends.size(), sends);
}

const auto kRepeatAll = [](HostModeModemCore& m) { m.RequestRepeatForNextFrames(1 << 30); };
const auto kBadCrcAll = [](HostModeModemCore& m) { m.CorruptAllAnswers(true); };

INSTANTIATE_TEST_SUITE_P(
    Faults, RepeatStorm,
    ::testing::Values(
        RepeatStormCase{"repeat request for every frame from the start", true, false, kRepeatAll, 9},
        RepeatStormCase{"repeat request for every frame while running", false, false, kRepeatAll, 9},
        RepeatStormCase{"bad CRC on every answer while running", false, false, kBadCrcAll, 9},
        RepeatStormCase{"repeat request for every frame while stopping", false, true, kRepeatAll, 9},
        RepeatStormCase{"bad CRC on every answer while stopping", false, true, kBadCrcAll, 9},
        // Five refusals, then the repeated frame is executed but its answer
        // never comes: five silent expiries.  Together the tenth failure.
        RepeatStormCase{"five repeat requests then five silent expiries", false, false,
                        [](HostModeModemCore& m) {
                          m.RequestRepeatForNextFrames(5);
                          m.SilenceNextAnswers(1 << 30);
                        },
                        9}),
    [](const ::testing::TestParamInfo<RepeatStormCase>& info) { return "Case" + std::to_string(info.index); });

// Sporadic repeat requests are no lost link: a good answer starts the count
// again.
TEST(RepeatCount, GoodAnswerInBetweenKeepsTheLink) {
  HmLoop loop;
  loop.StartHostmode();
  ASSERT_TRUE(RunFrames(loop, 12));
  for (int round = 0; round < 3; ++round) {
    loop.modem.RequestRepeatForNextFrames(9);
    const qsizetype executed = loop.modem.ExecutedTexts().size();
    ASSERT_TRUE(RunFrames(loop, static_cast<int>(executed) + 2, 20000));
    EXPECT_EQ(loop.engine.poll.intWd, 0);
  }
  loop.Advance(5000);
  EXPECT_EQ(loop.CountLog("Lost KVX connection..."), 0);
  EXPECT_EQ(loop.engine.proto.intReqKvx, 27);
  EXPECT_TRUE(loop.engine.poll.PollLoopRunning());
  EXPECT_EQ(loop.closeCalls, 0);
}

// ---------------------------------------------------------------------------
// A stop waits for queued data only while it can leave.

// The modem reports no free packet for the data channel: the stop waits four
// link-status cycles, then drops the rest with one Error line and goes on,
// within the ten seconds a window close allows.
TEST(StopWithData, DataTheModemCannotTakeIsDroppedWithOneErrorLine) {
  HmLoop loop;
  loop.proStep = psConnect;                   // "L" in every cycle
  loop.modem.SetLinkStatus("0 0 16 0 0 0");  // 16 - 16 = no free packet
  loop.StartHostmode();
  ASSERT_TRUE(RunFrames(loop, 12));
  loop.engine.AddKvxStr("hello");                  // 6 bytes
  loop.engine.AddKvxData(4, QByteArray(300, 'x'));  // two items, 300 bytes
  loop.engine.AddKvxData(14, "%O");                // a command behind the data, 2 bytes
  loop.engine.RequestStop();
  const qint64 from = loop.nowMs;
  ASSERT_TRUE(loop.RunUntil([&] { return loop.engine.poll.bolDeiniRun; }, 5000));
  const qsizetype lBefore = loop.modem.ExecutedTexts().count("4:L");
  ASSERT_TRUE(loop.RunUntil([&] { return loop.deinitCalls > 0; }, 30000)) << "the stop hangs";
  EXPECT_LE(loop.nowMs - from, 10000);
  const QStringList errors = loop.LogTexts(1);
  ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
  EXPECT_EQ(errors[0], "Stop: 308 bytes of queued data could not be sent and were dropped.");
  // It waited a few link-status cycles first.
  EXPECT_GE(loop.modem.ExecutedTexts().count("4:L") - lBefore, THmPoll::kDeiniStallCycles);
  EXPECT_TRUE(loop.engine.queues.strlTxData.isEmpty());
  const QStringList got = loop.modem.ExecutedTexts();
  for (const QString& f : got) EXPECT_FALSE(f.startsWith("D4:")) << f.toStdString();
  EXPECT_FALSE(got.contains("4:%O"));
  EXPECT_EQ(got.last(), "0:JHOST0");
  EXPECT_TRUE(got.contains("0:@d 0"));
  EXPECT_FALSE(loop.engine.poll.PollLoopRunning());
}

// Data that keeps leaving, a little each cycle, is not cut off: the wait is
// bounded by cycles in which nothing could leave.
TEST(StopWithData, DataThatKeepsLeavingDrainsCompletely) {
  HmLoop loop;
  loop.proStep = psConnect;
  loop.modem.SetLinkStatus("0 0 15 0 0 0");  // one free packet per cycle
  loop.modem.SetEcho(false);
  loop.StartHostmode();
  ASSERT_TRUE(RunFrames(loop, 12));
  for (int i = 0; i < 12; ++i) loop.engine.AddKvxData(4, QByteArray(1, static_cast<char>('a' + i)));
  loop.engine.RequestStop();
  ASSERT_TRUE(loop.RunUntil([&] { return loop.deinitCalls > 0; }, 60000));
  EXPECT_TRUE(loop.LogTexts(1).isEmpty()) << loop.LogTexts(1).join('\n').toStdString();
  EXPECT_EQ(loop.txMax, 12);
  const QStringList got = loop.modem.ExecutedTexts();
  EXPECT_TRUE(got.contains("D4:l"));
  EXPECT_EQ(got.last(), "0:JHOST0");
}

}  // namespace
