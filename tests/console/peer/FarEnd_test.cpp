// Whole connections on the virtual clock: the real host-mode engine with the
// connection state and the peer protocol wired to it as the main window
// wires them, against the test modem with a scripted station at the other
// end of the radio link.  Calls, chat, the OK walk and the disconnects are
// seen where they count: in the frames that reach the far end and in what
// the console shows and logs.
#include <gtest/gtest.h>

#include "FarEndRig.h"
#include "support/HmProbe.h"

namespace {

const QByteArray kHandshake = kFarHandshake;

class FarEnd : public ::testing::Test {
 protected:
  FarEndStation st;
  RemoteStation& far = st.far;
  void SetUp() override {
    st.macros.files["welcome.txt"] = QStringList{"Welcome to MYCALL"};
    st.macros.files["goodbye.txt"] = QStringList{"73 de MYCALL"};
    st.Start();
    ASSERT_TRUE(st.modem.Errors().isEmpty()) << st.modem.Errors().join('\n').toStdString();
  }
  void TearDown() override {
    EXPECT_TRUE(st.modem.Errors().isEmpty()) << st.modem.Errors().join('\n').toStdString();
    EXPECT_TRUE(st.errorBoxes.isEmpty()) << st.errorBoxes.join('\n').toStdString();
  }
  // The duplex view's text as lines (LF dropped, split at CR).
  QList<QByteArray> DuplexLines() const {
    QByteArray text = st.rec.Duplex();
    text.replace("\n", "");
    QList<QByteArray> lines = text.split('\r');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
  }
  // Puts up an outgoing connection to AB1CD and lets the greeting settle.
  void Connect() {
    st.Call("AB1CD");
    ASSERT_TRUE(st.RunUntil([&] { return st.con.ProStep() == psConnect; }, 5000));
    st.Settle();
  }
};

TEST_F(FarEnd, OutgoingCallSendsTheHandshakeAsOneFrame) {
  st.Call("AB1CD");
  ASSERT_TRUE(st.RunUntil([&] { return st.con.ConData().bolConnected; }, 5000));
  st.Settle();
  // The call goes out as a command on the data channel, the far end
  // reports the connection, and the console answers with its handshake
  // line in one data frame, then welcome.txt.
  EXPECT_EQ(far.SendTexts(),
            (QStringList{"C:c %AB1CD", "D:" + QString::fromLatin1(kHandshake), "D:Welcome to MYCALL\r"}));
  EXPECT_EQ(far.Reports(), QList<QByteArray>{"(4) CONNECTED to AB1CD"});
  EXPECT_EQ(far.Lines(), (QList<QByteArray>{kHandshake.chopped(1), "Welcome to MYCALL"}));
  EXPECT_EQ(st.con.ConData().ctDir, ctOutMirbak);
  EXPECT_EQ(st.con.ProStep(), psConnect);
  EXPECT_TRUE(st.AllLogs().contains("MIRBAK connected to AB1CD"));
  EXPECT_TRUE(st.rec.notices.contains("conmsg connected to|AB1CD|"));
  // The modem's echo of both lines reached the chat view and the counters.
  EXPECT_EQ(st.rec.Kvx(rvsTx), kHandshake + "Welcome to MYCALL\r");
  EXPECT_EQ(st.con.ConData().intTxIst, kHandshake.size() + 18);
  EXPECT_EQ(st.con.ConData().intTxMax, st.con.ConData().intTxIst);
  // The link-status text shows in the chat view.
  EXPECT_TRUE(st.rec.Kvx(rvsLinkStatus).contains("(4) CONNECTED to AB1CD"));
  // Our modem sends first: the status the engine decoded says so.
  EXPECT_TRUE(far.LocalIsSending());
  EXPECT_EQ(st.engine.KvxStatus().Dir, sdISS);
  EXPECT_EQ(st.engine.KvxStatus().Mode, smMirbakArq);
}

TEST_F(FarEnd, CallWithAleMessageCarriesItInTheCommand) {
  st.Call("AB1CD", " hello ");
  ASSERT_TRUE(st.RunUntil([&] { return st.con.ConData().bolConnected; }, 5000));
  EXPECT_EQ(far.Commands().value(0), "c %AB1CD {hello}");
  EXPECT_EQ(far.CallMessage(), "hello");
  EXPECT_EQ(far.Peer(), "AB1CD");
}

TEST_F(FarEnd, IncomingCallViaRelay) {
  far.greeting = kHandshake;
  far.RemoteCalls("PEER1", "RELAY2");
  ASSERT_TRUE(st.RunUntil([&] { return st.con.ProStep() == psConnect; }, 5000));
  st.Settle();
  EXPECT_EQ(st.con.ConData().ctDir, ctInMirbak);
  EXPECT_EQ(st.con.ConData().strHisCallPath, "PEER1 RELAY2");
  EXPECT_EQ(st.con.ConData().strHisCallOnly, "PEER1");
  EXPECT_EQ(st.rec.hisCallCaption, "PEER1");
  EXPECT_TRUE(st.AllLogs().contains("MIRBAK Connected from PEER1 RELAY2"));
  EXPECT_TRUE(st.rec.notices.contains("conmsg connected from|PEER1 RELAY2|"));
  // The caller's handshake line reached the console and was taken as one.
  EXPECT_TRUE(st.con.ConData().bolServer);
  EXPECT_TRUE(st.con.ConData().bolSamePrg);
  // Ours went back once the link gave our modem the turn.
  EXPECT_EQ(far.Lines().value(0), kHandshake.chopped(1));
  EXPECT_EQ(far.DataFrames().value(0), kHandshake);
  EXPECT_TRUE(far.LocalIsSending());
  // The caller hangs up: the report names the call alone.
  far.RemoteDisconnects();
  st.Settle();
  ASSERT_FALSE(far.Reports().isEmpty());
  EXPECT_EQ(far.Reports().last(), "(4) DISCONNECTED fm PEER1");
  EXPECT_EQ(st.AllLogs().filter(QStringLiteral("Disconnected from PEER1 RELAY2 (TX: ")).size(), 1);
  EXPECT_EQ(st.con.ProStep(), psIdle);
}

TEST_F(FarEnd, ChatBothWays) {
  Connect();
  far.ClearRecords();
  st.rec.texts.clear();
  // Ours: lines as the input editor hands them over, ended LF CR.
  st.Type("GM OM\n\r");
  st.Settle();
  // Theirs: one line ended CR LF, one split over two items.
  far.RemoteSends("GM, how copy?\r\n");
  far.RemoteSends("all ");
  far.RemoteSends("fine\r");
  st.Settle();
  st.Type("fb, 73\n\r");
  st.Settle();
  EXPECT_EQ(far.Lines(), (QList<QByteArray>{"GM OM", "fb, 73"}));
  EXPECT_EQ(far.Transmitted(), "GM OM\n\rfb, 73\n\r");
  EXPECT_EQ(DuplexLines(), (QList<QByteArray>{"GM, how copy?", "all fine"}));
  EXPECT_EQ(st.rec.Kvx(rvsTx), "GM OM\n\rfb, 73\n\r");
  EXPECT_EQ(st.con.ConData().intRxIst, 15 + 4 + 5);
  EXPECT_EQ(st.con.ConData().intTxIst, kHandshake.size() + 18 + 7 + 8);
  // The turn went to whoever had something to say.
  EXPECT_TRUE(far.LocalIsSending());
  EXPECT_EQ(st.engine.KvxStatus().Dir, sdISS);
}

TEST_F(FarEnd, EchoingStationReturnsEveryChatLine) {
  far.echoChat = true;
  Connect();
  st.rec.texts.clear();
  for (const QByteArray& line : {QByteArray("one"), QByteArray("two"), QByteArray("three")}) st.Type(line + "\n\r");
  st.Settle();
  EXPECT_EQ(DuplexLines(), (QList<QByteArray>{"one", "two", "three"}));
  // The console's own protocol lines are not echoed.
  EXPECT_FALSE(st.rec.Duplex().contains("---["));
}

TEST_F(FarEnd, HeldDataLeavesAfterTheChangeover) {
  far.RemoteCalls("PEER1");
  far.remoteKeepsTurn = true;
  ASSERT_TRUE(st.RunUntil([&] { return st.con.ProStep() == psConnect; }, 5000));
  st.Settle();
  // The remote keeps the turn: our handshake and welcome wait in the modem,
  // which says so in its link status, and nothing is echoed yet.
  EXPECT_EQ(far.Buffered(), 2);
  EXPECT_TRUE(far.Lines().isEmpty());
  EXPECT_TRUE(st.rec.Kvx(rvsTx).isEmpty());
  EXPECT_EQ(Inside(st.engine).disp.bytLS[2], 2) << Inside(st.engine).disp.astrSavLS.toStdString() << " / " << Inside(st.engine).poll.ansTyp;
  EXPECT_EQ(st.engine.KvxStatus().Dir, sdIRS);
  // CHOV on our side breaks in; the held lines go out.
  st.con.mbtnChovClick();
  st.Settle();
  ASSERT_FALSE(far.Commands().isEmpty());
  EXPECT_EQ(far.Commands().last(), "%O");
  EXPECT_EQ(far.Lines(), (QList<QByteArray>{kHandshake.chopped(1), "Welcome to MYCALL"}));
  EXPECT_EQ(far.Buffered(), 0);
  EXPECT_EQ(st.rec.Kvx(rvsTx), kHandshake + "Welcome to MYCALL\r");
}

TEST_F(FarEnd, TenOkWalkChangesOverAfterTheSeventhAndDisconnectsAfterTheTenth) {
  Connect();
  far.ClearRecords();
  far.RemoteSendsOks(10, 1000);
  ASSERT_TRUE(st.RunUntil([&] { return far.LinkState() == RemoteStation::Link::Idle; }, 20000));
  st.Settle();
  // After the seventh OK the console answers OK and changes over (as soon
  // as its modem is the sending station); after the tenth it says goodbye
  // and disconnects behind it.
  EXPECT_EQ(far.SendTexts(), (QStringList{"D:ans:100\r", "C:%O", "D:73 de MYCALL\r", "C:D"}));
  EXPECT_EQ(far.Lines(), (QList<QByteArray>{"ans:100", "73 de MYCALL"}));
  EXPECT_EQ(far.Reports(), QList<QByteArray>{"(4) DISCONNECTED fm AB1CD"});
  EXPECT_EQ(st.con.ProStep(), psIdle);
  EXPECT_FALSE(st.con.ConData().bolConnected);
  EXPECT_EQ(st.rec.LogTexts(logfmt::lkOk).count("Ok from Brenmoravik received."), 10);
  EXPECT_EQ(st.AllLogs().filter(QStringLiteral("Disconnected from AB1CD (TX: ")).size(), 1);
}

TEST_F(FarEnd, DisconnectPressedFourTimes) {
  far.stuckLink = true;  // nothing but the hard disconnect ends this link
  Connect();
  far.ClearRecords();
  QList<QStringList> presses;
  for (int press = 1; press <= 4; ++press) {
    const qsizetype before = far.Sends().size();
    st.con.mbtnDiscClick();
    st.Settle();
    presses << far.SendTexts().mid(before);
    if (press < 4) {
      EXPECT_EQ(st.con.ProStep(), psDiscMsg) << press;
      EXPECT_TRUE(far.Connected()) << press;
    }
  }
  // The first press says goodbye and disconnects behind it, the next two
  // stop the transmission and disconnect at once, the fourth cuts the link.
  EXPECT_EQ(presses[0], (QStringList{"D:73 de MYCALL\r", "C:D"}));
  EXPECT_EQ(presses[1], (QStringList{"C:%C", "C:D"}));
  EXPECT_EQ(presses[2], (QStringList{"C:%C", "C:D"}));
  EXPECT_EQ(presses[3], (QStringList{"C:%C", "C:#DD"}));
  EXPECT_FALSE(far.Connected());
  // The console's own pseudo link status ended the connection; the modem's
  // report that follows finds it idle.
  EXPECT_TRUE(st.rec.Kvx(rvsLinkStatus).contains("(4) DISCONNECTED fm AB1CD"));
  ASSERT_FALSE(far.Reports().isEmpty());
  EXPECT_EQ(far.Reports().last(), "(4) DISCONNECTED fm AB1CD");
  EXPECT_EQ(st.AllLogs().filter(QStringLiteral("Disconnected from AB1CD (TX: ")).size(), 1);
  EXPECT_EQ(st.con.ProStep(), psIdle);
  ASSERT_FALSE(st.rec.controlShows.isEmpty());
  EXPECT_TRUE(st.rec.controlShows.last().callVisible);
  EXPECT_FALSE(st.rec.controlShows.last().mirbakConRed);
}

TEST_F(FarEnd, RemoteEndsTheConnection) {
  Connect();
  st.Type("bye\n\r");
  st.Settle();
  st.rec.now = st.rec.now.addSecs(60);
  far.RemoteDisconnects();
  st.Settle();
  EXPECT_EQ(st.con.ProStep(), psIdle);
  EXPECT_FALSE(st.con.ConData().bolConnected);
  const QStringList ends = st.AllLogs().filter(QStringLiteral("Disconnected from AB1CD"));
  ASSERT_EQ(ends.size(), 1);
  EXPECT_TRUE(ends[0].startsWith(QStringLiteral("Disconnected from AB1CD (TX: %1 bytes / RX: 0 bytes / 00:01:")
                                     .arg(kHandshake.size() + 18 + 5)))
      << ends[0].toStdString();
  EXPECT_EQ(st.engine.KvxStatus().Mode, smStandby);
  // Nothing more goes to the far end.
  const qsizetype before = far.Sends().size();
  st.Advance(3000);
  EXPECT_EQ(far.Sends().size(), before) << far.SendTexts().join('\n').toStdString();
}

// Calls that never connect end in "not available", whatever the modem says.
TEST_F(FarEnd, CallsThatDoNotConnect) {
  struct Case {
    const char* name;
    RemoteStation::Outcome outcome;
    bool operatorStops;
    QByteArray report;
  };
  const Case cases[] = {
      {"busy", RemoteStation::Outcome::Busy, false, "(4) BUSY fm AB1CD"},
      {"link failure", RemoteStation::Outcome::LinkFailure, false, "(4) LINK FAILURE with AB1CD"},
      {"no answer, DISCONNECT", RemoteStation::Outcome::NoAnswer, true, "(4) DISCONNECTED fm AB1CD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    far.ClearRecords();
    st.rec.logs.clear();
    st.hostLogs.clear();
    far.outcome = c.outcome;
    st.Call("AB1CD");
    st.Settle();
    if (c.operatorStops) {
      EXPECT_EQ(st.con.ProStep(), psCalling);
      st.con.mbtnDiscClick();
      st.Settle();
      EXPECT_EQ(far.Commands(), (QList<QByteArray>{"c %AB1CD", "%C", "D"}));
    }
    EXPECT_EQ(far.Reports(), QList<QByteArray>{c.report});
    EXPECT_EQ(st.con.ProStep(), psIdle);
    EXPECT_FALSE(st.con.ConData().bolConnected);
    EXPECT_EQ(st.AllLogs().count(QStringLiteral("Called station AB1CD not available.")), 1);
    EXPECT_TRUE(st.rec.notices.contains("conmsg no response from|AB1CD|"));
  }
}

TEST_F(FarEnd, AleLinkBeforeTheMirbakCall) {
  far.aleFirst = true;
  st.rec.aleSwitch = true;
  st.Call("AB1CD");
  ASSERT_TRUE(st.RunUntil([&] { return st.con.ConData().bolConnected; }, 5000))
      << st.AllLogs().join('\n').toStdString() << far.SendTexts().join('\n').toStdString();
  st.Settle();
  EXPECT_EQ(st.con.ConData().ctDir, ctOutAleMirbak);
  EXPECT_TRUE(far.AleLinked());
  EXPECT_TRUE(st.AllLogs().contains("ALE/MIRBAK connected to AB1CD"));
  // The ALE reports reach the ALE status reader; none of them is taken for
  // a connection event.
  ASSERT_EQ(st.aleTexts.size(), 3);
  EXPECT_TRUE(st.aleTexts[0].contains("\"STATUS\":\"*** ALE: CALLING ON CHANNEL:\",\"CALL\":\"AB1CD\",\"CH\":5"));
  EXPECT_TRUE(st.aleTexts[1].contains("\"STATUS\":\"*** ALE: LINKED WITH:\""));
  EXPECT_EQ(far.Lines().value(0), kHandshake.chopped(1));
  // An AMD message with " BUSY " in it does not end the connection.
  far.RemoteSendsAmd("QRL? BUSY HERE");
  st.Settle();
  EXPECT_TRUE(st.con.ConData().bolConnected);
  EXPECT_TRUE(st.aleTexts.last().contains("\"MSG\":\"QRL? BUSY HERE\""));
}

TEST_F(FarEnd, AleOnlyCallAndUnlink) {
  st.rec.aleSwitch = true;
  st.rec.aleOnly = true;
  st.Call("AB1CD");
  st.Settle();
  EXPECT_EQ(far.Commands(), QList<QByteArray>{"%ac AB1CD"});
  EXPECT_TRUE(far.AleLinked());
  EXPECT_EQ(st.con.ConData().ctDir, ctOutAleOnly);
  EXPECT_TRUE(st.con.ConData().bolAleLinked);
  EXPECT_EQ(st.con.ProStep(), psAleLinked);
  EXPECT_TRUE(st.con.CallControls().discVisible);
  // The operator unlinks: "%AD" with the partner's call, and the modem
  // reports the link cleared.
  st.con.mbtnDiscClick();
  st.Settle();
  ASSERT_FALSE(far.Commands().isEmpty());
  EXPECT_EQ(far.Commands().last(), "%AD AB1CD");
  EXPECT_FALSE(far.AleLinked());
  ASSERT_FALSE(st.aleTexts.isEmpty());
  EXPECT_TRUE(st.aleTexts.last().contains("\"STATUS\":\"*** ALE: CLEARED WITH:\",\"CALL\":\"AB1CD\""));
  EXPECT_TRUE(st.AllLogs().contains("Unlinked from AB1CD..."));
  EXPECT_EQ(st.con.ConData().ctDir, ctNil);
  EXPECT_EQ(st.con.ProStep(), psIdle);
}

TEST_F(FarEnd, IncomingAleLinkThenMirbak) {
  far.RemoteAleLinks("PEER1");
  st.Settle();
  EXPECT_EQ(st.con.ConData().ctDir, ctInAleOnly);
  EXPECT_EQ(st.con.ProStep(), psAleLinked);
  far.RemoteCalls("PEER1");
  ASSERT_TRUE(st.RunUntil([&] { return st.con.ConData().bolConnected; }, 5000));
  st.Settle();
  EXPECT_EQ(st.con.ConData().ctDir, ctInAleMirbak);
  EXPECT_TRUE(st.AllLogs().contains("ALE/MIRBAK connected from PEER1"));
  // The MIRBAK connection ends, the ALE link stays until it is cleared.
  far.RemoteDisconnects();
  st.Settle();
  EXPECT_FALSE(st.con.ConData().bolConnected);
  EXPECT_EQ(st.con.ConData().ctDir, ctInAleOnly);
  far.RemoteAleClears();
  st.Settle();
  EXPECT_TRUE(st.AllLogs().contains("Unlinked from PEER1..."));
  EXPECT_EQ(st.con.ConData().ctDir, ctNil);
  EXPECT_EQ(st.con.ProStep(), psIdle);
}

TEST_F(FarEnd, FourthDisconnectOverAnAleLinkKillsTheLinkToo) {
  far.aleFirst = true;
  far.stuckLink = true;
  st.rec.aleSwitch = true;
  st.Call("AB1CD");
  ASSERT_TRUE(st.RunUntil([&] { return st.con.ConData().bolConnected; }, 5000));
  st.Settle();
  far.ClearRecords();
  for (int press = 1; press <= 4; ++press) {
    st.con.mbtnDiscClick();
    st.Settle();
  }
  EXPECT_EQ(far.Commands(), (QList<QByteArray>{"D", "%C", "D", "%C", "D", "%C", "#DD", "%AK"}));
  EXPECT_FALSE(far.Connected());
  EXPECT_FALSE(far.AleLinked());
  EXPECT_TRUE(st.AllLogs().contains("Hard ALE kill carried out!"));
  EXPECT_EQ(st.con.ConData().ctDir, ctNil);
  EXPECT_EQ(st.con.ProStep(), psIdle);
}

TEST_F(FarEnd, NoOperationTimeOutSaysWhyAndDisconnects) {
  Connect();
  far.ClearRecords();
  // Settling took a few seconds since the last echo; the time-out counts
  // from there.
  st.Advance(290 * 1000);
  EXPECT_TRUE(far.Sends().isEmpty());
  ASSERT_TRUE(st.RunUntil([&] { return !far.Sends().isEmpty(); }, 15000));
  ASSERT_TRUE(st.RunUntil([&] { return !far.Connected(); }, 5000));
  st.Settle();
  EXPECT_EQ(far.Lines(), (QList<QByteArray>{"No operation time out...", "Automatically disconnected now!",
                                            "73 de MYCALL"}));
  EXPECT_EQ(far.Commands(), QList<QByteArray>{"D"});
  EXPECT_EQ(st.con.ProStep(), psIdle);
}

}  // namespace

namespace {

// Bad input from the far end leaves the console consistent.
TEST_F(FarEnd, FloodOfOksEndsTheConnectionOnce) {
  Connect();
  far.ClearRecords();
  far.RemoteSendsOks(30);
  ASSERT_TRUE(st.RunUntil([&] { return far.LinkState() == RemoteStation::Link::Idle; }, 20000));
  st.Settle();
  // One goodbye, one disconnect, one end of the connection; the step never
  // left the range.
  EXPECT_EQ(far.DataFrames().count("73 de MYCALL\r"), 1);
  EXPECT_EQ(far.Commands().count("D"), 1);
  EXPECT_EQ(st.AllLogs().filter(QStringLiteral("Disconnected from AB1CD (TX: ")).size(), 1);
  EXPECT_EQ(st.con.ProStep(), psIdle);
  // A stray OK once the link is down does not start anything.
  far.ClearRecords();
  st.modem.QueueReceivedData(4, "ans:100\r");
  st.Settle();
  EXPECT_TRUE(far.Sends().isEmpty()) << far.SendTexts().join('\n').toStdString();
  EXPECT_EQ(st.con.ProStep(), psIdle);
}

TEST_F(FarEnd, GarbledPeerLinesAreShownAndIgnored) {
  Connect();
  far.ClearRecords();
  st.rec.texts.clear();
  const QByteArray binary("\x00\x01\xAA\xAA\xFF\x80" "ans:\r", 11);
  far.RemoteSends(binary);
  far.RemoteSends(QByteArray(300, 'x') + "\r");  // longer than a line and than one item
  far.RemoteSends("ans:abc\rANS:9001\rans:9001\r");
  st.Settle();
  EXPECT_TRUE(st.con.ConData().bolConnected);
  EXPECT_EQ(st.con.ProStep(), psConnect);
  // Everything received is shown as it came, nothing is answered back.
  EXPECT_EQ(st.rec.Duplex(), binary + QByteArray(300, 'x') + "\r" + "ans:abc\rANS:9001\rans:9001\r");
  EXPECT_TRUE(far.Sends().isEmpty()) << far.SendTexts().join('\n').toStdString();
  // Only the real answer code is logged as an error from the peer.
  EXPECT_EQ(st.rec.LogTexts(logfmt::lkError).filter(QStringLiteral("ERROR 9001: ")).size(), 1);
}

TEST_F(FarEnd, LongTextBothWaysArrivesWhole) {
  Connect();
  far.ClearRecords();
  st.rec.texts.clear();
  // A paste of 600 characters leaves in frame-sized items; the far end
  // gets all of it.
  QByteArray paste;
  for (int i = 0; paste.size() < 600; ++i) paste += "line " + QByteArray::number(i) + " of a long paste\n\r";
  st.con.AddKvxConnectedStr(paste);
  st.Settle();
  EXPECT_GE(far.DataFrames().size(), 3);
  for (const QByteArray& f : far.DataFrames()) EXPECT_LE(f.size(), 256);
  EXPECT_EQ(far.Transmitted(), paste + "\r");
  // The far end's long text comes in several received items.
  const QByteArray text = QByteArray(700, 'y') + "\r";
  far.RemoteSends(text);
  st.Settle();
  EXPECT_EQ(st.rec.Duplex(), text);
  EXPECT_EQ(st.con.ConData().intRxIst, text.size());
}

}  // namespace
