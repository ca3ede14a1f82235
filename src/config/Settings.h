#pragma once
// The settings record: every value of settings.ini as the program uses it.
// config/ loads and saves it; the settings window edits a copy; the main
// window, the link and the modem start read the copy they were handed.
//
// Values are held as the settings window would show them: numbers clamped
// to the ranges of their edits, list indexes that select nothing as -1
// (or 0 where a list falls back to its first item), calls in upper case.
// Texts are kept at their full length; an edit's length limit only
// restricts typing.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {
class TIniFile;
}

// What tells the two packet-modem variants apart, in settings.ini and in
// the settings window; every other key of theirs is the same.
struct TPacketModemKind {
  const char* section;            // "KVXPR", "QNT"
  const char* portKey;            // the COM port's key
  const QStringList& (*bauds)();  // the baud rate list
  bool hasModemPort;              // MPort: the packet-radio variant only
  const char* defaultCall;
  int fileTxd;                    // TXD's default in the file
};
extern const TPacketModemKind kKvxPrModem;
extern const TPacketModemKind kQntModem;

// The keys of one packet-modem variant, with the ranges the window's edits
// have; the record's defaults are those of a file without the keys.
struct TPacketModemSettings {
  static constexpr int kPortMax = 255;     // from 1
  static constexpr int kModemPortMax = 2;  // from 1
  static constexpr int kTxdMax = 127;      // from 0
  static constexpr int kTimeMin = 30;      // XA, XF, XR
  static constexpr int kTimeMax = 3000;
  int intPort = 1;
  int intBaud = 0;
  int intMPort = 1;  // the TNC variant has none: neither read nor written
  QString strMyCall;
  int intMode = 2;
  int intTxd = 0;
  int intXa = 300;
  int intXf = 600;
  int intXr = 200;
};
TPacketModemSettings PacketModemDefaults(const TPacketModemKind& kind);

struct TSettings {
  // ---- KVX: the modem ----
  int intKvxPort = 1;            // 1..255: /dev/ttyS<n-1> without a device
  QString strKvxDevice;          // serial device path; empty: from the port
  int intKvxBaud = 2;            // index into KvxBauds()
  QString strKvxIp = QStringLiteral("kvxmodem");
  int intKvxIpPort = 3000;       // 0..65535
  QString strMyCall = QStringLiteral("QOVKVX");
  QString strMyBc;               // empty or 0..199
  int intPska = 140;             // 30..3000 mV
  int intFska = 60;              // 30..3000 mV
  int intKvxTxd = 4;             // 1..31 (x 5 ms)
  int intCsd = 5;                // 1..255 (x 5 ms)
  bool bolKvxAnsOn = false;      // read only
  bool bolKvxHmLogOn = false;    // read only

  // ---- STN: station details ----
  bool bolCallAdd = false;
  QString strCallPrefix;
  QString strCallSuffix;
  QString strMyName = QStringLiteral("Noname");
  QString strMyLocation = QStringLiteral("NonameCity");
  QString strMyLocator;
  int intStnTyp = 1;

  // ---- KVXPR and QNT: the packet-radio and TNC modem variants ----
  TPacketModemSettings kvxPr = PacketModemDefaults(kKvxPrModem);
  TPacketModemSettings qnt = PacketModemDefaults(kQntModem);

  // ---- TRX: radio control (never reaches a radio in this build) ----
  int intTrxTyp = 0;
  int intTrxAccess = 0;
  int intTrxBaud = 0;
  int intTrxLevel = 0;
  int intTrxPort = 2;
  int intTrxVcc = 0;
  int intTrxCiv = 1;     // 1..255 (the file's default 0 shows as 1)
  int intTrxDwell = 5;   // 3..30 s
  int intTrxRestart = 10;
  bool bolTrxIni = true;

  // ---- CRT: sea chart output ----
  int intCrtAccess = 0;
  int intCrtPort = 3;
  int intCrtBaud = 2;
  bool bolCrtNmea = false;
  bool bolCrtDbg = false;

  // ---- PRG: the program ----
  QString strSpk = QStringLiteral("english.spk");
  int intModem = 0;
  int intFontSize = 8;   // 8..30
  int intComLan = 0;     // 0 COM/USB, 1 LAN, -1 none
  bool bolScanOn = true;
  bool bolKvxOn = false;
  bool bolSound = true;
  bool bolEnc = true;
  bool bolAutorun = false;  // the autostart entry exists (not in the file)
  // Main window geometry; no left or top in the file centres the window.
  std::optional<int> optMainLeft;
  std::optional<int> optMainTop;
  int intMainW = 100;
  int intMainH = 100;
  QString strHisCall;
  bool bolLoadInTray = false;
  bool bolDuplexOn = false;
  bool bolAdvLogOn = false;     // read only
  bool bolDebugMsgOn = false;   // read only
  bool bolDebugOn = false;      // read only
  bool bolPrgAnsOn = false;     // read only
  int intHQsoIn = 50;
  int intHQsoData = 50;
  int intHQsoDataD = 50;
  quint8 bytCntSeaCrt = 255;    // read only
  quint8 bytAntPort = 0;        // read only (ANT/Port)
  bool bolReadAdw = false;      // never set

  // The baud rate that KVX/Baud selects (38400 when it selects nothing).
  int KvxBaudRate() const;
  // The serial device: KVX/KvxDevice, else /dev/ttyS<KvxPort-1>.
  QString KvxDevicePath() const;
  // The own call and broadcast id as they go to the modem.
  QByteArray MyCallBytes() const;
  QByteArray BroadcastIdBytes() const;
};

// The values that the main window's close (and SETUP) writes back.
struct TExitSettings {
  int intMainLeft = 0;
  int intMainTop = 0;
  int intMainW = 100;
  int intMainH = 100;
  QString strHisCall;
  bool bolDuplexOn = true;
  int intHQsoIn = 50;
  int intHQsoData = 50;
  int intHQsoDataD = 50;
};

// The fixed item lists of the settings' lists.
const QStringList& KvxBauds();
const QStringList& QntBauds();
const QStringList& PacketModes();
const QStringList& TrxBauds();
const QStringList& TrxModels();
const QStringList& StationTypes();

// A broadcast id is empty or a whole number 0..199.
bool ValidBroadcastId(const QString& text);

// Reads every key of settings.ini (missing keys give the defaults) with the
// ranges, fall-backs and upper-casing above.  The broadcast id is taken as
// it stands (trimmed); the caller validates it.
TSettings ReadSettings(const platform::TIniFile& ini);
// One packet-modem variant's keys, read with the ranges and fall-backs
// above and written in the file's order.
TPacketModemSettings ReadPacketModem(const platform::TIniFile& ini, const TPacketModemKind& kind);
void WritePacketModem(platform::TIniFile& ini, const TPacketModemKind& kind, const TPacketModemSettings& p);
// This build's fixed choices: the KVX modem, radio control off.
void ApplyFixedSettings(TSettings& settings);
// The keys the settings window saves, in the file's order: the program's
// first part, and then (after the autostart entry) the rest.
void WriteSettingsPrg(platform::TIniFile& ini, const TSettings& settings);
void WriteSettingsRest(platform::TIniFile& ini, const TSettings& settings);
// The keys written at the exit; Tray is written back as it was read.
void WriteSettingsExit(platform::TIniFile& ini, const TExitSettings& exit, bool loadInTray);
