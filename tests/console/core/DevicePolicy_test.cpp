#include "console/core/DevicePolicy.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/IniFile.h"

namespace {

// Whatever the (hidden) modem list holds, this build runs the KVX modem in
// CRC host mode with its data on channel 4, and the device fields say so.
TEST(DevicePolicyModem, EveryModemListIndexRunsTheKvxInCrcHostModeOnChannel4) {
  for (const int modem : {0, 1, 2, -1, 3, 99}) {
    TSettings settings;
    settings.intModem = modem;
    const app::TModemChoice choice = app::ModemChoice(settings);
    TDeviceData device;
    device.ModemTyp = mtTnc;  // what an earlier choice might have left
    device.bolCrcHost = false;
    device.bytDatChn = 0;
    app::ApplyModemChoice(choice, device);
    EXPECT_EQ(device.ModemTyp, mtKvx) << modem;
    EXPECT_TRUE(device.bolCrcHost) << modem;
    EXPECT_EQ(device.bytDatChn, 4) << modem;
    EXPECT_EQ(choice.levelHint, QStringLiteral("MIRBAK level")) << modem;
  }
}

TEST(DevicePolicyModem, HisCallLimitIsEightUnlessTheSavedCallIsLonger) {
  const struct {
    const char* hisCall;
    int limit;
  } cases[] = {{"", 8}, {"DL1ABC", 8}, {"DL1ABCDE", 8}, {"DL1ABC/MM", 9}, {"EA8/DL1ABC/P", 12}};
  for (const auto& c : cases) {
    TSettings settings;
    settings.strHisCall = QString::fromLatin1(c.hisCall);
    EXPECT_EQ(app::ModemChoice(settings).hisCallMaxLength, c.limit) << c.hisCall;
  }
}

// The access list: COM/USB and LAN choose the kind; anything else keeps
// the kind as it was (also "none" before any choice).
TEST(DevicePolicyLink, AccessChoosesTheLinkKindAndLeavesItOutsideTheList) {
  const struct {
    int access;
    TComLan before, after;
  } cases[] = {
      {0, clNil, clCom}, {0, clLan, clCom}, {1, clNil, clLan}, {1, clCom, clLan},
      {-1, clNil, clNil}, {-1, clCom, clCom}, {2, clLan, clLan}, {7, clCom, clCom},
  };
  for (const auto& c : cases) {
    TSettings settings;
    settings.intComLan = c.access;
    EXPECT_EQ(app::ComLanOf(settings, c.before), c.after) << c.access << " from " << c.before;
  }
}

TEST(DevicePolicyLink, NoLinkWhileNoKindIsChosen) {
  EXPECT_FALSE(app::LinkConfig(TSettings{}, clNil).has_value());
}

// Every access kind with the settings it takes: the serial device path (a
// typed one, trimmed, or /dev/ttyS<n-1> from the port number), the baud rate
// of the baud list, the telnet host (trimmed) and port.
TEST(DevicePolicyLink, EveryAccessKindBuildsItsLinkFromTheSettings) {
  const struct {
    TComLan comLan;
    const char* device;
    int port;
    int baudIndex;
    const char* ip;
    int ipPort;
    TLinkKind kind;
    const char* devicePath;
    int baud;
    const char* host;
    int hostPort;
    const char* name;
  } cases[] = {
      {clCom, "/dev/ttyUSB0", 1, 2, "kvxmodem", 3000, TLinkKind::Serial, "/dev/ttyUSB0", 38400, "kvxmodem", 3000,
       "/dev/ttyUSB0"},
      {clCom, "  /dev/pts/7 \t", 9, 4, "x", 1, TLinkKind::Serial, "/dev/pts/7", 115200, "x", 1, "/dev/pts/7"},
      {clCom, "", 1, 0, "kvxmodem", 3000, TLinkKind::Serial, "/dev/ttyS0", 9600, "kvxmodem", 3000, "/dev/ttyS0"},
      {clCom, "   ", 9, 1, "kvxmodem", 3000, TLinkKind::Serial, "/dev/ttyS8", 19200, "kvxmodem", 3000, "/dev/ttyS8"},
      {clCom, "", 255, 3, "kvxmodem", 3000, TLinkKind::Serial, "/dev/ttyS254", 57600, "kvxmodem", 3000,
       "/dev/ttyS254"},
      // A baud index that selects nothing runs at 38400.
      {clCom, "", 2, 9, "kvxmodem", 3000, TLinkKind::Serial, "/dev/ttyS1", 38400, "kvxmodem", 3000, "/dev/ttyS1"},
      {clLan, "", 1, 2, "127.0.0.1", 4100, TLinkKind::Lan, "/dev/ttyS0", 38400, "127.0.0.1", 4100, "127.0.0.1:4100"},
      {clLan, "/dev/ttyUSB0", 3, 2, " kvxmodem ", 3000, TLinkKind::Lan, "/dev/ttyUSB0", 38400, "kvxmodem", 3000,
       "kvxmodem:3000"},
      {clLan, "", 1, 2, "modem.example", 65535, TLinkKind::Lan, "/dev/ttyS0", 38400, "modem.example", 65535,
       "modem.example:65535"},
      {clLan, "", 1, 2, "10.0.0.2", 0, TLinkKind::Lan, "/dev/ttyS0", 38400, "10.0.0.2", 0, "10.0.0.2:0"},
  };
  for (const auto& c : cases) {
    TSettings settings;
    settings.strKvxDevice = QString::fromLatin1(c.device);
    settings.intKvxPort = c.port;
    settings.intKvxBaud = c.baudIndex;
    settings.strKvxIp = QString::fromLatin1(c.ip);
    settings.intKvxIpPort = c.ipPort;
    const std::optional<TLinkConfig> config = app::LinkConfig(settings, c.comLan);
    ASSERT_TRUE(config.has_value()) << c.name;
    EXPECT_EQ(config->kind, c.kind) << c.name;
    EXPECT_EQ(config->devicePath, QString::fromLatin1(c.devicePath)) << c.name;
    EXPECT_EQ(config->baud, c.baud) << c.name;
    EXPECT_EQ(config->host, QString::fromLatin1(c.host)) << c.name;
    EXPECT_EQ(config->port, c.hostPort) << c.name;
    EXPECT_EQ(config->Name(), QString::fromLatin1(c.name));
    // Terminal mode always starts with the software handshake.
    EXPECT_TRUE(config->softwareHandshake) << c.name;
  }
}

// From settings.ini to the link a start opens: the access key is spelled
// "Aceess", and a file without KvxDevice maps the port number.
TEST(DevicePolicyLink, SettingsFileChoosesTheLink) {
  const struct {
    const char* file;
    TLinkKind kind;
    const char* name;
    int baud;
  } cases[] = {
      {"[PRG]\r\nAceess=0\r\n[KVX]\r\nKvxPort=4\r\nBaud=1\r\n", TLinkKind::Serial, "/dev/ttyS3", 19200},
      {"[PRG]\r\nAceess=0\r\n[KVX]\r\nKvxPort=4\r\nKvxDevice=/dev/ttyACM0\r\n", TLinkKind::Serial, "/dev/ttyACM0",
       38400},
      {"[PRG]\r\nAceess=1\r\n[KVX]\r\nIP=127.0.0.1\r\nIPPort=4100\r\n", TLinkKind::Lan, "127.0.0.1:4100", 38400},
      {"[KVX]\r\nIP=10.1.2.3\r\n", TLinkKind::Serial, "/dev/ttyS0", 38400},  // no access key: COM/USB
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  int n = 0;
  for (const auto& c : cases) {
    const QString path = dir.filePath(QStringLiteral("s%1.ini").arg(n++));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.file);
    f.close();
    const TSettings settings = ReadSettings(platform::TIniFile(path));
    const std::optional<TLinkConfig> config = app::LinkConfig(settings, app::ComLanOf(settings, clNil));
    ASSERT_TRUE(config.has_value()) << c.file;
    EXPECT_EQ(config->kind, c.kind) << c.file;
    EXPECT_EQ(config->Name(), QString::fromLatin1(c.name)) << c.file;
    EXPECT_EQ(config->baud, c.baud) << c.file;
  }
}

// The dwell in scan timer ticks, to the nearest whole tick; the scan timer
// runs at 1 s, so a dwell of n seconds is n ticks there.
TEST(DevicePolicyScan, DwellInTicksOfTheScanTimer) {
  const struct {
    int dwell, intervalMs, ticks;
  } cases[] = {
      {3, 1000, 3},  {5, 1000, 5},    {30, 1000, 30},  {5, 500, 10},  {5, 2000, 2},  // 2.5 to even
      {7, 2000, 4},  {3, 400, 8},     {3, 3000, 1},    {3, 7000, 0},  {5, 0, 5000},  // no interval: 1 ms
      {5, -10, 5000}, {30, 1, 30000}, {10, 3000, 3},   {11, 3000, 4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(app::ScanDwellTicks(c.dwell, c.intervalMs), c.ticks) << c.dwell << " s / " << c.intervalMs << " ms";
}

}  // namespace
