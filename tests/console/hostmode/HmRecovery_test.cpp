// The host-mode exchange after one-shot faults of every kind (an answer
// that comes late, garbled, with a bad CRC, not at all, a repeat request,
// noise after an answer), in pairs, in triples and in a long seeded random
// run, on the virtual clock of HmLoop.  After the last fault the exchange is
// back to one frame, one answer; no answer is ever taken for a frame it
// does not answer; every received data byte arrives once, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>

#include "support/HmLoop.h"
#include "support/HmProbe.h"

namespace {

using Fault = HostModeModemCore::Fault;

QList<Fault> AllFaults() {
  QList<Fault> out;
  for (int k = 0; k < HostModeModemCore::kFaultKinds; ++k) out << static_cast<Fault>(k);
  return out;
}

// The engine against the test modem, with faults armed one at a time and
// every taken answer checked against the answer the modem gave the frame.
class FaultyLine {
 public:
  HmLoop loop;
  std::mt19937 rng;
  QStringList wrongAnswers;     // answers taken for a frame they do not answer
  QList<QByteArray> dataSent;   // what the far end sent on the data channel, in order
  int faults = 0;
  qint64 lastFaultAt = 0;

  explicit FaultyLine(unsigned seed) : rng(seed) {
    loop.onAnswerTaken = [this] { CheckAnswer(); };
    loop.modem.SetCommandAnswer("V", 1, "KVX 2.3 firmware");
    loop.StartHostmode();
  }

  bool Started() {
    return loop.RunUntil([&] { return loop.modem.Frames().size() >= 13; }, 20000);
  }

  // One millisecond.  A late answer goes out `lateDelay_` after the modem
  // produced it: after the watchdog gave up on it (2 s) and the frame was
  // repeated, or a little before.  The answer to the repeated frame follows
  // it some time later, up to a whole answer time and beyond; whatever
  // else the modem kept back meanwhile follows quickly, answer by answer.
  void Tick() {
    loop.Advance(1);
    if (lateArmed_ && releaseAt_ < 0 && loop.modem.HasHeldOutput()) {
      releaseAt_ = loop.nowMs + lateDelay_;
      released_ = 0;
    }
    if (releaseAt_ >= 0 && loop.nowMs >= releaseAt_) {
      loop.modem.ReleaseOneOutput();
      loop.Deliver();
      if (loop.modem.OutputHeld()) {
        const int gap = ++released_ > 1  ? (laterGapMs >= 0 ? laterGapMs : std::uniform_int_distribution<int>(0, kCatchUpMs)(rng))
                        : catchUpMs >= 0 ? catchUpMs
                                         : std::uniform_int_distribution<int>(0, kMaxSecondGapMs)(rng);
        releaseAt_ = loop.nowMs + gap;
      } else {
        releaseAt_ = -1;
        lateArmed_ = false;
      }
    }
  }
  // The time between the late answer and the next, drawn up to a whole
  // answer time and beyond (the other copy's answer may come after the
  // repeated frame stopped waiting for it); `catchUpMs` fixes it.  The
  // answers after those two follow within kCatchUpMs each.
  static constexpr int kMaxSecondGapMs = 3000;
  static constexpr int kCatchUpMs = 400;
  int catchUpMs = -1;
  // Fixes the gaps between the answers after those two.
  int laterGapMs = -1;
  // The delay of a late answer, fixed (else drawn from 1.8 to 3.4 s).
  int lateDelayMs = -1;
  void Run(qint64 ms) {
    for (qint64 t = 0; t < ms; ++t) Tick();
  }
  bool RunUntil(const std::function<bool()>& done, qint64 maxMs) {
    for (qint64 t = 0; t < maxMs; ++t) {
      if (done()) return true;
      Tick();
    }
    return done();
  }

  // The modem spoils the next exchange.
  void Arm(Fault f) {
    ++faults;
    lastFaultAt = loop.nowMs;
    loop.modem.ArmFault(f);
    if (f == Fault::Late) {
      lateArmed_ = true;
      lateDelay_ = lateDelayMs >= 0 ? lateDelayMs : std::uniform_int_distribution<int>(1800, 3400)(rng);
    }
  }
  // The faults armed are over: they struck, and the engine has the answer
  // to the frame it sent last, taken and settled.
  bool Quiet() const {
    const THmProtocol& p = Parts(loop.engine).proto;
    return !lateArmed_ && !loop.modem.FaultsPending() && Inside(p).bolAnsOk && !p.Settling() &&
           Inside(loop.engine).poll.bytPollActState != THmPoll::hpRepeat;
  }

  // Traffic that makes answers tell their frames apart: received data on
  // the data channel, a command with a text answer.
  void SomeTraffic() {
    const int pick = std::uniform_int_distribution<int>(0, 5)(rng);
    if (pick <= 2) {
      const int n = pick == 2 ? 5 : 1;
      for (int i = 0; i < n; ++i) {
        const QByteArray item = "item " + QByteArray::number(dataSent.size()) + ' ' +
                                QByteArray(std::uniform_int_distribution<int>(1, 300)(rng), 'x');
        dataSent << item;
        loop.modem.QueueReceivedData(4, item);
      }
    } else if (pick == 3) {
      loop.engine.AddKvxCmd(0, "V", false, false);
    }
  }

  // After the last fault: the time it needs to be over, then a stretch in
  // which every frame goes out once and is answered at once.
  void ExpectHealthyAfterLastFault() {
    // Everything the modem still holds comes out; the fault is over.
    ASSERT_TRUE(RunUntil([&] { return Quiet(); }, 15000)) << "the last fault never ended";
    const int repeatsBefore = loop.CountLog("Repeat last packet...");
    const int watchdogsBefore = loop.CountLog("CRC-Hostmode Watchdog!");
    // One poll cycle (1.6 s at most) to get back into step.
    Run(1600);
    EXPECT_EQ(loop.CountLog("Repeat last packet..."), repeatsBefore) << "repeats in the cycle after the fault";
    const qsizetype framesFrom = loop.modem.Frames().size();
    const int repeats = loop.CountLog("Repeat last packet...");
    const int watchdogs = loop.CountLog("CRC-Hostmode Watchdog!");
    const qint64 from = loop.nowMs;
    // Data still on its way drains at full pace meanwhile.
    Run(20000);
    EXPECT_LE(watchdogs - watchdogsBefore, 0) << "watchdog expired after the fault was over";
    EXPECT_EQ(loop.CountLog("Repeat last packet..."), repeats);
    EXPECT_EQ(loop.CountLog("CRC-Hostmode Watchdog!"), watchdogs);
    const QList<HostModeModemCore::Frame> frames = loop.modem.Frames().mid(framesFrom);
    ASSERT_GT(frames.size(), 10);
    for (const HostModeModemCore::Frame& f : frames) EXPECT_TRUE(f.executed) << "a frame was sent twice";
    // The general poll at its normal pace once the data is through: one
    // cycle of 1.4 s (1.6 s with the link-status query).
    int gpolls = 0;
    for (const HostModeModemCore::Frame& f : frames)
      if (f.channel == 255) ++gpolls;
    EXPECT_GE(gpolls, (20000 - 3000) / 1600) << "from " << from;
    EXPECT_EQ(loop.CountLog("Lost KVX connection..."), 0);
    EXPECT_TRUE(loop.engine.PollLoopRunning());
  }

  // A late answer armed has not come out yet.
  bool LateInProgress() const { return lateArmed_; }

  // The engine's state and its last log lines, for a failure message.
  QString Diag() const {
    const THmProtocol& p = Parts(loop.engine).proto;
    QString s = QStringLiteral("\nat %1 ms: state %2, next %3, answer taken %4, settling %5, failures %6, late fault %7\n")
                    .arg(loop.nowMs)
                    .arg(static_cast<int>(Inside(loop.engine).poll.bytPollActState))
                    .arg(static_cast<int>(Inside(loop.engine).poll.bytPollNextState))
                    .arg(Inside(p).bolAnsOk)
                    .arg(p.Settling())
                    .arg(Inside(loop.engine).poll.intWd)
                    .arg(lateArmed_);
    const QStringList l = loop.LogTexts();
    return s + l.mid(qMax<qsizetype>(0, l.size() - 25)).join('\n');
  }

  void ExpectDataIntact() {
    ASSERT_TRUE(RunUntil([&] { return loop.modem.PendingCount(4) == 0 && Quiet(); }, 60000));
    Run(3000);
    EXPECT_EQ(loop.dataRx.size(), dataSent.size());
    EXPECT_TRUE(loop.dataRx == dataSent) << "data lost, duplicated or out of order";
    EXPECT_TRUE(wrongAnswers.isEmpty()) << wrongAnswers.mid(0, 5).join('\n').toStdString();
  }

 private:
  void CheckAnswer() {
    // The copies of the current frame are the last frames the modem got;
    // their answer (they all have the same) is the one to take.
    const QList<HostModeModemCore::Frame>& frames = loop.modem.Frames();
    QByteArray expected;
    for (qsizetype i = frames.size() - 1; i >= 0 && frames[i].raw == Inside(loop.engine).proto.astrLastTx; --i)
      if (!frames[i].answer.isEmpty()) expected = frames[i].answer;
    const THmProtocol& p = Parts(loop.engine).proto;
    const std::uint8_t code = Inside(p).HmData.bytAnsCode;
    const QByteArray taken = code == 0 ? Inside(p).astrAns : HostModeModemCore::PlainAnswer(Inside(p).HmData.bytAnsChn, code, Inside(p).astrAns);
    if (taken != expected)
      wrongAnswers << QStringLiteral("at %1 ms: took %2 for %3 (its answer %4)")
                          .arg(loop.nowMs)
                          .arg(QString::fromLatin1(taken.toHex(' ')), QString::fromLatin1(Inside(loop.engine).proto.astrLastTx.toHex(' ')),
                               QString::fromLatin1(expected.toHex(' ')));
  }

  bool lateArmed_ = false;
  qint64 releaseAt_ = -1;
  int released_ = 0;
  int lateDelay_ = 0;
};

// ---------------------------------------------------------------------------
// The settle after a repeat, step by step: the first answer to a repeated
// frame is taken, and the next frame waits for the answer to the other copy
// (or the modem's repeat request for it), or for a copy's answer time (2 s).

enum class SecondCopy { AnswerSoon, AnswerNever, RepeatRequest };

void PrintTo(SecondCopy c, std::ostream* os) {
  *os << (c == SecondCopy::AnswerSoon ? "answer soon" : c == SecondCopy::AnswerNever ? "no answer" : "repeat request");
}

class Settle : public ::testing::TestWithParam<SecondCopy> {};

TEST_P(Settle, NextFrameWaitsForTheOtherCopyOrItsAnswerTime) {
  HmLoop loop;
  loop.StartHostmode();
  ASSERT_TRUE(loop.RunUntil([&] { return Inside(loop.engine).poll.intHfIdleSta == 0; }, 30000));
  loop.Advance(500);
  // The modem is busy: the next answer waits.
  loop.modem.HoldOutput();
  ASSERT_TRUE(loop.RunUntil([&] { return loop.modem.HasHeldOutput(); }, 3000));
  const qsizetype frame = loop.modem.Frames().size();  // the frame whose answer waits
  // What becomes of the copy the watchdog will send.
  if (GetParam() == SecondCopy::AnswerNever) loop.modem.SilenceNextAnswers(1);
  if (GetParam() == SecondCopy::RepeatRequest) loop.modem.RequestRepeatForNextFrames(1);
  ASSERT_TRUE(loop.RunUntil([&] { return loop.modem.Frames().size() == frame + 1; }, 3000));  // the repeat
  EXPECT_EQ(loop.CountLog("Repeat last packet..."), 1);
  loop.Advance(50);
  // Now the first answer comes: taken, but nothing goes out yet.
  loop.modem.ReleaseOneOutput();
  loop.Deliver();
  ASSERT_TRUE(Inside(loop.engine).proto.bolAnsOk);
  EXPECT_TRUE(Drive(loop.engine).proto.Settling());
  const qint64 answeredAt = loop.nowMs;
  if (GetParam() != SecondCopy::AnswerNever) {
    loop.Advance(400);
    EXPECT_EQ(loop.modem.Frames().size(), frame + 1) << "a frame went out while the other answer was due";
    loop.modem.ReleaseOneOutput();
    loop.Deliver();
    EXPECT_FALSE(Drive(loop.engine).proto.Settling());
  }
  // The poll machine moves on from waiting (the next frame follows in
  // the states after it).
  ASSERT_TRUE(loop.RunUntil([&] { return Inside(loop.engine).poll.bytPollActState != THmPoll::hpWait; }, 3000));
  const qint64 nextAfter = loop.nowMs - answeredAt;
  EXPECT_EQ(loop.modem.Frames().size(), frame + 1);
  EXPECT_FALSE(loop.modem.OutputHeld());
  switch (GetParam()) {
    case SecondCopy::AnswerSoon:
      EXPECT_EQ(loop.CountLog("Hostmode answer to a repeated frame received again, dropped."), 1);
      EXPECT_LE(nextAfter, 400 + 200 + 1);
      break;
    case SecondCopy::RepeatRequest:
      EXPECT_EQ(loop.CountLog("KVX REQ PACKET for a repeated frame received, dropped."), 1);
      EXPECT_LE(nextAfter, 400 + 200 + 1);
      break;
    case SecondCopy::AnswerNever:
      EXPECT_EQ(loop.CountLog("Hostmode answer to a repeated frame did not come, going on."), 1);
      EXPECT_GE(nextAfter, 2000);
      EXPECT_LE(nextAfter, 2000 + 200 + 1);
      break;
  }
  // No failure counted, no further repeat; the exchange goes on in step.
  EXPECT_EQ(Inside(loop.engine).poll.intWd, 0);
  loop.Advance(10000);
  EXPECT_EQ(loop.CountLog("Repeat last packet..."), 1);
  EXPECT_EQ(loop.CountLog("CRC-Hostmode Watchdog!"), 1);
  EXPECT_EQ(Inside(loop.engine).proto.intReqKvx, 0);
  for (const QString& t : loop.LogTexts())
    EXPECT_FALSE(t.startsWith("Hostmode bytes after complete answer dropped")) << t.toStdString();
}

INSTANTIATE_TEST_SUITE_P(SecondCopies, Settle,
                         ::testing::Values(SecondCopy::AnswerSoon, SecondCopy::AnswerNever, SecondCopy::RepeatRequest));

// ---------------------------------------------------------------------------
// A modem taking 1.5 s per answer with one answer stalled 6.5 s: the frame
// went out four times meanwhile, and the answers to its copies come 1.5 s
// apart.  Each one accounted for starts the settle's time anew, so the
// frame settles with all four and the next one needs no detour.

TEST(StalledAnswer, EveryCopyAnsweredInTurnRestartsTheSettle) {
  FaultyLine line(5u);
  line.loop.answerDelayMs = 1500;
  line.lateDelayMs = 6500;
  line.catchUpMs = 1500;
  line.laterGapMs = 1500;
  ASSERT_TRUE(line.RunUntil([&] { return Inside(line.loop.engine).poll.intHfIdleSta == 0; }, 120000));
  line.Run(1000);
  line.Arm(Fault::Late);
  ASSERT_TRUE(line.RunUntil([&] { return line.Quiet(); }, 30000)) << line.Diag().toStdString();
  line.Run(10000);
  EXPECT_GE(line.loop.CountLog("Repeat last packet..."), 3);
  EXPECT_EQ(line.loop.CountLog("Hostmode answer to a repeated frame received again, dropped."),
            line.loop.CountLog("Repeat last packet..."));
  EXPECT_EQ(line.loop.CountLog("Hostmode answer to a repeated frame did not come, going on."), 0) << line.Diag().toStdString();
  for (const QString& t : line.loop.LogTexts())
    EXPECT_FALSE(t.startsWith("Hostmode answers to a repeated frame may still come")) << t.toStdString();
  EXPECT_TRUE(line.wrongAnswers.isEmpty()) << line.wrongAnswers.mid(0, 5).join('\n').toStdString();
}

// ---------------------------------------------------------------------------
// A spoilt answer (bad CRC, broken stuffing) answers one copy: the copy sent
// after it is the only one still due, so its answer is taken without a
// settle and the next frame follows at the next step.

class SpoiltCopy : public ::testing::TestWithParam<Fault> {};

TEST_P(SpoiltCopy, CountsAsAnsweredSoTheRepeatNeedsNoSettle) {
  HmLoop loop;
  loop.StartHostmode();
  ASSERT_TRUE(loop.RunUntil([&] { return Inside(loop.engine).poll.intHfIdleSta == 0; }, 30000));
  loop.Advance(500);
  loop.modem.ArmFault(GetParam());
  bool settledAtOnce = true;
  qint64 answeredAt = -1;
  loop.onAnswerTaken = [&] {
    if (loop.CountLog("Repeat last packet...") == 0) return;
    settledAtOnce = settledAtOnce && !Drive(loop.engine).proto.Settling();
    if (answeredAt < 0) answeredAt = loop.nowMs;
  };
  ASSERT_TRUE(loop.RunUntil([&] { return answeredAt >= 0; }, 5000));
  const qsizetype frames = loop.modem.Frames().size();
  EXPECT_TRUE(settledAtOnce);
  ASSERT_TRUE(loop.RunUntil([&] { return loop.modem.Frames().size() > frames; }, 3000));
  // The idle cycle goes on at its pace: the next general poll within one
  // cycle, not after a settle on top of it.
  EXPECT_LE(loop.nowMs - answeredAt, 1400 + 1);
  EXPECT_EQ(loop.CountLog("Repeat last packet..."), 1);
  EXPECT_EQ(loop.CountLog("Hostmode answer to a repeated frame did not come, going on."), 0);
}

INSTANTIATE_TEST_SUITE_P(Spoilt, SpoiltCopy, ::testing::Values(Fault::BadCrc, Fault::Garbled),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                           return info.param == Fault::BadCrc ? std::string("BadCrc") : std::string("Garbled");
                         });

// ---------------------------------------------------------------------------
// A repeated frame whose two answers come far apart: the first 2.3 s late
// (after the watchdog repeated the frame), the other copy's answer 0 to 3 s
// after it.  The next frame goes out on the same channel as the late one or
// on another, idle and with data on the way in and out.  No answer is taken
// for a frame it does not answer, no data item is lost or duplicated.

enum class NextFrame {
  IdleSameChannel,     // general poll after general poll: the same answer
  IdleOtherChannel,    // a command after the general poll
  ReceiveSameChannel,  // a channel poll after a channel poll, data waiting
  ReceiveOtherChannel, // a channel poll after the general poll
  SendSameChannel,     // a data frame after a data frame
};

struct LateGapCase {
  NextFrame next;
  int gapMs;
};

void PrintTo(const LateGapCase& c, std::ostream* os) {
  static const char* const kNames[] = {"idle, same channel", "idle, other channel", "receiving, same channel",
                                       "receiving, other channel", "sending, same channel"};
  *os << kNames[static_cast<int>(c.next)] << ", second answer " << c.gapMs << " ms later";
}

class LateSecondAnswer : public ::testing::TestWithParam<LateGapCase> {};

TEST_P(LateSecondAnswer, IsNeverTakenForTheNextFrame) {
  const LateGapCase& c = GetParam();
  FaultyLine line(7u + static_cast<unsigned>(c.gapMs));
  line.lateDelayMs = 2300;
  line.catchUpMs = c.gapMs;
  const bool sending = c.next == NextFrame::SendSameChannel;
  if (sending) line.loop.proStep = psConnect;  // link status in every cycle: free packets
  ASSERT_TRUE(line.Started());
  ASSERT_TRUE(line.RunUntil([&] { return Inside(line.loop.engine).poll.intHfIdleSta == 0; }, 30000));
  line.Run(1000);
  QList<QByteArray> out;
  const bool receiving = c.next == NextFrame::ReceiveSameChannel || c.next == NextFrame::ReceiveOtherChannel;
  for (int i = 0; i < 6; ++i) {
    if (receiving || sending) {
      line.dataSent << "in " + QByteArray::number(i) + ' ' + QByteArray(40 + 60 * i, 'r');
      line.loop.modem.QueueReceivedData(4, line.dataSent.last());
    }
    if (sending) {
      out << "out " + QByteArray::number(i) + ' ' + QByteArray(30 + 50 * i, 's');
      line.loop.engine.AddKvxData(4, out.last());
    }
  }
  // Armed just before the frame whose answer is to come late.
  const THmPollView poll = Inside(line.loop.engine).poll;
  THmProtocol& proto = Drive(line.loop.engine).proto;
  const auto before = [&](THmPollState state) {
    return poll.bytPollActState == state && Inside(proto).bolAnsOk && !proto.Settling();
  };
  std::function<bool()> armNow;
  switch (c.next) {
    case NextFrame::IdleSameChannel:
    case NextFrame::IdleOtherChannel:
    case NextFrame::ReceiveOtherChannel:
      armNow = [&] { return before(THmPoll::hpGeneralPoll); };
      break;
    case NextFrame::ReceiveSameChannel:
      armNow = [&] {
        return before(THmPoll::hpChannelPolls) && proto.GetNewDataChn() == 4 && line.loop.modem.PendingCount(4) >= 2;
      };
      break;
    case NextFrame::SendSameChannel:
      armNow = [&] {
        const THostmodeChnData* d = proto.ChnData(4);
        return before(THmPoll::hpData) && d->bytPakFree >= 2 && Inside(line.loop.engine).queues.strlTxData.size() >= 2;
      };
      break;
  }
  ASSERT_TRUE(line.RunUntil(armNow, 20000));
  const qsizetype armedAt = line.loop.modem.Frames().size();
  line.Arm(Fault::Late);
  if (c.next == NextFrame::IdleOtherChannel) line.loop.engine.AddKvxCmd(0, "V", false, false);
  ASSERT_TRUE(line.RunUntil([&] { return line.Quiet(); }, 20000)) << "the fault never ended";
  // The late frame went out twice; the one after it on the channel meant.
  const QList<HostModeModemCore::Frame>& frames = line.loop.modem.Frames();
  ASSERT_TRUE(line.RunUntil([&] { return frames.size() >= armedAt + 3; }, 5000));
  EXPECT_EQ(frames[armedAt].raw, frames[armedAt + 1].raw) << "the late frame was not repeated";
  const bool sameChannel = c.next != NextFrame::IdleOtherChannel && c.next != NextFrame::ReceiveOtherChannel;
  // When the other copy's answer had not come by the time the next frame
  // was due on the same channel, a poll on another channel went first.
  int probes = 0;
  for (const QString& t : line.loop.LogTexts())
    if (t.startsWith("Hostmode answers to a repeated frame may still come on channel")) ++probes;
  EXPECT_LE(probes, sameChannel && c.gapMs > 2000 ? 1 : 0);
  const qsizetype next = armedAt + 2 + probes;
  ASSERT_TRUE(line.RunUntil([&] { return frames.size() > next; }, 5000));
  if (probes > 0) {
    EXPECT_NE(frames[armedAt + 2].channel, frames[armedAt].channel) << "the poll before it";
  }
  EXPECT_EQ(frames[next].channel == frames[armedAt].channel, sameChannel);
  line.ExpectHealthyAfterLastFault();
  line.ExpectDataIntact();
  if (sending) {
    // Items longer than a frame went out in two.
    QByteArray executed;
    for (const HostModeModemCore::Frame& f : line.loop.modem.Executed())
      if (!f.command && f.channel == 4) executed += f.data;
    EXPECT_EQ(executed, out.join()) << "data to the modem lost, duplicated or out of order";
  }
}

std::vector<LateGapCase> LateGapCases() {
  std::vector<LateGapCase> out;
  for (NextFrame next : {NextFrame::IdleSameChannel, NextFrame::IdleOtherChannel, NextFrame::ReceiveSameChannel,
                         NextFrame::ReceiveOtherChannel, NextFrame::SendSameChannel})
    for (int gap : {0, 250, 499, 501, 750, 1000, 1500, 1999, 2001, 2500, 3000}) out.push_back({next, gap});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Gaps, LateSecondAnswer, ::testing::ValuesIn(LateGapCases()),
                         [](const ::testing::TestParamInfo<LateGapCase>& info) {
                           return "Next" + std::to_string(static_cast<int>(info.param.next)) + "Gap" +
                                  std::to_string(info.param.gapMs);
                         });

// ---------------------------------------------------------------------------
// Every pair and every triple of fault kinds, the faults a few seconds apart
// ("followed later by") and close together (the next fault on the first
// exchange after the previous one was over).

struct FaultSeries {
  QList<Fault> kinds;
};

void PrintTo(const FaultSeries& c, std::ostream* os) {
  for (Fault f : c.kinds) *os << HostModeModemCore::FaultName(f) << "; ";
}

std::vector<FaultSeries> AllSeries() {
  std::vector<FaultSeries> out;
  const QList<Fault> all = AllFaults();
  for (Fault a : all)
    for (Fault b : all) out.push_back({{a, b}});
  for (Fault a : all)
    for (Fault b : all)
      for (Fault c : all) out.push_back({{a, b, c}});
  return out;
}

// `close`: the next fault strikes the first exchange after the previous one
// was over; else a few seconds later.  `busy`: received data and commands
// around the faults; else the idle exchange, where every general poll gets
// the very same answer.
void RunSeries(const QList<Fault>& kinds, bool close, bool busy) {
  FaultyLine line(1234u + static_cast<unsigned>(kinds.size()) * 77u);
  ASSERT_TRUE(line.Started());
  // The ten link-status queries after the start are over: the idle cycle
  // is the general poll alone.
  ASSERT_TRUE(line.RunUntil([&] { return Inside(line.loop.engine).poll.intHfIdleSta == 0; }, 30000));
  line.Run(1000);
  int n = 0;
  for (Fault f : kinds) {
    if (busy) {
      // Received data waits at the modem, so that the spoilt exchange may
      // be a data answer; a command with a text answer now and then.
      line.dataSent << "data " + QByteArray::number(n) + " of the series";
      line.loop.modem.QueueReceivedData(4, line.dataSent.last());
      if (n % 2 == 1) line.loop.engine.AddKvxCmd(0, "V", false, false);
    }
    line.Run(close ? 10 + 97 * n : 400 + 233 * n);
    line.Arm(f);
    ASSERT_TRUE(line.RunUntil([&] { return line.Quiet(); }, 15000)) << "fault " << n << " never ended";
    if (!close) line.Run(4000);
    ++n;
  }
  line.ExpectHealthyAfterLastFault();
  line.ExpectDataIntact();
}

class FaultSeriesTest : public ::testing::TestWithParam<FaultSeries> {};

TEST_P(FaultSeriesTest, ExchangeRecoversAndNoAnswerGoesAstray) {
  for (bool busy : {false, true})
    for (bool close : {false, true}) {
      SCOPED_TRACE(::testing::Message() << (close ? "close together" : "apart") << (busy ? ", busy" : ", idle"));
      RunSeries(GetParam().kinds, close, busy);
    }
}

INSTANTIATE_TEST_SUITE_P(PairsAndTriples, FaultSeriesTest, ::testing::ValuesIn(AllSeries()),
                         [](const ::testing::TestParamInfo<FaultSeries>& info) {
                           std::string name;
                           for (Fault f : info.param.kinds) name += "K" + std::to_string(static_cast<int>(f));
                           return name;
                         });

// ---------------------------------------------------------------------------
// A long run of random one-shot faults, with data and commands between them.

TEST(RandomFaults, ThousandsOfFaultsLeaveTheExchangeAndTheDataIntact) {
  for (unsigned seed : {17u, 4711u}) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    FaultyLine line(seed);
    ASSERT_TRUE(line.Started());
    std::uniform_int_distribution<int> kind(0, HostModeModemCore::kFaultKinds - 1);
    std::uniform_int_distribution<int> gap(0, 4000);
    QList<int> perKind(HostModeModemCore::kFaultKinds, 0);
    while (line.faults < 1200) {
      line.SomeTraffic();
      line.Run(gap(line.rng));
      ASSERT_TRUE(line.RunUntil([&] { return line.Quiet(); }, 20000))
          << "fault " << line.faults << " never ended" << line.Diag().toStdString();
      const Fault f = static_cast<Fault>(kind(line.rng));
      ++perKind[static_cast<int>(f)];
      line.Arm(f);
    }
    for (int k = 0; k < HostModeModemCore::kFaultKinds; ++k) EXPECT_GT(perKind[k], 120);
    line.ExpectHealthyAfterLastFault();
    line.ExpectDataIntact();
    EXPECT_GT(line.dataSent.size(), 500);
    EXPECT_EQ(line.loop.CountLog("Lost KVX connection..."), 0);
    EXPECT_TRUE(line.loop.modem.Errors().isEmpty()) << line.loop.modem.Errors().mid(0, 3).join('\n').toStdString();
  }
}

// ---------------------------------------------------------------------------
// A modem that takes its time: 0 to 3 s per answer, the slower ones slower
// than the answer watchdog (2 s), idle, receiving and sending; without a
// fault, with each single fault, and with a late answer followed by a lost
// answer, a lost frame, a bad CRC, a repeat request or another late answer.
// Every answer taken is the one the modem gave that frame, every line
// arrives once and in order, and the exchange goes on at the pace the modem
// allows: without a repeat while it answers within the watchdog's time.

enum class Traffic { Idle, Receiving, Sending };

struct SlowCase {
  int delayMs;
  Traffic traffic;
};

void PrintTo(const SlowCase& c, std::ostream* os) {
  static const char* const kNames[] = {"idle", "receiving", "sending"};
  *os << c.delayMs << " ms per answer, " << kNames[static_cast<int>(c.traffic)];
}

QList<QList<Fault>> SlowFaultSets() {
  QList<QList<Fault>> out{{}};
  for (Fault f : AllFaults()) out << QList<Fault>{f};
  for (Fault f : {Fault::Lost, Fault::FrameLost, Fault::BadCrc, Fault::RepeatRequest, Fault::Late})
    out << QList<Fault>{Fault::Late, f};
  return out;
}

QString FaultsText(const QList<Fault>& faults) {
  QStringList names;
  for (Fault f : faults) names << QString::fromLatin1(HostModeModemCore::FaultName(f));
  return names.isEmpty() ? QStringLiteral("no fault") : names.join(QStringLiteral(" + "));
}

void RunSlowModem(const SlowCase& c, const QList<Fault>& faults) {
  FaultyLine line(99u + static_cast<unsigned>(c.delayMs) + 7u * static_cast<unsigned>(faults.size()));
  HmLoop& loop = line.loop;
  loop.answerDelayMs = c.delayMs;
  const bool sending = c.traffic == Traffic::Sending;
  if (sending) loop.proStep = psConnect;  // link status in every cycle: free packets
  ASSERT_TRUE(line.RunUntil([&] { return Inside(loop.engine).queues.strlTxCmd.isEmpty() && Inside(loop.engine).proto.bolAnsOk; }, 300000))
      << "the start never ended" << line.Diag().toStdString();
  line.Run(700);

  QList<QByteArray> out;
  for (int i = 0; i < 8; ++i) {
    if (c.traffic == Traffic::Receiving) {
      line.dataSent << "in " + QByteArray::number(i) + ' ' + QByteArray(1 + 37 * i, 'r');
      loop.modem.QueueReceivedData(4, line.dataSent.last());
    } else if (sending) {
      out << "out " + QByteArray::number(i) + ' ' + QByteArray(10 + 45 * i, 's');
      loop.engine.AddKvxData(4, out.last());
    }
  }
  line.Run(300);
  for (qsizetype i = 0; i < faults.size(); ++i) {
    if (i > 0) {
      // The next fault strikes the exchange after the late answer: the
      // one that goes out once the late answer was held, or, for another
      // late answer, the first after it came.
      const bool again = faults[i] == Fault::Late;
      ASSERT_TRUE(line.RunUntil([&] { return again ? !line.LateInProgress() : loop.modem.HasHeldOutput(); }, 60000));
    }
    line.Arm(faults[i]);
  }
  const auto dataThrough = [&] {
    if (c.traffic == Traffic::Receiving) return loop.dataRx.size() >= line.dataSent.size();
    // The modem's echoes of what was sent are read too.
    if (sending) return Inside(loop.engine).queues.strlTxData.isEmpty() && loop.modem.PendingCount(4) == 0;
    return true;
  };
  ASSERT_TRUE(line.RunUntil([&] { return !line.LateInProgress() && !loop.modem.FaultsPending() && dataThrough(); }, 600000))
      << "the data never got through" << line.Diag().toStdString();

  // A stretch after the faults: the pace the modem allows.
  line.Run(5000);
  const int repeats = loop.CountLog("Repeat last packet...");
  const qsizetype framesFrom = loop.modem.Frames().size();
  line.Run(60000);
  int gpolls = 0;
  const QList<HostModeModemCore::Frame> frames = loop.modem.Frames().mid(framesFrom);
  for (const HostModeModemCore::Frame& f : frames)
    if (f.channel == 255 && f.executed) ++gpolls;
  if (c.delayMs < 2000) {
    EXPECT_EQ(loop.CountLog("Repeat last packet..."), repeats) << "a repeat while the modem answers in time";
    // One general poll per cycle: seven steps of 200 ms, and the time the
    // modem takes for it and for the link-status query.
    EXPECT_GE(gpolls, 60000 / (1600 + 2 * c.delayMs) - 2) << line.Diag().toStdString();
  } else {
    // Every frame waits for the watchdog and goes out again, and the modem
    // answers every copy: slow, but the exchange goes on.
    EXPECT_GE(gpolls, 3) << line.Diag().toStdString();
  }

  EXPECT_TRUE(line.wrongAnswers.isEmpty()) << line.wrongAnswers.mid(0, 5).join('\n').toStdString();
  EXPECT_TRUE(loop.dataRx == line.dataSent) << "received data lost, duplicated or out of order: " << loop.dataRx.size()
                                            << " of " << line.dataSent.size();
  if (sending) {
    QByteArray executed;
    for (const HostModeModemCore::Frame& f : loop.modem.Executed())
      if (!f.command && f.channel == 4) executed += f.data;
    EXPECT_EQ(executed, out.join()) << "data to the modem lost, duplicated or out of order";
  }
  EXPECT_TRUE(loop.modem.Errors().isEmpty()) << loop.modem.Errors().mid(0, 3).join('\n').toStdString();
  EXPECT_EQ(loop.CountLog("Lost KVX connection..."), 0);
  EXPECT_TRUE(loop.engine.PollLoopRunning());
}

class SlowModem : public ::testing::TestWithParam<SlowCase> {};

TEST_P(SlowModem, TakesEveryAnswerForItsFrameAndLosesNoLine) {
  for (const QList<Fault>& faults : SlowFaultSets()) {
    SCOPED_TRACE(FaultsText(faults).toStdString());
    RunSlowModem(GetParam(), faults);
  }
}

std::vector<SlowCase> SlowCases() {
  std::vector<SlowCase> out;
  for (int delay : {0, 300, 700, 1500, 1900, 2100, 2500, 3000})
    for (Traffic t : {Traffic::Idle, Traffic::Receiving, Traffic::Sending}) out.push_back({delay, t});
  return out;
}

std::string SlowCaseName(const ::testing::TestParamInfo<SlowCase>& info) {
  static const char* const kNames[] = {"Idle", "Receiving", "Sending"};
  return "Ms" + std::to_string(info.param.delayMs) + kNames[static_cast<int>(info.param.traffic)];
}

INSTANTIATE_TEST_SUITE_P(AnswerTimes, SlowModem, ::testing::ValuesIn(SlowCases()), SlowCaseName);

// ---------------------------------------------------------------------------
// Line noise shaped like a spoilt answer (a header with a broken stuffing
// pair, a complete answer with a bad CRC, the modem's repeat request) while
// answers to copies of a repeated frame are due: while the copies wait for
// their answers, and while the general poll that keeps them apart from the
// next frame on their channel waits for its own.  Such bytes spend no
// answer: the answers still due come all the same and none is taken for
// the next frame.  At 0 to 1.5 s per answer, receiving and sending.

enum class Noise { BrokenStuffing, BadCrc, RepeatRequest };
enum class NoiseWhile { CopiesWait, SeparatingPollWaits };

struct NoiseCase {
  Noise noise;
  NoiseWhile phase;
  int delayMs;
  bool sending;
};

void PrintTo(const NoiseCase& c, std::ostream* os) {
  static const char* const kNoise[] = {"broken stuffing", "bad CRC", "repeat request"};
  *os << kNoise[static_cast<int>(c.noise)]
      << (c.phase == NoiseWhile::CopiesWait ? " while the copies wait" : " while the separating poll waits") << ", "
      << c.delayMs << " ms per answer, " << (c.sending ? "sending" : "receiving");
}

QByteArray NoiseBytes(Noise n) {
  switch (n) {
    case Noise::BrokenStuffing:
      return QByteArray("\xAA\xAA\x04\xAA\x12", 5);
    case Noise::BadCrc: {
      // A whole data answer on the data channel whose CRC is off by one bit.
      QByteArray plain = HostModeModemCore::PlainAnswer(4, 7, "noise");
      plain.back() = static_cast<char>(plain.back() ^ 0x01);
      return HostModeModemCore::Stuff(plain);
    }
    case Noise::RepeatRequest:
      return HostModeModemCore::RepeatRequest();
  }
  return {};
}

class AnswerShapedNoise : public ::testing::TestWithParam<NoiseCase> {};

TEST_P(AnswerShapedNoise, SpendsNoAnswerDueAndNoLineIsLost) {
  const NoiseCase& c = GetParam();
  FaultyLine line(31u + static_cast<unsigned>(c.delayMs) + (c.sending ? 5u : 0u));
  HmLoop& loop = line.loop;
  loop.answerDelayMs = c.delayMs;
  // The repeated frame's answers: the first 2.3 s late (after the watchdog
  // sent the copy), the copy's answer soon after it, or, for the
  // separating poll to go out, after the settle gave up on it.
  line.lateDelayMs = 2300;
  line.catchUpMs = c.phase == NoiseWhile::CopiesWait ? 300 : 2500;
  line.laterGapMs = 100;
  if (c.sending) loop.proStep = psConnect;  // link status in every cycle: free packets
  ASSERT_TRUE(line.RunUntil([&] { return Inside(loop.engine).queues.strlTxCmd.isEmpty() && Inside(loop.engine).proto.bolAnsOk; }, 300000));
  ASSERT_TRUE(line.RunUntil([&] { return Inside(loop.engine).poll.intHfIdleSta == 0 || c.sending; }, 120000));
  line.Run(700);
  QList<QByteArray> out;
  for (int i = 0; i < 6; ++i) {
    line.dataSent << "line " + QByteArray::number(i) + ' ' + QByteArray(20 + 40 * i, 'r');
    loop.modem.QueueReceivedData(4, line.dataSent.last());
    if (c.sending) {
      out << "out " + QByteArray::number(i) + ' ' + QByteArray(30 + 50 * i, 's');
      loop.engine.AddKvxData(4, out.last());
    }
  }
  // Armed just before a frame on the data channel that another frame on
  // that channel follows: a channel poll with more data waiting, or a data
  // frame with more to send.
  const THmPollView poll = Inside(loop.engine).poll;
  THmProtocol& proto = Drive(loop.engine).proto;
  const auto before = [&](THmPollState state) { return poll.bytPollActState == state && Inside(proto).bolAnsOk && !proto.Settling(); };
  const auto armNow = [&] {
    if (c.sending) {
      const THostmodeChnData* d = proto.ChnData(4);
      return before(THmPoll::hpData) && d->bytPakFree >= 2 && Inside(loop.engine).queues.strlTxData.size() >= 2;
    }
    return before(THmPoll::hpChannelPolls) && proto.GetNewDataChn() == 4 && loop.modem.PendingCount(4) >= 2;
  };
  ASSERT_TRUE(line.RunUntil(armNow, 60000)) << line.Diag().toStdString();
  line.Arm(Fault::Late);
  const int repeats = loop.CountLog("Repeat last packet...");
  const auto separating = [&] {
    for (const QString& t : loop.LogTexts())
      if (t.startsWith("Hostmode answers to a repeated frame may still come on channel 4")) return true;
    return false;
  };
  if (c.phase == NoiseWhile::CopiesWait) {
    ASSERT_TRUE(line.RunUntil([&] { return loop.CountLog("Repeat last packet...") > repeats; }, 5000));
    ASSERT_FALSE(Inside(proto).bolAnsOk) << "the late answer came before the noise";
  } else {
    ASSERT_TRUE(line.RunUntil(separating, 20000)) << line.Diag().toStdString();
    ASSERT_TRUE(line.LateInProgress()) << "the copy's answer came before the noise";
    ASSERT_FALSE(Inside(proto).bolAnsOk);
  }
  const QByteArray noise = NoiseBytes(c.noise);
  loop.received << noise;
  loop.engine.DoModemRx(noise);

  ASSERT_TRUE(line.RunUntil([&] { return !line.LateInProgress(); }, 60000)) << line.Diag().toStdString();
  line.ExpectDataIntact();
  if (c.sending) {
    QByteArray executed;
    for (const HostModeModemCore::Frame& f : loop.modem.Executed())
      if (!f.command && f.channel == 4) executed += f.data;
    EXPECT_EQ(executed, out.join()) << "data to the modem lost, duplicated or out of order";
  }
  EXPECT_EQ(loop.CountLog("Lost KVX connection..."), 0);
}

std::vector<NoiseCase> NoiseCases() {
  std::vector<NoiseCase> out;
  for (Noise n : {Noise::BrokenStuffing, Noise::BadCrc, Noise::RepeatRequest})
    for (NoiseWhile w : {NoiseWhile::CopiesWait, NoiseWhile::SeparatingPollWaits})
      for (int delay : {0, 300, 700, 1500})
        for (bool sending : {false, true}) out.push_back({n, w, delay, sending});
  return out;
}

std::string NoiseCaseName(const ::testing::TestParamInfo<NoiseCase>& info) {
  static const char* const kNoise[] = {"BrokenStuffing", "BadCrc", "RepeatRequest"};
  const NoiseCase& c = info.param;
  return std::string(kNoise[static_cast<int>(c.noise)]) +
         (c.phase == NoiseWhile::CopiesWait ? "CopiesWait" : "SeparatingPollWaits") + "Ms" + std::to_string(c.delayMs) +
         (c.sending ? "Sending" : "Receiving");
}

INSTANTIATE_TEST_SUITE_P(Shapes, AnswerShapedNoise, ::testing::ValuesIn(NoiseCases()), NoiseCaseName);

// ---------------------------------------------------------------------------
// A modem slower than the answer watchdog while the far end sends: every
// frame goes out twice, and the next frame on the same channel waits for a
// separating general poll.  That poll is no poll of the cycle: the cycle
// still reaches the link status, the commands and the data, so a command
// and a line typed meanwhile go out within one cycle, and STOP leaves host
// mode, however long the modem takes and however much data it holds.

struct StarvedTimes {
  qint64 commandMs = -1;  // from typing until the modem executed the command
  qint64 lineMs = -1;     // the same for the typed line
  qint64 stopMs = -1;     // from RUN (stop) until "JHOST0" went out
  qsizetype linkStatusBeforeCommand = 0;  // link-status queries between typing and the command
  qsizetype linkStatusBeforeLine = 0;
};

StarvedTimes MeasureStarvation(int delayMs, qint64 capMs) {
  StarvedTimes t;
  HmLoop loop;
  loop.answerDelayMs = delayMs;
  loop.proStep = psConnect;  // a station is connected: link status in every cycle
  loop.modem.SetEcho(false);
  for (int i = 0; i < 300; ++i) loop.modem.QueueReceivedData(4, "line " + QByteArray::number(i) + " from the far end");
  loop.StartHostmode();
  // Well into the lines the modem holds.
  if (!loop.RunUntil([&] { return loop.dataRx.size() >= 3; }, capMs)) return t;
  // The frames the modem executed are read as they come (reading them all
  // at every millisecond would take longer than the run).
  qsizetype seen = 0;
  qsizetype linkStatus = 0;
  QStringList fresh;
  const auto newFrames = [&] {
    fresh.clear();
    const QList<HostModeModemCore::Frame>& frames = loop.modem.Frames();
    for (; seen < frames.size(); ++seen) {
      const HostModeModemCore::Frame& f = frames[seen];
      if (!f.executed) continue;
      const QString text = QStringLiteral("%1%2:%3")
                               .arg(f.command ? QString() : QStringLiteral("D"))
                               .arg(f.channel)
                               .arg(QString::fromLatin1(f.data));
      if (text == "4:L") ++linkStatus;
      fresh << text;
    }
    return !fresh.isEmpty();
  };
  newFrames();
  const qsizetype lFrom = linkStatus;
  const qint64 typed = loop.nowMs;
  loop.engine.AddKvxCmd(4, "V", false, true);
  loop.engine.AddKvxStr("typed line");
  const qint64 until = loop.nowMs + capMs;
  while (loop.nowMs < until && (t.commandMs < 0 || t.lineMs < 0)) {
    loop.Advance(1);
    if (!newFrames()) continue;
    if (t.commandMs < 0 && fresh.contains("4:V")) {
      t.commandMs = loop.nowMs - typed;
      t.linkStatusBeforeCommand = linkStatus - lFrom;
    }
    if (t.lineMs < 0 && fresh.contains("D4:typed line\r")) {
      t.lineMs = loop.nowMs - typed;
      t.linkStatusBeforeLine = linkStatus - lFrom;
    }
  }
  const qint64 stopAt = loop.nowMs;
  loop.engine.RequestStop();
  if (loop.RunUntil([&] { return newFrames() && fresh.contains("0:JHOST0"); }, capMs)) t.stopMs = loop.nowMs - stopAt;
  EXPECT_TRUE(loop.modem.Errors().isEmpty()) << loop.modem.Errors().mid(0, 3).join('\n').toStdString();
  // What came in meanwhile came once and in order.
  for (qsizetype i = 0; i < loop.dataRx.size(); ++i)
    EXPECT_EQ(loop.dataRx[i], "line " + QByteArray::number(i) + " from the far end");
  return t;
}

class StarvedBySlowModem : public ::testing::TestWithParam<int> {};

TEST_P(StarvedBySlowModem, CommandLineAndStopGoOutWithinACycle) {
  const StarvedTimes t = MeasureStarvation(GetParam(), 30 * 60 * 1000);
  std::cout << "      " << GetParam() << " ms per answer: command after " << t.commandMs << " ms, line after " << t.lineMs
            << " ms, stop after " << t.stopMs << " ms\n";
  ASSERT_GE(t.commandMs, 0) << "the command never went out";
  ASSERT_GE(t.lineMs, 0) << "the line never went out";
  // The cycle the command was typed in, and the next: at most the query
  // that ends the current cycle comes first.
  EXPECT_LE(t.linkStatusBeforeCommand, 1);
  EXPECT_LE(t.linkStatusBeforeLine, 1);
  ASSERT_GE(t.stopMs, 0) << "the stop never left host mode";
}

INSTANTIATE_TEST_SUITE_P(AnswerTimes, StarvedBySlowModem, ::testing::Values(1500, 2100, 2500, 3000),
                         [](const ::testing::TestParamInfo<int>& info) { return "Ms" + std::to_string(info.param); });

}  // namespace
