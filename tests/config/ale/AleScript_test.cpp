// The ALE script: its generated layout, the parser's cases and the round
// trips between settings_ale.ini, the model and the script.
#include "config/ale/AleScript.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

#include "AleFixture.h"
#include "config/ale/AleSetup.h"
#include "support/QtPrinters.h"

namespace {

using AleScript = AleFixture;

// For i = 11 the channel line reads "ale ch 11 8500000". {ALE-INI} appears twice, once for the
// tables and once for the switches. The advanced section keeps its marker even with no lines.
// Radio row 4 with baud index 4 and address 0x70 gives "trx it 2" and "trx ty i 19200 112", where
// 112 is 0x70.
QStringList ReferenceScript() {
  QStringList l{"{ALE-PRG-CTRL}", "ale mode 0", "ale restart", "", "{ALE-INI}"};
  for (int i = 0; i < 12; ++i) l << QStringLiteral("ale ch %1 %2").arg(i).arg(3000000 + i * 500000);
  l << "ale own 0 DL1ABC" << "ale own 4 DL1XYZ" << "ale my DL1XYZ" << "ale other + OE3AAA"
    << "ale other + OK2BBB 0 500" << "ale other + HB9CCC 60 1200" << "ale net ALPHA DL1XYZ @@@ OK2BBB"
    << "" << "{ALE-INI-TRX}" << "trx it 2" << "trx ty i 19200 112" << "" << "{ALE-INI-ADV}" << ""
    << "{ALE-INI}" << "ale sound 1" << "ale scan 0" << "ale mode 1" << "" << "{ALE-DEINI}";
  return l;
}

TEST_F(AleScript, ReferenceSetupGivesItsScript) {
  FillReference(setup);
  // The comparison is exact, so the order of sections, their blank separator lines and every
  // marker all matter.
  EXPECT_EQ(SetupToScript(setup), ReferenceScript());
}

TEST_F(AleScript, OptionalLinesAppearWhenTheirValuesSaySo) {
  // A channel with a group other than the reference group 1 gets a second line, "ale ch 3 g 5",
  // after its frequency line.
  setup.SetAleChannel(3, 7000000, 5);
  setup.SetGroup(12);
  setup.SetTrxTyp(20);
  setup.intTrxBaud = 3;
  setup.intTrxVfo = 1;
  // A TAB typed in the Advanced tab stays in its line; a line with another
  // control character or a character the modem line cannot carry (which
  // neither the tab, the file nor a script lets in) is not sent.
  setup.AdvLines = QStringList{QStringLiteral("  ale foo 1  "), QStringLiteral("; not sent"), QStringLiteral("   "),
                               QStringLiteral("Ale Bar"), QStringLiteral("\tale\tx 1\t"), QStringLiteral("ale \u0141"),
                               QStringLiteral("ale y\x1b") + QStringLiteral("ale mode 1")};
  // With bolAleOff set, the switch lines carry 0 and a line "ale mode 0" appears under
  // {ALE-DEINI}. Without it, that section stays empty, as in the reference script.
  setup.bolAleOff = true;
  // Among the advanced lines, the outer blanks and tabs are trimmed, but the inner tab of "ale\tx
  // 1" stays. The comment line, the blank line and the two unsendable lines are dropped, and "Ale
  // Bar" keeps its capitals on output.
  const QStringList s = SetupToScript(setup);
  const QStringList expected{"{ALE-PRG-CTRL}", "ale mode 0", "ale restart", "", "{ALE-INI}", "ale ch 3 7000000",
                             "ale ch 3 g 5", "ale my", "ale group 12", "", "{ALE-INI-TRX}", "trx kt 1", "trx yt 7",
                             "trx ty k 9600 b ttl", "", "{ALE-INI-ADV}", "ale foo 1", "Ale Bar", "ale\tx 1", "", "{ALE-INI}",
                             "ale sound 0", "ale scan 0", "ale mode 0", "", "{ALE-DEINI}", "ale mode 0"};
  EXPECT_EQ(s, expected);
}

// ---- parser ----

struct ParseCase {
  const char* name;
  QStringList lines;
  // Runs against the setup after parsing. It may use ASSERT, which only ends this lambda and not
  // the whole loop.
  std::function<void(const TAleSetup&)> check;
  // Messages expected from this case's lines; the loop compares them as one newline-joined report.
  QStringList errors;
};

// An advanced section of `count` lines "ale x 0", "ale x 1", ...
QStringList AdvancedScript(int count) {
  // The list starts with the advanced marker, so every following line belongs to that section
  // without an {ALE-INI} line. With count = kAleAdvLinesMax the last line is "ale x 4095".
  QStringList lines{QStringLiteral("{ALE-INI-ADV}")};
  for (int i = 0; i < count; ++i) lines << QStringLiteral("ale x %1").arg(i);
  return lines;
}

TEST_F(AleScript, ParserCases) {
  const QString ini = QStringLiteral("{ALE-INI}");
  const ParseCase cases[] = {
      {"as many advanced lines as the setup holds", AdvancedScript(kAleAdvLinesMax),
       [](const TAleSetup& s) {
         // A script of exactly the maximum is taken whole, and the "old" line set by the loop is
         // gone.
         ASSERT_EQ(s.AdvLines.size(), kAleAdvLinesMax);
         EXPECT_EQ(s.AdvLines.last(), QStringLiteral("ale x 4095"));
       },
       {}},
      // Every line the setup holds must load back from the file it is saved in.
      {"advanced lines beyond the limit are left out, said once", AdvancedScript(kAleAdvLinesMax + 2),
       [](const TAleSetup& s) {
         // The first 4096 lines are kept and the two beyond them are dropped.
         ASSERT_EQ(s.AdvLines.size(), kAleAdvLinesMax);
         EXPECT_EQ(s.AdvLines.last(), QStringLiteral("ale x 4095"));
       },
       {"No more than 4096 Advanced lines accepted!"}},
      {"frequency and group on one line change nothing",
       {ini, "ALE CH 5 7000000 G 2"},
       [](const TAleSetup& s) { EXPECT_EQ(s.AleChannel(5).intFreq, 0); },
       {}},
      {"a group without value sets frequency 0 and group 1",
       {ini, "ale ch 5 7000", "ale ch 5 g 9", "ale ch 5 g"},
       [](const TAleSetup& s) {
         // The bare "ale ch 5 g" resets the whole channel: it overrides both the earlier frequency
         // 7000 and the group 9.
         EXPECT_EQ(s.AleChannel(5).intFreq, 0);
         EXPECT_EQ(s.AleChannel(5).bytGroupId, 1);
       },
       {}},
      {"channel with its group",
       {ini, "ale ch 3 7000000", "ale ch 3 g 5", "ale ch 4 8000000 ", "ale ch 4 g x"},
       [](const TAleSetup& s) {
         EXPECT_EQ(s.AleChannel(3).intFreq, 7000000);
         EXPECT_EQ(s.AleChannel(3).bytGroupId, 5);
         // "g x" is not a number, so channel 4 falls back to group 1.
         EXPECT_EQ(s.AleChannel(4).bytGroupId, 1);
       },
       {}},
      {"group ids outside 0..255 become 1, never wrap",
       {ini, "ale ch 3 g 300", "ale ch 4 g -1"},
       [](const TAleSetup& s) {
         // 300 does not wrap to 44 and -1 does not wrap to 255; both bad ids give the single
         // message listed.
         EXPECT_EQ(s.AleChannel(3).bytGroupId, 1);
         EXPECT_EQ(s.AleChannel(4).bytGroupId, 1);
       },
       {"Channel Group ID out of range and set to 1 now!"}},
      {"channels out of range",
       {ini, "ale ch 100 7000", "ale ch x 7000", "ale ch 5 99999999999"},
       [](const TAleSetup& s) { EXPECT_EQ(s.AleChannel(5).intFreq, 0); },
       {"Channel number 100 out of range (0..99)!", "Channel number -1 out of range (0..99)!"}},
      {"switches are on only for exactly 1",
       {ini, "ale sound 1", "ale scan 1 ", "ALE MODE 2"},
       [](const TAleSetup& s) {
         // The trailing blank after "1" does not stop the scan switch from turning on.
         EXPECT_TRUE(s.bolAleSounding);
         EXPECT_TRUE(s.bolAleScanOn);
         // bolAleOn starts true in the loop, so "ALE MODE 2" is read despite its capitals and
         // turns the switch off.
         EXPECT_FALSE(s.bolAleOn);
       },
       {}},
      {"a commented switch line still counts",
       {ini, "; ale mode 1"},
       [](const TAleSetup& s) { EXPECT_FALSE(s.bolAleOn); },
       {}},
      {"group line", {ini, "ale group 7"}, [](const TAleSetup& s) { EXPECT_EQ(s.Group(), 7); }, {}},
      {"group line out of range", {ini, "ale group 7", "ale group 256"},
       [](const TAleSetup& s) { EXPECT_EQ(s.Group(), 1); }, {}},
      {"group line not a number", {ini, "ale group 7", "ale group x"},
       [](const TAleSetup& s) { EXPECT_EQ(s.Group(), 1); }, {}},
      {"other calls",
       {ini, "ale other + oe3aaa 0 500", "ale other + B 30", "ale other + C 30 40 50", "ale other D",
        "ale other +", "ale other + OE3AAA"},
       [](const TAleSetup& s) {
         // Only oe3aaa, B and C are taken. "ale other D" lacks the "+", "ale other +" lacks a
         // call, and the second OE3AAA is refused as a duplicate without touching the first
         // entry's 500.
         EXPECT_EQ(s.GetOtherCallCount(), 3);
         EXPECT_EQ(s.OtherCall(0).Call, QStringLiteral("OE3AAA"));
         EXPECT_EQ(s.OtherCall(0).intWRT, 500);
         EXPECT_EQ(s.OtherCall(1).intTT, 30);
         // With one number, B gets only its first time. C's three numbers also leave the second
         // time at 0.
         EXPECT_EQ(s.OtherCall(1).intWRT, 0);
         EXPECT_EQ(s.OtherCall(2).intTT, 30);
         EXPECT_EQ(s.OtherCall(2).intWRT, 0);
       },
       {}},
      {"own calls and MyCall",
       {ini, "ale own 3 dl1abc", "ale own x AB", "ale own 25 AB", "ale own 4", "ale my dl1abc"},
       [](const TAleSetup& s) {
         // "ale own x" is reported as index -1. "ale own 4" without a call adds nothing. "ale my
         // dl1abc" finds the own call regardless of case.
         EXPECT_EQ(s.MyCallItems(), QStringList{QStringLiteral("DL1ABC")});
         EXPECT_EQ(s.GetSelectedMyCall(), QStringLiteral("DL1ABC"));
       },
       {"Own Call index -1 out of range (0..19)!", "Own Call index 25 out of range (0..19)!"}},
      {"an own call is one word, so a keyword behind it is read once only",
       {ini, "ale other + A", "ale own 1 ale net A", "ale own 2  DL1ABC ; portable"},
       [](const TAleSetup& s) {
         // Only the first word after the index is the call, upper-cased. The "net A" behind it is
         // then read by the net keyword in the same line.
         EXPECT_EQ(s.OwnCall(1), QStringLiteral("ALE"));
         // The doubled blank and the "; portable" comment after the call do not end up in it.
         EXPECT_EQ(s.OwnCall(2), QStringLiteral("DL1ABC"));
         // The line also names a net, as any line with the keyword does;
         // the setup's own script reads back as itself (the radio lines
         // aside, which a script does not set).
         EXPECT_EQ(s.GetAleNetName(0), QStringLiteral("1"));
         // Only "ale " lines are compared, because the trx lines of the script are never read back
         // into a setup.
         const auto aleLines = [](const TAleSetup& setup) {
           return SetupToScript(setup).filter(QRegularExpression(QStringLiteral("^ale ")));
         };
         // FailOnError makes any message raised while parsing the generated script fail the test.
         TAleSetup again(FailOnError);
         ScriptToSetup(again, SetupToScript(s));
         EXPECT_EQ(aleLines(again), aleLines(s));
       },
       {}},
      {"MyCall that is no own call", {ini, "ale own 3 A", "ale my B"},
       [](const TAleSetup& s) { EXPECT_EQ(s.GetSelectedMyCall(), QString()); }, {}},
      {"nets fill 0, 1, 2; a fourth is noted once",
       {ini, "ale own 0 ME", "ale my ME", "ale other + X", "ale net one ME", "ale net two @@@ X NOBODY",
        "ale net three X", "ale net four X", "ale net five X"},
       [](const TAleSetup& s) {
         EXPECT_EQ(s.BuildNetDefinition(0), QStringLiteral("ONE ME"));  // only the own call
         // NOBODY is neither an own nor an other call, so it is dropped while the @@@ slot stays
         // in place.
         EXPECT_EQ(s.BuildNetDefinition(1), QStringLiteral("TWO @@@ X"));
         EXPECT_EQ(s.BuildNetDefinition(2), QStringLiteral("THREE X"));
         // Only three nets are held, so "four" and "five" go nowhere, and both lines together give
         // one message.
         EXPECT_EQ(s.GetAleNetName(3), QString());
       },
       {"No more than 3 ALE nets accepted, further ALE NET lines ignored!"}},
      {"nets not in the script keep their names",
       {ini},
       [](const TAleSetup& s) {
         // With no net line in the script, each slot keeps its name (ALPHA from the reference,
         // Net1 by default) but loses its members.
         EXPECT_EQ(s.GetAleNetName(0), QStringLiteral("ALPHA"));
         EXPECT_EQ(s.GetAleNetName(1), QStringLiteral("Net1"));
         EXPECT_EQ(s.NetMember(0, 0), QString());
       },
       {}},
      {"a net line goes back to the net of its name, members named later included",
       {ini, "ale net net2 Y", "ale net ALPHA ME", "ale net NEW Y", "ale own 0 ME", "ale my ME", "ale other + Y"},
       [](const TAleSetup& s) {
         // Members are checked after the whole script is read. ME and Y are named after the net
         // lines and still count, and "net2" finds the slot named Net2 regardless of case.
         EXPECT_EQ(s.BuildNetDefinition(0), QStringLiteral("ALPHA ME"));
         // NEW matches no existing name, so it takes the one slot left free, slot 1.
         EXPECT_EQ(s.BuildNetDefinition(1), QStringLiteral("NEW Y"));
         EXPECT_EQ(s.BuildNetDefinition(2), QStringLiteral("Net2 Y"));  // its spelling kept
       },
       {}},
      {"net lines that share a name keep their order, also when read again elsewhere",
       {ini, "ale own 0 ME", "ale my ME", "ale other + X", "ale other + Y", "ale net NET1 X", "ale net NET1 Y"},
       [](const TAleSetup& s) {
         // The first NET1 line goes to slot 0, replacing ALPHA and bringing its own spelling. The
         // second goes to slot 1, where Net1 already stood.
         EXPECT_EQ(s.BuildNetDefinition(0), QStringLiteral("NET1 X"));
         EXPECT_EQ(s.BuildNetDefinition(1), QStringLiteral("Net1 Y"));  // the net's own spelling
         // A fresh setup has none of these names, yet the regenerated net lines must come out in
         // the same order.
         TAleSetup fresh(FailOnError);
         ScriptToSetup(fresh, SetupToScript(s));
         const auto nets = [](const TAleSetup& setup) {
           return SetupToScript(setup).filter(QRegularExpression(QStringLiteral("^ale net ")));
         };
         EXPECT_EQ(nets(fresh), nets(s));
       },
       {}},
      {"a net line without a name is refused",
       {ini, "ale own 0 ME", "ale my ME", "ale other + X", "ale net  X", "ale net @@@ X", "ale net K X"},
       [](const TAleSetup& s) {
         // The doubled blank leaves "ale net  X" with an empty name, and "@@@" cannot serve as a
         // name. Only "K X" is taken, into slot 0.
         EXPECT_EQ(s.BuildNetDefinition(0), QStringLiteral("K X"));
         EXPECT_EQ(s.GetAleNetName(1), QStringLiteral("Net1"));
         EXPECT_EQ(s.GetAleNetName(2), QStringLiteral("Net2"));
         for (int net = 1; net < 3; ++net) EXPECT_EQ(s.BuildNetDefinition(net), QString());
       },
       {"ALE NET line without a net name ignored: ale net  X",
        "ALE NET line without a net name ignored: ale net @@@ X"}},
      {"a later MyCall line takes the MyCall out of the net that named it",
       {ini, "ale own 0 OE3AAA", "ale my OE3AAA", "ale net T OE3AAA", "ale my A"},
       [](const TAleSetup& s) {
         // A is no own call, so the later "ale my A" leaves MyCall empty rather than keeping
         // OE3AAA.
         EXPECT_EQ(s.GetSelectedMyCall(), QString());
         EXPECT_EQ(s.GetAleNetName(0), QStringLiteral("T"));
         // The net keeps its name T but loses OE3AAA, which stood there as the MyCall.
         EXPECT_EQ(s.NetMember(0, 0), QString());
         // No net goes to the modem, none without its MyCall.
         for (const QString& line : SetupToScript(s)) EXPECT_FALSE(line.startsWith(QStringLiteral("ale net"))) << line.toStdString();
       },
       {}},
      {"lines with control characters are refused, wherever they stand",
       {ini, "ale own 0 ME", "ale my ME", QStringLiteral("ale other + OWN") + QChar(0) + QStringLiteral(" 0"),
        QStringLiteral("ale own 1 A\x1b") + QStringLiteral("ale mode 1"), QStringLiteral("ale other + B\x7f"),
        QStringLiteral("ale net N ME\tX"), QStringLiteral("\x1b") + QStringLiteral("ale other + C\r"),
        "{ALE-INI-ADV}", QStringLiteral("ale dwell\x1b") + QStringLiteral("ale mode 1"), "ale y 1", "{ALE-DEINI}",
        QStringLiteral("ale mode\x01 1")},
       [](const TAleSetup& s) {
         // The whole own-call line is refused, so the "ale mode 1" hidden behind the ESC changes
         // nothing either.
         EXPECT_EQ(s.OwnCall(1), QString());
         EXPECT_EQ(s.GetOtherCallCount(), 1);
         // The ESC before the line and the CR after it stand outside the text and are trimmed. A
         // NUL, DEL or TAB inside a line refuses the line, and the message shows the character as
         // <hex>.
         EXPECT_EQ(s.OtherCall(0).Call, QStringLiteral("C"));  // control characters around a line are trimmed
         EXPECT_EQ(s.NetMember(0, 0), QString());
         // The advanced section replaces "old". Its ESC line is refused, so only "ale y 1"
         // remains.
         EXPECT_EQ(s.AdvLines, QStringList{QStringLiteral("ale y 1")});
         EXPECT_TRUE(s.bolAleOff);  // as it was
       },
       {"ALE script line with a control character ignored: ale other + OWN<00> 0",
        "ALE script line with a control character ignored: ale own 1 A<1B>ale mode 1",
        "ALE script line with a control character ignored: ale other + B<7F>",
        "ALE script line with a control character ignored: ale net N ME<09>X",
        "ALE script line with a control character ignored: ale dwell<1B>ale mode 1",
        "ALE script line with a control character ignored: ale mode<01> 1"}},
      {"lines with characters Windows-1252 cannot hold are refused",
       {ini, QStringLiteral("ale own 0 ME\u0141"), QStringLiteral("ale other + X\u0141 10 20"),
        QStringLiteral("ale other + Y\u20ac"), "{ALE-INI-ADV}", QStringLiteral("ale z \u4e00")},
       [](const TAleSetup& s) {
         EXPECT_EQ(s.MyCallItems(), QStringList{});
         EXPECT_EQ(s.GetOtherCallCount(), 1);
         EXPECT_EQ(s.OtherCall(0).Call, QStringLiteral("Y\u20ac"));  // the euro sign is one of them
         // The only advanced line is refused, and the "old" line does not come back either.
         EXPECT_TRUE(s.AdvLines.isEmpty());
       },
       {QStringLiteral("ALE script line with a character Windows-1252 cannot hold ignored: ale own 0 ME\u0141"),
        QStringLiteral("ALE script line with a character Windows-1252 cannot hold ignored: ale other + X\u0141 10 20"),
        QStringLiteral("ALE script line with a character Windows-1252 cannot hold ignored: ale z \u4e00")}},
      {"lines outside {ALE-INI} set nothing",
       {"ale ch 1 7000", "{ALE-PRG-CTRL}", "ale ch 2 7000", "{ALE-INI-TRX}", "ale ch 3 7000", "trx it 2"},
       [](const TAleSetup& s) {
         // Lines before any marker, or under {ALE-PRG-CTRL} and {ALE-INI-TRX}, set no channel.
         for (int i = 1; i <= 3; ++i) EXPECT_EQ(s.AleChannel(i).intFreq, 0);
         EXPECT_EQ(s.TrxTyp(), 8);  // radio settings are never read back
       },
       {}},
      {"advanced lines keep their TABs; no other line takes one",
       {ini, "ale own 0 ME", "ale my ME", "ale other + A\tB", "{ALE-INI-ADV}", "Ale\tText 1", "\tale x\t2\t"},
       [](const TAleSetup& s) {
         // A TAB in an other-call line refuses that line, as reported below.
         EXPECT_EQ(s.GetOtherCallCount(), 0);
         // Advanced lines are lower-cased and keep their inner tab; the tabs around "ale x\t2" are
         // trimmed away.
         EXPECT_EQ(s.AdvLines, (QStringList{QStringLiteral("ale\ttext 1"), QStringLiteral("ale x\t2")}));
       },
       {"ALE script line with a control character ignored: ale other + A<09>B"}},
      {"advanced lines come back lower case, empty ones dropped",
       {"{ALE-INI-ADV}", "Ale Foo 1", "", "  ", "{ale-ini-adv}", "; Note"},
       [](const TAleSetup& s) {
         // The empty and blank lines are dropped, and the lower-case marker does not come back as
         // a line. The comment "; Note" is kept, lower-cased, although the generator never sends
         // such a line.
         EXPECT_EQ(s.AdvLines, (QStringList{QStringLiteral("ale foo 1"), QStringLiteral("; note")}));
       },
       {}},
      {"de-initialisation section", {"{ALE-DEINI}", "ale mode 1"},
       [](const TAleSetup& s) { EXPECT_FALSE(s.bolAleOff); }, {}},
      {"de-initialisation with ale mode 0", {"{ALE-DEINI}", "ale mode 0"},
       [](const TAleSetup& s) { EXPECT_TRUE(s.bolAleOff); }, {}},
      {"de-initialisation with another value stops ALE mode on exit", {"{ALE-DEINI}", "ale mode 2"},
       [](const TAleSetup& s) { EXPECT_TRUE(s.bolAleOff); }, {}},
      {"de-initialisation with no number stops ALE mode on exit", {"{ALE-DEINI}", "ale mode x"},
       [](const TAleSetup& s) { EXPECT_TRUE(s.bolAleOff); }, {}},
      {"no de-initialisation section leaves the switch", {ini, "ale mode 1"},
       [](const TAleSetup& s) {
         // Without a {ALE-DEINI} section the exit switch keeps its earlier value true.
         EXPECT_TRUE(s.bolAleOff);
         EXPECT_TRUE(s.bolAleOn);
       },
       {}},
  };
  // Each case starts from the reference with radio type 8, both mode switches on and one advanced
  // line "old". From that start a case can show what a script resets and what it leaves alone.
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList got;
    // Messages are collected per case, so one case's errors never leak into the next.
    TAleSetup s([&](const QString& m) { got << m; });
    FillReference(s);
    s.SetTrxTyp(8);
    s.bolAleOff = true;
    s.bolAleOn = true;
    s.AdvLines = QStringList{QStringLiteral("old")};
    ScriptToSetup(s, c.lines);
    c.check(s);
    // The bad lines of one script come in one report.
    if (c.errors.isEmpty())
      EXPECT_TRUE(got.isEmpty()) << got.join(QLatin1Char('|')).toStdString();
    else
      EXPECT_EQ(got, QStringList{c.errors.join(QLatin1Char('\n'))});
  }
}

// An empty script still empties channels, own calls and other calls. Radio type 4, the scan switch
// and the mode switch stay as set.
TEST_F(AleScript, ParsingClearsTheTablesButNotTheRadio) {
  FillReference(setup);
  setup.bolAleScanOn = true;
  ScriptToSetup(setup, {});
  EXPECT_EQ(setup.AleChannel(0).intFreq, 0);
  EXPECT_TRUE(setup.MyCallItems().isEmpty());
  EXPECT_EQ(setup.GetOtherCallCount(), 0);
  EXPECT_EQ(setup.TrxTyp(), 4);
  EXPECT_TRUE(setup.bolAleScanOn);
  EXPECT_TRUE(setup.bolAleOn);
}

// ---- round trips ----

const QByteArray kCanonicalFile =
    "[SETUP]\r\nSAP=0\r\n\r\n"
    "[PARA]\r\nAleOn=1\r\nAleScanOn=1\r\nAleSounding=0\r\nAleOff=1\r\n"
    "ChnPos_0=0\r\nChnFre_0=3596000\r\n"
    "ChnPos_1=7\r\nChnFre_1=7049500\r\nChnGrpId_1=5\r\n"
    "ChnPos_2=99\r\nChnFre_2=28000000\r\nChnGrpId_2=0\r\n"
    "ChnCnt=3\r\n"
    "OthCnt=3\r\nOthCall_0=OE3AAA\r\nOthCall_1=OK2BBB\r\nOthCallWrt_1=500\r\n"
    "OthCall_2=HB9CCC\r\nOthCallTt_2=60\r\nOthCallWrt_2=20000\r\n"
    "OwnPos_0=2\r\nOwnCall_0=DL1ABC\r\nOwnPos_1=19\r\nOwnCall_1=DL1XYZ\r\nOwnCnt=2\r\n"
    "MyCall=DL1XYZ\r\nGroup=0\r\n"
    "NetCnt=2\r\nNetPara_0=ALPHA DL1XYZ\r\nNetPara_1=GAMMA @@@ @@@ HB9CCC OE3AAA\r\nNetPara_2=\r\n"
    "AdvCnt=2\r\nAdvLine_0=ale dwell 3\r\nAdvLine_1=ale tune 1 2\r\n"
    "\r\n[TRX]\r\nTyp=20\r\nBaud=5\r\nCiv=112\r\nVfo=1\r\nLevel=0\r\n";

// A file goes to the model, then to a script, then is parsed into a second setup. The new setup
// must yield the very same bytes.
TEST_F(AleScript, FileModelScriptParseGivesTheSameFile) {
  WriteFile(kCanonicalFile);
  setup.LoadSetup(Path(), QStringLiteral("UNUSED"));
  const QStringList script = SetupToScript(setup);
  TAleSetup parsed(setup.OnError);
  // none.ini does not exist, so the parsed setup starts from defaults. The radio values are copied
  // by hand because the script does not carry them.
  parsed.LoadSetup(Path(QStringLiteral("none.ini")), QString());  // radio settings are not in the script
  parsed.SetTrxTyp(setup.TrxTyp());
  parsed.intTrxBaud = setup.intTrxBaud;
  parsed.intTrxVfo = setup.intTrxVfo;
  ScriptToSetup(parsed, script);
  EXPECT_EQ(parsed.SetupFileBytes(), kCanonicalFile);
  parsed.SaveSetup(Path(QStringLiteral("again.ini")));
  // Saving to disk must give the same bytes as SetupFileBytes returned in memory.
  EXPECT_EQ(ReadFile(QStringLiteral("again.ini")), kCanonicalFile);
  // The parsed setup shares the fixture's handler, so errors from either setup show here.
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
}

TEST_F(AleScript, GenerateParseGenerateIsStable) {
  // Lower-case calls and names, comments, a channel with a group but no
  // frequency, a net member that may not join: what the parser changes,
  // it changes once.
  setup.SetOwnCall(1, QStringLiteral("dl1abc"));
  setup.SetOwnCall(5, QStringLiteral("dl1xyz"));
  setup.SelectMyCall(QStringLiteral("dl1abc"));
  setup.SetGroup(200);
  setup.SetAleChannel(4, 0, 9);
  setup.SetAleChannel(5, 5000000, 255);
  setup.AddOtherCall(QStringLiteral("oe3aaa"), 15, 0);
  setup.ParseNetDefinition(0, QStringLiteral("low oe3aaa @@@ dl1abc"));
  setup.ParseNetDefinition(2, QStringLiteral("third @@@ @@@ oe3aaa"));
  // The comment and the empty string are never sent, and "  Ale X 1  " comes back trimmed as "ale
  // x 1".
  setup.AdvLines = QStringList{QStringLiteral("; comment"), QStringLiteral("  Ale X 1  "), QString()};
  setup.SetTrxTyp(9);
  setup.bolAleOff = true;
  setup.bolAleSounding = true;

  // The first parse may still change the setup, through upper-cased calls and trimmed advanced
  // lines. From the second script on, output and input must agree.
  const QStringList first = SetupToScript(setup);
  ScriptToSetup(setup, first);
  const QStringList second = SetupToScript(setup);
  ScriptToSetup(setup, second);
  EXPECT_EQ(SetupToScript(setup), second);
  // The net keeps the spelling of its name; its members come back upper case.
  EXPECT_TRUE(second.contains(QStringLiteral("ale net low OE3AAA @@@ DL1ABC")));
  EXPECT_TRUE(second.contains(QStringLiteral("ale x 1")));
  // Parsing the first script neither adds nor removes a line; it only changes spellings.
  EXPECT_EQ(first.size(), second.size());
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
}

// Everything the script carries comes back as it was: the file's keys, and
// the names of the nets the file holds no definition for.
QByteArray Snapshot(const TAleSetup& s) {
  QByteArray b = s.SetupFileBytes();
  // The "\nname " prefix keeps the net names apart from the file bytes in front of them.
  for (int net = 0; net < kAleNetsShown; ++net) b += "\nname " + s.GetAleNetName(net).toUtf8();
  return b;
}

TEST_F(AleScript, ScriptOfASetupParsesBackIntoTheSameSetup) {
  const struct {
    const char* name;
    std::function<void(TAleSetup&)> fill;
  } cases[] = {
      {"nothing set", [](TAleSetup&) {}},
      {"reference", [](TAleSetup& s) { AleFixture::FillReference(s); }},
      {"net in the middle tab only, first names",
       [](TAleSetup& s) {
         AleFixture::FillReference(s);
         s.ClearAleNets();
         // Slot 1 gets one member in its third position under its default name, with the other
         // slots empty.
         s.SetNetMember(1, 2, QStringLiteral("OE3AAA"));
       }},
      {"nets in the outer tabs, a named one without members between",
       [](TAleSetup& s) {
         AleFixture::FillReference(s);
         s.ClearAleNets();
         s.ParseNetDefinition(0, QStringLiteral("Alpha OE3AAA"));
         // BRAVO has a name and no members, so only a name sits between two defined nets.
         s.SetAleNetName(1, QStringLiteral("BRAVO"));
         s.ParseNetDefinition(2, QStringLiteral("CHARLIE @@@ HB9CCC DL1XYZ"));
       }},
      {"nets with the same name",
       [](TAleSetup& s) {
         AleFixture::FillReference(s);
         // Slots 0 and 1 both carry the name ALPHA and must come back to their own slots.
         s.ParseNetDefinition(1, QStringLiteral("ALPHA HB9CCC"));
       }},
      {"a net without members before a net of the same name",
       [](TAleSetup& s) {
         AleFixture::FillReference(s);
         s.ClearAleNets();
         s.SetAleNetName(0, QStringLiteral("N"));
         s.ParseNetDefinition(1, QStringLiteral("NY OE3AAA"));
         // The memberless N in slot 0 and the defined N in slot 2 must not trade places when the
         // script is read back.
         s.ParseNetDefinition(2, QStringLiteral("N OE3AAA"));
       }},
      {"switches, groups, times and an empty MyCall",
       [](TAleSetup& s) {
         s.SetAleChannel(0, 1800000, 0);
         // Channel 0 with group 0 and channel 99 with group 255 are the ends of both ranges.
         s.SetAleChannel(99, 29000000, 255);
         s.SetOwnCall(19, QStringLiteral("DL1ABC"));
         s.SetGroup(0);
         // A call containing "%2" must come back literally. A time of 20000 must survive as it
         // stands.
         s.AddOtherCall(QStringLiteral("X%2"), 10, 20);
         s.AddOtherCall(QStringLiteral("Y"), 0, 20000);
         s.AdvLines = QStringList{QStringLiteral("ale dwell 3")};
         s.bolAleOn = s.bolAleScanOn = s.bolAleSounding = s.bolAleOff = true;
         s.SetTrxTyp(4);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh setup that reports to the fixture's error list, which is checked once
    // after all cases.
    TAleSetup given(setup.OnError);
    c.fill(given);
    const QByteArray before = Snapshot(given);
    ScriptToSetup(given, SetupToScript(given));
    EXPECT_EQ(Snapshot(given), before);
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
}

}  // namespace
