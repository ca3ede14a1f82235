#pragma once
// The poll loop of host mode: in host mode the modem speaks only when asked,
// and this state machine decides what to ask next.  One poll step acts on
// one state; a frame sent is followed by the wait state until its answer
// has arrived.  A cycle runs commands (3), data (4), the general poll (6),
// the polls of channels with data (7), the link-status query (9) and the
// end of the cycle (10).  The answer watchdog repeats a frame the modem
// does not answer; a frame is also repeated when the modem asks for it or
// its answer fails the CRC.  The link is given up after ten such failures
// in a row once no good answer has come for as long as ten silent
// expiries take (20 s): a burst of line noise does not end the session, a
// modem that never answers right does.
// A frame that went out more than once may be answered once per copy: once
// its answer is taken, it settles (the answers to its other copies arrive,
// or a copy's answer time passes) before the next frame goes out, so that
// no answer is taken for a frame it does not answer.  When answers to its
// copies may still come after that, the next frame on their channel waits
// for a general poll on another channel first: an answer that could be
// either frame's is never taken on a guess.

#include <QList>
#include <QPointer>
#include <cstdint>

#include "console/common/Types.h"
#include "console/hostmode/HmHost.h"
#include "console/hostmode/HmPacer.h"

class THmProtocol;
class THmQueues;

// How the next code-1 answer on a connection channel is read: as a normal
// answer or as the reply to the link-status query "L".
enum TAnsTyp { atNormal, atLinkStatus };

// Poll states; the numbers appear in diagnostic log lines
// ("pollActState=%d / pollNextState=%d").
enum class THmPollState : std::uint8_t {
  hpNone = 0,  // no state yet (before the first start, after the stop)
  hpDeinit = 1,
  hpStop = 2,
  hpCommands = 3,
  hpData = 4,
  hpRepeat = 5,
  hpGeneralPoll = 6,
  hpChannelPolls = 7,
  hpLinkStatus = 9,
  hpEndOfCycle = 10,
  hpWait = 11,
};

class THmPoll {
 public:
  using enum THmPollState;
  // A frame goes out again after this long without a received byte, or
  // after kAnswerMs without a completed answer.
  static constexpr int kSilentMs = kHmCopyAnswerMs;
  static constexpr int kAnswerMs = 4000;
  static constexpr int kMaxExpiries = 10;
  // No good answer for this long (ten silent expiries), with ten failures,
  // loses the link.
  static constexpr qint64 kLossAfterMs = 20000;
  static_assert(kAnswerMs % kHmWatchdogTickMs == 0);
  static_assert(kLossAfterMs == qint64{kMaxExpiries} * kSilentMs);
  static constexpr int kIdleLinkStatusPolls = 10;
  // While stopping, queued data waits at most this many poll cycles (each
  // with a link-status query) in which the modem had no free packet for it:
  // about 6 s at the normal pace, so that a stop on closing the window still
  // leaves host mode within the ten seconds the close allows.
  static constexpr int kDeiniStallCycles = 4;

  THmPoll(const THmRoles& roles, THmProtocol& proto, THmQueues& queues) : roles_(roles), proto_(proto), queues_(queues) {}
  ~THmPoll();
  THmPoll(const THmPoll&) = delete;
  THmPoll& operator=(const THmPoll&) = delete;

  // Puts the machine into its first state (commands) with ten idle
  // link-status queries; with `createPacer` the pacer starts stepping it.
  void StartPollLoop(bool createPacer, const TTimerSource& pacerTimers = {});
  // RUN asks for the stop: de-initialise, leave host mode, stop.  A stop
  // once asked for runs to its end: nothing calls it off, and a further
  // request while the de-initialisation runs does not start it again.
  void RequestStop() {
    if (!bolDeiniRun) bolForceDeini = true;
  }
  // A stop is requested and not yet taken up, or the de-initialisation runs.
  bool StopPending() const { return bolForceDeini || bolDeiniRun; }
  // The terminal de-initialisation has ended: no stop is pending any more,
  // also one the loop never took up because the link was lost first.
  void StopEnded() {
    bolForceDeini = false;
    bolDeiniRun = false;
  }
  // Ends the loop at once without leaving host mode: no further step runs
  // and the watchdog stops.  For a start that failed half-way and for the
  // terminal de-initialisation, which must not have poll frames between
  // its terminal commands.
  void HaltPollLoop();
  // One poll step (the pacer's callback).
  void hmDoPollHostmode();
  // One tick of the 500 ms answer watchdog.
  void timWatchdogTimer();
  // A repeat request from the answer parser (the modem's repeat request, an
  // answer with a bad CRC): the last frame goes out again next.  Counted
  // like a watchdog expiry (see LossDue).
  void RequestRepeat();
  // Fast polling on or off (the general poll decides).
  void SetPollFast(bool fast);

  bool PollLoopRunning() const { return bolPollLoopRunning; }
  TPollHostmode* Pacer() const { return thdPollHostMode.data(); }
  QString DiagStates() const;

  // The link-status query "L" on `chn`: its code-1 answer is read as the
  // link status.  True when the frame went out.
  bool SendLinkStatusQuery(std::uint8_t chn);
  // How the next code-1 answer on a connection channel is read; after each
  // answer acted on, as a normal answer again (AnswerRead).
  TAnsTyp AnswerType() const { return ansTyp; }
  void AnswerRead() { ansTyp = atNormal; }

  // The link was given up (LinkLost) and has not been noted back since.
  bool ConnectionLost() const { return bolKvxConLost; }
  // A new start has the link back.
  void NoteLinkBack() { bolKvxConLost = false; }
  // Failed exchanges (expiries, repeat requests) since the last good
  // answer; cleared for a new start.
  int FailedExchanges() const { return intWd; }
  void ClearFailures() { intWd = 0; }
  // The next `polls` cycles query the link status even while idle.
  void SetIdleLinkStatusPolls(int polls) { intHfIdleSta = polls; }
  // The POLL switch of the debug panel: up freezes the loop where it is.
  bool PollOn() const { return bolPollOn; }
  void SetPollOn(bool down) { bolPollOn = down; }

 private:
  friend class THmProbe;
  void DoState();
  void SendAndWait(bool sent, THmPollState next);
  // Before a frame on `chn` (-1: none goes out): when answers to copies of
  // the last frame may still come on that channel, a general poll on
  // another channel goes out instead, and the current state runs again
  // after its answer.  True when it did.
  bool ProbeFirst(int chn);
  // The wait state: on to the next state once the answer is in.
  void TakeAnswer();
  void StateStop();
  void StopPacer();
  // The stop found data waiting and no free packet for it.
  void DeiniDataStalled();
  // The link is given up: Error line, link closed; the next step stops.
  void LinkLost();
  // Ten failures since the last answer taken, and no good answer for
  // kLossAfterMs.
  bool LossDue();

  THmRoles roles_;
  THmProtocol& proto_;
  THmQueues& queues_;
  bool bolChovFailed = false;  // the pending changeover's last try failed (said once)
  bool bolHandOverFailed = false;  // a data-channel command item's last move failed (said once)
  QPointer<TPollHostmode> thdPollHostMode;
  QList<QPointer<TPollHostmode>> retiredPacers_;  // stopped, deleted later
  bool bolPollLoopRunning = false;
  THmPollState bytPollActState = hpNone;
  THmPollState bytPollNextState = hpNone;
  bool bolForceDeini = false;
  bool bolDeiniRun = false;
  bool bolKvxConLost = false;
  int intWd = 0;  // failed exchanges (expiries, repeat requests) since the last good answer
  int intHfIdleSta = 0;
  int intDeiniDataStall = 0;  // cycles of the stop in which no queued data could leave
  TAnsTyp ansTyp = atNormal;
  bool bolPollOn = true;  // the POLL switch of the debug panel is down
  bool bolPollExecute = false;  // a step is under way: a nested one returns at once
};
