#include <QPushButton>
#include <gtest/gtest.h>

#include "config/ale/SharedSetupAle.h"
#include "console/Forms.h"
#include "console/Main.h"
#include "support/ModemFixture.h"

namespace {

using Transport = ModemEmulator::Transport;

// A modem whose answer to the identification changes once the ALE setup
// has been sent (as a real one reports the new setup id).
class AleModem : public ModemEmulator {
 public:
  using ModemEmulator::ModemEmulator;
  QByteArray aleAfterTransfer;  // field 6 after "ale mode 0"; empty: unchanged
  bool forgetAfterTransfer = false;  // identified afterwards, but without a setup id

 protected:
  void OnTerminalCommand(const QByteArray& command) override {
    if (command == "ale mode 0") {
      if (!aleAfterTransfer.isEmpty()) identity.ale = aleAfterTransfer;
      if (forgetAfterTransfer) verAnswer = QByteArray("cmd: #0:B#1:3.21\r");
    }
    ModemEmulator::OnTerminalCommand(command);
  }
};

class RunAle : public ModemFormsFixture {
 protected:
  AleModem* Start() {
    auto modem = std::make_unique<AleModem>(Transport::Tcp);
    AleModem* raw = modem.get();
    raw->identity.ale = "V:1A2B";
    StartWithEmulator(std::move(modem));
    return raw;
  }
};

// The ALE setup window is the session's ALE setup: over the real link its
// line reaches the modem and the status query is queued.  The cases of the
// check itself run on the virtual clock (SessionAle.*).
TEST_F(RunAle, SetupAlreadyInTheModemIsNotTransferredAgain) {
  AleModem* modem = Start();
  frmSharedSetupAle->worAleSetupId = 0x1A2B;
  frmSharedSetupAle->bolAleSap = true;
  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(frmMain->bolRunning);
  const QStringList log = LogLines();
  EXPECT_TRUE(log.contains(QStringLiteral("-   Info > Check ALE setup...")));
  EXPECT_TRUE(log.contains(QStringLiteral("-   Info > Skipped ALE setup transfer.")));
  EXPECT_FALSE(log.join('\n').contains(QStringLiteral("Finish ALE setup loading.")));
  EXPECT_EQ(modem->Commands().count("VER ##"), 1);
  EXPECT_TRUE(modem->Commands().contains("ale mode 0"));
  EXPECT_TRUE(frmMain->hm.queues.strlTxCmd.contains(QStringLiteral("0000%AS")));
}

}  // namespace
