// Host-mode frames and queues of the main window, and the window's answers
// to the host-mode engine's hooks.  The protocol itself lives in hostmode/.
#include "console/MainHostmode.h"

#include <QApplication>
#include <QLabel>

#include "console/Forms.h"
#include "console/Main.h"
#include "console/views/CmdAns.h"
#include "foundation/MyJson.h"
#include "foundation/MyRvTools.h"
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

void THmMainHost::CloseComLan() { m_.CloseComLan(); }

bool THmMainHost::HmLogOn() const { return m_.lobOutHm; }

bool THmMainHost::AdvLogOn() const { return m_.Settings.bolAdvLogOn; }

void THmMainHost::AddLogLine(int kind, const QString& text, bool noList) { m_.AddLogLine(kind, text, noList); }

void THmMainHost::Beep() { QApplication::beep(); }

void THmMainHost::ShowErrorBox(const QString& text) { ::ShowErrorBox(text); }

bool THmMainHost::PrgAnsOn() const { return m_.Settings.bolPrgAnsOn; }

void THmMainHost::StartWatchdog() { m_.timWatchdog.start(); }

void THmMainHost::StopWatchdog() { m_.timWatchdog.stop(); }

// The status lamps and panels will redraw from the engine's state here.
void THmMainHost::UpdateStatus() {}
// The debug panel's error-injection switches will show their state here.
void THmMainHost::DebugSwitchesChanged() {}

void THmMainHost::ShowNewInfo(const QByteArray& text) {
  if (frmCmdAns != nullptr) frmCmdAns->ShowNewInfo(text);
}

void THmMainHost::AddKvxText(const QByteArray& text, int style) {
  int para = -1;
  RvAddText(m_.rvKvx, text, style, para);
}

void THmMainHost::AddMonitorText(const QString& text) {
  int para = -1;
  RvAddText(m_.rvMon, text, rvsNormal, para);
}

// lblStatus sits on the debug panel, which will show `status`.
void THmMainHost::SetStatusLabels(const QString&, const QString& sta) {
  if (m_.lblSta != nullptr) m_.lblSta->setText(sta);
}
// lblLinkStatus sits on the debug panel, which will show the link status.
void THmMainHost::SetLinkStatusLabel(const QString&) {}

std::uint8_t THmMainHost::DataChannel() const { return m_.DeviceData.bytDatChn; }

bool THmMainHost::IsHalvikFamily() const { return m_.DeviceData.bytKvxTyp == 7 || m_.DeviceData.bytKvxTyp == 8; }

QString THmMainHost::ModemTypeText() const { return platform::FromCp1252(m_.DeviceData.astrModemTyp); }

bool THmMainHost::HideKvxAns() const { return m_.bolHideKvxAns; }

TDataMode THmMainHost::DataMode() const { return m_.dmMain; }

TProStep THmMainHost::ProStep() const { return m_.ProStep; }

// Call control will count the bytes sent in the connection here.
void THmMainHost::AddTxMax(int) {}
// Call control will give a pending changeover another try here.
void THmMainHost::PollPendingChangeover() {}
// The hidden scanner switch of the window will be released here.
void THmMainHost::ReleaseScanSwitch() {}

void THmMainHost::DeinitialKvxTerminal() { m_.DeinitialKvxTerminal(); }

// Radio control is off in this build: no radio-control records are queued.
int THmMainHost::TrxRecordsQueued() const { return 0; }

void THmMainHost::DoDataChnRx(const QByteArray& data) { m_.DoDataChnRx(data); }
// The file transfer will count and show the modem's echo here.
void THmMainHost::DoBinTx(const QByteArray&) {}

void THmMainHost::CollectAleStatus(const QByteArray& text) {
  if (m_.jsonAleStatus) m_.jsonAleStatus->CollectData(platform::FromCp1252(text));
}

// ---- IHmConnection ----

TConType THmMainHost::ConnectionKind() const { return m_.conData.ConType; }

void THmMainHost::SetConnectionKind(TConType kind) { m_.conData.ConType = kind; }

// Call control will reset the connection record here.
void THmMainHost::ResetConData() {}

void THmMainHost::SetBroadcast(bool broadcast) { m_.conData.bolBroadcast = broadcast; }

void THmMainHost::SetPeer(const QByteArray& callPath, const QByteArray& callOnly) {
  m_.conData.strHisCall = platform::FromCp1252(callPath);
  m_.conData.strHisCallBare = platform::FromCp1252(callOnly);
  m_.conData.tdtStart = QDateTime::currentDateTime();
}

void THmMainHost::SetLogWinOut(bool on) { m_.bolLogWinOut = on; }

// Call control's user-info panel will show the broadcast notes here.
void THmMainHost::ShowUserInfo(const QString&, THmGlow) {}

void THmMainHost::ShowSmartConMsg(const QString& message, const QString& call, const QString& qrg) {
  m_.ShowSmartConMsg(message, call, qrg);
}

void THmMainHost::PlayWave(int event) { m_.PlayWave(event); }

// Call control will also show the peer panel and run the step's action
// (handshake line and welcome text) here.
void THmMainHost::ConnectionEstablished() {
  m_.conData.bolConnected = true;
  m_.ChangeStatePro(psConnectMsg);
}

// Call control will handle the end of the connection here.
void THmMainHost::SetDiscDataMirbak() {}

void THmMainHost::RefreshProState() { m_.ChangeStatePro(m_.ProStep); }
