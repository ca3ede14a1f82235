/*
 * Starts the program's forms against a modem emulator and points the settings at it, either on a
 * real pseudo-terminal or TCP port, or on the emulator's in-process memory link. On the memory
 * path the emulator's clock, the link factory and the free WaitUntil all run on the fixture's
 * virtual timers, reached through a file-level pointer that StartOnMemoryLink sets and TearDown
 * clears. Without that pointer, WaitUntil and After fall back to the event loop and the system
 * clock. Parameterised link tests choose the emulator and start path from the test parameter.
 */
#include "support/ModemFixture.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

#include "config/window/Setup.h"
#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "platform/Platform.h"
#include "support/CoreProbe.h"

namespace {
// The clock WaitUntil lets pass while a fixture runs on virtual time.
VirtualTimers* gVirtualTime = nullptr;
}  // namespace

// The fixture's own timers go first and the emulator after the forms; clearing gVirtualTime last
// sends any later WaitUntil back to the event loop.
void ModemFormsFixture::TearDown() {
  testTimers_.clear();
  FormsFixture::TearDown();
  emu_.reset();
  gVirtualTime = nullptr;
}

void ModemFormsFixture::StartOnMemoryLink(TLinkKind kind, const QStringList& args) {
  StartOnMemoryLink(kind, std::make_unique<ModemEmulator>(ModemEmulator::Transport::Memory), args);
}

void ModemFormsFixture::StartOnMemoryLink(TLinkKind kind, std::unique_ptr<ModemEmulator> emulator,
                                          const QStringList& args) {
  ASSERT_EQ(emulator->transport(), ModemEmulator::Transport::Memory);
  memoryKind_ = kind;
  emu_ = std::move(emulator);
  gVirtualTime = &virtualTime_;
  // A wait of the emulator lets virtual time pass by running WaitUntil on a condition that never
  // holds, so it returns false after exactly ms.
  emu_->UseClock(virtualTime_.Source(), [this] { return virtualTime_.Now(); },
                 [](int ms) { WaitUntil([] { return false; }, ms); });
  ASSERT_TRUE(emu_->Start());
  ModemEmulator* emu = emu_.get();
  // Each link the program asks for comes from the emulator, of the kind requested, whatever the
  // settings' address says.
  CreateFormsOnVirtualTime(args, [emu](TLinkKind linkKind) { return emu->CreateLink(linkKind); });
  PointSettingsAtEmulator();
}

// Without virtual time the action runs on a single-shot event-loop timer tied to frmMain.
void ModemFormsFixture::After(int ms, std::function<void()> action) {
  if (gVirtualTime == nullptr) {
    QTimer::singleShot(ms, frmMain, std::move(action));
    return;
  }
  std::unique_ptr<ITimer> timer = virtualTime_.Source()();
  ITimer* raw = timer.get();
  raw->SetInterval(ms);
  // The virtual timer stops itself before the action, so it fires once; it stays alive in
  // testTimers_ until TearDown.
  raw->OnTimer = [raw, action = std::move(action)] {
    raw->Stop();
    action();
  };
  raw->Start();
  testTimers_.push_back(std::move(timer));
}

void ModemFormsFixture::StartWithEmulator(ModemEmulator::Transport transport, const QStringList& args) {
  StartWithEmulator(std::make_unique<ModemEmulator>(transport), args);
}

void ModemFormsFixture::StartWithEmulator(std::unique_ptr<ModemEmulator> emulator, const QStringList& args) {
  if (emulator->transport() == ModemEmulator::Transport::Memory) {
    // A memory emulator passed here always runs as a LAN link.
    StartOnMemoryLink(TLinkKind::Lan, std::move(emulator), args);
    return;
  }
  emu_ = std::move(emulator);
  ASSERT_TRUE(emu_->Start()) << emu_->ErrorText().toStdString();
  CreateForms(args);
  PointSettingsAtEmulator();
}

void ModemFormsFixture::PointSettingsAtEmulator() {
  // One settings load: it sets the link kind from the access chosen.
  const ModemEmulator::Transport transport = emu_->transport();
  // Memory with TLinkKind::Serial gives intComLan 0, memory LAN or TCP gives 1, and the
  // pseudo-terminal gives 0.
  const bool lan = transport == ModemEmulator::Transport::Memory ? memoryKind_ == TLinkKind::Lan
                                                                 : transport == ModemEmulator::Transport::Tcp;
  ChangeSettings(Core(), [&](TSettings& s) {
    s.strMyCall = QStringLiteral("DL1ABC");
    s.intComLan = lan ? 1 : 0;
    if (transport == ModemEmulator::Transport::Memory) {
      // The link factory hands out the emulator whatever the address says.
      s.strKvxDevice = QStringLiteral("/dev/ttyMEM0");
      s.strKvxIp = QStringLiteral("127.0.0.1");
      s.intKvxIpPort = 3000;
    } else if (transport == ModemEmulator::Transport::Pty) {
      s.strKvxDevice = emu_->DevicePath();
    } else {
      s.strKvxIp = QStringLiteral("127.0.0.1");
      s.intKvxIpPort = emu_->Port();
    }
  });
}

QStringList ModemFormsFixture::LogLines() const {
  QStringList out;
  // Lines are split on CRLF with empty ones dropped; a line shorter than the 26-character prefix
  // yields an empty string.
  for (const QString& line : ReadFile(QStringLiteral("log/Program.log")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
    // "(dd.mm.yy - hh:nn:ss:zzz) " is 26 characters.
    out << line.mid(26);
  }
  return out;
}

// Returns true as soon as done holds, even once the deadline has passed, checking every 10 ms of
// event processing.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  // The events the window posted to itself run between the clock's steps.
  if (gVirtualTime != nullptr) return gVirtualTime->RunEventsUntil(done, timeoutMs);
  QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    platform::RunEventsFor(10);
  }
  return true;
}

bool ModemFormsFixture::WaitStopped(int timeoutMs) {
  // Stopped means the link is closed, the core no longer runs and the close gate is idle.
  return WaitUntil([] { return !Inside(Core()).session.ComLanOpen() && !Core().Running() && !Inside(Core()).closeGate.RunBusy(); }, timeoutMs);
}

std::string TransportName(const ::testing::TestParamInfo<ModemEmulator::Transport>& info) {
  switch (info.param) {
    case ModemEmulator::Transport::Pty:
      return "Pty";
    case ModemEmulator::Transport::Tcp:
      return "Tcp";
    case ModemEmulator::Transport::Memory:
      break;
  }
  return "Memory";
}

// Both memory parameters build the same memory emulator; StartOnLink chooses its link kind.
std::unique_ptr<ModemEmulator> ModemLinkTest::NewEmulator() const {
  switch (GetParam()) {
    case TestLink::Pty:
      return std::make_unique<ModemEmulator>(ModemEmulator::Transport::Pty);
    case TestLink::Tcp:
      return std::make_unique<ModemEmulator>(ModemEmulator::Transport::Tcp);
    case TestLink::MemorySerial:
    case TestLink::MemoryLan:
      break;
  }
  return std::make_unique<ModemEmulator>(ModemEmulator::Transport::Memory);
}

void ModemLinkTest::StartOnLink(const QStringList& args) { StartOnLink(NewEmulator(), args); }

void ModemLinkTest::StartOnLink(std::unique_ptr<ModemEmulator> emulator, const QStringList& args) {
  switch (GetParam()) {
    case TestLink::Pty:
    case TestLink::Tcp:
      StartWithEmulator(std::move(emulator), args);
      return;
    case TestLink::MemorySerial:
      StartOnMemoryLink(TLinkKind::Serial, std::move(emulator), args);
      return;
    case TestLink::MemoryLan:
      StartOnMemoryLink(TLinkKind::Lan, std::move(emulator), args);
      return;
  }
}
