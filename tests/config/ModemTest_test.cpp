// The test transmission and the modem information against the modem
// session on its virtual clock: the exact command sequences, the automatic
// end, stop, close and a lost link, and the bytes of ModemInfo.txt.
#include "config/ModemTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/SessionRig.h"
#include "support/VirtualTimers.h"

namespace {

// The main window's side: the session of the rig with the settings the
// window shows, handed to it as a value (the rig's own stay as they are).
class RigTerminal : public IModemTerminal {
 public:
  explicit RigTerminal(SessionRig& rig) : rig_(rig) {}
  // Builds the session config from the rig's own config and settings, overriding only the call and
  // both levels with the window's values, so the rig's fields stay untouched.
  void InitialKvxTerminal(const TSettings& s) override {
    TTerminalConfig config{rig_.config, rig_.settings};
    config.settings.myCall = s.strMyCall;
    config.settings.fska = QString::number(s.intFska);
    config.settings.pska = QString::number(s.intPska);
    // The hook runs just before the session starts, so a test can inspect the test object while
    // its start is still under way.
    if (duringInit) duringInit();
    rig_.session.InitialKvxTerminal(config);
  }
  bool ComLanOpen() const override { return rig_.session.ComLanOpen(); }
  void SendComLan(const QByteArray& data) override { rig_.session.SendComLan(data); }
  void DeinitialKvxTerminal() override {
    // Counted so tests can check that every ending path, normal or broken, de-initialises the
    // terminal exactly once.
    ++deinits;
    rig_.session.DeinitialKvxTerminal();
  }
  TModemIdent ModemIdent() const override {
    const TDeviceData& d = rig_.device;
    return {d.astrKvxTyp, d.astrKvxSerNr, d.astrKvxBiosVer, d.astrKvxFirmVer, d.astrMyCall, d.astrBcId};
  }
  // The level prefix lets tests match entries such as "Error ALE output failed" as whole strings.
  void LogInfo(const QString& t) override { logs << "Info " + t; }
  void LogOk(const QString& t) override { logs << "Ok " + t; }
  void LogError(const QString& t) override { logs << "Error " + t; }

  std::function<void()> duringInit;
  int deinits = 0;
  QStringList logs;

 private:
  SessionRig& rig_;
};

class FakeView : public IModemTestView {
 public:
  TSettings CurrentSettings() const override { return settings; }
  // The level comes from the settings, so a test that raises settings.intFska or intPska and calls
  // LevelChanged sees the new value sent.
  int Level(TTestMode mode) const override { return mode == TTestMode::Fska ? settings.intFska : settings.intPska; }
  void FocusLevel(TTestMode mode) override { focused << mode; }
  void Refresh() override { ++refreshes; }
  void CopyToClipboard(const QString& text) override { clipboard = text; }
  void ShowInfo(const QString& text) override { infos << text; }
  void ShowError(const QString& text) override { errors << text; }

  TSettings settings;
  QList<TTestMode> focused;
  int refreshes = 0;
  QString clipboard;
  QStringList infos, errors;
};

class ModemTestFixture : public ::testing::Test {
 protected:
  // These values give the level commands "FSKA 60" and "PSKA 140" that the mode cases expect.
  ModemTestFixture() {
    view.settings.strMyCall = QStringLiteral("DL1ABC");
    view.settings.intFska = 60;
    view.settings.intPska = 140;
  }
  // The test object writes ModemInfo.txt into this folder, so it must exist.
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  // Test ticks: both clocks move together.
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      rig.nowMs += 500;
      timers.Advance(500);
    }
  }
  // The commands the modem heard from the `from`-th on.
  QList<QByteArray> CommandsFrom(int from) const { return rig.CommandTexts().mid(from); }
  // Returns the stamp in ms of the first matching command at or after index from, or -1 if none.
  qint64 StampOf(const QByteArray& command, int from) const {
    const int i = rig.IndexOf(command, from);
    return i < 0 ? -1 : rig.commands[i].ms;
  }

  QTemporaryDir dir;
  SessionRig rig;
  VirtualTimers timers;
  RigTerminal terminal{rig};
  FakeView view;
  // Declared last so that it is built after the terminal, view, folder and timers it receives.
  TModemTest test{terminal, view, dir.path() + '/', timers.Source()};
};

struct ModeCase {
  const char* name;
  TTestMode mode;
  TTestMode other;
  QByteArray transmit;
  QByteArray level;
};

class TestTransmission : public ModemTestFixture, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(TestTransmission, KeysSendsTheLevelAndEndsTenSecondsLater) {
  const ModeCase& c = GetParam();
  test.SwitchClick(c.mode, true);
  ASSERT_TRUE(rig.session.ComLanOpen());
  EXPECT_TRUE(test.On(c.mode));
  EXPECT_FALSE(test.SwitchEnabled(c.other));
  EXPECT_FALSE(test.InfoButtonsEnabled());
  EXPECT_EQ(view.focused, QList<TTestMode>{c.mode});
  // The initialisation ended with "ST 2"; then the test's own commands.
  const int afterInit = rig.IndexOf("ST 2") + 1;
  ASSERT_GT(afterInit, 0);
  // After the initialisation only "ST 0" and the transmit command follow; the level waits for the
  // first tick.
  EXPECT_EQ(CommandsFrom(afterInit), (QList<QByteArray>{"ST 0", c.transmit}));
  const int start = static_cast<int>(rig.commands.size());
  const qint64 t0 = rig.nowMs;
  Ticks(1);
  EXPECT_EQ(CommandsFrom(start), QList<QByteArray>{c.level});
  EXPECT_EQ(StampOf(c.level, start), t0 + 500);
  // The level went out at tick 1 (t0+500). Ticks 2..20 send nothing, and tick 21 (t0+10500) ends
  // the test, 10 s after the level.
  Ticks(19);
  EXPECT_TRUE(test.On(c.mode));
  EXPECT_EQ(CommandsFrom(start).size(), 1);
  Ticks(1);
  EXPECT_FALSE(test.On(c.mode));
  // "DD" 10 s after the level, then the terminal de-initialisation.
  EXPECT_EQ(StampOf("DD", start), t0 + 500 + 10000);
  // The ending sequence is "DD", two empty commands, "TERM 0" and "ST 0", in that order.
  EXPECT_EQ(CommandsFrom(start).mid(1, 5), (QList<QByteArray>{"DD", "", "", "TERM 0", "ST 0"}));
  EXPECT_FALSE(rig.session.ComLanOpen());
  EXPECT_EQ(terminal.deinits, 1);
  EXPECT_FALSE(test.TimerRunning());
  EXPECT_EQ(test.intTxTime, 0);
  EXPECT_TRUE(test.SwitchEnabled(c.other));
  EXPECT_TRUE(test.SwitchEnabled(c.mode));
  EXPECT_TRUE(test.InfoButtonsEnabled());
}

TEST_P(TestTransmission, LevelChangeIsSentAtTheNextTickAndKeepsTheTestGoing) {
  const ModeCase& c = GetParam();
  test.SwitchClick(c.mode, true);
  const int start = static_cast<int>(rig.commands.size());
  Ticks(5);
  (c.mode == TTestMode::Fska ? view.settings.intFska : view.settings.intPska) += 10;
  test.LevelChanged();
  // left(5) keeps the command word and its blank, "FSKA " or "PSKA ".
  const QByteArray raised = c.level.left(5) + QByteArray::number(view.Level(c.mode));
  Ticks(1);
  EXPECT_EQ(CommandsFrom(start), (QList<QByteArray>{c.level, raised}));
  // The change went out at tick 6, and the end comes 20 ticks later at tick 26: ticks 7..25 keep
  // the test on. The 10 s count from the last level sent.
  Ticks(19);
  EXPECT_TRUE(test.On(c.mode));
  Ticks(1);
  EXPECT_FALSE(test.On(c.mode));
  EXPECT_EQ(CommandsFrom(start).value(2), "DD");
}

TEST_P(TestTransmission, OperatorStopSendsDDAndTheNextTestStartsAfresh) {
  const ModeCase& c = GetParam();
  test.SwitchClick(c.mode, true);
  Ticks(8);
  const int stop = static_cast<int>(rig.commands.size());
  test.SwitchClick(c.mode, false);
  EXPECT_FALSE(test.On(c.mode));
  EXPECT_EQ(CommandsFrom(stop).value(0), "DD");
  EXPECT_FALSE(rig.session.ComLanOpen());
  EXPECT_FALSE(test.TimerRunning());
  // Later ticks change nothing.
  Ticks(30);
  // After the stop the last command is the "ST 0" of the de-initialisation, even 30 ticks later.
  EXPECT_EQ(rig.commands.size(), rig.IndexOf("ST 0", stop) + 1);
  // Again: the level at the first tick, the end 20 ticks after it.
  test.SwitchClick(c.mode, true);
  // The transmit time starts again at zero, so the second run ends on the same schedule as the
  // first.
  EXPECT_EQ(test.intTxTime, 0);
  const int start = static_cast<int>(rig.commands.size());
  Ticks(1);
  EXPECT_EQ(CommandsFrom(start), QList<QByteArray>{c.level});
  Ticks(19);
  EXPECT_TRUE(test.On(c.mode));
  Ticks(1);
  EXPECT_FALSE(test.On(c.mode));
}

TEST_P(TestTransmission, ClosingTheWindowEndsTheTestWithDD) {
  const ModeCase& c = GetParam();
  test.SwitchClick(c.mode, true);
  Ticks(3);
  const int before = static_cast<int>(rig.commands.size());
  test.CloseQuery();
  EXPECT_FALSE(test.On(c.mode));
  EXPECT_EQ(CommandsFrom(before).value(0), "DD");
  EXPECT_EQ(terminal.deinits, 1);
  EXPECT_FALSE(rig.session.ComLanOpen());
  // A close without a test sends nothing.
  const int after = static_cast<int>(rig.commands.size());
  // With no test running, a close sends nothing to the modem.
  test.CloseQuery();
  EXPECT_EQ(rig.commands.size(), after);
}

TEST_P(TestTransmission, LostLinkEndsTheTestWithoutDD) {
  const ModeCase& c = GetParam();
  test.SwitchClick(c.mode, true);
  Ticks(2);
  const int sendsBefore = static_cast<int>(rig.sends.size());
  rig.link->DropFromFarEnd();
  ASSERT_FALSE(rig.session.ComLanOpen());
  // A change is still "sent" (to nowhere) and counts as the last level.
  test.LevelChanged();
  Ticks(19);
  EXPECT_TRUE(test.On(c.mode));
  Ticks(1);
  EXPECT_TRUE(test.On(c.mode));
  Ticks(1);
  EXPECT_FALSE(test.On(c.mode));
  // Nothing reached the modem after the drop: no level, no "DD".
  EXPECT_EQ(rig.sends.size(), sendsBefore);
  EXPECT_EQ(terminal.deinits, 1);
  EXPECT_FALSE(test.TimerRunning());
  EXPECT_TRUE(test.SwitchEnabled(c.other));
}

TEST_P(TestTransmission, NoModemTurnsTheSwitchBackOffAndSendsNoTestCommand) {
  const ModeCase& c = GetParam();
  // A silent modem makes the start fail, so the switch turns back off and the level field gets no
  // focus.
  rig.modemMode = SessionRig::ModemMode::Silent;
  test.SwitchClick(c.mode, true);
  EXPECT_FALSE(test.On(c.mode));
  EXPECT_FALSE(rig.session.ComLanOpen());
  EXPECT_FALSE(rig.CommandTexts().contains(c.transmit));
  EXPECT_FALSE(test.TimerRunning());
  EXPECT_TRUE(test.SwitchEnabled(c.other));
  EXPECT_TRUE(test.SwitchEnabled(c.mode));
  EXPECT_TRUE(view.focused.isEmpty());
  const qsizetype sends = rig.sends.size();
  Ticks(3);
  EXPECT_EQ(rig.sends.size(), sends);
}

TEST_P(TestTransmission, OtherSwitchAndStartsWaitWhileATestRuns) {
  const ModeCase& c = GetParam();
  bool busyInInit = false, switchesInInit = true;
  // Checked during the start: the test reports busy and every switch and info button is disabled
  // until the start finishes.
  terminal.duringInit = [&] {
    busyInInit = test.Busy();
    switchesInInit = test.SwitchEnabled(c.mode) || test.SwitchEnabled(c.other) || test.InfoButtonsEnabled();
  };
  int idles = 0;
  // OnIdle runs once when the start has finished.
  test.OnIdle = [&] { ++idles; };
  test.SwitchClick(c.mode, true);
  EXPECT_TRUE(busyInInit);
  EXPECT_FALSE(switchesInInit);
  EXPECT_EQ(idles, 1);
  EXPECT_FALSE(test.Busy());
  // The other test cannot start, nor the modem information.
  const int before = static_cast<int>(rig.commands.size());
  test.SwitchClick(c.other, true);
  test.CopyModemInfo();
  EXPECT_FALSE(test.On(c.other));
  EXPECT_EQ(rig.commands.size(), before);
  EXPECT_TRUE(view.infos.isEmpty());
  EXPECT_TRUE(test.On(c.mode));
}

TEST_P(TestTransmission, StartThatBreaksOffKeysNothingAndEndsTheTerminal) {
  const ModeCase& c = GetParam();
  // The ALE setup throws during the start, which breaks off before the transmit command is sent.
  // The error is logged and the terminal is de-initialised once.
  rig.aleSetup.throwOnInitial = true;
  rig.ale = "V:0001";  // the modem offers ALE: the start carries the setup and fails
  test.SwitchClick(c.mode, true);
  EXPECT_FALSE(test.On(c.mode));
  EXPECT_FALSE(rig.CommandTexts().contains(c.transmit));
  EXPECT_TRUE(terminal.logs.contains(QStringLiteral("Error ALE output failed")));
  EXPECT_EQ(terminal.deinits, 1);
  EXPECT_FALSE(rig.session.ComLanOpen());
  EXPECT_TRUE(test.SwitchEnabled(c.other));
}

// Each case pairs a mode with its transmit command ("U 1" or "U 3") and the level command built
// from the fixture's settings.
INSTANTIATE_TEST_SUITE_P(Modes, TestTransmission,
                         ::testing::Values(ModeCase{"Fska", TTestMode::Fska, TTestMode::Pska, "U 1", "FSKA 60"},
                                           ModeCase{"Pska", TTestMode::Pska, TTestMode::Fska, "U 3", "PSKA 140"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- modem information ----

class ModemInfo : public ModemTestFixture {};

QByteArray ReadAll(const QString& name) {
  QFile f(name);
  // The "<missing>" marker makes an absent file differ from any expected content, "old" included.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST_F(ModemInfo, WritesTheSixLinesToFileAndClipboard) {
  view.settings.strKvxDevice = QStringLiteral("/dev/ttyUSB0");
  view.settings.intKvxBaud = KvxBauds().indexOf(QStringLiteral("115200"));
  ASSERT_GE(view.settings.intKvxBaud, 0);
  // With the broadcast id cleared, the BCAST line ends right after its blank.
  rig.settings.bcId.clear();
  test.CopyModemInfo();
  // Six lines, each ending in CR LF, in the order Modem, PORT, BIOS, FIRM, CALL, BCAST.
  const QByteArray expected =
      "Modem: KVX-Mk2 (0012345)\r\n"
      "PORT: /dev/ttyUSB0 / 115200 baud\r\n"
      "BIOS: 1.05\r\n"
      "FIRM: 3.21\r\n"
      "CALL: DL1ABC\r\n"
      "BCAST: \r\n";
  EXPECT_EQ(ReadAll(test.ModemInfoFileName()), expected);
  EXPECT_EQ(view.clipboard, QString::fromLatin1(expected));
  EXPECT_EQ(terminal.deinits, 1);
  EXPECT_FALSE(rig.session.ComLanOpen());
  ASSERT_FALSE(terminal.logs.isEmpty());
  EXPECT_EQ(terminal.logs.first(), "Info Read modem information...");
  EXPECT_EQ(terminal.logs.last(), "Ok Modem information copied to a file and clipboard...");
  EXPECT_EQ(view.infos, QStringList{"Modem information copied to a file and clipboard."});
  EXPECT_TRUE(view.errors.isEmpty());
  EXPECT_TRUE(test.InfoButtonsEnabled());
}

TEST_F(ModemInfo, PortLineNamesTheSerialDeviceAlsoForALanLink) {
  // intComLan 1 selects the LAN link. The port line still names the serial device, built from port
  // 3 as /dev/ttyS2 when the device text is empty.
  view.settings.intComLan = 1;
  view.settings.strKvxDevice.clear();
  view.settings.intKvxPort = 3;
  TModemIdent ident{"KVX-Mk8", "9", "b", "f", "DL1ABC", "BC\xE4"};
  const QByteArray text = TModemTest::ModemInfoText(ident, view.settings);
  EXPECT_TRUE(text.contains("PORT: /dev/ttyS2 / " + QByteArray::number(view.settings.KvxBaudRate()) + " baud\r\n"));
  // One byte per character, no byte order mark.
  EXPECT_TRUE(text.endsWith("BCAST: BC\xE4\r\n"));
  EXPECT_TRUE(text.startsWith("Modem: KVX-Mk8 (9)\r\n"));
}

TEST_F(ModemInfo, NoModemLeavesTheFileAsItWas) {
  {
    QFile f(test.ModemInfoFileName());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  // When the modem gives no information, the existing file is left untouched and the clipboard
  // stays empty.
  rig.modemMode = SessionRig::ModemMode::Silent;
  test.CopyModemInfo();
  EXPECT_EQ(ReadAll(test.ModemInfoFileName()), "old");
  ASSERT_FALSE(terminal.logs.isEmpty());
  EXPECT_EQ(terminal.logs.last(), "Error Modem information not found!");
  EXPECT_EQ(view.errors, QStringList{"Modem information not found!"});
  EXPECT_TRUE(view.clipboard.isEmpty());
  EXPECT_TRUE(test.InfoButtonsEnabled());
}

// Built without the fixture so the test object can point at a folder that does not exist. The
// clipboard is filled before the write fails, and the terminal is still de-initialised.
TEST(ModemInfoFile, UnwritableFileStillDeinitialisesAndShowsTheError) {
  SessionRig rig;
  VirtualTimers timers;
  RigTerminal terminal{rig};
  FakeView view;
  view.settings.strMyCall = QStringLiteral("DL1ABC");
  TModemTest test{terminal, view, QStringLiteral("/nonexistent/folder/"), timers.Source()};
  test.CopyModemInfo();
  // The clipboard already holds the text; the modem is back to normal.
  EXPECT_TRUE(view.clipboard.startsWith(QStringLiteral("Modem: KVX-Mk2 (0012345)\r\n")));
  EXPECT_EQ(terminal.deinits, 1);
  EXPECT_FALSE(rig.session.ComLanOpen());
  ASSERT_EQ(view.errors.size(), 1);
  EXPECT_TRUE(view.errors[0].contains(QStringLiteral("/nonexistent/folder/ModemInfo.txt")));
  EXPECT_TRUE(view.infos.isEmpty());
  EXPECT_TRUE(test.InfoButtonsEnabled());
}

}  // namespace
