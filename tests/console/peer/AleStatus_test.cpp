// The ALE status reports as the modem sends them inside link-status texts:
// the log line of every report, the connection data and step they move, the
// sounds, notices and lamps.

#include "console/peer/AleStatus.h"

#include <gtest/gtest.h>

#include "PeerRig.h"

using namespace peer;

namespace {

// Records every call the ALE status makes on the lamp interface, in order, so tests can check both
// the count and the last value shown.
struct LampRig : IAleLamps {
  QList<TAleStates> states;
  QList<TGlowState> linked;
  void ShowAleStates(const TAleStates& s) override { states << s; }
  void SetAleLinkedGlow(TGlowState g) override { linked << g; }
};

// Builds one status object as Latin-1 text. The defaults (PEER1, channel 5, 7100000 Hz) are the
// values the expected log lines below name. All five values go into a single multi-argument arg
// call, which replaces the markers in one pass, so a call such as "%2%1" reaches the object
// unchanged.
QByteArray Report(const char* type, const char* status, const char* call = "PEER1", int ch = 5,
                  qint64 frequency = 7100000) {
  return QStringLiteral("{\"TYPE\":\"%1\",\"STATUS\":\"%2\",\"CALL\":\"%3\",\"CH\":%4,\"FREQUENCY\":%5}")
      .arg(QString::fromLatin1(type), QString::fromLatin1(status), QString::fromLatin1(call), QString::number(ch),
           QString::number(frequency))
      .toLatin1();
}

// The TAleStatus member is declared after rig and lamps, so both exist when it is built with
// references to them. The constructor body then turns advLog off on the shared rig.
class AleStatus : public ::testing::Test {
 protected:
  AleStatus() { rig.advLog = false; }
  PeerRig rig;
  LampRig lamps;
  TAleStatus ale{rig.con, lamps};
};

// Each report's own log line; the unlink that some reports run adds its
// own lines after it.
TEST_F(AleStatus, EveryReportLeavesItsLogLine) {
  // name labels failures, object is the raw report and lines are the exact log texts expected. An
  // empty list means the report logs nothing of its own, as for CALL FAILED with no call placed
  // before it.
  struct Case {
    const char* name;
    QByteArray object;
    QStringList lines;
  } cases[] = {
      {"calling", Report("STATUS", "*** ALE: CALLING ON CHANNEL:"), {"Calling PEER1 on channel 5 (7100000 Hz)"}},
      {"linked", Report("STATUS", "*** ALE: LINKED WITH:"), {"ALE linked with PEER1 on channel 5 (7100000 Hz)"}},
      {"cleared", Report("STATUS", "*** ALE: CLEARED WITH:"), {"Cleared with PEER1"}},
      {"unknown", Report("STATUS", "*** ALE: UNKNOWN OTHER ADDRESS:"), {"Called station PEER1 unknown other address."}},
      {"failed", Report("STATUS", "*** ALE: CALL FAILED"), {}},
      {"amd", R"({"TYPE":"MESSAGE","STATUS":"AMD","CALL":"PEER1","CH":3,"MSG":"HELLO"})",
       {"New Message from PEER1 on channel 3: HELLO"}},
      {"other status", Report("STATUS", "*** ALE: TUNING"), {"ALE STATUS: TYP:STATUS STA:*** ALE: TUNING"}},
      {"states as a message", R"({"TYPE":"MESSAGE","STATUS":"STATES","MODE":"1"})", {"ALE STATUS: TYP:MESSAGE STA:STATES"}},
      {"lower case", Report("status", "*** ale: linked with:"), {"ALE STATUS: TYP:status STA:*** ale: linked with:"}},
      {"empty object", "{}", {"ALE STATUS: TYP: STA:"}},
      {"placeholders in the call", Report("STATUS", "*** ALE: CALLING ON CHANNEL:", "%2%1", 1, 2),
       {"Calling %2%1 on channel 1 (2 Hz)"}},
  };
  // Each case gets a fresh rig, lamps and TAleStatus, so a link or call left by one report cannot
  // change the lines of the next.
  for (const Case& c : cases) {
    PeerRig r;
    r.advLog = false;
    LampRig l;
    TAleStatus a(r.con, l);
    a.CollectAleStatus(c.object);
    EXPECT_EQ(r.LogTexts(), c.lines) << c.name;
    // Every line, including any the unlink adds, must be an info line written to the log view as
    // well.
    for (const PeerRig::Log& log : r.logs) {
      EXPECT_EQ(log.kind, logfmt::lkInfo) << c.name;
      EXPECT_TRUE(log.winOut) << c.name << ": ALE lines go to the log view too";
    }
    // No case may set the rig's own winOut, while each case must still update the status and the
    // linked lamp at least once.
    EXPECT_FALSE(r.winOut) << c.name;
    EXPECT_GT(r.statusUpdates, 0) << c.name;
    ASSERT_FALSE(l.linked.isEmpty()) << c.name;
  }
}

// With no call placed and an idle connection, LINKED WITH: is taken as a link the other side
// started. It gives kind ctInAleOnly, step psAleLinked, a shown DISCONNECT and one red linked
// lamp. The notice joins the text, call and channel with '|'.
TEST_F(AleStatus, LinkedWhileIdleIsAnIncomingAleOnlyLink) {
  ale.CollectAleStatus(Report("STATUS", "*** ALE: LINKED WITH:", "PEER1", 5, 7100000));
  EXPECT_EQ(rig.notices, (QStringList{"wave 1", "conmsg ALE linked with|PEER1|Channel 5"}));
  EXPECT_EQ(rig.con.ConData().ctDir, ctInAleOnly);
  EXPECT_TRUE(rig.con.ConData().bolAleLinked);
  EXPECT_FALSE(rig.con.ConData().bolAleCalling);
  EXPECT_EQ(rig.con.ConData().strHisCallAle, "PEER1");
  EXPECT_EQ(rig.con.ProStep(), psAleLinked);
  ASSERT_FALSE(rig.controlShows.isEmpty());
  EXPECT_TRUE(rig.controlShows.last().discVisible);
  EXPECT_EQ(lamps.linked, QList<TGlowState>{gsRed});
}

// A kind set before the call is kept through the link. CALLING sets the calling flag and a
// white-on lamp, and LINKED WITH: clears the flag.
TEST_F(AleStatus, OwnCallReportedThenLinkedKeepsTheOutgoingKind) {
  rig.con.SetConnectionKind(ctOutAleMirbak);
  ale.CollectAleStatus(Report("STATUS", "*** ALE: CALLING ON CHANNEL:", "PEER2", 7, 10142000));
  EXPECT_TRUE(rig.con.ConData().bolAleCalling);
  EXPECT_EQ(rig.con.ConData().strHisCallAle, "PEER2");
  EXPECT_EQ(lamps.linked, QList<TGlowState>{gsWhiteOn});
  ale.CollectAleStatus(Report("STATUS", "*** ALE: LINKED WITH:", "PEER2", 7, 10142000));
  EXPECT_EQ(rig.con.ConData().ctDir, ctOutAleMirbak);
  EXPECT_FALSE(rig.con.ConData().bolAleCalling);
  EXPECT_TRUE(rig.con.ConData().bolAleLinked);
}

TEST_F(AleStatus, ClearedAfterALinkUnlinksAndGoesIdle) {
  ale.CollectAleStatus(Report("STATUS", "*** ALE: LINKED WITH:"));
  // Forget drops the output of the link report, so only what CLEARED WITH: produces is checked.
  rig.Forget();
  ale.CollectAleStatus(Report("STATUS", "*** ALE: CLEARED WITH:"));
  EXPECT_EQ(rig.LogTexts(), (QStringList{"Cleared with PEER1", "Unlinked from PEER1..."}));
  EXPECT_TRUE(rig.notices.contains("wave 2"));
  EXPECT_TRUE(rig.notices.contains("conmsg unlinked from|PEER1|"));
  EXPECT_EQ(rig.con.ProStep(), psIdle);
  EXPECT_EQ(rig.con.ConData().ctDir, ctNil);
  EXPECT_FALSE(rig.con.ConData().bolAleLinked);
  EXPECT_TRUE(rig.con.ConData().strHisCallAle.isEmpty());
  ASSERT_FALSE(lamps.linked.isEmpty());
  ASSERT_FALSE(rig.controlShows.isEmpty());
  EXPECT_EQ(lamps.linked.last(), gsWhiteOn);
  EXPECT_FALSE(rig.controlShows.last().discVisible);
}

// The failed report carries the default PEER1, yet the log names PEER3. The station therefore
// comes from the earlier CALLING report, not from the failure.
TEST_F(AleStatus, CallFailedReportsTheStationNotAvailable) {
  ale.CollectAleStatus(Report("STATUS", "*** ALE: CALLING ON CHANNEL:", "PEER3"));
  rig.Forget();
  ale.CollectAleStatus(Report("STATUS", "*** ALE: CALL FAILED"));
  EXPECT_EQ(rig.LogTexts(), QStringList{"Called station PEER3 not available."});
  EXPECT_TRUE(rig.notices.contains("wave 24"));
  EXPECT_FALSE(rig.con.ConData().bolAleCalling);
  EXPECT_EQ(rig.con.ProStep(), psIdle);
}

TEST_F(AleStatus, AmdMessageGoesToTheDuplexView) {
  ale.CollectAleStatus(R"({"TYPE":"MESSAGE","STATUS":"AMD","CALL":"PEER1","CH":3,"MSG":"HELLO"})");
  ASSERT_EQ(rig.texts.size(), 1);
  EXPECT_TRUE(rig.texts[0].duplex);
  EXPECT_EQ(rig.texts[0].style, rvsRx);
  // Line breaks in the duplex view are '\r': the message gets a line of its own, followed by an
  // empty line.
  EXPECT_EQ(rig.texts[0].text, "New Message from PEER1 on channel 3: \rHELLO\r\r");
  EXPECT_EQ(rig.con.ProStep(), psIdle);
}

TEST_F(AleStatus, StatesSetTheLampsAndAleOnly) {
  // want holds the ALE ONLY flag, then the mode, scan and sound lamps, as the cases show. The flag
  // is true only when MODE is "1" and the link is open. An empty MODE acts like "0".
  struct Case {
    const char* mode;
    const char* scan;
    const char* sound;
    bool linkOpen;
    TAleStates want;
  } cases[] = {
      {"1", "1", "1", true, {true, gsGreen, gsGreen, gsGreen}},
      {"1", "0", "1", true, {true, gsGreen, gsWhiteOn, gsGreen}},
      {"1", "1", "0", true, {true, gsGreen, gsGreen, gsWhiteOn}},
      {"0", "1", "1", true, {false, gsWhiteOn, gsWhiteOn, gsWhiteOn}},  // mode off: all white whatever the rest say
      {"1", "1", "1", false, {false, gsGreen, gsGreen, gsGreen}},      // link closed: ALE ONLY stays hidden
      {"", "1", "1", true, {false, gsWhiteOn, gsWhiteOn, gsWhiteOn}},
  };
  for (const Case& c : cases) {
    rig.linkOpen = c.linkOpen;
    lamps.states.clear();
    ale.CollectAleStatus(QStringLiteral("{\"TYPE\":\"STATUS\",\"STATUS\":\"STATES\",\"MODE\":\"%1\",\"SCAN\":\"%2\",\"SOUND\":\"%3\"}")
                             .arg(QString::fromLatin1(c.mode), QString::fromLatin1(c.scan), QString::fromLatin1(c.sound))
                             .toLatin1());
    ASSERT_EQ(lamps.states.size(), 1) << c.mode << c.scan << c.sound << c.linkOpen;
    EXPECT_EQ(lamps.states[0], c.want) << c.mode << c.scan << c.sound << c.linkOpen;
  }
  EXPECT_TRUE(rig.LogTexts().isEmpty());
}

// Text comes before, between and after the objects. It is fed one byte at a time, in 7-byte pieces
// and whole. Each way must find exactly the two objects and end with Bracket() at -1.
TEST_F(AleStatus, ObjectsAreTakenFromTheStreamWhateverTheChunking) {
  const QByteArray stream = "*** ALE text " + Report("STATUS", "*** ALE: CALLING ON CHANNEL:", "PEER1", 2, 3596000) +
                            "\r" + Report("STATUS", "*** ALE: TUNING") + " trailing";
  for (qsizetype step : {qsizetype(1), qsizetype(7), stream.size()}) {
    PeerRig r;
    r.advLog = false;
    LampRig l;
    TAleStatus a(r.con, l);
    for (qsizetype i = 0; i < stream.size(); i += step) a.CollectAleStatus(stream.mid(i, step));
    EXPECT_EQ(r.LogTexts(), (QStringList{"Calling PEER1 on channel 2 (3596000 Hz)", "ALE STATUS: TYP:STATUS STA:*** ALE: TUNING"}))
        << "chunks of " << step;
    EXPECT_EQ(a.Json().Bracket(), -1);
  }
}

// The report has no FREQUENCY key, so the log shows 0 Hz. Byte 0xC4 must appear in the log line as
// U+00C4.
TEST_F(AleStatus, CallTextInWindows1252) {
  ale.CollectAleStatus("{\"TYPE\":\"STATUS\",\"STATUS\":\"*** ALE: LINKED WITH:\",\"CALL\":\"\xC4\x42\x43\",\"CH\":1}");
  EXPECT_EQ(rig.con.ConData().strHisCallAle, "\xC4\x42\x43");
  EXPECT_EQ(rig.LogTexts(), QStringList{QStringLiteral("ALE linked with \u00C4BC on channel 1 (0 Hz)")});
}

}  // namespace
