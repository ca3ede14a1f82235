#include <gtest/gtest.h>

#include "console/Forms.h"
#include "console/Main.h"
#include "support/ModemFixture.h"

namespace {

using Transport = ModemEmulator::Transport;

struct AnswerCase {
  const char* name;
  std::optional<QByteArray> ver;   // raw answer to "VER ##" (default: generated)
  std::optional<QByteArray> sern;  // raw answer to "SYS SERN"
  int typ;
  QByteArray typName, firm, serial;
  bool ale;
  int aleId;
};

class Identification : public ModemTransportTest {};

// Answers of every kind over the real link: the modem is identified from
// the lines that are valid, or not at all, and nothing breaks.
TEST_P(Identification, AnswerVariants) {
  StartWithEmulator(GetParam());
  const QByteArray longFirm(68, '9');
  const AnswerCase cases[] = {
      {"generated", std::nullopt, std::nullopt, 2, "KVX-Mk2", "3.21", "0012345", false, 0xFFFF},
      {"crlf", QByteArray("cmd: #0:c#1:1.0\r\n"), QByteArray("cmd: \r\nSerial number: 77\r\n"), 3, "KVX-Mk3", "1.0", "77",
       false, 0xFFFF},
      {"lf only", QByteArray("cmd: #0:B#1:3.21\n"), QByteArray("cmd: \nSerial number: 1\n"), 0, "unknown", "unknown", "",
       false, 0xFFFF},
      {"garbage", QByteArray("\x00\xAA\xAA\x13\xFF\xC0 #0:B\r\x1b\x1b\r", 15), QByteArray("\x01\x02\r\r\r"), 0, "unknown",
       "unknown", "", false, 0xFFFF},
      {"cut record", QByteArray("cmd: #0:\r"), std::nullopt, 0, "unknown", "unknown", "0012345", false, 0xFFFF},
      {"over-long line", "cmd: #0:L#1:" + QByteArray(200, '9') + "#2:1.0\r", std::nullopt, 9, "KVX-Mk7", longFirm,
       "0012345", false, 0xFFFF},
      {"newer family with ALE", QByteArray("cmd: #0:I#1:5.0#6:V:00FF\r"), std::nullopt, 8, "HM-4100", "5.0", "0012345",
       true, 0x00FF},
      {"no answer", QByteArray(), QByteArray(), 0, "unknown", "unknown", "", false, 0xFFFF},
  };
  frmMain->session.OpenComLan();
  ASSERT_TRUE(frmMain->session.ComLanOpen());
  frmMain->session.dmMain = dmTerminal;
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    emu_->verAnswer = c.ver;
    emu_->sernAnswer = c.sern;
    frmMain->session.astrSavRxLine.clear();
    frmMain->session.ReadKvxInfo();
    EXPECT_EQ(frmMain->DeviceData.bytKvxTyp, c.typ);
    EXPECT_EQ(frmMain->DeviceData.astrKvxTyp, c.typName);
    EXPECT_EQ(frmMain->DeviceData.astrKvxFirmVer, c.firm);
    EXPECT_EQ(frmMain->DeviceData.astrKvxSerNr, c.serial);
    EXPECT_EQ(frmMain->DeviceData.bolAleSupport, c.ale);
    EXPECT_EQ(frmMain->DeviceData.worAleSetupId, c.aleId);
    EXPECT_EQ(frmMain->session.IsHalvikFamily(), c.typ == 7 || c.typ == 8);
    EXPECT_FALSE(frmMain->session.bolRecKvxAns);
    for (const QString& line : frmMain->session.strlKvxAnswer) EXPECT_LE(line.size(), 80);
  }
}

// The same table runs on the virtual clock (SessionIdent.AnswerVariants);
// here once over the pseudo-terminal, bytes through a real line.
INSTANTIATE_TEST_SUITE_P(Transports, Identification, ::testing::Values(Transport::Pty), TransportName);

}  // namespace
