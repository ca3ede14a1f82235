// The connection state behind the real receive dispatcher: link-status
// texts and data answers from the modem reach the connection state through
// IHmConnection and the receiver of connection data, as the main window
// wires them.
#include <gtest/gtest.h>

#include <functional>

#include "PeerRig.h"
#include "console/hostmode/HmEngine.h"
#include "console/peer/AleStatus.h"
#include "console/peer/PeerAdapters.h"
#include "support/HostModeModemCore.h"
#include "support/NullHmHost.h"
#include "support/HmProbe.h"

namespace {

// The host-mode side of the window: the engine's hooks, with connection
// data and echoes handed to the peer receiver and the data mode and step
// read from the connection state.
class HostRig final : public NullHmHost {
 public:
  explicit HostRig(PeerRig& rig)
      : rig_(rig), engine(THmRoles{*this, *this, *this, *this, *this, *this, rig.session.Receiver(), rig.con}) {
    hmLog = false;
    prgAns = false;
  }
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

  void AddLogLine(logfmt::TLogKind, const QString& text, bool) override { logs << text; }
  void AddKvxText(const QByteArray& text, TRvTextStyleNo style) override {
    kvxText << qMakePair(text, static_cast<int>(style));
  }
  TDataMode DataMode() const override { return rig_.con.DataMode(); }
  void OnLinkStatusText(const QByteArray& text) override {
    if (ale != nullptr) ale->CollectAleStatus(text);
  }
  peer::TAleStatus* ale = nullptr;
};

const QByteArray kHandshake = "---[Brenmoravik 1.4.0.0_RC3]---[00000000]---\r";

class DispatchWiring : public ::testing::Test {
 protected:
  PeerRig rig;
  HostRig host{rig};
  void SetUp() override {
    rig.con.SetDataMode(dmNormal);
    rig.macroFiles["welcome.txt"] = QStringList{"hello from MYCALL"};
    rig.con.ChangeStatePro(psIdle);
  }
};

TEST_F(DispatchWiring, OutgoingCallConnectsChatsAndEndsOnce) {
  rig.con.HisCallEdited("AB1CD");
  rig.con.mbtnCallClick();
  rig.Forget();
  host.LinkStatus("(4) CONNECTED to AB1CD");
  EXPECT_TRUE(host.logs.contains("MIRBAK connected to AB1CD"));
  EXPECT_TRUE(rig.notices.contains("conmsg connected to|AB1CD|"));
  EXPECT_TRUE(rig.con.ConData().bolConnected);
  EXPECT_EQ(rig.con.ProStep(), psConnect);
  ASSERT_EQ(rig.Queue(), (QStringList{"D4:" + QString::fromLatin1(kHandshake), "D4:hello from MYCALL\r"}));

  host.Answer(4, 7, "GM, how copy?\r\n");
  EXPECT_EQ(rig.Duplex(), "GM, how copy?\r\n");
  EXPECT_EQ(rig.con.ConData().intRxIst, 15);

  rig.now = rig.now.addSecs(42);
  host.LinkStatus("(4) DISCONNECTED fm AB1CD");
  host.LinkStatus("(4) LINK FAILURE ");  // a late second report
  EXPECT_EQ(rig.LogTexts(logfmt::lkInfo).count("Disconnected from AB1CD (TX: 0 bytes / RX: 15 bytes / 00:00:42)"), 1);
  EXPECT_FALSE(rig.con.ConData().bolConnected);
  EXPECT_EQ(rig.con.ProStep(), psIdle);
  // The dispatcher's refresh after the end shows no connection any more.
  ASSERT_FALSE(rig.controlShows.isEmpty());
  EXPECT_FALSE(rig.controlShows.last().mirbakConRed);
  EXPECT_TRUE(rig.controlShows.last().callVisible);
}

TEST_F(DispatchWiring, IncomingCallViaRelay) {
  host.LinkStatus("*** CONNECTED to PEER1 via RELAY2");
  EXPECT_EQ(rig.con.ConData().ctDir, ctInMirbak);
  EXPECT_EQ(rig.con.ConData().strHisCallPath, "PEER1 RELAY2");
  EXPECT_EQ(rig.con.ConData().strHisCallOnly, "PEER1");
  EXPECT_TRUE(host.logs.contains("MIRBAK Connected from PEER1 RELAY2"));
  EXPECT_TRUE(rig.notices.contains("conmsg connected from|PEER1 RELAY2|"));
  EXPECT_EQ(rig.hisCallCaption, "PEER1");
  ASSERT_FALSE(rig.queue.isEmpty());
  EXPECT_EQ(rig.queue[0].bytes, kHandshake);
  EXPECT_EQ(rig.con.ProStep(), psConnect);
}

TEST_F(DispatchWiring, DisconnectedWhileIdleIsQuiet) {
  host.LinkStatus("(4) DISCONNECTED fm NOBODY");
  EXPECT_LE(rig.logs.size() + host.logs.size(), 1);
  EXPECT_TRUE(rig.notices.isEmpty());
  EXPECT_TRUE(rig.queue.isEmpty());
  EXPECT_EQ(rig.con.ProStep(), psIdle);
}

TEST_F(DispatchWiring, EchoOfSentDataCountsAndShows) {
  host.LinkStatus("*** CONNECTED to PEER1");
  rig.con.AddTxMax(100);
  host.Answer(4, 8, "my text\r");
  EXPECT_EQ(rig.Kvx(rvsTx), "my text\r");
  EXPECT_EQ(rig.con.ConData().intTxIst, 8);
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
  EXPECT_EQ(rig.con.ConData().intRxIst, 3);
  EXPECT_TRUE(rig.con.ConData().bolConnected);
  EXPECT_EQ(rig.con.ProStep(), psConnect);
}

}  // namespace

namespace {

TEST_F(DispatchWiring, SendingThroughTheHostModeQueues) {
  peer::TPeerSession s({host.engine, rig, rig, rig, rig, rig, rig, rig, rig, rig, rig, rig});
  const THmQueues& queues = Drive(host.engine).queues;
  const THmQueuesView in = Inside(host.engine).queues;
  const QStringList& cmds = in.strlTxCmd;
  // A paste longer than a frame leaves as several items; nothing is lost.
  s.con.SetConnectionKind(ctInMirbak);
  s.con.AddKvxConnectedStr(QByteArray(600, 'x'));
  ASSERT_EQ(in.strlTxData.size(), 3);
  const QStringList data = queues.DataItemsText();
  EXPECT_EQ(data[0], "04" + QStringLiteral("78").repeated(256));
  EXPECT_EQ(data[2].size(), 2 + 2 * 89);
  EXPECT_TRUE(data[2].endsWith("0D"));
  // The changeover goes into the data queue as a command for the data channel.
  rig.iss = true;
  s.con.AddKvxChov();
  ASSERT_FALSE(in.strlTxData.isEmpty());
  EXPECT_EQ(queues.DataItemsText().last(), "0E254F");
  // DISCONNECT while a call is being placed: the data queue is emptied,
  // "%C" and "D" go out as echoed commands.
  s.con.ChangeStatePro(psCalling);
  s.con.SetConnectionKind(ctOutMirbak);
  s.con.mbtnDiscClick();
  EXPECT_TRUE(in.strlTxData.isEmpty());
  EXPECT_EQ(cmds, (QStringList{"0104%C", "0104D"}));
}

}  // namespace

namespace {

struct NoLamps : peer::IAleLamps {
  QList<TGlowState> linked;
  void ShowAleStates(const peer::TAleStates&) override {}
  void SetAleLinkedGlow(TGlowState g) override { linked << g; }
};

// ALE reports arrive as link-status texts; an object may be split over two
// of them.
TEST_F(DispatchWiring, AleReportsThroughLinkStatusTexts) {
  NoLamps lamps;
  peer::TAleStatus ale(rig.con, lamps);
  host.ale = &ale;
  host.LinkStatus(R"(*** ALE {"TYPE":"STATUS","STATUS":"*** ALE: LINKED WITH:",)");
  EXPECT_EQ(rig.con.ProStep(), psIdle);
  host.LinkStatus(R"("CALL":"PEER1","CH":5,"FREQUENCY":7100000})");
  EXPECT_EQ(rig.con.ProStep(), psAleLinked);
  EXPECT_EQ(rig.con.ConData().ctDir, ctInAleOnly);
  EXPECT_TRUE(rig.LogTexts(logfmt::lkInfo).contains("ALE linked with PEER1 on channel 5 (7100000 Hz)"));
  host.LinkStatus(R"({"TYPE":"STATUS","STATUS":"*** ALE: CLEARED WITH:","CALL":"PEER1"})");
  EXPECT_EQ(rig.con.ProStep(), psIdle);
  EXPECT_FALSE(rig.con.ConData().bolAleLinked);
  EXPECT_EQ(lamps.linked, (QList<TGlowState>{gsRed, gsWhiteOn}));
}

}  // namespace

namespace {

// The busy-frequency question is modal: the window keeps processing the
// modem's answers while it is open, so a connection can come up before the
// operator answers it.
struct AskingRig : PeerRig {
  std::function<void()> whileAsking;
  bool MsgConfirm(const QString& text) override {
    if (whileAsking) whileAsking();
    return PeerRig::MsgConfirm(text);
  }
};

TEST_F(DispatchWiring, ConnectionDuringTheBusyQuestionIsKeptOnYes) {
  const struct {
    const char* name;
    QList<QByteArray> reports;  // link-status texts that arrive while the question is open
    bool called;                // the call goes out after Yes
    TProStep step;
    TConType kind;
  } cases[] = {
      {"nothing arrives", {}, true, psCalling, ctOutMirbak},
      {"incoming MIRBAK", {"*** CONNECTED to PEER1 via RELAY2"}, false, psConnect, ctInMirbak},
      {"incoming ALE link",
       {R"(*** ALE {"TYPE":"STATUS","STATUS":"*** ALE: LINKED WITH:","CALL":"PEER1","CH":5,"FREQUENCY":7100000})"},
       false, psAleLinked, ctInAleOnly},
      // The modem starts an ALE call of its own: the step stays idle and
      // nothing but the calling mark changes, yet the channel is taken.
      {"ALE call going out",
       {R"(*** ALE {"TYPE":"STATUS","STATUS":"*** ALE: CALLING ON CHANNEL:","CALL":"PEER1","CH":5,"FREQUENCY":7100000})"},
       false, psIdle, ctNil},
  };
  for (const auto& c : cases) {
    AskingRig r;
    HostRig h(r);
    NoLamps lamps;
    peer::TAleStatus ale(r.con, lamps);
    h.ale = &ale;
    r.con.SetDataMode(dmNormal);
    r.con.ChangeStatePro(psIdle);
    r.qrgBusy = true;
    r.confirmAnswer = true;
    r.con.HisCallEdited("AB1CD");
    r.whileAsking = [&] {
      for (const QByteArray& text : c.reports) h.LinkStatus(text);
    };
    r.con.mbtnCallClick();

    EXPECT_TRUE(r.notices.contains("confirm QRG is BUSY! Do you really want to call now?")) << c.name;
    const bool called = r.Sent().contains("C4:c %AB1CD");
    EXPECT_EQ(called, c.called) << c.name;
    EXPECT_EQ(r.con.ProStep(), c.step) << c.name;
    EXPECT_EQ(r.con.ConData().ctDir, c.kind) << c.name;
    if (c.called) continue;
    // The record names the station that came in, and what the connection
    // queued (the handshake) is still queued.
    EXPECT_EQ(r.con.HisCallText(), "AB1CD") << c.name;
    if (c.kind == ctInMirbak) {
      EXPECT_TRUE(r.con.ConData().bolConnected) << c.name;
      EXPECT_EQ(r.con.ConData().strHisCallPath, "PEER1 RELAY2") << c.name;
      EXPECT_EQ(r.con.ConData().strHisCallOnly, "PEER1") << c.name;
      EXPECT_EQ(r.hisCallCaption, "PEER1") << c.name;
      ASSERT_FALSE(r.queue.isEmpty()) << c.name;
      EXPECT_EQ(r.queue[0].bytes, kHandshake) << c.name;
    } else if (c.kind == ctInAleOnly) {
      EXPECT_TRUE(r.con.ConData().bolAleLinked) << c.name;
      EXPECT_EQ(r.con.ConData().strHisCallAle, "PEER1") << c.name;
      EXPECT_TRUE(r.queue.isEmpty()) << c.name;
    } else {
      // The modem's call is left to run: its mark and station stay.
      EXPECT_TRUE(r.con.ConData().bolAleCalling) << c.name;
      EXPECT_FALSE(r.con.ConData().bolAleLinked) << c.name;
      EXPECT_EQ(r.con.ConData().strHisCallAle, "PEER1") << c.name;
      EXPECT_TRUE(r.queue.isEmpty()) << c.name;
    }
  }
}

}  // namespace

namespace {

// The connected line names the far station exactly as the modem reported it.
TEST_F(DispatchWiring, ConnectedLineKeepsTheReportedCall) {
  host.LinkStatus("*** CONNECTED to AB%3CD via R%1%L2");
  EXPECT_TRUE(host.logs.contains("MIRBAK Connected from AB%3CD R%1%L2")) << host.logs.join('\n').toStdString();
}

}  // namespace
