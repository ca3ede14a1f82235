#pragma once
// The host-mode engine and the host-mode modem core joined in memory, with
// a recording stand-in for the main window and a virtual clock: the poll
// loop steps at the pacer's interval (200 ms, 10 ms while fast polling),
// the answer watchdog ticks every 500 ms while it runs, and what the modem
// answers reaches the engine right after the step that sent the frame, one
// chunk at a time.  Tests run minutes of traffic in milliseconds and see
// every frame, log line and hook call.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "console/hostmode/HmEngine.h"
#include "console/hostmode/PeerReceiver.h"
#include "support/HmProbe.h"
#include "support/HostModeModemCore.h"
#include "support/NullHmHost.h"
#include "support/QtPrinters.h"

// Every role of the engine is this loop; it records or steers each call
// but the modem type and the clock's reading, which NullHmHost answers.
class HmLoop : public NullHmHost {
 public:
  struct LogLine {
    int kind;
    QString text;
    bool noList;
  };

  HmLoop();
  ~HmLoop() override;

  THmEngine engine;
  HostModeModemCore modem;

  // ---- the stand-in window's settings and state ----
  bool hmLogOn = false;
  bool advLogOn = true;
  bool prgAnsOn = false;
  // hideKvxAns: NullHmHost's, false until a test sets it.
  bool halvik = false;
  TDataMode dataMode = dmNormal;
  TProStep proStep = psIdle;
  std::uint8_t dataChannel = 4;
  TConType conKind = ctNil;
  bool linkOpen = true;

  // ---- records ----
  QList<LogLine> logs;
  QList<QByteArray> wire;       // every send to the link, in order
  QList<QByteArray> lostSends;  // sends while the link was closed
  QList<QByteArray> received;   // every chunk handed to DoModemRx
  QStringList calls;            // hook calls worth checking, in order
  QList<QPair<QByteArray, int>> kvxText;
  QStringList monitor;
  QList<QByteArray> terminalRx, dataRx, binTx, aleTexts, newInfo;
  QString statusLabel, staLabel, linkStatusLabel;
  int beeps = 0;
  int errorBoxes = 0;
  int statusUpdates = 0;
  int txMax = 0;
  int deinitCalls = 0;
  int closeCalls = 0;
  // Thrown by the data receiver when set (a malformed peer line).
  bool throwOnDataRx = false;

  // A modem slower than the line: each answer goes out this long after its
  // frame came in or after the modem's previous answer went out, whichever
  // is later (0: at once).  Answers always leave in the modem's order.
  int answerDelayMs = 0;

  // ---- clock ----
  // The virtual time: NullHmHost::nowMs, moved on by Advance.
  bool watchdogActive = false;
  qint64 watchdogNextTick = 0;
  qint64 nextStepAt = 0;
  // Steps of the poll loop run only while this is set and the loop runs.
  bool pacing = true;

  // What the start sequence does around "JHOST4": the engine reset, the
  // switch into host mode, the initialisation commands and the duplex
  // command, the poll loop started (by default without a real pacer: the
  // virtual clock steps it).
  void StartHostmode(const QByteArray& myCall = "MYCALL", const QByteArray& bcId = "BC1", bool ale = true,
                     bool realPacer = false);
  // Advances the clock, running steps, ticks and deliveries as they fall due.
  void Advance(qint64 ms);
  // Advances until `done` holds, at most `maxMs`; true when it held.
  bool RunUntil(const std::function<bool()>& done, qint64 maxMs);
  // Hands every answer chunk the modem has produced to the engine.
  void Deliver();
  // Called after a chunk that completed an answer the engine took (good
  // CRC), before anything else happens.
  std::function<void()> onAnswerTaken;

  QStringList LogTexts(int kind = -1) const;
  int CountLog(const QString& text) const;
  // Frames on the wire decoded as "chn:data" (commands) or "Dchn:data".
  QStringList WireFrames() const;

  // ---- IHmLink ----
  void SendComLan(const QByteArray& data) override;
  void CloseComLan() override;
  void DeinitialKvxTerminal() override;
  // ---- IHmLog ----
  bool HmLogOn() const override { return hmLogOn; }
  bool AdvLogOn() const override { return advLogOn; }
  bool PrgAnsOn() const override { return prgAnsOn; }
  void AddLogLine(logfmt::TLogKind kind, const QString& text, bool noList) override { logs << LogLine{kind, text, noList}; }
  void Beep() override { ++beeps; }
  void ShowErrorBox(const QString& text) override;
  // ---- IHmViews ----
  void ShowNewInfo(const QByteArray& text) override { newInfo << text; }
  void AddKvxText(const QByteArray& text, TRvTextStyleNo style) override { kvxText << qMakePair(text, int(style)); }
  void SetStatusLabels(const QString& status, const QString& sta) override;
  void StatusChanged() override {
    ++statusUpdates;
    if (onStatusChanged) onStatusChanged();
  }
  // Runs on every status refresh the engine asks for (a test may throw).
  std::function<void()> onStatusChanged;
  void DebugSwitchesChanged() override { calls << QStringLiteral("DebugSwitchesChanged"); }
  void SetLinkStatusLabel(const QString& text) override { linkStatusLabel = text; calls << QStringLiteral("LinkStatusLabel"); }
  void ReleaseScanSwitch() override { calls << QStringLiteral("ReleaseScanSwitch"); }
  // ---- IHmDevice ----
  std::uint8_t DataChannel() const override { return dataChannel; }
  bool IsHalvikFamily() const override { return halvik; }
  TDataMode DataMode() const override { return dataMode; }
  int TrxRecordsQueued() const override { return 3; }
  void StartWatchdog() override;
  void StopWatchdog() override { watchdogActive = false; }
  // ---- IHmTerminalReceiver, IHmLinkStatusReceiver ----
  void OnTerminalText(const QByteArray& text) override { terminalRx << text; }
  void OnLinkStatusText(const QByteArray& text) override { aleTexts << text; }
  void ShowMonitorText(const QString& text) override { monitor << text; }
  // ---- IPeerReceiver ----
  void OnChannelData(const QByteArray& data) override;
  void OnDataEcho(const QByteArray& data) override { binTx << data; }

  // ---- IHmConnection ----
  TProStep ProStep() const override { return proStep; }
  void AddTxMax(int bytes) override { txMax += bytes; }
  void PollPendingChangeover() override {
    if (onPollPendingChangeover) onPollPendingChangeover();
  }
  std::function<void()> onPollPendingChangeover;
  TConType ConnectionKind() const override { return conKind; }
  void SetConnectionKind(TConType newKind) override;
  void ResetConData() override;
  void SetBroadcast(bool broadcast) override;
  void SetPeer(const QByteArray& callPath, const QByteArray& callOnly) override;
  void SetLogWinOut(bool on) override;
  void ShowUserInfo(const QString& text, THmGlow glow) override;
  void ShowSmartConMsg(const QString& message, const QString& call, const QString& qrg) override;
  void PlayWave(int event) override { calls << QStringLiteral("PlayWave %1").arg(event); }
  void ConnectionEstablished() override { calls << QStringLiteral("ConnectionEstablished"); }
  void SetDiscDataMirbak() override { calls << QStringLiteral("SetDiscDataMirbak"); }
  void RefreshProState() override { calls << QStringLiteral("RefreshProState"); }
  bool broadcast = false;
  QByteArray peerPath, peerOnly;

 private:
  void ModemOutput(const QByteArray& chunk);
  QList<QByteArray> rxPending_;
  struct Timed {
    qint64 due;
    QByteArray chunk;
  };
  QList<Timed> delayed_;    // answers of a slow modem, in order, with the time they go out
  bool feeding_ = false;    // the modem is taking a frame in
  qint64 feedDue_ = 0;      // when the answer to that frame goes out
  qint64 lastDue_ = 0;      // when the modem's last answer goes out
};
