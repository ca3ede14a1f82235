/*
 * Checks the MyTools helpers one by one with GoogleTest: hex and printable encodings, tolerant
 * number parsing, string editing, bit tests, time and colour arithmetic, file and folder helpers
 * and desktop autostart entries. Most tests loop over a table of input and expected output and
 * print the input on failure, so a failing row can be told apart. The file and autostart fixtures
 * work inside a QTemporaryDir. The autostart fixture also points XDG_CONFIG_HOME at that folder
 * for each test, so entries are written below it, and puts the previous value back afterwards.
 */
#include "foundation/MyTools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/Platform.h"

namespace {

// Builds a byte array from integer literals, so that zero bytes and bytes above 0x7F can be
// written without escape sequences; each value is cast to char, so values are meant to lie in
// 0..255.
QByteArray bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b.append(static_cast<char>(v));
  return b;
}

// One table row for the byte-array encoders: the input and the exact output expected for it.
struct HexCase {
  QByteArray input;
  QByteArray expected;
};

// The empty row checks that no input gives empty output. Bytes 0x00 and 0xFF test both ends of the
// byte range, and the lower-case 0x7f in the source still expects upper-case 7F.
TEST(HexEncoding, AnsiToHexGivesTwoUpperCaseDigitsPerByte) {
  const HexCase cases[] = {
      {bytes({0xAA, 0x01, 0x04}), "AA0104"},
      {bytes({0x0A}), "0A"},
      {QByteArray(), QByteArray()},
      {bytes({0x00, 0xFF, 0x7f}), "00FF7F"},
  };
  // On failure the input is printed as hex, since it may hold unprintable bytes.
  for (const auto& c : cases) EXPECT_EQ(AnsiToHex(c.input), c.expected) << c.input.toHex().constData();
}

// Upper and lower case digits are both accepted. Blanks, tabs, CR and LF anywhere between the
// digits are skipped before pairing, so " A A 0 1\n0 4 " yields AA 01 04.
TEST(HexEncoding, HexToAnsiDecodesAndIgnoresBlanksAndLineEnds) {
  const HexCase cases[] = {
      {"", QByteArray()},
      {"0d 0A\r\n", bytes({0x0D, 0x0A})},
      {"aa0104", bytes({0xAA, 0x01, 0x04})},
      {" A A 0 1\n0 4 ", bytes({0xAA, 0x01, 0x04})},
      {"\t4142\t", "AB"},
  };
  for (const auto& c : cases) EXPECT_EQ(HexToAnsi(c.input), c.expected) << c.input.constData();
}

// Encoding all 256 byte values and decoding them again must give back the same array, so no byte
// is lost or altered in either direction.
TEST(HexEncoding, HexToAnsiRoundTripsEveryByte) {
  QByteArray all;
  for (int i = 0; i < 256; ++i) all.append(static_cast<char>(i));
  EXPECT_EQ(HexToAnsi(AnsiToHex(all)), all);
}

// An odd count of digits raises MyToolsException with the fixed message checked here, and a
// character outside the hex digits raises EConvertError. The try/catch form is used because the
// exception text is compared, not just its type.
TEST(HexEncoding, HexToAnsiRejectsMalformedInput) {
  try {
    HexToAnsi("ABC");
    FAIL() << "three digits must raise";
  } catch (const MyToolsException& e) {
    EXPECT_STREQ(e.what(), "HEX data error!");
  }
  EXPECT_THROW(HexToAnsi("zz"), EConvertError);
  EXPECT_THROW(HexToAnsi("0G"), EConvertError);
  // Blanks and line ends only: not taken as empty.
  EXPECT_THROW(HexToAnsi(" \r\n "), EConvertError);
}

// Per the table, each byte from 0x20 to 0x7E becomes itself followed by a blank, and every other
// byte becomes two upper-case hex digits, so each byte takes exactly two output characters. For
// example 'A', 0x0D, 'b' gives "A ", "0D", "b ", and 0x20 gives two blanks.
TEST(DisplayEncoding, AnsiToPrintable) {
  const HexCase cases[] = {
      {bytes({'A', 0x0D, 'b'}), "A 0Db "},
      {"~", "~ "},
      {bytes({0x7F}), "7F"},
      {bytes({0x20, 0x1F, 0xAA}), "  1FAA"},
      {QByteArray(), QByteArray()},
  };
  for (const auto& c : cases) EXPECT_EQ(AnsiToPrintable(c.input), c.expected);
}

// Characters from the blank up to 0x7F stay as they are, except '$', which is written as [$24].
// Any other character is written as [$XX] with the hex of its low byte only, so U+20AC shows as
// [$AC]. The low byte even decides whether a character is kept: U+0141 has low byte 0x41 and comes
// out as 'A'.
TEST(DisplayEncoding, TextToDisplay) {
  const struct {
    QString input;
    QString expected;
  } cases[] = {
      {QStringLiteral("$"), QStringLiteral("[$24]")},
      {QStringLiteral("#"), QStringLiteral("#")},
      {QString(QChar(127)), QString(QChar(127))},
      {QString(QChar(0xE4)), QStringLiteral("[$E4]")},
      {QString(QChar(0x20AC)), QStringLiteral("[$AC]")},
      {QStringLiteral("a\rb"), QStringLiteral("a[$0D]b")},
      {QStringLiteral(" !\"%&"), QStringLiteral(" !\"%&")},
      {QString(QChar(0x0141)), QStringLiteral("A")},  // judged by the low byte
  };
  for (const auto& c : cases) EXPECT_EQ(TextToDisplay(c.input), c.expected) << c.input.toStdString();
}

// Both functions are run on the same rows. A comma or a point is accepted as the decimal
// separator, but not both in one text, and surrounding blanks and exponent notation are accepted.
// Every text that IsValidFloat rejects converts to 0.0.
TEST(Numbers, StrToFloatTolerantAcceptsCommaOrPoint) {
  const struct {
    QString text;
    double value;
    bool valid;
  } cases[] = {
      {"3,5", 3.5, true},   {"3.5", 3.5, true}, {"14,1", 14.1, true}, {"-2", -2.0, true},
      {"abc", 0.0, false},  {"", 0.0, false},   {"1,2.3", 0.0, false}, {"1e3", 1000.0, true},
      {" 7 ", 7.0, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidFloat(c.text), c.valid) << c.text.toStdString();
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so the 14.1 parsed from "14,1" need
    // not match bit for bit.
    EXPECT_DOUBLE_EQ(StrToFloatTolerant(c.text), c.value) << c.text.toStdString();
  }
}

// Removal repeats until the piece no longer occurs, so pieces formed by joining what was left are
// removed too. In "aabb" the middle "ab" goes first, which leaves "ab", and that is removed in
// turn.
TEST(Text, DeleteAllSubStrRemovesPiecesFormedByRemoval) {
  const struct {
    QString text, piece, expected;
  } cases[] = {
      {"aabb", "ab", ""},
      {"%qrt%%qrt%", "%qrt%", ""},
      {"x%qrt%y", "%qrt%", "xy"},
      {"abc", "zz", "abc"},
  };
  // Each row is taken by value rather than by const reference, because DeleteAllSubStr edits its
  // text argument in place.
  for (auto c : cases) {
    DeleteAllSubStr(c.text, c.piece);
    EXPECT_EQ(c.text, c.expected);
  }
}

// The result is what follows the n-th occurrence of the character. The line holds two blanks, so n
// = 2 gives the serial number, n = 3 gives an empty string and n = 0 returns the whole line.
TEST(Text, TextAfterNthChar) {
  const QString line = QStringLiteral("Serial number: 123456");
  EXPECT_EQ(TextAfterNthChar(line, ' ', 2), QStringLiteral("123456"));
  EXPECT_EQ(TextAfterNthChar(line, ' ', 3), QString());
  EXPECT_EQ(TextAfterNthChar(line, ' ', 0), line);
  EXPECT_EQ(TextAfterNthChar(line, ' ', 1), QStringLiteral("number: 123456"));
}

// The result is the index of the first line that starts with the prefix, or -1. An empty or
// blank-only prefix never matches, yet a prefix with leading blanks matches a line that has the
// same blanks.
TEST(Text, FindLinePrefix) {
  const QStringList lines{"VER 1.0", "SYS SERN 4711", "  cmd: "};
  EXPECT_EQ(FindLinePrefix("SYS", lines), 1);
  EXPECT_EQ(FindLinePrefix("sys", lines), -1);  // case-sensitive
  EXPECT_EQ(FindLinePrefix("  ", lines), -1);   // blank prefix
  EXPECT_EQ(FindLinePrefix("", lines), -1);
  EXPECT_EQ(FindLinePrefix("  cmd", lines), 2);  // compared untrimmed
}

// ReplaceCharAnsi is given a zero byte to show that zeros inside a QByteArray are handled as
// ordinary bytes. DeleteCharAnsi then removes every occurrence, shrinking the array from five
// bytes to three.
TEST(Text, ReplaceAndDeleteCharacters) {
  QString t = QStringLiteral("a,b,c");
  ReplaceChar(',', '.', t);
  EXPECT_EQ(t, QStringLiteral("a.b.c"));
  QByteArray b = bytes({1, 0, 2, 0, 3});
  ReplaceCharAnsi('\0', 'x', b);
  EXPECT_EQ(b, bytes({1, 'x', 2, 'x', 3}));
  DeleteCharAnsi('x', b);
  EXPECT_EQ(b, bytes({1, 2, 3}));
}

// Bits are numbered from 0 for the lowest. Bit 8 lies beyond a byte and reads as not set, even in
// 0xFF.
TEST(Bits, IsBitSetByte) {
  EXPECT_TRUE(IsBitSetByte(2, 1));
  EXPECT_FALSE(IsBitSetByte(2, 0));
  EXPECT_TRUE(IsBitSetByte(0x80, 7));
  EXPECT_FALSE(IsBitSetByte(0xFF, 8));
}

// TimeToSeconds drops milliseconds, so 01:02:03.999 gives 3723. SecondsToTime wraps at 86400, so a
// day plus 61 seconds is 00:01:01. The time stamp string is 12 characters long, and NowUtc may
// differ from the Qt clock by one second at most.
TEST(Time, SecondsConversions) {
  EXPECT_EQ(TimeToSeconds(QTime(1, 2, 3, 999)), 3723);
  EXPECT_EQ(SecondsToTime(3723), QTime(1, 2, 3));
  EXPECT_EQ(SecondsToTime(86400 + 61), QTime(0, 1, 1));
  EXPECT_EQ(GetTimeStampStr().size(), 12);
  EXPECT_LE(std::abs(NowUtc().secsTo(QDateTime::currentDateTimeUtc())), 1);
}

// Hours do not wrap at 24, so 90001 seconds is 25:00:01, and negative input is shown as zero.
TEST(Time, HmsTextRunsPastADay) {
  EXPECT_EQ(HmsText(0), "00:00:00");
  EXPECT_EQ(HmsText(3 * 3600 + 25 * 60 + 7), "03:25:07");
  EXPECT_EQ(HmsText(25 * 3600 + 1), "25:00:01");
  EXPECT_EQ(HmsText(-5), "00:00:00");
}

// Each channel is raised or lowered by the amount and clamped to 0..255, so 240 + 40 gives 255 and
// 16 - 32 gives 0.
TEST(Colors, ShiftColor) {
  EXPECT_EQ(ShiftColor(true, RGBColor(240, 240, 240), 40), RGBColor(255, 255, 255));
  EXPECT_EQ(ShiftColor(false, RGBColor(48, 32, 16), 32), RGBColor(16, 0, 0));
  EXPECT_EQ(ShiftColor(false, RGBColor(32, 32, 32), 32), RGBColor(0, 0, 0));
  EXPECT_EQ(ShiftColor(true, RGBColor(10, 20, 30), 5), RGBColor(15, 25, 35));
  // A system colour is read as its low three bytes; the result is plain RGB.
  EXPECT_EQ(ShiftColor(true, 0xFF00000F, 0), RGBColor(0x0F, 0, 0));
}

// Gives each test a fresh temporary folder, which is removed with the fixture; path joins a file
// name onto it.
class FileHelpers : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path(const QString& name) const { return dir.path() + '/' + name; }
};

// Only the low byte of each character is written, so the three-character text makes a three-byte
// file. GetFileSizeByName reports -1 for a missing file, and writing into a folder that does not
// exist raises EInOutError.
TEST_F(FileHelpers, WriteCharsToFileWritesLowBytesOnly) {
  QString text = QStringLiteral("AB");
  text.append(QChar(0x20AC));  // low byte 0xAC
  WriteCharsToFile(text, path("out.bin"));
  QFile f(path("out.bin"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), bytes({'A', 'B', 0xAC}));
  EXPECT_EQ(GetFileSizeByName(path("out.bin")), 3);
  EXPECT_EQ(GetFileSizeByName(path("missing")), -1);
  EXPECT_THROW(WriteCharsToFile("x", path("no/such/dir/f")), EInOutError);
}

// The expected size, 5 × 1024³ = 5368709120 bytes, lies above 2³², so a size passed through any
// 32-bit type would come out wrong.
TEST_F(FileHelpers, FileSizeIsSixtyFourBit) {
  QFile f(path("big"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_TRUE(f.resize(qint64(5) * 1024 * 1024 * 1024));  // sparse, beyond 32 bits
  f.close();
  EXPECT_EQ(GetFileSizeByName(path("big")), qint64(5) * 1024 * 1024 * 1024);
}

// CreateDirPath creates every missing level of an absolute path and returns true when all levels
// already exist, trailing slash included. It returns false for a relative path, or when a plain
// file stands where a folder is needed.
TEST_F(FileHelpers, CreateDirPath) {
  const QString deep = path("a/b/c");
  EXPECT_TRUE(CreateDirPath(deep));
  EXPECT_TRUE(QDir(deep).exists());
  EXPECT_TRUE(CreateDirPath(deep + '/'));  // all exist: True, nothing changes
  EXPECT_FALSE(CreateDirPath("relative/path"));
  QFile blocker(path("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_FALSE(CreateDirPath(path("file/sub")));
}

// qgetenv returns a null array when the variable is unset, and TearDown uses that to unset it
// again rather than set it to an empty value.
class Autostart : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
  }
  void TearDown() override {
    if (old_.isNull()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", old_);
  }
  QTemporaryDir dir;
  QByteArray old_;
};

// The entry is a .desktop file in the autostart folder below the config folder, named after the
// application. The Exec path is quoted because it holds a blank, and deleting an entry that is
// already gone must raise nothing.
TEST_F(Autostart, EntryCreatedAndRemoved) {
  EXPECT_FALSE(AutostartExists("Brenmoravik"));
  SetAutostart("Brenmoravik", "/opt/bren moravik/brenmoravik");
  EXPECT_TRUE(AutostartExists("Brenmoravik"));
  QFile f(dir.path() + "/autostart/Brenmoravik.desktop");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString content = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(content.contains("Exec=\"/opt/bren moravik/brenmoravik\"")) << content.toStdString();
  EXPECT_TRUE(content.startsWith("[Desktop Entry]"));
  DeleteAutostart("Brenmoravik");
  EXPECT_FALSE(AutostartExists("Brenmoravik"));
  DeleteAutostart("Brenmoravik");  // absent: nothing to do, no error
}

// With a plain file named autostart in its way, the folder cannot be created, so SetAutostart
// raises PlatformError and leaves no entry behind.
TEST_F(Autostart, UnwritableFolderRaises) {
  // A file where the autostart folder should be.
  QFile blocker(dir.path() + "/autostart");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_THROW(SetAutostart("Brenmoravik", "/x"), platform::PlatformError);
  EXPECT_FALSE(AutostartExists("Brenmoravik"));
}

}  // namespace

// Trimming takes every control character and the blank off both ends, and
// nothing else: bytes above 0x7F (accented letters in Windows-1252) stay.
TEST(MyToolsTrim, ControlsAndBlanksAtTheEndsOnly) {
  struct Case {
    QByteArray in;
    QByteArray out;
  };
  const Case cases[] = {
      {"", ""},
      {" \t\r\n", ""},
      {"\x01" "AB1CD" "\x1f", "AB1CD"},
      {"  AB1CD XY  ", "AB1CD XY"},
      {"\xe9t\xe9 ", "\xe9t\xe9"},
      {"\xa0x\xa0", "\xa0x\xa0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrimAnsi(c.in), c.out) << c.in.toHex().toStdString();
    // TrimText is run on the Latin-1 reading of the same bytes and must trim them the same way, so
    // both functions agree on which characters count as controls.
    EXPECT_EQ(TrimText(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in.toHex().toStdString();
  }
}
