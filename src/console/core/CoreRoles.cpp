// The console core's answers to its own parts' roles.
#include "console/core/CoreRoles.h"

#include <QFileInfo>

#include "config/ale/AleSetupAccess.h"
#include "console/core/ConsoleCore.h"
#include "console/core/DevicePolicy.h"
#include "console/hostmode/KvxIdent.h"
#include "console/peer/MacroQueueOut.h"
#include "platform/Cp1252.h"

namespace app {

using TCoreSessionHost = TCoreRoles::TCoreSessionHost;
using TCoreHmDevice = TCoreRoles::TCoreHmDevice;
using TCorePeerDevice = TCoreRoles::TCorePeerDevice;
using TCorePeerMacros = TCoreRoles::TCorePeerMacros;
using TCoreRemoteScanHost = TCoreRoles::TCoreRemoteScanHost;
using TCoreModemTerminal = TCoreRoles::TCoreModemTerminal;

namespace {
// What a terminal start sends of `set`.
TSessionSettings SessionSettingsOf(const TSettings& set, const QString& appDir) {
  // Copies the station call, broadcast ID and answer switch from the settings and turns the four
  // integer levels into decimal text, so an intFska of 5 goes out as "5"; hasLevels is set true on
  // every call.
  TSessionSettings s;
  s.appDir = appDir;
  s.myCall = set.strMyCall;
  s.bcId = set.strMyBc;
  s.kvxAnsOn = set.bolKvxAnsOn;
  s.hasLevels = true;
  s.fska = QString::number(set.intFska);
  s.pska = QString::number(set.intPska);
  s.txd = QString::number(set.intKvxTxd);
  s.csd = QString::number(set.intCsd);
  return s;
}
}  // namespace

// ---- the modem session's host ----

std::optional<TLinkConfig> TCoreSessionHost::LinkConfig() const {
  // Builds the link from the saved settings and the core's current link kind; when that kind is
  // clNil there is no config.
  return app::LinkConfig(c_.settings_, c_.DeviceData.ComLan);
}

TSessionSettings TCoreSessionHost::SessionSettings() const {
  return SessionSettingsOf(c_.settings_, c_.strAppDir);
}

void TCoreSessionHost::RunSequence(const std::function<void()>& body) {
  // The close gate's run scope lives exactly as long as body() runs, and its destructor ends it
  // whether body returns or throws.
  TCloseGate::TRunScope sequence(c_.closeGate);
  body();
}

// Terminal initialisation: no connection and no ALE link are left over.
void TCoreSessionHost::ResetConnection() {
  // Terminal initialisation clears both the connection data and the ALE link data.
  c_.con.ResetConData();
  c_.con.ResetAleLinkData();
}

void TCoreSessionHost::CutTransfer() {
  // The result is logged only when the transfer reports one as due; otherwise nothing happens
  // here.
  if (c_.ft.ResultDue()) c_.ft.LogTransferResult();
}

void TCoreSessionHost::SetConnectionOwnCall(const QString& call) {
  // The connection keeps its own call as CP1252 text, so the QString is converted first.
  c_.con.SetOwnCall(platform::ToCp1252(call));
}

void TCoreSessionHost::ShowRadioControl(int radioTypeIndex, const QString& radioName) {
  // TrxLook turns the radio type index and the name into the look that the console view shows.
  c_.Views().console.ShowTrxLook(TrxLook(radioTypeIndex, radioName));
}

void TCoreSessionHost::SetRunState(bool running) { c_.SetRunState(running); }

void TCoreSessionHost::ChangeStatePro(TProStep step) { c_.ChangeStatePro(step); }

void TCoreSessionHost::SetDuplexMode() { c_.Views().console.SetDuplexMode(); }

void TCoreSessionHost::EnableRunControls() { c_.Views().console.EnableRunControls(true); }

void TCoreSessionHost::StopWatchdog() { c_.timWatchdog.stop(); }

// ---- device state ----

std::uint8_t TCoreHmDevice::DataChannel() const { return c_.DeviceData.bytDatChn; }

bool TCoreHmDevice::IsHalvikFamily() const { return IsHalvikModel(c_.DeviceData.bytKvxTyp); }

QString TCoreHmDevice::ModemTypeText() const { return c_.ModemTypeText(); }

bool TCoreHmDevice::HideKvxAns() const { return c_.session.HideKvxAns(); }

TDataMode TCoreHmDevice::DataMode() const { return c_.session.DataMode(); }

int TCoreHmDevice::TrxRecordsQueued() const { return c_.TrxRecordsQueued(); }

void TCoreHmDevice::StartWatchdog() { c_.timWatchdog.start(); }

void TCoreHmDevice::StopWatchdog() { c_.timWatchdog.stop(); }

qint64 TCoreHmDevice::NowMs() const {
  // The engine's waits (the link given up after 20 s without a good
  // answer) must not jump with the time of day.
  const TSessionClock& clock = c_.sessionClock;
  // Uses the steady millisecond source whenever one is set; only without it does this fall back to
  // UTC milliseconds since the epoch.
  return clock.steadyMs ? clock.steadyMs() : clock.utcNow().toMSecsSinceEpoch();
}

void TCoreHmDevice::ReleaseScanSwitch() { c_.remoteScan.ReleaseScan(); }

// ---- the peer session's device ----

std::uint8_t TCorePeerDevice::DataChannel() const { return c_.DeviceData.bytDatChn; }

// The modem counts as sending only while the engine's latest status gives the direction sdISS.
bool TCorePeerDevice::ModemIsSending() const { return c_.hm.KvxStatus().Dir == sdISS; }

bool TCorePeerDevice::QrgBusy() const { return c_.DeviceData.bolQrgBusy; }

bool TCorePeerDevice::LinkOpen() const { return c_.session.ComLanOpen(); }

bool TCorePeerDevice::HostModeRunning() const { return c_.HostModeRunning(); }

bool TCorePeerDevice::HostModeStopping() const { return c_.HostModeStopping(); }

bool TCorePeerDevice::AleSupport() const { return c_.DeviceData.bolAleSupport; }

bool TCorePeerDevice::AleSwitchOn() const {
  // Without an ALE setup from the session the switch reads as off; otherwise the setup's own AleOn
  // answers.
  const IAleSetupAccess* ale = c_.session.AleSetup();
  return ale != nullptr && ale->AleOn();
}

// The polls go straight to the engine's idle link-status poll count.
void TCorePeerDevice::SetHfIdleSta(int polls) { c_.hm.SetIdleLinkStatusPolls(polls); }

// ---- macro text files ----

bool TCorePeerMacros::MacroFileExists(const QString& fileName) const {
  // The name is joined to strAppDir as plain text, with no separator added between them.
  return QFileInfo::exists(c_.strAppDir + fileName);
}

void TCorePeerMacros::SendMacroFile(const QString& fileName) {
  if (!MacroFileExists(fileName)) {
    // A missing file becomes error answer 9050, which names only the file without its folders, and
    // nothing is sent.
    c_.peerSession.proto.AddKvxAnsErr(9050, QFileInfo(fileName).fileName(), true);
    return;
  }
  // The global ::SendMacroFile, not this member, reads the file, expands it with the core's macro
  // context and writes it through this queue, which feeds the engine with the core's hmDevice
  // role.
  TMacroQueueOut out(c_.hm, c_.roles_->hmDevice);
  ::SendMacroFile(c_.strAppDir + fileName, c_.MacroContext(), out);
}

// ---- the REMOTE and SCAN sequences' host ----

void TCoreRemoteScanHost::SetScanTimer(bool on) {
  // The scan timer runs only while REMOTE/SCAN asks for it; stopping an idle timer does no harm.
  if (on) {
    c_.timScan.start();
  } else {
    c_.timScan.stop();
  }
}

void TCoreRemoteScanHost::Info(const QString& text) { c_.AddLogInfo(text); }

void TCoreRemoteScanHost::Advice(const QString& text) { c_.AddLogAdvice(text); }

// Answers the saved settings' radio type index, not one the settings window is still editing.
int TCoreRemoteScanHost::RadioType() const { return c_.settings_.intTrxTyp; }

QString TCoreRemoteScanHost::ProgramDir() const { return c_.strAppDir; }

// ---- the settings window's modem terminal ----

void TCoreModemTerminal::InitialKvxTerminal(const TSettings& settings) {
  // The link kind as a settings load would choose it from these settings.
  const TComLan comLan = app::ComLanOf(settings, c_.DeviceData.ComLan);
  // Both the link and the session settings come from the settings passed in, not from the core's
  // loaded record. A link-kind value other than 0 or 1, such as 2, keeps the device's current
  // kind.
  c_.session.InitialKvxTerminal(
      TTerminalConfig{app::LinkConfig(settings, comLan), SessionSettingsOf(settings, c_.strAppDir)});
}

bool TCoreModemTerminal::ComLanOpen() const { return c_.session.ComLanOpen(); }

void TCoreModemTerminal::SendComLan(const QByteArray& data) { c_.session.SendComLan(data); }

void TCoreModemTerminal::DeinitialKvxTerminal() { c_.session.DeinitialKvxTerminal(); }

TModemIdent TCoreModemTerminal::ModemIdent() const {
  const TDeviceData& d = c_.DeviceData;
  // Brace initialisation fills TModemIdent in member order: type, serial number, BIOS, firmware,
  // call and broadcast ID.
  return {d.astrKvxTyp, d.astrKvxSerNr, d.astrKvxBiosVer, d.astrKvxFirmVer, d.astrMyCall, d.astrBcId};
}

void TCoreModemTerminal::LogInfo(const QString& text) { c_.AddLogInfo(text); }

void TCoreModemTerminal::LogOk(const QString& text) { c_.AddLogOk(text); }

void TCoreModemTerminal::LogError(const QString& text) { c_.AddLogError(text); }

}  // namespace app
