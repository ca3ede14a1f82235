// The receive dispatcher and the status decoding.
#include <gtest/gtest.h>

#include "console/hostmode/MyQov.h"
#include "support/HmLoop.h"

namespace {

// Each test gets a fresh HmLoop. `e` is bound to that loop's engine, which works only because
// `loop` is declared above `e`. Members are initialised in declaration order, so swapping the two
// lines would bind `e` to an engine not yet built.
class Dispatch : public ::testing::Test {
 protected:
  HmLoop loop;
  THmEngine& e = loop.engine;
  // One exchange: the frame goes out, the answer comes back.
  void Answer(std::uint8_t chn, std::uint8_t code, const QByteArray& payload, const QByteArray& cmd = "G") {
    // The frame has to go out before its answer is fed in. The dispatcher reads an answer against
    // the channel and command of the frame sent last, so `cmd` decides how the same answer is
    // taken (compare "G" with "X" below).
    e.SendHmFrame(chn, true, cmd);
    e.DoModemRx(HostModeModemCore::EncodeAnswer(chn, code, payload));
  }
};

TEST_F(Dispatch, GeneralPollListMarksChannelsAndFastPolling) {
  loop.hmLogOn = true;
  // Each byte of a general-poll list marks channel byte minus one. Here 0x05 marks channel 4 and
  // 0xFF marks 254. Channel 254 is `chnSta`, which gets no G-poll retry, unlike the data channel.
  Answer(255, 1, QByteArray("\x05\xFF", 2));
  const auto& hm = Inside(e).proto.HmData;
  EXPECT_TRUE(hm.chnMain[4].bolNewData);
  EXPECT_EQ(hm.chnMain[4].bytGpollRetry, 16);
  EXPECT_TRUE(hm.chnSta.bolNewData);
  EXPECT_EQ(hm.chnSta.bytGpollRetry, 0);
  EXPECT_TRUE(hm.bolPollFast);
  const QString sub = QString(24, ' ') + "|-->  (255) ";
  EXPECT_TRUE(loop.LogTexts(6).contains(sub + "New data on chn 4"));
  EXPECT_TRUE(loop.LogTexts(6).contains(sub + "Set G-poll retry to 16 for chn 4..."));
  EXPECT_TRUE(loop.LogTexts(6).contains(sub + "New data on chn 254"));
  // The fast-poll switch is logged on the change only, so exactly one ON line is expected.
  EXPECT_EQ(loop.LogTexts(6).count(QString(24, ' ') + "X-HOST new data, fast poll: ON"), 1);
  // Empty lists switch it off, logged once; a short answer counts as empty.
  Answer(255, 1, {});
  Answer(255, 0, {});
  EXPECT_FALSE(hm.bolPollFast);
  EXPECT_EQ(loop.LogTexts(6).count(QString(24, ' ') + "X-HOST fast poll: OFF"), 1);
}

// Bytes 1 to 5 and 252 to 255 mark channel byte minus one. The bytes 0, 6 and 251 mark nothing,
// and `GetNewDataChn()` then returns 255.
TEST_F(Dispatch, GeneralPollByteTable) {
  // byte -> marked channel; other bytes are ignored.
  const struct {
    int byte;
    int channel;
  } cases[] = {{1, 0}, {2, 1}, {5, 4}, {252, 251}, {253, 252}, {254, 253}, {255, 254}, {0, -1}, {6, -1}, {251, -1}};
  for (const auto& c : cases) {
    // A fresh loop per case, so no mark from an earlier byte is left over and the 255 expected for
    // ignored bytes holds.
    HmLoop l;
    l.engine.SendHmFrame(255, true, "G");
    l.engine.DoModemRx(HostModeModemCore::EncodeAnswer(255, 1, QByteArray(1, static_cast<char>(c.byte))));
    if (c.channel >= 0) {
      EXPECT_TRUE(Drive(l.engine).proto.ChnData(static_cast<std::uint8_t>(c.channel))->bolNewData) << c.byte;
      EXPECT_EQ(Drive(l.engine).proto.GetNewDataChn(), c.channel) << c.byte;
    } else {
      EXPECT_EQ(Drive(l.engine).proto.GetNewDataChn(), 255) << c.byte;
    }
  }
}

// The mark and a retry count of 16 are preset by hand. Only an answer to a G-poll command may
// clear them.
TEST_F(Dispatch, ShortAnswerToGClearsTheMarkAtOnce) {
  const THostmodeChnData* d = Drive(e).proto.ChnData(2);
  Drive(e).proto.MarkNewData(2);
  Drive(e).proto.SetGpollRetry(2, 16);
  // A short answer to a command other than G leaves both the mark and the retry count as they
  // were.
  Answer(2, 0, {}, "X");  // not a "G": the mark stands
  EXPECT_TRUE(d->bolNewData);
  // Lower-case "g" counts as a G poll: the mark and the retry count are cleared on the first short
  // answer, without counting retries down.
  Answer(2, 0, {}, "g");
  EXPECT_FALSE(d->bolNewData);
  EXPECT_EQ(d->bytGpollRetry, 0);
}

TEST_F(Dispatch, StatusAnswerDecodedOnceUntilItChanges) {
  loop.StartHostmode();
  // Status on channel 254 with code 7, as in these worked numbers. S1 0xA9 decodes to MIRBAK ARQ,
  // ISS, REQUEST. S4 0xFB, read as a signed byte, gives a frequency offset of -5.
  Answer(254, 7, QByteArray("\xA9\x02\x01\xFB", 4), "G3");
  const TKvxStatusInfo& s = e.KvxStatus();
  EXPECT_EQ(s.Mode, smMirbakArq);
  EXPECT_EQ(s.Dir, sdISS);
  EXPECT_EQ(s.Status, stRequest);
  EXPECT_EQ(s.FreqOffset, -5);
  EXPECT_EQ(loop.statusLabel, "STA: A90201FB");
  EXPECT_EQ(loop.staLabel, "A90201FB Offset:-5");
  EXPECT_TRUE(loop.LogTexts(0).contains("Modem Status: A90201FB"));
  Answer(254, 7, QByteArray("\xA9\x02\x01\xFB", 4), "G3");
  // The same four bytes again do not redraw the labels: decoding and label updates happen only
  // when the status text changes.
  EXPECT_EQ(loop.calls.count("StatusLabels"), 1);
  // A short answer on the status channel brings no status.
  Answer(254, 0, {}, "G3");
  EXPECT_EQ(s.Mode, smMirbakArq);
  EXPECT_EQ(loop.calls.count("StatusLabels"), 1);
}

// The table shows how S1 is laid out: bits 4 to 6 give the mode, bit 3 the direction (set for ISS)
// and bits 0 to 2 the state. For example 0xCE gives mode 4, ISS, state 6, that is MIRBAK-FEC,
// SYNCH. S4 0x7F, read signed, gives an offset of 127.
TEST(StatusDecoding, FirstByteTable) {
  const struct {
    int s1;
    TKvxS1Mode mode;
    TKvxS1Dir dir;
    TKvxS1Status status;
  } cases[] = {
      {0x80, smStandby, sdIRS, stError},  {0xA9, smMirbakArq, sdISS, stRequest}, {0x93, smAmtorArq, sdIRS, stIdle},
      {0xCE, smMirbakFec, sdISS, stSynch}, {0xFF, smChnBusy, sdISS, stIgnore},   {0xB2, smAmtorFec, sdIRS, stTraffic},
      {0xDD, smRttyCw, sdISS, stPhase},    {0xE4, smListen, sdIRS, stOver},
  };
  for (const auto& c : cases) {
    TKvxStatusInfo info;
    SetStatusBytes(QByteArray(1, static_cast<char>(c.s1)) + QByteArray("\x03\x05\x7F", 3), info);
    EXPECT_EQ(info.Mode, c.mode) << std::hex << c.s1;
    EXPECT_EQ(info.Dir, c.dir) << std::hex << c.s1;
    EXPECT_EQ(info.Status, c.status) << std::hex << c.s1;
    EXPECT_EQ(info.FreqOffset, 127);
    EXPECT_EQ(info.bytS2, 3);
    EXPECT_EQ(info.bytS3, 5);
  }
}

// When bit 7 of S1 is clear (0x29), the raw bytes S1 and S4 become 0 and the offset -128. Mode,
// direction and state keep the values decoded from the 0xA9 before.
TEST(StatusDecoding, BitSevenClearZeroesTheRawBytesOnly) {
  TKvxStatusInfo info;
  SetStatusBytes(QByteArray("\xA9\x01\x02\x03", 4), info);
  SetStatusBytes(QByteArray("\x29\x04\x05\x06", 4), info);
  EXPECT_EQ(info.bytS1, 0);
  EXPECT_EQ(info.bytS4, 0);
  EXPECT_EQ(info.FreqOffset, -128);
  EXPECT_EQ(info.Mode, smMirbakArq);  // kept
  EXPECT_EQ(info.Status, stRequest);
  // Short texts leave the missing bytes as they were.
  SetStatusBytes(QByteArray("\x80\x02\x03\x04", 4), info);
  // A one-byte text updates S1 only, so S2 stays 2 and the offset stays 4, both from the previous
  // four-byte text.
  SetStatusBytes(QByteArray("\x90", 1), info);
  EXPECT_EQ(info.bytS2, 2);
  EXPECT_EQ(info.FreqOffset, 4);
  // `ClearStatusInfo` brings the raw bytes and the offset back to 0.
  ClearStatusInfo(info);
  EXPECT_EQ(info.bytS1, 0);
  EXPECT_EQ(info.FreqOffset, 0);
}

TEST(StatusDecoding, NamesAndRates) {
  const char* modes[] = {"STANDBY", "AMTOR-ARQ", "MIRBAK ARQ", "AMTOR-FEC", "MIRBAK-FEC", "RTTY / CW", "LISTEN", "BUSY"};
  const char* states[] = {"ERROR", "REQEST", "TRAFFIC", "IDLE", "OVER", "PHASE", "SYNCH", "IGNORE"};
  // Names are looked up by index 0 to 7, in S1 bit order. Any index from 8 up yields "UNKNOWN".
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(ModeName(static_cast<std::uint8_t>(i)), modes[i]);
    EXPECT_EQ(StatusName(static_cast<std::uint8_t>(i)), states[i]);
  }
  EXPECT_EQ(ModeName(8), "UNKNOWN");
  EXPECT_EQ(StatusName(200), "UNKNOWN");
  // Pairs of level and speed outside the table give rate 0, for example level 0, level 5, 1/1 and
  // 3/6.
  const struct {
    int level, speed, rate;
  } rates[] = {{1, 0, 200}, {1, 1, 0},    {2, 3, 700},  {3, 4, 2040}, {3, 6, 0},
               {4, 0, 47},  {4, 9, 5513}, {5, 0, 0},    {0, 0, 0},    {2, 0, 100}};
  for (const auto& r : rates)
    EXPECT_EQ(LevelSpeedRate(static_cast<std::uint8_t>(r.level), static_cast<std::uint8_t>(r.speed)), r.rate)
        << r.level << "/" << r.speed;
  TKvxStatusInfo info;
  info.bytS2 = 3;
  info.bytS3 = 2;
  // With S2 = 3 and S3 = 2, `StatusRate` gives 589. `LevelMaxRate` depends on S2 only: level 1
  // gives 200, the same as entry 1/0, and level 4 gives 5513, the same as entry 4/9.
  EXPECT_EQ(StatusRate(info), 589);
  EXPECT_EQ(LevelMaxRate(info), 2722);
  info.bytS2 = 1;
  EXPECT_EQ(LevelMaxRate(info), 200);
  info.bytS2 = 4;
  EXPECT_EQ(LevelMaxRate(info), 5513);
  info.bytS2 = 7;
  EXPECT_EQ(LevelMaxRate(info), 0);
}

// The reply to "L": free packets = 16 (24 for the newer family) minus the
// third number, never below 0.
TEST_F(Dispatch, LinkStatusGivesTheFreePacketCount) {
  // Free packets are 16 (24 when `halvik`) minus the third number, clamped at 0. Worked cases: 16
  // - 3 = 13 and 24 - 20 = 4. Leading spaces and a trailing CR are tolerated, so " 1 2 5 \r" gives
  // 11. A third number of 30 or 999 gives 0, and a reply with only three numbers is still read.
  const struct {
    const char* reply;
    bool halvik;
    int free;
  } cases[] = {{"0 0 3 0 0 0", false, 13}, {"0 0 20 0 0 0", true, 4}, {" 1 2 5 \r", false, 11},
               {"0 0 30 0 0 0", false, 0}, {"0 0 999", true, 0}};
  for (const auto& c : cases) {
    HmLoop l;
    l.halvik = c.halvik;
    // The query sets the expected answer type, so the following code-1 answer is read as link
    // status. `ansTyp` is back at `atNormal` afterwards.
    Drive(l.engine).poll.SendLinkStatusQuery(4);
    l.engine.DoModemRx(HostModeModemCore::EncodeAnswer(4, 1, c.reply));
    EXPECT_EQ(Inside(l.engine).proto.HmData.chnMain[4].bytPakFree, c.free) << c.reply;
    EXPECT_EQ(Inside(l.engine).poll.ansTyp, atNormal);
  }
}

TEST_F(Dispatch, LinkStatusParsing) {
  // The first eight numbers go to `bytLS` and the rest are dropped. The label shows the whole
  // text.
  Drive(e).disp.ReadLinkStatus("1 2 3 4 5 6 7 8 9 10");
  EXPECT_EQ(Inside(e).disp.bytLS, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(loop.linkStatusLabel, "1 2 3 4 5 6 7 8 9 10");
  // Parsing stops at the first field that is not a number. Only `bytLS[0]` becomes 9, and the 7
  // after "x" is never stored; later entries keep their old values.
  Drive(e).disp.ReadLinkStatus("9 x 7");
  EXPECT_EQ(Inside(e).disp.bytLS[0], 9);
  EXPECT_EQ(Inside(e).disp.bytLS[1], 2);  // kept after the part that is not a number
  EXPECT_EQ(Inside(e).disp.bytLS[2], 3);
  EXPECT_TRUE(loop.LogTexts(1).contains("No linkstatus: 9 x 7"));
  // The same text again changes nothing: it is not read again.
  Drive(e).disp.ReadLinkStatus(" 9 x 7 ");
  EXPECT_EQ(loop.LogTexts(1).count("No linkstatus: 9 x 7"), 1);
  EXPECT_EQ(loop.LogTexts(1).count("No linkstatus:  9 x 7 "), 0);
  EXPECT_EQ(loop.calls.count("LinkStatusLabel"), 2);
}

// A code-1 answer on the data channel is the link status only right after
// "L".
TEST_F(Dispatch, CodeOneIsLinkStatusOnlyAfterTheQuery) {
  // Without a preceding "L" query, a code-1 answer leaves the free count and the saved link-status
  // text untouched.
  Answer(4, 1, "0 0 3 0 0 0", "X");
  EXPECT_EQ(Inside(e).proto.HmData.chnMain[4].bytPakFree, 0);
  EXPECT_TRUE(Inside(e).disp.astrSavLS.isEmpty());
}

// Data (code 7) and echo (code 8) are taken on channels 1 and 4 as these answers show, and answers
// on channels 2 and 3 are dropped. Echoes go to `binTx`, not to `dataRx`.
TEST_F(Dispatch, DataEchoAndChannelTable) {
  Answer(1, 7, "one");
  Answer(4, 7, "four");
  Answer(2, 7, "two");  // ignored
  Answer(4, 8, "echo");
  Answer(3, 8, "three");  // ignored
  EXPECT_EQ(loop.dataRx, (QList<QByteArray>{"one", "four"}));
  EXPECT_EQ(loop.binTx, QList<QByteArray>{"echo"});
}

// Monitor lines start with CR, then the two-digit channel and code, then "---: ". A byte that
// cannot be printed, such as 0x01, is shown as [$01]. A code-1 answer on channel 0 is not monitor
// output.
TEST_F(Dispatch, MonitorOutput) {
  Answer(0, 4, "mon");
  Answer(0, 6, QByteArray("a\x01z", 3));
  Answer(0, 1, "cmd answer");  // not monitor output
  ASSERT_EQ(loop.monitor.size(), 2);
  EXPECT_EQ(loop.monitor[0], "\r00 04 ---: mon");
  EXPECT_EQ(loop.monitor[1], "\r00 06 ---: a[$01]z");
}

// A code-3 text goes to the chat view framed by CR with kind 2, and goes unframed to the ALE
// reader.
TEST_F(Dispatch, LinkStatusTextGoesToTheChatViewAndTheAleReader) {
  Answer(4, 3, "{\"ALE\":1}");
  ASSERT_EQ(loop.kvxText.size(), 1);
  EXPECT_EQ(loop.kvxText[0], qMakePair(QByteArray("\r{\"ALE\":1}\r"), 2));
  EXPECT_EQ(loop.aleTexts, QList<QByteArray>{"{\"ALE\":1}"});
}

// `kindBefore` is preset on the loop. The fields after it are what the connect line must produce.
struct ConnectCase {
  const char* text;
  TConType kindBefore;
  TConType kindAfter;
  const char* path;
  const char* only;
  const char* info;
  const char* notice;    // empty: none
  const char* userInfo;  // empty: none
};

TEST_F(Dispatch, ConnectedEvents) {
  // A "via" part is kept in the path. A channel prefix ("4:") and a frequency tail are cut.
  // Trailing spaces stay in path and peer. A peer or path containing BCAST counts as a broadcast.
  // An ALE-only outgoing link logs the trimmed raw line and gets no notice.
  const ConnectCase cases[] = {
      {"*** CONNECTED to PEER1 via RELAY2", ctNil, ctInMirbak, "PEER1 RELAY2", "PEER1", "MIRBAK Connected from PEER1 RELAY2",
       "connected from|PEER1 RELAY2|", ""},
      {"*** CONNECTED to PEER2", ctOutMirbak, ctOutMirbak, "PEER2", "PEER2", "MIRBAK connected to PEER2",
       "connected to|PEER2|", ""},
      {"*** CONNECTED to 4:PEER3 - 14.1 MHz]", ctOutAleMirbak, ctOutAleMirbak, "PEER3", "PEER3",
       "ALE/MIRBAK connected to PEER3", "connected to|PEER3|", ""},
      {"*** CONNECTED to PEER4", ctInAleOnly, ctInAleMirbak, "PEER4", "PEER4", "ALE/MIRBAK connected from PEER4",
       "connected from|PEER4|", ""},
      {"*** CONNECTED to BCAST1 ", ctOutMirbak, ctOutMirbak, "BCAST1 ", "BCAST1 ", "MIRBAK connected to BCAST1 ",
       "broadcast to|BCAST1 |", "TRANSMIT BROADCAST... red"},
      {"*** CONNECTED to PEER5 BCAST", ctNil, ctInMirbak, "PEER5 BCAST", "PEER5 BCAST", "MIRBAK Connected from PEER5 BCAST",
       "broadcast from|PEER5 BCAST|", "RECEIVING BROADCAST... green"},
      {"*** CONNECTED to PEER6   ", ctOutAleOnly, ctOutAleOnly, "PEER6   ", "PEER6   ", "*** CONNECTED to PEER6", "",
       ""},
  };
  for (const ConnectCase& c : cases) {
    SCOPED_TRACE(c.text);
    HmLoop l;
    l.conKind = c.kindBefore;
    l.engine.SendHmFrame(4, true, "G");
    l.engine.DoModemRx(HostModeModemCore::EncodeAnswer(4, 3, c.text));
    EXPECT_EQ(l.conKind, c.kindAfter);
    EXPECT_EQ(l.peerPath, c.path);
    EXPECT_EQ(l.peerOnly, c.only);
    EXPECT_TRUE(l.LogTexts(0).contains(c.info)) << l.LogTexts(0).join('\n').toStdString();
    const QStringList notices = l.calls.filter("Notice ");
    if (*c.notice)
      EXPECT_EQ(notices, QStringList{QString("Notice ") + c.notice});
    else
      EXPECT_TRUE(notices.isEmpty());
    const QStringList user = l.calls.filter("UserInfo ");
    if (*c.userInfo)
      EXPECT_EQ(user, QStringList{QString("UserInfo ") + c.userInfo});
    else
      EXPECT_TRUE(user.isEmpty());
    // The broadcast mark describes this connection (set after any reset).
    EXPECT_EQ(l.broadcast, QString(c.notice).startsWith("broadcast"));
    // Every connect event plays wave 12 and ends with `ConnectionEstablished`.
    EXPECT_TRUE(l.calls.contains("PlayWave 12"));
    ASSERT_FALSE(l.calls.isEmpty());
    EXPECT_EQ(l.calls.last(), "ConnectionEstablished");
    // The log view takes the connection line only.
    EXPECT_LT(l.calls.indexOf("LogWinOut 1"), l.calls.indexOf("LogWinOut 0"));
    EXPECT_FALSE(l.calls.contains("SetDiscDataMirbak"));
  }
}

TEST_F(Dispatch, DisconnectEvents) {
  // Each of the three end-of-link forms calls `SetDiscDataMirbak` once and ends with
  // `RefreshProState`, never with a connect.
  for (const char* text : {"*** DISCONNECTED from PEER1", "*** LINK FAILURE with PEER1", "*** BUSY PEER1"}) {
    HmLoop l;
    l.engine.SendHmFrame(4, true, "G");
    l.engine.DoModemRx(HostModeModemCore::EncodeAnswer(4, 3, QByteArray(text) + " "));
    EXPECT_EQ(l.calls.filter("SetDiscDataMirbak").size(), 1) << text;
    ASSERT_FALSE(l.calls.isEmpty());
    EXPECT_EQ(l.calls.last(), "RefreshProState");
    EXPECT_FALSE(l.calls.contains("ConnectionEstablished"));
  }
}

TEST_F(Dispatch, DataModesAndTheV24Switch) {
  const QByteArray answer = HostModeModemCore::EncodeAnswer(4, 7, "x");
  loop.dataMode = dmTerminal;
  // In terminal mode, bytes go raw to the terminal receiver with no host-mode decoding.
  e.DoModemRx("terminal text");
  EXPECT_EQ(loop.terminalRx, QList<QByteArray>{"terminal text"});
  EXPECT_TRUE(loop.dataRx.isEmpty());
  loop.dataMode = dmNone;
  e.SendHmFrame(4, true, "G");
  // With data mode `dmNone`, and then with the V24 switch off, the answer is not taken. `bolAnsOk`
  // stays false, so the frame sent above is still waiting when the same answer arrives with both
  // cleared.
  e.DoModemRx(answer);
  loop.dataMode = dmNormal;
  e.SetDebugFlag(THmDebugFlag::hdV24Off, true);
  e.DoModemRx(answer);
  EXPECT_TRUE(loop.dataRx.isEmpty());
  EXPECT_FALSE(Inside(e).proto.bolAnsOk);
  e.SetDebugFlag(THmDebugFlag::hdV24Off, false);
  e.DoModemRx(answer);
  EXPECT_EQ(loop.dataRx, QList<QByteArray>{"x"});
  EXPECT_EQ(loop.terminalRx.size(), 1);
}

// A receiver that fails does not take the engine with it.
TEST_F(Dispatch, ReceiverErrorIsLoggedAndTheAnswerStateStaysSound) {
  // The receiver throws while a link-status query is pending. The error is logged with its
  // message, and `ansTyp` still returns to `atNormal`, so the next data answer is delivered.
  loop.throwOnDataRx = true;
  Drive(e).poll.SendLinkStatusQuery(4);
  e.DoModemRx(HostModeModemCore::EncodeAnswer(4, 7, "bad"));
  EXPECT_EQ(Inside(e).poll.ansTyp, atNormal);
  EXPECT_TRUE(loop.LogTexts(1).contains("Error while processing received data: malformed peer line"));
  loop.throwOnDataRx = false;
  Answer(4, 7, "good");
  ASSERT_FALSE(loop.dataRx.isEmpty());
  EXPECT_EQ(loop.dataRx.last(), "good");
}

TEST_F(Dispatch, HostModeLogOfAnswers) {
  loop.hmLogOn = true;
  // Log kind 4 lists each answer as "chn= typ= len=". Data on channel 251 is shown as "hide data"
  // with no character line. Other data is shown as hex followed by a character line indented 24
  // spaces.
  Answer(4, 0, {});
  Answer(251, 7, "secret");
  Answer(4, 7, "Hi");
  const QStringList in = loop.LogTexts(4);
  ASSERT_EQ(in.size(), 4);
  EXPECT_EQ(in[0], "chn=  4 typ=  0 len=  4 Short answer...");
  EXPECT_EQ(in[1], "chn=251 typ=  7 len=  6 dat=\"hide data\"");  // no sub line on 251
  EXPECT_EQ(in[2], "chn=  4 typ=  7 len=  2 dat=\"4869\"");
  EXPECT_EQ(in[3], QString(24, ' ') + "dat=\"H i \"");
  const auto& prg = loop.logs;
  bool dumpInList = false;
  for (const auto& l : prg)
    if (l.kind == 6 && l.text.startsWith("V24-HEX from modem     ")) dumpInList = !l.noList;
  EXPECT_TRUE(dumpInList);
}

TEST_F(Dispatch, CommandWindowNotes) {
  loop.hmLogOn = true;
  const QString sub = QString(24, ' ') + "|-->  (%1) %2";
  // Scan notes depend on the command and the answer. Code 0 to "%w1" means acceptance released.
  // "%W0" answered "0" means scan stop and answered "1" means change possible. With the simulated
  // scan stop on, "1" is also read as a scan stop.
  Answer(4, 0, {}, "%w1");
  EXPECT_TRUE(loop.LogTexts(6).contains(sub.arg(4).arg("Scan status: Acceptance released again.")));
  Answer(4, 1, "0", "%W0");
  EXPECT_TRUE(loop.LogTexts(6).contains(sub.arg(4).arg("Scan status: \"Scan-Stop - NO CHANGE!\"")));
  Answer(253, 1, "1", "%W0");
  EXPECT_TRUE(loop.LogTexts(6).contains(sub.arg(253).arg("Scan status: \"Change possible, acceptance blocked now!\"")));
  e.SetDebugFlag(THmDebugFlag::hdSimScanStop, true);
  Answer(2, 1, "1", "%W0");
  EXPECT_TRUE(loop.LogTexts(6).contains(sub.arg(2).arg("Scan status: Simulated SCAN STOP by programm..")));
  // The answer "1" (change possible) reads as a scan stop while SSTOP is down.
  EXPECT_TRUE(loop.LogTexts(6).contains(sub.arg(2).arg("Scan status: \"Scan-Stop - NO CHANGE!\"")));
  // A short answer to "X" on channel 253 is logged as a TRX-port acknowledgement with remaining
  // records 3.
  Answer(253, 0, {}, "X");
  EXPECT_TRUE(loop.LogTexts(6).contains(sub.arg(253).arg("TRX port: Ack! Remain records: 3")));
}

}  // namespace

namespace {

// The modem's ALE status objects ride in link-status texts; a station name
// or an AMD message inside one must not read as a MIRBAK event, while the
// text around the object still does.  An object may be split over texts.
TEST(DispatchAleObjects, KeywordsInsideAnObjectAreNotEvents) {
  struct Case {
    std::vector<const char*> texts;
    int connects;
    int discs;
  };
  // JSON strings are followed through escaped quotes and braces, and across texts, so keywords
  // inside an object never count as events. Event lines before or after an object still count.
  const std::vector<Case> cases = {
      {{"{\"ALE\":{\"CALLING\":\"DL1 BUSY X\"}} "}, 0, 0},
      {{"{\"ALE\":{\"AMD\":\" CONNECTED \"}}"}, 0, 0},
      {{"{\"ALE\":{\"AMD\":\"a } BUSY \\\" { x\"}} "}, 0, 0},
      {{"{\"ALE\":{\"AMD\":\"first", " BUSY part\"}} "}, 0, 0},
      {{"{\"ALE\":{\"S\":1}} *** BUSY PEER1 "}, 0, 1},
      {{"*** CONNECTED to PEER2 {\"ALE\":{\"S\":1}}"}, 1, 0},
      {{"*** DISCONNECTED from PEER1 "}, 0, 1},
  };
  for (const Case& c : cases) {
    HmLoop l;
    for (const char* text : c.texts) {
      l.engine.SendHmFrame(4, true, "G");
      l.engine.DoModemRx(HostModeModemCore::EncodeAnswer(4, 3, QByteArray(text)));
    }
    EXPECT_EQ(l.calls.filter("ConnectionEstablished").size(), c.connects) << c.texts[0];
    EXPECT_EQ(l.calls.filter("SetDiscDataMirbak").size(), c.discs) << c.texts[0];
  }
}

}  // namespace
