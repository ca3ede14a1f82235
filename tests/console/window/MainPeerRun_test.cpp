// The call controls, the status lamps and a connection against the modem
// emulator, once end to end over TCP: the lamps follow the modem's status,
// an incoming connection shows and is answered with the handshake, the
// peer's text reaches the duplex view, and DISCONNECT reaches the modem.
#include <QApplication>
#include <QFile>
#include <QLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <ostream>
#include <gtest/gtest.h>

#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "foundation/GlowColors.h"
#include "platform/RichView.h"
#include "support/ModemFixture.h"
#include "support/MainWindowControls.h"
#include "support/CoreProbe.h"
#include "support/HmProbe.h"

namespace {

class MainPeerRun : public ModemFormsFixture {};

QString ViewText(const TRichView* view) {
  QString out;
  for (int i = 0; i < view->Doc().ItemCount(); ++i) out += view->Doc().GetItemText(i);
  return out;
}

TEST_F(MainPeerRun, LampsConnectionChatAndDisconnect) {
  StartOnMemoryLink(TLinkKind::Lan);
  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(Core().Running());
  // Running and idle: the call controls and the connection panel show.
  EXPECT_TRUE(MainButton("mbtnCall")->isVisibleTo(frmMain));
  EXPECT_TRUE(MainPanel("mpnlHisCall")->isVisibleTo(frmMain));
  EXPECT_TRUE(MainControl<QLineEdit>("aedtHisCall")->isVisibleTo(frmMain));
  EXPECT_TRUE(MainPanel("mpnlMirbakCon")->isVisibleTo(frmMain));
  EXPECT_EQ(MainPanel("mpnlMirbakCon")->Color(), GlowColorsOf(gsWhiteOn).Upper);

  // MIRBAK ARQ, receiving, traffic, level 3, speed level 5.
  emu_->Host().SetStatus(QByteArray("\xB2\x03\x05\x00", 4));
  ASSERT_TRUE(WaitUntil([] { return MainPanel("mpnlTraffic")->Caption() == QStringLiteral("TRAFFIC"); }, 10000));
  EXPECT_EQ(MainPanel("mpnlTraffic")->Color(), GlowColorsOf(gsGreen).Upper);
  EXPECT_EQ(MainPanel("mpnlSend")->Caption(), QStringLiteral("IRS"));
  EXPECT_EQ(MainPanel("mpnlPL")->Caption(), QStringLiteral("3"));
  EXPECT_EQ(MainPanel("mpnlSL")->Caption(), QStringLiteral("6"));
  // Sending, with a repeat request.
  emu_->Host().SetStatus(QByteArray("\xA9\x02\x01\xFB", 4));
  ASSERT_TRUE(WaitUntil([] { return MainPanel("mpnlSend")->Caption() == QStringLiteral("ISS"); }, 10000));
  EXPECT_EQ(MainPanel("mpnlSend")->Color(), GlowColorsOf(gsRed).Upper);
  EXPECT_EQ(MainPanel("mpnlTraffic")->Color(), GlowColorsOf(gsRed).Upper);

  emu_->Host().QueueLinkStatusText(4, "*** CONNECTED to DK2XY");
  ASSERT_TRUE(WaitUntil([] { return Inside(Core()).con.ConData().bolConnected; }, 10000));
  EXPECT_EQ(MainPanel("mpnlMirbakCon")->Color(), GlowColorsOf(gsRed).Upper);
  EXPECT_EQ(MainPanel("mpnlHisCall")->Caption(), QStringLiteral("DK2XY"));
  EXPECT_FALSE(MainControl<QLineEdit>("aedtHisCall")->isVisibleTo(frmMain));
  EXPECT_TRUE(MainButton("mbtnSendFile")->isVisibleTo(frmMain));
  const QString handshake =
      QStringLiteral("D4:---[Brenmoravik %1_RC3]---[00000000]---\r").arg(QStringLiteral(BREN_VERSION));
  ASSERT_TRUE(WaitUntil([&] { return emu_->Host().ExecutedTexts().contains(handshake); }, 10000))
      << emu_->Host().ExecutedTexts().join(' ').toStdString();

  emu_->Host().QueueReceivedData(4, "good morning\r");
  ASSERT_TRUE(
      WaitUntil([] { return ViewText(MainRichView("rvDuplex")).contains(QStringLiteral("good morning")); }, 10000));

  Q_EMIT MainButton("mbtnDisc")->OnClick();
  ASSERT_TRUE(WaitUntil([&] { return emu_->Host().ExecutedTexts().contains(QStringLiteral("4:D")); }, 10000))
      << emu_->Host().ExecutedTexts().join(' ').toStdString();
  emu_->Host().QueueLinkStatusText(4, "*** DISCONNECTED from DK2XY ");
  ASSERT_TRUE(WaitUntil([] { return !Inside(Core()).con.ConData().bolConnected; }, 10000));
  EXPECT_EQ(Inside(Core()).con.ProStep(), psIdle);
  EXPECT_TRUE(MainButton("mbtnCall")->isVisibleTo(frmMain));
  EXPECT_EQ(MainPanel("mpnlMirbakCon")->Color(), GlowColorsOf(gsWhiteOn).Upper);

  frmMain->mbtnConKvxClick();
  EXPECT_TRUE(WaitStopped());
}

// Where a command bar button stands in the window, once pending layout
// requests have been carried out.
QPoint PlaceOf(const char* name) {
  for (int i = 0; i < 3; ++i) {
    QApplication::processEvents();
    frmMain->layout()->activate();
    MainPanel("mpnlCommandBar")->layout()->activate();
  }
  return MainButton(name)->mapTo(frmMain, QPoint(0, 0));
}

// STOP while a station is still connected: SEND FILE is no longer offered,
// RUN and SETUP keep their places through the whole run, and a click that
// reaches SEND FILE anyway queues nothing and says why in the log.
TEST_F(MainPeerRun, AfterStopWithAStationConnectedSendFileIsNotOfferedAndRunAndSetupStay) {
  StartOnMemoryLink(TLinkKind::Lan);
  frmMain->show();
  const QPoint run = PlaceOf("mbtnConKvx");
  const QPoint setup = PlaceOf("mbtnSetup");
  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(Core().Running());
  EXPECT_EQ(PlaceOf("mbtnConKvx"), run);

  emu_->Host().QueueLinkStatusText(4, "*** CONNECTED to DK2XY");
  ASSERT_TRUE(WaitUntil([] { return Inside(Core()).con.ConData().bolConnected; }, 10000));
  EXPECT_TRUE(MainButton("mbtnSendFile")->isVisibleTo(frmMain));
  EXPECT_EQ(PlaceOf("mbtnConKvx"), run);

  msgAnswer_ = mrYes;  // "Really sure to switch RUN mode off?"
  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(WaitStopped());
  ASSERT_TRUE(Inside(Core()).con.ConData().bolConnected);  // the station still counts as connected
  EXPECT_FALSE(MainButton("mbtnSendFile")->isVisibleTo(frmMain));
  EXPECT_EQ(PlaceOf("mbtnConKvx"), run);
  EXPECT_TRUE(MainButton("mbtnSetup")->isVisibleTo(frmMain));
  EXPECT_EQ(PlaceOf("mbtnSetup"), setup);

  const QString path = Core().AppDir() + QStringLiteral("note.txt");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("file body\r\n");
  }
  frmMain->SetOpenFileDialog([path] { return path; });
  Q_EMIT MainButton("mbtnSendFile")->OnClick();
  EXPECT_TRUE(Inside(Inside(Core()).hm).queues.strlTxData.isEmpty());
  EXPECT_EQ(LogLines().filter(QStringLiteral("File \"note.txt\" not sent: host mode is not running.")).size(), 1)
      << LogLines().join('\n').toStdString();
  EXPECT_TRUE(LogLines().filter(QStringLiteral("Transmit bin")).isEmpty());
}

// ---- STOP and close while a file is being sent ----

class MainPeerStopDuringSend : public ModemFormsFixture {
 protected:
  // RUN pressed, a station connected and a file of `size` bytes on its way:
  // its header has been echoed, so the file visibly moves.
  void StartSendingAFile(qint64 size) {
    frmMain->mbtnConKvxClick();
    ASSERT_TRUE(Core().Running());
    emu_->Host().QueueLinkStatusText(4, "*** CONNECTED to DK2XY");
    ASSERT_TRUE(WaitUntil([] { return Inside(Core()).con.ConData().bolConnected; }, 10000));
    ASSERT_TRUE(MainButton("mbtnSendFile")->isVisibleTo(frmMain));
    const QString path = Core().AppDir() + QStringLiteral("large.bin");
    {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(QByteArray(size, 'x'));
    }
    frmMain->SetOpenFileDialog([path] { return path; });
    Q_EMIT MainButton("mbtnSendFile")->OnClick();
    ASSERT_TRUE(WaitUntil([] { return Inside(Core()).ft.BinTxIst() > 0; }, 10000));
    ASSERT_TRUE(Inside(Core()).ft.TxRunning());
    ASSERT_LT(Inside(Core()).ft.BinTxIst(), size / 4) << "the file is far from sent";
    ASSERT_TRUE(MainPanel("pnlSpeed")->isVisibleTo(frmMain));
  }
  QStringList LinesWith(const QString& text) const { return LogLines().filter(text); }
};

// STOP confirmed while a file is being sent: SEND FILE goes at once, not
// only when host mode has ended; a click that reaches it anyway says that
// host mode is stopping (not that it is not running) and queues nothing.
// Host mode is left within seconds, the cut is reported once and the speed
// panel ends.
TEST_F(MainPeerStopDuringSend, StopConfirmedHidesSendFileAtOnceAndHostModeEndsWithinSeconds) {
  StartOnMemoryLink(TLinkKind::Lan);
  ASSERT_NO_FATAL_FAILURE(StartSendingAFile(512 * 1024));

  msgAnswer_ = mrYes;  // "Really sure to switch RUN mode off?"
  frmMain->mbtnConKvxClick();
  ASSERT_EQ(msgDialogs_.size(), 1);
  EXPECT_TRUE(Core().HostModeStopping());
  EXPECT_FALSE(MainButton("mbtnSendFile")->isVisibleTo(frmMain));
  EXPECT_EQ(MainButton("mbtnConKvx")->text(), QStringLiteral("STOP"));  // until host mode is left
  Q_EMIT MainButton("mbtnSendFile")->OnClick();
  EXPECT_EQ(LinesWith(QStringLiteral("File \"large.bin\" not sent: host mode is stopping.")).size(), 1)
      << LogLines().join('\n').toStdString();
  EXPECT_TRUE(LinesWith(QStringLiteral("host mode is not running")).isEmpty());
  for (const THmDataItem& item : Inside(Inside(Core()).hm).queues.strlTxData) EXPECT_FALSE(item.data.startsWith("##bin##"));

  const qint64 stoppedAt = virtualTime_.Now();
  ASSERT_TRUE(WaitStopped(10000));
  EXPECT_LT(virtualTime_.Now() - stoppedAt, 5000);
  EXPECT_FALSE(emu_->Host().InHostMode());
  EXPECT_EQ(LinesWith(QStringLiteral("BIN-TX unexpected interruption... ")).size(), 1)
      << LogLines().join('\n').toStdString();
  EXPECT_TRUE(LinesWith(QStringLiteral("BIN TX complete")).isEmpty());
  EXPECT_FALSE(MainPanel("pnlSpeed")->isVisibleTo(frmMain));
  EXPECT_FALSE(Inside(Core()).transferDisplay.timSpeed.isActive());
  EXPECT_EQ(MainButton("mbtnConKvx")->text(), QStringLiteral("RUN"));
}

// The window closed (and the close confirmed) while a large file is being
// sent: host mode is left and the terminal reset within the close's ten
// seconds, instead of the close timer giving up with the modem still in
// host mode; the cut is reported.
TEST_F(MainPeerStopDuringSend, ClosingDuringALargeSendLeavesHostModeWithinTheCloseTime) {
  StartOnMemoryLink(TLinkKind::Lan);
  frmMain->show();
  ASSERT_NO_FATAL_FAILURE(StartSendingAFile(2 * 1024 * 1024));

  msgAnswer_ = mrYes;  // "You are already connected now. ... exit the program?"
  QSignalSpy closed(frmMain, &TfrmMain::closed);
  const qint64 start = virtualTime_.Now();
  MainButton("mbtnClose")->Click();
  ASSERT_EQ(msgDialogs_.size(), 1);
  EXPECT_EQ(closed.count(), 0);  // held back until the modem is reset
  ASSERT_TRUE(WaitUntil([&] { return closed.count() > 0; }, 12000));
  EXPECT_LT(virtualTime_.Now() - start, 5000);

  EXPECT_FALSE(emu_->Host().InHostMode());
  EXPECT_FALSE(Inside(Core()).session.ComLanOpen());
  EXPECT_EQ(emu_->Commands().mid(emu_->Commands().size() - 2), (QList<QByteArray>{"TERM 0", "ST 0"}));
  EXPECT_EQ(LinesWith(QStringLiteral("-     Ok > KVX deinitialization OK!")).size(), 1);
  EXPECT_EQ(LinesWith(QStringLiteral("BIN-TX unexpected interruption... ")).size(), 1)
      << LogLines().join('\n').toStdString();
  EXPECT_TRUE(emu_->Host().Errors().isEmpty()) << emu_->Host().Errors().join('\n').toStdString();
}

// STOP confirmed during a send, and within a second RUN pressed again (a
// press that reaches the handler although the button is off), the window
// closed with Alt+F4 or with the title bar's close button.  No second
// question opens over the stopping console, RUN stays off until host mode
// is left, and a close ends the program as soon as the stop is over, long
// before the close's ten seconds.
enum class ThenDo { StopAgain, AltF4, CloseButton };
struct ThenCase {
  const char* name;
  ThenDo then;
};
// Failure messages name the case.
void PrintTo(const ThenCase& c, std::ostream* os) { *os << c.name; }
class MainPeerStopThen : public MainPeerStopDuringSend, public ::testing::WithParamInterface<ThenCase> {};

TEST_P(MainPeerStopThen, NothingAsksAgainAndACloseEndsWithTheStop) {
  const ThenCase& c = GetParam();
  StartOnMemoryLink(TLinkKind::Lan);
  frmMain->show();
  ASSERT_NO_FATAL_FAILURE(StartSendingAFile(512 * 1024));
  QSignalSpy closed(frmMain, &TfrmMain::closed);

  msgAnswer_ = mrYes;  // "Really sure to switch RUN mode off?"
  frmMain->mbtnConKvxClick();
  ASSERT_EQ(msgDialogs_.size(), 1);
  EXPECT_FALSE(MainButton("mbtnConKvx")->isEnabled());
  msgAnswer_ = mrNo;  // what a further question would get
  const qint64 stopAt = virtualTime_.Now();
  bool runOnMeanwhile = true, acted = false;
  After(500, [&] {
    acted = true;
    runOnMeanwhile = MainButton("mbtnConKvx")->isEnabled();
    switch (c.then) {
      case ThenDo::StopAgain: frmMain->mbtnConKvxClick(); break;
      case ThenDo::AltF4: frmMain->close(); break;
      case ThenDo::CloseButton: MainButton("mbtnClose")->Click(); break;
    }
  });
  if (c.then == ThenDo::StopAgain) {
    ASSERT_TRUE(WaitStopped(10000));
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(MainButton("mbtnConKvx")->isEnabled());
    EXPECT_EQ(MainButton("mbtnConKvx")->text(), QStringLiteral("RUN"));
  } else {
    ASSERT_TRUE(WaitUntil([&] { return closed.count() > 0; }, 12000)) << LogLines().join('\n').toStdString();
    EXPECT_LT(virtualTime_.Now() - stopAt, 6000);
    EXPECT_FALSE(Inside(Core()).session.ComLanOpen());
  }
  EXPECT_TRUE(acted);
  EXPECT_FALSE(runOnMeanwhile);
  EXPECT_EQ(msgDialogs_.size(), 1);
  EXPECT_FALSE(emu_->Host().InHostMode());
  EXPECT_EQ(LinesWith(QStringLiteral("Deinitialize KVX CRC Hostmode parameters...")).size(), 1);
  EXPECT_EQ(LinesWith(QStringLiteral("BIN-TX unexpected interruption... ")).size(), 1)
      << LogLines().join('\n').toStdString();
  EXPECT_TRUE(LinesWith(QStringLiteral("BIN TX complete")).isEmpty());
}

const ThenCase kThenCases[] = {
    {"StopAgain", ThenDo::StopAgain},
    {"AltF4", ThenDo::AltF4},
    {"CloseButton", ThenDo::CloseButton},
};
INSTANTIATE_TEST_SUITE_P(WithinASecond, MainPeerStopThen, ::testing::ValuesIn(kThenCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
