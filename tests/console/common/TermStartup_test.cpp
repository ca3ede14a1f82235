/*
 * Tests how the term start-up content is split into lines. CR, LF and CRLF each end a line, and a
 * final break adds no empty line. Blanks and tabs stay, and plain bytes pass through. A UTF-8 or
 * UTF-16 byte-order mark selects decoding into Windows-1252 bytes. Reading a missing file returns
 * false.
 */
#include <gtest/gtest.h>

#include "console/common/TermStartup.h"

namespace {

// Example: "A\r\r\nB" gives A, an empty line for the CRLF after the lone CR, then B.
TEST(TermStartupLines, LineBreaksAndEmptyLinesAsTheyStand) {
  const struct {
    QByteArray content;
    QList<QByteArray> lines;
  } cases[] = {
      {"", {}},
      {"A", {"A"}},
      {"A\r\n", {"A"}},
      {"A\r\nB", {"A", "B"}},
      {"A\nB\n", {"A", "B"}},
      {"A\rB", {"A", "B"}},
      {"\r\n\r\n", {"", ""}},
      {"A\r\r\nB", {"A", "", "B"}},
      {"  spaced  \r\n\tTAB\r\n", {"  spaced  ", "\tTAB"}},
      {"MYCALL \xE4\r\n", {"MYCALL \xE4"}},                  // Windows-1252 byte kept
      {"\xEF\xBB\xBF" "caf\xC3\xA9\r\n", {"caf\xE9"}},       // UTF-8 with BOM
      {QByteArray("\xFF\xFE" "A\0\xE9\0\r\0\n\0\r\0\n\0B\0", 16), {"A\xE9", "", "B"}},  // UTF-16 LE with BOM
      {QByteArray("\xFE\xFF\0A\0\xE9\0\n\x20\xAC", 10), {"A\xE9", "\x80"}},      // UTF-16 BE: the euro sign
  };
  // A failure prints the content in hex because the inputs hold control and non-ASCII bytes.
  for (const auto& c : cases) EXPECT_EQ(SplitTermStartupLines(c.content), c.lines) << c.content.toHex().constData();
}

TEST(TermStartupLines, MissingFileIsReported) {
  QList<QByteArray> lines{"x"};
  EXPECT_FALSE(ReadTermStartupFile(QStringLiteral("/nonexistent/term_startup.ini"), lines));
}

}  // namespace
