#pragma once
// The main window's views of the connection state and the peer protocol
// (PeerPorts.h): the chat and duplex views, the notices and the call
// controls.

#include "console/peer/PeerPorts.h"

class TfrmMain;

// The chat view and the duplex view.
class TMainPeerViews final : public peer::IPeerViews {
 public:
  explicit TMainPeerViews(TfrmMain& main) : m_(main) {}
  void AddKvxText(const QByteArray& text, TRvTextStyleNo style) override;
  void AddDuplexText(const QByteArray& text, TRvTextStyleNo style) override;

 private:
  TfrmMain& m_;
};

class TMainPeerNotices final : public peer::IPeerNotices {
 public:
  explicit TMainPeerNotices(TfrmMain& main) : m_(main) {}
  void ShowSmartConMsg(const QString& message, const QString& call, const QString& qrg) override;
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
  void StatusChanged() override;
  void SetHisCallText(const QString& text) override;

 private:
  TfrmMain& m_;
};
