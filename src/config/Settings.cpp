/*
 * Reads and writes the program's INI settings. ReadSettings fills a TSettings one section at a
 * time and keeps every value in range: integers are clamped with qBound, and list indices outside
 * their list become no selection or the first item. The packet-radio and TNC variants share one
 * reader and one writer, steered by a TPacketModemKind that holds the section, the port key, the
 * baud list, whether there is a modem port, the default call and the file TXD. Writing is split
 * three ways: the PRG program options, the remaining sections, and the window and session state
 * written on exit.
 */
#include "config/Settings.h"

#include "platform/Cp1252.h"
#include "platform/IniFile.h"

namespace {

// An index that selects nothing in a list of `count` items: no selection,
// or the first item where the key falls back to it.
int ListIndex(int index, int count, bool fallBackToFirst = false) {
  // For example, ListIndex(5, 5) gives -1, while ListIndex(5, 5, true) and ListIndex(-1, 3, true)
  // both give 0.
  if (index < 0 || index >= count) return fallBackToFirst ? 0 : -1;
  return index;
}

// A key's integer, or none when it is absent or no number.
std::optional<int> OptionalInteger(const platform::TIniFile& ini, const char* section, const char* key) {
  // Reading twice with two different defaults tells a missing key apart from a real one. If the
  // key is absent or not a number, each read returns its own default, so 0 and 1 differ. A stored
  // 120 comes back as 120 both times.
  const int a = ini.ReadInteger(section, key, 0);
  const int b = ini.ReadInteger(section, key, 1);
  if (a != b) return std::nullopt;
  return a;
}

}  // namespace

// Settings store indices into these lists, so their order is part of the file format. For example,
// KVX Baud 2 selects "38400".
const QStringList& KvxBauds() {
  static const QStringList l{"9600", "19200", "38400", "57600", "115200"};
  return l;
}
const QStringList& QntBauds() {
  static const QStringList l{"38400", "115200"};
  return l;
}
const QStringList& PacketModes() {
  static const QStringList l{"300", "R300", "R600", "1200", "9600", "19200"};
  return l;
}
const QStringList& TrxBauds() {
  static const QStringList l{"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
  return l;
}
const QStringList& TrxModels() {
  static const QStringList l{
      "FURUNO", "ICOM IC-706", "ICOM IC-7000", "ICOM IC-7700", "ICOM IC-M710", "ICOM IC-M710RT",
      "ICOM IC-M801E", "ICOM IC-M802", "ICOM IC-M700PRO", "JRC JSB-196", "JRC JSB-196GM",
      "JRC JSB-906", "KENWOOD", "THRANE Sailor System 4000", "THRANE Sailor System 5000",
      "YAESU FT-100", "YAESU FT-450", "YAESU FT-747", "YAESU FT-817", "YAESU FT-847",
      "YAESU FT-857", "YAESU FT-890", "YAESU FT-897", "YAESU FT-900", "YAESU FT-920",
      "YAESU FT-950", "YAESU FT-990", "YAESU FT-1000", "YAESU FT-1000MP",
      "YAESU MARK-V FT-1000MP", "YAESU MARK-V FT-1000MP Field", "YAESU FT-2000",
      "YAESU FT-9000", "YAESU VX-1700", "YAESU VX-1700(8x7)"};
  return l;
}
const QStringList& StationTypes() {
  static const QStringList l{"Land - Station", "Schiff - Station"};
  return l;
}

// The file's TXD default for the packet-radio variant, 250, lies beyond
// the edit's 0..127 and shows as 127.
const TPacketModemKind kKvxPrModem{"KVXPR", "Port", &KvxBauds, true, "QOVKVX", 250};
// QNT has no modem port, so MPort is neither read nor written for it.
const TPacketModemKind kQntModem{"QNT", "QntPort", &QntBauds, false, "QOVQNT", 25};

TPacketModemSettings PacketModemDefaults(const TPacketModemKind& kind) {
  TPacketModemSettings p;
  p.strMyCall = QString::fromLatin1(kind.defaultCall);
  // The default TXD is held within the edit's range, the same way the stored TXD is clamped on
  // reading.
  p.intTxd = qBound(0, kind.fileTxd, TPacketModemSettings::kTxdMax);
  return p;
}

TPacketModemSettings ReadPacketModem(const platform::TIniFile& ini, const TPacketModemKind& kind) {
  using P = TPacketModemSettings;
  const char* const sec = kind.section;
  // The default is clamped too, so a default outside lo..hi still reads back inside the range.
  auto num = [&ini, sec](const char* key, int def, int lo, int hi) {
    return qBound(lo, ini.ReadInteger(sec, key, def), hi);
  };
  P p = PacketModemDefaults(kind);
  p.intPort = num(kind.portKey, 1, 1, P::kPortMax);
  // A bad Baud index falls back to the first baud of the kind's own list. A bad Mode index becomes
  // -1 (no selection), and the Mode default of 2 selects "R600".
  p.intBaud = ListIndex(ini.ReadInteger(sec, "Baud", 0), kind.bauds().size(), true);
  if (kind.hasModemPort) p.intMPort = num("MPort", 1, 1, P::kModemPortMax);
  // The call is upper-cased whether it comes from the file or from the kind's default.
  p.strMyCall = ini.ReadString(sec, "MyCall", p.strMyCall).toUpper();
  p.intMode = ListIndex(ini.ReadInteger(sec, "Mode", 2), PacketModes().size());
  p.intTxd = num("TXD", kind.fileTxd, 0, P::kTxdMax);
  p.intXa = num("XA", 300, P::kTimeMin, P::kTimeMax);
  p.intXf = num("XF", 600, P::kTimeMin, P::kTimeMax);
  p.intXr = num("XR", 200, P::kTimeMin, P::kTimeMax);
  return p;
}

// Writes the same keys that ReadPacketModem reads, with MPort written only for a kind that has a
// modem port.
void WritePacketModem(platform::TIniFile& ini, const TPacketModemKind& kind, const TPacketModemSettings& p) {
  const char* const sec = kind.section;
  ini.WriteInteger(sec, kind.portKey, p.intPort);
  ini.WriteInteger(sec, "Baud", p.intBaud);
  if (kind.hasModemPort) ini.WriteInteger(sec, "MPort", p.intMPort);
  ini.WriteString(sec, "MyCall", p.strMyCall);
  ini.WriteInteger(sec, "Mode", p.intMode);
  ini.WriteInteger(sec, "TXD", p.intTxd);
  ini.WriteInteger(sec, "XA", p.intXa);
  ini.WriteInteger(sec, "XF", p.intXf);
  ini.WriteInteger(sec, "XR", p.intXr);
}

int TSettings::KvxBaudRate() const {
  // An index outside the list, such as -1, gives 38400, the same rate that the read default index
  // 2 selects.
  return intKvxBaud >= 0 && intKvxBaud < KvxBauds().size() ? KvxBauds()[intKvxBaud].toInt() : 38400;
}

QString TSettings::KvxDevicePath() const {
  const QString device = strKvxDevice.trimmed();
  // A blank device name is derived from the port number, counted from 1: KvxPort 1 gives
  // /dev/ttyS0 and KvxPort 3 gives /dev/ttyS2.
  return device.isEmpty() ? QStringLiteral("/dev/ttyS%1").arg(intKvxPort - 1) : device;
}

QByteArray TSettings::MyCallBytes() const { return platform::ToCp1252(strMyCall); }

QByteArray TSettings::BroadcastIdBytes() const { return platform::ToCp1252(strMyBc); }

// An empty ID counts as valid. Otherwise the text must be a whole number from 0 to 199, so "200"
// and "abc" are both rejected.
bool ValidBroadcastId(const QString& text) {
  if (text.isEmpty()) return true;
  bool ok = false;
  const int id = text.toInt(&ok);
  return ok && id >= 0 && id <= 199;
}

TSettings ReadSettings(const platform::TIniFile& ini) {
  TSettings s;
  auto num = [&ini](const char* section, const char* key, int def, int lo, int hi) {
    return qBound(lo, ini.ReadInteger(section, key, def), hi);
  };
  auto upper = [&ini](const char* section, const char* key, const QString& def) {
    return ini.ReadString(section, key, def).toUpper();
  };

  // KVX: the modem.
  s.intKvxPort = num("KVX", "KvxPort", 1, 1, 255);
  s.strKvxDevice = ini.ReadString("KVX", "KvxDevice", QString());
  // The default index 2 selects 38400 baud, and an index outside the list falls back to "9600".
  s.intKvxBaud = ListIndex(ini.ReadInteger("KVX", "Baud", 2), KvxBauds().size(), true);
  s.strKvxIp = ini.ReadString("KVX", "IP", s.strKvxIp);
  s.intKvxIpPort = num("KVX", "IPPort", 3000, 0, 65535);
  s.strMyCall = upper("KVX", "MyCall", s.strMyCall);
  // MyBc is only trimmed, not upper-cased as MyCall is.
  s.strMyBc = ini.ReadString("KVX", "MyBc", QString()).trimmed();
  s.intPska = num("KVX", "PSKA", 140, 30, 3000);
  s.intFska = num("KVX", "FSKA", 60, 30, 3000);
  s.intKvxTxd = num("KVX", "TXD", 4, 1, 31);
  s.intCsd = num("KVX", "CSD", 5, 1, 255);
  s.bolKvxAnsOn = ini.ReadBool("KVX", "KvxAns", false);
  s.bolKvxHmLogOn = ini.ReadBool("KVX", "HmLog", false);

  // STN: the station details.
  s.bolCallAdd = ini.ReadBool("STN", "UseAdd", false);
  s.strCallPrefix = upper("STN", "Pref", QString());
  s.strCallSuffix = upper("STN", "Suff", QString());
  s.strMyName = ini.ReadString("STN", "Name", s.strMyName);
  s.strMyLocation = ini.ReadString("STN", "Qth", s.strMyLocation);
  s.strMyLocator = upper("STN", "Loc", QString());
  // With no fallback, a Typ outside the two station types is stored as -1. The default 1 selects
  // "Schiff - Station".
  s.intStnTyp = ListIndex(ini.ReadInteger("STN", "Typ", 1), StationTypes().size());

  // KVXPR and QNT: the packet-radio and TNC variants.
  s.kvxPr = ReadPacketModem(ini, kKvxPrModem);
  s.qnt = ReadPacketModem(ini, kQntModem);

  // TRX: radio control.
  s.intTrxTyp = ListIndex(ini.ReadInteger("TRX", "Typ", 0), TrxModels().size());
  s.intTrxAccess = ListIndex(ini.ReadInteger("TRX", "Access", 0), 3);
  s.intTrxBaud = ListIndex(ini.ReadInteger("TRX", "Baud", 0), TrxBauds().size());
  s.intTrxLevel = ListIndex(ini.ReadInteger("TRX", "Level", 0), 3);
  s.intTrxPort = num("TRX", "Port", 2, 1, 255);
  s.intTrxVcc = ListIndex(ini.ReadInteger("TRX", "Vcc", 0), 4);
  // The default 0 lies below the lower bound, so a missing Civ key reads as 1.
  s.intTrxCiv = num("TRX", "Civ", 0, 1, 255);
  s.intTrxDwell = num("TRX", "DWELL", 5, 3, 30);
  // The default 10 equals the lower bound, so Restart is never below 10.
  s.intTrxRestart = num("TRX", "Restart", 10, 10, 30);
  s.bolTrxIni = ini.ReadBool("TRX", "TrxIni", true);

  // CRT: sea chart output.
  s.intCrtAccess = ListIndex(ini.ReadInteger("CRT", "Access", 0), 2);
  s.intCrtPort = num("CRT", "Port", 3, 1, 255);
  s.intCrtBaud = ListIndex(ini.ReadInteger("CRT", "Baud", 2), TrxBauds().size());
  s.bolCrtNmea = ini.ReadBool("CRT", "Nmea", false);
  s.bolCrtDbg = ini.ReadBool("CRT", "Dbg", false);

  // PRG: the program.
  s.strSpk = ini.ReadString("PRG", "Spk", s.strSpk);
  s.intModem = ListIndex(ini.ReadInteger("PRG", "Modem", 0), 3);
  s.intFontSize = num("PRG", "FontSize", 8, 8, 30);
  // The key name must stay exactly as WriteSettingsPrg writes it, or a saved choice will not read
  // back.
  s.intComLan = ListIndex(ini.ReadInteger("PRG", "Aceess", 0), 2);
  s.bolScanOn = ini.ReadBool("PRG", "ScanOn", true);
  s.bolKvxOn = ini.ReadBool("PRG", "KvxOn", false);
  s.bolSound = ini.ReadBool("PRG", "Sound", true);
  s.bolEnc = ini.ReadBool("PRG", "Enc", true);
  // A left or top that is absent or not a number centres the window.
  s.optMainLeft = OptionalInteger(ini, "PRG", "MainLeft");
  s.optMainTop = OptionalInteger(ini, "PRG", "MainTop");
  // Width and height are neither clamped nor checked when read.
  s.intMainW = ini.ReadInteger("PRG", "MainW", 100);
  s.intMainH = ini.ReadInteger("PRG", "MainH", 100);
  s.bolDuplexOn = ini.ReadBool("PRG", "DuplexOn", false);
  s.strHisCall = ini.ReadString("PRG", "HisCall", QString());
  s.intHQsoIn = ini.ReadInteger("PRG", "HQsoIn", 50);
  s.intHQsoData = ini.ReadInteger("PRG", "HQsoData", 50);
  s.intHQsoDataD = ini.ReadInteger("PRG", "HQsoDataD", 50);
  s.bolLoadInTray = ini.ReadBool("PRG", "Tray", false);
  s.bolAdvLogOn = ini.ReadBool("PRG", "AdvLog", false);
  s.bolDebugMsgOn = ini.ReadBool("PRG", "DbgMsg", false);
  s.bolDebugOn = ini.ReadBool("PRG", "Dbg", false);
  s.bolPrgAnsOn = ini.ReadBool("PRG", "PrgAns", false);
  // Kept in a byte: a value beyond it is held at the byte's limit rather
  // than cut to its low bits.
  s.bytCntSeaCrt = static_cast<quint8>(num("PRG", "CntSeaCrt", 255, 0, 255));
  // Clamped to 0..255 before the cast, so a stored 300 becomes 255 rather than 44.
  s.bytAntPort = static_cast<quint8>(num("ANT", "Port", 0, 0, 255));
  return s;
}

void ApplyFixedSettings(TSettings& settings) {
  // Whatever the file holds, the modem choice and radio access are forced to their first entry,
  // and only in the settings passed in.
  settings.intModem = 0;
  settings.intTrxAccess = 0;
}

// Only eight PRG keys are written here. Window position, tray and history values go through
// WriteSettingsExit, and keys such as AdvLog or Dbg are read but written by none of these
// functions.
void WriteSettingsPrg(platform::TIniFile& ini, const TSettings& s) {
  ini.WriteString("PRG", "Spk", s.strSpk);
  ini.WriteInteger("PRG", "Modem", s.intModem);
  ini.WriteInteger("PRG", "FontSize", s.intFontSize);
  ini.WriteInteger("PRG", "Aceess", s.intComLan);
  ini.WriteBool("PRG", "ScanOn", s.bolScanOn);
  ini.WriteBool("PRG", "KvxOn", s.bolKvxOn);
  ini.WriteBool("PRG", "Sound", s.bolSound);
  ini.WriteBool("PRG", "Enc", s.bolEnc);
}

void WriteSettingsRest(platform::TIniFile& ini, const TSettings& s) {
  ini.WriteInteger("KVX", "KvxPort", s.intKvxPort);
  // Trimmed on writing as well, matching the trim in KvxDevicePath.
  ini.WriteString("KVX", "KvxDevice", s.strKvxDevice.trimmed());
  ini.WriteInteger("KVX", "Baud", s.intKvxBaud);
  ini.WriteString("KVX", "IP", s.strKvxIp);
  ini.WriteInteger("KVX", "IPPort", s.intKvxIpPort);
  ini.WriteString("KVX", "MyCall", s.strMyCall);
  ini.WriteString("KVX", "MyBc", s.strMyBc);
  ini.WriteInteger("KVX", "PSKA", s.intPska);
  ini.WriteInteger("KVX", "FSKA", s.intFska);
  ini.WriteInteger("KVX", "TXD", s.intKvxTxd);
  ini.WriteInteger("KVX", "CSD", s.intCsd);

  ini.WriteBool("STN", "UseAdd", s.bolCallAdd);
  ini.WriteString("STN", "Pref", s.strCallPrefix);
  ini.WriteString("STN", "Suff", s.strCallSuffix);
  ini.WriteString("STN", "Name", s.strMyName);
  ini.WriteString("STN", "Qth", s.strMyLocation);
  ini.WriteString("STN", "Loc", s.strMyLocator);
  ini.WriteInteger("STN", "Typ", s.intStnTyp);

  // Both variants pass through the same writer, which keeps their key layouts alike.
  WritePacketModem(ini, kKvxPrModem, s.kvxPr);
  WritePacketModem(ini, kQntModem, s.qnt);

  ini.WriteInteger("TRX", "Typ", s.intTrxTyp);
  ini.WriteInteger("TRX", "Access", s.intTrxAccess);
  ini.WriteInteger("TRX", "Baud", s.intTrxBaud);
  ini.WriteInteger("TRX", "Level", s.intTrxLevel);
  ini.WriteInteger("TRX", "Port", s.intTrxPort);
  ini.WriteInteger("TRX", "Vcc", s.intTrxVcc);
  ini.WriteInteger("TRX", "Civ", s.intTrxCiv);
  ini.WriteInteger("TRX", "DWELL", s.intTrxDwell);
  ini.WriteInteger("TRX", "Restart", s.intTrxRestart);
  ini.WriteBool("TRX", "TrxIni", s.bolTrxIni);

  ini.WriteInteger("CRT", "Access", s.intCrtAccess);
  ini.WriteInteger("CRT", "Port", s.intCrtPort);
  ini.WriteInteger("CRT", "Baud", s.intCrtBaud);
  ini.WriteBool("CRT", "Nmea", s.bolCrtNmea);
  ini.WriteBool("CRT", "Dbg", s.bolCrtDbg);
}

// MainLeft and MainTop are written as plain integers, so once written, OptionalInteger reads them
// back as set and the window is no longer centred.
void WriteSettingsExit(platform::TIniFile& ini, const TExitSettings& e, bool loadInTray) {
  ini.WriteInteger("PRG", "MainLeft", e.intMainLeft);
  ini.WriteInteger("PRG", "MainTop", e.intMainTop);
  ini.WriteInteger("PRG", "MainW", e.intMainW);
  ini.WriteInteger("PRG", "MainH", e.intMainH);
  ini.WriteString("PRG", "HisCall", e.strHisCall);
  ini.WriteBool("PRG", "Tray", loadInTray);
  ini.WriteBool("PRG", "DuplexOn", e.bolDuplexOn);
  ini.WriteInteger("PRG", "HQsoIn", e.intHQsoIn);
  ini.WriteInteger("PRG", "HQsoData", e.intHQsoData);
  ini.WriteInteger("PRG", "HQsoDataD", e.intHQsoDataD);
}
