// Texts built from what the operator types or another station sends (call
// signs, peer lines, ALE reports) show that text verbatim, even when it
// holds what looks like a placeholder ("%1", "%L1", ...).
#include <gtest/gtest.h>

#include "PeerRig.h"
#include "console/peer/AleStatus.h"

namespace {

// An ALE lamp sink that ignores every call, so TAleStatus can be built and only its log lines are
// checked.
struct NoLamps : peer::IAleLamps {
  void ShowAleStates(const peer::TAleStates&) override {}
  void SetAleLinkedGlow(TGlowState) override {}
};

// Call signs an operator or a far station may hand over.
const char* const kCalls[] = {"AB%3CD", "%1%2%3", "A%9B", "%L1X", "X%2", "%%1", "%0%4%5", "AB1CD"};

// Connects the rig to `call` as an outgoing MIRBAK call.
void ConnectTo(PeerRig& r, const QString& call) {
  // The call is typed and the call button pressed before the peer is set, with the same bytes as
  // both arguments, and the connection is marked established.
  r.con.HisCallEdited(call);
  r.con.mbtnCallClick();
  const QByteArray bytes = call.toLatin1();
  r.con.SetPeer(bytes, bytes);
  r.con.ConnectionEstablished();
}

// Each call sign goes through three paths: a normal connect and disconnect, a call nobody answers,
// and an ALE unlink.
TEST(VerbatimText, ConnectionLinesKeepTheCallAsTyped) {
  for (const char* c : kCalls) {
    const QString call = QString::fromLatin1(c);
    SCOPED_TRACE(c);
    {  // a connection that ends normally
      PeerRig r;
      // The own call holds a placeholder too, so the footer shows both sides verbatim.
      r.con.SetOwnCall("MY%1");
      ConnectTo(r, call);
      // These counts, 1234 sent and echoed and 51 received, are the figures the disconnect line
      // must show.
      r.con.AddTxMax(1234);
      r.con.CountTxEcho(1234);
      r.con.CountRxBytes(51);
      const QByteArray footer = r.con.GetSessionFooter();
      EXPECT_TRUE(footer.startsWith("---[Brenmoravik 1.4.0.0_RC3]---[" + call.toLatin1() + " de MY%1]")) << footer.constData();
      // Moving the rig clock on 65 seconds gives the "00:01:05" duration in the disconnect line.
      r.now = r.now.addSecs(65);
      r.con.SetDiscDataMirbak();
      const QStringList info = r.LogTexts(logfmt::lkInfo);
      EXPECT_TRUE(info.contains("Calling " + call));
      EXPECT_TRUE(info.contains("Disconnected from " + call + " (TX: 1234 bytes / RX: 51 bytes / 00:01:05)"))
          << info.join('\n').toStdString();
    }
    {  // a MIRBAK call that finds nobody
      PeerRig r;
      r.con.HisCallEdited(call);
      r.con.mbtnCallClick();
      // The disconnect comes straight after the click with no ConnectionEstablished, which gives
      // the "not available" line.
      r.con.SetDiscDataMirbak();
      EXPECT_TRUE(r.LogTexts(logfmt::lkInfo).contains("Called station " + call + " not available."));
    }
    {  // an ALE link that is unlinked
      PeerRig r;
      r.con.AleLinkUp(call.toLatin1());
      r.con.SetUnlinkData();
      EXPECT_TRUE(r.LogTexts(logfmt::lkInfo).contains("Unlinked from " + call + "..."));
    }
  }
}

TEST(VerbatimText, PeerErrorLinesKeepCallAndDetail) {
  for (const char* c : kCalls) {
    const QString call = QString::fromLatin1(c);
    SCOPED_TRACE(c);
    PeerRig r;
    ConnectTo(r, call);
    // The peer's answer line with code 9006 gives the access-denied error, which names the call
    // twice.
    r.Rx("ans:9006\r");
    const QStringList errors = r.LogTexts(logfmt::lkError);
    EXPECT_TRUE(errors.contains("ERROR 9006: User access denied for " + call + ". Answer from Brenmoravik - " + call + "."))
        << errors.join('\n').toStdString();
    // The detail text holds placeholders of its own and must appear unchanged after the server
    // text.
    r.proto.AddKvxAnsErr(9007, QStringLiteral("detail %1 %L2 %9"), false);
    EXPECT_TRUE(r.LogTexts(logfmt::lkError).contains("ERROR 9007: Server " + call + " offline! detail %1 %L2 %9"));
  }
}

TEST(VerbatimText, AleReportsKeepCallTypeAndMessage) {
  for (const char* c : kCalls) {
    const QString call = QString::fromLatin1(c);
    SCOPED_TRACE(c);
    PeerRig r;
    NoLamps lamps;
    peer::TAleStatus ale(r.con, lamps);
    // The multi-argument QString::arg fills %1 to %4 in a single pass, so a "%" inside the call or
    // message is not substituted again.
    const auto report = [&](const QString& type, const QString& status, const QString& msg = QString()) {
      ale.CollectAleStatus(QStringLiteral(R"({"TYPE":"%1","STATUS":"%2","CALL":"%3","CH":5,"FREQUENCY":7100000,"MSG":"%4"})")
                               .arg(type, status, call, msg)
                               .toLatin1());
    };
    report("STATUS", "*** ALE: CALLING ON CHANNEL:");
    report("STATUS", "*** ALE: LINKED WITH:");
    report("STATUS", "*** ALE: CLEARED WITH:");
    report("STATUS", "*** ALE: UNKNOWN OTHER ADDRESS:");
    report("MESSAGE", "AMD", "text %1 %2");
    // The call itself as type and status matches no known report, so it gives the general "ALE
    // STATUS" line.
    report(call, call);
    const QStringList info = r.LogTexts(logfmt::lkInfo);
    // Every expected line must be in the info log, and on failure the whole log is printed beside
    // the missing line.
    for (const QString& line :
         {"Calling " + call + " on channel 5 (7100000 Hz)", "ALE linked with " + call + " on channel 5 (7100000 Hz)",
          "Cleared with " + call, "Called station " + call + " unknown other address.",
          "New Message from " + call + " on channel 5: text %1 %2", "ALE STATUS: TYP:" + call + " STA:" + call})
      EXPECT_TRUE(info.contains(line)) << line.toStdString() << "\n" << info.join('\n').toStdString();
  }
}

}  // namespace
