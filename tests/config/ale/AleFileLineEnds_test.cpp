// A settings_ale.ini with a CR inside a line (edited by hand, or damaged)
// never puts a line end into a line for the modem: the rest of such a value
// would reach the modem as a command of its own.
#include <gtest/gtest.h>

#include "AleFixture.h"
#include "config/ale/AleScript.h"

namespace {

using AleFileLineEnds = AleFixture;

TEST_F(AleFileLineEnds, ACarriageReturnInsideAValueEndsTheValue) {
  WriteFile(
      "[PARA]\r\n"
      "OwnCnt=1\r\nOwnPos_0=0\r\nOwnCall_0=OE3AAA\rale mode 0\r\n"
      "MyCall=OE3AAA\r\n"
      "OthCnt=1\r\nOthCall_0=DL1ABC\rtrx x\r\n"
      "NetCnt=0\r\nNetPara_0=NET1\rOE3AAA DL1ABC\r\n"
      "AdvCnt=1\r\nAdvLine_0=ale lqa 1\rale restart\r\n");
  setup.LoadSetup(Path(), QStringLiteral("MYCALL"));
  QStringList lines;
  TAleLineSink sink;
  sink.Header = [](const QString&) {};
  sink.Line = [&](const QString& line) { lines << line; };
  GenerateAleInitial(setup, true, sink);
  for (const QString& line : lines) {
    EXPECT_FALSE(line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n'))) << line.toStdString();
  }
  EXPECT_TRUE(lines.contains("ale own 0 OE3AAA"));
  EXPECT_TRUE(lines.contains("ale my OE3AAA"));
  EXPECT_TRUE(lines.contains("ale other + DL1ABC"));
  EXPECT_TRUE(lines.contains("ale lqa 1"));
}

}  // namespace
