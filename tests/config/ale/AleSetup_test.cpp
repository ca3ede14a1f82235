// The model's tables and the operations the window uses on them.
#include "config/ale/AleSetup.h"

#include <functional>
#include <gtest/gtest.h>

#include "AleFixture.h"
#include "support/QtPrinters.h"

namespace {

using AleModel = AleFixture;

// Every slot is rendered, set or not. Channels show a two-digit index, then frequency and group
// right-aligned at fixed widths, so -12 ends in the same column as 7000000. An untouched slot 0
// reads frequency 0, group 1.
TEST_F(AleModel, ListsRenderInTheirColumns) {
  setup.SetAleChannel(3, 7000000, 5);
  setup.SetAleChannel(42, -12, 0);
  const QStringList chn = setup.AleChannelLines();
  // The channel list always has 100 lines, one per slot 00..99, not only the slots that were set.
  ASSERT_EQ(chn.size(), 100);
  EXPECT_EQ(chn[0], QStringLiteral("(00)        0   1"));
  EXPECT_EQ(chn[3], QStringLiteral("(03)  7000000   5"));
  EXPECT_EQ(chn[42], QStringLiteral("(42)      -12   0"));

  setup.SetOwnCall(7, QStringLiteral("DL1ABC"));
  const QStringList own = setup.OwnCallLines();
  // Own calls have 20 fixed slots. An empty slot still gets its prefix with the trailing blank,
  // "(06) ".
  ASSERT_EQ(own.size(), 20);
  EXPECT_EQ(own[6], QStringLiteral("(06) "));
  EXPECT_EQ(own[7], QStringLiteral("(07) DL1ABC"));

  setup.AddOtherCall(QStringLiteral("OE3AAA"), 0, 0);
  setup.AddOtherCall(QStringLiteral("OK2BBB"), 0, 0);
  // Other calls list only the entries added, numbered from 00 with no empty slots.
  EXPECT_EQ(setup.OtherCallLines(), (QStringList{QStringLiteral("(00) OE3AAA"), QStringLiteral("(01) OK2BBB")}));

  setup.SelectMyCall(QStringLiteral("DL1ABC"));
  // The net text is the name followed by members in slot order, with "@@@" keeping slot 0 empty so
  // OK2BBB lands in slot 1. DL1ABC is accepted only because it was made the MyCall first.
  setup.ParseNetDefinition(1, QStringLiteral("N1 @@@ OK2BBB DL1ABC"));
  const QStringList net = setup.NetMemberLines(1);
  ASSERT_EQ(net.size(), 10);
  EXPECT_EQ(net[0], QStringLiteral("(0) "));
  EXPECT_EQ(net[1], QStringLiteral("(1) OK2BBB"));
  EXPECT_EQ(net[2], QStringLiteral("(2) DL1ABC"));
}

// Each refused call returns false, reports exactly one message and writes nothing.
TEST_F(AleModel, IndexesOutOfRangeReportAndChangeNothing) {
  const struct {
    std::function<bool(TAleSetup&)> op;
    const char* message;
  } cases[] = {
      {[](TAleSetup& s) { return s.SetAleChannel(100, 7000, 1); }, "Channel number 100 out of range (0..99)!"},
      {[](TAleSetup& s) { return s.SetAleChannelGroup(-1, 3); }, "Channel number -1 out of range (0..99)!"},
      {[](TAleSetup& s) { return s.SetOwnCall(20, QStringLiteral("X")); }, "Own Call index 20 out of range (0..19)!"},
      {[](TAleSetup& s) { return s.SetOtherCall(100, QStringLiteral("X"), 0, 0); },
       "Other Call Index 100 out of range (0..99)!"},
      {[](TAleSetup& s) { return s.DeleteOtherCall(-3); }, "Other Call Index -3 out of range (0..99)!"},
      // A group id is refused, never cut to its low 8 bits.
      {[](TAleSetup& s) { return s.SetAleChannel(5, 7000, 300); }, "Channel Group ID 300 out of range (0..255)!"},
      {[](TAleSetup& s) { return s.SetAleChannelGroup(5, -1); }, "Channel Group ID -1 out of range (0..255)!"},
  };
  // The serialised file is the snapshot: comparing it after all cases shows that no refused call
  // changed any table.
  const QByteArray before = setup.SetupFileBytes();
  for (const auto& c : cases) {
    // Cleared per case, so each case must produce its own single message.
    errors.clear();
    EXPECT_FALSE(c.op(setup)) << c.message;
    EXPECT_EQ(errors, QStringList{QString::fromLatin1(c.message)});
  }
  EXPECT_EQ(setup.SetupFileBytes(), before);
}

// AddOtherCall trims blanks but keeps the case. For this entry TT 5 is stored as 0 and WRT 30000
// as 20000. Duplicates are compared ignoring case, and a blank-only call is refused.
TEST_F(AleModel, OtherCallsStayUniqueCompactAndClamped) {
  EXPECT_TRUE(setup.AddOtherCall(QStringLiteral("  oe3aaa "), 5, 30000));
  EXPECT_EQ(setup.OtherCall(0).Call, QStringLiteral("oe3aaa"));
  EXPECT_EQ(setup.OtherCall(0).intTT, 0);
  EXPECT_EQ(setup.OtherCall(0).intWRT, 20000);
  EXPECT_FALSE(setup.AddOtherCall(QStringLiteral("OE3AAA"), 0, 0));  // same call, other case
  EXPECT_FALSE(setup.AddOtherCall(QStringLiteral("   "), 0, 0));
  EXPECT_TRUE(setup.AddOtherCall(QStringLiteral("B"), 10, 10));
  EXPECT_TRUE(setup.AddOtherCall(QStringLiteral("C"), 0, 0));
  EXPECT_EQ(setup.GetOtherCallCount(), 3);
  // Lookup ignores case: "c" finds "C" at index 2.
  EXPECT_EQ(setup.FindOtherCall(QStringLiteral("c")), 2);
  EXPECT_EQ(setup.FindOtherCall(QString()), 3);  // the first free entry

  // Deleting index 0 moves the rest up, so B becomes 00 and C becomes 01.
  EXPECT_TRUE(setup.DeleteOtherCall(0));
  EXPECT_EQ(setup.OtherCallLines(), (QStringList{QStringLiteral("(00) B"), QStringLiteral("(01) C")}));
  EXPECT_TRUE(setup.SwapOtherCalls(0, 1));
  EXPECT_EQ(setup.OtherCall(0).Call, QStringLiteral("C"));
  EXPECT_FALSE(setup.SwapOtherCalls(1, 2));  // no call below the last one
  // Duplicates, blanks and the bad swap only return false; none of them reports an error.
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(AleModel, FullTableRefusesBeforeLookingForDuplicates) {
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(setup.AddOtherCall(QStringLiteral("C%1").arg(i), 0, 0));
  // C5 is both a duplicate and one call too many. Only the full-table message appears, so the
  // capacity check comes first.
  EXPECT_FALSE(setup.AddOtherCall(QStringLiteral("C5"), 0, 0));
  EXPECT_EQ(errors, QStringList{QStringLiteral("No more than 100 Other Calls accepted!")});
}

// The MyCall choices are the non-empty own calls in slot order. Selection ignores case but stores
// the own call's spelling. It follows the call when it moves and clears when the call is erased.
TEST_F(AleModel, MyCallFollowsTheOwnCalls) {
  setup.SetOwnCall(2, QStringLiteral("AA1AA"));
  setup.SetOwnCall(5, QStringLiteral("BB2BB"));
  EXPECT_EQ(setup.MyCallItems(), (QStringList{QStringLiteral("AA1AA"), QStringLiteral("BB2BB")}));
  setup.SelectMyCall(QStringLiteral("bb2bb"));
  EXPECT_EQ(setup.GetSelectedMyCall(), QStringLiteral("BB2BB"));
  setup.SwapOwnCalls(5, 4);  // moved, still there
  EXPECT_EQ(setup.GetSelectedMyCall(), QStringLiteral("BB2BB"));
  setup.SetOwnCall(4, QString());  // gone
  EXPECT_EQ(setup.GetSelectedMyCall(), QString());
  setup.SelectMyCall(QStringLiteral("XX"));  // not an own call
  EXPECT_EQ(setup.GetSelectedMyCall(), QString());
  setup.SetGroup(7);
  // Clearing the own calls also resets the group to 1 and empties the MyCall choices.
  setup.ClearOwnCalls();
  EXPECT_EQ(setup.Group(), 1);
  EXPECT_TRUE(setup.MyCallItems().isEmpty());
}

// A member is accepted only if it matches the MyCall or an other call, ignoring case, and it keeps
// the caller's spelling. Unknown calls and "@@@" leave the slot empty.
TEST_F(AleModel, NetMembersMustBeTheMyCallOrAnOtherCall) {
  setup.SetOwnCall(0, QStringLiteral("DL1ABC"));
  setup.SelectMyCall(QStringLiteral("DL1ABC"));
  setup.AddOtherCall(QStringLiteral("OE3AAA"), 0, 0);
  EXPECT_EQ(setup.NetAvaCalls(0), (QStringList{QStringLiteral("DL1ABC"), QStringLiteral("OE3AAA")}));
  setup.SetNetMember(0, 1, QStringLiteral("oe3aaa"));
  setup.SetNetMember(0, 2, QStringLiteral("NOBODY"));
  setup.SetNetMember(0, 3, QStringLiteral("@@@"));
  EXPECT_EQ(setup.NetMember(0, 1), QStringLiteral("oe3aaa"));
  EXPECT_EQ(setup.NetMember(0, 2), QString());
  EXPECT_EQ(setup.NetMember(0, 3), QString());
  // Slot 0 was never set, so it is the first free member slot.
  EXPECT_EQ(setup.GetFreeNetMemberIndex(0), 0);
  EXPECT_EQ(setup.GetNetMemberIndex(0, QStringLiteral("oe3aaa")), 1);
  // Nets beyond the three shown take no members.
  setup.SetNetMember(3, 0, QStringLiteral("OE3AAA"));
  EXPECT_EQ(setup.NetMember(3, 0), QString());
  // Net 10 is out of range, yet, unlike the table indexes, it reports no error.
  setup.SetNetMember(10, 0, QStringLiteral("OE3AAA"));
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(AleModel, NetDefinitionText) {
  setup.SetOwnCall(0, QStringLiteral("ME"));
  setup.SelectMyCall(QStringLiteral("ME"));
  for (const char* c : {"A", "B", "C"}) setup.AddOtherCall(QString::fromLatin1(c), 0, 0);
  const struct {
    const char* in;
    const char* name;
    const char* out;
  } cases[] = {
      {"N0 @@@ A B", "N0", "N0 @@@ A B"},
      {"N0 A @@@ @@@", "N0", "N0 A"},
      {"  N0   A  ", "N0", "N0 @@@ @@@ A"},  // two blanks give an empty word
      {"N0", "N0", ""},                     // no member: no text at all
      {"N0 X A", "N0", "N0 @@@ A"},         // X may not join
      {"N0 ME A B C A B C A B C A", "N0", "N0 ME A B C A B C A B C"},  // ten members at most
  };
  // Nets are cleared before each case, so every parse starts from empty slots. Building drops
  // trailing empty slots but keeps "@@@" for gaps before a member, e.g. "N0 A @@@ @@@" rebuilds as
  // "N0 A".
  for (const auto& c : cases) {
    setup.ClearAleNets();
    setup.ParseNetDefinition(0, QString::fromLatin1(c.in));
    EXPECT_EQ(setup.GetAleNetName(0), QString::fromLatin1(c.name)) << c.in;
    EXPECT_EQ(setup.BuildNetDefinition(0), QString::fromLatin1(c.out)) << c.in;
  }
  setup.ClearAleNets();
  setup.SetAleNetName(0, QStringLiteral("KEEP"));
  // A blank definition has no name word, so the name set before, KEEP, stays.
  setup.ParseNetDefinition(0, QStringLiteral("   "));
  EXPECT_EQ(setup.GetAleNetName(0), QStringLiteral("KEEP"));
  // Net 11 is out of range and builds an empty string.
  EXPECT_EQ(setup.BuildNetDefinition(11), QString());
}

// The modem and the file know a net only by its name: a shown net never
// loses it, and a definition never goes out without it.
TEST_F(AleModel, ShownNetsAlwaysHaveAName) {
  setup.AddOtherCall(QStringLiteral("OE3AAA"), 0, 0);
  setup.ParseNetDefinition(1, QStringLiteral("BRAVO OE3AAA"));
  // Clearing resets nets 0..2 to the names Net0..Net2 and drops their members; net 3 has no name.
  setup.ClearAleNets();
  for (int net = 0; net < 3; ++net) EXPECT_EQ(setup.GetAleNetName(net), QStringLiteral("Net%1").arg(net));
  EXPECT_EQ(setup.GetAleNetName(3), QString());
  EXPECT_EQ(setup.NetMember(1, 0), QString());

  // A name must be a single non-empty word with no leading blank or tab, and not "@@@". Each
  // refusal leaves Net1 in place.
  for (const char* bad : {"", " ", "TWO WORDS", "@@@", "TAB\tX", " LEAD"}) {
    EXPECT_FALSE(setup.SetAleNetName(1, QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(setup.GetAleNetName(1), QStringLiteral("Net1")) << bad;
  }
  // A definition whose first word is "@@@" names no net, so the whole line is refused and OE3AAA
  // is not placed.
  EXPECT_FALSE(setup.ParseNetDefinition(1, QStringLiteral("@@@ OE3AAA")));
  EXPECT_EQ(setup.NetMember(1, 1), QString());
  setup.SetNetMember(1, 0, QStringLiteral("OE3AAA"));
  EXPECT_EQ(setup.BuildNetDefinition(1), QStringLiteral("Net1 OE3AAA"));

  // NamesANet judges only the first word: a bare name counts, while a leading blank or "@@@" does
  // not.
  EXPECT_TRUE(TAleSetup::NamesANet(QStringLiteral("N1 @@@ X")));
  EXPECT_TRUE(TAleSetup::NamesANet(QStringLiteral("N1")));
  EXPECT_FALSE(TAleSetup::NamesANet(QStringLiteral(" OE3AAA")));
  EXPECT_FALSE(TAleSetup::NamesANet(QStringLiteral("@@@ OE3AAA")));
  EXPECT_FALSE(TAleSetup::NamesANet(QString()));
  EXPECT_TRUE(errors.isEmpty());
}

// Between BeginBulk and EndBulk, OnChanged stays silent and errors are held back. EndBulk fires
// each touched list once and joins the distinct messages with newlines, so the 100 channel writes
// give one Channels refresh and the repeated 200 is reported once.
TEST_F(AleModel, BulkOperationsRefreshEachListOnceAndReportOnce) {
  QList<TAleSetup::TList> refreshed;
  setup.OnChanged = [&](TAleSetup::TList l) { refreshed << l; };
  setup.BeginBulk();
  for (int i = 0; i < 100; ++i) setup.SetAleChannel(i, 1000, 1);
  setup.SetAleChannel(200, 1000, 1);
  setup.SetAleChannel(300, 1000, 1);
  setup.SetAleChannel(200, 1000, 1);
  EXPECT_TRUE(refreshed.isEmpty());
  EXPECT_TRUE(errors.isEmpty());
  setup.EndBulk();
  EXPECT_EQ(refreshed, QList<TAleSetup::TList>{TAleSetup::TList::Channels});
  EXPECT_EQ(errors, QStringList{QStringLiteral("Channel number 200 out of range (0..99)!\n"
                                               "Channel number 300 out of range (0..99)!")});
}

TEST_F(AleModel, ManyBulkErrorsAreListedUpToALimit) {
  setup.BeginBulk();
  // These are 1000 distinct indexes, 100 to 1099, so every one yields its own message.
  for (int i = 0; i < 1000; ++i) setup.SetOwnCall(100 + i, QStringLiteral("X"));
  setup.EndBulk();
  ASSERT_EQ(errors.size(), 1);
  const QStringList lines = errors[0].split(QLatin1Char('\n'));
  // One report of 26 lines: 25 messages, then a summary of the remaining 975.
  EXPECT_EQ(lines.size(), 26);
  EXPECT_EQ(lines.back(), QStringLiteral("... and 975 more errors."));
}

// Switching between two radio types, 4 and 8, keeps scanning on; only type 0 turns it off.
TEST_F(AleModel, NoRadioControlSwitchesScanningOff) {
  setup.SetTrxTyp(4);
  setup.bolAleScanOn = true;
  setup.SetTrxTyp(8);
  EXPECT_TRUE(setup.bolAleScanOn);
  setup.SetTrxTyp(0);
  EXPECT_FALSE(setup.bolAleScanOn);
  setup.SetTrxTyp(4);
  // Type 4 is reported by its row text, ICOM CIV (2) IC-7200.
  EXPECT_EQ(setup.GetUsedAleTrx(), QByteArray("ICOM CIV (2) IC-7200"));
}

}  // namespace
