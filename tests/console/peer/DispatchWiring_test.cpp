// The connection state behind the real receive dispatcher: link-status
// texts and data answers from the modem reach the connection state through
// IHmConnection and the receiver of connection data, as the main window
// wires them.
#include <gtest/gtest.h>

#include "PeerRig.h"
#include "console/hostmode/HmEngine.h"
#include "console/peer/PeerAdapters.h"
#include "support/HostModeModemCore.h"

namespace {

// The host-mode side of the window: the engine's hooks, with connection
// data and echoes handed to the peer receiver and the data mode and step
// read from the connection state.
class HostRig final : public IHmHost {
 public:
  explicit HostRig(PeerRig& rig) : rig_(rig), engine(*this, rig.con) {}
  PeerRig& rig_;
  THmEngine engine;
  QStringList logs;
  QList<QPair<QByteArray, int>> kvxText;

  // One answer of the modem on a channel, after a poll frame.
  void Answer(std::uint8_t chn, std::uint8_t code, const QByteArray& payload) {
    engine.SendHmFrame(chn, true, "G");
    engine.DoModemRx(HostModeModemCore::EncodeAnswer(chn, code, payload));
  }
  void LinkStatus(const QByteArray& text) { Answer(4, 3, text); }

  void SendComLan(const QByteArray&) override {}
  void CloseComLan() override {}
  bool HmLogOn() const override { return false; }
  bool AdvLogOn() const override { return true; }
  void AddLogLine(int, const QString& text, bool) override { logs << text; }
  void Beep() override {}
  void ShowErrorBox(const QString&) override {}
  bool PrgAnsOn() const override { return false; }
  void StartWatchdog() override {}
  void StopWatchdog() override {}
  void UpdateStatus() override {}
  void DebugSwitchesChanged() override {}
  void ShowNewInfo(const QByteArray&) override {}
  void AddKvxText(const QByteArray& text, int style) override { kvxText << qMakePair(text, style); }
  void AddMonitorText(const QString&) override {}
  void SetStatusLabels(const QString&, const QString&) override {}
  void SetLinkStatusLabel(const QString&) override {}
  std::uint8_t DataChannel() const override { return 4; }
  bool IsHalvikFamily() const override { return false; }
  QString ModemTypeText() const override { return QStringLiteral("KVX"); }
  bool HideKvxAns() const override { return false; }
  TDataMode DataMode() const override { return rig_.con.dmMain; }
  TProStep ProStep() const override { return rig_.con.mainProStep; }
  void AddTxMax(int bytes) override { rig_.con.AddTxMax(bytes); }
  void PollPendingChangeover() override { rig_.con.PollPendingChangeover(); }
  void ReleaseScanSwitch() override {}
  void DeinitialKvxTerminal() override {}
  int TrxRecordsQueued() const override { return 0; }
  void DoDataChnRx(const QByteArray& data) override { rig_.session.Receiver().OnChannelData(data); }
  void DoBinTx(const QByteArray& data) override { rig_.session.Receiver().OnDataEcho(data); }
  void CollectAleStatus(const QByteArray&) override {}
};

const QByteArray kHandshake = "---[Brenmoravik 1.4.0.0_RC3]---[00000000]---\r";

class DispatchWiring : public ::testing::Test {
 protected:
  PeerRig rig;
  HostRig host{rig};
  void SetUp() override {
    rig.con.dmMain = dmNormal;
    rig.macroFiles["welcome.txt"] = QStringList{"hello from MYCALL"};
    rig.con.ChangeStatePro(psIdle);
  }
};

TEST_F(DispatchWiring, OutgoingCallConnectsChatsAndEndsOnce) {
  rig.hisCallText = "AB1CD";
  rig.con.mbtnCallClick();
  rig.Forget();
  host.LinkStatus("(4) CONNECTED to AB1CD");
  EXPECT_TRUE(host.logs.contains("MIRBAK connected to AB1CD"));
  EXPECT_TRUE(rig.notices.contains("conmsg connected to|AB1CD|"));
  EXPECT_TRUE(rig.con.conData.bolConnected);
  EXPECT_EQ(rig.con.mainProStep, psConnect);
  ASSERT_EQ(rig.Queue(), (QStringList{"D4:" + QString::fromLatin1(kHandshake), "D4:hello from MYCALL\r"}));

  host.Answer(4, 7, "GM, how copy?\r\n");
  EXPECT_EQ(rig.Duplex(), "GM, how copy?\r\n");
  EXPECT_EQ(rig.con.conData.intRxIst, 15);

  rig.now = rig.now.addSecs(42);
  host.LinkStatus("(4) DISCONNECTED fm AB1CD");
  host.LinkStatus("(4) LINK FAILURE ");  // a late second report
  EXPECT_EQ(rig.LogTexts(peer::plInfo).count("Disconnected from AB1CD (TX: 0 bytes / RX: 15 bytes / 00:00:42)"), 1);
  EXPECT_FALSE(rig.con.conData.bolConnected);
  EXPECT_EQ(rig.con.mainProStep, psIdle);
  // The dispatcher's refresh after the end shows no connection any more.
  EXPECT_FALSE(rig.controlShows.last().mirbakConRed);
  EXPECT_TRUE(rig.controlShows.last().callVisible);
}

TEST_F(DispatchWiring, IncomingCallViaRelay) {
  host.LinkStatus("*** CONNECTED to PEER1 via RELAY2");
  EXPECT_EQ(rig.con.conData.ctDir, ctInMirbak);
  EXPECT_EQ(rig.con.conData.strHisCallPath, "PEER1 RELAY2");
  EXPECT_EQ(rig.con.conData.strHisCallOnly, "PEER1");
  EXPECT_TRUE(host.logs.contains("MIRBAK Connected from PEER1 RELAY2"));
  EXPECT_TRUE(rig.notices.contains("conmsg connected from|PEER1 RELAY2|"));
  EXPECT_EQ(rig.hisCallCaption, "PEER1");
  ASSERT_FALSE(rig.queue.isEmpty());
  EXPECT_EQ(rig.queue[0].bytes, kHandshake);
  EXPECT_EQ(rig.con.mainProStep, psConnect);
}

TEST_F(DispatchWiring, DisconnectedWhileIdleIsQuiet) {
  host.LinkStatus("(4) DISCONNECTED fm NOBODY");
  EXPECT_LE(rig.logs.size() + host.logs.size(), 1);
  EXPECT_TRUE(rig.notices.isEmpty());
  EXPECT_TRUE(rig.queue.isEmpty());
  EXPECT_EQ(rig.con.mainProStep, psIdle);
}

TEST_F(DispatchWiring, EchoOfSentDataCountsAndShows) {
  host.LinkStatus("*** CONNECTED to PEER1");
  rig.con.AddTxMax(100);
  host.Answer(4, 8, "my text\r");
  EXPECT_EQ(rig.Kvx(peer::tsTx), "my text\r");
  EXPECT_EQ(rig.con.conData.intTxIst, 8);
}

}  // namespace

namespace {

TEST_F(DispatchWiring, ConnectedWhileConnectedKeepsTheRecord) {
  host.LinkStatus("*** CONNECTED to PEER1");
  host.Answer(4, 7, "abc");
  rig.Forget();
  host.logs.clear();
  host.LinkStatus("*** CONNECTED to PEER1");
  EXPECT_EQ(host.logs.count("MIRBAK Connected from PEER1"), 1);
  EXPECT_TRUE(rig.logs.isEmpty());
  EXPECT_EQ(rig.con.conData.intRxIst, 3);
  EXPECT_TRUE(rig.con.conData.bolConnected);
  EXPECT_EQ(rig.con.mainProStep, psConnect);
}

}  // namespace

namespace {

TEST_F(DispatchWiring, SendingThroughTheHostModeQueues) {
  peer::TPeerQueuesModem modem(host.engine.queues);
  peer::TPeerSession s({modem, rig, rig, rig, rig, rig, rig, rig, rig, rig});
  QStringList& data = host.engine.queues.strlTxData;
  QStringList& cmds = host.engine.queues.strlTxCmd;
  // A paste longer than a frame leaves as several items; nothing is lost.
  s.con.conData.ctDir = ctInMirbak;
  s.con.AddKvxConnectedStr(QByteArray(600, 'x'));
  ASSERT_EQ(data.size(), 3);
  EXPECT_EQ(data[0], "04" + QStringLiteral("78").repeated(256));
  EXPECT_EQ(data[2].size(), 2 + 2 * 89);
  EXPECT_TRUE(data[2].endsWith("0D"));
  // The changeover goes into the data queue as a command for the data channel.
  rig.iss = true;
  s.con.AddKvxChov();
  EXPECT_EQ(data.last(), "0E254F");
  // DISCONNECT while a call is being placed: the data queue is emptied,
  // "%C" and "D" go out as echoed commands.
  s.con.ChangeStatePro(psCalling);
  s.con.conData.ctDir = ctOutMirbak;
  s.con.mbtnDiscClick();
  EXPECT_TRUE(data.isEmpty());
  EXPECT_EQ(cmds, (QStringList{"0104%C", "0104D"}));
}

}  // namespace
