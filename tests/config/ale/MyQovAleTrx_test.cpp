/*
 * Checks the radio-type table against the command builders, row by row. For each of the 25 rows it
 * checks the display text, the IT, KT, RT and YT type lines and the TY line, then rows outside the
 * table, the five-line preview and which controls each row shows. The builders are free functions
 * that take the row number; the TY builder also takes baud, address, VFO and level. A row gives an
 * empty string for each command family it does not use.
 */
#include "config/ale/MyQovAleTrx.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

// Every row at 9600 baud, address 112, VFO "B", level "V24": the lines IT,
// KT, RT, YT, TY as the builders give them.
struct RowCase {
  int row;
  // The five expected lines follow; an empty string means the builder gives no line of that family
  // for this row.
  const char* text;
  const char* it;
  const char* kt;
  const char* rt;
  const char* yt;
  const char* ty;
};

// Rows 20 to 23 pair a YAESU type with KT 1 and a Kenwood-style TY line, and row 24 uses KT 3. Row
// 9 sends level "V" instead of the given "V24". HARRIS, MICOM and R&S rows send only the letter
// and baud.
const RowCase kRows[] = {
    {0, "NO RADIO CONTROL", "", "", "", "", ""},
    {1, "HARRIS", "", "", "", "", "TY H 9600"},
    {2, "ICOM CIV (0) Standard", "IT 0", "", "", "", "TY I 9600 112"},
    {3, "ICOM CIV (1) IC-F8101", "IT 1", "", "", "", "TY I 9600 112"},
    {4, "ICOM CIV (2) IC-7200", "IT 2", "", "", "", "TY I 9600 112"},
    {5, "ICOM CIV (3) IC-7700", "IT 3", "", "", "", "TY I 9600 112"},
    {6, "ICOM CIV (4) IC-7610 / IC-7300", "IT 4", "", "", "", "TY I 9600 112"},
    {7, "ICOM NMEA", "", "", "", "", "TY N 9600 112"},
    {8, "KENWOOD (0) Standard", "", "KT 0", "", "", "TY K 9600 B V24"},
    {9, "KENWOOD (2) TK-90", "", "KT 2", "", "", "TY K 9600 B V"},
    {10, "MICOM", "", "", "", "", "TY M 9600"},
    {11, "R&S (0) XK-2000/XK-2100", "", "", "RT 0", "", "TY R 9600"},
    {12, "R&S (1) XK-852", "", "", "RT 1", "", "TY R 9600"},
    {13, "YAESU (0) FT-890", "", "", "", "YT 0", "TY Y 9600 B V24"},
    {14, "YAESU (1) FT-990/FT-1000", "", "", "", "YT 1", "TY Y 9600 B V24"},
    {15, "YAESU (2) FT-1000 MP", "", "", "", "YT 2", "TY Y 9600 B V24"},
    {16, "YAESU (3) FT-100", "", "", "", "YT 3", "TY Y 9600 B V24"},
    {17, "YAESU (4) FT-920", "", "", "", "YT 4", "TY Y 9600 B V24"},
    {18, "YAESU (5) FT-847", "", "", "", "YT 5", "TY Y 9600 B V24"},
    {19, "YAESU (6) FT-817/FT-857/FT-897", "", "", "", "YT 6", "TY Y 9600 B V24"},
    {20, "YAESU (7) FT-950", "", "KT 1", "", "YT 7", "TY K 9600 B V24"},
    {21, "YAESU (8) FT-2000", "", "KT 1", "", "YT 8", "TY K 9600 B V24"},
    {22, "YAESU (9) FT-9000", "", "KT 1", "", "YT 9", "TY K 9600 B V24"},
    {23, "YAESU (10) VX-1700", "", "KT 1", "", "YT 10", "TY K 9600 B V24"},
    {24, "YAESU (11) FT-991(A)", "", "KT 3", "", "YT 11", "TY K 9600 B V24"},
};

// AleTrxRowTexts is indexed by each case's row field, so every entry in kRows must carry its own
// position as its row.
TEST(AleTrx, EveryRowGivesItsLines) {
  ASSERT_EQ(AleTrxRowTexts().size(), 25);
  for (const RowCase& c : kRows) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(AleTrxRowTexts()[c.row], QString::fromLatin1(c.text));
    EXPECT_EQ(IcomTypeCmd(c.row), QString::fromLatin1(c.it));
    EXPECT_EQ(KenwoodTypeCmd(c.row), QString::fromLatin1(c.kt));
    EXPECT_EQ(RsTypeCmd(c.row), QString::fromLatin1(c.rt));
    EXPECT_EQ(YaesuTypeCmd(c.row), QString::fromLatin1(c.yt));
    EXPECT_EQ(TrxTypeCmd(c.row, 9600, 112, QStringLiteral("B"), QStringLiteral("V24")), QString::fromLatin1(c.ty));
  }
}

// Any negative or too-large row must give empty lines only, never a partial command.
TEST(AleTrx, RowsOutsideTheListGiveNoLine) {
  for (int row : {-1, 25, 1000})
    for (const QString& l : TrxTypeLines(row, 9600, 112, QStringLiteral("A"), QStringLiteral("TTL")))
      EXPECT_TRUE(l.isEmpty()) << row;
}

// 0x70 is address 112. The five lines join with CR LF, each starting with "TRX ". The three
// families row 4 does not use still leave an empty "TRX " line, so the count stays at five.
TEST(AleTrx, PreviewShowsFiveLines) {
  EXPECT_EQ(TrxPreviewText(4, 19200, 0x70, QStringLiteral("A"), QStringLiteral("TTL")),
            QStringLiteral("TRX IT 2\r\nTRX \r\nTRX \r\nTRX \r\nTRX TY I 19200 112"));
}

TEST(AleTrx, ControlsShownPerRow) {
  // address, baud, level, vfo
  const struct {
    int row;
    bool a, b, l, v;
  } cases[] = {{0, false, false, false, false}, {1, false, true, false, false}, {2, true, true, false, false},
               {7, true, true, false, false},   {8, false, true, true, true},    {9, false, true, false, true},
               {10, false, true, false, false}, {12, false, true, false, false}, {13, false, true, true, false},
               {14, false, true, true, true},   {24, false, true, true, true}};
  // The flags are not read off the TY text: row 13 shows a level but no VFO although its TY line
  // carries both, and row 9 shows a VFO but no level. Baud is shown for every listed row except
  // row 0.
  for (const auto& c : cases) {
    const TAleTrxControls s = AleTrxControls(c.row);
    EXPECT_EQ(s.address, c.a) << c.row;
    EXPECT_EQ(s.baud, c.b) << c.row;
    EXPECT_EQ(s.level, c.l) << c.row;
    EXPECT_EQ(s.vfo, c.v) << c.row;
  }
}

}  // namespace
