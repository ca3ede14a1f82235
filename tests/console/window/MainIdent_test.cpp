#include <gtest/gtest.h>

#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "support/IdentCases.h"
#include "support/ModemFixture.h"

namespace {



class Identification : public ModemLinkTest {};

// Answers of every kind through the window's link: the modem is identified from
// the lines that are valid, or not at all, and nothing breaks.
TEST_P(Identification, AnswerVariants) {
  StartOnLink();
  const QList<IdentAnswerCase> cases = IdentAnswerCases();
  Core().session.OpenComLan();
  ASSERT_TRUE(Core().session.ComLanOpen());
  Core().session.dmMain = dmTerminal;
  for (const IdentAnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    emu_->verAnswer = c.ver;
    emu_->sernAnswer = c.sern;
    Core().session.astrSavRxLine.clear();
    Core().session.ReadKvxInfo();
    EXPECT_EQ(Core().DeviceData.bytKvxTyp, c.typ);
    EXPECT_EQ(Core().DeviceData.astrKvxTyp, c.typName);
    EXPECT_EQ(Core().DeviceData.astrKvxFirmVer, c.firm);
    EXPECT_EQ(Core().DeviceData.astrKvxSerNr, c.serial);
    EXPECT_EQ(Core().DeviceData.bolAleSupport, c.ale);
    EXPECT_EQ(Core().DeviceData.worAleSetupId, c.aleId);
    EXPECT_EQ(Core().session.IsHalvikFamily(), c.typ == 7 || c.typ == 8);
    EXPECT_FALSE(Core().session.bolRecKvxAns);
    for (const QString& line : Core().session.strlKvxAnswer) EXPECT_LE(line.size(), 80);
  }
}

// The same table runs on the session's own rig (SessionIdent.AnswerVariants);
// here through the window, on the emulator's in-memory serial link.
INSTANTIATE_TEST_SUITE_P(Links, Identification, ::testing::Values(TestLink::MemorySerial), TestLinkName);

}  // namespace
