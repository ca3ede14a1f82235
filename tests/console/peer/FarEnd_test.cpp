// Whole connections on the virtual clock: the real host-mode engine with the
// connection state and the peer protocol wired to it as the main window
// wires them, against the test modem with a scripted station at the other
// end of the radio link.  Calls, chat, the OK walk and the disconnects are
// seen where they count: in the frames that reach the far end and in what
// the console shows and logs.
#include <gtest/gtest.h>

#include "PeerRig.h"
#include "console/hostmode/HmEngine.h"
#include "support/HostModeModemCore.h"
#include "support/RemoteStation.h"

namespace {

const QByteArray kHandshake = "---[Brenmoravik 1.4.0.0_RC3]---[00000000]---\r";

// The host-mode engine, the connection and the far end in one loop.  The
// PeerRig records what the console shows, logs and announces; sending goes
// through the engine's queues and the modem's status is the one the
// engine decoded.
class Station : public IHmHost {
 public:
  // The engine's queues as the connection's sending port.
  struct EngineModem final : peer::IPeerModem {
    THmEngine* engine = nullptr;
    void AddKvxCmd(std::uint8_t port, const QByteArray& cmd, bool echo, bool answerWindow) override {
      engine->AddKvxCmd(port, cmd, echo, answerWindow);
    }
    void AddKvxData(std::uint8_t port, const QByteArray& data) override { engine->AddKvxData(port, data); }
    void ClearTxData() override { engine->queues.strlTxData.clear(); }
  };
  // The modem as the engine last heard of it.
  struct Device final : peer::IPeerDevice {
    THmEngine* engine = nullptr;
    std::uint8_t DataChannel() const override { return 4; }
    bool ModemIsSending() const override { return engine->disp.KvxStatus.Dir == sdISS; }
    bool QrgBusy() const override { return false; }
    bool LinkOpen() const override { return true; }
    bool AleSupport() const override { return true; }
    void SetHfIdleSta(int polls) override { engine->poll.intHfIdleSta = polls; }
  };
  // welcome.txt and goodbye.txt as line lists, sent through the engine.
  struct Macros final : peer::IPeerMacros {
    THmEngine* engine = nullptr;
    QMap<QString, QStringList> files;
    bool MacroFileExists(const QString& fileName) const override { return files.contains(fileName); }
    void SendMacroFile(const QString& fileName) override {
      for (const QString& line : files.value(fileName)) engine->AddKvxData(4, line.toLatin1() + '\r');
    }
  };

  PeerRig rec;
  EngineModem modemPort;
  Device device;
  Macros macros;
  peer::TPeerSession session{{modemPort, device, rec, rec, rec, rec, rec, macros, rec, rec}};
  peer::TConState& con = session.con;
  THmEngine engine{*this, session.con};
  HostModeModemCore modem;
  RemoteStation far{modem};

  qint64 nowMs = 0;
  QList<QByteArray> aleTexts;
  QStringList hostLogs;
  QStringList errorBoxes;

  Station() {
    modemPort.engine = device.engine = macros.engine = &engine;
    modem.SetOutput([this](const QByteArray& chunk) { rxPending_ << chunk; });
    far.schedule = [this](int ms, std::function<void()> action) { timers_.append({nowMs + ms, std::move(action)}); };
  }

  // The start sequence around "JHOST4" and the connection state as RUN
  // leaves it.
  void Start() {
    con.conData.strMyCall = "MYCALL";
    con.dmMain = dmNormal;
    con.ChangeStatePro(psIdle);
    engine.BeginHostmodeInit();
    engine.ResetForHostmodeStart();
    SendComLan(QByteArray("\x11\x18\x1B") + "JHOST4\r");
    engine.AddKvxCmd(4, "IMYCALL", true, false);
    engine.AddKvxCmd(0, "MN", true, false);
    engine.AddKvxCmd(254, "G3", false, false);
    engine.StartPollLoop(false);
    engine.AddKvxCmd(4, "@d 1", true, false);
    engine.SetInitCommandCount();
    nextStepAt_ = nowMs + 200;
    Advance(2000);
    far.ClearRecords();
  }

  // The clock: poll steps at the pacer's interval, the answer watchdog
  // every 500 ms, the main timer every second.
  void Advance(qint64 ms) {
    const qint64 end = nowMs + ms;
    while (nowMs < end) {
      ++nowMs;
      if (watchdogActive_ && nowMs >= watchdogNextTick_) {
        watchdogNextTick_ += 500;
        engine.timWatchdogTimer();
        Deliver();
      }
      if (engine.poll.PollLoopRunning() && nowMs >= nextStepAt_) {
        engine.hmDoPollHostmode();
        Deliver();
        nextStepAt_ = nowMs + (engine.proto.HmData.bolPollFast ? 10 : 200);
      }
      for (qsizetype i = 0; i < timers_.size();) {
        if (timers_[i].first > nowMs) {
          ++i;
          continue;
        }
        const std::function<void()> action = timers_.takeAt(i).second;
        action();
      }
      if (nowMs % 1000 == 0) {
        rec.now = rec.now.addSecs(1);
        con.timMainTimerTick();
      }
    }
  }
  bool RunUntil(const std::function<bool()>& done, qint64 maxMs) {
    const qint64 end = nowMs + maxMs;
    while (nowMs < end) {
      if (done()) return true;
      Advance(1);
    }
    return done();
  }
  // Runs until the console and the modem have nothing left to exchange.
  void Settle(qint64 maxMs = 5000) {
    RunUntil([this] { return Quiet(); }, maxMs);
    Advance(2000);  // a few poll cycles more: status and link status read
  }
  bool Quiet() const {
    return engine.queues.strlTxData.isEmpty() && engine.queues.strlTxCmd.isEmpty() && modem.PendingCount(4) == 0;
  }

  // The operator types into the input editor: text handed over as data.
  void Type(const QByteArray& text) { modemPort.AddKvxData(4, text); }
  void Call(const QString& call, const QString& amd = {}) {
    rec.hisCallText = call;
    rec.amdMessage = amd;
    con.mbtnCallClick();
  }

  // ---- IHmHost ----
  void SendComLan(const QByteArray& data) override {
    if (modem.InHostMode()) modem.Feed(data);
    else if (data.endsWith("JHOST4\r")) modem.EnterHostMode();
  }
  void CloseComLan() override {}
  bool HmLogOn() const override { return false; }
  bool AdvLogOn() const override { return true; }
  void AddLogLine(int, const QString& text, bool) override { hostLogs << text; }
  void Beep() override {}
  void ShowErrorBox(const QString& text) override { errorBoxes << text; }
  bool PrgAnsOn() const override { return false; }
  void StartWatchdog() override {
    watchdogActive_ = true;
    watchdogNextTick_ = nowMs + 500;
  }
  void StopWatchdog() override { watchdogActive_ = false; }
  void UpdateStatus() override {}
  void DebugSwitchesChanged() override {}
  void ShowNewInfo(const QByteArray&) override {}
  void AddKvxText(const QByteArray& text, int style) override { rec.AddKvxText(text, style); }
  void AddMonitorText(const QString&) override {}
  void SetStatusLabels(const QString&, const QString&) override {}
  void SetLinkStatusLabel(const QString&) override {}
  std::uint8_t DataChannel() const override { return 4; }
  bool IsHalvikFamily() const override { return false; }
  QString ModemTypeText() const override { return QStringLiteral("KVX"); }
  bool HideKvxAns() const override { return false; }
  TDataMode DataMode() const override { return con.dmMain; }
  TProStep ProStep() const override { return con.mainProStep; }
  void AddTxMax(int bytes) override { con.AddTxMax(bytes); }
  void PollPendingChangeover() override { con.PollPendingChangeover(); }
  void ReleaseScanSwitch() override {}
  void DeinitialKvxTerminal() override {}
  int TrxRecordsQueued() const override { return 0; }
  void DoDataChnRx(const QByteArray& data) override { session.Receiver().OnChannelData(data); }
  void DoBinTx(const QByteArray& data) override { session.Receiver().OnDataEcho(data); }
  void CollectAleStatus(const QByteArray& text) override { aleTexts << text; }

  QStringList AllLogs() const { return hostLogs + rec.LogTexts(); }

 private:
  void Deliver() {
    while (!rxPending_.isEmpty()) engine.DoModemRx(rxPending_.takeFirst());
  }
  QList<QByteArray> rxPending_;
  QList<QPair<qint64, std::function<void()>>> timers_;  // the far end's delays, on this clock
  bool watchdogActive_ = false;
  qint64 watchdogNextTick_ = 0;
  qint64 nextStepAt_ = 0;
};

class FarEnd : public ::testing::Test {
 protected:
  Station st;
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
    ASSERT_TRUE(st.RunUntil([&] { return st.con.mainProStep == psConnect; }, 5000));
    st.Settle();
  }
};

TEST_F(FarEnd, OutgoingCallSendsTheHandshakeAsOneFrame) {
  st.Call("AB1CD");
  ASSERT_TRUE(st.RunUntil([&] { return st.con.conData.bolConnected; }, 5000));
  st.Settle();
  // The call goes out as a command on the data channel, the far end
  // reports the connection, and the console answers with its handshake
  // line in one data frame, then welcome.txt.
  EXPECT_EQ(far.SendTexts(),
            (QStringList{"C:c %AB1CD", "D:" + QString::fromLatin1(kHandshake), "D:Welcome to MYCALL\r"}));
  EXPECT_EQ(far.Reports(), QList<QByteArray>{"(4) CONNECTED to AB1CD"});
  EXPECT_EQ(far.Lines(), (QList<QByteArray>{kHandshake.chopped(1), "Welcome to MYCALL"}));
  EXPECT_EQ(st.con.conData.ctDir, ctOutMirbak);
  EXPECT_EQ(st.con.mainProStep, psConnect);
  EXPECT_TRUE(st.AllLogs().contains("MIRBAK connected to AB1CD"));
  EXPECT_TRUE(st.rec.notices.contains("conmsg connected to|AB1CD|"));
  // The modem's echo of both lines reached the chat view and the counters.
  EXPECT_EQ(st.rec.Kvx(peer::tsTx), kHandshake + "Welcome to MYCALL\r");
  EXPECT_EQ(st.con.conData.intTxIst, kHandshake.size() + 18);
  EXPECT_EQ(st.con.conData.intTxMax, st.con.conData.intTxIst);
  // The link-status text shows in the chat view.
  EXPECT_TRUE(st.rec.Kvx(peer::tsLinkStatus).contains("(4) CONNECTED to AB1CD"));
  // Our modem sends first: the status the engine decoded says so.
  EXPECT_TRUE(far.LocalIsSending());
  EXPECT_EQ(st.engine.disp.KvxStatus.Dir, sdISS);
  EXPECT_EQ(st.engine.disp.KvxStatus.Mode, smMirbakArq);
}

TEST_F(FarEnd, CallWithAleMessageCarriesItInTheCommand) {
  st.Call("AB1CD", " hello ");
  ASSERT_TRUE(st.RunUntil([&] { return st.con.conData.bolConnected; }, 5000));
  EXPECT_EQ(far.Commands().value(0), "c %AB1CD {hello}");
  EXPECT_EQ(far.CallMessage(), "hello");
  EXPECT_EQ(far.Peer(), "AB1CD");
}

TEST_F(FarEnd, IncomingCallViaRelay) {
  far.greeting = kHandshake;
  far.RemoteCalls("PEER1", "RELAY2");
  ASSERT_TRUE(st.RunUntil([&] { return st.con.mainProStep == psConnect; }, 5000));
  st.Settle();
  EXPECT_EQ(st.con.conData.ctDir, ctInMirbak);
  EXPECT_EQ(st.con.conData.strHisCallPath, "PEER1 RELAY2");
  EXPECT_EQ(st.con.conData.strHisCallOnly, "PEER1");
  EXPECT_EQ(st.rec.hisCallCaption, "PEER1");
  EXPECT_TRUE(st.AllLogs().contains("MIRBAK Connected from PEER1 RELAY2"));
  EXPECT_TRUE(st.rec.notices.contains("conmsg connected from|PEER1 RELAY2|"));
  // The caller's handshake line reached the console and was taken as one.
  EXPECT_TRUE(st.con.conData.bolServer);
  EXPECT_TRUE(st.con.conData.bolSamePrg);
  // Ours went back once the link gave our modem the turn.
  EXPECT_EQ(far.Lines().value(0), kHandshake.chopped(1));
  EXPECT_EQ(far.DataFrames().value(0), kHandshake);
  EXPECT_TRUE(far.LocalIsSending());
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
  EXPECT_EQ(st.rec.Kvx(peer::tsTx), "GM OM\n\rfb, 73\n\r");
  EXPECT_EQ(st.con.conData.intRxIst, 15 + 4 + 5);
  EXPECT_EQ(st.con.conData.intTxIst, kHandshake.size() + 18 + 7 + 8);
  // The turn went to whoever had something to say.
  EXPECT_TRUE(far.LocalIsSending());
  EXPECT_EQ(st.engine.disp.KvxStatus.Dir, sdISS);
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
  ASSERT_TRUE(st.RunUntil([&] { return st.con.mainProStep == psConnect; }, 5000));
  st.Settle();
  // The remote keeps the turn: our handshake and welcome wait in the modem,
  // which says so in its link status, and nothing is echoed yet.
  EXPECT_EQ(far.Buffered(), 2);
  EXPECT_TRUE(far.Lines().isEmpty());
  EXPECT_TRUE(st.rec.Kvx(peer::tsTx).isEmpty());
  EXPECT_EQ(st.engine.disp.bytLS[2], 2) << st.engine.disp.astrSavLS.toStdString() << " / " << st.engine.poll.ansTyp;
  EXPECT_EQ(st.engine.disp.KvxStatus.Dir, sdIRS);
  // CHOV on our side breaks in; the held lines go out.
  st.con.mbtnChovClick();
  st.Settle();
  EXPECT_EQ(far.Commands().last(), "%O");
  EXPECT_EQ(far.Lines(), (QList<QByteArray>{kHandshake.chopped(1), "Welcome to MYCALL"}));
  EXPECT_EQ(far.Buffered(), 0);
  EXPECT_EQ(st.rec.Kvx(peer::tsTx), kHandshake + "Welcome to MYCALL\r");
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
  EXPECT_EQ(st.con.mainProStep, psIdle);
  EXPECT_FALSE(st.con.conData.bolConnected);
  EXPECT_EQ(st.rec.LogTexts(peer::plOk).count("Ok from Brenmoravik received."), 10);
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
      EXPECT_EQ(st.con.mainProStep, psDiscMsg) << press;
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
  EXPECT_TRUE(st.rec.Kvx(peer::tsLinkStatus).contains("(4) DISCONNECTED fm AB1CD"));
  EXPECT_EQ(far.Reports().last(), "(4) DISCONNECTED fm AB1CD");
  EXPECT_EQ(st.AllLogs().filter(QStringLiteral("Disconnected from AB1CD (TX: ")).size(), 1);
  EXPECT_EQ(st.con.mainProStep, psIdle);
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
  EXPECT_EQ(st.con.mainProStep, psIdle);
  EXPECT_FALSE(st.con.conData.bolConnected);
  const QStringList ends = st.AllLogs().filter(QStringLiteral("Disconnected from AB1CD"));
  ASSERT_EQ(ends.size(), 1);
  EXPECT_TRUE(ends[0].startsWith(QStringLiteral("Disconnected from AB1CD (TX: %1 bytes / RX: 0 bytes / 00:01:")
                                     .arg(kHandshake.size() + 18 + 5)))
      << ends[0].toStdString();
  EXPECT_EQ(st.engine.disp.KvxStatus.Mode, smStandby);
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
      EXPECT_EQ(st.con.mainProStep, psCalling);
      st.con.mbtnDiscClick();
      st.Settle();
      EXPECT_EQ(far.Commands(), (QList<QByteArray>{"c %AB1CD", "%C", "D"}));
    }
    EXPECT_EQ(far.Reports(), QList<QByteArray>{c.report});
    EXPECT_EQ(st.con.mainProStep, psIdle);
    EXPECT_FALSE(st.con.conData.bolConnected);
    EXPECT_EQ(st.AllLogs().count(QStringLiteral("Called station AB1CD not available.")), 1);
    EXPECT_TRUE(st.rec.notices.contains("conmsg no response from|AB1CD|"));
  }
}

TEST_F(FarEnd, AleLinkBeforeTheMirbakCall) {
  far.aleFirst = true;
  st.rec.aleSwitch = true;
  st.Call("AB1CD");
  ASSERT_TRUE(st.RunUntil([&] { return st.con.conData.bolConnected; }, 5000))
      << st.AllLogs().join('\n').toStdString() << far.SendTexts().join('\n').toStdString();
  st.Settle();
  EXPECT_EQ(st.con.conData.ctDir, ctOutAleMirbak);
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
  EXPECT_TRUE(st.con.conData.bolConnected);
  EXPECT_TRUE(st.aleTexts.last().contains("\"MSG\":\"QRL? BUSY HERE\""));
}

TEST_F(FarEnd, AleOnlyCallAndUnlink) {
  st.rec.aleSwitch = true;
  st.rec.aleOnly = true;
  st.Call("AB1CD");
  st.Settle();
  EXPECT_EQ(far.Commands(), QList<QByteArray>{"%ac AB1CD"});
  EXPECT_TRUE(far.AleLinked());
  EXPECT_EQ(st.con.conData.ctDir, ctOutAleOnly);
  EXPECT_TRUE(st.con.conData.bolAleCalling);
  // The operator unlinks: "%AD" with the partner's call, and the modem
  // reports the link cleared.
  st.con.mbtnDiscClick();
  st.Settle();
  EXPECT_EQ(far.Commands().last(), "%AD AB1CD");
  EXPECT_FALSE(far.AleLinked());
  EXPECT_TRUE(st.aleTexts.last().contains("\"STATUS\":\"*** ALE: CLEARED WITH:\",\"CALL\":\"AB1CD\""));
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
  EXPECT_EQ(st.con.mainProStep, psIdle);
}

}  // namespace
