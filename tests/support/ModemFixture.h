#pragma once
// The program's windows plus a modem emulator, with the settings pointing
// the link at the emulator (serial: its pseudo-terminal; LAN: its loopback
// port).  Parameterised tests run the same case over both transports.
//
// On the memory transport the windows and the emulator share one virtual
// clock and the window's link factory hands out the emulator's own link:
// WaitUntil, WaitStopped and the emulator's waits then let virtual time
// pass instead of real time.

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "support/AppFixture.h"
#include "support/ModemEmulator.h"
#include "support/TestLinks.h"

// Runs events until `done` holds or the time is up; false on time-out.
// While a fixture runs on virtual time, the time is the virtual clock's.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs);

class ModemFormsFixture : public FormsFixture {
 protected:
  void TearDown() override;
  // Creates the windows and an emulator of `transport` (or the given one)
  // and points the settings at it.  Own call "DL1ABC".  The memory
  // transport starts as StartOnMemoryLink with a LAN link.
  void StartWithEmulator(ModemEmulator::Transport transport, const QStringList& args = {});
  void StartWithEmulator(std::unique_ptr<ModemEmulator> emulator, const QStringList& args = {});
  // The windows on virtual time with an emulator on the memory transport,
  // reached as a link of `kind` (the settings choose COM or LAN to match).
  void StartOnMemoryLink(TLinkKind kind, const QStringList& args = {});
  void StartOnMemoryLink(TLinkKind kind, std::unique_ptr<ModemEmulator> emulator, const QStringList& args = {});
  // Fires a test action after `ms` on the fixture's clock (virtual on the
  // memory transport).
  void After(int ms, std::function<void()> action);
  // Points the settings at the emulator again (after a settings change).
  void PointSettingsAtEmulator();
  // The lines of log/Program.log without their time stamps.
  QStringList LogLines() const;
  // Waits until the console has returned to the stopped state.
  bool WaitStopped(int timeoutMs = 10000);

  std::unique_ptr<ModemEmulator> emu_;
  TLinkKind memoryKind_ = TLinkKind::Lan;
  std::vector<std::unique_ptr<ITimer>> testTimers_;
};

class ModemTransportTest : public ModemFormsFixture,
                           public ::testing::WithParamInterface<ModemEmulator::Transport> {};

// A window test on each TestLink it is instantiated with (TestLinkName
// names the cases).
class ModemLinkTest : public ModemFormsFixture, public ::testing::WithParamInterface<TestLink> {
 protected:
  // StartWithEmulator or StartOnMemoryLink, as the parameter says.
  void StartOnLink(const QStringList& args = {});
  void StartOnLink(std::unique_ptr<ModemEmulator> emulator, const QStringList& args = {});
  // A new emulator of the parameter's transport.
  std::unique_ptr<ModemEmulator> NewEmulator() const;
};

// "Pty" / "Tcp" for parameterised test names.
std::string TransportName(const ::testing::TestParamInfo<ModemEmulator::Transport>& info);
