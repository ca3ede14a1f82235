// The transfer into the modem: the exact lines, where the pauses fall and
// the pause counter that runs on across calls.
#include "config/ale/AleTransfer.h"

#include "config/ale/AleScript.h"

#include <gtest/gtest.h>

#include "AleFixture.h"
#include "support/QtPrinters.h"

namespace {

// What left through `out` and `wait`, in order: "ale ch 0 3000000" for a
// line (ESC and CR checked and removed), "wait 200" for a pause.
class AleTransfer : public AleFixture {
 protected:
  TAleTermOut Out() {
    return [this](const QByteArray& line) {
      if (!line.startsWith('\x1b') || !line.endsWith('\r')) {
        ADD_FAILURE() << "line without ESC/CR: " << line.toStdString();
        return;
      }
      sent << QString::fromLatin1(line.mid(1, line.size() - 2));
      ++lines;
    };
  }
  TAleWait Wait() {
    return [this](int ms) {
      sent << QStringLiteral("wait %1").arg(ms);
      elapsedMs += ms;
    };
  }

  TAleSetupAccess access{setup};
  QStringList sent;
  int lines = 0;
  qint64 elapsedMs = 0;
};

TEST_F(AleTransfer, FullTransferOfTheReferenceSetup) {
  FillReference(setup);
  access.InitialAle("IGNORED", true, Out(), Wait());

  QStringList commands{"ale mode 0", "ale restart"};
  for (int i = 0; i < 12; ++i) commands << QStringLiteral("ale ch %1 %2").arg(i).arg(3000000 + i * 500000);
  commands << "ale own 0 DL1ABC" << "ale own 4 DL1XYZ" << "ale my DL1XYZ" << "ale other + OE3AAA"
           << "ale other + OK2BBB 0 500" << "ale other + HB9CCC 60 1200" << "ale net ALPHA DL1XYZ @@@ OK2BBB"
           << "trx it 2" << "trx ty i 19200 112" << "ale sound 1" << "ale scan 0" << "ale mode 1" << "ale sap";
  ASSERT_EQ(commands.size(), 27);
  QStringList expected;
  for (int i = 0; i < commands.size(); ++i) {
    expected << commands[i];
    if ((i + 1) % 5 == 0) expected << "wait 200";
  }
  expected << "wait 5000";
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(elapsedMs, 5 * 200 + 5000);
  // Two lines since the last pause: the next pause follows the third line.
  EXPECT_EQ(access.LinesSincePause(), 2);
  sent.clear();
  access.InitialAle({}, false, Out(), Wait());
  EXPECT_EQ(sent, (QStringList{"ale mode 0", "ale sound 1", "ale scan 0", "wait 200", "ale mode 1"}));
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(AleTransfer, ShortFormSendsOnlyTheSwitches) {
  FillReference(setup);
  setup.bolAleOn = false;
  access.InitialAle({}, false, Out(), Wait());
  EXPECT_EQ(sent, (QStringList{"ale mode 0", "ale sound 1", "ale scan 0", "ale mode 0"}));
}

TEST_F(AleTransfer, TextsLeaveAsWindows1252) {
  setup.SetOwnCall(0, QString::fromUtf8("DL\u00c4"));
  setup.SelectMyCall(QString::fromUtf8("DL\u00c4"));
  QList<QByteArray> raw;
  access.InitialAle({}, true, [&](const QByteArray& l) { raw << l; }, [](int) {});
  EXPECT_TRUE(raw.contains(QByteArray("\x1b" "ale own 0 DL\xc4\r")));
  EXPECT_TRUE(raw.contains(QByteArray("\x1b" "ale my DL\xc4\r")));
}

// A line that sets a call without naming one never reaches the modem: the
// MyCall line when no MyCall is chosen, and such lines among the advanced
// ones.  Each is reported; everything else goes out.
TEST_F(AleTransfer, CommandsWithoutTheirCallAreNotSent) {
  setup.SetOwnCall(3, QStringLiteral("DL1ABC"));  // an own call, but no MyCall chosen
  const struct {
    const char* line;
    bool sent;
  } advanced[] = {
      {"ale my", false},          {"ALE  My", false},         {"ale\tmy", false},
      {"ale own 5", false},       {"ale other +", false},     {"ale my DL2XYZ", true},
      {"ale own 5 DL2XYZ", true}, {"ale other + DL2XYZ", true}, {"ale mystery 1", true},
      {"ale owner", true},
  };
  QStringList expectedErrors{"ALE command without its call not sent: ale my"};
  for (const auto& a : advanced) {
    setup.AdvLines << QString::fromLatin1(a.line);
    if (!a.sent) expectedErrors << QStringLiteral("ALE command without its call not sent: ") + a.line;
  }
  access.InitialAle("DL1ABC", true, Out(), Wait());
  EXPECT_TRUE(sent.contains(QStringLiteral("ale own 3 DL1ABC")));
  EXPECT_FALSE(sent.contains(QStringLiteral("ale my ")));
  for (const auto& a : advanced) EXPECT_EQ(sent.contains(QString::fromLatin1(a.line)), a.sent) << a.line;
  EXPECT_EQ(errors, expectedErrors);
  // The lines not sent count for no pause.
  EXPECT_EQ(sent.filter(QStringLiteral("wait 200")).size(), lines / 5);

  // With a MyCall chosen, its line goes out and nothing is reported.
  setup.AdvLines.clear();
  setup.SelectMyCall(QStringLiteral("DL1ABC"));
  sent.clear();
  errors.clear();
  access.InitialAle("DL1ABC", true, Out(), Wait());
  EXPECT_TRUE(sent.contains(QStringLiteral("ale my DL1ABC")));
  EXPECT_TRUE(errors.isEmpty());
}

// Calls are the operator's text: a "%" in them is a character like any
// other, on the modem line, in the script and in the file.
TEST_F(AleTransfer, PercentSignsInCallsStayAsTyped) {
  const struct {
    const char* call;
    int tt, wrt;
    const char* line;
  } cases[] = {
      {"X%2", 10, 20, "ale other + X%2 10 20"},
      {"%1%3", 30, 40, "ale other + %1%3 30 40"},
      {"Z%1", 0, 0, "ale other + Z%1"},
  };
  setup.SetOwnCall(2, QStringLiteral("A%1B"));
  for (const auto& c : cases) setup.AddOtherCall(QString::fromLatin1(c.call), c.tt, c.wrt);
  access.InitialAle({}, true, Out(), Wait());
  const QStringList script = SetupToScript(setup);
  EXPECT_TRUE(sent.contains(QStringLiteral("ale own 2 A%1B")));
  for (const auto& c : cases) {
    EXPECT_TRUE(sent.contains(QString::fromLatin1(c.line))) << c.line;
    EXPECT_TRUE(script.contains(QString::fromLatin1(c.line))) << c.line;
  }
  setup.SaveSetup(Path());
  TAleSetup again(FailOnError);
  again.LoadSetup(Path(), QString());
  ASSERT_EQ(again.GetOtherCallCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(again.OtherCall(i).Call, QString::fromLatin1(cases[i].call));
    EXPECT_EQ(again.OtherCall(i).intTT, cases[i].tt);
    EXPECT_EQ(again.OtherCall(i).intWRT, cases[i].wrt);
  }
  EXPECT_EQ(again.OwnCall(2), QStringLiteral("A%1B"));
}

TEST_F(AleTransfer, DeInitialisation) {
  access.DeInitialAle(Out(), Wait());
  EXPECT_TRUE(sent.isEmpty());
  setup.bolAleOff = true;
  for (int i = 0; i < 6; ++i) access.DeInitialAle(Out(), Wait());
  EXPECT_EQ(sent, (QStringList{"ale mode 0", "ale mode 0", "ale mode 0", "ale mode 0", "ale mode 0", "wait 200",
                               "ale mode 0"}));
}

// Neither the output nor the pauses have a stand-in: without either,
// nothing leaves and nothing waits.
TEST_F(AleTransfer, WithoutOutputOrWaitNothingIsSent) {
  struct Case {
    const char* name;
    bool out;
    bool wait;
    QString error;
  };
  const Case cases[] = {
      {"no output", false, true, QStringLiteral("Error: AleTermOut not assigned!")},
      {"no wait", true, false, QStringLiteral("Error: AleWait not assigned!")},
      {"neither", false, false, QStringLiteral("Error: AleTermOut not assigned!")},
  };
  setup.bolAleOff = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors.clear();
    const TAleTermOut out = c.out ? Out() : TAleTermOut();
    const TAleWait wait = c.wait ? Wait() : TAleWait();
    access.InitialAle({}, true, out, wait);
    access.DeInitialAle(out, wait);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(errors, (QStringList{c.error, c.error}));
    EXPECT_EQ(access.LinesSincePause(), 0);
  }
}

TEST_F(AleTransfer, AdvancedLinesAreSentTrimmedWithoutComments) {
  setup.AdvLines = QStringList{QStringLiteral("  Ale Dwell 3  "), QStringLiteral(";ale mode 1"), QString()};
  access.InitialAle({}, true, Out(), Wait());
  EXPECT_TRUE(sent.contains(QStringLiteral("Ale Dwell 3")));
  EXPECT_FALSE(sent.contains(QStringLiteral(";ale mode 1")));
  EXPECT_FALSE(sent.contains(QString()));
}

TEST_F(AleTransfer, AccessReadsAndRecordsThroughTheFile) {
  WriteFile("[SETUP]\r\nSAP=1\r\nID=300\r\n[TRX]\r\nTyp=11\r\n");
  IAleSetupAccess& a = access;
  a.LoadSetup(Path(), QStringLiteral("ME"));
  EXPECT_EQ(a.AleSetupId(), 300);
  EXPECT_TRUE(a.AleSap());
  EXPECT_EQ(a.TrxTypIndex(), 11);
  EXPECT_EQ(a.GetUsedAleTrx(), QByteArray("R&S (0) XK-2000/XK-2100"));
  a.SaveSetupId(Path(), 301);
  EXPECT_EQ(ReadFile(), QByteArray("[SETUP]\r\nSAP=1\r\nID=301\r\n[TRX]\r\nTyp=11\r\n"));
  EXPECT_EQ(a.AleSetupId(), 301);
}

}  // namespace
