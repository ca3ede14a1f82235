#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <set>

#include "config/window/Setup.h"
#include "config/window/SharedSetupAle.h"
#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "console/core/DevicePolicy.h"
#include "support/ModemFixture.h"
#include "support/MainWindowControls.h"
#include "support/CoreProbe.h"
#include "support/SessionProbe.h"
#include "support/HmProbe.h"

namespace {

using Transport = ModemEmulator::Transport;
using Kind = ModemEmulator::EventKind;

// The terminal initialisation's fixed command list.
const QList<QByteArray> kTerminalCommands{
    "Q",     "Q",     "",      "TERM 0", "TNC 0",  "FR MO 0", "REM 0",   "BOX 0", "RLE 1", "ST 0",  "L 0",   "KVX 4",
    "CHOB 0", "CMSG 0", "LIN 128", "PD 0", "UML 0", "MO 2",    "AD 0",    "ARX 0", "BC 0",  "MA 0",  "KVXC 0"};

// Events of one kind between two indexes of the event list.
QList<ModemEmulator::Event> CommandEvents(const QList<ModemEmulator::Event>& events) {
  QList<ModemEmulator::Event> out;
  for (const auto& e : events)
    if (e.kind == Kind::Command) out << e;
  return out;
}

// See the gap checks below.
constexpr int kGapTolerance = 40;

bool LogHas(const QStringList& lines, const QString& line) { return lines.contains(line); }

// Whether an event-list line contains the text.
bool LogLinesHave(const char* text) {
  for (int i = 0; i < MainControl<QListWidget>("lbxEvents")->count(); ++i)
    if (MainControl<QListWidget>("lbxEvents")->item(i)->text().contains(QLatin1String(text))) return true;
  return false;
}

// On the emulator's in-memory link, as a serial and as a LAN link, on
// virtual time; the start runs once more over each real link (RunRealLink).
class Run : public ModemLinkTest {
 protected:
  void StartSendsTheTerminalCommandsInOrderWithTheirGaps();
};
class RunRealLink : public Run {};
// The window's own behaviour around a start or stop: once, on the
// emulator's in-memory LAN link and virtual time.
class RunWindow : public ModemFormsFixture {
 protected:
  // A station calls in: the modem reports the connection.
  void ConnectStation() {
    emu_->Host().QueueLinkStatusText(4, "*** CONNECTED to DK2XY");
    ASSERT_TRUE(WaitUntil(
        [] { return Steps(Core()).KvxHfConnected() && Inside(Core()).con.ConData().bolConnected; }, 10000));
  }
};

// The whole start: command order, minimum gaps, identification, host-mode
// entry and the initialisation commands queued.
void Run::StartSendsTheTerminalCommandsInOrderWithTheirGaps() {
  StartOnLink();
  const bool serial = IsSerial(GetParam());
  const bool onMemory = GetParam() == TestLink::MemorySerial || GetParam() == TestLink::MemoryLan;
  frmMain->mbtnConKvxClick();

  ASSERT_TRUE(Inside(Core()).bolRunning);
  EXPECT_TRUE(Inside(Core()).session.ComLanOpen());
  EXPECT_EQ(Inside(Core()).session.DataMode(), dmNormal);
  EXPECT_EQ(MainButton("mbtnConKvx")->text(), QStringLiteral("STOP"));
  EXPECT_TRUE(MainButton("mbtnConKvx")->isChecked());
  EXPECT_TRUE(MainButton("mbtnConKvx")->isEnabled());
  EXPECT_FALSE(MainButton("mbtnSetup")->isVisibleTo(frmMain));
  EXPECT_EQ(MainLabel("lblKvxTyp")->text(), QStringLiteral("KVX-Mk2"));
  EXPECT_EQ(MainLabel("lblMyCall")->text(), QStringLiteral("DL1ABC"));
  EXPECT_EQ(emu_->mode(), ModemEmulator::Mode::HostMode);

  const QList<ModemEmulator::Event> commands = CommandEvents(emu_->Events());
  QList<QByteArray> expected{""};
  expected += kTerminalCommands;
  expected += QList<QByteArray>{"VER ##", "SYS SERN", "TO 4", "MYL 3", "FSKA 60", "PSKA 140", "TXD 4", "CSD 5"};
  ASSERT_EQ(commands.size(), expected.size() + 4) << emu_->Commands().size();
  for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(commands[i].data, expected[i]) << i;
  const int da = static_cast<int>(expected.size());
  const QDateTime utc = onMemory ? virtualUtcStart_.addMSecs(virtualTime_.Now()) : QDateTime::currentDateTimeUtc();
  EXPECT_TRUE(commands[da].data.startsWith("DA ") && commands[da].data.size() == 9) << commands[da].data.constData();
  EXPECT_TRUE(commands[da + 1].data.startsWith("TI ") && commands[da + 1].data.size() == 9);
  EXPECT_EQ(commands[da].data.mid(3, 2), utc.toString(QStringLiteral("dd")).toLatin1());
  EXPECT_EQ(commands[da + 2].data, QByteArray("ST 2"));
  EXPECT_EQ(commands[da + 3].data, QByteArray("JHOST4"));

  // The JHOST0 frame of a modem left in host mode goes between ESC CR and
  // the command list, as the first frame after a start.
  const auto frames = emu_->EventsOf(Kind::Frame);
  ASSERT_EQ(frames.size(), 1);
  EXPECT_EQ(frames[0].data, QByteArray("JHOST0"));
  EXPECT_EQ(frames[0].channel, 0);
  EXPECT_EQ(frames[0].code, 0x41);
  EXPECT_GT(frames[0].ms, commands[0].ms);
  EXPECT_LT(frames[0].ms, commands[1].ms);

  // Minimum gaps: 100 ms after every command, 250 ms after the frame,
  // 500 ms before the identification, 750 ms for its answers, about a
  // second more before host mode (serial: the port is reopened).  The
  // emulator stamps a command when its event loop gets to it, which a busy
  // machine can delay by some tens of milliseconds.  A late stamp only ever
  // makes a command later, so each command is held to the sum of the waits
  // before it, counted from the first: a missing wait still falls short of
  // that by far more than the tolerance, while one late stamp cannot make
  // the next command look early.  (The exact waits are checked on the
  // virtual clock by the session's own tests.)
  const int tol = kGapTolerance;
  int due = 100 + 250;
  EXPECT_GE(commands[1].ms - commands[0].ms, due - tol);
  for (int i = 2; i < da + 3; ++i) {
    if (expected.value(i) == "SYS SERN") {
      EXPECT_LT(commands[i].ms - commands[i - 1].ms, 100) << "no wait between the two questions";
      continue;
    }
    int gap = 100;
    if (expected.value(i) == "VER ##") gap = 100 + 500;
    if (expected.value(i) == "TO 4") gap = 750;
    due += gap;
    EXPECT_GE(commands[i].ms - commands[0].ms, due - tol) << i << " " << commands[i].data.constData();
  }
  EXPECT_GE(commands[da + 3].ms - commands[da + 2].ms, serial ? 100 + 1000 + 250 + 100 - tol : 200 - tol);
  EXPECT_TRUE(emu_->Received().contains(QByteArray("\x11\x18\x1bJHOST4\r")));

  // Serial: software handshake in terminal mode, none in host mode.
  if (serial) {
    EXPECT_FALSE(Inside(Core()).session.LinkConfigInUse().softwareHandshake);
  }
  EXPECT_EQ(Inside(Inside(Core()).hm).queues.strlTxCmd,
            (QStringList{"0104IDL1ABC", "0104BM", "0100MN", "0100%M1", "00FEG3", "00FEG3", "0100Y4", "0104@d 1"}));
  EXPECT_EQ(Inside(Inside(Core()).hm).queues.intCntIniCmd, 8);
  EXPECT_EQ(Inside(Inside(Core()).hm).poll.intHfIdleSta, 10);
  EXPECT_EQ(Inside(Inside(Core()).hm).poll.bytPollActState, THmPollState::hpCommands);
  EXPECT_EQ(Inside(Core()).con.ConData().strMyCall, QByteArray("DL1ABC"));

  const QStringList log = LogLines();
  const QString link = Inside(Core()).session.LinkName();
  EXPECT_TRUE(LogHas(log, serial ? QStringLiteral("-   Info > Open  control COM port... (%1 / 38400)").arg(link)
                                 : QStringLiteral("-   Info > Open  control LAN port... (127.0.0.1 / %1)")
                                       .arg(Inside(Core()).Settings.intKvxIpPort)))
      << log.join('\n').toStdString();
  for (const char* line : {"-   Info > Initialize KVX Terminal parameters...", "-   Info > Try to read KVX Information...",
                           "-   Info > KVX-Mk2 found (bios:1.05 / firmware:3.21)", "-   Info > KVX serial number: 0012345",
                           "-     Ok > KVX initialization OK!", "-   Info > Initialize KVX CRC Hostmode parameters..."})
    EXPECT_TRUE(LogHas(log, QString::fromLatin1(line))) << line;
  EXPECT_FALSE(log.join('\n').contains(QStringLiteral("Retry")));
  EXPECT_FALSE(log.join('\n').contains(QStringLiteral("Loading")));  // no term_startup.ini
  EXPECT_TRUE(errorBoxes_.isEmpty());
}

TEST_P(Run, StartSendsTheTerminalCommandsInOrderWithTheirGaps) { StartSendsTheTerminalCommandsInOrderWithTheirGaps(); }
TEST_P(RunRealLink, StartSendsTheTerminalCommandsInOrderWithTheirGaps) {
  StartSendsTheTerminalCommandsInOrderWithTheirGaps();
}

// RUN while running asks the poll loop to stop: host mode is left, the
// terminal reset and the link closed.
TEST_P(Run, StopLeavesHostModeResetsTheTerminalAndClosesTheLink) {
  StartOnLink();
  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(Inside(Core()).bolRunning);
  emu_->ClearRecords();
  frmMain->mbtnConKvxClick();  // STOP
  EXPECT_TRUE(Inside(Inside(Core()).hm).poll.bolForceDeini);
  EXPECT_TRUE(Inside(Core()).session.ComLanOpen());  // the poll loop does the work
  ASSERT_TRUE(WaitStopped());
  EXPECT_EQ(MainButton("mbtnConKvx")->text(), QStringLiteral("RUN"));
  EXPECT_FALSE(MainButton("mbtnConKvx")->isChecked());
  EXPECT_TRUE(MainButton("mbtnConKvx")->isEnabled());
  EXPECT_TRUE(MainButton("mbtnSetup")->isVisibleTo(frmMain));
  EXPECT_EQ(Inside(Core()).session.DataMode(), dmTerminal);
  EXPECT_EQ(Parts(Inside(Core()).hm).poll.Pacer(), nullptr);

  // The commands already queued go out first and their cycle ends (general
  // poll, link status); then the de-initialisation's commands and their
  // cycle; then the frame that leaves host mode.
  QList<QByteArray> frames;
  for (const auto& e : emu_->EventsOf(Kind::Frame)) frames << e.data;
  EXPECT_EQ(frames, (QList<QByteArray>{"IDL1ABC", "BM", "MN", "%M1", "G3", "G3", "Y4", "@d 1", "G", "L", "@d 0", "MN", "G",
                                       "L", "JHOST0"}));
  EXPECT_TRUE(emu_->Host().Errors().isEmpty()) << emu_->Host().Errors().join('\n').toStdString();
  EXPECT_EQ(emu_->Commands(), (QList<QByteArray>{"", "", "", "", "TERM 0", "ST 0"}));
  // The pair of ESC CR that leaves host mode, then, 199 ms later, the
  // terminal de-initialisation's own: on the wire too (no frame waits for
  // the acknowledgement of the one before).
  const QList<ModemEmulator::Event> commands = CommandEvents(emu_->Events());
  ASSERT_EQ(commands.size(), 6);
  EXPECT_LT(commands[1].ms - commands[0].ms, 20);
  EXPECT_GE(commands[2].ms - commands[1].ms, 199 - 5);
  EXPECT_EQ(emu_->mode(), ModemEmulator::Mode::Normal);
  if (!IsSerial(GetParam())) {
    EXPECT_TRUE(WaitUntil([&] { return !emu_->ClientConnected(); }, 2000));
  }
  const QStringList log = LogLines();
  for (const char* line : {"-   Info > Deinitialize KVX CRC Hostmode parameters...",
                           "-     Ok > Deinitialize KVX Terminal parameters...", "-     Ok > KVX deinitialization OK!"})
    EXPECT_TRUE(LogHas(log, QString::fromLatin1(line))) << line;
}

// A close while the start sequence waits is held back until the sequence
// has unwound; then the normal close runs: notice, stop, link closed.
TEST_F(RunWindow, CloseDuringStartIsDeferredUntilItUnwinds) {
  StartOnMemoryLink(TLinkKind::Lan);
  frmMain->show();
  QSignalSpy closed(frmMain, &TfrmMain::closed);
  bool closeAccepted = true;
  After(1500, [&] { closeAccepted = frmMain->close(); });
  // A second RUN while the start runs must not start another sequence.
  After(2000, [&] { frmMain->mbtnConKvxClick(); });
  frmMain->mbtnConKvxClick();
  EXPECT_FALSE(closeAccepted);
  EXPECT_EQ(closed.count(), 0);
  EXPECT_EQ(emu_->Commands().count("VER ##"), 1);
  ASSERT_TRUE(Inside(Core()).bolRunning);  // the start completed
  ASSERT_TRUE(WaitUntil([&] { return closed.count() > 0; }, 15000));
  EXPECT_FALSE(Inside(Core()).session.ComLanOpen());
  const QList<QByteArray> cmds = emu_->Commands();
  EXPECT_EQ(cmds.mid(cmds.size() - 2), (QList<QByteArray>{"TERM 0", "ST 0"}));
}

// With a station connected the stop asks first; No leaves everything
// running.
TEST_F(RunWindow, StopWhileConnectedAsksAndNoKeepsRunning) {
  StartOnMemoryLink(TLinkKind::Lan);
  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(Inside(Core()).bolRunning);
  msgAnswer_ = mrNo;
  ConnectStation();
  frmMain->mbtnConKvxClick();
  ASSERT_EQ(msgDialogs_.size(), 1);
  EXPECT_EQ(msgDialogs_[0].text, QStringLiteral("You are already connected now!\n\rReally sure to switch RUN mode off?"));
  EXPECT_EQ(msgDialogs_[0].type, mmWarning);
  EXPECT_TRUE(msgDialogs_[0].yesNo);
  EXPECT_FALSE(Inside(Inside(Core()).hm).poll.bolForceDeini);
  EXPECT_TRUE(MainButton("mbtnConKvx")->isEnabled());
  WaitUntil([] { return false; }, 600);  // a few poll steps
  EXPECT_TRUE(Inside(Core()).session.ComLanOpen());
  EXPECT_TRUE(Inside(Core()).bolRunning);
  // On shutdown it does not ask.
  Drive(Core()).closeGate.SetShutDown(true);
  frmMain->mbtnConKvxClick();
  EXPECT_EQ(msgDialogs_.size(), 1);
  EXPECT_TRUE(Inside(Inside(Core()).hm).poll.bolForceDeini);
  EXPECT_TRUE(WaitStopped());
}

// WCAG's contrast ratio of two colours: 1 for equal colours, 21 for
// black on white.
double ContrastRatio(TColor a, TColor b) {
  auto luminance = [](TColor c) {
    const QColor q = ToQColor(c);
    auto channel = [](int v) {
      const double s = v / 255.0;
      return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(q.red()) + 0.7152 * channel(q.green()) + 0.0722 * channel(q.blue());
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// While RUN's question is open the button is disabled and lit: its STOP
// reads clearly on the disabled face, in the colours actually painted.
TEST_F(RunWindow, StopReadsWhileItsQuestionIsOpen) {
  StartOnMemoryLink(TLinkKind::Lan);
  frmMain->show();
  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(Inside(Core()).bolRunning);
  ConnectStation();
  TMyButton* run = MainButton("mbtnConKvx");
  QImage shot;
  bool enabledWhileAsked = true;
  SetMyMsgHandler([&](TMyMsgType, const QString&, bool) {
    enabledWhileAsked = run->isEnabled();
    shot = run->grab().toImage();
    return mrNo;
  });
  frmMain->mbtnConKvxClick();
  ASSERT_FALSE(shot.isNull()) << "no question was asked";
  EXPECT_FALSE(enabledWhileAsked);
  EXPECT_EQ(run->Caption(), QStringLiteral("STOP"));
  // Inside the rings: the face and the caption's ink.
  const TColor face = PixelColor(shot, 3, shot.height() / 2);
  std::set<TColor> ink;
  for (int y = 3; y < shot.height() - 3; ++y)
    for (int x = 3; x < shot.width() - 3; ++x)
      if (PixelColor(shot, x, y) != face) ink.insert(PixelColor(shot, x, y));
  ASSERT_FALSE(ink.empty()) << "no caption painted";
  for (const TColor c : ink)
    EXPECT_GE(ContrastRatio(c, face), 4.5) << std::hex << "caption 0x" << c << " on face 0x" << face;
  EXPECT_TRUE(run->isEnabled());  // the question answered
}

INSTANTIATE_TEST_SUITE_P(Links, Run, ::testing::Values(TestLink::MemorySerial, TestLink::MemoryLan), TestLinkName);
INSTANTIATE_TEST_SUITE_P(Links, RunRealLink, ::testing::Values(TestLink::Pty, TestLink::Tcp), TestLinkName);

// ---- transport-specific cases ----

class RunLink : public ModemFormsFixture {};

TEST_F(RunLink, SerialDeviceFromTheSettings) {
  StartWithEmulator(Transport::Pty);
  ChangeSettings(Core(), [](TSettings& s) { s.strKvxDevice = QStringLiteral("  /dev/ttyUSB3 "); });
  EXPECT_EQ(app::LinkConfig(Core().Settings(), Inside(Core()).DeviceData.ComLan)->devicePath, QStringLiteral("/dev/ttyUSB3"));
  ChangeSettings(Core(), [](TSettings& s) {
    s.strKvxDevice.clear();
    s.intKvxPort = 1;
  });
  EXPECT_EQ(app::LinkConfig(Core().Settings(), Inside(Core()).DeviceData.ComLan)->devicePath, QStringLiteral("/dev/ttyS0"));
  ChangeSettings(Core(), [](TSettings& s) { s.intKvxPort = 3; });
  EXPECT_EQ(app::LinkConfig(Core().Settings(), Inside(Core()).DeviceData.ComLan)->devicePath, QStringLiteral("/dev/ttyS2"));
}

// 0xFF doubling on the wire: two bytes per 0xFF over telnet, one over the
// serial line; the byte count counts one either way.
class LinkSend : public ModemTransportTest {};

TEST_P(LinkSend, SendComLanDoublesFFOnlyOnTelnet) {
  const Transport t = GetParam();
  StartWithEmulator(t);
  ChangeSettings(Core(), [](TSettings& s) { s.bolAdvLogOn = true; });
  Drive(Core()).session.OpenComLan();
  ASSERT_TRUE(Inside(Core()).session.ComLanOpen());
  if (t == Transport::Tcp) {
    ASSERT_TRUE(WaitUntil([&] { return !emu_->TerminalType().isEmpty(); }, 3000));
  }
  emu_->ClearRecords();
  const qint64 before = Inside(Core()).DeviceData.intTxBytes;
  SwitchHostModeLog(true);  // raw dumps of both directions
  Drive(Core()).session.SendComLan(QByteArray("\xAA\xFF\x00\xFF", 4));
  emu_->SendData(QByteArray("\x01\xFF", 2));
  ASSERT_TRUE(emu_->WaitForReceived(4, 3000));
  EXPECT_EQ(Inside(Core()).DeviceData.intTxBytes - before, 4);
  EXPECT_EQ(emu_->Received(), QByteArray("\xAA\xFF\x00\xFF", 4));
  EXPECT_EQ(emu_->Wire(), t == Transport::Tcp ? QByteArray("\xAA\xFF\xFF\x00\xFF\xFF", 6) : QByteArray("\xAA\xFF\x00\xFF", 4));
  // The bytes from the modem are dumped as they arrive, in one chunk or
  // more.
  const QString fromModem = QStringLiteral("- Hm-prg > V24-HEX from modem      ");
  auto dumpedFromModem = [&] {
    QString hex;
    for (const QString& l : LogLines())
      if (l.startsWith(fromModem)) hex += l.mid(fromModem.size());
    return hex;
  };
  ASSERT_TRUE(WaitUntil([&] { return dumpedFromModem() == QStringLiteral("01FF"); }, 3000)) << dumpedFromModem().toStdString();
  EXPECT_TRUE(LogLinesHave("V24-HEX from modem"));
  const QStringList log = LogLines();
  EXPECT_TRUE(log.contains(QStringLiteral("- Hm-prg > V24-HEX to modem        AAFF00FF"))) << log.join('\n').toStdString();
  if (t == Transport::Tcp) {
    EXPECT_TRUE(log.contains(QStringLiteral("-     Ok > LAN Connected...")));
  }
  SwitchHostModeLog(false);
  // Opening an open link closes and opens it again.
  Drive(Core()).session.OpenComLan();
  EXPECT_TRUE(Inside(Core()).session.ComLanOpen());
  Drive(Core()).session.CloseComLan();
  EXPECT_FALSE(Inside(Core()).session.ComLanOpen());
  // Sending while closed: counted, dropped.
  Drive(Core()).session.SendComLan("xy");
  EXPECT_EQ(Inside(Core()).DeviceData.intTxBytes - before, 6);
  if (t == Transport::Tcp) {
    EXPECT_TRUE(WaitUntil([this] { return LogLines().contains(QStringLiteral("-     Ok > LAN Disonnected...")); }, 2000));
  }
}

INSTANTIATE_TEST_SUITE_P(Transports, LinkSend, ::testing::Values(Transport::Pty, Transport::Tcp), TransportName);

// Telnet negotiation and split commands never reach the terminal lines;
// data of a telnet connection left over while the access is COM is ignored.
TEST_F(RunLink, TelnetNoiseNeverReachesTheAnswerLines) {
  StartWithEmulator(Transport::Tcp);
  emu_->noisyTelnet = true;
  emu_->identity.firmware = QByteArray("3.\xFF" "1");
  // The terminal initialisation opens the link and reads the identity.
  Drive(Core()).session.InitialKvxTerminal();
  ASSERT_TRUE(Inside(Core()).session.ComLanOpen());
  EXPECT_EQ(Inside(Core()).session.DataMode(), dmTerminal);
  EXPECT_EQ(Inside(Inside(Core()).session).strlKvxAnswer,
            (QStringList{QString::fromLatin1("cmd: #0:B#1:3.\xFF" "1#2:1.05#3:AP"), "cmd: ", "Serial number: 0012345"}));
  EXPECT_EQ(Inside(Core()).DeviceData.bytKvxTyp, 2);
  EXPECT_EQ(Inside(Core()).DeviceData.astrKvxFirmVer, QByteArray("3.\xFF" "1"));

  // The access becomes COM while the telnet link is still open: what it
  // brings while the identity is read again (the identity answers and a
  // line of its own) is not collected.
  ChangeSettings(Core(), [](TSettings& s) { s.intComLan = 0; });
  ASSERT_EQ(Inside(Core()).DeviceData.ComLan, clCom);
  After(800, [this] { emu_->SendData("left over\r"); });
  Drive(Core()).session.ReadKvxInfo();
  EXPECT_TRUE(Inside(Inside(Core()).session).strlKvxAnswer.isEmpty());
  EXPECT_EQ(Inside(Core()).DeviceData.bytKvxTyp, 0);
  ChangeSettings(Core(), [](TSettings& s) { s.intComLan = 1; });
  EXPECT_EQ(Inside(Core()).DeviceData.ComLan, clLan);
}

}  // namespace
