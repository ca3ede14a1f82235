#pragma once
// The main window's side of the host-mode engine: the engine's link, log,
// view and connection hooks, answered by the window.

#include "console/hostmode/HmHost.h"

class TfrmMain;

class THmMainHost final : public IHmHost, public IHmConnection {
 public:
  explicit THmMainHost(TfrmMain& main) : m_(main) {}

  // IHmHost
  void SendComLan(const QByteArray& data) override;
  void CloseComLan() override;
  bool HmLogOn() const override;
  bool AdvLogOn() const override;
  void AddLogLine(int kind, const QString& text, bool noList) override;
  void Beep() override;
  void ShowErrorBox(const QString& text) override;
  bool PrgAnsOn() const override;
  void StartWatchdog() override;
  void StopWatchdog() override;
  void UpdateStatus() override;
  void DebugSwitchesChanged() override;
  void ShowNewInfo(const QByteArray& text) override;
  void AddKvxText(const QByteArray& text, int style) override;
  void AddMonitorText(const QString& text) override;
  void SetStatusLabels(const QString& status, const QString& sta) override;
  void SetLinkStatusLabel(const QString& text) override;
  std::uint8_t DataChannel() const override;
  bool IsHalvikFamily() const override;
  QString ModemTypeText() const override;
  bool HideKvxAns() const override;
  TDataMode DataMode() const override;
  TProStep ProStep() const override;
  void AddTxMax(int bytes) override;
  void PollPendingChangeover() override;
  void ReleaseScanSwitch() override;
  void DeinitialKvxTerminal() override;
  int TrxRecordsQueued() const override;
  void DoDataChnRx(const QByteArray& data) override;
  void DoBinTx(const QByteArray& data) override;
  void CollectAleStatus(const QByteArray& text) override;

  // IHmConnection
  TConType ConnectionKind() const override;
  void SetConnectionKind(TConType kind) override;
  void ResetConData() override;
  void SetBroadcast(bool broadcast) override;
  void SetPeer(const QByteArray& callPath, const QByteArray& callOnly) override;
  void SetLogWinOut(bool on) override;
  void ShowUserInfo(const QString& text, THmGlow glow) override;
  void ShowSmartConMsg(const QString& message, const QString& call, const QString& qrg) override;
  void PlayWave(int event) override;
  void ConnectionEstablished() override;
  void SetDiscDataMirbak() override;
  void RefreshProState() override;

 private:
  TfrmMain& m_;
};
