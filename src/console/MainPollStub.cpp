// A stand-in for the host-mode poll loop until the host-mode engine lands.
// It polls nothing and sends no queued command: it only serves the stop
// request (de-initialise host mode, leave it, de-initialise the terminal)
// and a link that went away while host mode ran.
#include <QTimer>

#include "console/Main.h"
#include "platform/Cp1252.h"

void TfrmMain::StartPollHostmode() {
  StopPollHostmode();
  thdPollHostMode = new QTimer(this);
  thdPollHostMode->setInterval(200);
  connect(thdPollHostMode, &QTimer::timeout, this, [this] {
    try {
      hmDoPollHostmode();
    } catch (const std::exception& e) {
      AddLogError(QString::fromLocal8Bit(e.what()));
    }
  });
  thdPollHostMode->start();
}

void TfrmMain::StopPollHostmode() {
  if (thdPollHostMode == nullptr) return;
  thdPollHostMode->stop();
  thdPollHostMode->deleteLater();
  thdPollHostMode = nullptr;
}

void TfrmMain::hmDoPollHostmode() {
  if (HmData.bolPollExecute) return;
  HmData.bolPollExecute = true;
  const QString modem = platform::FromCp1252(DeviceData.astrModemTyp);
  if (!bolKvxConLost && !ComLanOpen()) {
    AddLogError(QStringLiteral("Lost %1 connection...").arg(modem));
    bolKvxConLost = true;
  }
  if (bolKvxConLost) bytPollActState = 2;
  if (bytPollActState == 3) {
    if (bolForceDeini) bytPollActState = 1;
    else if (bolDeiniRun) bytPollActState = 2;
  }
  switch (bytPollActState) {
    case 1:
      AddLogInfo(QStringLiteral("Deinitialize %1 CRC Hostmode parameters...").arg(modem));
      SendHmFrame(0, true, "@d 0");
      SendHmFrame(0, true, "MN");
      bolDeiniRun = true;
      bolForceDeini = false;
      bytPollActState = 3;
      break;
    case 2:
      timWatchdog.stop();
      HmData.bolPollExecute = false;
      StopPollHostmode();
      HmData.bolPollFast = false;
      SendHmFrame(0, true, "JHOST0");
      timWatchdog.stop();
      SendComLan("\x1b\r");
      SendComLan("\x1b\r");
      DeinitialKvxTerminal();
      bytPollNextState = 0;
      return;
    default:
      break;
  }
  HmData.bolPollExecute = false;
}
