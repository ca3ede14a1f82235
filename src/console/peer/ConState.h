#pragma once
// The one radio connection the console can have at a time and the
// operator's call control around it: the connection record, the connection
// step with its step machine, placing a call, changeover, the escalating
// disconnect and the unlink, the resets of the record and the handling that
// closes a connection or an ALE link with its log lines, notices and
// sounds, the call controls' state and the no-operation time-out.
//
// What the window calls:
//   mbtnCallClick / HisCallEnter   CONNECT STATION, Enter in the call edit;
//   HisCallEdited / AmdMessageEdited  each change of the two call edits;
//   mbtnDiscClick / mbtnChovClick  DISCONNECT, CHOV;
//   timMainTimerTick               every tick of the 1 s main timer;
//   PollPendingChangeover          every poll step (host-mode hook);
//   AddTxMax                       data bytes sent on the data channel;
//   the IHmConnection methods      the receive dispatcher's events;
//   AleCallInProgress / AleLinkUp / SetUnlinkData  from the ALE status
//                                  handler;
//   HandshakeReceived, CountRxBytes, CountTxEcho  from the peer protocol;
//   SetOwnCall                     a settings load;
//   ResetRxSpeed / UpdateRxSpeed   the double click on the speed label and
//                                  the status refresh.
// The record itself is read through ConData(); only the connection's own
// operations change it.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>

#include "console/common/Types.h"
#include "console/hostmode/HmHost.h"
#include "console/peer/PeerPorts.h"

namespace peer {

class TPeerProtocol;

// The current connection.  Byte strings are Windows-1252 and go to the
// modem as they are.
struct TConData {
  TConType ctDir = ctNil;
  bool bolAleCalling = false;  // an ALE call of ours is in progress
  bool bolAleLinked = false;   // an ALE link is up
  bool bolConnected = false;   // the MIRBAK connection is up
  bool bolServer = false;      // a handshake line was received
  bool bolSamePrg = false;     // ... naming our own product
  bool bolBCast = false;
  QByteArray strHisCallPath;      // the peer's call, possibly with a path
  QByteArray strHisCallOnly;      // up to the first blank
  QByteArray strHisCallAle;       // the ALE link partner
  QByteArray strMyCall;
  qint64 int64Hash = 0;
  qint32 intRxIst = 0;  // bytes received on this connection
  qint32 intTxMax = 0;  // bytes handed to the modem
  qint32 intTxIst = 0;  // bytes the modem reports as transmitted
  std::uint8_t bytDiscTry = 0;
  std::uint8_t bytBinDefMode = 0;  // never written
  QDateTime timGo;
  QDateTime timEnd;
  TSpeedCalcData scdRx;
};

// True for the four kinds that carry a MIRBAK connection.
bool IsMirbakKind(TConType kind);

class TConState final : public IHmConnection, public IDataModeOwner {
 public:
  static constexpr int kNoOperationSeconds = 300;

  TConState(const TPeerPorts& ports, const TPeerIdentity& identity = {});
  TConState(const TConState&) = delete;
  TConState& operator=(const TConState&) = delete;

  // The connection record, read-only.
  const TConData& ConData() const { return conData_; }

  // ---- step machine ----
  void ChangeStatePro(TProStep newProStep);
  void DoProStep();
  void NextProStep();
  // The call controls for the current state (what ChangeStatePro shows).
  TCallControls CallControls() const;

  // ---- operator ----
  void mbtnCallClick();
  // Enter in the his-call or AMD message edit: CONNECT STATION while the
  // link is open.
  void HisCallEnter();
  void mbtnDiscClick();
  void mbtnChovClick();
  // What the operator entered in the his-call edit and in the ALE AMD
  // message edit: the window tells every change, a call takes them from
  // here and the exit values save the his-call.
  void HisCallEdited(const QString& text) { hisCallText_ = text; }
  void AmdMessageEdited(const QString& text) { amdMessage_ = text; }
  // A his-call put in by the program (a settings load, the trim of a
  // call): held, and shown in the edit.
  void SetHisCallText(const QString& text);
  const QString& HisCallText() const { return hisCallText_; }
  const QString& AmdMessage() const { return amdMessage_; }

  // ---- sending ----
  bool KvxHfConnected() const { return IsMirbakKind(conData_.ctDir); }
  void AddKvxConnectedStr(const QByteArray& astrData);
  void AddKvxChov();
  void AddKvxDiscAtEnd();
  void AddKvxDiscNow();
  void AddKvxUnlinkNow();
  void PollPendingChangeover() override;
  void AddTxMax(int bytes) override;

  // ---- resets and endings ----
  void SetAleConnectionFallBack();
  void ResetAleLinkData();
  void SetUnlinkData();
  QByteArray GetSessionFooter() const;

  // ---- what happened on the connection ----
  // The own call the footer names (from the settings).
  void SetOwnCall(const QByteArray& call) { conData_.strMyCall = call; }
  // A handshake line came from the peer; `ourProduct` when it names this
  // program, whose hash is then the one the handshake line sends back.
  void HandshakeReceived(bool ourProduct);
  // Bytes received on the data channel: the connection's count and the
  // receive speed's.
  void CountRxBytes(qsizetype bytes);
  // Bytes the modem reports as transmitted (its echo): never counted
  // beyond what was handed to it.
  void CountTxEcho(qsizetype bytes);
  // The receive speed is measured afresh from now.
  void ResetRxSpeed();
  // The receive speed brought up to now (the status refresh).
  void UpdateRxSpeed();
  // An ALE call of ours to `partner` is in progress.
  void AleCallInProgress(const QByteArray& partner);
  // The ALE link with `partner` is up; without a connection kind it is an
  // incoming ALE-only link.
  void AleLinkUp(const QByteArray& partner);

  // ---- timers ----
  void timMainTimerTick();

  // ---- the lines being assembled: received (Rx) and echoed (Tx) ----
  const QByteArray& RxLine() const { return astrSavRxLine; }
  const QByteArray& TxLine() const { return astrSavTxLine; }
  // A byte to the line, which keeps its first TPeerProtocol::kLineMax bytes.
  void AddRxLineByte(char b) { AppendToLine(astrSavRxLine, b); }
  void AddTxLineByte(char b) { AppendToLine(astrSavTxLine, b); }
  // The line so far, taken out: the next byte starts a new line.
  QByteArray TakeRxLine();
  QByteArray TakeTxLine();
  void ClearRxLine() { astrSavRxLine.clear(); }
  void ClearTxLine() { astrSavTxLine.clear(); }

  // ---- the no-operation time-out ----
  // Data moved on the connection (received or echoed): the count of
  // seconds without data starts again.
  void RestartNoOperationTime() { intCntConTimeOutTimer = 0; }
  int SecondsWithoutData() const { return intCntConTimeOutTimer; }
  // A changeover waits for the modem to be sending.
  bool ChangeoverPending() const { return bolSavKvxChov; }

  // ---- the received data mode (its owner) ----
  TDataMode DataMode() const override { return dataMode_; }
  void SetDataMode(TDataMode mode) override { dataMode_ = mode; }

  // ---- IHmConnection ----
  TProStep ProStep() const override { return mainProStep; }
  TConType ConnectionKind() const override { return conData_.ctDir; }
  void SetConnectionKind(TConType kind) override { conData_.ctDir = kind; }
  void ResetConData() override;
  void SetBroadcast(bool broadcast) override { conData_.bolBCast = broadcast; }
  void SetPeer(const QByteArray& callPath, const QByteArray& callOnly) override;
  void SetLogWinOut(bool on) override { p_.log.SetLogWinOut(on); }
  void ShowUserInfo(const QString& text, THmGlow glow) override { p_.notices.ShowUserInfo(text, glow); }
  void ShowSmartConMsg(const QString& message, const QString& call, const QString& qrg) override {
    p_.notices.ShowSmartConMsg(message, call, qrg);
  }
  void PlayWave(int event) override { p_.sounds.PlayWave(event); }
  void ConnectionEstablished() override;
  void SetDiscDataMirbak() override;
  void RefreshProState() override { ChangeStatePro(mainProStep); }

  // The peer protocol answers for the step machine (set by TPeerProtocol;
  // TPeerSession joins the two).
  void AttachPeer(TPeerProtocol* peer) { peer_ = peer; }
  const TPeerIdentity& Identity() const { return id_; }
  const TPeerPorts& Ports() const { return p_; }

 private:
  void PlaceCall();
  void HardMirbakDisconnect();
  void HardAleKill();
  void LogInfo(const QString& text) { p_.log.AddLogLine(logfmt::lkInfo, text); }
  void LogOk(const QString& text) { p_.log.AddLogLine(logfmt::lkOk, text); }
  void AdvInfo(const QString& text) {
    if (p_.log.AdvLogOn()) p_.log.AddLogLine(logfmt::lkInfo, text);
  }
  void AdvOk(const QString& text) {
    if (p_.log.AdvLogOn()) p_.log.AddLogLine(logfmt::lkOk, text);
  }
  QString HisCallPathText() const;
  static void AppendToLine(QByteArray& line, char b);

  // Tests stage a state no operation reaches alone through their probe
  // (tests/support/ConProbe.h).
  friend class TConProbe;

  TConData conData_;
  TProStep mainProStep = psIdle;
  TDataMode dataMode_ = dmNone;  // received data mode
  bool bolSavKvxChov = false;    // a changeover waits for the modem to be ISS
  bool bolChovNoMemory = false;  // the changeover could not be queued for want of memory (said once)
  int intCntConTimeOutTimer = 0; // seconds without data while connected
  QByteArray astrSavRxLine;      // received line being assembled
  QByteArray astrSavTxLine;      // echoed line being assembled
  QString hisCallText_;  // the his-call edit's text
  QString amdMessage_;   // the ALE AMD message edit's text
  TPeerPorts p_;
  TPeerIdentity id_;
  TPeerProtocol* peer_ = nullptr;
};

}  // namespace peer
