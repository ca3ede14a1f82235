// The main window's wiring of the connection: the call controls, the chat
// both ways, the disconnect, the file transfer and the status lamps, driven
// through the window's controls and the modem's answers fed into the
// host-mode engine.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "foundation/GlowColors.h"
#include "foundation/controls/MyProgressBar.h"
#include "foundation/controls/SpeedDisplay.h"
#include "support/AppFixture.h"
#include "foundation/MyRvTools.h"
#include "platform/RichView.h"
#include "support/HostModeModemCore.h"
#include "support/MainWindowControls.h"
#include "support/CoreProbe.h"
#include "support/HmProbe.h"

namespace {

class MainPeer : public FormsFixture {
 protected:
  void SetUp() override {
    FormsFixture::SetUp();
    CreateForms();
    StartHostMode();
  }
  // Host mode runs: its poll loop without a pacer, so that the test hands
  // the modem's answers in itself.  A fresh connection record (received
  // data is normal data), the next frame the first after a start.
  static void StartHostMode() {
    Drive(Core()).con.ResetConData();
    Drive(Core()).hm.ResetForHostmodeStart();
    Drive(Core()).hm.StartPollLoop(false);
    Forget();
  }
  static void Forget() { Drive(Core()).hm.ClearQueues(); }
  // One answer of the modem on a channel, after a poll frame.
  void Answer(std::uint8_t chn, std::uint8_t code, const QByteArray& payload, const QByteArray& cmd = "G") {
    Drive(Core()).hm.SendHmFrame(chn, true, cmd);
    Drive(Core()).hm.DoModemRx(HostModeModemCore::EncodeAnswer(chn, code, payload));
  }
  // The data queue's items on channel 4, decoded and joined.
  QByteArray QueuedData() const {
    QByteArray out;
    for (const THmDataItem& item : Inside(Inside(Core()).hm).queues.strlTxData)
      if (item.chn == 4) out += item.data;
    return out;
  }
  static QString ViewText(const TRichView* view) {
    QString out;
    for (int i = 0; i < view->Doc().ItemCount(); ++i) out += view->Doc().GetItemText(i);
    return out;
  }
  void Call(const QString& call) {
    MainControl<QLineEdit>("aedtHisCall")->setText(call);
    Q_EMIT MainButton("mbtnCall")->OnClick();
  }
  void CallAndConnect() {
    Call(QStringLiteral("DL1ABC"));
    Answer(4, 3, "*** CONNECTED to DL1ABC ");
    Forget();
  }
};

TEST_F(MainPeer, ConnectStationQueuesTheCallAndShowsThePeer) {
  Call(QStringLiteral("  dl1abc "));
  EXPECT_EQ(Inside(Inside(Core()).hm).queues.strlTxCmd, QStringList{"0104c %dl1abc"});
  EXPECT_EQ(Inside(Core()).con.ProStep(), psCalling);
  EXPECT_EQ(MainPanel("mpnlHisCall")->Caption(), QStringLiteral("dl1abc"));
  EXPECT_FALSE(MainControl<QLineEdit>("aedtHisCall")->isVisibleTo(frmMain));
  EXPECT_TRUE(MainButton("mbtnDisc")->isVisibleTo(frmMain));
  EXPECT_FALSE(MainButton("mbtnCall")->isVisibleTo(frmMain));
}

// The hint is an information message with OK alone: nothing to answer.
TEST_F(MainPeer, ConnectStationWithoutACallAsksForOne) {
  Call(QStringLiteral("   "));
  EXPECT_TRUE(Inside(Inside(Core()).hm).queues.strlTxCmd.isEmpty());
  EXPECT_EQ(Inside(Core()).con.ProStep(), psIdle);
  ASSERT_EQ(msgDialogs_.size(), 1);
  EXPECT_EQ(msgDialogs_[0].text, QStringLiteral("Please enter a callsign first!"));
  EXPECT_EQ(msgDialogs_[0].type, mmInfo);
  EXPECT_FALSE(msgDialogs_[0].yesNo);
}

// The modem's CONNECTED report: the connected controls show, and the
// handshake line with the window's own version goes out.
TEST_F(MainPeer, ConnectedReportShowsTheConnectionAndSendsTheHandshake) {
  Call(QStringLiteral("DL1ABC"));
  Forget();
  Answer(4, 3, "*** CONNECTED to DL1ABC ");
  EXPECT_TRUE(Inside(Core()).con.ConData().bolConnected);
  EXPECT_EQ(Inside(Core()).con.ConData().ctDir, ctOutMirbak);
  EXPECT_EQ(Inside(Core()).con.ProStep(), psConnect);
  EXPECT_TRUE(MainButton("mbtnSendFile")->isVisibleTo(frmMain));
  EXPECT_TRUE(MainButton("mbtnDisc")->isVisibleTo(frmMain));
  EXPECT_TRUE(MainButton("mbtnChov")->isEnabled());
  EXPECT_EQ(MainPanel("mpnlMirbakCon")->Color(), GlowColorsOf(gsRed).Upper);
  EXPECT_EQ(QueuedData(),
            QStringLiteral("---[Brenmoravik %1_RC3]---[00000000]---\r").arg(QStringLiteral(BREN_VERSION)).toLatin1());
}

// welcome.txt of the program folder follows the handshake, its macros
// filled from the settings and the connection.
TEST_F(MainPeer, WelcomeTextFollowsTheHandshake) {
  {
    QFile f(Inside(Core()).strAppDir + QStringLiteral("welcome.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%mycallonly% welcomes %hiscall%\r\n");
  }
  ChangeSettings(Core(), [](TSettings& s) { s.strMyCall = QStringLiteral("DL1ABC"); });
  Answer(4, 3, "*** CONNECTED to DK2XY");
  const QByteArray data = QueuedData();
  EXPECT_TRUE(data.startsWith("---[Brenmoravik ")) << data.toStdString();
  EXPECT_TRUE(data.endsWith("]---\rDL1ABC welcomes DK2XY\r")) << data.toStdString();
}

TEST_F(MainPeer, IncomingConnectionWithoutACall) {
  Answer(4, 3, "*** CONNECTED to DK2XY");
  EXPECT_EQ(Inside(Core()).con.ConData().ctDir, ctInMirbak);
  EXPECT_EQ(Inside(Core()).con.ConData().strHisCallOnly, QByteArray("DK2XY"));
  EXPECT_EQ(MainPanel("mpnlHisCall")->Caption(), QStringLiteral("DK2XY"));
  EXPECT_TRUE(QueuedData().startsWith("---[Brenmoravik "));
}

// A broadcast received shows its note above the pages.
TEST_F(MainPeer, BroadcastShowsTheUserInfo) {
  Answer(4, 3, "*** CONNECTED to PEER5 BCAST");
  EXPECT_TRUE(MainPanel("mpnlUserInfo")->isVisibleTo(frmMain));
  EXPECT_EQ(MainPanel("mpnlUserInfo")->Caption(), QStringLiteral("RECEIVING BROADCAST..."));
  EXPECT_EQ(MainPanel("mpnlUserInfo")->Color(), GlowColorsOf(gsGreen).Upper);
}

// On virtual time: the receive speed needs seconds to pass.
class MainPeerTimed : public MainPeer {
 protected:
  void SetUp() override {
    FormsFixture::SetUp();
    CreateFormsOnVirtualTime();
    StartHostMode();
  }
};

// A double click on the receive performance label restarts the measurement.
TEST_F(MainPeerTimed, DoubleClickOnPerformRxRestartsTheReceiveSpeed) {
  CallAndConnect();
  Answer(4, 7, QByteArray(500, 'r'));
  Advance(2000);
  frmMain->RequestStatusRedraw();  // the status refresh measures the speed
  ASSERT_EQ(Inside(Core()).con.ConData().scdRx.intBytes, 500);
  ASSERT_GT(Inside(Core()).con.ConData().scdRx.intSpeed, 0);
  QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(MainLabel("lblPerformRx"), &click);
  EXPECT_EQ(Inside(Core()).con.ConData().scdRx.intBytes, 0);
  EXPECT_EQ(Inside(Core()).con.ConData().scdRx.intSpeed, 0);
}

// Typed text reaches the data queue in Windows-1252; received text shows in
// the duplex view.
TEST_F(MainPeer, ChatBothWays) {
  CallAndConnect();
  for (char16_t c : std::u16string(u"hi \u00E4\r")) MainControl<TMyInputMemo>("mimMain")->TypeChar(c);
  EXPECT_EQ(QueuedData(), QByteArray("hi \xE4\n\r"));  // the editor ends a line with LF CR
  Answer(4, 7, "hello from DL1ABC\r");
  EXPECT_TRUE(ViewText(MainRichView("rvDuplex")).contains(QStringLiteral("hello from DL1ABC")));
  EXPECT_EQ(Inside(Core()).con.ConData().intRxIst, 18);
}

// DISCONNECT escalates: the first press sends the goodbye and the
// disconnect, the fourth forces the link down and the window shows it.
TEST_F(MainPeer, DisconnectFourTimes) {
  CallAndConnect();
  for (int press = 1; press <= 3; ++press) {
    Q_EMIT MainButton("mbtnDisc")->OnClick();
    EXPECT_TRUE(Inside(Core()).con.ConData().bolConnected) << press;
  }
  EXPECT_TRUE(Inside(Inside(Core()).hm).queues.strlTxCmd.contains("0104D"));
  EXPECT_FALSE(Inside(Inside(Core()).hm).queues.strlTxCmd.contains("0004#DD"));
  Q_EMIT MainButton("mbtnDisc")->OnClick();
  EXPECT_TRUE(Inside(Inside(Core()).hm).queues.strlTxCmd.contains("0004#DD"));
  EXPECT_FALSE(Inside(Core()).con.ConData().bolConnected);
  EXPECT_EQ(Inside(Core()).con.ConData().ctDir, ctNil);
  EXPECT_EQ(Inside(Core()).con.ProStep(), psIdle);
  EXPECT_TRUE(ViewText(MainRichView("rvKvx")).contains(QStringLiteral("DISCONNECTED fm DL1ABC")));
  EXPECT_FALSE(MainButton("mbtnSendFile")->isVisibleTo(frmMain));
  EXPECT_FALSE(MainButton("mbtnDisc")->isVisibleTo(frmMain));
  EXPECT_EQ(MainPanel("mpnlMirbakCon")->Color(), GlowColorsOf(gsWhiteOn).Upper);
}

// SEND FILE with a picked file: the header line and the file's bytes go
// into the data queue; the modem's echo of the header starts the progress
// bar (the file's size, red) and the speed panel, the echo of the rest ends
// the transfer.
TEST_F(MainPeer, SendFileQueuesTheFile) {
  CallAndConnect();
  const QString path = Inside(Core()).strAppDir + QStringLiteral("note.txt");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("file body\r\n");
  }
  int para = -1;
  RvAddText(MainRichView("rvKvx"), QStringLiteral("before\r\r\r\r"), rvsNormal, para);
  frmMain->SetOpenFileDialog([path] { return path; });
  Q_EMIT MainButton("mbtnSendFile")->OnClick();
  const QByteArray data = QueuedData();
  EXPECT_TRUE(data.startsWith("##bin##1|0|11|")) << data.toStdString();
  EXPECT_TRUE(data.contains("|note.txt\rfile body\r\n\r##end##\r")) << data.toStdString();
  const qsizetype headerEnd = data.indexOf('\r') + 1;
  Answer(4, 8, data.left(headerEnd));
  EXPECT_EQ(MainControl<TMyProgressBar>("mpbMain")->Max(), 11);
  EXPECT_EQ(MainControl<TMyProgressBar>("mpbMain")->ColorFillBar(), GlowColorsOf(gsRed).Upper);
  EXPECT_TRUE(MainPanel("pnlSpeed")->isVisibleTo(frmMain));
  EXPECT_TRUE(MainControl<TSpeedDisplay>("spdTransfer")->isVisibleTo(frmMain));
  EXPECT_TRUE(Inside(Core()).transferDisplay.timSpeed.isActive());
  EXPECT_TRUE(Inside(Core()).ft.TxRunning());
  // The empty lines under the last text went before the file's lines
  // were shown, all but the current line.
  const TRvDocument& doc = MainRichView("rvKvx")->Doc();
  int at = doc.ItemCount() - 1;
  while (at >= 0 && doc.GetItemText(at) != QStringLiteral("before")) --at;
  ASSERT_GE(at, 0);
  int empty = 0;
  while (at + 1 + empty < doc.ItemCount() && doc.GetItemText(at + 1 + empty).isEmpty()) ++empty;
  EXPECT_EQ(empty, 1);
  Answer(4, 8, data.mid(headerEnd));
  EXPECT_FALSE(Inside(Core()).ft.TxRunning());
  EXPECT_EQ(MainControl<TMyProgressBar>("mpbMain")->Position(), 11);
  EXPECT_FALSE(MainPanel("pnlSpeed")->isVisibleTo(frmMain));
  EXPECT_FALSE(MainControl<TSpeedDisplay>("spdTransfer")->isVisibleTo(frmMain));
  EXPECT_FALSE(Inside(Core()).transferDisplay.timSpeed.isActive());
}

TEST_F(MainPeer, SendFileCancelledSendsNothing) {
  CallAndConnect();
  frmMain->SetOpenFileDialog([] { return QString(); });
  Q_EMIT MainButton("mbtnSendFile")->OnClick();
  EXPECT_TRUE(QueuedData().isEmpty());
}

}  // namespace
