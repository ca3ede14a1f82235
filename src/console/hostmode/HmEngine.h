#pragma once
// The CRC extended host-mode engine: framing and answer parser, command and
// data queues, the poll loop with its pacer and answer watchdog, and the
// receive dispatcher, wired together.  The program owns one engine and
// supplies the link, logs, views, device state, receivers and connection
// state through the roles of HmHost.h.
//
// What the program calls:
//   DoModemRx(bytes)        every chunk received from the link (the session);
//   timWatchdogTimer()      every tick of the 500 ms answer watchdog timer;
//   SendHmFrame / AddKvxCmd / AddKvxData / AddKvxStr; the parts above it
//                           queue through IHmTxQueues, which it plays;
//   at host-mode start:     BeginHostmodeInit, ResetForHostmodeStart (before
//                           "JHOST4"), StartPollLoop, SetInitCommandCount
//                           (the session's InitialKvxHostmode);
//   RequestStop()           RUN pressed to stop (final: nothing calls it
//                           off; StopPending() until the de-initialisation
//                           has ended, which the session tells by EndDeinit);
//   the session's other steps: MarkFirstFrame before a "JHOST0",
//                           ForgetLastFrame, NoteLinkBack, HaltPollLoop,
//                           CancelHostmodeInit;
//   SetDebugFlag            a switch of the debug panel.
// Its parts are its own: what it hands out is a const record (KvxStatus)
// or values (Figures, ConnectionLost, PollLoopRunning, DebugFlag).

#include "console/hostmode/HmDispatch.h"
#include "console/hostmode/HmHost.h"
#include "console/hostmode/HmPoll.h"
#include "console/hostmode/HmProtocol.h"
#include "console/hostmode/HmQueues.h"
#include "console/hostmode/HmTxQueues.h"

// The engine's flags the debug panel sets.
enum class THmDebugFlag {
  hdPoll,         // down: the poll loop runs
  hdV24Off,       // down: received bytes are dropped where they arrive
  hdErrToKvx,     // down: the next frame goes out spoilt once
  hdErrFromKvx,   // down: the next answer is taken spoilt once
  hdSimScanStop,  // down: a scan-status answer reads as a scan stop
};

// The engine's figures for the status row, as values.
struct THmFigures {
  int modemRepeatRequests = 0;  // repeat requests from the modem
  int ownRepeatRequests = 0;    // ours after a bad CRC
  int failedExchanges = 0;      // since the last good answer
  bool pollFast = false;
  qsizetype cmdQueued = 0;
  qsizetype dataQueued = 0;
};

class THmEngine final : public IHmTxQueues {
 public:
  explicit THmEngine(const THmRoles& roles);
  THmEngine(const THmEngine&) = delete;
  THmEngine& operator=(const THmEngine&) = delete;

  bool SendHmFrame(std::uint8_t chn, bool bolCmd, const QByteArray& data) { return proto_.SendHmFrame(chn, bolCmd, data); }
  void AddKvxCmd(std::uint8_t port, const QByteArray& cmd, bool winOut, bool winAns) override {
    queues_.AddKvxCmd(port, cmd, winOut, winAns);
  }
  void AddKvxData(std::uint8_t port, const QByteArray& data) override { queues_.AddKvxData(port, data); }
  THmBatch AddKvxDataItems(std::uint8_t port, const QList<QByteArray>& items) override {
    return queues_.AddKvxDataItems(port, items);
  }
  qint64 DropDataItems(THmBatch batch) override { return queues_.DropBatch(batch); }
  void ClearTxData() override { queues_.ClearData(); }
  void AddKvxStr(const QByteArray& data) { queues_.AddKvxStr(data); }
  void DoModemRx(const QByteArray& data) { disp_.DoModemRx(data); }
  void timWatchdogTimer() { poll_.timWatchdogTimer(); }
  void hmDoPollHostmode() { poll_.hmDoPollHostmode(); }

  // Host-mode start, in the order of the start sequence.
  // The initialisation commands are about to be queued.
  void BeginHostmodeInit() { queues_.BeginInit(); }
  // Before "JHOST4": the command queue emptied, the watchdog count cleared
  // and the next frame marked as the first after a start.
  void ResetForHostmodeStart();
  // After the initialisation commands: ten idle link-status queries, the
  // first poll state, and (with `createPacer`) the pacer.
  void StartPollLoop(bool createPacer, const TTimerSource& pacerTimers = {}) {
    poll_.StartPollLoop(createPacer, pacerTimers);
  }
  // Once the last initialisation command is queued.
  void SetInitCommandCount() { queues_.CountInitCommands(); }
  // The start failed before its initialisation commands went out.
  void CancelHostmodeInit() { queues_.CancelInit(); }
  // Both queues emptied quietly: nothing that waited goes out (the
  // program's start and end).
  void ClearQueues() { queues_.ClearAll(); }
  // The next frame is the first after a (re)start (the session's
  // "JHOST0" to a modem that may still be in host mode).
  void MarkFirstFrame() { proto_.MarkFirstFrame(); }
  // No frame has gone out yet: nothing to repeat (a new start).
  void ForgetLastFrame() { proto_.ForgetLastFrame(); }
  // The engine's log lines.
  THmLogger& Log() { return proto_.Log(); }
  void RequestStop() { poll_.RequestStop(); }
  bool StopPending() const { return poll_.StopPending(); }
  // The terminal de-initialisation has ended: no stop is pending any more.
  void EndDeinit() { poll_.StopEnded(); }
  // The link was given up for want of answers; a new start notes it back.
  bool ConnectionLost() const { return poll_.ConnectionLost(); }
  void NoteLinkBack() { poll_.NoteLinkBack(); }
  // The next `polls` cycles query the link status even while idle.
  void SetIdleLinkStatusPolls(int polls) { poll_.SetIdleLinkStatusPolls(polls); }

  // The debug panel's switches.
  bool DebugFlag(THmDebugFlag flag) const;
  void SetDebugFlag(THmDebugFlag flag, bool down);

  // The modem's status as its last status answer gave it.
  const TKvxStatusInfo& KvxStatus() const { return disp_.KvxStatus(); }
  // The figures the status row shows.
  THmFigures Figures() const;

  // The poll loop runs (host mode is up).
  bool PollLoopRunning() const { return poll_.PollLoopRunning(); }
  // Ends the loop at once without leaving host mode (a start that failed
  // half-way, the terminal de-initialisation).
  void HaltPollLoop() { poll_.HaltPollLoop(); }
  // The one-shot scan timer about a second after start: "%W1" for the data
  // channel.
  void ScanAcceptRelease() { queues_.ScanAcceptRelease(); }

 private:
  friend class THmProbe;
  THmProtocol proto_;
  THmQueues queues_;
  THmPoll poll_;
  THmDispatcher disp_;
};
