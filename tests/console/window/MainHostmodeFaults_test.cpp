// The console against a modem emulator that refuses every host-mode frame
// with the repeat request: the program gives the link up within 30 s and
// returns to the stopped state instead of repeating for ever.
#include <gtest/gtest.h>

#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "support/ModemFixture.h"
#include "support/MainWindowControls.h"
#include "support/CoreProbe.h"

namespace {


// On the emulator's in-memory link, as a serial and as a LAN link, on
// virtual time.
class HostModeRefused : public ModemLinkTest {};

TEST_P(HostModeRefused, EveryFrameRefusedLosesTheLinkAndStops) {
  StartOnLink();
  ChangeSettings(Core(), [](TSettings& s) { s.bolAdvLogOn = true; });
  emu_->Host().RequestRepeatForNextFrames(1 << 30);
  const qint64 start = virtualTime_.Now();
  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(Core().Running());
  ASSERT_TRUE(WaitStopped(30000)) << "frames refused so far: " << emu_->Host().Frames().size();
  // Given up once ten refusals have come and no good answer for 20 s (the
  // terminal start before host mode takes a few seconds more).
  EXPECT_GE(virtualTime_.Now() - start, THmPoll::kLossAfterMs);
  EXPECT_LE(virtualTime_.Now() - start, 30000);

  EXPECT_EQ(MainButton("mbtnConKvx")->text(), QStringLiteral("RUN"));
  EXPECT_FALSE(Inside(Core()).session.ComLanOpen());
  EXPECT_EQ(Inside(Core()).session.DataMode(), dmTerminal);
  EXPECT_EQ(Parts(Inside(Core()).hm).poll.Pacer(), nullptr);

  // The first frame after "JHOST4" and its repetitions, all refused.
  const QList<HostModeModemCore::Frame> frames = emu_->Host().Frames();
  ASSERT_GE(frames.size(), THmPoll::kMaxExpiries);
  for (const HostModeModemCore::Frame& f : frames) EXPECT_EQ(f.raw, frames.first().raw);
  EXPECT_TRUE(emu_->Host().Executed().isEmpty());

  const QStringList log = LogLines();
  EXPECT_EQ(log.count(QStringLiteral("-  Error > Lost KVX connection...")), 1);
  EXPECT_EQ(log.count(QStringLiteral("- Advice > KVX REQ PACKET received!")), frames.size());
  EXPECT_EQ(log.count(QStringLiteral("- Advice > Repeat last packet...")), frames.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(Links, HostModeRefused, ::testing::Values(TestLink::MemorySerial, TestLink::MemoryLan),
                         TestLinkName);

}  // namespace
