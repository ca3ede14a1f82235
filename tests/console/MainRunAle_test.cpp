#include <QFile>
#include <gtest/gtest.h>

#include "config/ale/SharedSetupAle.h"
#include "console/Forms.h"
#include "console/Main.h"
#include "support/ModemFixture.h"

namespace {

using Transport = ModemEmulator::Transport;

class RunAle : public ModemFormsFixture {
 protected:
  ModemEmulator* Start() {
    auto modem = std::make_unique<ModemEmulator>(Transport::Memory);
    ModemEmulator* raw = modem.get();
    raw->identity.ale = "V:1A2B";
    StartOnMemoryLink(TLinkKind::Lan, std::move(modem));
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

// The ALE setup window is the session's ALE setup: over the real link its
// line reaches the modem and the status query is queued.  The cases of the
// check itself run on the virtual clock (SessionAle.*).
TEST_F(RunAle, SetupAlreadyInTheModemIsNotTransferredAgain) {
  ModemEmulator* modem = Start();
  WriteAleSetupId(0x1A2B, true);
  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(Core().bolRunning);
  const QStringList log = LogLines();
  EXPECT_TRUE(log.contains(QStringLiteral("-   Info > Check ALE setup...")));
  EXPECT_TRUE(log.contains(QStringLiteral("-   Info > Skipped ALE setup transfer.")));
  EXPECT_FALSE(log.join('\n').contains(QStringLiteral("Finish ALE setup loading.")));
  EXPECT_EQ(modem->Commands().count("VER ##"), 1);
  EXPECT_TRUE(modem->Commands().contains("ale mode 0"));
  EXPECT_TRUE(Core().hm.queues.strlTxCmd.contains(QStringLiteral("0000%AS")));
}

}  // namespace
