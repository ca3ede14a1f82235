#pragma once
// The program's windows plus a modem emulator, with the settings pointing
// the link at the emulator (serial: its pseudo-terminal; LAN: its loopback
// port).  Parameterised tests run the same case over both transports.

#include <QStringList>
#include <functional>
#include <memory>

#include "support/AppFixture.h"
#include "support/ModemEmulator.h"

// Runs events until `done` holds or the time is up; false on time-out.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs);

class ModemFormsFixture : public FormsFixture {
 protected:
  void TearDown() override;
  // Creates the windows and an emulator of `transport` (or the given one)
  // and points the settings at it.  Own call "DL1ABC".
  void StartWithEmulator(ModemEmulator::Transport transport, const QStringList& args = {});
  void StartWithEmulator(std::unique_ptr<ModemEmulator> emulator, const QStringList& args = {});
  // Points the settings at the emulator again (after a settings change).
  void PointSettingsAtEmulator();
  // The lines of log/Program.log without their time stamps.
  QStringList LogLines() const;
  // Waits until the console has returned to the stopped state.
  bool WaitStopped(int timeoutMs = 10000);

  std::unique_ptr<ModemEmulator> emu_;
};

class ModemTransportTest : public ModemFormsFixture,
                           public ::testing::WithParamInterface<ModemEmulator::Transport> {};

// "Pty" / "Tcp" for parameterised test names.
std::string TransportName(const ::testing::TestParamInfo<ModemEmulator::Transport>& info);
