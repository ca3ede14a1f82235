#pragma once
// The main window's side of the modem session and the host-mode engine,
// one small adapter per role they need (KvxSession.h, HmHost.h): the
// session's host, logs, views, device state, the receivers of terminal,
// link-status and monitor text.  The connection state and the receiver of
// connection data are the peer session's own (console/peer/).

#include "console/hostmode/HmHost.h"
#include "console/session/KvxSession.h"

class TfrmMain;

// The program around the modem session: the settings it starts with and
// the window state it changes.
class TMainSessionHost final : public ISessionHost {
 public:
  explicit TMainSessionHost(TfrmMain& main) : m_(main) {}
  std::optional<TLinkConfig> LinkConfig() const override;
  TSessionSettings SessionSettings() const override;
  void RunSequence(const std::function<void()>& body) override;
  void ResetConnection() override;
  void SetConnectionOwnCall(const QString& call) override;
  void SetTrxStatus(const QString& text) override;
  void SetRunState(bool running) override;
  void ChangeStatePro(TProStep step) override;
  void SetDuplexMode() override;
  void EnableRunControls() override;
  void StopWatchdog() override;

 private:
  TfrmMain& m_;
};

class THmMainLog final : public IHmLog {
 public:
  explicit THmMainLog(TfrmMain& main) : m_(main) {}
  bool HmLogOn() const override;
  bool AdvLogOn() const override;
  bool PrgAnsOn() const override;
  void AddLogLine(logfmt::TLogKind kind, const QString& text, bool noList) override;
  void Beep() override;
  void ShowErrorBox(const QString& text) override;

 private:
  TfrmMain& m_;
};

class THmMainViews final : public IHmViews {
 public:
  explicit THmMainViews(TfrmMain& main) : m_(main) {}
  void ShowNewInfo(const QByteArray& text) override;
  void AddKvxText(const QByteArray& text, TRvTextStyleNo style) override;
  void SetStatusLabels(const QString& status, const QString& sta) override;
  void UpdateStatus() override;

 private:
  TfrmMain& m_;
};

class THmMainDevice final : public IHmDevice {
 public:
  explicit THmMainDevice(TfrmMain& main) : m_(main) {}
  std::uint8_t DataChannel() const override;
  bool IsHalvikFamily() const override;
  QString ModemTypeText() const override;
  bool HideKvxAns() const override;
  TDataMode DataMode() const override;
  int TrxRecordsQueued() const override;
  void StartWatchdog() override;
  void StopWatchdog() override;

 private:
  TfrmMain& m_;
};

class THmMainReceiver final : public IHmReceiver {
 public:
  explicit THmMainReceiver(TfrmMain& main) : m_(main) {}
  void OnTerminalText(const QByteArray& text) override;
  void OnLinkStatusText(const QByteArray& text) override;
  void OnMonitorText(const QString& text) override;

 private:
  TfrmMain& m_;
};
