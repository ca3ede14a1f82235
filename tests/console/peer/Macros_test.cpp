/*
 * Tests macro expansion, control-macro removal, reading macro text files into lines, and sending a
 * file line by line. Station builds one fixed context whose clock always returns the same instant.
 * RunCases gives each case its own copy of that context, applies the case's change, and compares
 * the expanded line. The SendMacroFile tests write real files into a temporary folder and capture
 * the results with RecordingOut: the data items in send order and the log lines.
 */
#include "console/peer/Macros.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/QtPrinters.h"
#include "support/ReadOnlyDir.h"
#include "support/ScopedTimeZone.h"

namespace {

// 00:07 local on New Year's Day, two hours ahead of UTC: the UTC forms are
// still in the old year, and the 12-hour clock reads midnight as 12 AM.
QDateTime NewYearMorning() { return QDateTime(QDate(2026, 1, 1), QTime(0, 7, 9), Qt::OffsetFromUTC, 7200); }

// The own call has blanks around it, so "%mycall%" shows the trimmed call and "%mycallonly%" shows
// it exactly as typed. Prefix and suffix are filled in, but bolCallAdd keeps its default; the
// "switch off" case expects that default to leave the call bare.
TMacroContext Station() {
  TMacroContext ctx;
  ctx.strMyCall = QStringLiteral(" ABC1XY ");
  ctx.strCallPrefix = QStringLiteral("EA8");
  ctx.strCallSuffix = QStringLiteral("p");
  ctx.strMyName = QStringLiteral("Hans");
  ctx.strMyQth = QStringLiteral("Bremen");
  ctx.strMyLoc = QStringLiteral("JO43");
  ctx.strHisCallOnly = QStringLiteral("DL1ABC");
  // Now is a function, so every time macro in a case reads the same instant unless a case replaces
  // the clock.
  ctx.Now = NewYearMorning;
  return ctx;
}

// A case is a name for the failure message, the input line, the expected output, and an optional
// change to the station; a null change means the stock station.
struct MacroCase {
  const char* name;
  QString line;
  QString expected;
  std::function<void(TMacroContext&)> change = nullptr;
};

// Each case starts from a new Station(), so a change made by one case never reaches the next.
void RunCases(std::initializer_list<MacroCase> cases) {
  for (const auto& c : cases) {
    TMacroContext ctx = Station();
    if (c.change) c.change(ctx);
    EXPECT_EQ(ExpandMacroLine(c.line, ctx), c.expected) << c.name << ": " << c.line.toStdString();
  }
}

// Worked example for the GPS case: latitude 53.5 is 53 degrees plus 0.5*60 = 30 minutes, giving
// 53-30.000N. Longitude 8.25 is 8 degrees plus 15 minutes, padded to 008-15.000E. For the clock,
// 00:07 at +2 hours is 22:07 UTC on the previous day, so the UTC date is 31.12.25 and the UTC
// 12-hour time is 10:07 PM.
TEST(MacroExpansion, EveryMacroName) {
  RunCases({
      {"no macro", "a line without a percent sign", "a line without a percent sign"},
      {"empty line", "", ""},
      {"mycall trimmed", "%mycall%", "ABC1XY"},
      {"mycallonly as typed", "[%mycallonly%]", "[ ABC1XY ]"},
      {"myname", "%myname%", "Hans"},
      {"myqth", "%myqth%", "Bremen"},
      {"myloc", "%myloc%", "JO43"},
      {"hiscall", "Hello %hiscall%", "Hello DL1ABC"},
      {"gps zeros", "%gpslati% %gpslong% %gpsspd% %gpsdir%",
       QStringLiteral("00-00.000N 000-00.000E 0.0Kn 0.0") + QChar(0x00B0)},
      {"gps position", "%gpslati% %gpslong% %gpsspd% %gpsdir%",
       QStringLiteral("53-30.000N 008-15.000E 12.3Kn 359.5") + QChar(0x00B0),
       [](TMacroContext& c) { c.GpsData = {53.5L, 8.25L, 12.3L, 359.5L}; }},
      {"local time", "%time%", "00:07"},
      {"local time 12-hour at midnight", "%timeap%", "12:07 AM"},
      {"utc time", "%timeu%", "22:07"},
      {"utc time 12-hour", "%timeapu%", "10:07 PM"},
      {"local date", "%day%.%mon%.%year% %yearl%", "01.01.26 2026"},
      {"utc date", "%dayu%.%monu%.%yearu% %yearlu%", "31.12.25 2025"},
      {"noon is 12 PM", "%timeap%", "12:30 PM",
       [](TMacroContext& c) { c.Now = [] { return QDateTime(QDate(2026, 6, 9), QTime(12, 30), Qt::UTC); }; }},
      {"one in the afternoon", "%timeapu%", "01:00 PM",
       [](TMacroContext& c) { c.Now = [] { return QDateTime(QDate(2026, 6, 9), QTime(13, 0), Qt::UTC); }; }},
      {"year below 1000 keeps four digits", "%yearl% %year%", "0999 99",
       [](TMacroContext& c) { c.Now = [] { return QDateTime(QDate(999, 6, 9), QTime(13, 0), Qt::UTC); }; }},
      {"names in any case", "%MyCall% %HISCALL% %Time%", "ABC1XY DL1ABC 00:07"},
      {"no connection", "Hello %hiscall%!", "Hello !", [](TMacroContext& c) { c.strHisCallOnly.clear(); }},
      {"several macros in a row", "%myname%%myqth%", "HansBremen"},
  });
}

// addOn copies both strings into the lambda it returns, so each case carries its own add-on. The
// cases show that one slash joins each part even if the part already has one, that blanks around a
// part are trimmed, and that a part that is blank or empty leaves no slash.
TEST(MacroExpansion, OwnCallWithPrefixAndSuffix) {
  auto addOn = [](const char* prefix, const char* suffix) {
    return [=](TMacroContext& c) {
      c.bolCallAdd = true;
      c.strCallPrefix = QString::fromLatin1(prefix);
      c.strCallSuffix = QString::fromLatin1(suffix);
    };
  };
  RunCases({
      {"prefix and suffix", "%mycall%", "EA8/ABC1XY/p", addOn("EA8", "p")},
      {"prefix already ending in /", "%mycall%", "EA8/ABC1XY/p", addOn("EA8/", "p")},
      {"suffix already starting with /", "%mycall%", "EA8/ABC1XY/p", addOn("EA8", "/p")},
      {"empty prefix", "%mycall%", "ABC1XY/p", addOn("", "p")},
      {"empty suffix", "%mycall%", "EA8/ABC1XY", addOn("EA8", "")},
      {"both empty", "%mycall%", "ABC1XY", addOn("", "")},
      {"blanks around prefix and suffix", "%mycall%", "EA8/ABC1XY/p", addOn("  EA8 ", " p ")},
      {"blank-only prefix counts as empty", "%mycall%", "ABC1XY/p", addOn("   ", "p")},
      {"mycallonly ignores the add-on", "%mycallonly%", " ABC1XY ", addOn("EA8", "p")},
      {"switch off ignores prefix and suffix", "%mycall%", "ABC1XY"},
  });
}

// An unknown name comes out lower-cased between question marks. An unclosed percent sign takes the
// rest of the line as the name, so "100% sure" becomes "100? sure?".
TEST(MacroExpansion, UnknownNamesPercentSignsAndTheBlankRule) {
  // With the locator empty, the blank rule applies: an empty value removes at most one blank, and
  // only the blank directly behind it.
  auto noLoc = [](TMacroContext& c) { c.strMyLoc.clear(); };
  RunCases({
      {"unknown name", "%nosuch%", "?nosuch?"},
      {"unknown name lower-cased", "%NoSuch%", "?nosuch?"},
      {"two adjacent percent signs", "%%", "??"},
      {"unclosed percent sign", "a %b", "a ?b?"},
      {"unclosed takes the rest of the line", "100% sure", "100? sure?"},
      {"percent sign at the end", "abc%", "abc??"},
      {"three percent signs", "a%mycall%%", "aABC1XY??"},
      {"empty value drops the blank behind it", "%myloc% %myname%", "Hans", noLoc},
      {"only one blank goes", "%myloc%  %myname%", " Hans", noLoc},
      {"only a blank directly behind", "%myloc%, %myname%", ", Hans", noLoc},
      {"the blank before stays", "QTH %myloc% %myname%", "QTH Hans", noLoc},
      {"a filled value keeps the blank", "%myloc% %myname%", "JO43 Hans"},
      {"the rule ends with the next macro", "%myloc% %mycall% x", "ABC1XY x", noLoc},
      {"two empty values in a row", "%myloc%%hiscall% x", "x",
       [](TMacroContext& c) {
         // Both values are empty, so the second one removes the blank before "x", leaving just
         // "x".
         c.strMyLoc.clear();
         c.strHisCallOnly.clear();
       }},
      {"empty value at the end", "name %myloc%", "name ", noLoc},
  });
}

// %chov% and %qrt% cut the rest of the line and end it with CR LF, even when unclosed. %tx%
// expands to nothing and takes the blank behind it away, like any empty value.
TEST(MacroExpansion, ControlMacros) {
  RunCases({
      {"changeover ends the line", "over to you %chov% and more", "over to you \r\n"},
      {"qrt ends the line", "73 %qrt% rest %mycall%", "73 \r\n"},
      {"control names in any case", "bye %QRT%tail", "bye \r\n"},
      {"changeover alone", "%chov%", "\r\n"},
      {"unclosed changeover", "bye %chov", "bye \r\n"},
      {"tx leaves no text", "a %tx% b", "a b"},
      {"tx at the start", "%tx% go", "go"},
      {"macros before the changeover expand", "%mycall% %chov%", "ABC1XY \r\n"},
  });
}

// Only the lower-case control names are removed; "%CHOV%" stays. The expected empty result for
// "%%qrt%qrt%" shows that a name formed by joining the pieces left over after one removal is
// removed as well.
TEST(MacroExpansion, RemoveCtrlMacros) {
  const struct {
    QString text;
    QString expected;
  } cases[] = {
      {"a %chov% b %qrt% c %tx% d", "a  b  c  d"},
      {"%qrt%%qrt%", ""},
      {"%%qrt%qrt%", ""},
      {"%CHOV% stays", "%CHOV% stays"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RemoveCtrlMacros(c.text), c.expected) << c.text.toStdString();
}

// Without a clock of its own the expansion reads the system's: local time
// for the local macros, UTC for the others (in a zone an hour or two away
// from UTC, so that the two cannot be mistaken for each other).
TEST(MacroExpansion, SystemClockWhenNoneIsGiven) {
  // A zone one or two hours from UTC keeps the local and UTC readings apart.
  const ScopedTimeZone zone(ScopedTimeZone::kCentralEurope);
  TMacroContext ctx;
  const QString format = QStringLiteral("yyyy hh:mm");
  // The clock is read before and after expanding; a minute can roll over between the two reads, so
  // either reading is accepted.
  const QDateTime before = QDateTime::currentDateTimeUtc();
  const QString local = ExpandMacroLine(QStringLiteral("%yearl% %time%"), ctx);
  const QString utc = ExpandMacroLine(QStringLiteral("%yearlu% %timeu%"), ctx);
  const QDateTime after = QDateTime::currentDateTimeUtc();
  EXPECT_TRUE(local == before.toLocalTime().toString(format) || local == after.toLocalTime().toString(format))
      << local.toStdString();
  EXPECT_TRUE(utc == before.toString(format) || utc == after.toString(format)) << utc.toStdString();
}

// CR, LF and CR LF each end one line. LF followed by CR counts as two line ends, and a final line
// end adds no empty line. A byte-order mark selects UTF-8 or UTF-16 and is not returned as text.
// Without a mark the bytes are read as Windows-1252, so 0x80 becomes the euro sign.
TEST(MacroTextFile, LinesAndEncodings) {
  const struct {
    const char* name;
    QByteArray contents;
    QStringList lines;
  } cases[] = {
      {"empty file", "", {}},
      {"one line without end", "abc", {"abc"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"LF", "a\nb\n", {"a", "b"}},
      {"CR", "a\rb\r", {"a", "b"}},
      {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
      {"empty lines kept", "a\r\n\r\n\r\nb", {"a", "", "", "b"}},
      {"only line ends", "\n\n", {"", ""}},
      {"Windows-1252 without a mark", "\x80 \xE4", {QString(QChar(0x20AC)) + " " + QChar(0xE4)}},
      {"UTF-8 mark", "\xEF\xBB\xBF\xE2\x82\xAC\r\nx", {QString(QChar(0x20AC)), "x"}},
      {"UTF-16 LE mark", QByteArray("\xFF\xFE" "a\0\r\0\n\0\xAC\x20", 10), {"a", QString(QChar(0x20AC))}},
      {"UTF-16 BE mark", QByteArray("\xFE\xFF\0a\0\n\x20\xAC", 8), {"a", QString(QChar(0x20AC))}},
      {"mark alone", "\xEF\xBB\xBF", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(MacroTextLines(c.contents), c.lines) << c.name;
}

// Stores every data item and log line in call order, so the tests can compare whole sequences.
class RecordingOut : public IMacroFileOut {
 public:
  void AddKvxDataChn(const QByteArray& data) override { items << data; }
  void AddAdvLogInfo(const QString& text) override { log << text; }
  QList<QByteArray> items;
  QStringList log;
};

class SendMacroFileTest : public ::testing::Test {
 protected:
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
  // The QFile closes when Write returns, so the contents are on disk before the caller opens the
  // path.
  QString Write(const QString& name, const QByteArray& contents) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    return path;
  }
  QTemporaryDir dir;
  RecordingOut out;
  TMacroContext ctx = Station();
};

// Each file line becomes exactly one data item ending in CR; a changeover line ends in CR LF CR.
// Text is sent as Windows-1252, so the UTF-8 euro goes out as 0x80 and the snowman, which has no
// Windows-1252 form, goes out as "?".
TEST_F(SendMacroFileTest, EachLineIsOneDataItemEndedByCr) {
  const struct {
    const char* name;
    QByteArray contents;
    QList<QByteArray> items;
  } cases[] = {
      {"macros expanded, empty line kept", "Hello %hiscall%,\r\n\r\nde %mycall%\r\n",
       {"Hello DL1ABC,\r", "\r", "de ABC1XY\r"}},
      {"changeover cuts the line", "bye %chov% not sent\nnext", {"bye \r\n\r", "next\r"}},
      {"qrt with an unknown macro behind it", "73 %qrt%%nosuch%", {"73 \r\n\r"}},
      {"tx leaves nothing", "%tx%go\r", {"go\r"}},
      {"text in Windows-1252 on the wire", "\xEF\xBB\xBF\xE2\x82\xAC \xC3\xA4 \xE2\x98\x83", {"\x80 \xE4 ?\r"}},
      {"without a mark the bytes go through", "\x80\xE4\xFF", {"\x80\xE4\xFF\r"}},
      {"the degree sign of the course", "%gpsdir%", {"0.0\xB0\r"}},
      {"only empty lines", "\n\n\n", {"\r", "\r", "\r"}},
      {"empty file", "", {}},
  };
  // Every case reuses the same file name and clears the records first, so each comparison sees
  // only that case's output.
  for (const auto& c : cases) {
    out.items.clear();
    out.log.clear();
    const QString path = Write(QStringLiteral("welcome.txt"), c.contents);
    EXPECT_TRUE(SendMacroFile(path, ctx, out)) << c.name;
    EXPECT_EQ(out.items, c.items) << c.name;
    EXPECT_EQ(out.log, QStringList{QStringLiteral("Transmit macro text file: \"%1\"").arg(path)}) << c.name;
  }
}

// 300 lines whose padding repeats from 0 to 240 x's, checking that no line is dropped, merged or
// reordered.
TEST_F(SendMacroFileTest, ALongFileGoesOutInOrder) {
  QByteArray contents;
  QList<QByteArray> expected;
  for (int i = 0; i < 300; ++i) {
    // For example, i = 13 gives 13 % 7 * 40 = 240 x's.
    const QByteArray line = "line " + QByteArray::number(i) + ' ' + QByteArray(i % 7 * 40, 'x');
    contents += line + "\r\n";
    expected << line + '\r';
  }
  ASSERT_TRUE(SendMacroFile(Write(QStringLiteral("goodbye.txt"), contents), ctx, out));
  EXPECT_EQ(out.items, expected);
}

// An empty path returns false with no data item and no log line.
TEST_F(SendMacroFileTest, EmptyPathDoesNothing) {
  EXPECT_FALSE(SendMacroFile(QString(), ctx, out));
  EXPECT_TRUE(out.items.isEmpty());
  EXPECT_TRUE(out.log.isEmpty());
}

TEST_F(SendMacroFileTest, MissingFileSendsNothingAndSaysSo) {
  const QString path = dir.filePath(QStringLiteral("welcome.txt"));
  EXPECT_FALSE(SendMacroFile(path, ctx, out));
  EXPECT_TRUE(out.items.isEmpty());
  EXPECT_EQ(out.log, QStringList{QStringLiteral("Macro text file not found: \"%1\"").arg(path)});
}

// Both a folder and a FIFO exist under the given name, yet neither can be sent as a file.
TEST_F(SendMacroFileTest, FolderAndPipeSendNothingAndSaySo) {
  const QString folder = dir.filePath(QStringLiteral("welcome.txt"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString pipe = dir.filePath(QStringLiteral("goodbye.txt"));
  // mkfifo is POSIX, so this test needs a POSIX system.
  ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  for (const QString& path : {folder, pipe}) {
    out.log.clear();
    EXPECT_FALSE(SendMacroFile(path, ctx, out)) << path.toStdString();
    EXPECT_TRUE(out.items.isEmpty());
    ASSERT_EQ(out.log.size(), 1);
    // Only the start of the message is compared, because the reason that follows in parentheses
    // comes from the system.
    EXPECT_TRUE(out.log[0].startsWith(QStringLiteral("Macro text file cannot be read: \"%1\" (").arg(path)))
        << out.log[0].toStdString();
  }
}

TEST_F(SendMacroFileTest, UnreadableFileSendsNothingAndSaysSo) {
  const QString path = Write(QStringLiteral("goodbye.txt"), "73 %hiscall%\r\n");
  // The file keeps only its owner-write permission, so opening it for reading fails where
  // permissions are enforced.
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
  ScopedReadOnlyDir guard(dir.path());
  // When the read-only guard cannot take effect, the test is skipped instead of passing by
  // accident.
  if (!guard.Active()) GTEST_SKIP() << "file permissions are not enforced here";
  EXPECT_FALSE(SendMacroFile(path, ctx, out));
  EXPECT_TRUE(out.items.isEmpty());
  ASSERT_EQ(out.log.size(), 1);
  EXPECT_TRUE(out.log[0].startsWith(QStringLiteral("Macro text file cannot be read: \"%1\" (").arg(path)))
      << out.log[0].toStdString();
}

}  // namespace
