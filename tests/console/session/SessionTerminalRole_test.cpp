// The session as the peer layer's terminal role: terminal-mode lines the
// peer protocol hands over join the identification's collection, decoded
// from Windows-1252, and the role's flags are the session's own.
#include <gtest/gtest.h>

#include "console/peer/PeerPorts.h"
#include "support/SessionProbe.h"
#include "support/SessionRig.h"

namespace {

TEST(SessionTerminalRole, PeerLinesJoinTheCollectionDecodedFromWindows1252) {
  SessionRig rig;
  peer::IPeerTerminal& terminal = rig.session;
  StageListening(rig.session, true);
  // 0x80 is the euro sign only in Windows-1252; Latin-1 would make it a
  // control character.
  terminal.AddKvxAnswer("\x80 5\xB0");
  terminal.AddKvxAnswer("second");
  EXPECT_EQ(Inside(rig.session).strlKvxAnswer,
            (QStringList{QString::fromUtf8("\xE2\x82\xAC 5\xC2\xB0"), QStringLiteral("second")}));
}

TEST(SessionTerminalRole, AnswersCollectingAndHidingFromTheSessionFlags) {
  struct Case {
    bool rec;
    bool hide;
  };
  for (const Case c : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(testing::Message() << "rec " << c.rec << " hide " << c.hide);
    SessionRig rig;
    StageListening(rig.session, c.rec);
    StageAnswersShown(rig.session, !c.hide);
    const peer::IPeerTerminal& terminal = rig.session;
    EXPECT_EQ(terminal.RecKvxAns(), c.rec);
    EXPECT_EQ(terminal.HideKvxAns(), c.hide);
  }
}

}  // namespace
