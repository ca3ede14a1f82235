#include <QFile>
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
  // The setup id and transfer mark as settings_ale.ini records them: the
  // start reads the file before it compares them with the modem's.
  void WriteAleSetupId(quint16 id, bool sap) {
    QFile f(AppDir() + QStringLiteral("settings_ale.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("[SETUP]\r\nSAP=%1\r\nID=%2\r\n").arg(sap ? 1 : 0).arg(id).toLatin1());
  }
};

TEST_F(RunAle, SetupAlreadyInTheModemIsNotTransferredAgain) {
  AleModem* modem = Start();
  WriteAleSetupId(0x1A2B, true);
  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(frmMain->bolRunning);
  const QStringList log = LogLines();
  EXPECT_TRUE(log.contains(QStringLiteral("-   Info > Check ALE setup...")));
  EXPECT_TRUE(log.contains(QStringLiteral("-   Info > Skipped ALE setup transfer.")));
  EXPECT_FALSE(log.join('\n').contains(QStringLiteral("Finish ALE setup loading.")));
  EXPECT_EQ(modem->Commands().count("VER ##"), 1);
  EXPECT_TRUE(modem->Commands().contains("ale mode 0"));
  EXPECT_TRUE(frmMain->strlTxCmd.contains(QStringLiteral("0000%AS")));
}

TEST_F(RunAle, ChangedSetupIsTransferredAndTheNewIdSaved) {
  AleModem* modem = Start();
  modem->aleAfterTransfer = "V:BEEF";
  WriteAleSetupId(0x1A2B, false);  // edited since the last transfer
  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(frmMain->bolRunning);
  const QStringList log = LogLines();
  EXPECT_TRUE(log.contains(QStringLiteral("-     Ok > Transfer ALE setup into the modem...")));
  EXPECT_TRUE(log.contains(QStringLiteral("-     Ok > Finish ALE setup loading.")));
  EXPECT_EQ(modem->Commands().count("VER ##"), 2);  // identified again for the new id
  EXPECT_EQ(frmSharedSetupAle->worAleSetupId, 0xBEEF);
  EXPECT_TRUE(frmSharedSetupAle->bolAleSap);
}

TEST_F(RunAle, InvalidSetupInTheModemIsTransferred) {
  AleModem* modem = Start();
  modem->identity.ale = "I:1A2B";
  modem->aleAfterTransfer = "V:1A2B";
  WriteAleSetupId(0x1A2B, true);
  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(frmMain->bolRunning);
  EXPECT_TRUE(LogLines().contains(QStringLiteral("-     Ok > Transfer ALE setup into the modem...")));
}

// The id is recorded only when the modem confirmed one: an identification
// without a setup id must not mark the setup as carried over.
TEST_F(RunAle, UnconfirmedIdIsNotSaved) {
  AleModem* modem = Start();
  modem->forgetAfterTransfer = true;
  WriteAleSetupId(0x0001, false);
  frmMain->mbtnConKvxClick();
  EXPECT_TRUE(frmMain->bolRunning);  // the modem itself was identified
  EXPECT_EQ(frmSharedSetupAle->worAleSetupId, 0x0001);
  EXPECT_FALSE(frmSharedSetupAle->bolAleSap);
  const QStringList log = LogLines();
  EXPECT_TRUE(log.contains(QStringLiteral("-  Error > ALE setup id not confirmed by the modem, not saved.")));
  EXPECT_FALSE(log.join('\n').contains(QStringLiteral("Finish ALE setup loading.")));
}

TEST_F(RunAle, ModemWithoutAleGetsNoAleLinesAndTheNewerFamilyMyl4) {
  AleModem* modem = Start();
  modem->identity.ale.clear();
  modem->identity.model = "H";
  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(frmMain->bolRunning);
  EXPECT_FALSE(LogLines().join('\n').contains(QStringLiteral("ALE")));
  EXPECT_FALSE(frmMain->strlTxCmd.contains(QStringLiteral("0000%AS")));
  EXPECT_TRUE(modem->Commands().contains("MYL 4"));
  EXPECT_FALSE(modem->Commands().contains("MYL 3"));
}

}  // namespace

namespace {

// An error raised half-way through the start (here by the ALE setup's
// output) closes the link and returns to the stopped state.
TEST_F(RunAle, ErrorHalfWayClosesTheLinkAndStops) {
  Start();
  frmSharedSetupAle->OnAleTermOut = [](const QByteArray&) { throw std::runtime_error("ALE output failed"); };
  frmMain->mbtnConKvxClick();
  EXPECT_FALSE(frmMain->bolRunning);
  EXPECT_FALSE(frmMain->ComLanOpen());
  EXPECT_FALSE(frmMain->RunBusy());
  EXPECT_FALSE(frmMain->bolIniTerm);
  EXPECT_TRUE(frmMain->mbtnConKvx->isEnabled());
  EXPECT_EQ(frmMain->mbtnConKvx->text(), QStringLiteral("RUN"));
  const QStringList log = LogLines();
  EXPECT_TRUE(log.contains(QStringLiteral("-  Error > ALE output failed"))) << log.join('\n').toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("-     Ok > KVX deinitialization OK!")));
  EXPECT_TRUE(WaitUntil([this] { return !emu_->ClientConnected(); }, 2000));
}

}  // namespace
