/*
 * Holds the console's one connection record and its step machine, drives calls, changeovers,
 * disconnects and unlinks through the modem port, and closes the record when the modem reports an
 * end. Every step change goes through ChangeStatePro, which recomputes the call controls from
 * mainProStep, the link state and the record's flags, so the controls always match the step. The
 * record is reset in two layers: ResetConData keeps the connection kind, the ALE flags and the
 * partner, and ResetAleLinkData clears them. The peer protocol, once attached, adds its handshake
 * line and answers to the steps.
 */
#include "console/peer/ConState.h"

#include <limits>
#include <new>

#include "console/hostmode/HmQueues.h"
#include "console/peer/PeerProtocol.h"
#include "console/peer/SpeedCalc.h"
#include "foundation/MyTools.h"
#include "platform/Cp1252.h"

namespace peer {

namespace {
const QString kWelcomeFile = QStringLiteral("welcome.txt");
const QString kGoodbyeFile = QStringLiteral("goodbye.txt");
constexpr int kFooterMin = 60;
constexpr int kIdlePollsAfterDisc = 10;
}  // namespace

// ALE-only kinds and ctNil give false, so KvxHfConnected stays false on an ALE link that carries
// no MIRBAK connection.
bool IsMirbakKind(TConType kind) {
  return kind == ctOutMirbak || kind == ctOutAleMirbak || kind == ctInMirbak || kind == ctInAleMirbak;
}

TConState::TConState(const TPeerPorts& ports, const TPeerIdentity& identity) : p_(ports), id_(identity) {}

QString TConState::HisCallPathText() const { return platform::FromCp1252(conData_.strHisCallPath); }

// ---- step machine ----

void TConState::ChangeStatePro(TProStep newProStep) {
  mainProStep = newProStep;
  p_.controls.ShowCallControls(CallControls());
}

// Example: with the link open at psIdle and no ALE call or link, the edit and CALL are shown and
// DISCONNECT is hidden; any other step hides the edit and CALL and shows DISCONNECT.
TCallControls TConState::CallControls() const {
  const bool open = p_.device.LinkOpen();
  TCallControls c;
  c.hisCallPanelVisible = open;
  c.hisCallEditVisible = mainProStep == psIdle;
  c.callVisible = mainProStep == psIdle && open;
  c.mirbakConVisible = open;
  c.mirbakConRed = conData_.bolConnected;
  c.discVisible = mainProStep != psIdle || conData_.bolAleCalling || conData_.bolAleLinked;
  // A file needs the peer and host mode to carry it: after STOP a station
  // may still count as connected, but nothing would reach it.
  c.sendFileVisible = conData_.ctDir != ctNil && conData_.bolConnected && p_.device.HostModeRunning();
  c.chovEnabled = mainProStep != psIdle;
  c.alePanelsVisible = p_.device.AleSupport() && open;
  return c;
}

// Only five steps act here. psConnectMsg sends the handshake line and the welcome macro, then
// moves to psConnect without running it. psCTST moves to psDiscMsg and recurses once, so it sends
// the goodbye macro and the closing "D".
void TConState::DoProStep() {
  switch (mainProStep) {
    case psCalling:
      PlaceCall();
      break;
    case psConnectMsg:
      if (peer_ != nullptr) p_.modem.AddKvxData(p_.device.DataChannel(), peer_->HandshakeLine());
      if (p_.macros.MacroFileExists(kWelcomeFile)) p_.macros.SendMacroFile(kWelcomeFile);
      ChangeStatePro(psConnect);
      break;
    case psCTST:
      ChangeStatePro(psDiscMsg);
      DoProStep();
      break;
    case psMTSD:
      if (peer_ != nullptr) peer_->AddKvxAnsOk();
      AddKvxChov();
      break;
    case psDiscMsg:
      if (p_.macros.MacroFileExists(kGoodbyeFile)) p_.macros.SendMacroFile(kGoodbyeFile);
      AddKvxDiscAtEnd();
      break;
    default:
      break;
  }
}

void TConState::NextProStep() {
  // With this order, the path from a login runs psMTC1, psMTC2, psMTCD, psMTC_E, psMTS, psMTSD,
  // psMTS_E, psDisc, psDiscMsg.
  const TMailOrder order = moPop3Smtp;  // the only order a start ever sets up
  TProStep next = mainProStep;
  switch (mainProStep) {
    case psIdle: next = psCalling; break;
    case psCalling: next = psAleLinked; break;
    case psAleLinked: next = psConnectMsg; break;
    case psConnectMsg: next = psConnect; break;
    case psConnect: next = psLogin; break;
    case psLogin: next = (order == moSmtpPop3 || order == moSmtpOnly) ? psMTS : psMTC1; break;
    case psCTST: next = psMTC1; break;
    case psMTC1: next = psMTC2; break;
    case psMTC2: next = psMTCD; break;
    case psMTCD: next = psMTC_E; break;
    case psMTC_E:
      if (order == moPop3Smtp) next = psMTS;
      else if (order == moSmtpPop3 || order == moPop3Only) next = psDisc;
      break;
    case psMTS: next = psMTSD; break;
    case psMTSD: next = psMTS_E; break;
    case psMTS_E:
      if (order == moPop3Smtp || order == moSmtpOnly) next = psDisc;
      else if (order == moSmtpPop3) next = psMTC1;
      break;
    case psDisc: next = psDiscMsg; break;
    // The last step: the link status ends it.
    case psDiscMsg: next = psDiscMsg; break;
  }
  ChangeStatePro(next);
}

// ---- operator ----

void TConState::mbtnCallClick() {
  AdvInfo(QStringLiteral("mbtnCall.Click..."));
  // A second press while a call or connection step runs does nothing.
  if (mainProStep != psIdle) return;
  if (p_.device.QrgBusy()) {
    // The question is modal but the modem's answers are still processed
    // while it is open: a connection or ALE link that came up meanwhile is
    // kept, not reset and called over.
    const TConData before = conData_;
    if (!p_.notices.MsgConfirm(QStringLiteral("QRG is BUSY! Do you really want to call now?"))) return;
    if (mainProStep != psIdle || conData_.ctDir != before.ctDir || conData_.bolConnected != before.bolConnected ||
        conData_.bolAleLinked != before.bolAleLinked || conData_.bolAleCalling != before.bolAleCalling ||
        conData_.strHisCallPath != before.strHisCallPath)
      return;
  }
  // ResetConData keeps the kind, the ALE flags and the partner. ResetAleLinkData then clears
  // those, so a new call starts from an empty record.
  ResetConData();
  ResetAleLinkData();
  p_.controls.SetHisCallCaption(QString());
  // The trimmed text is written back to the edit before the empty check, so an edit of blanks is
  // cleared and refused.
  const QString text = TrimText(hisCallText_);
  SetHisCallText(text);
  if (text.isEmpty()) {
    p_.notices.MsgInfo(QStringLiteral("Please enter a callsign first!"));
    return;
  }
  QByteArray call = platform::ToCp1252(text);
  // Example: "ZZBC1 VIA X" becomes "BCAST1 VIA X" with the broadcast flag set. The call-only part
  // is then "BCAST1".
  if (call.startsWith("ZZBC")) {
    conData_.bolBCast = true;
    call.replace(0, 4, "BCAST");
  }
  conData_.strHisCallPath = call;
  const qsizetype blank = call.indexOf(' ');
  // Without a blank, the whole path is the call.
  conData_.strHisCallOnly = blank >= 0 ? call.left(blank) : call;
  p_.controls.SetHisCallCaption(platform::FromCp1252(TrimAnsi(conData_.strHisCallOnly)));
  // DoProStep at psCalling runs PlaceCall, which sets the connection kind and sends the call
  // command.
  ChangeStatePro(psCalling);
  DoProStep();
  p_.notices.ShowSmartConMsg(conData_.bolBCast ? QStringLiteral("broadcast...") : QStringLiteral("calling..."),
                             HisCallPathText(), QString());
}

void TConState::SetHisCallText(const QString& text) {
  hisCallText_ = text;
  p_.controls.SetHisCallText(text);
}

void TConState::HisCallEnter() {
  if (!p_.device.LinkOpen()) return;
  mbtnCallClick();
}

void TConState::PlaceCall() {
  LogInfo(QStringLiteral("Calling %1").arg(HisCallPathText()));
  // ALE off gives a MIRBAK call. ALE on gives an ALE-only call when ALE ONLY is down, else an ALE
  // call followed by MIRBAK.
  if (!p_.device.AleSwitchOn())
    conData_.ctDir = ctOutMirbak;
  else
    conData_.ctDir = p_.switches.AleOnlyDown() ? ctOutAleOnly : ctOutAleMirbak;
  QByteArray callText = conData_.strHisCallOnly;
  const QString amd = TrimText(amdMessage_);
  // Example: call "AB1CD" with AMD message "hello" sends "AB1CD {hello}". An ALE-only call also
  // records that whole text as the ALE partner.
  if (!amd.isEmpty()) callText += " {" + platform::ToCp1252(amd) + "}";
  const std::uint8_t chn = p_.device.DataChannel();
  if (conData_.ctDir == ctOutAleOnly) {
    AleCallInProgress(callText);
    p_.modem.AddKvxCmd(chn, "%ac " + callText, true, false);
  } else {
    p_.modem.AddKvxCmd(chn, "c %" + callText, true, false);
  }
}

void TConState::mbtnDiscClick() {
  // The count saturates at 255 and is zeroed by both resets. Presses one to three disconnect
  // softly; the fourth and each later press is hard.
  if (conData_.bytDiscTry < std::numeric_limits<std::uint8_t>::max()) ++conData_.bytDiscTry;
  const bool hard = conData_.bytDiscTry >= 4;
  switch (conData_.ctDir) {
    case ctNil:
      break;
    case ctOutMirbak:
    case ctInMirbak:
      if (hard)
        HardMirbakDisconnect();
      else
        AddKvxDiscNow();
      break;
    case ctOutAleMirbak:
    case ctInAleMirbak:
      if (hard) {
        HardMirbakDisconnect();
        HardAleKill();
      } else {
        AddKvxDiscNow();
      }
      break;
    case ctOutAleOnly:
    case ctInAleOnly:
      if (hard)
        HardAleKill();
      else
        AddKvxUnlinkNow();
      break;
  }
  // Nothing keeps showing a connection that the presses have ended.
  if (hard) ChangeStatePro(mainProStep);
}

void TConState::mbtnChovClick() {
  // The button is disabled while no connection step is active.
  if (mainProStep == psIdle) return;
  p_.modem.AddKvxCmd(4, "%O", false, false);
}

// ---- sending ----

void TConState::AddKvxConnectedStr(const QByteArray& astrData) {
  // Only a MIRBAK kind sends. The CR ends the line.
  if (KvxHfConnected()) p_.modem.AddKvxData(p_.device.DataChannel(), astrData + '\r');
}

void TConState::AddKvxChov() {
  // Until the modem is sending, the changeover is only marked. PollPendingChangeover retries it on
  // every poll step.
  if (!p_.device.ModemIsSending()) {
    bolSavKvxChov = true;
    return;
  }
  try {
    p_.modem.AddKvxData(THmQueues::kChnDataCmd, "%O");
  } catch (const std::bad_alloc&) {
    // Kept pending: every poll step tries again, and memory may come back.
    // Said once, not on every step.
    bolSavKvxChov = true;
    if (!bolChovNoMemory) {
      bolChovNoMemory = true;
      p_.log.AddLogLine(logfmt::lkError, QStringLiteral("Changeover not queued yet: not enough memory. It is tried again."));
    }
    return;
  }
  // A later memory shortage is logged again because the flag is cleared on success.
  bolChovNoMemory = false;
  bolSavKvxChov = false;
}

void TConState::PollPendingChangeover() {
  if (bolSavKvxChov) AddKvxChov();
}

void TConState::AddKvxDiscAtEnd() { p_.modem.AddKvxData(THmQueues::kChnDataCmd, "D"); }

void TConState::AddKvxDiscNow() {
  // Queued data is dropped first. While connected outside psDiscMsg, the end goes through
  // psDiscMsg, so the goodbye macro precedes "D". Otherwise "%C" and "D" go out as commands at
  // once.
  p_.modem.ClearTxData();
  if (conData_.bolConnected && mainProStep != psDiscMsg) {
    ChangeStatePro(psDiscMsg);
    DoProStep();
  } else {
    const std::uint8_t chn = p_.device.DataChannel();
    p_.modem.AddKvxCmd(chn, "%C", true, false);
    p_.modem.AddKvxCmd(chn, "D", true, false);
  }
  // What was handed to the modem now equals what it reported, so the dropped data is never
  // counted. CountTxEcho caps at intTxMax.
  conData_.intTxMax = conData_.intTxIst;
  p_.controls.StatusChanged();
}

void TConState::AddKvxUnlinkNow() {
  p_.modem.ClearTxData();
  // The unlink command names the ALE partner and is sent only while a call or link exists.
  if (conData_.bolAleCalling || conData_.bolAleLinked)
    p_.modem.AddKvxCmd(p_.device.DataChannel(), "%AD " + conData_.strHisCallAle, true, false);
  ChangeStatePro(mainProStep);
  p_.controls.StatusChanged();
}

void TConState::AddTxMax(int bytes) {
  if (bytes > 0) conData_.intTxMax += bytes;
}

void TConState::HardMirbakDisconnect() {
  LogOk(QStringLiteral("Hard MIRBAK disconnet carried out!"));
  p_.modem.ClearTxData();
  const std::uint8_t chn = p_.device.DataChannel();
  p_.modem.AddKvxCmd(chn, "%C", false, false);
  p_.modem.AddKvxCmd(chn, "#DD", false, false);
  conData_.intTxMax = conData_.intTxIst;
  AdvOk(QStringLiteral("Add pseudo disconnet link status..."));
  // The line imitates the modem's disconnect report, and SetDiscDataMirbak closes the record at
  // once instead of waiting for a report.
  p_.views.AddKvxText("\r(" + QByteArray::number(chn) + ") DISCONNECTED fm " + conData_.strHisCallPath + '\r',
                      rvsLinkStatus);
  SetDiscDataMirbak();
  p_.controls.StatusChanged();
}

void TConState::HardAleKill() {
  LogOk(QStringLiteral("Hard ALE kill carried out!"));
  // The kill command is sent only while an ALE call or link exists. SetUnlinkData then ends the
  // link's record regardless.
  if (conData_.bolAleCalling || conData_.bolAleLinked) p_.modem.AddKvxCmd(p_.device.DataChannel(), "%AK", true, false);
  SetUnlinkData();
  p_.controls.StatusChanged();
}

// ---- resets and endings ----

void TConState::ResetConData() {
  // Zeroing the time-out count here means a reset connection starts its no-operation time afresh.
  intCntConTimeOutTimer = 0;
  const TConData old = conData_;
  conData_ = TConData{};
  conData_.ctDir = old.ctDir;
  conData_.bolAleCalling = old.bolAleCalling;
  conData_.bolAleLinked = old.bolAleLinked;
  conData_.bolConnected = old.bolConnected;
  conData_.strHisCallAle = old.strHisCallAle;
  conData_.strMyCall = old.strMyCall;
  conData_.timGo = old.timGo;
  conData_.timEnd = old.timEnd;
  // The field no code writes keeps what it has.
  conData_.bytBinDefMode = old.bytBinDefMode;
  ResetRxSpeed();
  p_.controls.ResetProgress(true);
  // A reset during psCalling leaves that step in place; any other step goes idle.
  if (mainProStep != psCalling) ChangeStatePro(psIdle);
  bolSavKvxChov = false;
  dataMode_ = dmNormal;
  p_.modem.ClearTxData();
  astrSavRxLine.clear();
  astrSavTxLine.clear();
  p_.controls.SetHisCallCaption(QString());
  p_.transfer.ResetTransfer();
  // Runs last, on the kept kind. Example: ctOutAleMirbak with the ALE link still up becomes
  // ctOutAleOnly; without a link the kind becomes ctNil.
  SetAleConnectionFallBack();
  p_.controls.StatusChanged();
  AdvInfo(QStringLiteral("Reset MIRBAK connection data done."));
}

void TConState::SetAleConnectionFallBack() {
  AdvInfo(QStringLiteral("SetAleConnectionFallBack done."));
  if (conData_.bolAleLinked) {
    if (conData_.ctDir == ctOutAleMirbak) conData_.ctDir = ctOutAleOnly;
    else if (conData_.ctDir == ctInAleMirbak) conData_.ctDir = ctInAleOnly;
  } else {
    conData_.ctDir = ctNil;
  }
}

void TConState::ResetAleLinkData() {
  conData_.strHisCallAle.clear();
  conData_.bytDiscTry = 0;
  conData_.ctDir = ctNil;
  conData_.bolAleCalling = false;
  conData_.bolAleLinked = false;
  p_.controls.ResetProgress(false);
  // The psAleLinked step survives this reset; any other step goes idle.
  if (mainProStep != psAleLinked) ChangeStatePro(psIdle);
  // A file being received over the link has ended with it.
  p_.transfer.EndReceive();
  dataMode_ = dmNormal;
  p_.controls.SetHisCallCaption(QString());
  p_.controls.StatusChanged();
  AdvInfo(QStringLiteral("Reset ALE linked data done."));
}

void TConState::SetPeer(const QByteArray& callPath, const QByteArray& callOnly) {
  conData_.strHisCallPath = callPath;
  conData_.strHisCallOnly = callOnly;
  conData_.timGo = p_.clock.Now();
}

void TConState::ConnectionEstablished() {
  p_.controls.SetHisCallCaption(platform::FromCp1252(conData_.strHisCallOnly));
  conData_.bolConnected = true;
  ChangeStatePro(psConnectMsg);
  DoProStep();
}

void TConState::SetDiscDataMirbak() {
  AdvInfo(QStringLiteral("SetDiscDataMirbak..."));
  // A disconnect report with no call placed and no connection up (a
  // repeated report, or one that arrives while idle) has nothing to close.
  if (mainProStep == psIdle && !conData_.bolConnected && conData_.strHisCallOnly.isEmpty() && !KvxHfConnected()) return;
  p_.notices.HideUserInfo();
  p_.device.SetHfIdleSta(kIdlePollsAfterDisc);
  conData_.timEnd = p_.clock.Now();
  bool resultLogged = false;
  if (!conData_.strHisCallOnly.isEmpty()) {
    p_.log.SetLogWinOut(true);
    const QString path = HisCallPathText();
    if (conData_.bolConnected) {
      p_.sounds.PlayWave(13);
      // timGo is set by SetPeer. Without it the duration counts as 0 seconds.
      const qint64 secs = conData_.timGo.isValid() ? conData_.timGo.secsTo(conData_.timEnd) : 0;
      LogInfo(QStringLiteral("Disconnected from %1 (TX: %2 bytes / RX: %3 bytes / %4%5)")
                  .arg(path, QString::number(conData_.intTxIst), QString::number(conData_.intRxIst), HmsText(secs),
                       QString()));
      p_.transfer.LogTransferResult();
      resultLogged = true;
      p_.notices.ShowSmartConMsg(QStringLiteral("disonnected from"), path, QString());
    } else {
      p_.sounds.PlayWave(24);
      LogInfo(QStringLiteral("Called station %1 not available.").arg(path));
      p_.notices.ShowSmartConMsg(QStringLiteral("no response from"), path, QString());
    }
    p_.log.SetLogWinOut(false);
  }
  // The transfer result is logged exactly once, either in the connected branch or here.
  if (!resultLogged) p_.transfer.LogTransferResult();
  // ResetConData keeps bolConnected, so it is cleared explicitly at the end.
  ResetConData();
  ChangeStatePro(psIdle);
  DoProStep();
  p_.controls.StatusChanged();
  conData_.bolConnected = false;
}

void TConState::SetUnlinkData() {
  p_.notices.HideUserInfo();
  // Without an ALE partner, no sound, log line or notice is given.
  if (!conData_.strHisCallAle.isEmpty()) {
    p_.log.SetLogWinOut(true);
    const QString call = platform::FromCp1252(conData_.strHisCallAle);
    if (conData_.bolAleLinked) {
      p_.sounds.PlayWave(2);
      LogInfo(QStringLiteral("Unlinked from %1...").arg(call));
      p_.notices.ShowSmartConMsg(QStringLiteral("unlinked from"), call, QString());
    } else {
      p_.sounds.PlayWave(24);
      LogInfo(QStringLiteral("Called station %1 not available.").arg(call));
      p_.notices.ShowSmartConMsg(QStringLiteral("no response from"), call, QString());
    }
    p_.log.SetLogWinOut(false);
  }
  ResetAleLinkData();
  ChangeStatePro(psIdle);
  DoProStep();
  conData_.ctDir = ctNil;
  p_.controls.StatusChanged();
  conData_.bolAleCalling = false;
  conData_.bolAleLinked = false;
}

QByteArray TConState::GetSessionFooter() const {
  QByteArray footer = platform::ToCp1252(QStringLiteral("---[%1 %2]---[%3 de %4]")
                                             .arg(id_.prgName, id_.VersionText(), HisCallPathText(),
                                                  platform::FromCp1252(conData_.strMyCall)));
  // Example: a 45-byte footer gets 15 dashes to reach 60. A longer one is kept whole. The CR
  // follows in both cases.
  if (footer.size() < kFooterMin) footer.append(QByteArray(kFooterMin - footer.size(), '-'));
  return footer + '\r';
}

// ---- what happened on the connection ----

void TConState::HandshakeReceived(bool ourProduct) {
  conData_.bolServer = true;
  if (ourProduct) {
    conData_.bolSamePrg = true;
    conData_.int64Hash = TPeerProtocol::kSamePrgHash;
  }
}

void TConState::CountRxBytes(qsizetype bytes) {
  // The connection count is narrowed to 32 bits, while the speed count takes the full size.
  conData_.intRxIst += static_cast<qint32>(bytes);
  conData_.scdRx.intBytes += bytes;
}

void TConState::CountTxEcho(qsizetype bytes) {
  // Example: intTxIst 100, intTxMax 150 and an echo of 80 give 150, not 180.
  const qint64 sent = static_cast<qint64>(conData_.intTxIst) + bytes;
  conData_.intTxIst = static_cast<qint32>(sent < conData_.intTxMax ? sent : conData_.intTxMax);
}

void TConState::ResetRxSpeed() { ResetSpeedCalc(conData_.scdRx, p_.clock.Now()); }

void TConState::UpdateRxSpeed() { CalcSpeed(conData_.scdRx, p_.clock.Now()); }

void TConState::AleCallInProgress(const QByteArray& partner) {
  conData_.strHisCallAle = partner;
  conData_.bolAleCalling = true;
}

void TConState::AleLinkUp(const QByteArray& partner) {
  conData_.bolAleCalling = false;
  conData_.bolAleLinked = true;
  conData_.strHisCallAle = partner;
  // An ALE link with no kind set is taken as incoming ALE-only. The kind of our own call is kept.
  if (conData_.ctDir == ctNil) conData_.ctDir = ctInAleOnly;
}

// ---- timers ----

void TConState::timMainTimerTick() {
  // Only a connection counts idle seconds. The count saturates and acts only on the tick that
  // reaches kNoOperationSeconds, so each idle stretch times out once until RestartNoOperationTime
  // zeroes it.
  if (!conData_.bolConnected) {
    intCntConTimeOutTimer = 0;
    return;
  }
  if (intCntConTimeOutTimer < std::numeric_limits<int>::max()) ++intCntConTimeOutTimer;
  if (intCntConTimeOutTimer != kNoOperationSeconds) return;
  if (peer_ != nullptr) peer_->AddKvxAnsErr(2, QStringLiteral("No operation time out...\rAutomatically disconnected now!"), true);
  ChangeStatePro(psDiscMsg);
  DoProStep();
}

// ---------------------------------------------------------------------------
// The lines being assembled

void TConState::AppendToLine(QByteArray& line, char b) {
  line.append(b);
  // A byte beyond the limit is appended and cut off again, so the line keeps its first kLineMax
  // bytes.
  if (line.size() > TPeerProtocol::kLineMax) line.truncate(TPeerProtocol::kLineMax);
}

QByteArray TConState::TakeRxLine() {
  // The line is copied out before clearing, so the caller gets it whole and the next byte starts
  // an empty line.
  const QByteArray line = astrSavRxLine;
  astrSavRxLine.clear();
  return line;
}

QByteArray TConState::TakeTxLine() {
  const QByteArray line = astrSavTxLine;
  astrSavTxLine.clear();
  return line;
}

}  // namespace peer
