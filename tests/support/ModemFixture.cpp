#include "support/ModemFixture.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QSpinBox>

#include "config/Setup.h"
#include "console/Forms.h"
#include "console/Main.h"
#include "platform/Platform.h"

void ModemFormsFixture::TearDown() {
  FormsFixture::TearDown();
  emu_.reset();
}

void ModemFormsFixture::StartWithEmulator(ModemEmulator::Transport transport, const QStringList& args) {
  StartWithEmulator(std::make_unique<ModemEmulator>(transport), args);
}

void ModemFormsFixture::StartWithEmulator(std::unique_ptr<ModemEmulator> emulator, const QStringList& args) {
  emu_ = std::move(emulator);
  ASSERT_TRUE(emu_->Start()) << emu_->ErrorText().toStdString();
  CreateForms(args);
  PointSettingsAtEmulator();
}

void ModemFormsFixture::PointSettingsAtEmulator() {
  frmMain->Settings.strMyCall = QStringLiteral("DL1ABC");
  if (emu_->transport() == ModemEmulator::Transport::Pty) {
    frmMain->Settings.intComLan = 0;
    frmMain->Settings.strKvxDevice = emu_->DevicePath();
    frmMain->DeviceData.ComLan = clCom;
  } else {
    frmMain->Settings.intComLan = 1;
    frmMain->Settings.strKvxIp = QStringLiteral("127.0.0.1");
    frmMain->Settings.intKvxIpPort = emu_->Port();
    frmMain->DeviceData.ComLan = clLan;
  }
}

QStringList ModemFormsFixture::LogLines() const {
  QStringList out;
  for (const QString& line : ReadFile(QStringLiteral("log/Program.log")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
    // "(dd.mm.yy - hh:nn:ss:zzz) " is 26 characters.
    out << line.mid(26);
  }
  return out;
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    platform::RunEventsFor(10);
  }
  return true;
}

bool ModemFormsFixture::WaitStopped(int timeoutMs) {
  return WaitUntil([] { return !frmMain->session.ComLanOpen() && !frmMain->bolRunning && !frmMain->RunBusy(); }, timeoutMs);
}

std::string TransportName(const ::testing::TestParamInfo<ModemEmulator::Transport>& info) {
  return info.param == ModemEmulator::Transport::Pty ? "Pty" : "Tcp";
}
