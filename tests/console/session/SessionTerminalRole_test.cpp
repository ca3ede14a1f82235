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
  rig.modemMode = SessionRig::ModemMode::Silent;  // only the peer layer's lines come in
  rig.session.OpenComLan();
  ASSERT_TRUE(rig.session.ComLanOpen());
  peer::IPeerTerminal& terminal = rig.session;
  // The peer layer hands its lines over while the identification listens.
  // 0x80 is the euro sign only in Windows-1252; Latin-1 would make it a
  // control character.
  rig.whileIdentifying = [&] {
    terminal.AddKvxAnswer("\x80 5\xB0");
    terminal.AddKvxAnswer("second");
  };
  rig.session.ReadKvxInfo();
  EXPECT_EQ(Inside(rig.session).strlKvxAnswer,
            (QStringList{QString::fromUtf8("\xE2\x82\xAC 5\xC2\xB0"), QStringLiteral("second")}));
}

// The role's flags while the identification of a start listens and once it
// has ended, with the modem's answers shown or hidden by the settings.
TEST(SessionTerminalRole, AnswersCollectingAndHidingFromTheSessionFlags) {
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(testing::Message() << "answers shown " << shown);
    SessionRig rig;
    rig.settings.kvxAnsOn = shown;
    const peer::IPeerTerminal& terminal = rig.session;
    int listened = 0;
    rig.whileIdentifying = [&] {
      ++listened;
      EXPECT_TRUE(terminal.RecKvxAns());
      EXPECT_EQ(terminal.HideKvxAns(), !shown);
    };
    rig.session.InitialKvxTerminal();
    ASSERT_TRUE(rig.session.ComLanOpen());
    EXPECT_EQ(listened, 1);
    EXPECT_FALSE(terminal.RecKvxAns());
    EXPECT_EQ(terminal.HideKvxAns(), !shown);
  }
}

}  // namespace
