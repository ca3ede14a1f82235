#pragma once
// A program around the host-mode engine that does nothing: every role the
// engine is built with, answered without a side effect.  Fuzz targets,
// benchmarks and rigs derive from it and override only the calls they
// record or steer; the few answers the engine reads are plain fields.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "console/hostmode/HmHost.h"
#include "console/hostmode/PeerReceiver.h"

class NullHmHost : public IHmLink,
                   public IHmLog,
                   public IHmViews,
                   public IHmDevice,
                   public IHmTerminalReceiver,
                   public IHmLinkStatusReceiver,
                   public IPeerReceiver,
                   public IHmConnection {
 public:
  // Answers of the log switches (settings HmLog, AdvLog, PrgAns).
  bool hmLog = true;
  bool advLog = true;
  bool prgAns = true;
  bool hideKvxAns = false;
  TDataMode mode = dmNormal;
  TProStep step = psIdle;
  // The connection kind the engine sets; the end of a connection clears it.
  TConType kind = ctNil;

  // Every role from this host.
  THmRoles Roles() { return THmRoles{*this, *this, *this, *this, *this, *this, *this, *this}; }

  // ---- IHmLink ----
  void SendComLan(const QByteArray&) override {}
  void CloseComLan() override {}
  void DeinitialKvxTerminal() override {}
  // ---- IHmLog ----
  bool HmLogOn() const override { return hmLog; }
  bool AdvLogOn() const override { return advLog; }
  bool PrgAnsOn() const override { return prgAns; }
  void AddLogLine(logfmt::TLogKind, const QString&, bool) override {}
  void Beep() override {}
  void ShowErrorBox(const QString&) override {}
  // ---- IHmViews ----
  void ShowNewInfo(const QByteArray&) override {}
  void AddKvxText(const QByteArray&, TRvTextStyleNo) override {}
  void SetStatusLabels(const QString&, const QString&) override {}
  void StatusChanged() override {}
  void DebugSwitchesChanged() override {}
  void SetLinkStatusLabel(const QString&) override {}
  void ReleaseScanSwitch() override {}
  // ---- IHmDevice ----
  std::uint8_t DataChannel() const override { return 4; }
  bool IsHalvikFamily() const override { return false; }
  QString ModemTypeText() const override { return QStringLiteral("KVX"); }
  bool HideKvxAns() const override { return hideKvxAns; }
  TDataMode DataMode() const override { return mode; }
  int TrxRecordsQueued() const override { return 0; }
  void StartWatchdog() override {}
  void StopWatchdog() override {}
  qint64 NowMs() const override { return nowMs; }
  qint64 nowMs = 0;
  // ---- IHmTerminalReceiver, IHmLinkStatusReceiver ----
  void OnTerminalText(const QByteArray&) override {}
  void OnLinkStatusText(const QByteArray&) override {}
  void ShowMonitorText(const QString&) override {}
  // ---- IPeerReceiver ----
  void OnChannelData(const QByteArray&) override {}
  void OnDataEcho(const QByteArray&) override {}
  // ---- IHmConnection ----
  TProStep ProStep() const override { return step; }
  TConType ConnectionKind() const override { return kind; }
  void SetConnectionKind(TConType k) override { kind = k; }
  void ResetConData() override {}
  void SetBroadcast(bool) override {}
  void SetPeer(const QByteArray&, const QByteArray&) override {}
  void SetLogWinOut(bool) override {}
  void ShowUserInfo(const QString&, THmGlow) override {}
  void ShowSmartConMsg(const QString&, const QString&, const QString&) override {}
  void PlayWave(int) override {}
  void ConnectionEstablished() override {}
  void SetDiscDataMirbak() override { kind = ctNil; }
  void RefreshProState() override {}
  void AddTxMax(int) override {}
  void PollPendingChangeover() override {}
};
