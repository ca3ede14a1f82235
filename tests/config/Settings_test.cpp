/*
 * Tests the settings record against TIniFile files in a temporary folder. The first test writes
 * every saved key with a non-default value, reads them into a TSettings with ReadSettings, and
 * writes the record back to a second file with WriteSettingsPrg followed by WriteSettingsRest.
 * Each key must then read back unchanged. The second test feeds raw file bytes to ReadSettings and
 * checks which window-position values yield a number and which leave the optional empty.
 */
#include "config/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/IniFile.h"

namespace {

// Every key the settings window saves, each with a value that is not its
// default: read into the record and written back, each must come out as
// it went in (a key spelled differently on either side shows here).
TEST(SettingsRecord, EverySavedKeyRoundTripsThroughTheRecord) {
  const QList<std::tuple<const char*, const char*, const char*>> keys = {
      {"PRG", "Spk", "deutsch.spk"}, {"PRG", "FontSize", "12"}, {"PRG", "Aceess", "1"},
      {"PRG", "ScanOn", "0"},        {"PRG", "KvxOn", "1"},     {"PRG", "Sound", "0"},
      {"PRG", "Enc", "0"},           {"KVX", "KvxPort", "7"},   {"KVX", "KvxDevice", "/dev/ttyUSB1"},
      {"KVX", "Baud", "4"},          {"KVX", "IP", "10.0.0.2"}, {"KVX", "IPPort", "4100"},
      {"KVX", "MyCall", "DL1ABC"},   {"KVX", "MyBc", "17"},     {"KVX", "PSKA", "150"},
      {"KVX", "FSKA", "70"},         {"KVX", "TXD", "6"},       {"KVX", "CSD", "8"},
      {"STN", "UseAdd", "1"},        {"STN", "Pref", "EA8"},    {"STN", "Suff", "MM"},
      {"STN", "Name", "Ann"},        {"STN", "Qth", "Vigo"},    {"STN", "Loc", "IN52"},
      {"STN", "Typ", "0"},           {"KVXPR", "Port", "3"},    {"KVXPR", "Baud", "1"},
      {"KVXPR", "MPort", "2"},       {"KVXPR", "MyCall", "DL1X"}, {"KVXPR", "Mode", "4"},
      {"KVXPR", "TXD", "30"},        {"KVXPR", "XA", "310"},    {"KVXPR", "XF", "610"},
      {"KVXPR", "XR", "210"},        {"QNT", "QntPort", "4"},   {"QNT", "Baud", "1"},
      {"QNT", "MyCall", "DL2Y"},     {"QNT", "Mode", "5"},      {"QNT", "TXD", "26"},
      {"QNT", "XA", "320"},          {"QNT", "XF", "620"},      {"QNT", "XR", "220"},
      {"TRX", "Typ", "12"},          {"TRX", "Baud", "3"},      {"TRX", "Level", "2"},
      {"TRX", "Port", "5"},          {"TRX", "Vcc", "3"},       {"TRX", "Civ", "94"},
      {"TRX", "DWELL", "9"},         {"TRX", "Restart", "20"},  {"TRX", "TrxIni", "0"},
      {"CRT", "Access", "1"},        {"CRT", "Port", "6"},      {"CRT", "Baud", "7"},
      {"CRT", "Nmea", "1"},          {"CRT", "Dbg", "1"},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString in = dir.filePath("in.ini");
  {
    platform::TIniFile ini(in);
    for (const auto& [section, key, value] : keys) ini.WriteString(section, key, value);
    // The writer lives in its own block and calls UpdateFile before the block ends, so the
    // separate TIniFile opened below reads these keys from the file.
    ini.UpdateFile();
  }
  const TSettings s = ReadSettings(platform::TIniFile(in));
  platform::TIniFile out(dir.filePath("out.ini"));
  WriteSettingsPrg(out, s);
  WriteSettingsRest(out, s);
  for (const auto& [section, key, value] : keys)
    EXPECT_EQ(out.ReadString(section, key, "<absent>"), value) << section << "/" << key;
  // Seven of the listed keys are in PRG, so the count of eight leaves room for one key written
  // beyond the list and catches any further stray key.
  EXPECT_EQ(out.ReadSection("PRG").size(), 8);  // nothing more than the saved keys
}

TEST(SettingsRecord, AWindowPositionThatIsNoNumberCentresTheWindow) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Each case holds the raw file text and the position expected from it, where nullopt stands for
  // a window left to be centred.
  const struct {
    const char* file;
    std::optional<int> left, top;
  } cases[] = {
      {"[PRG]\r\n", std::nullopt, std::nullopt},
      {"[PRG]\r\nMainLeft=abc\r\nMainTop=\r\n", std::nullopt, std::nullopt},
      {"[PRG]\r\nMainLeft=-2147483648\r\nMainTop=0x10\r\n", -2147483647 - 1, 16},
      {"[PRG]\r\nMainLeft=0\r\nMainTop=1\r\n", 0, 1},
  };
  for (const auto& c : cases) {
    QFile f(dir.filePath("s.ini"));
    // Truncate keeps a longer earlier case from leaving its keys behind in the shared file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.file);
    f.close();
    // The file is closed before it is read, so all of its bytes are on disk.
    const TSettings s = ReadSettings(platform::TIniFile(f.fileName()));
    EXPECT_EQ(s.optMainLeft, c.left) << c.file;
    EXPECT_EQ(s.optMainTop, c.top) << c.file;
  }
}

}  // namespace
