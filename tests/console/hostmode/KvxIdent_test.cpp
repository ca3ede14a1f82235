/*
 * Checks how the modem's identification answer lines become the KVX fields of TDeviceData, and
 * checks the model letter table behind them. Each IdentCase row runs its lines through
 * ResetKvxIdent and then ParseKvxIdent, and compares every field with the row. The Empty row shows
 * the values Reset leaves when nothing is parsed. A second test walks the letter, index and name
 * table and the HM family check directly.
 */
#include <gtest/gtest.h>

#include "console/hostmode/KvxIdent.h"

namespace {

// One table row holds the answer lines, whether ParseKvxIdent should report a record, and the
// expected field values; name also becomes the gtest case name through the lambda that closes the
// suite.
struct IdentCase {
  const char* name;
  QStringList lines;
  bool recordFound;
  int typ;
  QByteArray typName, firm, bios, attr, serial;
  bool ale, aleInvalid;
  int aleId;
};

// Lets gtest print a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const IdentCase& c, std::ostream* os) { *os << c.name; }

class IdentTable : public ::testing::TestWithParam<IdentCase> {};

TEST_P(IdentTable, FieldsFromAnswerLines) {
  const IdentCase& c = GetParam();
  TDeviceData d;
  // Values of an earlier start must not survive.
  d.bytKvxTyp = 9;
  d.astrKvxSerNr = "old";
  d.bolAleSupport = true;
  ResetKvxIdent(d);
  // As the rows show, a record is a line starting with "cmd: " that carries fields after it. A
  // bare "cmd: ", or fields on a line of their own, count as no record. Only the first record is
  // read, and "Serial number: " lines are taken whether or not a record is found.
  EXPECT_EQ(ParseKvxIdent(c.lines, d), c.recordFound);
  // Field #0 holds the model letter: "B" gives 2 and "KVX-Mk2", and a lower-case "h" is accepted
  // as 7. "B " with a blank, "X" and "Q" leave 0 and "unknown", even though the table maps X to 0,
  // and the later fields are still read.
  EXPECT_EQ(d.bytKvxTyp, c.typ);
  EXPECT_EQ(d.astrKvxTyp, c.typName);
  // Firmware is field #1, and a cut value such as "3.2" is kept. Field numbers without a use (4,
  // 5, 9) or that aren't digits ("#x:1") are skipped, while "#1" with no colon ends the record.
  EXPECT_EQ(d.astrKvxFirmVer, c.firm);
  EXPECT_EQ(d.astrKvxBiosVer, c.bios);
  EXPECT_EQ(d.astrKvxFirmAttr, c.attr);
  // The serial is the text after "Serial number: " with trailing blanks cut, so "4711 rev B  "
  // becomes "4711 rev B". The first such line wins, and the prefix is case-sensitive.
  EXPECT_EQ(d.astrKvxSerNr, c.serial);
  // Any field #6 sets ALE support. "V:1A2B" stores 0x1A2B, while "I:", a non-hex id or an empty id
  // leave the id at 0xFFFF.
  EXPECT_EQ(d.bolAleSupport, c.ale);
  EXPECT_EQ(d.bolAleSetupInvalid, c.aleInvalid);
  EXPECT_EQ(d.worAleSetupId, c.aleId);
}

const QString kSer = QStringLiteral("Serial number: 0012345");

INSTANTIATE_TEST_SUITE_P(
    Variants, IdentTable,
    ::testing::Values(
        IdentCase{"Full", {QStringLiteral("cmd: #0:B#1:3.21#2:1.05#3:AP"), QStringLiteral("cmd: "), kSer},
                  true, 2, "KVX-Mk2", "3.21", "1.05", "AP", "0012345", false, false, 0xFFFF},
        IdentCase{"LowerCaseModel", {QStringLiteral("cmd: #0:h#1:1.0#2:2.0#3:X")},
                  true, 7, "HM-4200", "1.0", "2.0", "X", "", false, false, 0xFFFF},
        IdentCase{"EveryModelLetterT", {QStringLiteral("cmd: #0:T")},
                  true, 10, "KVX-Mk8", "unknown", "unknown", "-", "", false, false, 0xFFFF},
        IdentCase{"TrailingBlankAfterModel", {QStringLiteral("cmd: #0:B #1:3.21")},
                  true, 0, "unknown", "3.21", "unknown", "-", "", false, false, 0xFFFF},
        IdentCase{"ModelXIsNoModem", {QStringLiteral("cmd: #0:X#1:3.21")},
                  true, 0, "unknown", "3.21", "unknown", "-", "", false, false, 0xFFFF},
        IdentCase{"ModelOutsideTable", {QStringLiteral("cmd: #0:Q#2:9")},
                  true, 0, "unknown", "unknown", "9", "-", "", false, false, 0xFFFF},
        IdentCase{"AleValid", {QStringLiteral("cmd: #0:C#6:V:1A2B")},
                  true, 3, "KVX-Mk3", "unknown", "unknown", "-", "", true, false, 0x1A2B},
        IdentCase{"AleInvalid", {QStringLiteral("cmd: #0:C#6:I:1A2B")},
                  true, 3, "KVX-Mk3", "unknown", "unknown", "-", "", true, true, 0xFFFF},
        IdentCase{"AleMalformedId", {QStringLiteral("cmd: #0:C#6:V:zz12")},
                  true, 3, "KVX-Mk3", "unknown", "unknown", "-", "", true, false, 0xFFFF},
        IdentCase{"AleShortId", {QStringLiteral("cmd: #0:C#6:V:")},
                  true, 3, "KVX-Mk3", "unknown", "unknown", "-", "", true, false, 0xFFFF},
        IdentCase{"UnknownFieldsSkipped", {QStringLiteral("cmd: #0:A#4:zzz#5:yyy#9:1#1:7.7")},
                  true, 1, "KVX-Mk1", "7.7", "unknown", "-", "", false, false, 0xFFFF},
        IdentCase{"SerialKeepsTextAfterSecondBlank",
                  {QStringLiteral("Serial number: 4711 rev B  "), QStringLiteral("Serial number: 9")},
                  false, 0, "unknown", "unknown", "unknown", "-", "4711 rev B", false, false, 0xFFFF},
        IdentCase{"SerialIsCaseSensitive", {QStringLiteral("serial number: 1"), QStringLiteral("cmd: #0:B")},
                  true, 2, "KVX-Mk2", "unknown", "unknown", "-", "", false, false, 0xFFFF},
        IdentCase{"NoRecord", {QStringLiteral("cmd: "), QStringLiteral("#0:B#1:3.21"), kSer},
                  false, 0, "unknown", "unknown", "unknown", "-", "0012345", false, false, 0xFFFF},
        IdentCase{"FirstRecordCounts", {QStringLiteral("cmd: #0:A"), QStringLiteral("cmd: #0:B")},
                  true, 1, "KVX-Mk1", "unknown", "unknown", "-", "", false, false, 0xFFFF},
        IdentCase{"Garbage",
                  {QString::fromLatin1("\x01\xFF\xAA#:#:##"), QStringLiteral("cmd: #0:"), QStringLiteral("###")},
                  true, 0, "unknown", "unknown", "unknown", "-", "", false, false, 0xFFFF},
        IdentCase{"FieldWithoutColonEndsTheRecord", {QStringLiteral("cmd: #0:D#1")},
                  true, 4, "KVX-Mk4", "unknown", "unknown", "-", "", false, false, 0xFFFF},
        IdentCase{"NonDigitFieldNumberSkipped", {QStringLiteral("cmd: #0:E#x:1#1:2")},
                  true, 5, "KVX-Mk5", "2", "unknown", "-", "", false, false, 0xFFFF},
        IdentCase{"CutLine", {QStringLiteral("cmd: #0:F#1:3.2")},
                  true, 6, "KVX-Mk6", "3.2", "unknown", "-", "", false, false, 0xFFFF},
        IdentCase{"Empty", {}, false, 0, "unknown", "unknown", "unknown", "-", "", false, false, 0xFFFF}),
    [](const ::testing::TestParamInfo<IdentCase>& info) { return std::string(info.param.name); });

// Letters A to F, H, I, L and T map to indexes 1 to 10, and X maps to 0 with an empty name.
TEST(ModelTable, LettersIndexesAndFamily) {
  const struct {
    const char* letter;
    int index;
    const char* name;
  } rows[] = {{"A", 1, "KVX-Mk1"}, {"B", 2, "KVX-Mk2"}, {"C", 3, "KVX-Mk3"}, {"D", 4, "KVX-Mk4"},
              {"E", 5, "KVX-Mk5"}, {"F", 6, "KVX-Mk6"}, {"H", 7, "HM-4200"}, {"I", 8, "HM-4100"},
              {"L", 9, "KVX-Mk7"}, {"T", 10, "KVX-Mk8"}, {"X", 0, ""}};
  for (const auto& r : rows) {
    EXPECT_EQ(KvxModelIndex(QString::fromLatin1(r.letter)), r.index) << r.letter;
    EXPECT_EQ(KvxModelName(r.index), QByteArray(r.name)) << r.letter;
  }
  // Only a single upper-case letter from the table matches; empty text, two letters and lower case
  // all give -1.
  for (const char* other : {"G", "", "AB", "a"}) EXPECT_EQ(KvxModelIndex(QString::fromLatin1(other)), -1) << other;
  // Only indexes 7 and 8, the two HM models in the table, count as Halvik.
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(IsHalvikModel(static_cast<std::uint8_t>(i)), i == 7 || i == 8) << i;
}

}  // namespace
