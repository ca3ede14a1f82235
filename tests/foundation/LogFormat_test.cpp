/*
 * Checks the logfmt helpers that build log text. Each message kind maps to a ten-character label
 * and a one-digit code, and timestamps come in a long and a short form. These pieces are combined
 * into program log lines, event list items and log view lines. Host mode trace lines use fixed
 * column widths, with the info text placed at column 25.
 */
#include "foundation/LogFormat.h"

#include <gtest/gtest.h>

namespace {

// Day, month, hour, minute and second are single-digit, and the milliseconds have two digits, so
// every expected stamp shows zero padding: 07.03.24 and 09:05:04:032.
const QDateTime kTime(QDate(2024, 3, 7), QTime(9, 5, 4, 32));

// Kinds 4 to 6 share code "2" with kind 2. Kinds outside 0..6, here 7 and -1, give an empty label
// and an empty code.
TEST(LogFormat, KindLabelsAndCodes) {
  struct Case {
    int kind;
    const char* label;
    const char* code;
  };
  const Case cases[] = {
      {0, "-   Info >", "0"}, {1, "-  Error >", "1"}, {2, "- Advice >", "2"}, {3, "-     Ok >", "3"},
      {4, "-  Hm-in >", "2"}, {5, "- Hm-out >", "2"}, {6, "- Hm-prg >", "2"}, {7, "", ""},
      {-1, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(logfmt::KindLabel(c.kind), QString::fromLatin1(c.label)) << c.kind;
    EXPECT_EQ(logfmt::KindCode(c.kind), QString::fromLatin1(c.code)) << c.kind;
    if (c.kind >= 0 && c.kind <= 6) {
      EXPECT_EQ(logfmt::KindLabel(c.kind).size(), 10);
    }
  }
}

// FileStamp has a two-digit year; ShortStamp leaves out the year but keeps the dot after the
// month. Both end with one blank so that text can follow directly.
TEST(LogFormat, StampsAreZeroPadded) {
  EXPECT_EQ(logfmt::FileStamp(kTime), "(07.03.24 - 09:05:04:032) ");
  EXPECT_EQ(logfmt::ShortStamp(kTime), "(07.03. - 09:05:04:032) ");
  const QDateTime evening(QDate(1999, 12, 31), QTime(23, 59, 59, 999));
  EXPECT_EQ(logfmt::FileStamp(evening), "(31.12.99 - 23:59:59:999) ");
}

TEST(LogFormat, LinesOfTheThreePlaces) {
  EXPECT_EQ(logfmt::ProgramLogLine(kTime, logfmt::LabelledText(1, "Port closed")),
            "(07.03.24 - 09:05:04:032) -  Error > Port closed");
  // An empty text still gives stamp, label and one blank.
  EXPECT_EQ(logfmt::ProgramLogLine(kTime, logfmt::LabelledText(3, "")),
            "(07.03.24 - 09:05:04:032) -     Ok > ");
  // Kind 9 has an empty label, so only the separating blank remains before the text.
  EXPECT_EQ(logfmt::LabelledText(9, "x"), " x");
  // EventItem puts the kind code in front of the short stamp; EventItemKind and EventItemText at
  // 320 read that first character back and strip it.
  EXPECT_EQ(logfmt::EventItem(2, kTime, "careful"), "2(07.03. - 09:05:04:032) careful");
  EXPECT_EQ(logfmt::LogViewLine(kTime, "linked"), "(07.03. - 09:05:04:032) linked\r");
}

// Any first character other than '0' to '3', including an empty item, reads as kind 0.
TEST(LogFormat, EventItemKindFromFirstCharacter) {
  const std::pair<const char*, int> cases[] = {
      {"0abc", 0}, {"1abc", 1}, {"2abc", 2}, {"3abc", 3}, {"9abc", 0}, {"xabc", 0}, {"", 0}};
  for (const auto& [item, kind] : cases) EXPECT_EQ(logfmt::EventItemKind(item), kind) << item;
  EXPECT_EQ(logfmt::EventItemText("1(stamp) text"), "(stamp) text");
}

// Channel, command, type and length are right-aligned in three columns. A length of 1234 is wider
// than its column and just widens the line. cmd shows 1 for true and 0 for false, and type 0x41
// shows as 65. "%1 %2" must stay literal, with no placeholder filled in.
TEST(LogFormat, HostModeLines) {
  struct Case {
    QString got;
    const char* want;
  };
  const Case cases[] = {
      {logfmt::HmMainInfoOut(4, false, 12, "data"), "chn=  4 cmd=  0 len= 12 data"},
      {logfmt::HmMainInfoOut(255, true, 1234, "G"), "chn=255 cmd=  1 len=1234 G"},
      {logfmt::HmMainInfoOut(0, true, 0, ""), "chn=  0 cmd=  1 len=  0 "},
      {logfmt::HmRedirectedLine(),
       "chn= 14 cmd=  1         Next command redirected from data buffer..."},
      {logfmt::HmSubInfo("sub"), "                        sub"},
      {logfmt::HmMainInfoIn(254, 0x41, 3, "status"), "chn=254 typ= 65 len=  3 status"},
      {logfmt::HmSubInfoPrg(4, "text"), "                        |-->  (4) text"},
      {logfmt::HmSubInfoPrg(255, "%1 %2"), "                        |-->  (255) %1 %2"},
      {logfmt::HmMainInfoPrg("V24-HEX to modem", "AA BB"), "V24-HEX to modem        AA BB"},
      {logfmt::HmMainInfoPrg("a description far longer than that", "x"),
       "a description far longe x"},
      {logfmt::HmMainInfoPrg("", "x"), "                        x"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, QString::fromLatin1(c.want));
  // The info of the two-argument line always starts in column 25.
  for (const char* d : {"", "short", "exactly twenty-three ch", "longer than twenty-three chars"})
    EXPECT_EQ(logfmt::HmMainInfoPrg(d, "INFO").indexOf("INFO"), 24) << d;
}

}  // namespace
