// The modem tab's tools in the program: the settings window's switches and
// button, the main window's session and the test modem on its in-memory
// link (as a serial and as a LAN link), on virtual time.
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

#include "config/window/Setup.h"
#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "console/window/ProgramEntry.h"
#include "support/ModemFixture.h"
#include "support/MainWindowControls.h"
#include "support/WindowControls.h"
#include "support/CoreProbe.h"

namespace {

class ModemTab : public ModemLinkTest {
 protected:
  // The settings window shows the emulator's link, as the operator would
  // have typed it.
  void PointWindowAtEmulator() {
    SetupEdit("aedtKvxMyCall")->setText(QStringLiteral("DL1ABC"));
    const bool real = emu_->transport() != ModemEmulator::Transport::Memory;
    if (IsSerial(GetParam())) {
      SetupCombo("mfcbxComLan")->setCurrentIndex(0);
      SetupCombo("aedtKvxDevice")->setEditText(real ? emu_->DevicePath() : Core().Settings().strKvxDevice);
    } else {
      SetupCombo("mfcbxComLan")->setCurrentIndex(1);
      SetupEdit("aedtKvxIp")->setText(QStringLiteral("127.0.0.1"));
      SetupSpin("asedtKvxIpPort")->setValue(real ? emu_->Port() : Core().Settings().intKvxIpPort);
    }
  }
  int CommandIndex(const QByteArray& command, int from = 0) const {
    const QList<QByteArray> c = emu_->Commands();
    for (int i = from; i < c.size(); ++i)
      if (c[i] == command) return i;
    return -1;
  }
  // How often the modem got `command` since the test was keyed (the
  // terminal start before it sends the levels too).
  int Count(const QByteArray& command) const {
    const QList<QByteArray> c = emu_->Commands();
    const qsizetype keyed = c.indexOf("U 3");
    return keyed < 0 ? 0 : static_cast<int>(c.mid(keyed).count(command));
  }
};

TEST_P(ModemTab, FskaTestKeysTheModemAndClosingTheWindowEndsItWithDD) {
  StartOnLink();
  PointWindowAtEmulator();
  frmSetup->show();
  ASSERT_TRUE(SetupButton("mbtnFskaTx")->isEnabled());
  SetupSpin("asedtFska")->setValue(75);
  SetupButton("mbtnFskaTx")->Click();
  ASSERT_TRUE(WaitUntil([this] { return emu_->txMode == 1; }, 2000));
  EXPECT_TRUE(SetupButton("mbtnFskaTx")->Down());
  EXPECT_FALSE(SetupButton("mbtnPskaTx")->isEnabled());
  EXPECT_FALSE(SetupButton("mbtnCopyModemInfo")->isEnabled());
  // The level follows at the first tick, a change at the next one.
  ASSERT_TRUE(WaitUntil([this] { return emu_->fskaLevel == 75 && CommandIndex("FSKA 75", CommandIndex("U 1")) > 0; }, 3000));
  SetupSpin("asedtFska")->setValue(90);
  ASSERT_TRUE(WaitUntil([this] { return emu_->fskaLevel == 90; }, 3000));
  // Cancel: "DD" and the de-initialisation before the window is gone.
  frmSetup->done(3);
  EXPECT_EQ(emu_->txMode, 0);
  EXPECT_GT(CommandIndex("DD", CommandIndex("U 1")), 0);
  EXPECT_FALSE(frmSetup->isVisible());
  EXPECT_FALSE(Inside(Core()).session.ComLanOpen());
  EXPECT_FALSE(SetupButton("mbtnFskaTx")->Down());
  EXPECT_TRUE(SetupButton("mbtnPskaTx")->isEnabled());
  EXPECT_TRUE(LogLines().contains(QStringLiteral("-     Ok > KVX deinitialization OK!")));
}

TEST_P(ModemTab, ACloseDuringTheStartWaitsForItThenEndsTheTest) {
  StartOnLink();
  PointWindowAtEmulator();
  frmSetup->setModal(true);  // as SETUP shows it: the buttons' results close it
  frmSetup->show();
  bool visibleAfterCancel = false;
  After(300, [&] {
    SetupButton("mbtnCancel")->Click();
    visibleAfterCancel = frmSetup->isVisible();
  });
  SetupButton("mbtnPskaTx")->Click();
  EXPECT_TRUE(visibleAfterCancel);
  // The held-back close comes right after the start: the test ends.
  ASSERT_TRUE(WaitUntil([] { return !frmSetup->isVisible(); }, 10000));
  EXPECT_EQ(emu_->txMode, 0);
  const int u3 = CommandIndex("U 3");
  ASSERT_GT(u3, 0);
  EXPECT_GT(CommandIndex("DD", u3), u3);
  // The start ran whole: nothing of a de-initialisation before "U 3".
  EXPECT_LT(CommandIndex("ST 2"), u3);
  EXPECT_FALSE(Inside(Core()).session.ComLanOpen());
}

// A shutdown signal while a test transmission keys the transmitter: the
// test ends at once with "DD" and the de-initialisation, the settings
// window closes, and the program closes without waiting for anything.
TEST_P(ModemTab, AShutdownSignalDuringATestEndsItAtOnceThenTheProgramCloses) {
  StartOnLink();
  TProgramShutdown shutdown;  // the program's signal-to-shutdown path
  ASSERT_TRUE(shutdown.Install());
  QSignalSpy closed(frmMain, &TfrmMain::closed);
  struct AtClose {
    int dd = -1, txMode = -1, closeTicks = -1;
    bool linkOpen = true, setupVisible = true;
  } atClose;
  QObject::connect(frmMain, &TfrmMain::closed, frmMain, [&] {
    atClose = {CommandIndex("DD", CommandIndex("U 1")), emu_->txMode, Inside(Core()).closeGate.CanCloseTicks(),
               Inside(Core()).session.ComLanOpen(), frmSetup->isVisible()};
  });
  bool keyed = false;
  QElapsedTimer sinceSignal;
  QTimer operatorSide;  // runs inside the settings window's modal loop
  operatorSide.setSingleShot(true);
  QObject::connect(&operatorSide, &QTimer::timeout, frmSetup, [&] {
    PointWindowAtEmulator();
    SetupSpin("asedtFska")->setValue(75);
    SetupButton("mbtnFskaTx")->Click();
    keyed = WaitUntil([this] { return emu_->txMode == 1 && CommandIndex("FSKA 75") > 0; }, 3000);
    sinceSignal.start();
    ::raise(SIGTERM);
  });
  // Should the shutdown pass the modal window by, nothing holds it forever.
  QTimer rescue;
  rescue.setSingleShot(true);
  QObject::connect(&rescue, &QTimer::timeout, frmSetup, [] { frmSetup->done(3); });
  operatorSide.start(0);
  rescue.start(20000);
  MainButton("mbtnSetup")->Click();  // SETUP shows the settings window modally
  ASSERT_TRUE(keyed);
  ASSERT_TRUE(closed.count() == 1 || closed.wait(15000));
  RecordProperty("signal_to_close_ms", static_cast<int>(sinceSignal.elapsed()));
  // At the moment the program closed the test had ended, by "DD", and the
  // link was closed; the close timer never had to tick.
  EXPECT_GT(atClose.dd, 0);
  EXPECT_EQ(atClose.txMode, 0);
  EXPECT_FALSE(atClose.linkOpen);
  EXPECT_FALSE(atClose.setupVisible);
  EXPECT_EQ(atClose.closeTicks, 0);
  EXPECT_TRUE(LogLines().contains(QStringLiteral("-     Ok > KVX deinitialization OK!")));
  EXPECT_FALSE(SetupButton("mbtnFskaTx")->Down());
}

TEST_P(ModemTab, ModemInformationGoesToFileAndClipboard) {
  StartOnLink();
  PointWindowAtEmulator();
  frmSetup->show();
  ASSERT_TRUE(SetupButton("mbtnCopyModemInfo")->isEnabled());
  SetupButton("mbtnCopyModemInfo")->Click();
  const QString port = frmSetup->EditedSettings().strKvxDevice.isEmpty()
                           ? QStringLiteral("/dev/ttyS%1").arg(SetupSpin("asedtKvxPort")->value() - 1)
                           : frmSetup->EditedSettings().strKvxDevice;
  const QString expected = QStringLiteral("Modem: KVX-Mk2 (0012345)\r\nPORT: %1 / %2 baud\r\nBIOS: 1.05\r\n"
                                          "FIRM: 3.21\r\nCALL: DL1ABC\r\nBCAST: \r\n")
                               .arg(port)
                               .arg(frmSetup->EditedSettings().KvxBaudRate());
  EXPECT_EQ(ReadFile(QStringLiteral("ModemInfo.txt")), expected);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
  ASSERT_FALSE(msgDialogs_.isEmpty());
  EXPECT_EQ(msgDialogs_.last().text, QStringLiteral("Modem information copied to a file and clipboard."));
  EXPECT_FALSE(Inside(Core()).session.ComLanOpen());
  EXPECT_TRUE(SetupButton("mbtnCopyModemInfo")->isEnabled());
  EXPECT_TRUE(SetupButton("mbtnShowAle")->isEnabled());
  const QStringList log = LogLines();
  EXPECT_TRUE(log.contains(QStringLiteral("-   Info > Read modem information...")));
  EXPECT_TRUE(log.contains(QStringLiteral("-     Ok > Modem information copied to a file and clipboard...")));
  frmSetup->done(3);
}

// Every edit of the tab that counts as a level change sends the current
// level again at the next tick while a test runs; outside a test such an
// edit sends nothing.
TEST_P(ModemTab, LanPortAndLevelEditsSendTheLevelAgainDuringATest) {
  StartOnLink();
  PointWindowAtEmulator();
  frmSetup->show();
  // Outside a test: nothing reaches the modem.
  SetupSpin("asedtKvxIpPort")->setValue(SetupSpin("asedtKvxIpPort")->value() == 4000 ? 4001 : 4000);
  SetupSpin("asedtPska")->setValue(150);
  PointWindowAtEmulator();
  EXPECT_TRUE(emu_->Commands().isEmpty());

  SetupButton("mbtnPskaTx")->Click();
  ASSERT_TRUE(WaitUntil([this] { return Count("PSKA 150") == 1; }, 3000));
  const struct {
    const char* name;
    std::function<void()> edit;
    QByteArray level;
  } edits[] = {
      {"LAN port", [] { SetupSpin("asedtKvxIpPort")->setValue(SetupSpin("asedtKvxIpPort")->value() + 1); }, "PSKA 150"},
      {"PSKA level", [] { SetupSpin("asedtPska")->setValue(160); }, "PSKA 160"},
      {"LAN port again", [] { SetupSpin("asedtKvxIpPort")->setValue(SetupSpin("asedtKvxIpPort")->value() - 1); }, "PSKA 160"},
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

INSTANTIATE_TEST_SUITE_P(Links, ModemTab, ::testing::Values(TestLink::MemorySerial, TestLink::MemoryLan), TestLinkName);

}  // namespace
