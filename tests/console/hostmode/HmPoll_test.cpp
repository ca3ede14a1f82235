// The poll loop against the test modem, in memory on a virtual clock.
#include <gtest/gtest.h>

#include "support/HmLoop.h"
#include "support/HmProbe.h"

namespace {

const QStringList kInitCommands = {"4:IMYCALL", "4:BMBC1", "0:MN", "0:%M1", "254:G3",
                                   "254:G3",    "0:Y4",    "0:%AS", "4:@d 1"};

QStringList idleCycles(int withL, int gOnly) {
  QStringList out;
  for (int i = 0; i < withL; ++i) out << "255:G" << "4:L";
  for (int i = 0; i < gOnly; ++i) out << "255:G";
  return out;
}

class PollLoop : public ::testing::Test {
 protected:
  HmLoop loop;
  // Runs until the modem has executed `n` frames (bounded).
  bool RunFrames(int n, qint64 maxMs = 120000) {
    return loop.RunUntil([&] { return loop.modem.ExecutedTexts().size() >= n; }, maxMs);
  }
};

// The start after "JHOST4": the initialisation commands in order, then
// general polls and link-status queries, exactly ten of them, then general
// polls alone.  Whole answers, byte by byte and split at odd points alike.
TEST_F(PollLoop, StartTraceAfterJhost4) {
  const QList<QList<int>> splits = {{}, {1}, {3, 1, 7, 2}, {2}};
  for (const QList<int>& split : splits) {
    SCOPED_TRACE(::testing::Message() << "split pattern size " << split.size());
    HmLoop l;
    l.modem.SetStatus(QByteArray("\xA9\x03\x04\x05", 4));
    l.modem.SetSplitPattern(split);
    l.StartHostmode();
    const QStringList expected = kInitCommands + idleCycles(10, 8);
    ASSERT_TRUE(l.RunUntil([&] { return l.modem.ExecutedTexts().size() >= expected.size(); }, 120000));
    l.Advance(5000);  // more cycles: still no "L"
    const QStringList got = l.modem.ExecutedTexts();
    EXPECT_EQ(got.mid(0, expected.size()), expected);
    EXPECT_EQ(got.count("4:L"), 10);
    EXPECT_TRUE(l.modem.Errors().isEmpty()) << l.modem.Errors().join('\n').toStdString();
    // The first frame carries the first-frame bit, the others alternate the
    // sequence bit; the modem checked that, and no frame was repeated.
    const auto frames = l.modem.Frames();
    ASSERT_FALSE(frames.isEmpty());
    EXPECT_TRUE(frames[0].first);
    EXPECT_EQ(frames.size(), got.size());
    EXPECT_EQ(Inside(l.engine).proto.intReqKvx + Inside(l.engine).proto.intReqPc + Inside(l.engine).poll.intWd, 0);
    // The status answers were read.
    EXPECT_EQ(l.engine.KvxStatus().Mode, smMirbakArq);
    EXPECT_EQ(l.engine.KvxStatus().FreqOffset, 5);
    EXPECT_EQ(l.CountLog("Initialization completed."), 1);
    EXPECT_FALSE(Inside(l.engine).queues.bolIniHost);
    if (split == QList<int>{1}) {
      for (const QByteArray& chunk : l.received) ASSERT_EQ(chunk.size(), 1);
    }
  }
}

TEST_F(PollLoop, NoAleSupportSendsNoAleStatusCommand) {
  loop.StartHostmode("MYCALL", "BC1", false);
  ASSERT_TRUE(RunFrames(8));
  QStringList expected = kInitCommands;
  expected.removeAll("0:%AS");
  EXPECT_EQ(loop.modem.ExecutedTexts().mid(0, 8), expected);
}

TEST_F(PollLoop, InitializationCompletedOnceAfterTheLastInitCommand) {
  loop.StartHostmode();
  ASSERT_TRUE(RunFrames(8));
  EXPECT_EQ(loop.CountLog("Initialization completed."), 0);  // "@d 1" still waits
  ASSERT_TRUE(RunFrames(9));
  loop.Advance(300);
  EXPECT_EQ(loop.CountLog("Initialization completed."), 1);
  loop.engine.AddKvxCmd(0, "MN", true, false);
  ASSERT_TRUE(RunFrames(12));
  EXPECT_EQ(loop.CountLog("Initialization completed."), 1);
}

// The executed frames without the general polls that kept a frame on the
// channel of a repeated one apart from answers its copies might still get.
QStringList withoutSeparatingPolls(const HmLoop& loop) {
  QStringList got = loop.modem.ExecutedTexts();
  int separating = 0;
  for (const QString& t : loop.LogTexts())
    if (t.startsWith("Hostmode answers to a repeated frame may still come on channel")) ++separating;
  for (qsizetype i = 0; i < got.size() && separating > 0;) {
    if (got[i] == "255:G") {
      got.removeAt(i);
      --separating;
    } else {
      ++i;
    }
  }
  return got;
}

// The modem asks for a repeat; the program sends the very same bytes again
// and the modem executes the frame once.  The request may have been line
// noise, so the program cannot know the first copy will go unanswered: the
// next frame on that channel waits for one general poll.
TEST_F(PollLoop, ModemRepeatRequestGivesAnIdenticalResend) {
  loop.StartHostmode();
  ASSERT_TRUE(RunFrames(2));
  loop.modem.RequestRepeatForNextFrames(1);
  ASSERT_TRUE(RunFrames(5));
  const auto frames = loop.modem.Frames();
  // Frame 3 ("MN") was refused with the repeat request, then resent.
  ASSERT_GE(frames.size(), 4);
  EXPECT_FALSE(frames[2].executed);
  EXPECT_TRUE(frames[3].executed);
  EXPECT_EQ(frames[2].raw, frames[3].raw);
  EXPECT_EQ(withoutSeparatingPolls(loop).mid(0, 4), kInitCommands.mid(0, 4));
  EXPECT_EQ(Inside(loop.engine).proto.intReqKvx, 1);
  EXPECT_EQ(loop.CountLog("KVX REQ PACKET received!"), 1);
  EXPECT_EQ(loop.CountLog("Repeat last packet..."), 1);
  EXPECT_TRUE(loop.modem.Errors().isEmpty());
}

// An answer with a bad CRC: the program repeats its frame unchanged, the
// modem recognises the repetition and answers it without executing twice.
TEST_F(PollLoop, BadAnswerCrcGivesAnIdenticalResendExecutedOnce) {
  loop.StartHostmode();
  ASSERT_TRUE(RunFrames(2));
  loop.modem.CorruptNextAnswerCrc(1);
  ASSERT_TRUE(RunFrames(6));
  const auto frames = loop.modem.Frames();
  ASSERT_GE(frames.size(), 4);
  EXPECT_TRUE(frames[2].executed);
  EXPECT_FALSE(frames[3].executed);  // the repetition
  EXPECT_EQ(frames[2].raw, frames[3].raw);
  EXPECT_EQ(withoutSeparatingPolls(loop).mid(0, 5), kInitCommands.mid(0, 5));
  EXPECT_EQ(Inside(loop.engine).proto.intReqPc, 1);
  EXPECT_EQ(loop.CountLog("CRC RX error! PC REQ packet generated!"), 1);
  EXPECT_TRUE(loop.modem.Errors().isEmpty());
}

// A lost answer: after four silent watchdog ticks (2 s) the frame goes out
// again; the modem answers the repetition from memory.
TEST_F(PollLoop, LostAnswerIsRepeatedAfterTwoSeconds) {
  loop.StartHostmode();
  ASSERT_TRUE(RunFrames(2));
  loop.modem.SilenceNextAnswers(1);
  const int before = static_cast<int>(loop.modem.Frames().size());
  ASSERT_TRUE(loop.RunUntil([&] { return loop.modem.Frames().size() > before; }, 1000));
  const qint64 sentAt = loop.nowMs;
  ASSERT_TRUE(loop.RunUntil([&] { return loop.modem.Frames().size() > before + 1; }, 5000));
  const qint64 repeatedAfter = loop.nowMs - sentAt;
  EXPECT_GE(repeatedAfter, 2000);
  EXPECT_LE(repeatedAfter, 2000 + 200 + 1);
  EXPECT_EQ(loop.CountLog("CRC-Hostmode Watchdog!"), 1);
  ASSERT_TRUE(RunFrames(7));
  // The answer to the first copy may still come: the next command, whose
  // short answer on channel 0 would look the same, waits for a general
  // poll first.
  QStringList expected = kInitCommands.mid(0, 6);
  expected.insert(3, QStringLiteral("255:G"));
  EXPECT_EQ(loop.modem.ExecutedTexts().mid(0, 7), expected);
  EXPECT_EQ(Inside(loop.engine).poll.intWd, 0);  // reset by the answer
}

// A modem that says nothing: the frame is repeated every two seconds or so,
// and the tenth expiry gives the link up and stops host mode.
TEST_F(PollLoop, SilentModemGivesRepeatsThenTheLostLink) {
  loop.StartHostmode();
  ASSERT_TRUE(RunFrames(3));
  loop.modem.SetSilent(true);
  const qint64 silentFrom = loop.nowMs;
  ASSERT_TRUE(loop.RunUntil([&] { return loop.CountLog("Lost KVX connection...") > 0; }, 60000));
  const qint64 lostAfter = loop.nowMs - silentFrom;
  EXPECT_GE(lostAfter, 20000);
  EXPECT_LE(lostAfter, 20000 + 10 * 200 + 200);
  EXPECT_EQ(loop.CountLog("CRC-Hostmode Watchdog!"), 10);
  EXPECT_EQ(loop.CountLog("Repeat last packet..."), 9);
  EXPECT_EQ(loop.closeCalls, 1);
  EXPECT_TRUE(Inside(loop.engine).poll.bolKvxConLost);
  // The next step runs the stop state: its frames go nowhere, the terminal
  // is de-initialised and the loop ends.
  ASSERT_TRUE(loop.RunUntil([&] { return loop.deinitCalls > 0; }, 1000));
  EXPECT_FALSE(loop.engine.PollLoopRunning());
  ASSERT_GE(loop.lostSends.size(), 3);
  EXPECT_EQ(loop.lostSends.mid(loop.lostSends.size() - 2),
            (QList<QByteArray>{QByteArray("\x1B\r"), QByteArray("\x1B\r")}));
  loop.Advance(5000);
  EXPECT_EQ(loop.deinitCalls, 1);
  EXPECT_FALSE(loop.watchdogActive);
}

// RUN stop: the queued commands go out, then "@d 0" and "MN", then host
// mode is left with "JHOST0", ESC CR twice and the terminal de-initialised.
TEST_F(PollLoop, StopDeinitialisesAndLeavesHostMode) {
  bool left = false;
  loop.modem.OnLeaveHostMode = [&] { left = true; };
  loop.StartHostmode();
  ASSERT_TRUE(RunFrames(12));
  loop.engine.RequestStop();
  ASSERT_TRUE(loop.RunUntil([&] { return loop.deinitCalls > 0; }, 20000));
  const QStringList got = loop.modem.ExecutedTexts();
  const qsizetype d0 = got.indexOf("0:@d 0");
  ASSERT_GE(d0, 0);
  EXPECT_EQ(got.value(d0 + 1), "0:MN");
  EXPECT_EQ(got.last(), "0:JHOST0");
  EXPECT_TRUE(left);
  EXPECT_EQ(loop.CountLog("Deinitialize KVX CRC Hostmode parameters..."), 1);
  // ESC CR twice after the frame, then the de-initialisation.
  ASSERT_GE(loop.wire.size(), 3);
  EXPECT_EQ(loop.wire[loop.wire.size() - 1], QByteArray("\x1B\r"));
  EXPECT_EQ(loop.wire[loop.wire.size() - 2], QByteArray("\x1B\r"));
  ASSERT_FALSE(loop.calls.isEmpty());
  EXPECT_EQ(loop.calls.last(), "DeinitialKvxTerminal");
  EXPECT_FALSE(loop.engine.PollLoopRunning());
  EXPECT_FALSE(loop.watchdogActive);
  EXPECT_TRUE(loop.modem.Errors().isEmpty()) << loop.modem.Errors().join('\n').toStdString();
  loop.Advance(3000);
  EXPECT_EQ(loop.deinitCalls, 1);
}

// A stop is final.  StopPending() holds from the request on, which is what
// a closing window waits for; a further request while host mode is being
// left does not de-initialise a second time, and the end of the terminal
// de-initialisation ends the stop.
TEST_F(PollLoop, AStopRunsOnceToItsEndAndStopPendingFollowsIt) {
  loop.StartHostmode();
  ASSERT_TRUE(RunFrames(12));
  EXPECT_FALSE(loop.engine.StopPending());
  loop.engine.RequestStop();
  EXPECT_TRUE(loop.engine.StopPending());
  ASSERT_TRUE(loop.RunUntil([&] { return Inside(loop.engine).poll.bolDeiniRun; }, 10000));
  EXPECT_TRUE(loop.engine.StopPending());  // the request is taken up, the de-initialisation runs
  loop.engine.RequestStop();               // asked for again meanwhile
  ASSERT_TRUE(loop.RunUntil([&] { return loop.deinitCalls > 0; }, 20000));
  EXPECT_FALSE(loop.engine.PollLoopRunning());
  EXPECT_EQ(loop.modem.ExecutedTexts().count("0:@d 0"), 1);
  EXPECT_EQ(loop.CountLog("Deinitialize KVX CRC Hostmode parameters..."), 1);
  EXPECT_TRUE(loop.engine.StopPending());  // until the terminal is de-initialised
  loop.engine.EndDeinit();
  EXPECT_FALSE(loop.engine.StopPending());
  loop.Advance(5000);
  EXPECT_EQ(loop.deinitCalls, 1);
}

// A modem that stops answering while host mode is being left: the stop is
// completed instead of waiting for ever.
TEST_F(PollLoop, SilentModemDuringDeinitialisationStillStops) {
  loop.StartHostmode();
  ASSERT_TRUE(RunFrames(12));
  loop.engine.RequestStop();
  ASSERT_TRUE(loop.RunUntil([&] { return Inside(loop.engine).poll.bolDeiniRun; }, 10000));
  loop.modem.SetSilent(true);
  ASSERT_TRUE(loop.RunUntil([&] { return loop.deinitCalls > 0; }, 10000));
  EXPECT_FALSE(loop.engine.PollLoopRunning());
  ASSERT_FALSE(loop.WireFrames().isEmpty());
  EXPECT_EQ(loop.WireFrames().last(), "0:JHOST0");
}

// Data queued while no connection step is active and the idle link-status
// queries are used up: a stop still lets it drain and ends.
TEST_F(PollLoop, StopWithDataWaitingEnds) {
  loop.StartHostmode();
  ASSERT_TRUE(loop.RunUntil([&] { return loop.modem.ExecutedTexts().count("4:L") == 10; }, 60000));
  loop.Advance(2000);
  loop.modem.SetLinkStatus("0 0 0 0 0 0");
  loop.engine.AddKvxStr("hello");
  loop.Advance(3000);
  EXPECT_EQ(Inside(loop.engine).queues.strlTxData.size(), 1);  // no free packets known: it waits
  loop.engine.RequestStop();
  ASSERT_TRUE(loop.RunUntil([&] { return loop.deinitCalls > 0; }, 20000));
  EXPECT_TRUE(loop.modem.ExecutedTexts().contains("D4:hello\r"));
  EXPECT_TRUE(Inside(loop.engine).queues.strlTxData.isEmpty());
}

// Free packets from the link status let data go, frame by frame; an empty
// data queue zeroes the count.
TEST_F(PollLoop, DataGoesWhileTheModemHasFreePackets) {
  loop.proStep = psConnect;  // a connection: "L" every cycle
  loop.modem.SetLinkStatus("0 0 13 0 0 0");  // 16 - 13 = 3 free
  loop.modem.SetEcho(false);
  loop.StartHostmode();
  ASSERT_TRUE(RunFrames(11));  // init, G, L
  for (int i = 0; i < 5; ++i) loop.engine.AddKvxData(4, QByteArray(1, static_cast<char>('a' + i)));
  ASSERT_TRUE(loop.RunUntil([&] { return Inside(loop.engine).queues.strlTxData.size() == 2; }, 5000));
  loop.Advance(1000);
  // Three data frames in a row, then the general poll.
  QStringList got = loop.modem.ExecutedTexts();
  const qsizetype a = got.indexOf("D4:a");
  ASSERT_GE(a, 0);
  EXPECT_EQ(got.mid(a, 4), (QStringList{"D4:a", "D4:b", "D4:c", "255:G"}));
  loop.modem.SetLinkStatus("0 0 0 0 0 0");
  ASSERT_TRUE(loop.RunUntil([&] { return Inside(loop.engine).queues.strlTxData.isEmpty(); }, 5000));
  got = loop.modem.ExecutedTexts();
  EXPECT_LT(got.indexOf("D4:c"), got.indexOf("D4:d"));
  EXPECT_EQ(loop.txMax, 5);
  loop.Advance(1000);
  EXPECT_EQ(Inside(loop.engine).proto.HmData.chnMain[4].bytPakFree, 0);
}

// The general poll marks channels with data and switches fast polling; each
// marked channel is polled with "G" until it answers with the short answer.
TEST_F(PollLoop, GeneralPollMarksChannelsAndPollsFast) {
  loop.StartHostmode();
  ASSERT_TRUE(RunFrames(13));
  loop.modem.QueueLinkStatusText(4, "*** text one");
  loop.modem.QueueLinkStatusText(4, "*** text two");
  loop.modem.QueueReceivedData(1, "data");
  const int from = static_cast<int>(loop.modem.ExecutedTexts().size());
  ASSERT_TRUE(loop.RunUntil([&] { return Inside(loop.engine).proto.HmData.bolPollFast; }, 2000));
  ASSERT_TRUE(loop.RunUntil([&] { return !Inside(loop.engine).proto.HmData.bolPollFast; }, 5000));
  const QStringList got = loop.modem.ExecutedTexts().mid(from);
  // G on 255 lists channels 1 and 4; channel 1 first, each until its short
  // answer, then the next general poll finds nothing and fast polling ends.
  const qsizetype g = got.indexOf("255:G");
  ASSERT_GE(g, 0);
  EXPECT_EQ(got.mid(g, 6), (QStringList{"255:G", "1:G", "1:G", "4:G", "4:G", "4:G"}));
  EXPECT_EQ(loop.dataRx, QList<QByteArray>{"data"});
  QList<QByteArray> linkStatus;
  for (const auto& t : loop.kvxText)
    if (t.second == 2) linkStatus << t.first;
  EXPECT_EQ(linkStatus, (QList<QByteArray>{"\r*** text one\r", "\r*** text two\r"}));
  EXPECT_FALSE(Inside(loop.engine).proto.HmData.chnMain[1].bolNewData);
  EXPECT_FALSE(Inside(loop.engine).proto.HmData.chnMain[4].bolNewData);
}

// While fast polling, steps come every 10 ms.
TEST_F(PollLoop, FastPollingShortensEveryWait) {
  loop.StartHostmode();
  ASSERT_TRUE(RunFrames(13));
  for (int i = 0; i < 20; ++i) loop.modem.QueueReceivedData(4, "x");
  ASSERT_TRUE(loop.RunUntil([&] { return Inside(loop.engine).proto.HmData.bolPollFast; }, 2000));
  const int before = static_cast<int>(loop.modem.ExecutedTexts().size());
  loop.Advance(200);
  // One frame per two steps of 10 ms.
  EXPECT_GE(loop.modem.ExecutedTexts().size() - before, 8);
}

// A channel that keeps announcing data but answers "G" with data each time
// is polled at most 16 times per general-poll report.
TEST_F(PollLoop, ChannelPollsEndAfterSixteenRetries) {
  loop.StartHostmode();
  ASSERT_TRUE(RunFrames(13));
  for (int i = 0; i < 40; ++i) loop.modem.QueueReceivedData(2, "y");
  ASSERT_TRUE(loop.RunUntil([&] { return loop.modem.ExecutedTexts().count("2:G") >= 16; }, 5000));
  loop.Advance(30);
  const QStringList got = loop.modem.ExecutedTexts();
  const qsizetype first = got.indexOf("2:G");
  EXPECT_EQ(got.mid(first, 16), QStringList(16, "2:G"));
  EXPECT_NE(got.value(first + 16), "2:G");
}

TEST_F(PollLoop, PollSwitchFreezesAndResumes) {
  loop.StartHostmode();
  ASSERT_TRUE(RunFrames(3));
  loop.Advance(200);
  loop.engine.SetDebugFlag(THmDebugFlag::hdPoll, false);
  const auto state = Inside(loop.engine).poll.bytPollActState;
  const qsizetype frames = loop.modem.Frames().size();
  loop.Advance(1500);
  EXPECT_EQ(loop.modem.Frames().size(), frames);
  EXPECT_EQ(Inside(loop.engine).poll.bytPollActState, state);
  loop.engine.SetDebugFlag(THmDebugFlag::hdPoll, true);
  ASSERT_TRUE(RunFrames(9));
  EXPECT_EQ(loop.modem.ExecutedTexts().mid(0, 9), kInitCommands);
}

// A step called while a step is under way (from a hook of the step) returns
// at once: it sends nothing and leaves the state as it is.
TEST_F(PollLoop, NestedStepReturnsAtOnce) {
  loop.StartHostmode();
  int nested = 0;
  loop.onPollPendingChangeover = [&] {
    if (nested++ > 0) return;
    const qsizetype sends = loop.wire.size();
    const THmPollState state = Inside(loop.engine).poll.bytPollActState;
    loop.engine.hmDoPollHostmode();
    EXPECT_EQ(loop.wire.size(), sends);
    EXPECT_EQ(Inside(loop.engine).poll.bytPollActState, state);
  };
  ASSERT_TRUE(RunFrames(1));
  EXPECT_GE(nested, 1);
  EXPECT_EQ(loop.modem.ExecutedTexts().value(0), kInitCommands.value(0));
}

// A channel-14 data item moves to the command queue without a frame, and
// the loop goes on at once instead of waiting for an answer.
TEST_F(PollLoop, ChannelFourteenItemMovesBehindQueuedData) {
  loop.proStep = psConnect;
  loop.modem.SetLinkStatus("0 0 10 0 0 0");
  loop.modem.SetEcho(false);
  loop.StartHostmode();
  ASSERT_TRUE(RunFrames(11));
  loop.engine.AddKvxData(4, "abc");
  loop.engine.AddKvxData(14, "%O");
  ASSERT_TRUE(loop.RunUntil([&] { return loop.modem.ExecutedTexts().contains("4:%O"); }, 5000));
  const QStringList got = loop.modem.ExecutedTexts();
  EXPECT_LT(got.indexOf("D4:abc"), got.indexOf("4:%O"));
  EXPECT_EQ(Inside(loop.engine).poll.intWd, 0);
  EXPECT_EQ(loop.CountLog("CRC-Hostmode Watchdog!"), 0);
}

}  // namespace
