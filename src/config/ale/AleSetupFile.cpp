// settings_ale.ini: the reader, the writer of a complete new file and the
// recording of a completed transfer.

#include <QHash>
#include <algorithm>
#include <limits>
#include <vector>
#include <QSaveFile>

#include "config/ale/AleSetup.h"
#include "config/ale/MyQovAleTrx.h"
#include "platform/IniFile.h"
#include "platform/Runtime.h"

namespace {

const QString kSetup = QStringLiteral("SETUP");
const QString kPara = QStringLiteral("PARA");
const QString kTrx = QStringLiteral("TRX");

QString Key(const char* name, int n) {
  const QLatin1String prefix(name);
  QString key;
  key.reserve(prefix.size() + 11);  // room for any int
  key += prefix;
  key += QString::number(n);
  return key;
}

// The four ALE switches, read and written in this order.
struct TSwitchKey {
  const char* key;
  bool TAleSetup::*field;
};
const TSwitchKey kSwitchKeys[] = {{"AleOn", &TAleSetup::bolAleOn},
                                  {"AleScanOn", &TAleSetup::bolAleScanOn},
                                  {"AleSounding", &TAleSetup::bolAleSounding},
                                  {"AleOff", &TAleSetup::bolAleOff}};

// The reader trims values and drops one pair of surrounding quotes; a value
// that would lose blanks or quotes that way is written inside quotes.
QString Quoted(const QString& value) {
  const bool quotes = value.size() >= 2 && value.front() == value.back() &&
                      (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''));
  if (quotes || value != value.trimmed()) return QLatin1Char('"') + value + QLatin1Char('"');
  return value;
}

// One past the highest numbered key of each list ("chnpos_" -> 12 when
// ChnPos_11 is the last one), from one pass over the section's keys.
// The numbers each list's keys carry are kept too ("chnpos_" -> 0, 1, 11),
// in ascending order: entries without their key are none.
struct TListKeys {
  int end = 0;
  std::vector<int> numbers;
};
using TLists = QHash<QString, TListKeys>;

TLists ListEnds(const QStringList& keys) {
  TLists lists;
  for (const QString& key : keys) {
    const qsizetype bar = key.lastIndexOf(QLatin1Char('_'));
    if (bar < 0) continue;
    const QStringView digits = QStringView(key).mid(bar + 1);
    bool ok = false;
    const int n = digits.toInt(&ok);
    // The highest int has no "one past" and no count can reach it.
    if (!ok || n < 0 || n == std::numeric_limits<int>::max() || QString::number(n) != digits) continue;
    TListKeys& list = lists[key.left(bar + 1).toLower()];
    list.end = std::max(list.end, n + 1);
    list.numbers.push_back(n);
  }
  for (TListKeys& list : lists) {
    std::sort(list.numbers.begin(), list.numbers.end());
    list.numbers.erase(std::unique(list.numbers.begin(), list.numbers.end()), list.numbers.end());
  }
  return lists;
}

const TListKeys* ListOf(const TLists& lists, const char* prefix) {
  const auto it = lists.constFind(QString::fromLatin1(prefix).toLower());
  return it == lists.constEnd() ? nullptr : &it.value();
}

// The numbers below `count` that the list's keys carry.
std::vector<int> NumbersBelow(const TLists& lists, const char* prefix, int count) {
  const TListKeys* list = ListOf(lists, prefix);
  if (list == nullptr) return {};
  return {list->numbers.cbegin(), std::lower_bound(list->numbers.cbegin(), list->numbers.cend(), count)};
}

// A count from the file covers no more entries than the file holds keys
// for, so a hostile count cannot keep the reader busy.
int Bounded(int count, const TLists& lists, const char* prefix) {
  const TListKeys* list = ListOf(lists, prefix);
  return count < 0 ? 0 : std::min(count, list == nullptr ? 0 : list->end);
}

void WriteFileAtomically(const QString& fileName, const QByteArray& bytes) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw platform::PlatformError(
        QStringLiteral("Unable to write to %1: %2").arg(fileName, file.errorString()).toStdString());
}

// SAP and the id, changed where they stand.
void WriteSetupId(platform::TIniFile& ini, quint16 id) {
  ini.WriteBool(kSetup, QStringLiteral("SAP"), true);
  ini.WriteInteger(kSetup, QStringLiteral("ID"), id);
}

}  // namespace

// ---- LoadSetup ----

void TAleSetup::LoadSetup(const QString& fileName, const QString& mirbakMyCall) {
  LoadSetup(platform::TIniFile(fileName), mirbakMyCall);
}

void TAleSetup::LoadSetup(const platform::TIniFile& ini, const QString& mirbakMyCall) {
  try {
    ReadSetup(ini, mirbakMyCall);
  } catch (...) {
    if (OnLoaded) OnLoaded();
    throw;
  }
  if (OnLoaded) OnLoaded();
}

void TAleSetup::ReadSetup(const platform::TIniFile& ini, const QString& mirbakMyCall) {
  BeginBulk();
  struct EndBulkGuard {
    TAleSetup* s;
    ~EndBulkGuard() { s->EndBulk(); }
  } guard{this};
  // Every table is refreshed at the end, whatever was read.
  for (bool& b : bolBulkChanged) b = true;

  const TLists lists = ListEnds(ini.ReadSection(kPara));
  // A list's count key, bounded by the keys of the list's first field.
  const auto count = [&](const char* countKey, const char* firstField) {
    return Bounded(ini.ReadInteger(kPara, QString::fromLatin1(countKey), 0), lists, firstField);
  };

  for (const TSwitchKey& s : kSwitchKeys) this->*s.field = ini.ReadBool(kPara, QString::fromLatin1(s.key), false);

  ClearAleChannels();
  // An entry without its position, slot or call is none: only the numbers
  // the file has keys for are read (a count near the highest number a file
  // names must not keep the reader busy with entries it does not hold).
  const int chnCnt = count("ChnCnt", "ChnPos_");
  for (const int i : NumbersBelow(lists, "ChnPos_", chnCnt)) {
    const int pos = ini.ReadInteger(kPara, Key("ChnPos_", i), -1);
    const int freq = ini.ReadInteger(kPara, Key("ChnFre_", i), 0);
    int group = ini.ReadInteger(kPara, Key("ChnGrpId_", i), 1);
    if (pos < 0 || pos >= kAleChannels) continue;
    if (group < 0 || group > 255) group = 1;
    SetAleChannel(pos, freq, group);
  }

  // A call with a blank of any kind (typed into the file by hand, or the
  // modem call of the program settings) cannot go to the modem as one
  // word, nor through the script; a call longer than the ALE window takes
  // could not have been typed there.  Either is left out, and the operator
  // is told which; a long call is named by its first characters.
  const auto refused = [this](const char* what, const QString& call) {
    if (AleHasBlank(call))
      Report(QStringLiteral("%1 \"%2\" ignored: a call must not contain blanks!").arg(QLatin1String(what), call));
    else if (call.size() > kAleCallMaxLength)
      Report(QStringLiteral("%1 \"%2...\" ignored: a call must not be longer than %3 characters!")
                 .arg(QLatin1String(what), call.left(kAleCallMaxLength), QString::number(kAleCallMaxLength)));
  };
  ClearOwnCalls();
  const int ownCnt = count("OwnCnt", "OwnPos_");
  for (const int j : NumbersBelow(lists, "OwnPos_", ownCnt)) {
    const int slot = ini.ReadInteger(kPara, Key("OwnPos_", j), -1);
    const QString call = ini.ReadString(kPara, Key("OwnCall_", j), QString());
    if (slot < 0 || slot >= kAleOwnCalls) continue;
    if (!SetOwnCall(slot, call)) refused("Own Call", call);
  }
  SelectMyCall(ini.ReadString(kPara, QStringLiteral("MyCall"), QString()));
  if (!SetGroup(ini.ReadInteger(kPara, QStringLiteral("Group"), 1))) intGroup = 1;
  if (MyCallItems().isEmpty()) {
    if (!SetOwnCall(0, mirbakMyCall)) refused("Own Call", mirbakMyCall);
    SelectMyCall(mirbakMyCall);
  }

  const int othCnt = count("OthCnt", "OthCall_");
  ClearOtherCalls();
  for (const int j : NumbersBelow(lists, "OthCall_", othCnt)) {
    const int wrt = ini.ReadInteger(kPara, Key("OthCallWrt_", j), 0);
    const int tt = ini.ReadInteger(kPara, Key("OthCallTt_", j), 0);
    const QString call = ini.ReadString(kPara, Key("OthCall_", j), QString());
    const bool full = GetOtherCallCount() >= kAleOtherCalls;
    if (!AddOtherCall(call, tt, wrt) && !full) refused("Other Call", call.trimmed());
    // The table is full and says so once; the rest cannot join it.
    if (full && !call.trimmed().isEmpty()) break;
  }

  // Nets 3..9 are never saved; a file naming them is not ours to follow.
  // The members of the shown nets are those of the file, not the ones left
  // in memory by edits abandoned with Cancel; the names stay.
  for (int net = 0; net < kAleNetsShown; ++net)
    for (QString& member : arrNetData[static_cast<size_t>(net)].NetCalls) member.clear();
  const int netLast = std::min(ini.ReadInteger(kPara, QStringLiteral("NetCnt"), -1), kAleNetsShown - 1);
  for (int i = 0; i <= netLast; ++i) {
    const QString definition = ini.ReadString(kPara, Key("NetPara_", i), QString());
    // A definition without its name (" OE3AAA") holds members only: they
    // stay in the net under the name it has.
    if (!definition.trimmed().isEmpty() && !NamesANet(definition))
      ParseNetDefinition(i, GetAleNetName(i) + QLatin1Char(' ') + definition.trimmed());
    else
      ParseNetDefinition(i, definition);
  }

  AdvLines.clear();
  int advCnt = count("AdvCnt", "AdvLine_");
  if (advCnt > kAleAdvLinesMax) {
    ReportAdvLinesLimit();
    advCnt = kAleAdvLinesMax;
  }
  // A number without its key is an empty line (the empty text is an
  // advanced line); only the keys the file has are looked up.
  const std::vector<int> advNumbers = NumbersBelow(lists, "AdvLine_", advCnt);
  auto nextAdv = advNumbers.cbegin();
  for (int i = 0; i < advCnt; ++i) {
    if (nextAdv == advNumbers.cend() || *nextAdv != i) {
      AdvLines << QString();
      continue;
    }
    ++nextAdv;
    // A line that cannot go to the modem as it stands is left out, as
    // invalid calls are; TABs are kept, the memo takes them.
    const QString line = ini.ReadString(kPara, Key("AdvLine_", i), QString());
    if (AleIsAdvancedLine(line)) AdvLines << line;
  }

  const int id = ini.ReadInteger(kSetup, QStringLiteral("ID"), 0);
  worAleSetupId = (id >= 0 && id <= 0xFFFF) ? static_cast<quint16>(id) : 0;
  bolAleSap = ini.ReadBool(kSetup, QStringLiteral("SAP"), false);

  // Indexes outside the choices select the first one.
  auto index = [&](const char* key, int count) {
    const int v = ini.ReadInteger(kTrx, QString::fromLatin1(key), 0);
    return (v >= 0 && v < count) ? v : 0;
  };
  const int typ = index("Typ", kAleTrxRows);
  intTrxBaud = index("Baud", static_cast<int>(AleTrxBaudRates().size()));
  intTrxVfo = index("Vfo", 2);
  intTrxLevel = index("Level", 2);
  const int civ = ini.ReadInteger(kTrx, QStringLiteral("Civ"), 0x70);
  intTrxCiv = (civ >= 1 && civ <= 255) ? civ : 0x70;
  SetTrxTyp(typ);

  if (ini.ReadFailed())
    throw platform::PlatformError(
        QStringLiteral("Unable to read %1: %2").arg(ini.FileName(), ini.ReadError()).toStdString());
}

// ---- SaveSetup ----

QByteArray TAleSetup::SetupFileBytes() const {
  platform::TIniFile ini{QString()};  // no file behind it: starts empty
  ini.WriteBool(kSetup, QStringLiteral("SAP"), false);

  for (const TSwitchKey& s : kSwitchKeys) ini.WriteBool(kPara, QString::fromLatin1(s.key), this->*s.field);

  int n = 0;
  for (int i = 0; i < kAleChannels; ++i) {
    const TAleChannel& c = arrChnData[static_cast<size_t>(i)];
    if (c.intFreq <= 0) continue;
    ini.WriteInteger(kPara, Key("ChnPos_", n), i);
    ini.WriteInteger(kPara, Key("ChnFre_", n), c.intFreq);
    if (c.bytGroupId != 1) ini.WriteInteger(kPara, Key("ChnGrpId_", n), c.bytGroupId);
    ++n;
  }
  ini.WriteInteger(kPara, QStringLiteral("ChnCnt"), n);

  const int othCnt = GetOtherCallCount();
  ini.WriteInteger(kPara, QStringLiteral("OthCnt"), othCnt);
  for (int j = 0; j < othCnt; ++j) {
    const TAleOther& o = arrOthData[static_cast<size_t>(j)];
    ini.WriteString(kPara, Key("OthCall_", j), Quoted(o.Call));
    if (o.intTT > 0) ini.WriteInteger(kPara, Key("OthCallTt_", j), o.intTT);
    if (o.intWRT > 0) ini.WriteInteger(kPara, Key("OthCallWrt_", j), o.intWRT);
  }

  n = 0;
  for (int slot = 0; slot < kAleOwnCalls; ++slot) {
    const QString& call = arrOwnData[static_cast<size_t>(slot)];
    if (call.isEmpty()) continue;
    ini.WriteInteger(kPara, Key("OwnPos_", n), slot);
    ini.WriteString(kPara, Key("OwnCall_", n), Quoted(call));
    ++n;
  }
  ini.WriteInteger(kPara, QStringLiteral("OwnCnt"), n);
  ini.WriteString(kPara, QStringLiteral("MyCall"), Quoted(strMyCall));
  if (intGroup != 1) ini.WriteInteger(kPara, QStringLiteral("Group"), intGroup);

  // NetCnt is the index of the last NetPara key, not a count.
  ini.WriteInteger(kPara, QStringLiteral("NetCnt"), kAleNetsShown - 1);
  for (int i = 0; i < kAleNetsShown; ++i) ini.WriteString(kPara, Key("NetPara_", i), Quoted(BuildNetDefinition(i)));

  ini.WriteInteger(kPara, QStringLiteral("AdvCnt"), static_cast<int>(AdvLines.size()));
  for (int i = 0; i < AdvLines.size(); ++i) ini.WriteString(kPara, Key("AdvLine_", i), Quoted(AdvLines[i]));

  ini.WriteInteger(kTrx, QStringLiteral("Typ"), intTrxTyp);
  ini.WriteInteger(kTrx, QStringLiteral("Baud"), intTrxBaud);
  ini.WriteInteger(kTrx, QStringLiteral("Civ"), intTrxCiv);
  ini.WriteInteger(kTrx, QStringLiteral("Vfo"), intTrxVfo);
  ini.WriteInteger(kTrx, QStringLiteral("Level"), intTrxLevel);
  return ini.ToBytes();
}

void TAleSetup::SaveSetup(const QString& fileName) const {
  // A complete new file replaces the old one in one step: no key of an
  // earlier setup survives (the recorded setup id neither), and a failed
  // write leaves the old file as it was.
  WriteFileAtomically(fileName, SetupFileBytes());
}

// ---- SaveSetupId ----

void TAleSetup::SaveSetupId(const QString& fileName, quint16 id) {
  // Through the INI layer: the file keeps its encoding (a Unicode file
  // with its byte-order mark stays one), every other line stays, and the
  // two keys change where they stand.
  // The setup takes the id only once the file holds it.
  platform::TIniFile ini(fileName);
  WriteSetupId(ini, id);
  ini.UpdateFile();
  worAleSetupId = id;
  bolAleSap = true;
}

void TAleSetup::SaveSetupId(platform::TIniFile& ini, quint16 id) {
  WriteSetupId(ini, id);
  worAleSetupId = id;
  bolAleSap = true;
}
