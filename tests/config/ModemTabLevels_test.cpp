// The modem tab's edits that count as a level change while a test
// transmission runs, through the settings window against the test modem.
#include <QLineEdit>
#include <QSpinBox>
#include <functional>
#include <gtest/gtest.h>

#include "config/Setup.h"
#include "console/Forms.h"
#include "console/Main.h"
#include "support/ModemFixture.h"

namespace {

class ModemTabLevels : public ModemTransportTest {
 protected:
  // The settings window shows the emulator's link, as the operator would
  // have typed it.
  void PointWindowAtEmulator() {
    frmSetup->aedtKvxMyCall->setText(QStringLiteral("DL1ABC"));
    if (emu_->transport() == ModemEmulator::Transport::Pty) {
      frmSetup->mfcbxComLan->setCurrentIndex(0);
      frmSetup->aedtKvxDevice->setEditText(emu_->DevicePath());
    } else {
      frmSetup->mfcbxComLan->setCurrentIndex(1);
      frmSetup->aedtKvxIp->setText(QStringLiteral("127.0.0.1"));
      frmSetup->asedtKvxIpPort->setValue(emu_->Port());
    }
  }
  // How often the modem got `command` since the test was keyed (the
  // terminal start before it sends the levels too).
  int Count(const QByteArray& command) const {
    const QList<QByteArray> c = emu_->Commands();
    const qsizetype keyed = c.indexOf("U 3");
    return keyed < 0 ? 0 : static_cast<int>(c.mid(keyed).count(command));
  }
};

// Every edit of the tab that counts as a level change sends the current
// level again at the next tick while a test runs; outside a test such an
// edit sends nothing.
TEST_P(ModemTabLevels, LanPortAndLevelEditsSendTheLevelAgainDuringATest) {
  StartWithEmulator(GetParam());
  PointWindowAtEmulator();
  frmSetup->show();
  // Outside a test: nothing reaches the modem.
  frmSetup->asedtKvxIpPort->setValue(frmSetup->asedtKvxIpPort->value() == 4000 ? 4001 : 4000);
  frmSetup->asedtPska->setValue(150);
  PointWindowAtEmulator();
  EXPECT_TRUE(emu_->Commands().isEmpty());

  frmSetup->mbtnPskaTx->Click();
  ASSERT_TRUE(WaitUntil([this] { return Count("PSKA 150") == 1; }, 3000));
  const struct {
    const char* name;
    std::function<void()> edit;
    QByteArray level;
  } edits[] = {
      {"LAN port", [] { frmSetup->asedtKvxIpPort->setValue(frmSetup->asedtKvxIpPort->value() + 1); }, "PSKA 150"},
      {"PSKA level", [] { frmSetup->asedtPska->setValue(160); }, "PSKA 160"},
      {"LAN port again", [] { frmSetup->asedtKvxIpPort->setValue(frmSetup->asedtKvxIpPort->value() - 1); }, "PSKA 160"},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.name);
    const int before = Count(e.level);
    e.edit();
    EXPECT_TRUE(WaitUntil([&] { return Count(e.level) == before + 1; }, 3000));
    EXPECT_EQ(emu_->txMode, 3);  // the test goes on
  }
  frmSetup->done(3);
  EXPECT_EQ(emu_->txMode, 0);
}

INSTANTIATE_TEST_SUITE_P(Transports, ModemTabLevels,
                         ::testing::Values(ModemEmulator::Transport::Pty, ModemEmulator::Transport::Tcp),
                         TransportName);

}  // namespace
