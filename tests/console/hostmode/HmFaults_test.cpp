// The host-mode engine against a modem that misbehaves for good: endless
// repeat requests, answers that always fail their CRC, a stop with data the
// modem will not take, and answers that arrive late, after the frame was
// already repeated.  All on the virtual clock of HmLoop.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <random>

#include "support/HmLoop.h"
#include "support/HmProbe.h"

namespace {

bool RunFrames(HmLoop& loop, int n, qint64 maxMs = 120000) {
  return loop.RunUntil([&] { return loop.modem.ExecutedTexts().size() >= n; }, maxMs);
}

// ---------------------------------------------------------------------------
// Repeats without a good answer are counted like watchdog expiries: once
// ten failures have happened and no good answer has come for as long as
// ten silent expiries take (20 s), the link is given up, however fast the
// failures come.

struct RepeatStormCase {
  const char* name;
  bool fromStart;  // the fault is there from the first frame after "JHOST4"
  bool stopping;   // RUN was pressed to stop before the fault began
  std::function<void(HostModeModemCore&)> fault;
  int repeats;     // "Repeat last packet..." lines at least, from the fault on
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
      ASSERT_TRUE(loop.RunUntil([&] { return Inside(loop.engine).poll.bolDeiniRun; }, 10000));
    }
    loop.Advance(1);
    c.fault(loop.modem);
  }
  ASSERT_TRUE(loop.RunUntil([&] { return loop.deinitCalls > 0; }, 30000))
      << "repeats so far: " << loop.CountLog("Repeat last packet...");
  // The loss comes 20 s after the last good answer, on the first failure
  // from then on.
  const qint64 silentFor = loop.nowMs - Drive(loop.engine).proto.LastGoodAnswerMs();
  EXPECT_GE(silentFor, THmPoll::kLossAfterMs);
  EXPECT_LE(silentFor, THmPoll::kLossAfterMs + 2500);
  EXPECT_EQ(loop.CountLog("Lost KVX connection..."), 1);
  EXPECT_TRUE(loop.LogTexts(1).contains("Lost KVX connection..."));
  EXPECT_GE(loop.CountLog("Repeat last packet..."), c.repeats);
  EXPECT_GE(Inside(loop.engine).poll.intWd, THmPoll::kMaxExpiries);
  EXPECT_TRUE(Inside(loop.engine).poll.bolKvxConLost);
  EXPECT_EQ(loop.closeCalls, 1);
  EXPECT_FALSE(loop.engine.PollLoopRunning());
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
        // never comes: silent expiries until the 20 s are over.
        RepeatStormCase{"five repeat requests then five silent expiries", false, false,
                        [](HostModeModemCore& m) {
                          m.RequestRepeatForNextFrames(5);
                          m.SilenceNextAnswers(1 << 30);
                        },
                        9}),
    [](const ::testing::TestParamInfo<RepeatStormCase>& info) { return "Case" + std::to_string(info.index); });

// A burst of line noise spoils every answer for a while, at the fast pace
// (10 ms a step while the modem reports data) or the normal one: ten and
// more failures in a row where each spoilt answer asks for a repeat, but
// good answers again before 20 s are over.  The session goes on, every
// received line arrives once and in order.

enum class Spoil { BadCrc, BrokenStuffing, RepeatRequest };

struct BurstCase {
  const char* name;
  Spoil spoil;
  bool fast;
  int ms;            // how long the burst lasts
  bool tenFailures;  // ten failures in a row within it (a garbled answer is
                     // only repeated once the line has been quiet)
};

void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.name; }

class NoiseBurst : public ::testing::TestWithParam<BurstCase> {};

TEST_P(NoiseBurst, SessionGoesOnAndTheDataArrives) {
  const BurstCase& c = GetParam();
  HmLoop loop;
  loop.StartHostmode();
  ASSERT_TRUE(RunFrames(loop, 12));
  QList<QByteArray> sent;
  // Received data waiting at the modem keeps the pace fast.
  for (int i = 0; i < (c.fast ? 300 : 3); ++i) {
    sent << "line " + QByteArray::number(i);
    loop.modem.QueueReceivedData(4, sent.last());
  }
  if (c.fast) {
    ASSERT_TRUE(loop.RunUntil([&] { return Inside(loop.engine).proto.HmData.bolPollFast; }, 3000));
  }
  switch (c.spoil) {
    case Spoil::BadCrc: loop.modem.CorruptAllAnswers(true); break;
    case Spoil::BrokenStuffing: loop.modem.BreakAllStuffing(true); break;
    case Spoil::RepeatRequest: loop.modem.RequestRepeatForNextFrames(1 << 30); break;
  }
  int mostFailures = 0;
  for (int t = 0; t < c.ms; ++t) {
    loop.Advance(1);
    mostFailures = std::max(mostFailures, Inside(loop.engine).poll.intWd);
  }
  loop.modem.ClearSpoiling();
  if (c.tenFailures)
    EXPECT_GE(mostFailures, THmPoll::kMaxExpiries);
  else
    EXPECT_GT(loop.beeps, 0) << "no garbled answer in the burst";
  EXPECT_TRUE(loop.RunUntil([&] { return loop.dataRx.size() == sent.size() && loop.modem.PendingCount(4) == 0; }, 60000));
  loop.Advance(3000);
  EXPECT_EQ(loop.CountLog("Lost KVX connection..."), 0);
  EXPECT_TRUE(loop.engine.PollLoopRunning());
  EXPECT_EQ(loop.closeCalls, 0);
  EXPECT_EQ(Inside(loop.engine).poll.intWd, 0);
  EXPECT_TRUE(loop.dataRx == sent) << "data lost, duplicated or out of order";
}

INSTANTIATE_TEST_SUITE_P(
    Bursts, NoiseBurst,
    ::testing::Values(BurstCase{"bad CRC, tenth of a second, fast polling", Spoil::BadCrc, true, 120, true},
                      BurstCase{"repeat requests, tenth of a second, fast polling", Spoil::RepeatRequest, true, 120, true},
                      BurstCase{"broken stuffing, tenth of a second, fast polling", Spoil::BrokenStuffing, true, 100, false},
                      BurstCase{"bad CRC, three seconds", Spoil::BadCrc, false, 3000, true},
                      BurstCase{"repeat requests, three seconds", Spoil::RepeatRequest, false, 3000, true},
                      BurstCase{"broken stuffing, six seconds", Spoil::BrokenStuffing, false, 6000, false},
                      BurstCase{"bad CRC, fifteen seconds", Spoil::BadCrc, false, 15000, true}),
    [](const ::testing::TestParamInfo<BurstCase>& info) { return "Case" + std::to_string(info.index); });

// Stray bytes every 100 to 499 ms, with a repeated frame settling among
// them: the settle ends on time, polling goes on, and a modem that answers
// nothing but noise is still given up.
TEST(StrayBytes, SettleEndsOnTimeAndPollingGoesOn) {
  for (bool answering : {true, false}) {
    SCOPED_TRACE(answering ? "the modem answers between the stray bytes" : "the modem sends stray bytes only");
    HmLoop loop;
    std::mt19937 rng(99);
    loop.StartHostmode();
    ASSERT_TRUE(loop.RunUntil([&] { return Inside(loop.engine).poll.intHfIdleSta == 0; }, 30000));
    loop.Advance(500);
    // A frame repeated by the watchdog, its first copy's answer late; the
    // second copy's answer never comes.
    loop.modem.HoldOutput();
    ASSERT_TRUE(loop.RunUntil([&] { return loop.modem.HasHeldOutput(); }, 3000));
    loop.modem.SilenceNextAnswers(1);
    ASSERT_TRUE(loop.RunUntil([&] { return loop.CountLog("Repeat last packet...") == 1; }, 3000));
    loop.Advance(100);
    if (!answering) loop.modem.SetSilent(true);
    loop.modem.ReleaseOneOutput();
    loop.Deliver();
    ASSERT_TRUE(Drive(loop.engine).proto.Settling());
    const qint64 answeredAt = loop.nowMs;
    const qsizetype frames = loop.modem.Frames().size();
    qint64 settledAt = -1;
    qint64 nextStray = loop.nowMs + 100;
    while (loop.nowMs < answeredAt + 120000 && loop.deinitCalls == 0) {
      loop.Advance(1);
      if (settledAt < 0 && !Drive(loop.engine).proto.Settling()) settledAt = loop.nowMs;
      if (loop.nowMs >= nextStray) {
        // Never 0xAA: no header, no stuffing, just noise.
        loop.engine.DoModemRx(QByteArray(1, static_cast<char>(std::uniform_int_distribution<int>(0, 0xA9)(rng))));
        nextStray = loop.nowMs + std::uniform_int_distribution<int>(100, 499)(rng);
      }
    }
    ASSERT_GE(settledAt, 0) << "the settle never ended";
    EXPECT_LE(settledAt - answeredAt, 2000);
    if (answering) {
      // The normal pace: a general poll every idle cycle (1.4 s).
      EXPECT_GE(loop.modem.Frames().size() - frames, (120000 - 6000) / 1600);
      EXPECT_EQ(loop.CountLog("Lost KVX connection..."), 0);
      EXPECT_TRUE(loop.engine.PollLoopRunning());
    } else {
      // Expiries by the answer time (4 s, the noise keeps the line from
      // being silent); lost once ten have happened and 20 s have passed.
      EXPECT_EQ(loop.CountLog("Lost KVX connection..."), 1);
      EXPECT_GE(loop.CountLog("CRC-Hostmode Watchdog!"), THmPoll::kMaxExpiries);
      EXPECT_LE(loop.nowMs - answeredAt, 50000);
    }
  }
}

// A pending changeover that cannot be queued (memory short) does not hold
// up the exchange: every step still runs, the failure is logged once.
TEST(PendingChangeover, FailingToQueueItNeitherStallsThePollLoopNorFloodsTheLog) {
  HmLoop loop;
  loop.StartHostmode();
  ASSERT_TRUE(RunFrames(loop, 12));
  int tries = 0;
  loop.onPollPendingChangeover = [&] {
    ++tries;
    throw std::bad_alloc();
  };
  const qsizetype frames = loop.modem.Frames().size();
  loop.Advance(10000);
  EXPECT_GE(tries, 40);
  EXPECT_GE(loop.modem.Frames().size() - frames, 10000 / 1600) << "the poll loop stalled";
  const auto errors = [&] {
    int n = 0;
    for (const QString& t : loop.LogTexts(logfmt::lkError)) n += t.startsWith("Poll step error") ? 1 : 0;
    return n;
  };
  EXPECT_EQ(errors(), 1);
  // Cleared, then failing again: said again.
  loop.onPollPendingChangeover = {};
  loop.Advance(500);
  loop.onPollPendingChangeover = [] { throw std::bad_alloc(); };
  loop.Advance(500);
  EXPECT_EQ(errors(), 2);
  EXPECT_EQ(loop.CountLog("Lost KVX connection..."), 0);
}

// An item for the data channel's command frame that cannot join the
// command queue (memory short) neither stalls the exchange nor floods the
// log, and is neither lost nor doubled: it goes out once when memory is
// back.
TEST(DataChannelCommand, FailingToMoveItNeitherStallsThePollLoopNorLosesIt) {
  HmLoop loop;
  loop.StartHostmode();
  ASSERT_TRUE(RunFrames(loop, 12));
  const THmQueuesView q = Inside(loop.engine).queues;
  bool failing = true;
  int tries = 0;
  // Fails inside the move, once the command is in the command queue and
  // the item still heads the data queue.
  loop.onStatusChanged = [&] {
    if (failing && !q.strlTxCmd.isEmpty() && q.strlTxCmd.last().endsWith("TEST") && !q.strlTxData.isEmpty() &&
        q.strlTxData.first().chn == THmQueues::kChnDataCmd) {
      ++tries;
      throw std::bad_alloc();
    }
  };
  loop.engine.AddKvxData(THmQueues::kChnDataCmd, "TEST");
  const qsizetype frames = loop.modem.Frames().size();
  loop.Advance(10000);
  EXPECT_GE(tries, 3) << "not tried again each cycle";
  EXPECT_GE(loop.modem.Frames().size() - frames, 10000 / 1600 - 1) << "the poll loop stalled";
  EXPECT_FALSE(q.strlTxCmd.join(' ').contains("TEST")) << "a copy was left in the command queue";
  int errors = 0;
  for (const QString& t : loop.LogTexts(logfmt::lkError)) errors += t.startsWith("Poll step error") ? 1 : 0;
  EXPECT_EQ(errors, 1);
  failing = false;
  loop.Advance(5000);
  EXPECT_EQ(loop.modem.ExecutedTexts().count("4:TEST"), 1);
  EXPECT_TRUE(q.strlTxData.isEmpty());
}

// The time without a good answer counts from the start of host mode, also
// for a start late in the session: a start at 600 s with every answer
// spoilt for 3 s is no lost link.
TEST(LossClock, CountsFromALateStart) {
  {
    HmLoop loop;
    loop.Advance(600000);
    loop.modem.CorruptAllAnswers(true);
    loop.StartHostmode();
    loop.Advance(3000);
    EXPECT_GE(Inside(loop.engine).poll.intWd, THmPoll::kMaxExpiries);
    loop.modem.ClearSpoiling();
    ASSERT_TRUE(RunFrames(loop, 12));
    EXPECT_EQ(loop.CountLog("Lost KVX connection..."), 0);
    EXPECT_TRUE(loop.engine.PollLoopRunning());
  }
}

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
    EXPECT_EQ(Inside(loop.engine).poll.intWd, 0);
  }
  loop.Advance(5000);
  EXPECT_EQ(loop.CountLog("Lost KVX connection..."), 0);
  EXPECT_EQ(Inside(loop.engine).proto.intReqKvx, 27);
  EXPECT_TRUE(loop.engine.PollLoopRunning());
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
  ASSERT_TRUE(loop.RunUntil([&] { return Inside(loop.engine).poll.bolDeiniRun; }, 5000));
  const qsizetype lBefore = loop.modem.ExecutedTexts().count("4:L");
  ASSERT_TRUE(loop.RunUntil([&] { return loop.deinitCalls > 0; }, 30000)) << "the stop hangs";
  EXPECT_LE(loop.nowMs - from, 10000);
  const QStringList errors = loop.LogTexts(1);
  ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
  EXPECT_EQ(errors[0], "Stop: 308 bytes of queued data could not be sent and were dropped.");
  // It waited a few link-status cycles first.
  EXPECT_GE(loop.modem.ExecutedTexts().count("4:L") - lBefore, THmPoll::kDeiniStallCycles);
  EXPECT_TRUE(Inside(loop.engine).queues.strlTxData.isEmpty());
  const QStringList got = loop.modem.ExecutedTexts();
  for (const QString& f : got) EXPECT_FALSE(f.startsWith("D4:")) << f.toStdString();
  EXPECT_FALSE(got.contains("4:%O"));
  ASSERT_FALSE(got.isEmpty());
  EXPECT_EQ(got.last(), "0:JHOST0");
  EXPECT_TRUE(got.contains("0:@d 0"));
  EXPECT_FALSE(loop.engine.PollLoopRunning());
}

// The clock goes back (set by hand, or a clock that is not steady) and
// then the modem falls silent: the loss is not held off for as long as the
// clock went back, it comes at most one loss time later than it would have.
TEST(ClockGoesBack, LinkLossIsNotHeldOff) {
  for (qint64 back : {qint64{1000}, qint64{3600} * 1000, qint64{24} * 3600 * 1000}) {
    SCOPED_TRACE(::testing::Message() << "back " << back << " ms");
    HmLoop loop;
    loop.StartHostmode();
    ASSERT_TRUE(RunFrames(loop, 12));
    loop.Advance(1);
    loop.nowMs -= back;
    loop.watchdogNextTick -= back;
    loop.nextStepAt -= back;
    loop.modem.SilenceNextAnswers(1 << 30);
    const qint64 from = loop.nowMs;
    ASSERT_TRUE(loop.RunUntil([&] { return loop.CountLog("Lost KVX connection...") == 1; }, 3 * THmPoll::kLossAfterMs))
        << "the loss is held off";
    EXPECT_LE(loop.nowMs - from, 2 * THmPoll::kLossAfterMs + 2500);
  }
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
  ASSERT_FALSE(got.isEmpty());
  EXPECT_EQ(got.last(), "0:JHOST0");
}

// ---------------------------------------------------------------------------
// Late answers: the watchdog gave up on a frame, its answer comes after all,
// and the modem answers the repetition too.  Every answer belongs to the
// frame it answers; the data answer of the next frame is never lost.

class LateAnswer : public ::testing::Test {
 protected:
  HmLoop loop;
  QList<QByteArray> held;  // answers the modem has sent, not yet delivered
  bool holding = false;

  void SetUp() override {
    loop.hmLogOn = true;
    loop.StartHostmode();
    ASSERT_TRUE(RunFrames(loop, 13));  // the idle cycle: "G" 255, "L"
    loop.Advance(1);
    loop.modem.SetOutput([this](const QByteArray& chunk) { held << chunk; });
  }
  void DeliverHeld() {
    while (!held.isEmpty()) {
      const QByteArray chunk = held.takeFirst();
      loop.received << chunk;
      loop.engine.DoModemRx(chunk);
    }
  }
  void DeliverOne() {
    ASSERT_FALSE(held.isEmpty());
    const QByteArray chunk = held.takeFirst();
    loop.received << chunk;
    loop.engine.DoModemRx(chunk);
  }
  bool Run(const std::function<bool()>& done, qint64 maxMs) {
    for (qint64 t = 0; t < maxMs; ++t) {
      if (done()) return true;
      loop.Advance(1);
      if (!holding) DeliverHeld();
    }
    return done();
  }
  qsizetype Frames() const { return loop.modem.Frames().size(); }
  // Every incoming main log line names the channel of the frame sent last.
  void ExpectEveryAnswerMatchesItsFrame() const {
    QString lastOut;
    int answers = 0;
    for (const HmLoop::LogLine& l : loop.logs) {
      if (l.kind == 5 && l.text.startsWith("chn=")) lastOut = l.text.left(7);
      if (l.kind == 4 && l.text.startsWith("chn=")) {
        ++answers;
        EXPECT_EQ(l.text.left(7), lastOut) << l.text.toStdString();
      }
    }
    EXPECT_GT(answers, 10);
  }
};

// The order in which the two answers of the general poll (to the frame and
// to its repetition) and the data answer of the next frame arrive.
enum class LateOrder {
  BeforeRepeat,       // the late answer before the repeat goes out; the
                      // next frame's data answer after a short wait
  AfterRepeat,        // the late answer after the repeat went out; the answer
                      // to the repeat after the next frame went out
  BothBeforeNextFrame  // both answers together, before the next frame
};

void PrintTo(LateOrder o, std::ostream* os) {
  *os << (o == LateOrder::BeforeRepeat ? "late answer before the repeat"
          : o == LateOrder::AfterRepeat ? "late answer after the repeat"
                                        : "both answers before the next frame");
}

class LateAnswerOrder : public LateAnswer, public ::testing::WithParamInterface<LateOrder> {};

TEST_P(LateAnswerOrder, NoAnswerIsTakenForAnotherFrameAndNoDataIsLost) {
  holding = true;
  loop.modem.QueueReceivedData(4, "payload");
  // The general poll goes out; its answer (channel 4 has data) is held.
  ASSERT_TRUE(Run([&] { return loop.modem.ExecutedTexts().last() == "255:G" && held.size() == 1; }, 2000));
  const qsizetype gpoll = Frames();
  // The pacer and the watchdog are timers of their own: here the poll step
  // due with the expiry comes a little after it.
  if (GetParam() == LateOrder::BeforeRepeat) loop.pacing = false;
  ASSERT_TRUE(Run([&] { return loop.CountLog("CRC-Hostmode Watchdog!") == 1; }, 5000));
  switch (GetParam()) {
    case LateOrder::BeforeRepeat:
      DeliverOne();  // the late answer, before the next poll step
      loop.pacing = true;
      ASSERT_TRUE(Run([&] { return loop.modem.ExecutedTexts().last() == "4:G"; }, 3000));
      break;
    case LateOrder::AfterRepeat:
      ASSERT_TRUE(Run([&] { return Frames() == gpoll + 1; }, 1000));  // the repeat
      ASSERT_EQ(held.size(), 2);
      DeliverOne();  // the late answer; the answer to the repeat stays held
      ASSERT_TRUE(Run([&] { return loop.modem.ExecutedTexts().last() == "4:G"; }, 3000));
      break;
    case LateOrder::BothBeforeNextFrame:
      ASSERT_TRUE(Run([&] { return Frames() == gpoll + 1; }, 1000));
      ASSERT_EQ(held.size(), 2);
      DeliverHeld();
      ASSERT_TRUE(Run([&] { return loop.modem.ExecutedTexts().last() == "4:G"; }, 3000));
      break;
  }
  // Whatever is still held (the answer to the repeat, then the data answer)
  // arrives now, in the modem's order.
  ASSERT_FALSE(held.isEmpty());
  DeliverHeld();
  holding = false;
  ASSERT_TRUE(Run([&] { return loop.dataRx.size() >= 1 && loop.modem.PendingCount(4) == 0; }, 10000))
      << "data answers received: " << loop.dataRx.size();
  Run([] { return false; }, 3000);
  EXPECT_EQ(loop.dataRx, QList<QByteArray>{"payload"});
  for (const QString& t : loop.LogTexts())
    EXPECT_FALSE(t.startsWith("Hostmode bytes after complete answer dropped")) << t.toStdString();
  ExpectEveryAnswerMatchesItsFrame();
  EXPECT_EQ(loop.CountLog("Lost KVX connection..."), 0);
  EXPECT_EQ(Inside(loop.engine).poll.intWd, 0);
  // How the second answer was recognised.
  switch (GetParam()) {
    case LateOrder::BeforeRepeat:
      EXPECT_EQ(loop.CountLog("Repeat last packet..."), 0);
      break;
    case LateOrder::AfterRepeat:
      EXPECT_EQ(loop.CountLog("Hostmode answer to the previous frame received again, dropped."), 1) << loop.LogTexts().join("\n").toStdString();
      break;
    case LateOrder::BothBeforeNextFrame:
      EXPECT_EQ(loop.CountLog("Hostmode answer to a repeated frame received again, dropped."), 1);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, LateAnswerOrder,
                         ::testing::Values(LateOrder::BeforeRepeat, LateOrder::AfterRepeat,
                                           LateOrder::BothBeforeNextFrame));

// The late answer comes in before the repeat is due: the frame is not sent
// again at all.
TEST_F(LateAnswer, AnswerBeforeTheRepeatMakesTheRepeatUnnecessary) {
  holding = true;
  ASSERT_TRUE(Run([&] { return loop.modem.ExecutedTexts().last() == "255:G" && held.size() == 1; }, 2000));
  const qsizetype gpoll = Frames();
  loop.pacing = false;  // the step due with the expiry comes a little later
  ASSERT_TRUE(Run([&] { return loop.CountLog("CRC-Hostmode Watchdog!") == 1; }, 5000));
  DeliverOne();
  loop.pacing = true;
  holding = false;
  ASSERT_TRUE(Run([&] { return Frames() > gpoll; }, 2000));
  EXPECT_TRUE(loop.modem.Frames().last().executed);  // the next frame, no repetition
  EXPECT_EQ(loop.CountLog("Repeat last packet..."), 0);
  EXPECT_EQ(Inside(loop.engine).poll.intWd, 0);
}

// The repeat falls due while a copy sent earlier is still unanswered, and
// the first copy's answer comes in before the repeat goes out: it is taken,
// no third copy goes out, and the next frame waits for the second copy's
// answer.
TEST_F(LateAnswer, AnswerBeforeASecondRepeatWaitsForTheOtherCopy) {
  holding = true;
  ASSERT_TRUE(Run([&] { return loop.modem.ExecutedTexts().last() == "255:G" && held.size() == 1; }, 2000));
  const qsizetype gpoll = Frames();
  ASSERT_TRUE(Run([&] { return Frames() == gpoll + 1 && held.size() == 2; }, 3000));  // the first repeat
  loop.pacing = false;  // the step due with the second expiry comes a little later
  ASSERT_TRUE(Run([&] { return loop.CountLog("CRC-Hostmode Watchdog!") == 2; }, 5000));
  ASSERT_EQ(Inside(loop.engine).poll.bytPollActState, THmPoll::hpRepeat);
  DeliverOne();  // the first copy's answer
  ASSERT_TRUE(Inside(loop.engine).proto.bolAnsOk);
  ASSERT_TRUE(Drive(loop.engine).proto.Settling());
  loop.pacing = true;
  ASSERT_TRUE(Run([&] { return Inside(loop.engine).poll.bytPollActState == THmPoll::hpWait; }, 500));
  Run([] { return false; }, 1000);
  EXPECT_EQ(Frames(), gpoll + 1) << "a copy or the next frame went out while an answer was due";
  EXPECT_EQ(loop.CountLog("Repeat last packet..."), 1);
  DeliverOne();  // the second copy's answer
  holding = false;
  EXPECT_FALSE(Drive(loop.engine).proto.Settling());
  ASSERT_TRUE(Run([&] { return Frames() > gpoll + 1; }, 1000));
  EXPECT_TRUE(loop.modem.Frames().last().executed);
  EXPECT_EQ(loop.CountLog("Hostmode answer to a repeated frame received again, dropped."), 1);
  ExpectEveryAnswerMatchesItsFrame();
}

// An answer that is really lost (not late): the repetition is answered from
// the modem's memory, and the next frame's answer, identical in its bytes,
// is not given away for good: at worst it costs one more repetition.
TEST_F(LateAnswer, LostAnswerThenIdenticalNextAnswerStillGoesOn) {
  holding = true;
  loop.engine.AddKvxCmd(0, "MN", false, false);
  loop.engine.AddKvxCmd(0, "Y4", false, false);
  ASSERT_TRUE(Run([&] { return loop.modem.ExecutedTexts().last() == "0:MN" && !held.isEmpty(); }, 3000));
  held.clear();  // the answer to "MN" is lost on the line
  holding = false;
  ASSERT_TRUE(Run([&] { return loop.modem.ExecutedTexts().contains("0:Y4"); }, 5000));
  ASSERT_TRUE(Run([&] { return Inside(loop.engine).poll.bytPollActState == THmPoll::hpGeneralPoll; }, 8000));
  ExpectEveryAnswerMatchesItsFrame();
  EXPECT_EQ(loop.CountLog("Lost KVX connection..."), 0);
  EXPECT_LE(loop.CountLog("CRC-Hostmode Watchdog!"), 2);
  EXPECT_TRUE(Inside(loop.engine).queues.strlTxCmd.isEmpty());
}

// The answer to the other copy of a repeated frame comes spoilt (bad CRC,
// broken stuffing) or as the modem's repeat request, after the next frame
// went out: it answers that copy, the oldest still due, and says nothing
// about the next frame, which is neither repeated nor counted as failed.
class SpoiltLateCopy : public LateAnswer, public ::testing::WithParamInterface<Spoil> {};

TEST_P(SpoiltLateCopy, CountsAgainstThePreviousFrameNotTheNextOne) {
  holding = true;
  // The general poll goes out; its answer is held, the watchdog repeats it.
  ASSERT_TRUE(Run([&] { return loop.modem.ExecutedTexts().last() == "255:G" && held.size() == 1; }, 2000));
  ASSERT_TRUE(Run([&] { return held.size() == 2; }, 3000));
  ASSERT_EQ(loop.CountLog("Repeat last packet..."), 1);
  DeliverOne();  // the first copy's answer: taken; the other's stays out
  ASSERT_TRUE(Inside(loop.engine).proto.bolAnsOk);
  // The frame settles in vain; the link-status query follows on channel 4.
  ASSERT_TRUE(Run([&] { return loop.modem.ExecutedTexts().last() == "4:L" && held.size() == 2; }, 5000));
  QByteArray& late = held[0];
  ASSERT_TRUE(late.startsWith("\xAA\xAA\xFF"));
  switch (GetParam()) {
    case Spoil::BadCrc:
      ASSERT_NE(static_cast<std::uint8_t>(late.back()) & 0xFE, 0xAA);
      late.back() = static_cast<char>(late.back() ^ 0x01);
      break;
    case Spoil::BrokenStuffing: late.insert(2, QByteArray("\xAA\x12", 2)); break;
    case Spoil::RepeatRequest: late = HostModeModemCore::RepeatRequest(); break;
  }
  DeliverOne();
  DeliverOne();  // the link-status query's own answer
  EXPECT_TRUE(Inside(loop.engine).proto.bolAnsOk) << "the query's answer was not taken";
  holding = false;
  Run([] { return false; }, 5000);
  EXPECT_EQ(loop.CountLog("Repeat last packet..."), 1) << "the next frame was repeated";
  EXPECT_EQ(Inside(loop.engine).poll.intWd, 0);
  EXPECT_EQ(loop.CountLog("CRC RX error! PC REQ packet generated!"), 0);
  EXPECT_EQ(loop.CountLog("KVX REQ PACKET received!"), 0);
  ExpectEveryAnswerMatchesItsFrame();
  EXPECT_TRUE(loop.modem.Errors().isEmpty()) << loop.modem.Errors().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Spoilt, SpoiltLateCopy, ::testing::Values(Spoil::BadCrc, Spoil::BrokenStuffing, Spoil::RepeatRequest),
                         [](const ::testing::TestParamInfo<Spoil>& info) {
                           return info.param == Spoil::BadCrc           ? std::string("BadCrc")
                                  : info.param == Spoil::BrokenStuffing ? std::string("BrokenStuffing")
                                                                        : std::string("RepeatRequest");
                         });

}  // namespace
