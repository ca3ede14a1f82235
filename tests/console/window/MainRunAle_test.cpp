#include <QFile>
#include <gtest/gtest.h>

#include "config/window/SharedSetupAle.h"
#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "foundation/GlowColors.h"
#include "support/MainWindowControls.h"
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
  void WriteAleSetupId(quint16 id, bool sap, const QByteArray& more = {}) {
    QFile f(AppDir() + QStringLiteral("settings_ale.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("[SETUP]\r\nSAP=%1\r\nID=%2\r\n").arg(sap ? 1 : 0).arg(id).toLatin1() + more);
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

// A radio named in the ALE setup is controlled through the modem: the start
// makes the radio strip glow white with the radio's name and shows the
// status text beside it, clear of the strip's caption; the stop greys the
// strip again and clears the text.
TEST_F(RunAle, RadioNamedInTheSetupShowsOnTheRadioStrip) {
  Start();
  WriteAleSetupId(0x1A2B, true, "[TRX]\r\nTyp=4\r\n");
  frmMain->resize(1280, 800);
  frmMain->show();
  TMyPanel* strip = MainPanel("mpnlTrxInfoBack");
  QLabel* status = MainLabel("lblTrxStatus");

  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(Core().bolRunning);
  EXPECT_EQ(strip->Caption(), QStringLiteral("RADIO CONTROL - ICOM CIV (2) IC-7200"));
  // White on and white off differ in the caption's colour alone.
  EXPECT_EQ(strip->FontColor(), GlowColorsOf(gsWhiteOn).Font);
  EXPECT_EQ(status->text(), QStringLiteral("TRX control via modem TRX port..."));
  // The bar lays out the new text.
  ASSERT_TRUE(WaitUntil([&] { return status->width() >= status->sizeHint().width(); }, 2000));
  ASSERT_TRUE(status->isVisibleTo(frmMain));
  const QRect stripRect(strip->mapTo(frmMain, QPoint(0, 0)), strip->size());
  const QRect statusRect(status->mapTo(frmMain, QPoint(0, 0)), status->size());
  EXPECT_FALSE(stripRect.intersects(statusRect));

  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(WaitStopped());
  EXPECT_EQ(strip->Caption(), QStringLiteral("RADIO CONTROL NOT USED"));
  EXPECT_EQ(strip->FontColor(), GlowColorsOf(gsWhiteOff).Font);
  EXPECT_TRUE(status->text().isEmpty());
}

// Without a radio in the ALE setup the strip stays as it is and no status
// text shows.
TEST_F(RunAle, NoRadioInTheSetupLeavesTheStripUnused) {
  Start();
  WriteAleSetupId(0x1A2B, true, "[TRX]\r\nTyp=0\r\n");
  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(Core().bolRunning);
  EXPECT_FALSE(MainPanel("mpnlTrxInfoBack")->Caption().startsWith(QStringLiteral("RADIO CONTROL -")));
  EXPECT_NE(MainPanel("mpnlTrxInfoBack")->FontColor(), GlowColorsOf(gsWhiteOn).Font);
  EXPECT_TRUE(MainLabel("lblTrxStatus")->text().isEmpty());
}

}  // namespace
