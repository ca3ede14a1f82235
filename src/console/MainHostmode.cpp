// Host-mode frames and queues of the main window, and the window's answers
// to the host-mode engine's hooks.  The protocol itself lives in hostmode/.
#include "console/MainHostmode.h"

#include <QApplication>

#include "config/Setup.h"
#include "console/Forms.h"
#include "console/Main.h"
#include "console/views/CmdAns.h"
#include "foundation/MyJson.h"
#include "foundation/MyTools.h"
#include "platform/Cp1252.h"

void TfrmMain::SendHmFrame(std::uint8_t chn, bool bolCmd, const QByteArray& astrData) {
  hm.SendHmFrame(chn, bolCmd, astrData);
}

void TfrmMain::AddKvxCmd(std::uint8_t bytPort, const QByteArray& astrCmd, bool bolWinOut, bool bolWinAns) {
  hm.AddKvxCmd(bytPort, astrCmd, bolWinOut, bolWinAns);
}

void TfrmMain::AddKvxData(std::uint8_t bytPort, const QByteArray& astrData) { hm.AddKvxData(bytPort, astrData); }

void TfrmMain::AddKvxStr(const QByteArray& astrData) { hm.AddKvxStr(astrData); }

// ---- IHmHost ----

void THmMainHost::SendComLan(const QByteArray& data) { m_.SendComLan(data); }

// The window has no link closing of its own yet; the link layer provides it.
void THmMainHost::CloseComLan() {}

bool THmMainHost::HmLogOn() const { return frmSetup != nullptr && m_.lobOutHm; }

bool THmMainHost::AdvLogOn() const { return frmSetup != nullptr && frmSetup->bolAdvLogOn; }

void THmMainHost::AddLogLine(int kind, const QString& text, bool noList) { m_.AddLogLine(kind, text, noList); }

void THmMainHost::Beep() { QApplication::beep(); }

void THmMainHost::ShowErrorBox(const QString& text) { ::ShowErrorBox(text); }

bool THmMainHost::PrgAnsOn() const { return frmSetup != nullptr && frmSetup->bolPrgAnsOn; }

void THmMainHost::StartWatchdog() { m_.timWatchdog.start(); }

void THmMainHost::StopWatchdog() { m_.timWatchdog.stop(); }

// Status lamps, debug panel and views are not part of the window yet.
void THmMainHost::UpdateStatus() {}
void THmMainHost::DebugSwitchesChanged() {}

void THmMainHost::ShowNewInfo(const QByteArray& text) {
  if (frmCmdAns != nullptr) frmCmdAns->ShowNewInfo(text);
}

void THmMainHost::AddKvxText(const QByteArray&, int) {}
void THmMainHost::AddMonitorText(const QString&) {}
void THmMainHost::SetStatusLabels(const QString&, const QString&) {}
void THmMainHost::SetLinkStatusLabel(const QString&) {}

std::uint8_t THmMainHost::DataChannel() const { return m_.DeviceData.bytDatChn; }

bool THmMainHost::IsHalvikFamily() const { return m_.DeviceData.bytKvxTyp == 7 || m_.DeviceData.bytKvxTyp == 8; }

QString THmMainHost::ModemTypeText() const { return platform::FromCp1252(m_.DeviceData.astrModemTyp); }

bool THmMainHost::HideKvxAns() const { return frmSetup == nullptr || !frmSetup->bolKvxAnsOn; }

TDataMode THmMainHost::DataMode() const { return m_.dmMain; }

TProStep THmMainHost::ProStep() const { return m_.ProStep; }

// The connection record keeps no transmit count yet.
void THmMainHost::AddTxMax(int) {}
// No changeover or scanner switch in the window yet.
void THmMainHost::PollPendingChangeover() {}
void THmMainHost::ReleaseScanSwitch() {}
// Provided by the start and stop sequence.
void THmMainHost::DeinitialKvxTerminal() {}

// Radio control is off in this build: no radio-control records are queued.
int THmMainHost::TrxRecordsQueued() const { return 0; }

// The terminal receiver, peer protocol and file transfer are not part of
// the window yet.
void THmMainHost::DoDataChnRx(const QByteArray&) {}
void THmMainHost::DoBinTx(const QByteArray&) {}

void THmMainHost::CollectAleStatus(const QByteArray& text) {
  if (m_.jsonAleStatus) m_.jsonAleStatus->CollectData(platform::FromCp1252(text));
}

// ---- IHmConnection ----

TConType THmMainHost::ConnectionKind() const { return m_.conData.ConType; }

void THmMainHost::SetConnectionKind(TConType kind) { m_.conData.ConType = kind; }

// The connection record's reset belongs to call control.
void THmMainHost::ResetConData() {}

void THmMainHost::SetBroadcast(bool broadcast) { m_.conData.bolBroadcast = broadcast; }

void THmMainHost::SetPeer(const QByteArray& callPath, const QByteArray& callOnly) {
  m_.conData.strHisCall = platform::FromCp1252(callPath);
  m_.conData.strHisCallBare = platform::FromCp1252(callOnly);
  m_.conData.tdtStart = QDateTime::currentDateTime();
}

void THmMainHost::SetLogWinOut(bool on) { m_.bolLogWinOut = on; }

void THmMainHost::ShowUserInfo(const QString&, THmGlow) {}

void THmMainHost::ShowSmartConMsg(const QString& message, const QString& call, const QString& qrg) {
  m_.ShowSmartConMsg(message, call, qrg);
}

void THmMainHost::PlayWave(int event) { m_.PlayWave(event); }

void THmMainHost::ConnectionEstablished() {
  m_.conData.bolConnected = true;
  m_.ChangeStatePro(psConnectMsg);
}

void THmMainHost::SetDiscDataMirbak() {}

void THmMainHost::RefreshProState() { m_.ChangeStatePro(m_.ProStep); }
