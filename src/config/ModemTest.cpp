#include "config/ModemTest.h"

#include <exception>

#include "foundation/MyTools.h"
#include "platform/Cp1252.h"

namespace {
constexpr int kTickMs = 500;
constexpr int kAutoStopTicks = 20;  // ten seconds after the level was sent

QByteArray TransmitCommand(TTestMode mode) { return mode == TTestMode::Fska ? "U 1" : "U 3"; }
QByteArray LevelCommand(TTestMode mode) { return mode == TTestMode::Fska ? "FSKA " : "PSKA "; }
TTestMode Other(TTestMode mode) { return mode == TTestMode::Fska ? TTestMode::Pska : TTestMode::Fska; }
}  // namespace

TModemTest::TModemTest(IModemTerminal& terminal, IModemTestView& view, const QString& appDir, TTimerSource timers)
    : terminal_(terminal), view_(view), strAppDir(appDir), timTx(timers()) {
  timTx->SetInterval(kTickMs);
  timTx->OnTimer = [this] { timTxTimer(); };
}

TModemTest::~TModemTest() { timTx->Stop(); }

bool TModemTest::SwitchEnabled(TTestMode mode) const {
  // Only one test at a time, and nothing starts while a sequence waits.
  return !Busy() && !On(Other(mode));
}

bool TModemTest::InfoButtonsEnabled() const { return !Busy() && !bolFskaOn && !bolPskaOn; }

void TModemTest::Send(const QByteArray& command) { terminal_.SendComLan('\x1b' + command + '\r'); }

void TModemTest::EndBusy() {
  --intBusy;
  view_.Refresh();
  if (!Busy() && OnIdle) OnIdle();
}

void TModemTest::SwitchClick(TTestMode mode, bool down) {
  // A click the state does not allow (a stale event) changes nothing.
  if (Busy() || down == On(mode) || (down && On(Other(mode)))) {
    view_.Refresh();
    return;
  }
  if (down)
    TurnOn(mode);
  else
    TurnOff(mode);
}

void TModemTest::TurnOn(TTestMode mode) {
  ++intBusy;
  OnFlag(mode) = true;
  view_.Refresh();
  // A test starts afresh whatever the last one left behind.
  timTx->Stop();
  intTxTime = 0;
  bolNewTx = false;
  bool started = true;
  try {
    terminal_.InitialKvxTerminal(view_.CurrentSettings());
  } catch (const std::exception& e) {
    // A start that broke off half-way keys nothing.
    terminal_.LogError(QString::fromLocal8Bit(e.what()));
    started = false;
  }
  if (started && terminal_.ComLanOpen()) {
    view_.FocusLevel(mode);
    Send("ST 0");
    Send(TransmitCommand(mode));
    bolNewTx = true;
    timTx->Start();
    EndBusy();
  } else {
    // No modem: the switch goes back off at once, nothing is sent.
    TurnOff(mode);
    EndBusy();
  }
}

void TModemTest::TurnOff(TTestMode mode) {
  ++intBusy;
  OnFlag(mode) = false;
  view_.Refresh();
  // The tick ends with the test, also when the link has gone meanwhile.
  timTx->Stop();
  if (terminal_.ComLanOpen()) Send("DD");
  try {
    terminal_.DeinitialKvxTerminal();
  } catch (const std::exception& e) {
    terminal_.LogError(QString::fromLocal8Bit(e.what()));
  }
  EndBusy();
}

void TModemTest::SendLevel(TTestMode mode) {
  Send(LevelCommand(mode) + QByteArray::number(view_.Level(mode)));
  bolNewTx = false;
  intTxTime = 0;
}

void TModemTest::LevelChanged() { bolNewTx = timTx->IsActive(); }

void TModemTest::timTxTimer() {
  ++intTxTime;
  if (bolFskaOn && intTxTime >= kAutoStopTicks) {
    TurnOff(TTestMode::Fska);
    intTxTime = 0;
    return;
  }
  if (bolNewTx && bolFskaOn) SendLevel(TTestMode::Fska);
  if (intTxTime >= kAutoStopTicks && bolPskaOn) {
    TurnOff(TTestMode::Pska);
    intTxTime = 0;
  } else if (bolNewTx && bolPskaOn) {
    SendLevel(TTestMode::Pska);
  }
}

void TModemTest::CloseQuery() {
  if (bolFskaOn) TurnOff(TTestMode::Fska);
  if (bolPskaOn) TurnOff(TTestMode::Pska);
}

QByteArray TModemTest::ModemInfoText(const TModemIdent& ident, const TSettings& settings) {
  // The serial device as configured, also when the link is a LAN link.
  const QString port = settings.KvxDevicePath();
  QByteArray text;
  text += "Modem: " + ident.model + " (" + ident.serial + ")\r\n";
  text += "PORT: " + platform::ToCp1252(port) + " / " + QByteArray::number(settings.KvxBaudRate()) + " baud\r\n";
  text += "BIOS: " + ident.bios + "\r\n";
  text += "FIRM: " + ident.firmware + "\r\n";
  text += "CALL: " + ident.myCall + "\r\n";
  text += "BCAST: " + ident.bcId + "\r\n";
  return text;
}

void TModemTest::CopyModemInfo() {
  if (!InfoButtonsEnabled()) return;
  ++intBusy;
  view_.Refresh();
  try {
    terminal_.LogInfo(QStringLiteral("Read modem information..."));
    const TSettings settings = view_.CurrentSettings();
    terminal_.InitialKvxTerminal(settings);
    if (terminal_.ComLanOpen()) {
      const QByteArray text = ModemInfoText(terminal_.ModemIdent(), settings);
      view_.CopyToClipboard(platform::FromCp1252(text));
      QString fileError;
      try {
        // One byte per character: the Windows-1252 bytes as they are.
        WriteCharsToFile(QString::fromLatin1(text), ModemInfoFileName());
      } catch (const std::exception& e) {
        fileError = QString::fromLocal8Bit(e.what());
      }
      // The modem goes back to its normal state whatever the file did.
      terminal_.DeinitialKvxTerminal();
      if (fileError.isEmpty()) {
        terminal_.LogOk(QStringLiteral("Modem information copied to a file and clipboard..."));
        view_.ShowInfo(QStringLiteral("Modem information copied to a file and clipboard."));
      } else {
        terminal_.LogError(fileError);
        view_.ShowError(fileError);
      }
    } else {
      terminal_.LogError(QStringLiteral("Modem information not found!"));
      view_.ShowError(QStringLiteral("Modem information not found!"));
    }
  } catch (const std::exception& e) {
    const QString text = QString::fromLocal8Bit(e.what());
    terminal_.LogError(text);
    if (terminal_.ComLanOpen()) {
      try {
        terminal_.DeinitialKvxTerminal();
      } catch (const std::exception&) {
      }
    }
    view_.ShowError(text);
  }
  EndBusy();
}
