// The main window's answers to the connection state and the peer protocol.
// The connection logic itself lives in peer/.
#include "console/MainPeer.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include "config/ale/SharedSetupAle.h"
#include "console/Main.h"
#include "console/core/ProgramName.h"
#include "console/peer/MacroQueueOut.h"
#include "console/peer/Macros.h"
#include "foundation/MyRvTools.h"
#include "foundation/controls/GlowPaint.h"
#include "foundation/controls/MyMsgDialog.h"
#include "foundation/controls/MyProgressBar.h"
#include "platform/Cp1252.h"
#include "platform/Platform.h"


// The version is fixed at build time by the BREN_VERSION macro; the other fields keep their
// defaults.
peer::TPeerIdentity TfrmMain::PeerIdentity() {
  peer::TPeerIdentity id;
  id.prgName = GetPrgName();
  id.fileVersion = QStringLiteral(BREN_VERSION);
  return id;
}

QString TfrmMain::ProgramFolder() { return platform::ApplicationDir(); }

// ---- modem ----

void TMainPeerModem::AddKvxCmd(std::uint8_t port, const QByteArray& cmd, bool echo, bool answerWindow) {
  m_.hm.AddKvxCmd(port, cmd, echo, answerWindow);
}

void TMainPeerModem::AddKvxData(std::uint8_t port, const QByteArray& data) { m_.hm.AddKvxData(port, data); }

void TMainPeerModem::AddKvxDataItems(std::uint8_t port, const QList<QByteArray>& items) {
  // The items go straight into the engine's queues, bypassing hm.AddKvxData.
  m_.hm.queues.AddKvxDataItems(port, items);
}

void TMainPeerModem::ClearTxData() { m_.hm.queues.ClearData(); }

std::uint8_t TMainPeerDevice::DataChannel() const { return m_.DeviceData.bytDatChn; }

// The modem counts as sending only while the dispatcher's last status direction is sdISS.
bool TMainPeerDevice::ModemIsSending() const { return m_.hm.disp.KvxStatus.Dir == sdISS; }

bool TMainPeerDevice::QrgBusy() const { return m_.DeviceData.bolQrgBusy; }

// This asks the session object, not TfrmMain::ComLanOpen.
bool TMainPeerDevice::LinkOpen() const { return m_.session.ComLanOpen(); }

bool TMainPeerDevice::AleSupport() const { return m_.DeviceData.bolAleSupport; }

// The idle poll count is written straight into the poll state of the host-mode engine.
void TMainPeerDevice::SetHfIdleSta(int polls) { m_.hm.poll.intHfIdleSta = polls; }

// ---- logs and views ----

void TMainPeerLog::AddLogLine(logfmt::TLogKind kind, const QString& text) {
  // noList is false, so every peer log line also reaches the event list.
  m_.AddLogLine(kind, text, false);
}

bool TMainPeerLog::AdvLogOn() const { return m_.Settings.bolAdvLogOn; }

void TMainPeerLog::SetLogWinOut(bool on) { m_.bolLogWinOut = on; }

void TMainPeerViews::AddKvxText(const QByteArray& text, TRvTextStyleNo style) {
  // A paragraph index of -1 is passed to RvAddText for each append.
  int para = -1;
  RvAddText(m_.rvKvx, text, style, para);
}

void TMainPeerViews::AddDuplexText(const QByteArray& text, TRvTextStyleNo style) {
  int para = -1;
  RvAddText(m_.rvDuplex, text, style, para);
}

bool TMainPeerViews::DuplexOn() const { return m_.mbtnDuplex->Down(); }

bool TMainPeerTerminal::RecKvxAns() const { return m_.session.bolRecKvxAns; }

void TMainPeerTerminal::AddKvxAnswer(const QByteArray& line) {
  // Each answer line is converted from CP1252 and appended to the session's answer list.
  m_.session.strlKvxAnswer << platform::FromCp1252(line);
}

bool TMainPeerTerminal::HideKvxAns() const { return m_.session.bolHideKvxAns; }

// ---- notices ----

void TMainPeerNotices::ShowSmartConMsg(const QString& message, const QString& call, const QString& qrg) {
  m_.ShowSmartConMsg(message, call, qrg);
}

void TMainPeerNotices::PlayWave(int event) { m_.PlayWave(event); }

// Red maps to gsRed and any other glow to gsGreen. The border is cleared before the caption is set
// and the panel shown.
void TMainPeerNotices::ShowUserInfo(const QString& text, THmGlow glow) {
  TMyPanel* p = m_.mpnlUserInfo;
  SetGlowColor(p, glow == THmGlow::Red ? gsRed : gsGreen);
  p->SetPaintBorder({});
  p->SetCaption(text);
  p->setVisible(true);
}

void TMainPeerNotices::HideUserInfo() { m_.mpnlUserInfo->setVisible(false); }

// Only mrYes counts as consent; any other dialog result reads as no.
bool TMainPeerNotices::MsgConfirm(const QString& text) { return MyMsgShow(text, mmConfirm) == mrYes; }

void TMainPeerNotices::MsgInfo(const QString& text) { MyMsgShow(text, mmInfo); }

// ---- call controls ----

void TMainCallControls::ShowCallControls(const peer::TCallControls& controls) { m_.ShowCallControls(controls); }

void TMainCallControls::SetHisCallCaption(const QString& text) { m_.mpnlHisCall->SetCaption(text); }

void TMainCallControls::ResetProgress(bool position) {
  // The glow is always reset, but the bar goes back to zero only when position is true.
  SetGlowColor(m_.mpbMain, gsWhiteOn);
  if (position) m_.mpbMain->SetPosition(0);
}

void TMainCallControls::UpdateStatus() { m_.UpdateStatus(); }

QString TMainCallControls::HisCallText() const { return m_.aedtHisCall->text(); }

void TMainCallControls::SetHisCallText(const QString& text) { m_.aedtHisCall->setText(text); }

QString TMainCallControls::AmdMessage() const { return m_.aedtAmdMsg->text(); }

bool TMainCallControls::AleSwitchOn() const {
  // This stays false while the shared ALE setup form or its switch does not exist.
  return frmSharedSetupAle != nullptr && frmSharedSetupAle->mbtnAleOn != nullptr &&
         frmSharedSetupAle->mbtnAleOn->isChecked();
}

bool TMainCallControls::AleOnlyDown() const { return m_.mbtnAleOnly->Down(); }

// ---- macro text files ----

bool TMainPeerMacros::MacroFileExists(const QString& fileName) const {
  // The file name is taken relative to strAppDir.
  return QFileInfo::exists(m_.strAppDir + fileName);
}

void TMainPeerMacros::SendMacroFile(const QString& fileName) {
  // A missing file is reported as answer error 9050, with only the bare file name, and nothing is
  // sent.
  if (!MacroFileExists(fileName)) {
    m_.peerSession.proto.AddKvxAnsErr(9050, QFileInfo(fileName).fileName(), true);
    return;
  }
  // The :: qualifier reaches the free SendMacroFile rather than this member of the same name; the
  // expanded lines go out through a TMacroQueueOut built over hm and hmDevice.
  TMacroQueueOut out(m_.hm, m_.hmDevice);
  ::SendMacroFile(m_.strAppDir + fileName, m_.MacroContext(), out);
}
