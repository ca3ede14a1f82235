#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "support/ReadOnlyDir.h"

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString Path() const { return dir_.path() + QStringLiteral("/test.ini"); }
  void WriteRaw(const QByteArray& bytes) {
    QFile f(Path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray ReadRaw() const {
    QFile f(Path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir dir_;
};

TEST(IniInteger, ProfileRulesWithoutWrapping) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {"12", 12},           {" 12 ", 12},          {"-7", -7},           {"+7", 7},
      {"0x1F", 31},         {"0X1f", 31},          {"$20", 32},          {"-$10", -16},
      {"0x", -99},          {"$", -99},            {"", -99},            {"12abc", -99},
      {"abc", -99},         {"1 2", -99},          {"1.5", -99},         {"0xG", -99},
      {"2147483647", 2147483647},                  {"-2147483648", -2147483647 - 1},
      {"2147483648", -99},  {"-2147483649", -99},  {"4294967306", -99},  {"0xFFFFFFFF", -99},
      {"$7FFFFFFF", 2147483647},                   {"99999999999999999999999", -99},
      {"\xd9\xa3", -99},  // a non-ASCII digit is not a digit here
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::TIniFile::StrToIntDef(QString::fromUtf8(c.text), -99), c.expected) << c.text;
}

TEST_F(IniFileTest, ReadsWithTheProfileRules) {
  WriteRaw(
      "; a comment\r\n"
      "orphan=1\r\n"
      "[Main]\r\n"
      "  Name  =   spaced value   \r\n"
      "Quoted=\"  inside  \"\r\n"
      "Single='x'\r\n"
      "Half=\"open\r\n"
      "Empty=\r\n"
      "Num = 0x10\r\n"
      "Flag=2\r\n"
      "Zero=0\r\n"
      "Word=yes\r\n"
      "Eq=a=b\r\n"
      "[ other ]\r\n"
      "NAME=second\r\n");
  const platform::TIniFile ini(Path());
  EXPECT_FALSE(ini.ReadFailed());
  EXPECT_EQ(ini.ReadString("main", "NAME", "d"), "spaced value");
  EXPECT_EQ(ini.ReadString("MAIN", "quoted", "d"), "  inside  ");
  EXPECT_EQ(ini.ReadString("Main", "Single", "d"), "x");
  EXPECT_EQ(ini.ReadString("Main", "Half", "d"), "\"open");
  EXPECT_EQ(ini.ReadString("Main", "Empty", "d"), "");  // present but empty is not the default
  EXPECT_EQ(ini.ReadString("Main", "Missing", "d"), "d");
  EXPECT_EQ(ini.ReadString("Main", "Eq", "d"), "a=b");
  EXPECT_EQ(ini.ReadString("Other", "name", "d"), "second");
  EXPECT_EQ(ini.ReadString("Nowhere", "orphan", "d"), "d");
  EXPECT_EQ(ini.ReadInteger("Main", "Num", 0), 16);
  EXPECT_EQ(ini.ReadInteger("Main", "Empty", 5), 5);
  EXPECT_TRUE(ini.ReadBool("Main", "Flag", false));
  EXPECT_FALSE(ini.ReadBool("Main", "Zero", true));
  EXPECT_TRUE(ini.ReadBool("Main", "Word", true));    // not a number: the default
  EXPECT_FALSE(ini.ReadBool("Main", "Word", false));
  EXPECT_TRUE(ini.SectionExists("OTHER"));
  EXPECT_TRUE(ini.ValueExists("main", "flag"));
  EXPECT_FALSE(ini.ValueExists("main", "orphan"));
  EXPECT_EQ(ini.ReadSection("Main"),
            QStringList({"Name", "Quoted", "Single", "Half", "Empty", "Num", "Flag", "Zero", "Word", "Eq"}));
}

TEST_F(IniFileTest, DuplicatesLfOnlyAndNoFinalNewline) {
  WriteRaw("[A]\nK=first\nK=second\n[B]\nX=1\n[a]\nK=third\nOnlyInDuplicate=4");
  platform::TIniFile ini(Path());
  EXPECT_EQ(ini.ReadString("A", "K", "d"), "first");
  // The first section counts: a key of a repeated section is not seen...
  EXPECT_EQ(ini.ReadString("A", "OnlyInDuplicate", "d"), "d");
  // ...and writing goes to the first one, where it is then read.
  ini.WriteString("A", "K", "new");
  ini.WriteString("A", "OnlyInDuplicate", "5");
  ini.UpdateFile();
  EXPECT_EQ(ReadRaw(),
            QByteArray("[A]\r\nK=new\r\nK=second\r\nOnlyInDuplicate=5\r\n[B]\r\nX=1\r\n[a]\r\nK=third\r\n"
                       "OnlyInDuplicate=4\r\n"));
  const platform::TIniFile again(Path());
  EXPECT_EQ(again.ReadInteger("a", "OnlyInDuplicate", 0), 5);
}

TEST_F(IniFileTest, WritesInPlaceAppendsToSectionsAndKeepsForeignLines) {
  WriteRaw(
      "; settings of the program\r\n"
      "[PRG]\r\n"
      "FontSize=10   ; old comment\r\n"
      "Foreign=keep me\r\n"
      "; end of PRG\r\n"
      "\r\n"
      "garbage line without equals\r\n"
      "[KVX]\r\n"
      "IP=host\r\n");
  platform::TIniFile ini(Path());
  ini.WriteInteger("prg", "fontsize", 12);  // case-insensitive match, updated where it stands
  ini.WriteBool("PRG", "Sound", true);      // new key: appended to its section
  ini.WriteInteger("PRG", "Volume", 3);     // ... behind the one appended before
  ini.WriteString("KVX", "MyCall", "QOVKVX");
  ini.WriteString("STN", "Name", "Noname");  // new section at the end
  ini.UpdateFile();
  EXPECT_EQ(ReadRaw(),
            QByteArray("; settings of the program\r\n"
                       "[PRG]\r\n"
                       "fontsize=12\r\n"
                       "Foreign=keep me\r\n"
                       "; end of PRG\r\n"
                       "\r\n"
                       "garbage line without equals\r\n"
                       "Sound=1\r\n"
                       "Volume=3\r\n"
                       "[KVX]\r\n"
                       "IP=host\r\n"
                       "MyCall=QOVKVX\r\n"
                       "\r\n"
                       "[STN]\r\n"
                       "Name=Noname\r\n"));
}

// Keys written one after the other into the sections of a file (the first
// of several, a repeated one, a file with a byte-order mark, odd key names)
// read in memory after every write exactly as the saved file reads.
TEST_F(IniFileTest, EveryWriteReadsAsTheSavedFileReads) {
  const QByteArray files[] = {
      "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n[a]\r\nx=shadowed\r\nz=3\r\n[C]\r\n",
      "\xEF\xBB\xBF[A]\r\nx=\xC3\xA4\r\n[B]\r\n; comment\r\n\r\n",
      "loose=line\r\n[B]\r\n[A]\r\n[C]\r\n"};
  struct Write {
    const char* section;
    const char* key;
  };
  // New sections and a key that reads as a section header come last: the
  // whole file is indexed again after them.
  const Write writes[] = {{"A", "n1"}, {"B", "n2"}, {"a", "N1"},  {"A", "n3"}, {"B", "k=v"},
                          {"C", "n4"}, {"B", ""},   {"C", " n5 "}, {"A", "n6"}, {"B", "y"},
                          {"B", "n7"}, {"A", "[D"}, {"D", "d"},    {"E", "e"}};
  const QStringList sectionNames{"A", "B", "C", "D", "E", "a"};
  const QStringList keyNames{"x", "y", "z", "n1", "n2", "n3", "n4", "n5", "n6", "n7", "k", "[D", "d", "e", ""};
  const auto reads = [&](const platform::TIniFile& ini) {
    QStringList out;
    for (const QString& section : sectionNames) {
      out << section + QStringLiteral(": ") + ini.ReadSection(section).join(QLatin1Char(','));
      for (const QString& key : keyNames) out << ini.ReadString(section, key, QStringLiteral("-"));
    }
    return out;
  };
  for (const QByteArray& file : files) {
    SCOPED_TRACE(file.toStdString());
    WriteRaw(file);
    platform::TIniFile ini(Path());
    int n = 0;
    for (const Write& w : writes) {
      SCOPED_TRACE(std::string(w.section) + "/" + w.key);
      ini.WriteString(QString::fromLatin1(w.section), QString::fromLatin1(w.key), QStringLiteral("v%1").arg(++n));
      ini.UpdateFile();
      EXPECT_EQ(reads(ini), reads(platform::TIniFile(Path())));
    }
  }
}

// Contents held in memory read as the file that holds them reads, and the
// same writes give the bytes the saved file has: every encoding, stray and
// repeated lines, new sections, and a file over the size limit.
TEST_F(IniFileTest, ContentsInMemoryReadAndWriteAsTheirFileDoes) {
  QByteArray binary;
  for (int b = 0; b < 256; ++b)
    if (b != '\n' && b != '\r') binary += static_cast<char>(b);
  const QByteArray tooLarge = "[A]\r\nx=1\r\n" + QByteArray(16 * 1024 * 1024, ';');
  const QByteArray files[] = {
      "",
      "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n[a]\r\nx=shadowed\r\nz=3\r\n[C]\r\n",
      "loose=line\n[B]\n  Y = \" two \" \n[A]\nx=Ren\xE9\n[C]",
      "[A]\n" + binary + "\nx=" + QByteArray("1\0" "2", 3) + "\n[\x01\xFF]\r\n",
      "\xEF\xBB\xBF[A]\r\nx=\xC3\xA4\r\n[B]\r\n; comment\r\n\r\n",
      platform::EncodeText(QString::fromUtf8("[A]\r\nx=\u4e2d\r\n"), platform::TTextEncoding::Utf16LeBom),
      platform::EncodeText(QString::fromUtf8("[B]\r\ny=\u00e9\r\n"), platform::TTextEncoding::Utf16BeBom),
      tooLarge,
  };
  struct Write {
    const char* section;
    const char* key;
  };
  const Write writes[] = {{"A", "x"}, {"B", "n2"}, {"a", "N1"}, {"C", "n4"}, {"B", "y"},
                          {"A", "[D"}, {"D", "d"}, {"E", "e"}};
  const QStringList sectionNames{"A", "B", "C", "D", "E", "a", "\x01\xFF"};
  const QStringList keyNames{"x", "y", "z", "n1", "n2", "n4", "[D", "d", "e", "loose"};
  const auto reads = [&](const platform::TIniFile& ini) {
    QStringList out{QString::number(static_cast<int>(ini.Encoding())), ini.ReadError()};
    for (const QString& section : sectionNames) {
      out << section + QStringLiteral(": ") + ini.ReadSection(section).join(QLatin1Char(','));
      for (const QString& key : keyNames)
        out << ini.ReadString(section, key, QStringLiteral("-")) + QLatin1Char('/') +
                   QString::number(ini.ReadInteger(section, key, -7));
    }
    return out;
  };
  for (const QByteArray& file : files) {
    SCOPED_TRACE(file.left(40).toHex().toStdString());
    WriteRaw(file);
    platform::TIniFile onDisk(Path());
    platform::TIniFile inMemory = platform::TIniFile::FromBytes(file);
    EXPECT_TRUE(inMemory.FileName().isEmpty());
    EXPECT_EQ(inMemory.ReadFailed(), onDisk.ReadFailed());
    EXPECT_EQ(reads(inMemory), reads(onDisk));
    EXPECT_EQ(inMemory.ToBytes(), onDisk.ToBytes());
    int n = 0;
    for (const Write& w : writes) {
      const QString value = QStringLiteral("v%1 \u00e9").arg(++n);
      onDisk.WriteString(QString::fromLatin1(w.section), QString::fromLatin1(w.key), value);
      inMemory.WriteString(QString::fromLatin1(w.section), QString::fromLatin1(w.key), value);
    }
    EXPECT_EQ(reads(inMemory), reads(onDisk));
    EXPECT_EQ(inMemory.Modified(), onDisk.Modified());
    // Contents without a file are never saved anywhere.
    EXPECT_THROW(inMemory.UpdateFile(), platform::PlatformError);
    if (onDisk.ReadFailed()) {
      EXPECT_THROW(onDisk.UpdateFile(), platform::PlatformError);
      continue;
    }
    onDisk.UpdateFile();
    EXPECT_EQ(inMemory.ToBytes(), ReadRaw());
    EXPECT_EQ(reads(platform::TIniFile::FromBytes(inMemory.ToBytes())), reads(platform::TIniFile(Path())));
  }
}

TEST_F(IniFileTest, MissingFileIsCreatedByTheFirstSaveAndNothingWrittenWithoutChanges) {
  {
    platform::TIniFile ini(Path());
    EXPECT_FALSE(ini.ReadFailed());
    EXPECT_EQ(ini.ReadInteger("A", "B", 3), 3);
    ini.UpdateFile();  // nothing written: no file appears
    EXPECT_FALSE(QFile::exists(Path()));
    ini.WriteInteger("A", "B", -4);
    ini.UpdateFile();
  }
  EXPECT_EQ(ReadRaw(), QByteArray("[A]\r\nB=-4\r\n"));
}

TEST_F(IniFileTest, TextIsWindows1252AndValuesStayOnOneLine) {
  WriteRaw("[S]\r\nName=Ren\xE9 \x80\r\n");
  platform::TIniFile ini(Path());
  EXPECT_EQ(ini.ReadString("S", "Name", ""), QString::fromUtf8("René €"));
  ini.WriteString("S", "Name", QString::fromUtf8("Jürgen\r\n[Evil]\nX=1"));
  ini.UpdateFile();
  EXPECT_EQ(ReadRaw(), QByteArray("[S]\r\nName=J\xFCrgen  [Evil] X=1\r\n"));
}

// Files saved by editors in a Unicode form: read in their encoding, and
// the next save writes the same encoding with its mark, never a mix.
TEST_F(IniFileTest, UnicodeFilesWithAByteOrderMarkAreReadAndWrittenInTheirEncoding) {
  const QString text = QString::fromUtf8("[PRG]\r\nFontSize=12\r\nName=Ren\u00e9 \u20ac \u4e2d\r\n");
  const QString saved =
      QString::fromUtf8("[PRG]\r\nFontSize=14\r\nName=J\u00fcrgen \u4e2d\r\nAdded=\u00e9\r\n");
  const struct {
    const char* name;
    platform::TTextEncoding encoding;
    QByteArray mark;
  } cases[] = {
      {"UTF-16 LE", platform::TTextEncoding::Utf16LeBom, QByteArray("\xFF\xFE")},
      {"UTF-16 BE", platform::TTextEncoding::Utf16BeBom, QByteArray("\xFE\xFF")},
      {"UTF-8", platform::TTextEncoding::Utf8Bom, QByteArray("\xEF\xBB\xBF")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = platform::EncodeText(text, c.encoding);
    ASSERT_TRUE(bytes.startsWith(c.mark));
    WriteRaw(bytes);
    platform::TIniFile ini(Path());
    EXPECT_EQ(ini.Encoding(), c.encoding);
    EXPECT_EQ(ini.ReadInteger("PRG", "FontSize", 8), 12);
    EXPECT_EQ(ini.ReadString("PRG", "Name", ""), QString::fromUtf8("Ren\u00e9 \u20ac \u4e2d"));
    ini.WriteInteger("PRG", "FontSize", 14);
    ini.WriteString("PRG", "Name", QString::fromUtf8("J\u00fcrgen \u4e2d"));
    ini.WriteString("PRG", "Added", QString::fromUtf8("\u00e9"));
    ini.UpdateFile();
    const QByteArray written = ReadRaw();
    EXPECT_EQ(written, platform::EncodeText(saved, c.encoding)) << written.toHex().constData();
    EXPECT_EQ(platform::DecodeText(written), saved);
  }
}

TEST(TextEncoding, TheMarkDecidesAndAFileWithoutOneIsWindows1252) {
  EXPECT_EQ(platform::DetectTextEncoding("A=1"), platform::TTextEncoding::Cp1252);
  EXPECT_EQ(platform::DetectTextEncoding("\xFF"), platform::TTextEncoding::Cp1252);
  EXPECT_EQ(platform::DecodeText("Ren\xE9"), QString::fromUtf8("Ren\u00e9"));
  EXPECT_EQ(platform::DecodeText(QByteArray("\xFF\xFE" "A\0\xE9\0", 6)), QString::fromUtf8("A\u00e9"));
  EXPECT_EQ(platform::DecodeText(QByteArray("\xFE\xFF\0A\0\xE9", 6)), QString::fromUtf8("A\u00e9"));
  EXPECT_EQ(platform::DecodeText("\xEF\xBB\xBF" "A\xC3\xA9"), QString::fromUtf8("A\u00e9"));
  EXPECT_EQ(platform::DecodeText(QByteArray("\xFF\xFE" "A\0B", 5)), "A");  // an odd last byte is no character
}

TEST_F(IniFileTest, HostileContentLoadsAndSurvivesASaveByteForByte) {
  const QByteArray longLine = "Long=" + QByteArray(100 * 1024, 'x');
  QByteArray binary;
  for (int b = 0; b < 256; ++b)
    if (b != '\n' && b != '\r') binary += static_cast<char>(b);
  QByteArray nulValue("Nul=12\0" "34", 10);
  const QByteArray nuls(3, '\0');
  const QByteArray content = "\xEF\xBB\xBF[Data]\n" + longLine + "\n" + binary + "\n" + nulValue +
                             "\n[\x01\xFF]\r\n" + nuls + "\r\n[Data]\nLong=dup\nNum=77";
  WriteRaw(content);
  platform::TIniFile ini(Path());
  EXPECT_FALSE(ini.ReadFailed());
  EXPECT_EQ(ini.ReadString("Data", "Long", "").size(), 100 * 1024);
  EXPECT_EQ(ini.ReadString("Data", "Nul", "d"), "12");  // a value ends at a NUL
  EXPECT_EQ(ini.ReadInteger("Data", "Nul", -1), 12);
  EXPECT_EQ(ini.ReadInteger("Data", "Num", -1), -1);  // only in the repeated section
  ini.WriteInteger("Data", "Added", 1);
  ini.UpdateFile();
  const QByteArray saved = ReadRaw();
  EXPECT_TRUE(saved.startsWith("\xEF\xBB\xBF[Data]\r\n" + longLine + "\r\n" + binary + "\r\n" + nulValue +
                               "\r\nAdded=1\r\n"));
  EXPECT_TRUE(saved.endsWith("[Data]\r\nLong=dup\r\nNum=77\r\n"));
  EXPECT_TRUE(saved.contains("\r\n" + nuls + "\r\n"));
}

// A CR inside a line (not before its LF) ends the value as a NUL does: a
// value read from the file is always one line, so a call or a command taken
// from it cannot become two commands on the modem line.
TEST_F(IniFileTest, AValueEndsAtACarriageReturnInsideTheLine) {
  const QByteArray content = "[A]\r\nCall=AB1CD\rale mode 0\r\nNum=12\r34\nLead=\rX\nQuoted=\"in\rside\"\r\nLast=ok\r";
  WriteRaw(content);
  platform::TIniFile ini(Path());
  const struct {
    const char* key;
    const char* value;
  } cases[] = {{"Call", "AB1CD"}, {"Num", "12"}, {"Lead", ""}, {"Quoted", "\"in"}, {"Last", "ok"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ini.ReadString("A", c.key, "d"), c.value) << c.key;
  }
  EXPECT_EQ(ini.ReadInteger("A", "Num", -1), 12);
  EXPECT_EQ(ini.ReadSection("A"), QStringList({"Call", "Num", "Lead", "Quoted", "Last"}));
  // The file's lines themselves are kept as they are.
  ini.WriteInteger("A", "Added", 1);
  ini.UpdateFile();
  EXPECT_TRUE(ReadRaw().startsWith("[A]\r\nCall=AB1CD\rale mode 0\r\nNum=12\r34\r\n"));
}

TEST_F(IniFileTest, UnwritableFolderRaisesAndKeepsTheOldFile) {
  const QByteArray old = "[A]\r\nB=1\r\n; mine\r\n";
  WriteRaw(old);
  platform::TIniFile ini(Path());
  ini.WriteInteger("A", "B", 2);
  {
    ScopedReadOnlyDir readOnly(dir_.path());
    if (!readOnly.Active()) GTEST_SKIP() << "cannot make a folder read-only here";
    EXPECT_THROW(ini.UpdateFile(), platform::PlatformError);
  }
  EXPECT_EQ(ReadRaw(), old);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList({"test.ini"}));  // no temporary left
  ini.UpdateFile();  // once writable again, the change is still there to save
  EXPECT_EQ(ReadRaw(), QByteArray("[A]\r\nB=2\r\n; mine\r\n"));
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsNeverOverwritten) {
  // A folder where the file should be: nothing can be read, and saving
  // must not replace what is there with only the keys written now.
  ASSERT_TRUE(QDir().mkdir(Path()));
  platform::TIniFile ini(Path());
  EXPECT_TRUE(ini.ReadFailed());
  EXPECT_EQ(ini.ReadInteger("A", "B", 9), 9);
  ini.WriteInteger("A", "B", 1);
  EXPECT_THROW(ini.UpdateFile(), platform::PlatformError);
  EXPECT_TRUE(QFileInfo(Path()).isDir());
}

}  // namespace

namespace {

// Files up to 16 MiB are read whole, whatever their size; one byte more is
// not a settings file and is refused.
TEST_F(IniFileTest, ReadsWholeFilesUpToTheLimitOnly) {
  constexpr qsizetype kLimit = 16 * 1024 * 1024;
  struct Case {
    qsizetype size;
    bool fails;
  };
  const Case cases[] = {{40, false}, {70000, false}, {kLimit, false}, {kLimit + 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // A section, padding in a comment and the key as the file's last line.
    const QByteArray head("[S]\r\n;");
    const QByteArray tail("\r\nK=end");
    WriteRaw(head + QByteArray(c.size - head.size() - tail.size(), 'x') + tail);
    ASSERT_EQ(QFileInfo(Path()).size(), c.size);
    const platform::TIniFile ini(Path());
    EXPECT_EQ(ini.ReadFailed(), c.fails);
    EXPECT_EQ(ini.ReadString("S", "K", "none"), c.fails ? "none" : "end");
    if (c.fails) {
      EXPECT_EQ(ini.ReadError(), "file too large");
    }
  }
}

}  // namespace
