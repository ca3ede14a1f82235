#include "config/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/MyTools.h"
#include "platform/IniFile.h"
#include "platform/Platform.h"
#include "support/SettingsIniFiles.h"

namespace {

// settings.ini in a folder of its own and the autostart folder beside it
// ($XDG_CONFIG_HOME points there meanwhile); no window anywhere.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    xdgBefore_ = qgetenv("XDG_CONFIG_HOME");
    hadXdg_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", (Dir() + QStringLiteral("xdg")).toLocal8Bit());
  }
  void TearDown() override {
    if (hadXdg_)
      qputenv("XDG_CONFIG_HOME", xdgBefore_);
    else
      qunsetenv("XDG_CONFIG_HOME");
  }
  QString Dir() const { return dir_.path() + QLatin1Char('/'); }
  QString AutostartPath() const { return Dir() + QStringLiteral("xdg/autostart/Brenmoravik.desktop"); }
  TSettingsFile File() {
    return TSettingsFile(Dir(), QStringLiteral("Brenmoravik"), kProgram, [this](const QString& m) { errors_ << m; });
  }

  const QString kProgram = QStringLiteral("/opt/bren/brenmoravik");
  QTemporaryDir dir_;
  const SettingsIniFile ini_{Dir()};
  QByteArray xdgBefore_;
  bool hadXdg_ = false;
  QStringList errors_;  // what the load handed to the handler
};


// Without a file the load gives the defaults and creates nothing; the save
// writes every key in the file's order, and the exit values go in after
// the program keys; what was written loads back as it went out.
TEST_F(SettingsFile, ADefaultRecordRoundTripsThroughTheFileInTheKeysOrder) {
  const TSettingsLoad load = File().Load();
  EXPECT_TRUE(load.readError.isEmpty());
  EXPECT_TRUE(errors_.isEmpty());
  EXPECT_FALSE(QFile::exists(ini_.Path()));
  EXPECT_EQ(load.settings.intFontSize, 8);
  EXPECT_EQ(load.settings.strMyCall, "QOVKVX");
  EXPECT_EQ(load.settings.kvxPr.intTxd, 127);
  EXPECT_FALSE(load.settings.bolAutorun);

  File().Save(load.settings);
  EXPECT_EQ(ini_.Bytes(), DefaultSettingsIni("english.spk"));

  TExitSettings exit;
  exit.intMainLeft = -20;
  exit.intMainTop = 30;
  exit.intMainW = 700;
  exit.intMainH = 520;
  exit.strHisCall = QStringLiteral("DL2XYZ/MM");
  exit.bolDuplexOn = true;
  exit.intHQsoIn = 60;
  exit.intHQsoData = 70;
  exit.intHQsoDataD = 80;
  File().SaveExit(exit, true);
  EXPECT_TRUE(ini_.Bytes().contains("Enc=1\r\nMainLeft=-20\r\nMainTop=30\r\nMainW=700\r\nMainH=520\r\n"
                               "HisCall=DL2XYZ/MM\r\nTray=1\r\nDuplexOn=1\r\nHQsoIn=60\r\nHQsoData=70\r\n"
                               "HQsoDataD=80\r\n\r\n[KVX]"))
      << ini_.Bytes().toStdString();

  const TSettings again = File().Load().settings;
  EXPECT_EQ(again.optMainLeft, -20);
  EXPECT_EQ(again.optMainTop, 30);
  EXPECT_EQ(again.intMainW, 700);
  EXPECT_EQ(again.intMainH, 520);
  EXPECT_EQ(again.strHisCall, "DL2XYZ/MM");
  EXPECT_TRUE(again.bolLoadInTray);
  EXPECT_TRUE(again.bolDuplexOn);
  EXPECT_EQ(again.intHQsoDataD, 80);
  // A save of the loaded record leaves the file as it is.
  const QByteArray before = ini_.Bytes();
  File().Save(again);
  EXPECT_EQ(ini_.Bytes(), before);
}

// A record with no default left goes out and comes back whole.
TEST_F(SettingsFile, AnEditedRecordComesBackAsSaved) {
  TSettings s;
  s.intKvxPort = 7;
  s.strKvxDevice = QStringLiteral("/dev/ttyUSB1");
  s.intKvxBaud = 4;
  s.strKvxIp = QStringLiteral("10.0.0.2");
  s.intKvxIpPort = 4100;
  s.strMyCall = QStringLiteral("DL1ABC");
  s.strMyBc = QStringLiteral("17");
  s.intPska = 150;
  s.intCsd = 8;
  s.strMyName = QStringLiteral("Ann");
  s.intFontSize = 12;
  s.intComLan = 1;
  s.bolKvxOn = true;
  s.bolSound = false;
  s.intTrxDwell = 9;
  s.qnt.intXr = 220;
  File().Save(s);
  const TSettingsLoad load = File().Load();
  EXPECT_TRUE(errors_.isEmpty());
  const TSettings& r = load.settings;
  EXPECT_EQ(r.intKvxPort, 7);
  EXPECT_EQ(r.strKvxDevice, "/dev/ttyUSB1");
  EXPECT_EQ(r.intKvxBaud, 4);
  EXPECT_EQ(r.strKvxIp, "10.0.0.2");
  EXPECT_EQ(r.intKvxIpPort, 4100);
  EXPECT_EQ(r.strMyCall, "DL1ABC");
  EXPECT_EQ(r.strMyBc, "17");
  EXPECT_EQ(r.intPska, 150);
  EXPECT_EQ(r.intCsd, 8);
  EXPECT_EQ(r.strMyName, "Ann");
  EXPECT_EQ(r.intFontSize, 12);
  EXPECT_EQ(r.intComLan, 1);
  EXPECT_TRUE(r.bolKvxOn);
  EXPECT_FALSE(r.bolSound);
  EXPECT_EQ(r.intTrxDwell, 9);
  EXPECT_EQ(r.qnt.intXr, 220);
}

// The broadcast id is refused through the handler, never through a window:
// the id is cleared and the message goes to the handler once per load.
TEST_F(SettingsFile, ABroadcastIdOutOfRangeIsReportedToTheHandlerAndCleared) {
  const struct {
    const char* value;  // nullptr: no key
    const char* loaded;
    bool refused;
  } cases[] = {
      {"199", "199", false}, {" 0 ", "0", false}, {"", "", false},   {nullptr, "", false},
      {"200", "", true},     {"-1", "", true},    {"12a", "", true}, {"99999999999", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "<absent>");
    ini_.Write(c.value ? QByteArray("[KVX]\r\nMyBc=") + c.value + "\r\n" : QByteArray("[KVX]\r\n"));
    errors_.clear();
    const TSettings s = File().Load().settings;
    EXPECT_EQ(s.strMyBc, c.loaded);
    EXPECT_EQ(errors_, c.refused ? QStringList{"Invalid Broadcast ID!"} : QStringList{});
    // A later save writes the id as loaded: a refused one goes out empty.
    File().Save(s);
    EXPECT_EQ(ini_.Saved("KVX", "MyBc"), c.loaded);
  }
  // Without a handler the refusal still clears the id.
  ini_.Write("[KVX]\r\nMyBc=500\r\n");
  const TSettingsFile quiet(Dir(), QStringLiteral("Brenmoravik"), kProgram, {});
  EXPECT_EQ(quiet.Load().settings.strMyBc, "");
}

// The autostart entry follows the record's switch on a save, and a load
// reads whether it exists; the file's own keys do not hold it.
TEST_F(SettingsFile, TheAutostartEntryFollowsTheSwitchAndALoadReadsIt) {
  TSettings s;
  s.bolAutorun = true;
  File().Save(s);
  QFile entry(AutostartPath());
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(entry.readAll());
  entry.close();
  EXPECT_TRUE(text.contains("Exec=" + kProgram)) << text.toStdString();
  EXPECT_TRUE(text.contains("Name=Brenmoravik"));
  EXPECT_FALSE(ini_.Bytes().contains("Autorun"));
  EXPECT_TRUE(File().Load().settings.bolAutorun);

  s.bolAutorun = false;
  File().Save(s);
  EXPECT_FALSE(QFile::exists(AutostartPath()));
  EXPECT_FALSE(File().Load().settings.bolAutorun);
}

// An entry that cannot be made is reported with the save, and the file is
// still written whole: the keys after the entry too.
TEST_F(SettingsFile, AFailingAutostartEntryIsReportedAndTheFileIsWrittenWhole) {
  ASSERT_TRUE(QDir().mkpath(Dir() + QStringLiteral("xdg")));
  QFile blocker(Dir() + QStringLiteral("xdg/autostart"));  // a plain file where the folder belongs
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  TSettings s;
  s.bolAutorun = true;
  s.intCsd = 77;
  try {
    File().Save(s);
    ADD_FAILURE() << "the save did not report the entry";
  } catch (const platform::PlatformError& e) {
    EXPECT_TRUE(QString::fromLocal8Bit(e.what()).contains("autostart")) << e.what();
  }
  EXPECT_EQ(ini_.Saved("PRG", "Enc"), "1");  // before the entry
  EXPECT_EQ(ini_.Saved("KVX", "CSD"), "77");  // after it
  EXPECT_EQ(ini_.Saved("CRT", "Dbg"), "0");   // the last key
}

// A file that exists but cannot be read gives the defaults and says why; a
// save into it fails and leaves it as it is.
TEST_F(SettingsFile, AnUnreadableFileGivesDefaultsAndTheReasonAndIsNotReplaced) {
  ASSERT_TRUE(QDir().mkdir(ini_.Path()));
  const TSettingsLoad load = File().Load();
  EXPECT_FALSE(load.readError.isEmpty());
  EXPECT_EQ(load.settings.intFontSize, 8);
  EXPECT_THROW(File().Save(load.settings), platform::PlatformError);
  EXPECT_THROW(File().SaveExit(TExitSettings{}, false), platform::PlatformError);
  EXPECT_TRUE(QFileInfo(ini_.Path()).isDir());
}

// This build's fixed choices are applied on every load: the KVX modem and
// radio control off, whatever the file says, and so they are saved.
TEST_F(SettingsFile, ALoadAppliesTheFixedChoices) {
  ini_.Write("[PRG]\r\nModem=2\r\n[TRX]\r\nAccess=2\r\n");
  const TSettings s = File().Load().settings;
  EXPECT_EQ(s.intModem, 0);
  EXPECT_EQ(s.intTrxAccess, 0);
  File().Save(s);
  EXPECT_EQ(ini_.Saved("PRG", "Modem"), "0");
  EXPECT_EQ(ini_.Saved("TRX", "Access"), "0");
}

// Keys a user sets by hand are read and kept, never written: a file with
// them keeps them in place (Tray is written back as read), a file without
// them does not get them.
TEST_F(SettingsFile, ReadOnlyKeysAreReadButNeverWritten) {
  const QByteArray readOnly =
      "[KVX]\r\nKvxAns=1\r\nHmLog=1\r\n"
      "[PRG]\r\nAdvLog=1\r\nDbgMsg=1\r\nDbg=1\r\nPrgAns=1\r\nCntSeaCrt=7\r\nTray=1\r\n"
      "[ANT]\r\nPort=3\r\n";
  ini_.Write(readOnly);
  const TSettings s = File().Load().settings;
  EXPECT_TRUE(s.bolKvxAnsOn);
  EXPECT_TRUE(s.bolKvxHmLogOn);
  EXPECT_TRUE(s.bolAdvLogOn);
  EXPECT_TRUE(s.bolDebugMsgOn);
  EXPECT_TRUE(s.bolDebugOn);
  EXPECT_TRUE(s.bolPrgAnsOn);
  EXPECT_TRUE(s.bolLoadInTray);
  EXPECT_EQ(s.bytCntSeaCrt, 7);
  EXPECT_EQ(s.bytAntPort, 3);
  EXPECT_FALSE(s.bolReadAdw);
  File().Save(s);
  File().SaveExit(TExitSettings{}, s.bolLoadInTray);
  EXPECT_TRUE(ini_.Bytes().startsWith("[KVX]\r\nKvxAns=1\r\nHmLog=1\r\nKvxPort="));
  EXPECT_TRUE(ini_.Bytes().contains("[PRG]\r\nAdvLog=1\r\nDbgMsg=1\r\nDbg=1\r\nPrgAns=1\r\nCntSeaCrt=7\r\nTray=1\r\n"));
  EXPECT_TRUE(ini_.Bytes().contains("[ANT]\r\nPort=3\r\n"));

  QFile::remove(ini_.Path());
  const TSettings fresh = File().Load().settings;
  File().Save(fresh);
  File().SaveExit(TExitSettings{}, fresh.bolLoadInTray);
  const platform::TIniFile written(ini_.Path());
  for (auto [section, key] : {std::pair{"KVX", "KvxAns"}, {"KVX", "HmLog"}, {"PRG", "AdvLog"},
                              {"PRG", "DbgMsg"}, {"PRG", "Dbg"}, {"PRG", "PrgAns"}, {"PRG", "CntSeaCrt"},
                              {"ANT", "Port"}})
    EXPECT_FALSE(written.ValueExists(section, key)) << section << "/" << key;
  EXPECT_FALSE(written.SectionExists("ANT"));
}

TEST_F(SettingsFile, SavingKeepsForeignLinesAndTheirOrder) {
  const QList<QByteArray> foreign = {"; written by hand", "[PRG]", "Foreign=keep", "# not a comment here",
                                     "[Mine]", "A = 1", "; last line without a newline"};
  ini_.Write("; written by hand\n[PRG]\nFontSize=11\nForeign=keep\n# not a comment here\n"
        "[Mine]\nA = 1\n; last line without a newline");
  const TSettings s = File().Load().settings;
  EXPECT_EQ(s.intFontSize, 11);
  File().Save(s);
  File().SaveExit(TExitSettings{}, s.bolLoadInTray);
  const QByteArray saved = ini_.Bytes();
  EXPECT_FALSE(saved.contains("\r\r"));
  EXPECT_EQ(saved.count('\n'), saved.count("\r\n"));  // CR LF throughout
  const QList<QByteArray> lines = saved.split('\n');
  qsizetype at = 0;
  for (const QByteArray& want : foreign) {
    while (at < lines.size() && lines[at] != want + "\r") ++at;
    EXPECT_LT(at, lines.size()) << "missing or out of order: " << want.toStdString();
  }
  EXPECT_EQ(ini_.Saved("PRG", "FontSize"), "11");
}

TEST_F(SettingsFile, AHostileFileLoadsWithDefaultsAndKeepsItsBytes) {
  const QByteArray longLine = "Junk=" + QByteArray(100 * 1024, 'z');
  QByteArray binary;
  for (int b = 1; b < 256; ++b)
    if (b != '\n' && b != '\r') binary += static_cast<char>(b);
  ini_.Write("[KVX]\nIP=first.host\nIP=second.host\nPSKA=" + QByteArray(1, '\0') + "12\n" + longLine + "\n" + binary +
        "\n[kvx]\nTXD=9\n[PRG]\nFontSize=9999999999\nDbg=\xff\xfe\n");
  const TSettings s = File().Load().settings;
  EXPECT_EQ(s.strKvxIp, "first.host");
  EXPECT_EQ(s.intPska, 140);    // "\0" + "12" is no number
  EXPECT_EQ(s.intKvxTxd, 4);    // the repeated section does not count
  EXPECT_EQ(s.intFontSize, 8);
  EXPECT_FALSE(s.bolDebugOn);
  File().Save(s);
  const QByteArray saved = ini_.Bytes();
  EXPECT_TRUE(saved.contains("\r\n" + longLine + "\r\n" + binary + "\r\n"));
  EXPECT_TRUE(saved.contains("[kvx]\r\nTXD=9\r\n"));
  EXPECT_TRUE(saved.contains("Dbg=\xff\xfe\r\n"));
  EXPECT_EQ(ini_.Saved("KVX", "IP"), "first.host");
}

TEST_F(SettingsFile, AUtf16FileIsReadAndWrittenBackInUtf16) {
  const QString text = QString::fromUtf8("[PRG]\r\nFontSize=12\r\n[STN]\r\nName=J\u00fcrgen\r\n");
  for (platform::TTextEncoding encoding :
       {platform::TTextEncoding::Utf16LeBom, platform::TTextEncoding::Utf16BeBom, platform::TTextEncoding::Utf8Bom}) {
    SCOPED_TRACE(static_cast<int>(encoding));
    ini_.Write(platform::EncodeText(text, encoding));
    const TSettings s = File().Load().settings;
    EXPECT_EQ(s.intFontSize, 12);
    EXPECT_EQ(s.strMyName, QString::fromUtf8("J\u00fcrgen"));
    File().Save(s);
    File().SaveExit(TExitSettings{}, s.bolLoadInTray);
    const QByteArray saved = ini_.Bytes();
    EXPECT_EQ(platform::DetectTextEncoding(saved), encoding);
    // One encoding throughout: what was written decodes to the keys.
    EXPECT_EQ(platform::EncodeText(platform::DecodeText(saved), encoding), saved);
    EXPECT_TRUE(platform::DecodeText(saved).contains(QString::fromUtf8("Name=J\u00fcrgen\r\n")));
    EXPECT_TRUE(platform::DecodeText(saved).contains(QStringLiteral("FontSize=12\r\n")));
    EXPECT_TRUE(platform::DecodeText(saved).contains(QStringLiteral("HQsoIn=")));
  }
}

// The Exec line as a desktop reads it back: the string escapes first, then
// the doubled percent signs, then the quoting.
QString ExecArgumentAsRead(const QString& exec) {
  QString s;
  for (qsizetype i = 0; i < exec.size(); ++i) {
    if (exec[i] == '\\' && i + 1 < exec.size()) {
      const QChar n = exec[++i];
      s += n == 'n' ? QChar('\n') : n == 't' ? QChar('\t') : n == 'r' ? QChar('\r') : n == 's' ? QChar(' ') : n;
    } else {
      s += exec[i];
    }
  }
  s.replace(QStringLiteral("%%"), QStringLiteral("%"));
  if (s.size() < 2 || !s.startsWith('"') || !s.endsWith('"')) return s;
  QString arg;
  for (qsizetype i = 1; i + 1 < s.size(); ++i) {
    if (s[i] == '\\' && i + 2 < s.size()) ++i;
    arg += s[i];
  }
  return arg;
}

TEST(AutostartEntry, TheProgramPathIsQuotedAndEscapedAsTheEntryRulesSay) {
  const struct {
    const char* path;
    const char* exec;
  } cases[] = {
      {"/usr/bin/brenmoravik", "/usr/bin/brenmoravik"},
      {"/opt/my dir/prog", "\"/opt/my dir/prog\""},
      {"/opt/100%/prog", "/opt/100%%/prog"},
      {"/opt/say \"hi\"/prog", "\"/opt/say \\\\\"hi\\\\\"/prog\""},
      {"/opt/a$b/prog", "\"/opt/a\\\\$b/prog\""},
      {"/opt/a`b/prog", "\"/opt/a\\\\`b/prog\""},
      {"/opt/a\\b/prog", "\"/opt/a\\\\\\\\b/prog\""},
      {"/opt/it's/prog", "\"/opt/it's/prog\""},
      {"/opt/my dir 100% \"x\"/prog", "\"/opt/my dir 100%% \\\\\"x\\\\\"/prog\""},
  };
  for (const auto& c : cases) {
    const QString exec = DesktopExecArgument(QString::fromUtf8(c.path));
    EXPECT_EQ(exec, QString::fromUtf8(c.exec)) << c.path;
    EXPECT_EQ(ExecArgumentAsRead(exec), QString::fromUtf8(c.path));
  }
}

// The entry a save makes starts the program whatever its folder is called.
TEST_F(SettingsFile, TheAutostartEntryOfAProgramFolderWithABlankAPercentAndAQuote) {
  const QString program = Dir() + QStringLiteral("my dir 100% \"x\"/brenmoravik");
  TSettings s;
  s.bolAutorun = true;
  TSettingsFile(Dir(), QStringLiteral("Brenmoravik"), program, {}).Save(s);
  QFile entry(AutostartPath());
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  QString exec;
  for (const QString& line : QString::fromUtf8(entry.readAll()).split('\n'))
    if (line.startsWith(QStringLiteral("Exec="))) exec = line.mid(5);
  EXPECT_TRUE(exec.startsWith('"') && exec.endsWith('"')) << exec.toStdString();
  EXPECT_TRUE(exec.contains(QStringLiteral("100%% \\\\\"x\\\\\""))) << exec.toStdString();
  EXPECT_EQ(ExecArgumentAsRead(exec), program);
}

}  // namespace
