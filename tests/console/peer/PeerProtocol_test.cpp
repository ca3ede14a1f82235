// The peer protocol and the data-channel receiver: chat text, line
// assembly, the handshake line, "ans:" answers with the error table, the
// OK walk through the steps, the transmit echo and bad input.
#include <gtest/gtest.h>

#include "PeerRig.h"

namespace {

class PeerProtocol : public ::testing::Test {
 protected:
  PeerRig rig;
  peer::TConState& con = rig.con;
  peer::TPeerProtocol& proto = rig.proto;

  void SetUp() override {
    rig.macroFiles["goodbye.txt"] = QStringList{"73"};
    con.SetOwnCall("MYCALL");
    con.ChangeStatePro(psIdle);
  }
  // An incoming MIRBAK connection from AB1CD in psConnect, records cleared.
  void Connect(TConType kind = ctInMirbak) { rig.ConnectFromAB1CD(kind); }
};

TEST_F(PeerProtocol, ChatBothWaysWithTheirLineEnds) {
  Connect();
  rig.Rx("hello\r\n");
  rig.Rx("over\n\r");
  EXPECT_EQ(rig.Duplex(), "hello\r\nover\n\r");
  for (const auto& t : rig.texts) EXPECT_EQ(t.style, rvsRx);
  EXPECT_TRUE(rig.queue.isEmpty());  // plain lines carry no protocol action
  EXPECT_TRUE(con.RxLine().isEmpty());
  EXPECT_EQ(con.ConData().intRxIst, 13);
  EXPECT_EQ(con.ConData().scdRx.intBytes, 13);

  // Without DUPLEX the received text goes to the chat view.
  rig.duplexOn = false;
  rig.Rx("x");
  EXPECT_EQ(rig.Kvx(rvsRx), "x");

  // Our own text comes back as the modem's echo, shown as sent text.
  con.AddTxMax(20);
  rig.session.Receiver().OnDataEcho("hi there\n\r");
  EXPECT_EQ(rig.Kvx(rvsTx), "hi there\n\r");
  EXPECT_EQ(con.ConData().intTxIst, 10);
  rig.session.Receiver().OnDataEcho(QByteArray(50, 'a'));
  EXPECT_EQ(con.ConData().intTxIst, 20);  // never more than was handed over
}

TEST_F(PeerProtocol, ReceivedDataRestartsTheNoOperationCount) {
  Connect();
  rig.Tick(299);
  rig.Rx("still here\r");
  rig.Tick(299);
  rig.session.Receiver().OnDataEcho("me too\r");
  rig.Tick(299);
  EXPECT_TRUE(rig.queue.isEmpty());
  EXPECT_EQ(con.ProStep(), psConnect);
  rig.Tick(1);
  EXPECT_EQ(con.ProStep(), psDiscMsg);
}

TEST_F(PeerProtocol, LinesAreAssembledAcrossChunksAndCutAt80) {
  Connect();
  rig.Rx("an");
  rig.Rx("s:");
  EXPECT_EQ(con.RxLine(), "ans:");
  rig.Rx("100\r");
  EXPECT_EQ(con.ProStep(), psLogin);

  // Only the first 80 characters of a line are looked at; all are shown.
  rig.texts.clear();
  const QByteArray longLine = "ans:9001" + QByteArray(72, ' ') + "trailing text beyond eighty";
  rig.Rx(longLine + "\r");
  EXPECT_EQ(rig.Duplex(), longLine + "\r");
  EXPECT_EQ(rig.LogTexts(logfmt::lkError),
            QStringList{"ERROR 9001: Client to client access denied. Answer from Brenmoravik - AB1CD."});

  // A flood without line end keeps the buffer at 80.
  rig.Rx(QByteArray(100000, 'z'));
  EXPECT_EQ(con.RxLine().size(), 80);
}

TEST_F(PeerProtocol, TenOkWalk) {
  Connect();
  rig.iss = true;
  const TProStep walk[] = {psLogin, psMTC1, psMTC2, psMTCD, psMTC_E, psMTS, psMTSD, psMTS_E, psDisc, psDiscMsg};
  int n = 0;
  for (const TProStep expected : walk) {
    ++n;
    rig.queue.clear();
    rig.Rx("ans:100\r");
    EXPECT_EQ(con.ProStep(), expected) << n;
    if (n == 7) {
      EXPECT_EQ(rig.Queue(), (QStringList{"D4:ans:100\r", "D14:%O"}));
    } else if (n == 10) {
      EXPECT_EQ(rig.Queue(), (QStringList{"D4:73\r", "D14:D"}));
    } else {
      EXPECT_TRUE(rig.queue.isEmpty()) << n;
    }
  }
  EXPECT_EQ(rig.LogTexts(logfmt::lkOk).count("Ok from Brenmoravik received."), 10);

  // A flood of further OKs: the step stays, nothing more is sent, one line each.
  rig.Forget();
  QByteArray flood;
  for (int i = 0; i < 500; ++i) flood += "ans:100\r";
  rig.Rx(flood);
  EXPECT_EQ(con.ProStep(), psDiscMsg);
  EXPECT_TRUE(rig.queue.isEmpty());
  EXPECT_EQ(rig.logs.size(), 500);
}

TEST_F(PeerProtocol, ChangeoverOfTheWalkWaitsForTheSendingState) {
  Connect();
  rig.iss = false;
  for (int i = 0; i < 7; ++i) rig.Rx("ans:100\r");
  EXPECT_EQ(rig.Queue(), QStringList{"D4:ans:100\r"});
  EXPECT_TRUE(con.ChangeoverPending());
  rig.iss = true;
  con.PollPendingChangeover();
  EXPECT_EQ(rig.Queue(), (QStringList{"D4:ans:100\r", "D14:%O"}));
}

TEST_F(PeerProtocol, AnswersDoNotMoveTheStepsWithoutAConnection) {
  rig.con.HisCallEdited("AB1CD");
  con.mbtnCallClick();
  rig.Forget();
  rig.Rx("ans:100\r");
  rig.Rx("ans:9000\r");
  EXPECT_EQ(con.ProStep(), psCalling);
  EXPECT_TRUE(rig.queue.isEmpty());  // no second call
  con.SetDiscDataMirbak();
  rig.Forget();
  rig.Rx("ans:100\r");
  EXPECT_EQ(con.ProStep(), psIdle);
  EXPECT_TRUE(rig.queue.isEmpty());
}

TEST_F(PeerProtocol, ReceivedAnswerCodes) {
  const struct {
    QByteArray line;
    QStringList errors;
  } cases[] = {
      {"ans:9001", {"ERROR 9001: Client to client access denied. Answer from Brenmoravik - AB1CD."}},
      {"ans:9000  ", {"ERROR 9000: BIN transfer CRC error. Try again now... Answer from Brenmoravik - AB1CD."}},
      {"ans:9006", {"ERROR 9006: User access denied for AB1CD. Answer from Brenmoravik - AB1CD."}},
      {"ans:9050", {"ERROR 9050: Unknown error code. Answer from Brenmoravik - AB1CD."}},
      {"ans:2", {"Answer from Brenmoravik - AB1CD."}},
      {"ans:abc", {"ERROR 0: Unknown error code. Answer from Brenmoravik - AB1CD."}},
      {"ans:", {"ERROR 0: Unknown error code. Answer from Brenmoravik - AB1CD."}},
      {"ans:99999999999999", {"ERROR 0: Unknown error code. Answer from Brenmoravik - AB1CD."}},
      {"ANS:9001", {}},
      {"cmd:9001", {}},
      {" ans:9001", {}},
  };
  for (const auto& c : cases) {
    PeerRig r;
    r.con.ResetConData();
    r.con.SetConnectionKind(ctInMirbak);
    r.con.SetPeer("AB1CD", "AB1CD");
    r.con.ConnectionEstablished();
    r.Forget();
    r.Rx(c.line + "\r");
    EXPECT_EQ(r.LogTexts(logfmt::lkError), c.errors) << c.line.constData();
    EXPECT_TRUE(r.queue.isEmpty()) << c.line.constData();  // received codes are only logged
    EXPECT_EQ(r.con.ProStep(), psConnect) << c.line.constData();
    EXPECT_EQ(r.Duplex(), c.line + "\r");  // and shown like any text
  }
}

TEST_F(PeerProtocol, Code9000RepeatsTheStepAction) {
  Connect();
  rig.iss = true;
  for (int i = 0; i < 7; ++i) rig.Rx("ans:100\r");
  ASSERT_EQ(con.ProStep(), psMTSD);
  rig.queue.clear();
  rig.Rx("ans:9000\r");
  EXPECT_EQ(con.ProStep(), psMTSD);
  EXPECT_EQ(rig.Queue(), (QStringList{"D4:ans:100\r", "D14:%O"}));
}

TEST_F(PeerProtocol, ErrorTable) {
  const struct {
    int code;
    const char* message;
  } table[] = {
      {8000, "Client version is out of date."},
      {9000, "BIN transfer CRC error. Try again now..."},
      {9001, "Client to client access denied."},
      {9002, "Status ID not found."},
      {9003, "Status ID Header Error."},
      {9004, "Program access denied."},
      {9005, "Login BIN-Mode error AB1CD."},
      {9006, "User access denied for AB1CD."},
      {9007, "Server AB1CD offline!"},
      {9008, "Program access denied, please check your controller settings!"},
      {9010, "No login data received."},
      {9012, "POP3 internet server connection error."},
      {9013, "POP3 delete internet server connection error."},
      {9014, "SMTP internet server connection error."},
      {9020, "MTC mail package not found."},
      {9030, "MTS mail package not found."},
      {9040, "Unknown error code."},
      {9050, "Unknown error code."},
      {9011, "Unknown error code."},
      {100, "Unknown error code."},
      {-5, "Unknown error code."},
  };
  for (const auto& t : table) EXPECT_EQ(peer::PeerErrorMessage(t.code, "AB1CD"), t.message) << t.code;
  EXPECT_EQ(peer::PeerErrorMessage(2, "AB1CD"), "");
}

TEST_F(PeerProtocol, LocalErrorsAreSentOnlyOnMirbakConnections) {
  Connect(ctInMirbak);
  proto.AddKvxAnsErr(9000, "4660/4661", true);
  EXPECT_EQ(rig.LogTexts(logfmt::lkError), QStringList{"ERROR 9000: BIN transfer CRC error. Try again now... 4660/4661"});
  EXPECT_EQ(rig.Queue(), (QStringList{"D4:ERROR 9000: BIN transfer CRC error. Try again now... 4660/4661\r", "D4:ans:9000\r"}));

  rig.Forget();
  proto.AddKvxAnsErr(9040, "a\rb", true);
  EXPECT_EQ(rig.LogTexts(logfmt::lkError),
            (QStringList{"ERROR 9040: Unknown error code. a", "ERROR 9040: Unknown error code. b"}));
  EXPECT_EQ(rig.Queue(), (QStringList{"D4:ERROR 9040: Unknown error code. a\r", "D4:ERROR 9040: Unknown error code. b\r",
                                      "D4:ans:9040\r"}));

  rig.Forget();
  proto.AddKvxAnsErr(2, "one\r\ntwo", true);  // code 2: the detail alone, no answer line
  EXPECT_EQ(rig.Queue(), (QStringList{"D4:one\r", "D4:two\r"}));

  rig.Forget();
  proto.AddKvxAnsErr(9020, "  \r ", true);
  EXPECT_EQ(rig.LogTexts(logfmt::lkError), QStringList{"ERROR 9020: MTC mail package not found. No details available."});

  rig.Forget();
  proto.AddKvxAnsErr(9000, "x", false);  // transmission off: logged only
  EXPECT_EQ(rig.LogTexts(logfmt::lkError).size(), 1);
  EXPECT_TRUE(rig.queue.isEmpty());

  // An ALE-only link gets nothing; the OK answer goes out whatever the kind.
  for (TConType kind : {ctInAleOnly, ctOutAleOnly, ctNil}) {
    rig.Forget();
    con.SetConnectionKind(kind);
    proto.AddKvxAnsErr(9000, "x", true);
    EXPECT_EQ(rig.LogTexts(logfmt::lkError).size(), 1);
    EXPECT_TRUE(rig.queue.isEmpty()) << kind;
    proto.AddKvxAnsOk();
    EXPECT_EQ(rig.Queue(), QStringList{"D4:ans:100\r"}) << kind;
  }
}

TEST_F(PeerProtocol, HandshakeLines) {
  Connect();
  // A peer of another product: a server, not ours.
  rig.Rx("---[Other 2.0]---[12345678]---\r");
  EXPECT_TRUE(con.ConData().bolServer);
  EXPECT_FALSE(con.ConData().bolSamePrg);
  EXPECT_EQ(con.ConData().int64Hash, 0);
  // A peer of our own product: the fixed hash, which the next handshake
  // line of this connection carries.
  rig.Rx("---[Brenmoravik 1.4.0.0_RC3]---[00000000]---\r\n");
  EXPECT_TRUE(con.ConData().bolSamePrg);
  EXPECT_EQ(con.ConData().int64Hash, peer::TPeerProtocol::kSamePrgHash);
  const QByteArray low = QByteArray::number(static_cast<quint32>(peer::TPeerProtocol::kSamePrgHash & 0xFFFFFFFF), 16).toUpper();
  EXPECT_EQ(proto.HandshakeLine(), "---[Brenmoravik 1.4.0.0_RC3]---[" + low.rightJustified(8, '0') + "]---\r");

  // Outside psConnect a handshake line is plain text.
  PeerRig r;
  r.con.ChangeStatePro(psConnectMsg);
  r.Rx("---[Brenmoravik 1.4.0.0_RC3]---[00000000]---\r");
  EXPECT_FALSE(r.con.ConData().bolServer);
  EXPECT_EQ(r.con.ConData().int64Hash, 0);
}

TEST_F(PeerProtocol, FileLinesGoToTheTransfer) {
  Connect();
  rig.Rx("##bin##1|0|3|1234|a.txt\r");
  rig.Rx("##end##\r");
  EXPECT_EQ(rig.rxBinHeaders, QList<QByteArray>{"##bin##1|0|3|1234|a.txt"});
}

TEST_F(PeerProtocol, BadInputLeavesTheReceiverConsistent) {
  Connect();
  QByteArray binary;
  for (int i = 0; i < 256; ++i) binary.append(static_cast<char>(i));
  const QByteArray inputs[] = {
      binary,
      binary + binary + "\r",
      QByteArray(5000, '\r'),
      QByteArray(5000, '\n'),
      QByteArray("\xFF\xFE\x00\r", 4),
      QByteArray("ans:\x00\x01\xFF\r", 8),
      "---[\r##bin\rans\r:100\r",
      QByteArray(),
  };
  for (const QByteArray& in : inputs) rig.Rx(in);
  EXPECT_LE(con.RxLine().size(), 80);
  EXPECT_EQ(con.ProStep(), psConnect);
  EXPECT_TRUE(con.ConData().bolConnected);
  EXPECT_EQ(con.DataMode(), dmNormal);
  EXPECT_EQ(rig.LogTexts(logfmt::lkError), QStringList{"ERROR 0: Unknown error code. Answer from Brenmoravik - AB1CD."});
  EXPECT_TRUE(rig.queue.isEmpty());
  QByteArray all;
  for (const QByteArray& in : inputs) all += in;
  EXPECT_EQ(rig.Duplex(), all);  // every byte is shown, nothing is lost
}

TEST_F(PeerProtocol, TerminalModeLines) {
  con.SetDataMode(dmTerminal);
  rig.recKvxAns = true;
  rig.Rx("*** VER 7\r\nA\x1E" "BC\rcmd: \r\r");
  EXPECT_EQ(rig.kvxAnswers, (QList<QByteArray>{"*** VER 7", "A\x1E" "BC", "cmd: ", ""}));
  EXPECT_EQ(rig.Kvx(rvsNormal), "VER 7\rAC\r");
  EXPECT_TRUE(rig.Duplex().isEmpty());
  rig.texts.clear();
  rig.hideKvxAns = true;
  rig.Rx("hidden\r");
  EXPECT_TRUE(rig.texts.isEmpty());
}

TEST_F(PeerProtocol, BinaryModesHideTheBytes) {
  Connect();
  con.SetDataMode(dmBinTx);
  rig.Rx("while sending\rans:9001\r");
  EXPECT_TRUE(rig.Duplex().isEmpty());
  EXPECT_EQ(rig.LogTexts(logfmt::lkError).size(), 1);  // lines are still tested
  con.SetDataMode(dmBinRx);
  rig.Rx("file bytes\r");
  EXPECT_TRUE(rig.Duplex().isEmpty());
  EXPECT_TRUE(con.RxLine().isEmpty());  // file bytes are never taken for a protocol line
}

// A peer that ends its lines with CR LF: the CR ends each answer line, the
// LF after it belongs to no line, so every OK moves the steps once, however
// the bytes are cut into chunks, and the text is shown as it came.
TEST_F(PeerProtocol, AnswerLinesEndedByCrLf) {
  const QList<QList<QByteArray>> chunkings = {
      {"ans:100\r\n", "ans:100\r\n"},
      {"ans:100\r\nans:100\r\n"},
      {"ans:100\r", "\nans:100\r", "\n"},
      {"ans:1", "00\r\na", "ns:100\r\n"},
  };
  for (const QList<QByteArray>& chunks : chunkings) {
    PeerRig r;
    r.con.SetOwnCall("MYCALL");
    r.con.ChangeStatePro(psIdle);
    r.con.ResetConData();
    r.con.SetConnectionKind(ctInMirbak);
    r.con.SetPeer("AB1CD", "AB1CD");
    r.con.ConnectionEstablished();
    r.Forget();
    QByteArray all;
    for (const QByteArray& c : chunks) {
      r.Rx(c);
      all += c;
    }
    SCOPED_TRACE(all.toHex(' ').toStdString());
    EXPECT_EQ(r.con.ProStep(), psMTC1);
    EXPECT_EQ(r.LogTexts(logfmt::lkOk).count("Ok from Brenmoravik received."), 2);
    EXPECT_TRUE(r.LogTexts(logfmt::lkError).isEmpty()) << r.LogTexts(logfmt::lkError).join('\n').toStdString();
    EXPECT_TRUE(r.con.RxLine().isEmpty());
    EXPECT_EQ(r.Duplex(), all);
  }
}

}  // namespace
