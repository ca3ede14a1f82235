// The main window as the modem session's host: the settings a start takes
// (link configuration and start values, read from the settings record) and
// the window state the session changes.
#include <QLabel>

#include "console/Main.h"
#include "console/app/DevicePolicy.h"
#include "platform/Cp1252.h"

std::optional<TLinkConfig> TMainSessionHost::LinkConfig() const {
  return app::LinkConfig(m_.Settings, m_.DeviceData.ComLan);
}

TSessionSettings TMainSessionHost::SessionSettings() const {
  const TSettings& set = m_.Settings;
  TSessionSettings s;
  s.appDir = m_.strAppDir;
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

void TMainSessionHost::RunSequence(const std::function<void()>& body) {
  TCloseGate::TRunScope sequence(m_.closeGate);
  body();
}

// Terminal initialisation: no connection and no ALE link are left over.
void TMainSessionHost::ResetConnection() {
  m_.con.ResetConData();
  m_.con.ResetAleLinkData();
}

void TMainSessionHost::SetConnectionOwnCall(const QString& call) {
  m_.con.conData.strMyCall = platform::ToCp1252(call);
}

void TMainSessionHost::SetTrxStatus(const QString& text) { m_.lblTrxStatus->setText(text); }

void TMainSessionHost::SetRunState(bool running) { m_.SetRunState(running); }

void TMainSessionHost::ChangeStatePro(TProStep step) { m_.ChangeStatePro(step); }

void TMainSessionHost::SetDuplexMode() { m_.SetDuplexMode(); }

void TMainSessionHost::EnableRunControls() {
  m_.mbtnConKvx->setEnabled(true);
  m_.mbtnSetup->setEnabled(true);
}

void TMainSessionHost::StopWatchdog() { m_.timWatchdog.stop(); }
