#include <gtest/gtest.h>

#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "support/IdentCases.h"
#include "support/ModemFixture.h"
#include "support/CoreProbe.h"
#include "support/SessionProbe.h"

namespace {



class Identification : public ModemLinkTest {};

// Answers of every kind through the window's link: the modem is identified from
// the lines that are valid, or not at all, and nothing breaks.
TEST_P(Identification, AnswerVariants) {
  StartOnLink();
  const QList<IdentAnswerCase> cases = IdentAnswerCases();
  // The link open and the modem in terminal mode, as a start has them
  // before host mode.
  Drive(Core()).session.InitialKvxTerminal();
  ASSERT_TRUE(Inside(Core()).session.ComLanOpen());
  ASSERT_EQ(Inside(Core()).session.DataMode(), dmTerminal);
  for (const IdentAnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    emu_->verAnswer = c.ver;
    emu_->sernAnswer = c.sern;
    // A case's unfinished line is not the next one's: an empty command's
    // prompt ends it, as at the start of a terminal initialisation.
    Drive(Core()).session.SendKvxCmdWait("");
    Drive(Core()).session.ReadKvxInfo();
    EXPECT_EQ(Inside(Core()).DeviceData.bytKvxTyp, c.typ);
    EXPECT_EQ(Inside(Core()).DeviceData.astrKvxTyp, c.typName);
    EXPECT_EQ(Inside(Core()).DeviceData.astrKvxFirmVer, c.firm);
    EXPECT_EQ(Inside(Core()).DeviceData.astrKvxSerNr, c.serial);
    EXPECT_EQ(Inside(Core()).DeviceData.bolAleSupport, c.ale);
    EXPECT_EQ(Inside(Core()).DeviceData.worAleSetupId, c.aleId);
    EXPECT_EQ(Inside(Core()).session.IsHalvikFamily(), c.typ == 7 || c.typ == 8);
    EXPECT_FALSE(Inside(Inside(Core()).session).bolRecKvxAns);
    for (const QString& line : Inside(Inside(Core()).session).strlKvxAnswer) EXPECT_LE(line.size(), 80);
  }
}

// The same table runs on the session's own rig (SessionIdent.AnswerVariants);
// here through the window, on the emulator's in-memory serial link.
INSTANTIATE_TEST_SUITE_P(Links, Identification, ::testing::Values(TestLink::MemorySerial), TestLinkName);

}  // namespace
