#include "console/hostmode/HmPoll.h"

#include <exception>

#include "console/hostmode/HmHost.h"
#include "console/hostmode/HmProtocol.h"
#include "console/hostmode/HmQueues.h"

THmPoll::~THmPoll() {
  delete thdPollHostMode.data();
  for (const QPointer<TPollHostmode>& p : retiredPacers_) delete p.data();
}

void THmPoll::StartPollLoop(bool createPacer, const TTimerSource& pacerTimers) {
  intHfIdleSta = kIdleLinkStatusPolls;
  bytPollActState = hpCommands;
  bolForceDeini = false;
  bolDeiniRun = false;
  intDeiniDataStall = 0;
  proto_.ResetGoodAnswerClock();
  bolPollLoopRunning = true;
  StopPacer();
  if (!createPacer) return;
  auto* pacer = new TPollHostmode(pacerTimers);
  pacer->OnLogInfo = [this](const QString& s) { proto_.Log().AddAdvLogInfo(s); };
  pacer->OnLogError = [this](const QString& s) { proto_.Log().AddAdvLogError(s); };
  pacer->DoOnPolling = [this] { hmDoPollHostmode(); };
  pacer->SetFast(proto_.HmData().bolPollFast);
  thdPollHostMode = pacer;
  pacer->Start();
}

void THmPoll::StopPacer() {
  if (thdPollHostMode.isNull()) return;
  TPollHostmode* pacer = thdPollHostMode.data();
  thdPollHostMode.clear();
  pacer->Terminate();
  // It may be the caller of this very step: delete it once the step is over.
  retiredPacers_.removeIf([](const QPointer<TPollHostmode>& p) { return p.isNull(); });
  retiredPacers_.append(pacer);
  pacer->deleteLater();
}

void THmPoll::HaltPollLoop() {
  roles_.device.StopWatchdog();
  StopPacer();
  bolPollLoopRunning = false;
  proto_.SetPollFast(false);
}

void THmPoll::SetPollFast(bool fast) {
  if (!thdPollHostMode.isNull()) thdPollHostMode->SetFast(fast);
}

void THmPoll::RequestRepeat() {
  bytPollActState = hpRepeat;
  roles_.views.StatusChanged();
  if (!bolPollLoopRunning || bolKvxConLost) return;
  // A refused frame or a spoilt answer is a failed exchange like a silent
  // one: counted with the watchdog's expiries, or a modem that never gets a
  // frame right would be asked again for ever.
  ++intWd;
  if (LossDue()) LinkLost();
}

bool THmPoll::LossDue() {
  if (intWd < kMaxExpiries) return false;
  const qint64 now = roles_.device.NowMs();
  // The clock is steady; should one go back all the same, the loss counts
  // from now rather than being held off for as long as it went back.
  if (now < proto_.LastGoodAnswerMs()) proto_.ResetGoodAnswerClock();
  return now - proto_.LastGoodAnswerMs() >= kLossAfterMs;
}

void THmPoll::LinkLost() {
  proto_.Log().AddLogError(QStringLiteral("Lost %1 connection...").arg(roles_.device.ModemTypeText()));
  bolKvxConLost = true;
  roles_.device.StopWatchdog();
  roles_.link.CloseComLan();
}

QString THmPoll::DiagStates() const {
  return QStringLiteral("pollActState=%1 / pollNextState=%2").arg(static_cast<int>(bytPollActState)).arg(static_cast<int>(bytPollNextState));
}

void THmPoll::hmDoPollHostmode() {
  if (!bolPollOn || bolPollExecute || !bolPollLoopRunning) return;
  bolPollExecute = true;
  try {
    roles_.conn.PollPendingChangeover();
    bolChovFailed = false;
  } catch (const std::exception& e) {
    // A changeover that cannot be queued must not hold up the exchange:
    // the step goes on, and the failure is said once until it clears.
    if (!bolChovFailed) proto_.Log().AddLogError(QStringLiteral("Poll step error: %1").arg(QString::fromLocal8Bit(e.what())));
    bolChovFailed = true;
  }
  try {
    if (bolKvxConLost) bytPollActState = hpStop;
    DoState();
  } catch (const std::exception& e) {
    proto_.Log().AddLogError(QStringLiteral("Poll step error: %1").arg(QString::fromLocal8Bit(e.what())));
  }
  bolPollExecute = false;
}

void THmPoll::SendAndWait(bool sent, THmPollState next) {
  bytPollNextState = next;
  // A step that put nothing on the wire has no answer to wait for.
  bytPollActState = sent ? hpWait : next;
}

void THmPoll::DoState() {
  const std::uint8_t datChn = roles_.device.DataChannel();
  switch (bytPollActState) {
    case hpDeinit:
      proto_.Log().AddLogInfo(QStringLiteral("Deinitialize %1 CRC Hostmode parameters...").arg(roles_.device.ModemTypeText()));
      queues_.AddKvxCmd(0, "@d 0", true, false);
      queues_.AddKvxCmd(0, "MN", true, false);
      bolDeiniRun = true;
      bolForceDeini = false;
      bytPollActState = hpCommands;
      break;
    case hpStop:
      StateStop();
      break;
    case hpCommands:
      if (bolForceDeini) roles_.device.ReleaseScanSwitch();
      if (queues_.CmdCount() > 0) {
        if (ProbeFirst(queues_.NextCmdChannel())) break;
        const bool sent = queues_.SendNextHmCmd();
        SendAndWait(sent, queues_.CmdCount() == 0 ? hpData : hpCommands);
      } else if (bolForceDeini) {
        bytPollActState = hpDeinit;
      } else if (bolDeiniRun) {
        bytPollActState = queues_.DataCount() == 0 ? hpStop : hpData;
      } else {
        bytPollActState = hpData;
      }
      break;
    case hpData: {
      const THostmodeChnData* d = proto_.ChnData(datChn);
      if (d != nullptr && queues_.DataCount() == 0) proto_.SetPakFree(datChn, 0);
      if (d != nullptr && d->bytPakFree > 0) {
        if (ProbeFirst(queues_.NextDataChannel())) break;
        bool sent = false;
        try {
          sent = queues_.SendNextHmData();
          bolHandOverFailed = false;
        } catch (const std::exception& e) {
          // An item for the data channel's command frame could not join the
          // command queue (memory ran short).  It stays where it is and is
          // tried again next cycle; the exchange goes on meanwhile, and the
          // failure is said once until it clears.
          if (!bolHandOverFailed) proto_.Log().AddLogError(QStringLiteral("Poll step error: %1").arg(QString::fromLocal8Bit(e.what())));
          bolHandOverFailed = true;
          bytPollActState = hpGeneralPoll;
          break;
        }
        if (sent) {
          proto_.SetPakFree(datChn, static_cast<std::uint8_t>(d->bytPakFree - 1));
          intDeiniDataStall = 0;
        }
        SendAndWait(sent, d->bytPakFree > 0 ? hpData : hpGeneralPoll);
      } else {
        if (bolDeiniRun && queues_.DataCount() > 0) DeiniDataStalled();
        bytPollActState = hpGeneralPoll;
      }
      break;
    }
    case hpRepeat:
      if (proto_.AnsOk()) {
        // The answer came in after all before the repeat was due: taken as
        // in the wait state, no copy goes out (it would be answered twice).
        bytPollActState = hpWait;
        TakeAnswer();
        break;
      }
      proto_.RepeatLastFrame();
      bytPollActState = hpWait;
      break;
    case hpGeneralPoll:
      if (ProbeFirst(255)) break;
      SendAndWait(proto_.SendHmFrame(255, true, "G"), hpChannelPolls);
      break;
    case hpChannelPolls: {
      const std::uint8_t c = proto_.GetNewDataChn();
      if (c == 255) {
        bytPollActState = hpLinkStatus;
        break;
      }
      if (ProbeFirst(c)) break;
      proto_.Log().AddHmLogSubInfoPrg(QStringLiteral("G-poll now on chn %1...").arg(c));
      const bool sent = proto_.SendHmFrame(c, true, c == 254 ? QByteArray("G3") : QByteArray("G"));
      proto_.ClearChnNewData(c, false);
      SendAndWait(sent, proto_.GetNewDataChn() != 255 ? hpChannelPolls : hpLinkStatus);
      break;
    }
    case hpLinkStatus:
      // While stopping with data still queued the free count must keep
      // coming, or the data (and with it the stop) would wait for ever.
      if (roles_.conn.ProStep() != psIdle || intHfIdleSta > 0 || (bolDeiniRun && queues_.DataCount() > 0)) {
        if (ProbeFirst(datChn)) break;
        const bool sent = SendLinkStatusQuery(datChn);
        if (intHfIdleSta > 0) --intHfIdleSta;
        SendAndWait(sent, hpEndOfCycle);
      } else {
        bytPollActState = hpEndOfCycle;
      }
      break;
    case hpEndOfCycle:
      bytPollActState = hpCommands;
      break;
    case hpWait:
      TakeAnswer();
      break;
    default:
      break;
  }
}

bool THmPoll::SendLinkStatusQuery(std::uint8_t chn) {
  ansTyp = atLinkStatus;
  return proto_.SendHmFrame(chn, true, "L");
}

bool THmPoll::ProbeFirst(int chn) {
  if (chn < 0 || !proto_.AnswersDueOn(static_cast<std::uint8_t>(chn))) return false;
  // Copies of the last frame went out and not all their answers came: one
  // may still arrive on this channel and would look like this frame's own
  // answer.  A general poll on another channel goes first; once its answer
  // is in, nothing older can come, and this state runs again.
  const std::uint8_t other = chn == 255 ? roles_.device.DataChannel() : 255;
  proto_.Log().AddAdvLogAdvice(
      QStringLiteral("Hostmode answers to a repeated frame may still come on channel %1: a poll on channel %2 goes first.")
          .arg(chn)
          .arg(other));
  const bool sent = proto_.SendHmFrame(other, true, "G");
  if (sent) proto_.MarkSeparatingPoll(static_cast<std::uint8_t>(chn));
  SendAndWait(sent, bytPollActState);
  return true;
}

void THmPoll::TakeAnswer() {
  // A repeated frame settles before the next goes out, so that the answer
  // to its other copy is not taken for the next frame's answer.
  if (!proto_.AnsOk() || proto_.Settling()) return;
  bytPollActState = bytPollNextState;
  intWd = 0;
}

void THmPoll::DeiniDataStalled() {
  // A stop waits for queued data only while the modem takes it: after a few
  // cycles in which nothing could leave, the rest is given up so that host
  // mode is still left.
  if (++intDeiniDataStall < kDeiniStallCycles) return;
  intDeiniDataStall = 0;
  const qsizetype bytes = queues_.DropAllData();
  proto_.Log().AddLogError(QStringLiteral("Stop: %1 bytes of queued data could not be sent and were dropped.").arg(bytes));
}

void THmPoll::StateStop() {
  bolPollExecute = false;
  StopPacer();
  bolPollLoopRunning = false;
  proto_.SetPollFast(false);
  proto_.SendHmFrame(0, true, "JHOST0");
  // The frame restarted the watchdog; nothing answers "JHOST0" in host mode.
  roles_.device.StopWatchdog();
  roles_.link.SendComLan(QByteArray("\x1B\r"));
  roles_.link.SendComLan(QByteArray("\x1B\r"));
  roles_.link.DeinitialKvxTerminal();
  bytPollNextState = hpNone;
}

void THmPoll::timWatchdogTimer() {
  if (!bolPollLoopRunning) {
    // Nobody would act on an expiry: frames sent outside the poll loop
    // (terminal initialisation) are not watched.
    roles_.device.StopWatchdog();
    return;
  }
  if (proto_.Settling()) {
    // A repeated frame has its answer and waits for those of its other
    // copies.  No failure: the frame has its answer.
    proto_.SettleTick();
    return;
  }
  constexpr int kSilentTicks = HmWatchdogTicks(kSilentMs);
  constexpr int kAnswerTicks = HmWatchdogTicks(kAnswerMs);
  if (!proto_.CountWatchdogTick(kSilentTicks, kAnswerTicks)) return;
  proto_.ResetHmAnswer();
  proto_.ResetHmRx();
  ++intWd;
  proto_.Log().AddAdvLogError(QStringLiteral("CRC-Hostmode Watchdog!"));
  if (bolDeiniRun) {
    // The modem no longer answers while we leave host mode: stop now.
    roles_.device.StopWatchdog();
    bytPollActState = hpStop;
    roles_.views.StatusChanged();
    return;
  }
  if (!LossDue()) {
    bytPollActState = hpRepeat;
    roles_.views.StatusChanged();
    proto_.ClearWatchdogCounts();
    roles_.device.StopWatchdog();
  } else {
    LinkLost();
  }
}
