#pragma once
// The main window's side of the connection state and the peer protocol:
// one small adapter per role they need (PeerPorts.h).  Each reads or
// changes the window only through its public members.

#include "console/peer/PeerPorts.h"

class TfrmMain;

// Commands and data into the host-mode engine's queues.
class TMainPeerModem final : public peer::IPeerModem {
 public:
  explicit TMainPeerModem(TfrmMain& main) : m_(main) {}
  void AddKvxCmd(std::uint8_t port, const QByteArray& cmd, bool echo, bool answerWindow) override;
  void AddKvxData(std::uint8_t port, const QByteArray& data) override;
  void AddKvxDataItems(std::uint8_t port, const QList<QByteArray>& items) override;
  void ClearTxData() override;

 private:
  TfrmMain& m_;
};

class TMainPeerDevice final : public peer::IPeerDevice {
 public:
  explicit TMainPeerDevice(TfrmMain& main) : m_(main) {}
  std::uint8_t DataChannel() const override;
  bool ModemIsSending() const override;
  bool QrgBusy() const override;
  bool LinkOpen() const override;
  bool AleSupport() const override;
  void SetHfIdleSta(int polls) override;

 private:
  TfrmMain& m_;
};

class TMainPeerLog final : public peer::IPeerLog {
 public:
  explicit TMainPeerLog(TfrmMain& main) : m_(main) {}
  void AddLogLine(logfmt::TLogKind kind, const QString& text) override;
  bool AdvLogOn() const override;
  void SetLogWinOut(bool on) override;

 private:
  TfrmMain& m_;
};

// The chat view and the duplex view.
class TMainPeerViews final : public peer::IPeerViews {
 public:
  explicit TMainPeerViews(TfrmMain& main) : m_(main) {}
  void AddKvxText(const QByteArray& text, TRvTextStyleNo style) override;
  void AddDuplexText(const QByteArray& text, TRvTextStyleNo style) override;
  bool DuplexOn() const override;

 private:
  TfrmMain& m_;
};

class TMainPeerTerminal final : public peer::IPeerTerminal {
 public:
  explicit TMainPeerTerminal(TfrmMain& main) : m_(main) {}
  bool RecKvxAns() const override;
  void AddKvxAnswer(const QByteArray& line) override;
  bool HideKvxAns() const override;

 private:
  TfrmMain& m_;
};

class TMainPeerNotices final : public peer::IPeerNotices {
 public:
  explicit TMainPeerNotices(TfrmMain& main) : m_(main) {}
  void ShowSmartConMsg(const QString& message, const QString& call, const QString& qrg) override;
  void PlayWave(int event) override;
  void ShowUserInfo(const QString& text, THmGlow glow) override;
  void HideUserInfo() override;
  bool MsgConfirm(const QString& text) override;
  void MsgInfo(const QString& text) override;

 private:
  TfrmMain& m_;
};

// CONNECT STATION, DISCONNECT, CHOV, SEND FILE, the peer panel and the
// edits the operator fills in.
class TMainCallControls final : public peer::IPeerCallControls {
 public:
  explicit TMainCallControls(TfrmMain& main) : m_(main) {}
  void ShowCallControls(const peer::TCallControls& controls) override;
  void SetHisCallCaption(const QString& text) override;
  void ResetProgress(bool position) override;
  void UpdateStatus() override;
  QString HisCallText() const override;
  void SetHisCallText(const QString& text) override;
  QString AmdMessage() const override;
  bool AleSwitchOn() const override;
  bool AleOnlyDown() const override;

 private:
  TfrmMain& m_;
};

// welcome.txt and goodbye.txt of the program folder, expanded with the
// station data of the settings.
class TMainPeerMacros final : public peer::IPeerMacros {
 public:
  explicit TMainPeerMacros(TfrmMain& main) : m_(main) {}
  bool MacroFileExists(const QString& fileName) const override;
  void SendMacroFile(const QString& fileName) override;

 private:
  TfrmMain& m_;
};
