// settings_ale.ini: what SaveSetup writes, what LoadSetup makes of good and
// hostile files, and SaveSetupId's change of two values in place.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

#include "AleFixture.h"
#include "config/ale/AleScript.h"
#include "config/ale/AleSetup.h"
#include "platform/IniFile.h"
#include "platform/Platform.h"
#include "support/QtPrinters.h"
#include "support/ReadOnlyDir.h"

namespace {

using AleFile = AleFixture;

// A setup that uses every optional key and leaves some out.
void FillSmall(TAleSetup& s) {
  // Channels are saved in slot order as numbered entries whose ChnPos gives the slot. Slots 3, 20
  // and 21 become entries 0 to 2, and slot 10, at frequency 0, is skipped, so ChnCnt=3.
  s.SetAleChannel(3, 7000000, 5);
  s.SetAleChannel(10, 0, 7);  // not in use: not saved
  s.SetAleChannel(20, 14000000, 0);
  // Group id 1 is the one left out of the file: slot 21 gets no ChnGrpId_2, while group 0 at slot
  // 20 is written as ChnGrpId_1=0.
  s.SetAleChannel(21, 10000, 1);
  s.SetOwnCall(3, QStringLiteral("AA1AA"));
  s.SetOwnCall(7, QStringLiteral("BB2BB"));
  s.SelectMyCall(QStringLiteral("BB2BB"));
  s.SetGroup(9);
  // A time of 0 is not written. X1 gets only OthCall_0, and Y2 adds OthCallTt_1=30.
  s.AddOtherCall(QStringLiteral("X1"), 0, 0);
  s.AddOtherCall(QStringLiteral("Y2"), 30, 0);
  // Only net 0 gets a definition, yet nets 0 to 2 are all written (1 and 2 empty) and NetCnt=2.
  // NetCnt holds the highest net number, not a count, as NetsLoadUpToTheLastIndex shows.
  s.ParseNetDefinition(0, QStringLiteral("N0 @@@ X1"));
  // Four lines: text, a comment, an empty line and one with blanks at both ends. The last is saved
  // inside quotes so its blanks survive.
  s.AdvLines = QStringList{QStringLiteral("ale test 1"), QStringLiteral("; comment"), QString(),
                           QStringLiteral("  padded  ")};
  // The [TRX] section also gets Civ=112, which FillSmall never sets; it is the setup's own value.
  s.SetTrxTyp(13);
  s.intTrxBaud = 3;
  s.intTrxVfo = 1;
  s.intTrxLevel = 1;
  // Scanning stays on in the file because the radio type is 13. The "no radio control" case shows
  // that type 0 turns it off at load.
  s.bolAleScanOn = true;
  s.bolAleOff = true;
}

// These are the exact bytes SaveSetup writes for FillSmall, with CR LF line ends. Some count keys
// stand after their list (ChnCnt, OwnCnt) and some before it (OthCnt, NetCnt, AdvCnt). The
// comparison is byte for byte, so this order is part of what is checked.
const QByteArray kSmallFile =
    "[SETUP]\r\nSAP=0\r\n\r\n"
    "[PARA]\r\nAleOn=0\r\nAleScanOn=1\r\nAleSounding=0\r\nAleOff=1\r\n"
    "ChnPos_0=3\r\nChnFre_0=7000000\r\nChnGrpId_0=5\r\n"
    "ChnPos_1=20\r\nChnFre_1=14000000\r\nChnGrpId_1=0\r\n"
    "ChnPos_2=21\r\nChnFre_2=10000\r\n"
    "ChnCnt=3\r\n"
    "OthCnt=2\r\nOthCall_0=X1\r\nOthCall_1=Y2\r\nOthCallTt_1=30\r\n"
    "OwnPos_0=3\r\nOwnCall_0=AA1AA\r\nOwnPos_1=7\r\nOwnCall_1=BB2BB\r\nOwnCnt=2\r\n"
    "MyCall=BB2BB\r\nGroup=9\r\n"
    "NetCnt=2\r\nNetPara_0=N0 @@@ X1\r\nNetPara_1=\r\nNetPara_2=\r\n"
    "AdvCnt=4\r\nAdvLine_0=ale test 1\r\nAdvLine_1=; comment\r\nAdvLine_2=\r\nAdvLine_3=\"  padded  \"\r\n"
    "\r\n[TRX]\r\nTyp=13\r\nBaud=3\r\nCiv=112\r\nVfo=1\r\nLevel=1\r\n";

// SaveSetup writes the file whole instead of merging. The old ID, the SAP=1 and the stale [OLD]
// section are all gone. Neither worAleSetupId 4711 nor bolAleSap set true reaches the file, which
// gets SAP=0 and no ID.
TEST_F(AleFile, SaveWritesEveryKeyInItsOrder) {
  FillSmall(setup);
  setup.worAleSetupId = 4711;  // an id of an earlier transfer is not kept
  setup.bolAleSap = true;
  // The earlier file holds an ID, SAP=1 and a foreign section, so the test shows that none of them
  // survive the save.
  WriteFile("[SETUP]\r\nID=4711\r\nSAP=1\r\n[OLD]\r\nStale=1\r\n");
  setup.SaveSetup(Path());
  EXPECT_EQ(ReadFile(), kSmallFile);
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(AleFile, LoadGivesBackWhatWasSaved) {
  WriteFile(kSmallFile);
  // The modem call "UNUSED" should not appear, because the file brings its own calls. Own call
  // slot 0 therefore stays empty.
  setup.LoadSetup(Path(), QStringLiteral("UNUSED"));
  EXPECT_EQ(setup.OwnCall(3), QStringLiteral("AA1AA"));
  EXPECT_EQ(setup.OwnCall(7), QStringLiteral("BB2BB"));
  EXPECT_EQ(setup.OwnCall(0), QString());
  // Slot 10 is absent from the file, so it reads as frequency 0 with group id 1. Slot 20's stored
  // group 0 is kept and not replaced by that default.
  EXPECT_EQ(setup.AleChannel(10).intFreq, 0);
  EXPECT_EQ(setup.AleChannel(10).bytGroupId, 1);
  EXPECT_EQ(setup.AleChannel(20).bytGroupId, 0);
  ASSERT_FALSE(setup.AdvLines.isEmpty());
  EXPECT_EQ(setup.AdvLines.last(), QStringLiteral("  padded  "));
  EXPECT_EQ(setup.TrxTyp(), 13);
  EXPECT_TRUE(setup.bolAleScanOn);
  EXPECT_FALSE(setup.bolAleSap);
  EXPECT_EQ(setup.worAleSetupId, 0);
  // SetupFileBytes gives what SaveSetup would write. Matching kSmallFile means load followed by
  // save reproduces the file byte for byte.
  EXPECT_EQ(setup.SetupFileBytes(), kSmallFile);
  EXPECT_TRUE(errors.isEmpty());
}

// Advanced lines stand in the file as they were typed, TABs included, as
// files written before hold them; blanks or TABs around a line are kept
// inside quotes, which the reader takes off.
TEST_F(AleFile, AdvancedLinesWithTabsLoadAndSaveUnchanged) {
  // The line with a TAB and a blank at its ends is quoted. The other TABs stand bare inside the
  // values.
  const QByteArray file =
      "[PARA]\r\nAdvCnt=4\r\nAdvLine_0=ale text\tone\r\nAdvLine_1=;\tnote\r\n"
      "AdvLine_2=\"\tale text two \"\r\nAdvLine_3=ale\t\t3\r\n";
  WriteFile(file);
  setup.LoadSetup(Path(), QStringLiteral("ME"));
  EXPECT_EQ(setup.AdvLines, (QStringList{QStringLiteral("ale text\tone"), QStringLiteral(";\tnote"),
                                         QStringLiteral("\tale text two "), QStringLiteral("ale\t\t3")}));
  EXPECT_TRUE(setup.SetupFileBytes().contains(file.mid(file.indexOf("AdvCnt"))));
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(AleFile, LoadRefreshesEveryListOnce) {
  WriteFile(kSmallFile);
  QList<TAleSetup::TList> refreshed;
  // Every change notice is collected. Sorting takes the order of the notices out of the check, and
  // the equal length still catches a list refreshed twice.
  setup.OnChanged = [&](TAleSetup::TList l) { refreshed << l; };
  setup.LoadSetup(Path(), QString());
  std::sort(refreshed.begin(), refreshed.end());
  EXPECT_EQ(refreshed, (QList<TAleSetup::TList>{TAleSetup::TList::Channels, TAleSetup::TList::OwnCalls,
                                                TAleSetup::TList::OtherCalls, TAleSetup::TList::Nets}));
}

TEST_F(AleFile, NoFileGivesTheModemCallAsOwnCall) {
  // A missing file gives defaults: the modem call becomes own call 0 and the selected call, the
  // group is 1 and net 0 is named Net0. Loading does not create the file.
  setup.LoadSetup(Path(QStringLiteral("none.ini")), QStringLiteral("DL1ABC"));
  EXPECT_EQ(setup.OwnCall(0), QStringLiteral("DL1ABC"));
  EXPECT_EQ(setup.GetSelectedMyCall(), QStringLiteral("DL1ABC"));
  EXPECT_EQ(setup.Group(), 1);
  EXPECT_EQ(setup.GetAleNetName(0), QStringLiteral("Net0"));
  EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("none.ini"))));
}

TEST_F(AleFile, NetsLoadUpToTheLastIndex) {
  const struct {
    const char* netKeys;
    // For example 0b001: bit 0 is set, so only net 0 has X as its first member.
    int members;  // nets 0, 1, 2 as bits: which got their member
  } cases[] = {
      {"NetCnt=2\r\nNetPara_0=A X\r\nNetPara_1=B X\r\nNetPara_2=C X\r\n", 0b111},
      {"NetCnt=0\r\nNetPara_0=A X\r\nNetPara_1=B X\r\n", 0b001},
      {"NetPara_0=A X\r\nNetPara_1=B X\r\n", 0b000},
      {"NetCnt=-1\r\nNetPara_0=A X\r\n", 0b000},
  };
  for (const auto& c : cases) {
    // Each file defines the single other call X, which every NetPara names as its member.
    WriteFile(QByteArray("[PARA]\r\nOthCnt=1\r\nOthCall_0=X\r\n") + c.netKeys);
    // A new setup for each case keeps nets loaded by an earlier case from passing the check.
    TAleSetup fresh(FailOnError);
    fresh.LoadSetup(Path(), QStringLiteral("ME"));
    for (int net = 0; net < 3; ++net) {
      // With members 0b001 and net 1: (1 >> 1) & 1 is 0, so net 1 must have no member.
      const bool has = (c.members >> net & 1) != 0;
      EXPECT_EQ(fresh.NetMember(net, 0), has ? QStringLiteral("X") : QString()) << c.netKeys << net;
      // A net loaded without members keeps the name it was given at creation.
      if (!has) {
        EXPECT_EQ(fresh.GetAleNetName(net), QStringLiteral("Net%1").arg(net)) << c.netKeys;
      }
    }
  }
}

TEST_F(AleFile, LoadEmptiesNetMembersLeftInMemory) {
  setup.SetOwnCall(0, QStringLiteral("ME"));
  setup.SelectMyCall(QStringLiteral("ME"));
  setup.ParseNetDefinition(1, QStringLiteral("Net1 ME"));
  // Net 1 has the member ME only in memory. The file sets NetCnt=2 but has no NetPara keys, and
  // the check shows that loading empties the member instead of keeping it.
  WriteFile("[PARA]\r\nOwnCnt=1\r\nOwnPos_0=0\r\nOwnCall_0=ME\r\nMyCall=ME\r\nNetCnt=2\r\n");
  setup.LoadSetup(Path(), QString());
  EXPECT_EQ(setup.NetMember(1, 0), QString());
}

// ---- hostile files ----

struct HostileCase {
  const char* name;
  QByteArray file;
  // check gets the loaded setup and the messages reported during that load.
  std::function<void(const TAleSetup&, const QStringList& errors)> check;
};

// Each copy has every "%" replaced by its index, so ("OthCall_%=C%\r\n", 2) gives
// "OthCall_0=C0\r\nOthCall_1=C1\r\n". A new QByteArray per copy keeps replace from changing the
// pattern.
QByteArray Repeat(const char* pattern, int count) {
  QByteArray out;
  for (int i = 0; i < count; ++i) out += QByteArray(pattern).replace("%", QByteArray::number(i));
  return out;
}

// A net saved without its name (" OE3AAA", as a faulty writer left it)
// keeps its members under the name the net has; it is saved with it.
TEST_F(AleFile, NetWithoutItsNameKeepsItsMembers) {
  WriteFile(
      "[PARA]\r\nOthCnt=2\r\nOthCall_0=OE3AAA\r\nOthCall_1=OK2BBB\r\n"
      "NetCnt=2\r\nNetPara_0=ALPHA OK2BBB\r\nNetPara_1=\" OE3AAA\"\r\nNetPara_2=\" @@@ OK2BBB OE3AAA\"\r\n");
  // NetPara_1 and NetPara_2 are quoted with a leading blank, so their name part is empty.
  setup.LoadSetup(Path(), QStringLiteral("ME"));
  EXPECT_EQ(setup.BuildNetDefinition(0), QStringLiteral("ALPHA OK2BBB"));
  EXPECT_EQ(setup.BuildNetDefinition(1), QStringLiteral("Net1 OE3AAA"));
  EXPECT_EQ(setup.BuildNetDefinition(2), QStringLiteral("Net2 @@@ OK2BBB OE3AAA"));
  setup.SaveSetup(Path());
  // The names given at creation are written into the saved definitions.
  EXPECT_TRUE(ReadFile().contains("NetPara_1=Net1 OE3AAA\r\nNetPara_2=Net2 @@@ OK2BBB OE3AAA\r\n"));
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(AleFile, HostileContentsLoadBoundedAndWithinRange) {
  // Each case is a file, a name for the trace, and the checks on what loads from it.
  const HostileCase cases[] = {
      {"counts of a thousand million",
       "[PARA]\r\nChnCnt=1000000000\r\nChnPos_0=5\r\nChnFre_0=7000\r\n"
       "OwnCnt=1000000000\r\nOwnPos_0=2\r\nOwnCall_0=AB\r\n"
       "OthCnt=1000000000\r\nOthCall_0=CD\r\n"
       "AdvCnt=1000000000\r\nAdvLine_0=x\r\nAdvLine_2=z\r\n"
       "NetCnt=1000000000\r\nNetPara_0=N CD\r\nNetPara_5=Z CD\r\n",
       [](const TAleSetup& s, const QStringList& e) {
         // Counts of a thousand million load only the entries present and report nothing.
         // AdvLine_0 and AdvLine_2 give three lines with an empty one between.
         EXPECT_EQ(s.AleChannel(5).intFreq, 7000);
         EXPECT_EQ(s.OwnCall(2), QStringLiteral("AB"));
         EXPECT_EQ(s.GetOtherCallCount(), 1);
         EXPECT_EQ(s.AdvLines, (QStringList{QStringLiteral("x"), QString(), QStringLiteral("z")}));
         EXPECT_EQ(s.NetMember(0, 0), QStringLiteral("CD"));
         // NetPara_5, though far below NetCnt, does not make a net named Z.
         EXPECT_EQ(s.GetAleNetName(5), QString());
         EXPECT_TRUE(e.isEmpty());
       }},
      {"entries numbered far apart, out of order and beyond the count",
       "[PARA]\r\nChnCnt=2000000000\r\nChnPos_100000=5\r\nChnFre_100000=7000\r\nChnFre_3=1\r\n"
       "ChnPos_7=6\r\nChnFre_7=6000\r\nChnPos_2=5\r\nChnFre_2=2000\r\n"
       "OwnCnt=9\r\nOwnPos_8=1\r\nOwnCall_8=AB\r\nOwnPos_9=3\r\nOwnCall_9=CD\r\nOwnCall_4=EF\r\n"
       "OthCnt=50000\r\nOthCall_40000=Y\r\nOthCallTt_5=30\r\nOthCall_3=X\r\nOthCallTt_3=30\r\n"
       "AdvCnt=4\r\nAdvLine_3=w\r\nAdvLine_1=v\r\nAdvLine_03=u\r\n",
       [](const TAleSetup& s, const QStringList& e) {
         EXPECT_EQ(s.AleChannel(5).intFreq, 7000);  // the higher number comes later
         EXPECT_EQ(s.AleChannel(6).intFreq, 6000);
         // OwnCnt works as a count: numbers 0 to 8 load, so entry 9 is dropped. NetCnt, by
         // contrast, is a last index.
         EXPECT_EQ(s.OwnCall(1), QStringLiteral("AB"));
         EXPECT_EQ(s.OwnCall(3), QString());  // number 9 is beyond OwnCnt
         // X (number 3) and Y (number 40000) close up to positions 0 and 1 in number order. X
         // keeps its time 30; OthCallTt_5 has no call and is dropped.
         EXPECT_EQ(s.GetOtherCallCount(), 2);
         EXPECT_EQ(s.OtherCall(0).Call, QStringLiteral("X"));
         EXPECT_EQ(s.OtherCall(0).intTT, 30);
         EXPECT_EQ(s.OtherCall(1).Call, QStringLiteral("Y"));
         EXPECT_EQ(s.OtherCall(1).intTT, 0);
         EXPECT_EQ(s.AdvLines, (QStringList{QString(), QStringLiteral("v"), QString(), QStringLiteral("w")}));
         EXPECT_TRUE(e.isEmpty());
       }},
      {"an advanced line numbered far beyond the others",
       "[PARA]\r\nAdvCnt=30000000\r\nAdvLine_0=x\r\nAdvLine_4095=y\r\nAdvLine_29999999=z\r\n",
       [](const TAleSetup& s, const QStringList& e) {
         // Line numbers 0 to 4095 fit the limit, so x is first, y last and every line between is
         // empty. z, at number 29999999, is dropped with one message.
         ASSERT_EQ(s.AdvLines.size(), kAleAdvLinesMax);
         EXPECT_EQ(s.AdvLines.first(), QStringLiteral("x"));
         EXPECT_EQ(s.AdvLines.last(), QStringLiteral("y"));
         EXPECT_EQ(s.AdvLines.count(QString()), kAleAdvLinesMax - 2);
         EXPECT_EQ(e, QStringList{QStringLiteral("No more than 4096 Advanced lines accepted!")});
       }},
      {"list keys numbered with the highest number there is",
       "[PARA]\r\nChnCnt=2147483647\r\nChnPos_2147483647=5\r\nChnFre_2147483647=1\r\n"
       "ChnPos_0=4\r\nChnFre_0=7000\r\nAdvCnt=2147483647\r\nAdvLine_2147483647=z\r\nAdvLine_1=y\r\n",
       [](const TAleSetup& s, const QStringList& e) {
         // Number 2147483647 is not below a count of 2147483647, so slot 5 stays at frequency 0
         // and z is dropped without a message.
         EXPECT_EQ(s.AleChannel(4).intFreq, 7000);
         EXPECT_EQ(s.AleChannel(5).intFreq, 0);
         EXPECT_EQ(s.AdvLines, (QStringList{QString(), QStringLiteral("y")}));
         EXPECT_TRUE(e.isEmpty());
       }},
      {"negative counts",
       "[PARA]\r\nChnCnt=-5\r\nChnPos_0=5\r\nChnFre_0=7000\r\nOthCnt=-1\r\nOthCall_0=CD\r\nAdvCnt=-2\r\n"
       "AdvLine_0=x\r\n",
       [](const TAleSetup& s, const QStringList& e) {
         // Negative counts load no entries and raise no message.
         EXPECT_EQ(s.AleChannel(5).intFreq, 0);
         EXPECT_EQ(s.GetOtherCallCount(), 0);
         EXPECT_TRUE(s.AdvLines.isEmpty());
         EXPECT_TRUE(e.isEmpty());
       }},
      {"150 other calls",
       "[PARA]\r\nOthCnt=150\r\n" + Repeat("OthCall_%=C%\r\n", 150),
       [](const TAleSetup& s, const QStringList& e) {
         // The first 100 other calls, C0 to C99, are kept, with a single message.
         EXPECT_EQ(s.GetOtherCallCount(), 100);
         EXPECT_EQ(s.OtherCall(99).Call, QStringLiteral("C99"));
         EXPECT_EQ(e, QStringList{QStringLiteral("No more than 100 Other Calls accepted!")});
       }},
      {"numbers beyond 32 bits",
       "[PARA]\r\nChnCnt=1\r\nChnPos_0=4\r\nChnFre_0=99999999999\r\nOthCnt=1\r\nOthCall_0=A\r\n"
       "OthCallTt_0=4294967297\r\nOthCallWrt_0=-4294967000\r\nGroup=4294967297\r\n"
       "[TRX]\r\nTyp=4294967300\r\n",
       [](const TAleSetup& s, const QStringList& e) {
         // Values that do not fit 32 bits are refused, not cut down. OthCallTt 4294967297 is
         // 2^32+1, which cut to 32 bits would read as 1, yet the expected time is 0.
         EXPECT_EQ(s.AleChannel(4).intFreq, 0);
         EXPECT_EQ(s.OtherCall(0).intTT, 0);
         EXPECT_EQ(s.OtherCall(0).intWRT, 0);
         EXPECT_EQ(s.Group(), 1);
         EXPECT_EQ(s.TrxTyp(), 0);
         EXPECT_TRUE(e.isEmpty());
       }},
      {"indexes and group ids out of range",
       "[PARA]\r\nChnCnt=4\r\nChnPos_0=100\r\nChnFre_0=1\r\nChnPos_1=-1\r\nChnFre_1=1\r\n"
       "ChnPos_2=7\r\nChnFre_2=7000\r\nChnGrpId_2=-1\r\nChnPos_3=8\r\nChnFre_3=8000\r\nChnGrpId_3=256\r\n"
       "OwnCnt=2\r\nOwnPos_0=20\r\nOwnCall_0=X\r\nOwnPos_1=-1\r\nOwnCall_1=Y\r\nGroup=300\r\n",
       [](const TAleSetup& s, const QStringList& e) {
         // Group ids -1 and 256 fall back to 1 while the frequency still loads. Channel slots 100
         // and -1 and own positions 20 and -1 are dropped, so no own call loads and ME stands in.
         EXPECT_EQ(s.AleChannel(7).bytGroupId, 1);
         EXPECT_EQ(s.AleChannel(8).bytGroupId, 1);
         EXPECT_EQ(s.AleChannel(7).intFreq, 7000);
         EXPECT_EQ(s.MyCallItems(), QStringList{QStringLiteral("ME")});  // no own call loaded
         EXPECT_EQ(s.Group(), 1);
         EXPECT_TRUE(e.isEmpty());
       }},
      {"radio values out of range",
       "[PARA]\r\nAleScanOn=1\r\n[TRX]\r\nTyp=25\r\nBaud=8\r\nVfo=2\r\nLevel=-1\r\nCiv=0\r\n",
       [](const TAleSetup& s, const QStringList&) {
         // Type 25, baud 8, VFO 2 and level -1 fall back to 0, and CI-V address 0 to 0x70. The
         // type of 0 then turns scanning off.
         EXPECT_EQ(s.TrxTyp(), 0);
         EXPECT_FALSE(s.bolAleScanOn);
         EXPECT_EQ(s.intTrxBaud, 0);
         EXPECT_EQ(s.intTrxVfo, 0);
         EXPECT_EQ(s.intTrxLevel, 0);
         EXPECT_EQ(s.intTrxCiv, 0x70);
       }},
      {"no radio control", "[PARA]\r\nAleScanOn=1\r\nAleOn=1\r\n[TRX]\r\nTyp=0\r\n",
       [](const TAleSetup& s, const QStringList&) {
         // Only scanning needs radio control; ALE itself stays on with type 0.
         EXPECT_FALSE(s.bolAleScanOn);
         EXPECT_TRUE(s.bolAleOn);
       }},
      {"setup id beyond 16 bits", "[SETUP]\r\nID=70000\r\nSAP=5\r\n",
       [](const TAleSetup& s, const QStringList&) {
         // ID 70000 is beyond 16 bits and gives 0, while SAP=5, being nonzero, counts as on.
         EXPECT_EQ(s.worAleSetupId, 0);
         EXPECT_TRUE(s.bolAleSap);
       }},
      {"other calls differing in case, times clamped",
       "[PARA]\r\nOthCnt=3\r\nOthCall_0=oe3aaa\r\nOthCallTt_0=5\r\nOthCall_1=OE3AAA\r\nOthCall_2=B\r\n"
       "OthCallTt_2=30000\r\n",
       [](const TAleSetup& s, const QStringList& e) {
         // oe3aaa and OE3AAA count as one call, and the first is kept. The remaining two are shown
         // as "(nn) call" in list order. Time 5 becomes 0 and 30000 becomes 20000.
         EXPECT_EQ(s.OtherCallLines(), (QStringList{QStringLiteral("(00) oe3aaa"), QStringLiteral("(01) B")}));
         EXPECT_EQ(s.OtherCall(0).intTT, 0);
         EXPECT_EQ(s.OtherCall(1).intTT, 20000);
         EXPECT_TRUE(e.isEmpty());
       }},
      {"letter case of sections and keys, rubbish lines",
       "\xEF\xBB\xBFrubbish\r\n[para]\r\nCHNCNT=1\r\nchnpos_0=4\r\nChnFre_0= 100 \r\n= no key\r\n\x01\x02\r\n",
       [](const TAleSetup& s, const QStringList&) { EXPECT_EQ(s.AleChannel(4).intFreq, 100); }},
      {"calls and advanced lines with control characters or characters Windows-1252 cannot hold",
       "\xEF\xBB\xBF[PARA]\r\nOwnCnt=3\r\nOwnPos_0=0\r\nOwnCall_0=A\x1b" "B\r\nOwnPos_1=1\r\n"
       "OwnCall_1=\xC5\x81X\r\nOwnPos_2=2\r\nOwnCall_2=OK\r\nMyCall=OK\r\n"
       "OthCnt=4\r\nOthCall_0=C\x7f\r\nOthCall_1=\"D\x01" "D\"\r\nOthCall_2=E\xC5\x81\r\nOthCall_3=F\r\n"
       "NetCnt=0\r\nNetPara_0=N F\r\n"
       "AdvCnt=3\r\nAdvLine_0=ale x\x1b" "ale mode 1\r\nAdvLine_1=ale \xC5\x81\r\nAdvLine_2=ale y 1\r\n",
       [](const TAleSetup& s, const QStringList& e) {
         // Calls holding a control byte or the two-byte sequence the case name describes are
         // dropped without a message. OK, F and net 0 still load, and only the clean advanced line
         // stays.
         EXPECT_EQ(s.MyCallItems(), QStringList{QStringLiteral("OK")});
         EXPECT_EQ(s.OwnCall(2), QStringLiteral("OK"));
         EXPECT_EQ(s.OtherCallLines(), QStringList{QStringLiteral("(00) F")});
         EXPECT_EQ(s.BuildNetDefinition(0), QStringLiteral("N F"));
         EXPECT_EQ(s.AdvLines, QStringList{QStringLiteral("ale y 1")});
         EXPECT_TRUE(e.isEmpty());
       }},
      // Enough keys that a reader taking time in proportion to their square
      // (or to the counts) runs far past the limit below.
      {"a hundred thousand keys",
       "[PARA]\r\nChnCnt=1000000000\r\nOthCnt=1000000000\r\nAdvCnt=1000000000\r\n" +
           Repeat("OthCall_%=A\r\n", 50000) + Repeat("ChnPos_%=3\r\n", 50000),
       [](const TAleSetup& s, const QStringList&) {
         // The 50000 equal other calls come down to one. No advanced line exists even though
         // AdvCnt is huge.
         EXPECT_EQ(s.GetOtherCallCount(), 1);
         EXPECT_EQ(s.AdvLines.size(), 0);
       }},
  };
  // One setup serves every case, so each load must replace everything the previous case left.
  // errors is cleared so each check sees only its own messages.
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    errors.clear();
    WriteFile(c.file);
    QElapsedTimer t;
    t.start();
    setup.LoadSetup(Path(), QStringLiteral("ME"));
    // A 10-second limit on one load catches a reader whose time grows with the counts or with the
    // square of the keys.
    EXPECT_LT(t.elapsed(), 10000);
    c.check(setup, errors);
  }
}

// Advanced lines are limited where they enter the setup, with the message
// of the reader: every line saved loads back, the limit itself without a
// word.
TEST_F(AleFile, AdvancedLinesUpToTheLimitLoadBackWithoutAMessage) {
  QStringList full;
  for (int i = 0; i < kAleAdvLinesMax; ++i) full << QStringLiteral("ale x %1").arg(i);
  // Exactly kAleAdvLinesMax lines are accepted. Both ways of going one beyond fail, each with its
  // own message, and leave the list as it was.
  ASSERT_TRUE(setup.SetAdvLines(full));
  EXPECT_FALSE(setup.AddAdvLine(QStringLiteral("ale one more")));
  EXPECT_FALSE(setup.SetAdvLines(full + QStringList{QStringLiteral("ale one more")}));
  EXPECT_EQ(setup.AdvLines, full);
  EXPECT_EQ(errors, QStringList(2, QStringLiteral("No more than 4096 Advanced lines accepted!")));
  setup.SaveSetup(Path());

  errors.clear();
  // A separate setup that collects its messages shows the saved file reloads at the limit with
  // none.
  TAleSetup loaded([this](const QString& m) { errors << m; });
  loaded.LoadSetup(Path(), QStringLiteral("ME"));
  EXPECT_EQ(loaded.AdvLines, full);
  EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
}

// A call with a blank (a hand-edited file, or the modem call of the
// program settings) is refused with a message when it is loaded: the modem
// and the script take a call as one word.  What loads goes through the
// script editor's round trip unchanged.
TEST_F(AleFile, CallsWithABlankAreRefusedAtLoad) {
  // %1 is the refused call as it stood in the file.
  const QString ownBlank = QStringLiteral("Own Call \"%1\" ignored: a call must not contain blanks!");
  const struct {
    const char* name;
    QByteArray file;
    QString modemCall;
    QStringList ownCalls;
    QString myCall;
    QStringList otherCalls;
    // errors holds the separate messages; one load reports them all as a single message joined by
    // LF.
    QStringList errors;
  } cases[] = {
      {"own call and MyCall with a blank: the modem call stands in",
       "[PARA]\r\nOwnCnt=1\r\nOwnPos_0=0\r\nOwnCall_0=AB CD\r\nMyCall=AB CD\r\n", "ME", {"ME"}, "ME", {},
       {ownBlank.arg("AB CD")}},
      {"the MyCall with a blank beside a good own call: no MyCall",
       "[PARA]\r\nOwnCnt=2\r\nOwnPos_0=0\r\nOwnCall_0=AB CD\r\nOwnPos_1=5\r\nOwnCall_1=DL1X\r\nMyCall=AB CD\r\n",
       "ME", {"DL1X"}, "", {}, {ownBlank.arg("AB CD")}},
      {"blanks around a quoted own call", "[PARA]\r\nOwnCnt=1\r\nOwnPos_0=0\r\nOwnCall_0=\" AB\"\r\nMyCall=AB\r\n",
       "ME", {"ME"}, "ME", {}, {ownBlank.arg(" AB")}},
      {"a no-break blank", "[PARA]\r\nOwnCnt=1\r\nOwnPos_0=0\r\nOwnCall_0=AB\xA0" "CD\r\n", "ME", {"ME"}, "ME", {},
       {ownBlank.arg(QStringLiteral("AB\u00A0CD"))}},
      {"a modem call with a blank", "", "AB CD", {}, "", {}, {ownBlank.arg("AB CD")}},
      {"other calls: one with a blank, one with blanks around it",
       "[PARA]\r\nOthCnt=3\r\nOthCall_0=EF GH\r\nOthCall_1=\" IJ \"\r\nOthCall_2=KL\r\n", "ME", {"ME"}, "ME",
       {"(00) IJ", "(01) KL"}, {"Other Call \"EF GH\" ignored: a call must not contain blanks!"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    errors.clear();
    WriteFile(c.file);
    // The modem call is passed at each load because it stands in whenever no own call survives.
    setup.LoadSetup(Path(), c.modemCall);
    EXPECT_EQ(setup.MyCallItems(), c.ownCalls);
    EXPECT_EQ(setup.GetSelectedMyCall(), c.myCall);
    EXPECT_EQ(setup.OtherCallLines(), c.otherCalls);
    EXPECT_EQ(errors, QStringList{c.errors.join('\n')});
    const QByteArray loaded = setup.SetupFileBytes();
    // The setup goes through the script text and back; the file bytes must not change.
    ScriptToSetup(setup, SetupToScript(setup));
    EXPECT_EQ(setup.SetupFileBytes(), loaded);
  }
}

// Every kind of white space in a call is a blank, and a call longer than
// the ALE window's call edits take is refused on load with a message too,
// own call and other call alike; a call of the longest length loads.  A
// long call is named by its first characters.
TEST_F(AleFile, CallsWithWhiteSpaceOrTooLongAreRefusedAtLoad) {
  ASSERT_EQ(kAleCallMaxLength, 8);  // the typing limit of the ALE window's call edits
  const QString blank = QStringLiteral("%1 \"%2\" ignored: a call must not contain blanks!");
  // A long call is named by its first 8 characters followed by "...".
  const QString tooLong = QStringLiteral("%1 \"%2...\" ignored: a call must not be longer than 8 characters!");
  const QByteArray longest = "DL1ABCDE";
  const QByteArray huge(5000, 'K');
  const struct {
    const char* name;
    QByteArray call;  // as it stands in the file (UTF-8, behind a byte-order mark)
    QString message;  // %1: which call; empty: the call loads
  } cases[] = {
      {"a blank", "A B", blank.arg("%1", "A B")},
      {"a TAB", "A\tB", blank.arg("%1", "A\tB")},
      {"a vertical tab", "A\x0B" "B", blank.arg("%1", "A\x0B" "B")},
      {"a form feed", "A\x0C" "B", blank.arg("%1", "A\x0C" "B")},
      {"an em space", "A\xE2\x80\x83" "B", blank.arg("%1", QStringLiteral("A\u2003B"))},
      {"the longest call", longest, QString()},
      {"one character more", longest + "F", tooLong.arg("%1", "DL1ABCDE")},
      {"5,000 characters", huge, tooLong.arg("%1", "KKKKKKKK")},
      {"5,000 characters with a blank", huge + " K", blank.arg("%1", QString::fromLatin1(huge + " K"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The test files begin with a UTF-8 byte-order mark, so the bytes are read as UTF-8.
    const QString call = QString::fromUtf8(c.call);
    {
      SCOPED_TRACE("own call");
      errors.clear();
      // The call is quoted so blanks at its ends stay in the value. The second own call OK is
      // selected.
      WriteFile("\xEF\xBB\xBF[PARA]\r\nOwnCnt=2\r\nOwnPos_0=0\r\nOwnCall_0=\"" + c.call +
                "\"\r\nOwnPos_1=1\r\nOwnCall_1=OK\r\nMyCall=OK\r\n");
      setup.LoadSetup(Path(), QStringLiteral("ME"));
      EXPECT_EQ(setup.MyCallItems(), c.message.isEmpty() ? QStringList({call, "OK"}) : QStringList{"OK"});
      EXPECT_EQ(errors, c.message.isEmpty() ? QStringList() : QStringList{c.message.arg("Own Call")});
    }
    {
      SCOPED_TRACE("other call");
      errors.clear();
      WriteFile("\xEF\xBB\xBF[PARA]\r\nOthCnt=2\r\nOthCall_0=\"" + c.call + "\"\r\nOthCall_1=OK\r\n");
      setup.LoadSetup(Path(), QStringLiteral("ME"));
      EXPECT_EQ(setup.OtherCallLines(),
                c.message.isEmpty() ? QStringList({"(00) " + call, "(01) OK"}) : QStringList{"(00) OK"});
      EXPECT_EQ(errors, c.message.isEmpty() ? QStringList() : QStringList{c.message.arg("Other Call")});
    }
    {
      SCOPED_TRACE("the modem call standing in");
      errors.clear();
      WriteFile("");
      // An empty file leaves only the modem call, which is checked like an own call.
      setup.LoadSetup(Path(), call);
      EXPECT_EQ(setup.MyCallItems(), c.message.isEmpty() ? QStringList{call} : QStringList());
      EXPECT_EQ(errors, c.message.isEmpty() ? QStringList() : QStringList{c.message.arg("Own Call")});
    }
  }
}

TEST_F(AleFile, UnreadableFileLoadsDefaultsAndSaysSo) {
  // A directory in place of the file makes it unreadable.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("settings_ale.ini")));
  setup.bolAleOn = true;
  // LoadSetup throws but has already reset to defaults: ALE is off again and the modem call is own
  // call 0.
  EXPECT_THROW(setup.LoadSetup(Path(), QStringLiteral("ME")), platform::PlatformError);
  EXPECT_FALSE(setup.bolAleOn);
  EXPECT_EQ(setup.OwnCall(0), QStringLiteral("ME"));
  EXPECT_THROW(setup.SaveSetupId(Path(), 5), platform::PlatformError);
}

// ---- SaveSetupId ----

TEST_F(AleFile, SaveSetupIdAfterSave) {
  FillSmall(setup);
  setup.SaveSetup(Path());
  setup.SaveSetupId(Path(), 1234);
  QByteArray expected = kSmallFile;
  // SaveSetupId sets SAP=1 in place and adds ID after it in the [SETUP] section, leaving every
  // other byte alone.
  expected.replace("[SETUP]\r\nSAP=0\r\n", "[SETUP]\r\nSAP=1\r\nID=1234\r\n");
  EXPECT_EQ(ReadFile(), expected);
  // The values in memory change too, and a new setup loading the file reads both back.
  EXPECT_EQ(setup.worAleSetupId, 1234);
  EXPECT_TRUE(setup.bolAleSap);
  TAleSetup again(FailOnError);
  again.LoadSetup(Path(), QString());
  EXPECT_EQ(again.worAleSetupId, 1234);
  EXPECT_TRUE(again.bolAleSap);
}

// The two keys change where they stand; every other line stays, and the
// lines end in CR LF as in every file the program writes.
TEST_F(AleFile, SaveSetupIdKeepsEveryOtherLine) {
  const struct {
    const char* name;
    QByteArray before;
    QByteArray after;
  } cases[] = {
      {"hand-edited, LF line ends",
       "; my setup\n[PARA]\nAleOn=1\n\n[setup]\n  sap = 0 \nId=5\n\n[TRX]\nTyp=4",
       "; my setup\r\n[PARA]\r\nAleOn=1\r\n\r\n[setup]\r\nSAP=1\r\nID=77\r\n\r\n[TRX]\r\nTyp=4\r\n"},
      {"no ID yet", "[SETUP]\r\nSAP=0\r\n\r\n[PARA]\r\n", "[SETUP]\r\nSAP=1\r\nID=77\r\n\r\n[PARA]\r\n"},
      {"only the first section and key count",
       "[SETUP]\r\nID=1\r\nID=2\r\n[SETUP]\r\nSAP=0\r\n", "[SETUP]\r\nID=77\r\nID=2\r\nSAP=1\r\n[SETUP]\r\nSAP=0\r\n"},
      {"no SETUP section, no last line end", "[PARA]\nAleOn=1",
       "[PARA]\r\nAleOn=1\r\n\r\n[SETUP]\r\nSAP=1\r\nID=77\r\n"},
      {"empty file", "", "[SETUP]\r\nSAP=1\r\nID=77\r\n"},
      {"Windows-1252 text stays", "[PARA]\r\nMyCall=\xc4\xd6\r\n[SETUP]\r\nSAP=0\r\nID=3",
       "[PARA]\r\nMyCall=\xc4\xd6\r\n[SETUP]\r\nSAP=1\r\nID=77\r\n"},
  };
  for (const auto& c : cases) {
    WriteFile(c.before);
    setup.SaveSetupId(Path(), 77);
    EXPECT_EQ(ReadFile(), c.after) << c.name;
  }
  // A missing file is created holding only the [SETUP] section.
  QFile::remove(Path());
  setup.SaveSetupId(Path(), 9);
  EXPECT_EQ(ReadFile(), QByteArray("[SETUP]\r\nSAP=1\r\nID=9\r\n"));
}

// A file in a Unicode encoding stays in it: the id written is read back and
// the other lines, text beyond Windows-1252 included, are intact.
TEST_F(AleFile, SaveSetupIdWritesInTheFilesEncoding) {
  const QString text = QString::fromUtf8(
      "; Stationsbuch \u00c4\u00d6 \u03a9 \u20ac\r\n[SETUP]\r\nSAP=0\r\nID=12\r\n\r\n"
      "[PARA]\r\nOwnPos_0=0\r\nOwnCall_0=DL\u00c4\r\nOwnCnt=1\r\nMyCall=DL\u00c4\r\nAleOn=1\r\n"
      "\r\n[TRX]\r\nTyp=4\r\n");
  const struct {
    const char* name;
    platform::TTextEncoding encoding;
  } cases[] = {
      {"UTF-16LE", platform::TTextEncoding::Utf16LeBom},
      {"UTF-16BE", platform::TTextEncoding::Utf16BeBom},
      {"UTF-8 with mark", platform::TTextEncoding::Utf8Bom},
      {"Windows-1252", platform::TTextEncoding::Cp1252},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Windows-1252 cannot hold the Greek letter: that file has a "?" there.
    const QString before = c.encoding == platform::TTextEncoding::Cp1252
                               ? platform::DecodeText(platform::EncodeText(text, c.encoding))
                               : text;
    QString after = before;
    after.replace(QStringLiteral("SAP=0\r\nID=12"), QStringLiteral("SAP=1\r\nID=40000"));
    WriteFile(platform::EncodeText(before, c.encoding));
    // 40000 fits in 16 bits, unlike the refused 70000.
    setup.SaveSetupId(Path(), 40000);
    EXPECT_EQ(ReadFile(), platform::EncodeText(after, c.encoding));

    TAleSetup again(FailOnError);
    again.LoadSetup(Path(), QStringLiteral("UNUSED"));
    EXPECT_EQ(again.worAleSetupId, 40000);
    EXPECT_TRUE(again.bolAleSap);
    // The own call with a non-ASCII letter must survive the rewrite in every encoding.
    EXPECT_EQ(again.GetSelectedMyCall(), QString::fromUtf8("DL\u00c4"));
    EXPECT_TRUE(again.bolAleOn);
    EXPECT_EQ(again.TrxTyp(), 4);
  }
}

TEST_F(AleFile, FailedWritesLeaveTheOldFile) {
  const QString sub = dir.filePath(QStringLiteral("ro"));
  ASSERT_TRUE(QDir().mkpath(sub));
  const QString file = sub + QStringLiteral("/settings_ale.ini");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[SETUP]\r\nSAP=0\r\n");
  }
  // The folder with the file is made read-only so that both writes fail.
  ScopedReadOnlyDir ro(sub);
  // The test is skipped where the folder cannot be made read-only.
  if (!ro.Active()) GTEST_SKIP() << "cannot make a folder read-only here";
  FillSmall(setup);
  EXPECT_THROW(setup.SaveSetup(file), platform::PlatformError);
  EXPECT_THROW(setup.SaveSetupId(file, 5), platform::PlatformError);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Both failed writes leave the old bytes in place.
  EXPECT_EQ(f.readAll(), QByteArray("[SETUP]\r\nSAP=0\r\n"));
  // The id in memory stays 0 after SaveSetupId fails, unlike after a successful call.
  EXPECT_EQ(setup.worAleSetupId, 0);
}

}  // namespace
