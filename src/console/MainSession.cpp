// The main window as the modem session's host: the settings a start takes
// (link configuration and start values, read from the settings window) and
// the window state the session changes.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "config/Setup.h"
#include "console/Forms.h"
#include "console/Main.h"

std::optional<TLinkConfig> TMainSessionHost::LinkConfig() const {
  if (m_.DeviceData.ComLan == clNil) return std::nullopt;
  TLinkConfig config;
  config.kind = m_.DeviceData.ComLan == clLan ? TLinkKind::Lan : TLinkKind::Serial;
  // Terminal mode runs with the handshake; host mode reopens without it.
  config.softwareHandshake = true;
  if (frmSetup != nullptr) {
    // KVX/KvxDevice, else /dev/ttyS<port-1>.
    const QString device = frmSetup->aedtKvxDevice->currentText().trimmed();
    config.devicePath =
        device.isEmpty() ? QStringLiteral("/dev/ttyS%1").arg(frmSetup->asedtKvxPort->value() - 1) : device;
    config.baud = frmSetup->mfcbxKvxBaud->currentText().toInt();
    config.host = frmSetup->aedtKvxIp->text().trimmed();
    config.port = static_cast<quint16>(frmSetup->asedtKvxIpPort->value());
  }
  return config;
}

TSessionSettings TMainSessionHost::SessionSettings() const {
  TSessionSettings s;
  s.appDir = m_.strAppDir;
  if (frmSetup == nullptr) return s;
  s.myCall = frmSetup->aedtKvxMyCall->text();
  s.bcId = frmSetup->aedtBC->text();
  s.kvxAnsOn = frmSetup->bolKvxAnsOn;
  s.hasLevels = true;
  s.fska = frmSetup->asedtFska->text();
  s.pska = frmSetup->asedtPska->text();
  s.txd = frmSetup->asedtKvxTxd->text();
  s.csd = frmSetup->asedtCsd->text();
  return s;
}

void TMainSessionHost::RunSequence(const std::function<void()>& body) {
  if (m_.bolRunBusy) {
    body();
    return;
  }
  m_.bolRunBusy = true;
  struct Finish {
    TfrmMain& m;
    ~Finish() { m.FinishRunSequence(); }
  } finish{m_};
  body();
}

void TMainSessionHost::ResetConnection() { m_.conData = TConData{}; }

void TMainSessionHost::SetConnectionOwnCall(const QString& call) { m_.conData.strMyCall = call; }

void TMainSessionHost::SetTrxStatus(const QString& text) { m_.lblTrxStatus->setText(text); }

void TMainSessionHost::SetRunState(bool running) { m_.SetRunState(running); }

void TMainSessionHost::ChangeStatePro(TProStep step) { m_.ChangeStatePro(step); }

void TMainSessionHost::SetDuplexMode() { m_.SetDuplexMode(); }

void TMainSessionHost::EnableRunControls() {
  m_.mbtnConKvx->setEnabled(true);
  m_.mbtnSetup->setEnabled(true);
}

void TMainSessionHost::StopWatchdog() { m_.timWatchdog.stop(); }
