// The close/run gate on virtual time: when the window closes, what RUN
// does, and closes that arrive while a start or stop sequence runs.
#include "console/core/CloseGate.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "support/VirtualTimers.h"

using app::ICloseGateHost, app::ICloseView, app::TCloseDecision, app::TCloseGate, app::TRunAction,
      app::TRunSituation;

namespace {

// The program and the window around the gate, as a test sees them: what the
// gate asked for, and a link and de-initialisation the test sets.
class FakeCloseHost final : public ICloseGateHost, public ICloseView {
 public:
  bool linkOpen = false;
  bool deiniPending = false;
  // What RUN does when the gate presses it (the stop request, a question
  // answered No, ...).
  std::function<void()> onPressRun;
  bool noticeFails = false;
  int notices = 0, runPresses = 0, saves = 0, closesNow = 0, closesLater = 0;
  QStringList errors, noticeTexts;

  bool LinkOpen() const override { return linkOpen; }
  bool DeiniPending() const override { return deiniPending; }
  QString DeiniNotice() const override { return QStringLiteral("KVX deinitialization..."); }
  void ShowSmartMsg(const QString& message) override {
    ++notices;
    noticeTexts << message;
    if (noticeFails) throw std::runtime_error("notice failed");
  }
  void PressRun() override {
    ++runPresses;
    if (onPressRun) onPressRun();
  }
  void SaveSetupExit() override { ++saves; }
  void CloseWindow() override { ++closesNow; }
  void CloseWindowLater() override { ++closesLater; }
  void CloseError(const QString& text) override { errors << text; }
};

char Letter(TCloseDecision d) {
  switch (d) {
    case TCloseDecision::cdClose: return 'C';
    case TCloseDecision::cdWait: return 'W';
    case TCloseDecision::cdHeldBack: return 'H';
  }
  return '?';
}

struct CloseCase {
  const char* name;
  bool linkOpen;
  bool runStops;          // pressing RUN requests the stop (else: declined)
  int deiniEndsAtMs;      // the de-initialisation is over from then on; -1 never
  int sequenceEndsAtMs;   // a start sequence runs from 0 until then; -1 none
  int secondCloseAtMs;    // the operator closes again then; -1 never
  // Expected: the decisions in order (C close, W wait, H held back), when
  // the window closed, and what the gate asked of the program.
  const char* decisions;
  int closedAtMs;
  int runPresses, notices, saves, ticks;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

const CloseCase kCloseCases[] = {
    // No link: nothing to de-initialise, no notice, no RUN.
    {"LinkClosed", false, false, -1, -1, -1, "C", 0, 0, 0, 1, 0},
    // Running, but RUN's question was answered No: nothing is pending, the
    // first tick closes.
    {"RunningNoStop", true, false, -1, -1, -1, "WC", 1000, 1, 1, 1, 1},
    // The stop is requested and the de-initialisation ends within the
    // ticks: the next tick closes.
    {"DeiniEndsInTime", true, true, 3500, -1, -1, "WC", 4000, 1, 1, 1, 4},
    {"DeiniEndsBeforeTheNinthTick", true, true, 8900, -1, -1, "WC", 9000, 1, 1, 1, 9},
    // The modem never finishes: the tenth tick closes anyway, not the ninth.
    {"DeiniNeverEnds", true, true, -1, -1, -1, "WC", 10000, 1, 1, 1, 10},
    // A close during the start is held back; when the start has unwound
    // the close runs (the link is open by then) and waits as usual.
    {"CloseDuringStart", true, true, 5200, 2000, -1, "HWC", 6000, 1, 1, 1, 4},
    {"CloseDuringStartLinkStaysClosed", false, false, -1, 2000, -1, "HC", 2000, 0, 0, 1, 0},
    // A second close while waiting: the notice and the exit values again,
    // but RUN is not pressed again and the ten ticks are not restarted.
    {"SecondCloseWhileWaiting", true, true, -1, -1, 2500, "WWC", 10000, 1, 2, 2, 10},
    {"SecondCloseWhileWaitingDeiniEnds", true, true, 6100, -1, 2500, "WWC", 7000, 1, 2, 2, 7},
};

class CloseGateCases : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseGateCases, DecisionsAndTiming) {
  const CloseCase& c = GetParam();
  VirtualTimers timers;
  FakeCloseHost host;
  host.linkOpen = c.linkOpen && c.sequenceEndsAtMs < 0;  // a start opens the link on its way
  host.onPressRun = [&] { host.deiniPending = c.runStops; };
  TCloseGate gate(host, host, timers.Source());
  ASSERT_EQ(gate.CloseTimer().Interval(), 1000);

  std::optional<TCloseGate::TRunScope> start;
  if (c.sequenceEndsAtMs >= 0) start.emplace(gate);

  QString decisions;
  int closedAt = -1;
  int laterServed = 0;
  auto request = [&] {
    const TCloseDecision d = gate.CloseRequested();
    decisions += QLatin1Char(Letter(d));
    if (d == TCloseDecision::cdClose && closedAt < 0) closedAt = static_cast<int>(timers.Now());
  };
  request();
  // 100 ms steps for 12 s: the program's side of the close runs as the
  // window's event loop would run it.
  for (int step = 0; step < 120 && closedAt < 0; ++step) {
    timers.Advance(100);
    const qint64 now = timers.Now();
    if (c.sequenceEndsAtMs >= 0 && now == c.sequenceEndsAtMs) {
      host.linkOpen = c.linkOpen;
      start.reset();
    }
    if (c.deiniEndsAtMs >= 0 && now >= c.deiniEndsAtMs && host.deiniPending) host.deiniPending = false;
    if (c.secondCloseAtMs >= 0 && now == c.secondCloseAtMs) request();
    // Ticks fall on whole seconds; a de-initialisation ending between two
    // steps is seen by the tick after it.
    while (laterServed < host.closesLater && closedAt < 0) {
      ++laterServed;
      request();
    }
  }
  EXPECT_EQ(decisions, QString::fromLatin1(c.decisions));
  EXPECT_EQ(closedAt, c.closedAtMs);
  EXPECT_EQ(host.runPresses, c.runPresses);
  EXPECT_EQ(host.notices, c.notices);
  // The notice the window shows is the host's text.
  for (const QString& text : host.noticeTexts) EXPECT_EQ(text, QStringLiteral("KVX deinitialization..."));
  EXPECT_EQ(host.saves, c.saves);
  EXPECT_EQ(gate.CanCloseTicks(), c.ticks);
  EXPECT_TRUE(gate.MainCanClose());
  EXPECT_FALSE(gate.CloseTimer().IsActive());
  EXPECT_EQ(host.closesNow, 0);
  EXPECT_TRUE(host.errors.isEmpty());
  // Once closed, a further request closes again without running anything.
  const int savesBefore = host.saves;
  EXPECT_EQ(gate.CloseRequested(), TCloseDecision::cdClose);
  EXPECT_EQ(host.saves, savesBefore);
}

INSTANTIATE_TEST_SUITE_P(Situations, CloseGateCases, ::testing::ValuesIn(kCloseCases),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// The de-initialisation ends between two ticks: the window still waits for
// the tick, it does not close on its own.
TEST(CloseGate, WaitsForTheTickAfterTheDeinitialisationEnds) {
  VirtualTimers timers;
  FakeCloseHost host;
  host.linkOpen = true;
  host.onPressRun = [&] { host.deiniPending = true; };
  TCloseGate gate(host, host, timers.Source());
  EXPECT_EQ(gate.CloseRequested(), TCloseDecision::cdWait);
  EXPECT_TRUE(gate.CloseTimer().IsActive());
  timers.Advance(1500);
  host.deiniPending = false;
  EXPECT_FALSE(gate.MainCanClose());
  EXPECT_EQ(host.closesLater, 0);
  timers.Advance(499);
  EXPECT_EQ(host.closesLater, 0);
  timers.Advance(1);
  EXPECT_EQ(host.closesLater, 1);
  EXPECT_TRUE(gate.MainCanClose());
  // The timer is stopped: no further ticks, no further close requests.
  timers.Advance(20000);
  EXPECT_EQ(gate.CanCloseTicks(), 2);
  EXPECT_EQ(host.closesLater, 1);
}

// A step of the close that fails never keeps the operator from closing.
TEST(CloseGate, AFailingCloseStepStillCloses) {
  VirtualTimers timers;
  FakeCloseHost host;
  host.linkOpen = true;
  host.noticeFails = true;
  TCloseGate gate(host, host, timers.Source());
  EXPECT_EQ(gate.CloseRequested(), TCloseDecision::cdClose);
  EXPECT_EQ(host.errors, QStringList{QStringLiteral("notice failed")});
  EXPECT_EQ(host.runPresses, 0);
  EXPECT_FALSE(gate.CloseTimer().IsActive());
}

// The system asks the program to end: no question from now on, and the
// window is asked to close unless it may close already.
TEST(CloseGate, EndOfSessionClosesWithoutQuestions) {
  VirtualTimers timers;
  FakeCloseHost host;
  TCloseGate gate(host, host, timers.Source());
  const TRunSituation connected{.linkOpen = true, .pollLoopRunning = true, .stationConnected = true};
  EXPECT_EQ(gate.RunPressed(connected), TRunAction::raAskThenStop);
  gate.QueryEndSession();
  EXPECT_TRUE(gate.ShutDown());
  EXPECT_EQ(host.closesNow, 1);
  EXPECT_EQ(gate.RunPressed(connected), TRunAction::raStop);
  // Closed already: a second end-of-session request closes nothing more.
  EXPECT_EQ(gate.CloseRequested(), TCloseDecision::cdClose);
  gate.QueryEndSession();
  EXPECT_EQ(host.closesNow, 1);
}

TEST(CloseGate, RunPressDecisions) {
  const struct {
    const char* name;
    bool busy, shutDown, linkOpen, pollLoopRunning, stationConnected, stopUnderWay;
    TRunAction expected;
  } cases[] = {
      {"stopped", false, false, false, false, false, false, TRunAction::raStart},
      {"stopped, stale connection record", false, false, false, false, true, false, TRunAction::raStart},
      {"running", false, false, true, true, false, false, TRunAction::raStop},
      {"running, station connected", false, false, true, true, true, false, TRunAction::raAskThenStop},
      {"running, station connected, shutting down", false, true, true, true, true, false, TRunAction::raStop},
      // A link that dropped while host mode runs is still a running console.
      {"link dropped, poll loop runs", false, false, false, true, false, false, TRunAction::raStop},
      {"link dropped, poll loop runs, connected", false, false, false, true, true, false, TRunAction::raAskThenStop},
      {"terminal start half-way (link open, no poll loop)", false, false, true, false, false, false,
       TRunAction::raStop},
      {"a sequence still runs", true, false, false, false, false, false, TRunAction::raIgnore},
      {"a sequence still runs, link open", true, false, true, true, true, false, TRunAction::raIgnore},
      // A stop under way is final: no question, no second request.
      {"stopping, station connected", false, false, true, true, true, true, TRunAction::raIgnore},
      {"stopping, no station", false, false, true, true, false, true, TRunAction::raIgnore},
      {"stopping, shutting down", false, true, true, true, true, true, TRunAction::raIgnore},
      {"stopping, link dropped", false, false, false, true, true, true, TRunAction::raIgnore},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualTimers timers;
    FakeCloseHost host;
    TCloseGate gate(host, host, timers.Source());
    gate.SetShutDown(c.shutDown);
    std::optional<TCloseGate::TRunScope> sequence;
    if (c.busy) sequence.emplace(gate);
    EXPECT_EQ(gate.RunPressed({c.linkOpen, c.pollLoopRunning, c.stationConnected, c.stopUnderWay}), c.expected);
  }
}

// Sequences nest (the de-initialisation inside RUN's stop, a start inside
// the start-up timer's RUN): only the outermost one ends the busy state,
// and a close held back meanwhile is asked for once, also when the
// sequence ends by an exception.
TEST(CloseGate, NestedSequencesReleaseAHeldBackCloseOnceAtTheOutermostEnd) {
  VirtualTimers timers;
  FakeCloseHost host;
  TCloseGate gate(host, host, timers.Source());
  try {
    TCloseGate::TRunScope outer(gate);
    EXPECT_TRUE(outer.Owner());
    {
      TCloseGate::TRunScope inner(gate);
      EXPECT_FALSE(inner.Owner());
      EXPECT_EQ(gate.CloseRequested(), TCloseDecision::cdHeldBack);
      EXPECT_EQ(gate.CloseRequested(), TCloseDecision::cdHeldBack);
    }
    EXPECT_TRUE(gate.RunBusy());
    EXPECT_TRUE(gate.CloseHeldBack());
    EXPECT_EQ(host.closesLater, 0);
    throw std::runtime_error("start failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(gate.RunBusy());
  EXPECT_FALSE(gate.CloseHeldBack());
  EXPECT_EQ(host.closesLater, 1);
  EXPECT_EQ(host.saves, 0);  // nothing of the close ran while it was held back
  // A sequence without a close meanwhile asks for none.
  { TCloseGate::TRunScope again(gate); }
  EXPECT_EQ(host.closesLater, 1);
}

}  // namespace
