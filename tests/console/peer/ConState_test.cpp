// The connection state: calls, the step machine, disconnects, unlinks,
// resets, the call controls and the no-operation time-out.
#include <gtest/gtest.h>

#include "PeerRig.h"

using peer::TCallControls;

namespace {

const QByteArray kHandshake = "---[Brenmoravik 1.4.0.0_RC3]---[00000000]---\r";

class ConState : public ::testing::Test {
 protected:
  PeerRig rig;
  peer::TConState& con = rig.con;

  void SetUp() override {
    rig.macroFiles["welcome.txt"] = QStringList{"Welcome to MYCALL", ""};
    rig.macroFiles["goodbye.txt"] = QStringList{"73 de MYCALL"};
    con.SetOwnCall("MYCALL");
    con.ChangeStatePro(psIdle);
  }
  // What the receive dispatcher does for " CONNECTED to <text>".
  void Connected(const QByteArray& path, const QByteArray& only) {
    if (con.ConnectionKind() == ctNil) {
      con.ResetConData();
      con.SetConnectionKind(ctInMirbak);
    }
    con.SetBroadcast(false);
    con.SetPeer(path, only);
    con.ConnectionEstablished();
  }
  void Call(const QString& text) {
    rig.con.HisCallEdited(text);
    con.mbtnCallClick();
  }
  // A connected outgoing MIRBAK call to AB1CD, records cleared.
  void Connect(TConType kind = ctOutMirbak) {
    rig.aleSwitch = kind != ctOutMirbak;
    Call("AB1CD");
    if (kind == ctOutAleMirbak) {
      con.AleLinkUp("AB1CD");
    }
    Connected("AB1CD", "AB1CD");
    rig.Forget();
  }
};

TEST_F(ConState, OutgoingCallThenConnectedSendsHandshakeAsOneItemAndWelcome) {
  rig.con.AmdMessageEdited("  hello ");
  Call("  AB1CD  ");
  EXPECT_EQ(con.HisCallText(), "AB1CD");  // trimmed in place
  EXPECT_EQ(rig.hisCallText, "AB1CD");    // and shown so
  EXPECT_EQ(con.ProStep(), psCalling);
  EXPECT_EQ(con.ConData().ctDir, ctOutMirbak);
  ASSERT_EQ(rig.queue.size(), 1);
  EXPECT_EQ(rig.Queue(), QStringList{"C4:c %AB1CD {hello}"});
  EXPECT_TRUE(rig.queue[0].echo);
  EXPECT_FALSE(rig.queue[0].answerWindow);
  EXPECT_TRUE(rig.LogTexts(logfmt::lkInfo).contains("Calling AB1CD"));
  EXPECT_TRUE(rig.LogTexts(logfmt::lkInfo).contains("mbtnCall.Click..."));
  ASSERT_FALSE(rig.notices.isEmpty());
  EXPECT_EQ(rig.notices.last(), "conmsg calling...|AB1CD|");
  EXPECT_EQ(rig.hisCallCaption, "AB1CD");
  // Calling shows DISCONNECT and hides CONNECT STATION and the call edit.
  ASSERT_FALSE(rig.controlShows.isEmpty());
  const TCallControls calling = rig.controlShows.last();
  EXPECT_TRUE(calling.discVisible);
  EXPECT_FALSE(calling.callVisible);
  EXPECT_FALSE(calling.hisCallEditVisible);
  EXPECT_TRUE(calling.chovEnabled);
  EXPECT_FALSE(calling.sendFileVisible);
  EXPECT_FALSE(calling.mirbakConRed);

  rig.Forget();
  Connected("AB1CD", "AB1CD");
  // The outgoing call's record is kept, not reset.
  EXPECT_EQ(con.ConData().ctDir, ctOutMirbak);
  EXPECT_TRUE(con.ConData().bolConnected);
  EXPECT_EQ(con.ProStep(), psConnect);
  EXPECT_EQ(rig.Queue(), (QStringList{"D4:" + QString::fromLatin1(kHandshake), "D4:Welcome to MYCALL\r", "D4:\r"}));
  ASSERT_FALSE(rig.queue.isEmpty());
  EXPECT_EQ(rig.queue[0].bytes, kHandshake);
  const TCallControls up = rig.controlShows.last();
  EXPECT_TRUE(up.mirbakConRed);
  EXPECT_TRUE(up.sendFileVisible);
  EXPECT_TRUE(up.discVisible);

  // Host mode stops with the station still connected: SEND FILE is no
  // longer offered, the rest stays.
  rig.hostModeRunning = false;
  con.RefreshProState();
  const TCallControls stopped = rig.controlShows.last();
  EXPECT_TRUE(con.ConData().bolConnected);
  EXPECT_FALSE(stopped.sendFileVisible);
  EXPECT_TRUE(stopped.mirbakConRed);
  EXPECT_TRUE(stopped.discVisible);
}

TEST_F(ConState, CallKindsAndCommands) {
  const struct {
    const char* call;
    const char* amd;
    bool aleSwitch, aleOnly;
    TConType kind;
    const char* command;
    bool bcast;
    const char* notice;
  } cases[] = {
      {"AB1CD", "", false, false, ctOutMirbak, "c %AB1CD", false, "calling..."},
      {"AB1CD XY", "", false, false, ctOutMirbak, "c %AB1CD", false, "calling..."},
      {"AB1CD", " hello ", false, false, ctOutMirbak, "c %AB1CD {hello}", false, "calling..."},
      {"AB1CD", "", true, false, ctOutAleMirbak, "c %AB1CD", false, "calling..."},
      {"AB1CD", "msg", true, true, ctOutAleOnly, "%ac AB1CD {msg}", false, "calling..."},
      {"ZZBC1", "", false, false, ctOutMirbak, "c %BCAST1", true, "broadcast..."},
      {"zzbc1", "", false, false, ctOutMirbak, "c %zzbc1", false, "calling..."},
  };
  for (const auto& c : cases) {
    PeerRig r;
    r.con.HisCallEdited(c.call);
    r.con.AmdMessageEdited(c.amd);
    r.aleSwitch = c.aleSwitch;
    r.aleOnly = c.aleOnly;
    r.con.mbtnCallClick();
    EXPECT_EQ(r.con.ConData().ctDir, c.kind) << c.call;
    EXPECT_EQ(r.Queue(), QStringList{QStringLiteral("C4:") + c.command}) << c.call;
    EXPECT_EQ(r.con.ConData().bolBCast, c.bcast) << c.call;
    ASSERT_FALSE(r.notices.isEmpty());
    EXPECT_TRUE(r.notices.last().startsWith(QStringLiteral("conmsg ") + c.notice)) << c.call;
    EXPECT_EQ(r.con.ConData().bolAleCalling, c.kind == ctOutAleOnly) << c.call;
    if (c.kind == ctOutAleOnly) {
      EXPECT_EQ(r.con.ConData().strHisCallAle, "AB1CD {msg}");
    }
  }
  PeerRig r;
  r.con.HisCallEdited("AB1CD XY");
  r.con.mbtnCallClick();
  EXPECT_EQ(r.con.ConData().strHisCallPath, "AB1CD XY");
  EXPECT_EQ(r.con.ConData().strHisCallOnly, "AB1CD");
  ASSERT_FALSE(r.notices.isEmpty());
  EXPECT_EQ(r.notices.last(), "conmsg calling...|AB1CD XY|");
}

TEST_F(ConState, CallRefusals) {
  // Empty call: both records reset, the message, no call.
  Call("   ");
  EXPECT_TRUE(rig.notices.contains("info Please enter a callsign first!"));
  EXPECT_TRUE(rig.queue.isEmpty());
  EXPECT_EQ(con.ProStep(), psIdle);
  EXPECT_TRUE(rig.LogTexts().contains("Reset MIRBAK connection data done."));
  EXPECT_TRUE(rig.LogTexts().contains("Reset ALE linked data done."));

  // Busy frequency: the operator's No keeps us idle; Yes calls.
  rig.qrgBusy = true;
  rig.confirmAnswer = false;
  Call("AB1CD");
  EXPECT_TRUE(rig.notices.contains("confirm QRG is BUSY! Do you really want to call now?"));
  EXPECT_TRUE(rig.queue.isEmpty());
  rig.confirmAnswer = true;
  Call("AB1CD");
  EXPECT_EQ(rig.Queue(), QStringList{"C4:c %AB1CD"});

  // A second CONNECT STATION outside the idle step does nothing.
  Call("XY9ZZ");
  EXPECT_EQ(rig.Queue(), QStringList{"C4:c %AB1CD"});
  EXPECT_EQ(con.ConData().strHisCallOnly, "AB1CD");
}

TEST_F(ConState, EnterInTheCallEditNeedsAnOpenLink) {
  rig.con.HisCallEdited("AB1CD");
  rig.linkOpen = false;
  con.HisCallEnter();
  EXPECT_TRUE(rig.queue.isEmpty());
  EXPECT_EQ(con.ProStep(), psIdle);
  rig.linkOpen = true;
  con.HisCallEnter();
  EXPECT_EQ(rig.Queue(), QStringList{"C4:c %AB1CD"});
}

TEST_F(ConState, IncomingCallViaRelayIsResetAndAnswered) {
  // Left from before: an incoming call resets the record.
  con.SetPeer("OLD", "OLD");
  con.CountRxBytes(99);
  Connected("PEER1 RELAY2", "PEER1");
  EXPECT_EQ(con.ConData().ctDir, ctInMirbak);
  EXPECT_EQ(con.ConData().strHisCallPath, "PEER1 RELAY2");
  EXPECT_EQ(con.ConData().strHisCallOnly, "PEER1");
  EXPECT_EQ(con.ConData().intRxIst, 0);
  EXPECT_EQ(con.ConData().timGo, rig.now);
  EXPECT_EQ(rig.hisCallCaption, "PEER1");
  EXPECT_EQ(con.ProStep(), psConnect);
  ASSERT_FALSE(rig.queue.isEmpty());
  EXPECT_EQ(rig.queue[0].bytes, kHandshake);
}

TEST_F(ConState, ChangeoverOnlyWhileTheModemSends) {
  Connect();
  rig.iss = false;
  con.AddKvxChov();
  EXPECT_TRUE(con.ChangeoverPending());
  EXPECT_TRUE(rig.queue.isEmpty());
  con.PollPendingChangeover();  // still receiving
  EXPECT_TRUE(rig.queue.isEmpty());
  rig.iss = true;
  con.PollPendingChangeover();
  EXPECT_EQ(rig.Queue(), QStringList{"D14:%O"});
  EXPECT_FALSE(con.ChangeoverPending());
  con.PollPendingChangeover();  // nothing pending any more
  EXPECT_EQ(rig.queue.size(), 1);

  // The CHOV button: at once on channel 4, without flags; not while idle.
  rig.Forget();
  con.mbtnChovClick();
  ASSERT_EQ(rig.Queue(), QStringList{"C4:%O"});
  EXPECT_FALSE(rig.queue[0].echo);
  con.ChangeStatePro(psIdle);
  con.mbtnChovClick();
  EXPECT_EQ(rig.queue.size(), 1);
}

// Memory short just when the changeover is to be queued (right after a large
// file): it stays pending and is queued once memory is back; the operator is
// told once, not on every poll step.
TEST_F(ConState, ChangeoverWithoutMemoryStaysPendingAndIsSaidOnce) {
  Connect();
  rig.iss = true;
  rig.failData = true;
  const qsizetype logsBefore = rig.logs.size();
  EXPECT_NO_THROW(con.AddKvxChov());
  EXPECT_TRUE(con.ChangeoverPending());
  for (int step = 0; step < 5; ++step) EXPECT_NO_THROW(con.PollPendingChangeover());
  ASSERT_EQ(rig.logs.size(), logsBefore + 1);
  EXPECT_EQ(rig.logs.last().kind, logfmt::lkError);
  EXPECT_TRUE(rig.logs.last().text.contains("not enough memory")) << rig.logs.last().text.toStdString();
  EXPECT_TRUE(rig.queue.isEmpty());
  rig.failData = false;
  con.PollPendingChangeover();
  EXPECT_EQ(rig.Queue(), QStringList{"D14:%O"});
  EXPECT_FALSE(con.ChangeoverPending());
  // A later shortage is said again.
  rig.failData = true;
  con.AddKvxChov();
  EXPECT_EQ(rig.logs.size(), logsBefore + 2);
}

TEST_F(ConState, DisconnectPressedFourTimesOnAnAleMirbakConnection) {
  Connect(ctOutAleMirbak);
  ASSERT_EQ(con.ConData().ctDir, ctOutAleMirbak);
  rig.AddKvxData(4, "queued but unsent");
  con.AddTxMax(40);
  con.CountTxEcho(10);

  // 1: the polite close, goodbye and "D" behind the data.
  con.mbtnDiscClick();
  EXPECT_EQ(con.ProStep(), psDiscMsg);
  EXPECT_EQ(rig.Queue(), (QStringList{"D4:73 de MYCALL\r", "D14:D"}));
  EXPECT_EQ(con.ConData().intTxMax, 10);
  // 2 and 3: cut at once.
  for (int press = 2; press <= 3; ++press) {
    rig.Forget();
    con.mbtnDiscClick();
    EXPECT_EQ(rig.Queue(), (QStringList{"C4:%C", "C4:D"})) << press;
    ASSERT_GE(rig.queue.size(), 2);
    EXPECT_TRUE(rig.queue[0].echo && rig.queue[1].echo);
  }
  // 4: the hard MIRBAK disconnect, then the hard ALE kill.
  rig.Forget();
  con.AddTxMax(23);
  con.CountTxEcho(23);  // 33 in all
  con.CountRxBytes(21);
  rig.now = rig.now.addSecs(65);
  con.mbtnDiscClick();
  EXPECT_EQ(rig.Sent(), (QStringList{"C4:%C", "C4:#DD", "C4:%AK"}));
  ASSERT_GE(rig.sent.size(), 3);
  EXPECT_FALSE(rig.sent[0].echo);
  EXPECT_FALSE(rig.sent[1].echo);
  EXPECT_TRUE(rig.sent[2].echo);
  EXPECT_EQ(rig.Kvx(rvsLinkStatus), "\r(4) DISCONNECTED fm AB1CD\r");
  const QStringList logs = rig.LogTexts();
  EXPECT_TRUE(logs.contains("Hard MIRBAK disconnet carried out!"));
  EXPECT_TRUE(logs.contains("Add pseudo disconnet link status..."));
  EXPECT_TRUE(logs.contains("Hard ALE kill carried out!"));
  EXPECT_EQ(logs.count("Disconnected from AB1CD (TX: 33 bytes / RX: 21 bytes / 00:01:05)"), 1);
  EXPECT_TRUE(logs.contains("Unlinked from AB1CD..."));
  EXPECT_TRUE(rig.notices.contains("wave 13"));
  EXPECT_TRUE(rig.notices.contains("wave 2"));
  // Everything is back to idle, and the controls say so.
  EXPECT_EQ(con.ProStep(), psIdle);
  EXPECT_EQ(con.ConData().ctDir, ctNil);
  EXPECT_FALSE(con.ConData().bolConnected);
  EXPECT_FALSE(con.ConData().bolAleLinked);
  ASSERT_FALSE(rig.controlShows.isEmpty());
  const TCallControls last = rig.controlShows.last();
  EXPECT_FALSE(last.mirbakConRed);
  EXPECT_FALSE(last.discVisible);
  EXPECT_FALSE(last.sendFileVisible);
  EXPECT_TRUE(last.callVisible);
  EXPECT_TRUE(rig.hisCallCaption.isEmpty());
  // The modem's own report of the end that follows logs nothing more.
  rig.logs.clear();
  con.SetDiscDataMirbak();
  EXPECT_FALSE(rig.LogTexts().join('\n').contains("Disconnected from"));
}

TEST_F(ConState, DisconnectTableByKind) {
  // Commands of presses 1..4 by kind, with no connection up yet (the call
  // is being placed): the first press cannot close politely.
  const struct {
    TConType kind;
    bool aleActive;
    QStringList press1, press4;
  } cases[] = {
      {ctOutMirbak, false, {"C4:%C", "C4:D"}, {"C4:%C", "C4:#DD"}},
      {ctInMirbak, false, {"C4:%C", "C4:D"}, {"C4:%C", "C4:#DD"}},
      {ctInAleMirbak, true, {"C4:%C", "C4:D"}, {"C4:%C", "C4:#DD", "C4:%AK"}},
      {ctOutAleOnly, true, {"C4:%AD AB1CD"}, {"C4:%AK"}},
      {ctInAleOnly, true, {"C4:%AD AB1CD"}, {"C4:%AK"}},
      {ctOutAleOnly, false, {}, {}},
      {ctNil, false, {}, {}},
  };
  for (const auto& c : cases) {
    PeerRig r;
    // The kind, and the ALE link when it is up.
    const auto stage = [&r, &c] {
      if (c.aleActive) r.con.AleLinkUp("AB1CD");
      r.con.SetConnectionKind(c.kind);
    };
    r.con.ChangeStatePro(psCalling);
    r.con.SetPeer("AB1CD", "AB1CD");
    stage();
    r.con.mbtnDiscClick();
    EXPECT_EQ(r.Sent(), c.press1) << c.kind;
    stage();  // presses 2 and 3 as the first
    r.con.mbtnDiscClick();
    r.con.mbtnDiscClick();
    r.sent.clear();
    stage();
    r.con.mbtnDiscClick();
    EXPECT_EQ(r.Sent(), c.press4) << c.kind;
  }
}

TEST_F(ConState, DisconnectCounterSaturates) {
  // Presses with no connection do nothing but count; the count stays at
  // its top instead of wrapping back to a polite first press.
  for (int i = 0; i < 300; ++i) con.mbtnDiscClick();
  EXPECT_EQ(con.ConData().bytDiscTry, 255);
  EXPECT_TRUE(rig.sent.isEmpty());
  con.SetConnectionKind(ctOutMirbak);
  con.mbtnDiscClick();
  EXPECT_EQ(rig.Sent(), (QStringList{"C4:%C", "C4:#DD"}));
}

TEST_F(ConState, DisconnectReportsEndTheConnectionOnce) {
  Connect();
  con.AddTxMax(120);
  con.CountTxEcho(120);
  con.CountRxBytes(56);
  rig.now = rig.now.addSecs(3 * 3600 + 4 * 60 + 5);
  con.SetDiscDataMirbak();
  con.RefreshProState();
  con.SetDiscDataMirbak();  // a second report (LINK FAILURE after DISCONNECTED)
  con.RefreshProState();
  const QStringList info = rig.LogTexts(logfmt::lkInfo);
  EXPECT_EQ(info.count("Disconnected from AB1CD (TX: 120 bytes / RX: 56 bytes / 03:04:05)"), 1);
  for (const auto& l : rig.logs) {
    if (l.text.startsWith("Disconnected")) {
      EXPECT_TRUE(l.winOut);
    }
  }
  EXPECT_FALSE(rig.winOut);
  EXPECT_EQ(rig.notices.count("conmsg disonnected from|AB1CD|"), 1);
  EXPECT_EQ(rig.notices.count("wave 13"), 1);
  EXPECT_EQ(rig.transferResults, 1);
  EXPECT_EQ(rig.hfIdleSta, 10);
  EXPECT_EQ(con.ConData().timEnd, rig.now);
  EXPECT_FALSE(con.ConData().bolConnected);
  EXPECT_EQ(con.ProStep(), psIdle);
  EXPECT_EQ(con.ConData().ctDir, ctNil);
  ASSERT_FALSE(rig.controlShows.isEmpty());
  EXPECT_FALSE(rig.controlShows.last().mirbakConRed);
}

TEST_F(ConState, CallWithoutAnswerEndsAsNotAvailable) {
  Call("AB1CD");
  rig.Forget();
  con.SetDiscDataMirbak();  // " BUSY " or " LINK FAILURE " before a connection
  EXPECT_EQ(rig.LogTexts(logfmt::lkInfo).count("Called station AB1CD not available."), 1);
  EXPECT_TRUE(rig.notices.contains("wave 24"));
  EXPECT_TRUE(rig.notices.contains("conmsg no response from|AB1CD|"));
  EXPECT_EQ(rig.transferResults, 1);
  EXPECT_EQ(con.ProStep(), psIdle);
}

TEST_F(ConState, DisconnectWhileIdleLeavesOneLine) {
  con.SetDiscDataMirbak();
  EXPECT_EQ(rig.logs.size(), 1);
  EXPECT_TRUE(rig.notices.isEmpty());
  EXPECT_EQ(con.ProStep(), psIdle);
  rig.advLog = false;
  rig.logs.clear();
  con.SetDiscDataMirbak();
  EXPECT_TRUE(rig.logs.isEmpty());
}

TEST_F(ConState, ConnectedWhileConnectedKeepsTheConnection) {
  Connect();
  con.CountRxBytes(7);
  Connected("AB1CD", "AB1CD");  // a repeated report
  EXPECT_TRUE(con.ConData().bolConnected);
  EXPECT_EQ(con.ConData().ctDir, ctOutMirbak);
  EXPECT_EQ(con.ConData().intRxIst, 7);
  EXPECT_EQ(con.ProStep(), psConnect);
  EXPECT_TRUE(rig.logs.isEmpty());
  // The handshake goes out again, as for every report of the connection.
  ASSERT_FALSE(rig.queue.isEmpty());
  EXPECT_EQ(rig.queue[0].bytes, kHandshake);
}

TEST_F(ConState, NoOperationTimeoutAfter300Seconds) {
  Connect();
  rig.Tick(200);
  con.RestartNoOperationTime();  // data arrived (the receiver restarts the count)
  rig.Tick(299);
  EXPECT_TRUE(rig.queue.isEmpty());
  EXPECT_EQ(con.ProStep(), psConnect);
  rig.Tick();
  EXPECT_EQ(rig.Queue(), (QStringList{"D4:No operation time out...\r", "D4:Automatically disconnected now!\r",
                                      "D4:73 de MYCALL\r", "D14:D"}));
  EXPECT_EQ(con.ProStep(), psDiscMsg);
  EXPECT_EQ(rig.LogTexts(logfmt::lkError), (QStringList{"No operation time out...", "Automatically disconnected now!"}));
  // It fires once, not at every later second.
  rig.Tick(600);
  EXPECT_EQ(rig.queue.size(), 4);
}

TEST_F(ConState, NoTimeoutWithoutConnection) {
  Call("AB1CD");
  rig.Forget();
  rig.Tick(1000);
  EXPECT_TRUE(rig.queue.isEmpty());
  EXPECT_EQ(con.SecondsWithoutData(), 0);
}

TEST_F(ConState, ResetsKeepAndClearTheirFields) {
  con.SetDataMode(dmNormal);
  rig.Rx("partial");  // a received line not yet ended
  ASSERT_EQ(con.RxLine(), "partial");
  const peer::TConData& d = con.ConData();
  // Every field the reset keeps or clears holds a value, each set the way
  // the program sets it: two presses of DISCONNECT before the connection
  // is up, the peer, the connection, the ALE link, a handshake naming our
  // product, the broadcast flag and the counts.
  con.SetConnectionKind(ctInAleMirbak);
  con.mbtnDiscClick();
  con.mbtnDiscClick();
  con.SetPeer("AB1CD", "AB1CD");
  con.ConnectionEstablished();
  con.AleLinkUp("ALE1");
  con.HandshakeReceived(true);
  con.SetBroadcast(true);
  con.AddTxMax(9);
  con.CountTxEcho(9);
  ASSERT_EQ(d.ctDir, ctInAleMirbak);
  ASSERT_EQ(d.bytDiscTry, 2);
  ASSERT_TRUE(d.bolConnected && d.bolAleLinked && d.bolServer && d.bolSamePrg && d.bolBCast);
  ASSERT_NE(d.int64Hash, 0);
  rig.iss = false;
  con.AddKvxChov();  // waits for the modem to send
  con.SetDataMode(dmBinRx);
  rig.Tick(17);  // connected: seventeen seconds without data
  ASSERT_TRUE(con.ChangeoverPending());
  ASSERT_EQ(con.SecondsWithoutData(), 17);
  // 4000 bytes received in the last 100 seconds.
  const QDateTime now = rig.now;
  rig.now = now.addSecs(-100);
  con.ResetRxSpeed();
  rig.now = now;
  con.CountRxBytes(4000);
  con.UpdateRxSpeed();
  ASSERT_EQ(d.scdRx.intSecElaps, 100);
  ASSERT_EQ(d.scdRx.intSpeed, 320);
  ASSERT_GT(d.intRxIst, 0);
  con.ChangeStatePro(psConnect);
  rig.now = rig.now.addSecs(5);
  con.ResetConData();
  EXPECT_EQ(d.scdRx.tdtStart, rig.now);  // the receive speed restarts now
  EXPECT_EQ(d.scdRx.intBytes + d.scdRx.intSecElaps + d.scdRx.intSpeed, 0);
  EXPECT_EQ(d.ctDir, ctInAleOnly);  // the ALE link stays: fallback to ALE only
  EXPECT_TRUE(d.bolAleLinked);
  EXPECT_TRUE(d.bolConnected);
  EXPECT_EQ(d.strHisCallAle, "ALE1");
  EXPECT_EQ(d.strMyCall, "MYCALL");
  EXPECT_TRUE(d.strHisCallOnly.isEmpty());
  EXPECT_EQ(d.int64Hash, 0);
  EXPECT_FALSE(d.bolServer || d.bolSamePrg);
  EXPECT_EQ(d.intTxMax + d.intTxIst + d.intRxIst + d.bytDiscTry, 0);
  EXPECT_FALSE(d.bolBCast);
  EXPECT_FALSE(con.ChangeoverPending());
  EXPECT_EQ(con.DataMode(), dmNormal);
  EXPECT_TRUE(con.RxLine().isEmpty());
  EXPECT_EQ(con.SecondsWithoutData(), 0);
  EXPECT_EQ(con.ProStep(), psIdle);
  EXPECT_EQ(rig.transferResets, 1);
  ASSERT_FALSE(rig.progress.isEmpty());
  EXPECT_EQ(rig.progress.last(), "pos0+white");
  EXPECT_EQ(rig.LogTexts(), (QStringList{"SetAleConnectionFallBack done.", "Reset MIRBAK connection data done."}));

  // Without the ALE link the kind goes; the calling step stays.
  con.ResetAleLinkData();
  con.SetConnectionKind(ctOutMirbak);
  con.ChangeStatePro(psCalling);
  con.ResetConData();
  EXPECT_EQ(d.ctDir, ctNil);
  EXPECT_EQ(con.ProStep(), psCalling);

  // ResetAleLinkData keeps the linked step.
  con.AleLinkUp("ALE1");
  ASSERT_EQ(d.ctDir, ctInAleOnly);
  con.ChangeStatePro(psAleLinked);
  con.ResetAleLinkData();
  EXPECT_EQ(d.ctDir, ctNil);
  EXPECT_FALSE(d.bolAleLinked);
  EXPECT_TRUE(d.strHisCallAle.isEmpty());
  EXPECT_EQ(con.ProStep(), psAleLinked);
  ASSERT_FALSE(rig.progress.isEmpty());
  EXPECT_EQ(rig.progress.last(), "white");
}

TEST_F(ConState, UnlinkOfAFailedAleCall) {
  rig.aleSwitch = rig.aleOnly = true;
  Call("AB1CD");
  rig.Forget();
  con.SetUnlinkData();
  EXPECT_EQ(rig.LogTexts(logfmt::lkInfo).count("Called station AB1CD not available."), 1);
  EXPECT_TRUE(rig.notices.contains("wave 24"));
  EXPECT_TRUE(rig.notices.contains("conmsg no response from|AB1CD|"));
  EXPECT_EQ(con.ProStep(), psIdle);
  EXPECT_FALSE(con.ConData().bolAleCalling);
  ASSERT_FALSE(rig.controlShows.isEmpty());
  EXPECT_FALSE(rig.controlShows.last().discVisible);
}

// The end of an ALE link ends a file being received over it, before the
// data mode goes back to normal.
TEST_F(ConState, AnUnlinkEndsAReceive) {
  Connect(ctOutAleMirbak);
  con.SetDataMode(dmBinRx);
  const int before = rig.receiveEnds;
  con.SetUnlinkData();
  EXPECT_EQ(rig.receiveEnds, before + 1);
  EXPECT_EQ(con.DataMode(), dmNormal);
}

TEST_F(ConState, CallControlsFollowTheState) {
  rig.linkOpen = false;
  con.ChangeStatePro(psIdle);
  ASSERT_FALSE(rig.controlShows.isEmpty());
  EXPECT_EQ(rig.controlShows.last(), (TCallControls{false, true, false, false, false, false, false, false, false}));
  rig.linkOpen = true;
  con.ChangeStatePro(psIdle);
  EXPECT_EQ(rig.controlShows.last(), (TCallControls{true, true, true, true, false, false, false, false, true}));
  // An ALE link while idle shows DISCONNECT.
  con.AleLinkUp("AB1CD");
  con.ChangeStatePro(psIdle);
  EXPECT_TRUE(rig.controlShows.last().discVisible);
  rig.aleSupport = false;
  con.ChangeStatePro(psIdle);
  EXPECT_FALSE(rig.controlShows.last().alePanelsVisible);
}

TEST_F(ConState, SessionFooter) {
  con.SetPeer("AB1CD", "AB1CD");
  const QByteArray footer = con.GetSessionFooter();
  EXPECT_EQ(footer, "---[Brenmoravik 1.4.0.0_RC3]---[AB1CD de MYCALL]" + QByteArray(12, '-') + '\r');
  EXPECT_EQ(footer.size(), 61);
  con.SetPeer("AB1CDEFGHIJ RELAY1 RELAY2 RELAY3", "AB1CDEFGHIJ");
  const QByteArray longer = con.GetSessionFooter();
  EXPECT_EQ(longer, "---[Brenmoravik 1.4.0.0_RC3]---[AB1CDEFGHIJ RELAY1 RELAY2 RELAY3 de MYCALL]\r");
}

TEST_F(ConState, ConnectedDataLinesOnlyOnMirbakKinds) {
  const struct {
    TConType kind;
    bool sent;
  } cases[] = {{ctNil, false},      {ctOutMirbak, true}, {ctOutAleMirbak, true}, {ctOutAleOnly, false},
               {ctInMirbak, true},  {ctInAleMirbak, true}, {ctInAleOnly, false}};
  for (const auto& c : cases) {
    PeerRig r;
    r.con.SetConnectionKind(c.kind);
    r.con.AddKvxConnectedStr("pasted");
    EXPECT_EQ(r.Queue(), c.sent ? QStringList{"D4:pasted\r"} : QStringList{}) << c.kind;
  }
}

}  // namespace
