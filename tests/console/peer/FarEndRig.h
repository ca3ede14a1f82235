#pragma once
// The host-mode engine with the connection state and the peer protocol
// wired to it as the main window wires them, against the test modem with a
// scripted station at the far end of the radio link: in memory on a virtual
// clock, or over a link to the stand-alone emulator (its in-memory link on a
// virtual clock, or a real link in real time).

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMap>
#include <functional>
#include <memory>

#include "PeerRig.h"
#include "console/hostmode/HmEngine.h"
#include "console/peer/AleStatus.h"
#include "platform/Platform.h"
#include "support/HostModeModemCore.h"
#include "support/NullHmHost.h"
#include "support/RemoteStation.h"
#include "support/VirtualTimers.h"
#include "support/HmProbe.h"

inline const QByteArray kFarHandshake = "---[Brenmoravik 1.4.0.0_RC3]---[00000000]---\r";

// The host-mode engine, the connection and the far end in one loop.  The
// PeerRig records what the console shows, logs and announces; sending goes
// through the engine's queues and the modem's status is the one the
// engine decoded.  The engine's data receiver and connection are the
// session's; of the station's own roles it answers what it records or
// steers, the rest as NullHmHost.
class FarEndStation : public NullHmHost {
 public:
  // The engine's queues as the connection's sending port.
  struct EngineModem final : peer::IPeerModem {
    THmEngine* engine = nullptr;
    void AddKvxCmd(std::uint8_t port, const QByteArray& cmd, bool echo, bool answerWindow) override {
      engine->AddKvxCmd(port, cmd, echo, answerWindow);
    }
    void AddKvxData(std::uint8_t port, const QByteArray& data) override { engine->AddKvxData(port, data); }
    THmBatch AddKvxDataItems(std::uint8_t port, const QList<QByteArray>& items) override {
      return engine->AddKvxDataItems(port, items);
    }
    qint64 DropDataItems(THmBatch batch) override { return engine->DropDataItems(batch); }
    void ClearTxData() override { engine->ClearTxData(); }
  };
  // The modem as the engine last heard of it; the ALE setup's switch as
  // the recorder holds it.
  struct Device final : peer::IPeerDevice {
    THmEngine* engine = nullptr;
    const PeerRig* rec = nullptr;
    std::uint8_t DataChannel() const override { return 4; }
    bool ModemIsSending() const override { return engine->KvxStatus().Dir == sdISS; }
    bool QrgBusy() const override { return false; }
    bool LinkOpen() const override { return true; }
    bool HostModeRunning() const override { return true; }
    bool HostModeStopping() const override { return false; }
    bool AleSupport() const override { return true; }
    bool AleSwitchOn() const override { return rec->aleSwitch; }
    void SetHfIdleSta(int polls) override { engine->SetIdleLinkStatusPolls(polls); }
  };
  // The ALE lamps are not looked at here.
  struct Lamps final : peer::IAleLamps {
    void ShowAleStates(const peer::TAleStates&) override {}
    void SetAleLinkedGlow(TGlowState) override {}
  };
  // welcome.txt and goodbye.txt as line lists, sent through the engine.
  struct Macros final : peer::IPeerMacros {
    THmEngine* engine = nullptr;
    QMap<QString, QStringList> files;
    bool MacroFileExists(const QString& fileName) const override { return files.contains(fileName); }
    void SendMacroFile(const QString& fileName) override {
      for (const QString& line : files.value(fileName)) engine->AddKvxData(4, line.toLatin1() + '\r');
    }
  };

  // In memory: the modem core and its far end belong to the station, and
  // the virtual clock runs everything.
  FarEndStation() : ownModem_(std::make_unique<HostModeModemCore>()), ownFar_(std::make_unique<RemoteStation>(*ownModem_)),
              modem(*ownModem_), far(*ownFar_) {
    Wire();
    modem.SetOutput([this](const QByteArray& chunk) { rxPending_ << chunk; });
    far.schedule = [this](int ms, std::function<void()> action) { timers_.append({nowMs + ms, std::move(action)}); };
  }
  // Over a link: `write` sends to the link, whose received bytes the test
  // hands to engine.DoModemRx; `modem` and `far` are the emulator's.  The
  // engine's own pacer and the answer watchdog run on `clock` (the one the
  // emulator's in-memory link runs on; it must outlive the station), or,
  // without one, in real time on the event loop.
  FarEndStation(HostModeModemCore& emuModem, RemoteStation& emuFar, std::function<void(const QByteArray&)> write,
                VirtualTimers* clock = nullptr)
      : clock_(clock), modem(emuModem), far(emuFar), write_(std::move(write)) {
    Wire();
    watchdog_ = clock_ != nullptr ? clock_->Source()() : CreateQtTimer();
    watchdog_->SetInterval(500);
    watchdog_->OnTimer = [this] { engine.timWatchdogTimer(); };
  }
  // Over a link, paced by the engine's own pacer.
  bool OnLink() const { return static_cast<bool>(write_); }
  bool RealTime() const { return OnLink() && clock_ == nullptr; }

 private:
  std::unique_ptr<HostModeModemCore> ownModem_;
  std::unique_ptr<RemoteStation> ownFar_;
  VirtualTimers* clock_ = nullptr;
  std::unique_ptr<ITimer> watchdog_;  // over a link; outlives the engine
  QElapsedTimer realClock_ = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();

 public:
  HostModeModemCore& modem;
  RemoteStation& far;
  PeerRig rec;
  EngineModem modemPort;
  Device device;
  Macros macros;
  peer::TPeerSession session{{modemPort, device, rec, rec, rec, rec, rec, macros, rec, rec, rec, rec}};
  peer::TConState& con = session.con;
  THmEngine engine{THmRoles{*this, *this, *this, *this, *this, *this, session.Receiver(), session.con}};
  Lamps lamps;
  peer::TAleStatus ale{session.con, lamps};

  // The virtual time in memory: NullHmHost::nowMs, moved on by Advance.
  QList<QByteArray> aleTexts;
  QStringList hostLogs;
  QStringList errorBoxes;

  void Wire() {
    modemPort.engine = device.engine = macros.engine = &engine;
    device.rec = &rec;
  }

  // The start sequence around "JHOST4" and the connection state as RUN
  // leaves it.
  void Start() {
    con.SetOwnCall("MYCALL");
    con.SetDataMode(dmNormal);
    con.ChangeStatePro(psIdle);
    engine.BeginHostmodeInit();
    engine.ResetForHostmodeStart();
    SendComLan(QByteArray("\x11\x18\x1B") + "JHOST4\r");
    engine.AddKvxCmd(4, "IMYCALL", true, false);
    engine.AddKvxCmd(0, "MN", true, false);
    engine.AddKvxCmd(254, "G3", false, false);
    engine.StartPollLoop(OnLink(), clock_ != nullptr ? clock_->Source() : TTimerSource{});
    engine.AddKvxCmd(4, "@d 1", true, false);
    engine.SetInitCommandCount();
    nextStepAt_ = nowMs + 200;
    RunUntil([this] { return Inside(engine).queues.strlTxCmd.isEmpty(); }, 5000);
    Settle();
    far.ClearRecords();
  }

  // The clock: poll steps at the pacer's interval, the answer watchdog
  // every 500 ms, the main timer every second.
  void Advance(qint64 ms) {
    const qint64 end = nowMs + ms;
    while (nowMs < end) {
      ++nowMs;
      if (watchdogActive_ && nowMs >= watchdogNextTick_) {
        watchdogNextTick_ += 500;
        engine.timWatchdogTimer();
        Deliver();
      }
      if (engine.PollLoopRunning() && nowMs >= nextStepAt_) {
        engine.hmDoPollHostmode();
        Deliver();
        nextStepAt_ = nowMs + (Inside(engine).proto.HmData.bolPollFast ? 10 : 200);
      }
      for (qsizetype i = 0; i < timers_.size();) {
        if (timers_[i].first > nowMs) {
          ++i;
          continue;
        }
        const std::function<void()> action = timers_.takeAt(i).second;
        action();
      }
      if (nowMs % 1000 == 0) {
        rec.now = rec.now.addSecs(1);
        con.timMainTimerTick();
      }
    }
  }
  bool RunUntil(const std::function<bool()>& done, qint64 maxMs) {
    if (RealTime()) {
      QDeadlineTimer deadline(maxMs);
      while (!done() && !deadline.hasExpired()) platform::RunEventsFor(5);
      return done();
    }
    if (clock_ != nullptr) return clock_->RunEventsUntil(done, maxMs);
    const qint64 end = nowMs + maxMs;
    while (nowMs < end) {
      if (done()) return true;
      Advance(1);
    }
    return done();
  }
  // Runs until the console and the modem have nothing left to exchange.
  void Settle(qint64 maxMs = 5000) {
    RunUntil([this] { return Quiet(); }, maxMs);
    // A few poll cycles more: status and link status read.
    if (OnLink()) RunUntil([] { return false; }, 1500);
    else Advance(2000);
  }
  bool Quiet() const {
    return Inside(engine).queues.strlTxData.isEmpty() && Inside(engine).queues.strlTxCmd.isEmpty() && modem.PendingCount(4) == 0;
  }

  // The operator types into the input editor: text handed over as data.
  void Type(const QByteArray& text) { modemPort.AddKvxData(4, text); }
  void Call(const QString& call, const QString& amd = {}) {
    con.HisCallEdited(call);
    con.AmdMessageEdited(amd);
    con.mbtnCallClick();
  }

  // ---- the engine's roles ----
  void SendComLan(const QByteArray& data) override {
    if (OnLink()) write_(data);
    else if (modem.InHostMode()) modem.Feed(data);
    else if (data.endsWith("JHOST4\r")) modem.EnterHostMode();
  }
  bool HmLogOn() const override { return false; }
  bool PrgAnsOn() const override { return false; }
  void AddLogLine(logfmt::TLogKind, const QString& text, bool) override { hostLogs << text; }
  void ShowErrorBox(const QString& text) override { errorBoxes << text; }
  void AddKvxText(const QByteArray& text, TRvTextStyleNo style) override { rec.AddKvxText(text, style); }
  TDataMode DataMode() const override { return con.DataMode(); }
  void StartWatchdog() override {
    watchdogActive_ = true;
    watchdogNextTick_ = nowMs + 500;
    if (OnLink()) watchdog_->Start();
  }
  void StopWatchdog() override {
    watchdogActive_ = false;
    if (watchdog_) watchdog_->Stop();
  }
  qint64 NowMs() const override {
    if (clock_ != nullptr) return clock_->Now();
    return RealTime() ? realClock_.elapsed() : nowMs;
  }
  void OnLinkStatusText(const QByteArray& text) override {
    aleTexts << text;
    ale.CollectAleStatus(text);
  }

  QStringList AllLogs() const { return hostLogs + rec.LogTexts(); }



 private:
  void Deliver() {
    while (!rxPending_.isEmpty()) engine.DoModemRx(rxPending_.takeFirst());
  }
  std::function<void(const QByteArray&)> write_;
  QList<QByteArray> rxPending_;
  QList<QPair<qint64, std::function<void()>>> timers_;  // the far end's delays, on this clock
  bool watchdogActive_ = false;
  qint64 watchdogNextTick_ = 0;
  qint64 nextStepAt_ = 0;
};

