// The console in host mode against the modem emulator, on its in-memory
// link and virtual time: RUN's host-mode start as the modem sees it,
// idle and fast polling, link-status texts and monitor output on screen,
// the silent modem, the close while running and the host-mode log.
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "config/window/Setup.h"
#include "config/window/SharedSetupAle.h"
#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "foundation/MyRvTools.h"
#include "platform/RichView.h"
#include "support/ModemFixture.h"
#include "support/MainWindowControls.h"
#include "support/CoreProbe.h"
#include "support/HmProbe.h"
#include "support/RemoteScanProbe.h"

namespace {

using Kind = ModemEmulator::EventKind;

// What the modem executes right after "JHOST4", as "channel:text".
const QStringList kInitTrace{"4:IDL1ABC", "4:BM", "0:MN", "0:%M1", "254:G3", "254:G3", "0:Y4", "4:@d 1"};

// See the gap checks in MainRun_test.
constexpr int kGapTolerance = 40;

QStringList Executed(ModemEmulator& emu) { return emu.Host().ExecutedTexts(); }

bool WaitExecuted(ModemEmulator& emu, const QString& text, int count, int timeoutMs) {
  return WaitUntil([&] { return emu.Host().ExecutedTexts().count(text) >= count; }, timeoutMs);
}

// The texts of a view's items in one style.
QStringList ViewItems(const TRichView* view, int style) {
  QStringList out;
  const TRvDocument& doc = view->Doc();
  for (int i = 0; i < doc.ItemCount(); ++i)
    if (doc.GetItemStyle(i) == style) out << doc.GetItemText(i);
  return out;
}

// Time stamps (ms) of the frames the emulator accepted in host mode.
QList<qint64> FrameTimes(const ModemEmulator& emu, std::uint8_t channel, const QByteArray& data) {
  QList<qint64> out;
  bool hostMode = false;
  for (const ModemEmulator::Event& e : emu.Events()) {
    if (e.kind == Kind::HostModeEntered) hostMode = true;
    if (hostMode && e.kind == Kind::Frame && e.channel == channel && e.data == data) out << e.ms;
  }
  return out;
}

// The logic of each case runs on the virtual clock (hostmode/ and
// session/ tests); here each runs once end to end through the window, on
// the emulator's in-memory link as a LAN or a serial link, on virtual time.
// The start over the real links runs in RunRealLink.
class HostModeRunLan : public ModemFormsFixture {
 protected:
  // A station calls in, as the modem reports it, and its connection is up.
  void ConnectStation() {
    emu_->Host().QueueLinkStatusText(4, "*** CONNECTED to DK2XY");
    ASSERT_TRUE(WaitUntil([] { return Inside(Core()).con.ConData().bolConnected; }, 10000));
    ASSERT_EQ(Inside(Core()).con.ConData().ctDir, ctInMirbak);
  }
};
class HostModeRunSerial : public ModemFormsFixture {};

// RUN: the initialisation commands as the first frames after "JHOST4", the
// first one marked as such, then general poll and link status in turn until
// the ten idle link-status queries are used up, then general polls alone at
// the slow pace.  The modem found nothing to object to.
TEST_F(HostModeRunLan, StartTraceThenIdleCycles) {
  StartOnMemoryLink(TLinkKind::Lan);
  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(Core().Running());
  ASSERT_TRUE(WaitUntil(
      [&] {
        const QStringList t = Executed(*emu_);
        return t.count("4:L") >= 10 && t.size() >= kInitTrace.size() + 20 + 2;
      },
      45000))
      << Executed(*emu_).join(' ').toStdString();

  const QStringList t = Executed(*emu_);
  EXPECT_EQ(t.mid(0, kInitTrace.size()), kInitTrace);
  QStringList cycles;
  for (int i = 0; i < 10; ++i) cycles << "255:G" << "4:L";
  EXPECT_EQ(t.mid(kInitTrace.size(), 20), cycles);
  for (qsizetype i = kInitTrace.size() + 20; i < t.size(); ++i) EXPECT_EQ(t[i], QStringLiteral("255:G")) << i;

  const HostModeModemCore& modem = emu_->Host();
  EXPECT_TRUE(modem.Errors().isEmpty()) << modem.Errors().join('\n').toStdString();
  ASSERT_FALSE(modem.Frames().isEmpty());
  EXPECT_TRUE(modem.Frames().first().first);
  EXPECT_EQ(modem.Frames().size(), t.size()) << "nothing was repeated";

  EXPECT_FALSE(Inside(Inside(Core()).hm).queues.bolIniHost);
  EXPECT_EQ(Inside(Inside(Core()).hm).queues.intCntIniCmd, 0);
  EXPECT_EQ(Inside(Inside(Core()).hm).poll.intHfIdleSta, 0);
  EXPECT_EQ(LogLines().count(QStringLiteral("-   Info > Initialization completed.")), 1);
  EXPECT_TRUE(Inside(Core()).session.ComLanOpen());

  // Idle: a general poll every seven poll steps of 200 ms.
  const QList<qint64> polls = FrameTimes(*emu_, 255, "G");
  ASSERT_GE(polls.size(), 2);
  const qint64 gap = polls.last() - polls[polls.size() - 2];
  EXPECT_GE(gap, 7 * 200 - kGapTolerance);
  EXPECT_LE(gap, 7 * 200 + 1500);
}

// Pending output announced by the general poll switches fast polling on:
// the channels are polled at once, the link-status text reaches the chat
// view and the monitor output the monitor view; an empty list switches it
// off again.  Every answer comes byte by byte.
TEST_F(HostModeRunSerial, AnnouncedOutputIsFetchedFastAndShown) {
  StartOnMemoryLink(TLinkKind::Serial);
  emu_->Host().SetSplitPattern({1});
  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(Core().Running());
  ASSERT_TRUE(WaitExecuted(*emu_, "255:G", 1, 10000));
  emu_->Host().QueueLinkStatusText(4, "*** LINK TEST");
  emu_->Host().QueueMonitor(4, "monitor line");
  ASSERT_TRUE(WaitUntil([&] { return emu_->Host().PendingCount(4) == 0 && emu_->Host().PendingCount(0) == 0; }, 10000));
  ASSERT_TRUE(WaitUntil([] { return !Inside(Inside(Core()).hm).proto.HmData.bolPollFast; }, 10000));

  EXPECT_TRUE(ViewItems(MainRichView("rvKvx"), rvsLinkStatus).contains(QStringLiteral("*** LINK TEST")));
  EXPECT_TRUE(ViewItems(MainRichView("rvMon"), rvsNormal).contains(QStringLiteral("00 04 ---: monitor line")));

  // Channel 0 before channel 4, each polled until it has nothing more.
  const QStringList t = Executed(*emu_);
  const qsizetype first = t.indexOf("0:G");
  ASSERT_GE(first, 1);
  EXPECT_EQ(t[first - 1], QStringLiteral("255:G"));
  EXPECT_EQ(t.mid(first, 4), (QStringList{"0:G", "0:G", "4:G", "4:G"}));

  // Fast: the poll of channel 0 followed the announcing general poll within
  // a few 10 ms steps, where the slow pace needs two steps of 200 ms.
  const QList<qint64> general = FrameTimes(*emu_, 255, "G");
  const QList<qint64> chn0 = FrameTimes(*emu_, 0, "G");
  ASSERT_FALSE(chn0.isEmpty());
  qint64 before = -1;
  for (qint64 ms : general)
    if (ms <= chn0.first()) before = ms;
  ASSERT_GE(before, 0);
  EXPECT_LT(chn0.first() - before, 300);
  EXPECT_TRUE(emu_->Host().Errors().isEmpty()) << emu_->Host().Errors().join('\n').toStdString();
}

// Closing the main window while the console runs leaves host mode and
// resets the terminal before the window goes, well within ten seconds.
TEST_F(HostModeRunSerial, CloseWhileRunningDeinitialisesFirst) {
  StartOnMemoryLink(TLinkKind::Serial);
  frmMain->show();
  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(Core().Running());
  ASSERT_TRUE(WaitExecuted(*emu_, "255:G", 1, 10000));
  emu_->ClearRecords();
  QSignalSpy closed(frmMain, &TfrmMain::closed);
  const qint64 start = virtualTime_.Now();
  EXPECT_FALSE(frmMain->close());  // held back until the modem is reset
  ASSERT_TRUE(WaitUntil([&] { return closed.count() > 0; }, 12000));
  EXPECT_LT(virtualTime_.Now() - start, 10000);

  EXPECT_FALSE(Inside(Core()).session.ComLanOpen());
  QList<QByteArray> frames;
  for (const auto& e : emu_->EventsOf(Kind::Frame)) frames << e.data;
  ASSERT_GE(frames.size(), 3);
  EXPECT_EQ(frames.last(), QByteArray("JHOST0"));
  EXPECT_TRUE(frames.contains("@d 0"));
  EXPECT_LT(frames.indexOf("@d 0"), frames.lastIndexOf("MN"));
  const QList<QByteArray> commands = emu_->Commands();
  EXPECT_EQ(commands, (QList<QByteArray>{"", "", "", "", "TERM 0", "ST 0"}));
  EXPECT_EQ(emu_->mode(), ModemEmulator::Mode::Normal);
  EXPECT_TRUE(emu_->Host().Errors().isEmpty()) << emu_->Host().Errors().join('\n').toStdString();
  EXPECT_TRUE(LogLines().contains(QStringLiteral("-     Ok > KVX deinitialization OK!")));
}



// The end of the session closes without asking, even with a station
// connected, and still resets the modem first.
TEST_F(HostModeRunLan, SessionEndWhileConnectedDeinitialisesWithoutAsking) {
  StartOnMemoryLink(TLinkKind::Lan);
  frmMain->show();
  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(Core().Running());
  ASSERT_NO_FATAL_FAILURE(ConnectStation());
  QSignalSpy closed(frmMain, &TfrmMain::closed);
  Drive(Core()).closeGate.QueryEndSession();
  ASSERT_TRUE(WaitUntil([&] { return closed.count() > 0; }, 12000));
  EXPECT_TRUE(msgDialogs_.isEmpty());
  EXPECT_FALSE(Inside(Core()).session.ComLanOpen());
  EXPECT_TRUE(Executed(*emu_).contains("0:JHOST0"));
}

// With a station connected the stop asks; Yes de-initialises.
TEST_F(HostModeRunLan, StopWhileConnectedYesDeinitialises) {
  StartOnMemoryLink(TLinkKind::Lan);
  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(Core().Running());
  ASSERT_NO_FATAL_FAILURE(ConnectStation());
  msgAnswer_ = mrYes;
  frmMain->mbtnConKvxClick();
  ASSERT_EQ(msgDialogs_.size(), 1);
  EXPECT_EQ(msgDialogs_[0].type, mmWarning);
  EXPECT_TRUE(Inside(Inside(Core()).hm).poll.bolForceDeini);
  ASSERT_TRUE(WaitStopped());
  const QStringList t = Executed(*emu_);
  EXPECT_EQ(t.mid(t.size() - 1), QStringList{"0:JHOST0"});
  EXPECT_TRUE(t.contains("0:@d 0"));
}

// A scanner still on when the operator stops is turned off on the way out
// of host mode: the hidden SCAN switch ends up and the scanner's stop is
// logged.
TEST_F(HostModeRunLan, StopReleasesTheScanSwitch) {
  StartOnMemoryLink(TLinkKind::Lan);
  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(Core().Running());
  ASSERT_TRUE(WaitExecuted(*emu_, "255:G", 1, 10000));
  HoldScanDown(Drive(Core()).remoteScan);  // the scanner as a scan list would keep it running
  ASSERT_TRUE(MainButton("mbtnScan")->Down());
  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(WaitStopped());
  EXPECT_FALSE(MainButton("mbtnScan")->Down());
  EXPECT_FALSE(Core().ScanDown());
  const QStringList log = LogLines();
  const qsizetype off = log.indexOf(QStringLiteral("-   Info > Turned scanner off..."));
  ASSERT_GE(off, 0);
  EXPECT_LT(off, log.indexOf(QStringLiteral("-     Ok > KVX deinitialization OK!")));
  EXPECT_TRUE(Executed(*emu_).contains("0:JHOST0"));
}

// The telnet link drops while host mode runs: RUN then stops the running
// console (its poll loop gives the silent link up) instead of starting a
// second one beside it.
TEST_F(HostModeRunLan, RunAfterTheLinkDroppedStopsInsteadOfStartingAgain) {
  StartOnMemoryLink(TLinkKind::Lan);
  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(Core().Running());
  ASSERT_TRUE(WaitExecuted(*emu_, "255:G", 1, 10000));
  emu_->DropClient();
  ASSERT_TRUE(WaitUntil([] { return !Inside(Core()).session.ComLanOpen(); }, 3000));
  frmMain->mbtnConKvxClick();
  EXPECT_TRUE(Inside(Inside(Core()).hm).poll.bolForceDeini);
  ASSERT_TRUE(WaitStopped(40000));
  EXPECT_EQ(emu_->Commands().count("VER ##"), 1);
  EXPECT_EQ(emu_->EventsOf(Kind::Connected).size(), 1) << "no second start";
  EXPECT_EQ(MainButton("mbtnConKvx")->text(), QStringLiteral("RUN"));
}

// With the host-mode log switched on in the settings when the window shows,
// Program.log has every frame out and every answer in, with their raw
// bytes.
TEST_F(HostModeRunLan, HostModeLogShowsTheFrames) {
  StartOnMemoryLink(TLinkKind::Lan);
  ChangeSettings(Core(), [](TSettings& s) { s.bolKvxHmLogOn = true; });
  frmMain->show();
  ASSERT_TRUE(Inside(Core()).lobOutHm);
  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(Core().Running());
  ASSERT_TRUE(WaitExecuted(*emu_, "4:L", 1, 15000));
  ASSERT_TRUE(WaitUntil([&] { return LogLines().join('\n').contains(QStringLiteral("chn=  4 typ=  1")); }, 3000));

  const QStringList log = LogLines();
  const auto has = [&](const QString& line) { return log.contains(line); };
  const auto hasPrefix = [&](const QString& prefix) {
    for (const QString& l : log)
      if (l.startsWith(prefix)) return true;
    return false;
  };
  EXPECT_TRUE(has(QStringLiteral("-   Info > Hostmode Log activated...")));
  EXPECT_TRUE(has(QStringLiteral("- Hm-out > chn=  4 cmd=  1 len=  7 dat=\"49444C31414243\"")))
      << log.join('\n').toStdString();
  EXPECT_TRUE(has(QStringLiteral("- Hm-out >                         dat=\"I D L 1 A B C \"")));
  EXPECT_TRUE(has(QStringLiteral("-  Hm-in > chn=  4 typ=  0 len=  4 Short answer...")));
  EXPECT_TRUE(has(QStringLiteral("- Hm-out > chn=255 cmd=  1 len=  1 dat=\"47\"")));
  EXPECT_TRUE(has(QStringLiteral("-  Hm-in > chn=255 typ=  1 len=  0 dat=\"\"")));
  EXPECT_TRUE(has(QStringLiteral("-  Hm-in > chn=  4 typ=  1 len= 11 dat=\"3020302030203020302030\"")));
  EXPECT_TRUE(hasPrefix(QStringLiteral("- Hm-prg > V24-HEX to modem        AAAA04")));
  EXPECT_TRUE(hasPrefix(QStringLiteral("- Hm-prg > V24-HEX from modem      AAAA04")));
  // Terminal mode's raw bytes are dumped as well.
  EXPECT_TRUE(hasPrefix(QStringLiteral("- Hm-prg > V24-HEX to modem        1B5645522023230D")));
}

// The modem-answer setting decides whether terminal lines and the echoed
// host-mode commands show in the chat view.
class ModemAnswers : public ModemFormsFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(ModemAnswers, ShowOnlyWhenSwitchedOn) {
  const bool on = GetParam();
  StartOnMemoryLink(TLinkKind::Lan);
  ChangeSettings(Core(), [on](TSettings& s) { s.bolKvxAnsOn = on; });
  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(Core().Running());
  ASSERT_TRUE(WaitExecuted(*emu_, "0:MN", 1, 10000));
  const QStringList lines = ViewItems(MainRichView("rvKvx"), rvsNormal);
  EXPECT_EQ(lines.contains(QStringLiteral("Serial number: 0012345")), on) << lines.join('|').toStdString();
  EXPECT_EQ(lines.contains(QStringLiteral("IDL1ABC")), on);
  EXPECT_EQ(lines.contains(QStringLiteral("MN")), on);
  EXPECT_FALSE(lines.contains(QStringLiteral("cmd: ")));  // the bare prompt never shows
  EXPECT_FALSE(lines.contains(QStringLiteral("G3")));     // queued without echo
}

INSTANTIATE_TEST_SUITE_P(Setting, ModemAnswers, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

}  // namespace
