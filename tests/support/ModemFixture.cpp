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
  Core().Settings.strMyCall = QStringLiteral("DL1ABC");
  if (emu_->transport() == ModemEmulator::Transport::Pty) {
    Core().Settings.intComLan = 0;
    Core().Settings.strKvxDevice = emu_->DevicePath();
    Core().DeviceData.ComLan = clCom;
  } else {
    Core().Settings.intComLan = 1;
    Core().Settings.strKvxIp = QStringLiteral("127.0.0.1");
    Core().Settings.intKvxIpPort = emu_->Port();
    Core().DeviceData.ComLan = clLan;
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
  return WaitUntil([] { return !Core().session.ComLanOpen() && !Core().bolRunning && !Core().RunBusy(); }, timeoutMs);
}

std::string TransportName(const ::testing::TestParamInfo<ModemEmulator::Transport>& info) {
  return info.param == ModemEmulator::Transport::Pty ? "Pty" : "Tcp";
}
