/*
 * Maps the modem's one-letter model code to an index and a name through one table, and fills the
 * identification fields of a TDeviceData from the collected answer lines. ResetKvxIdent sets the
 * defaults, and ParseKvxIdent then overwrites them one field at a time. The serial number comes
 * from the first line starting with "Serial number: ". The other fields come from the first line
 * starting with "cmd: #0:", which is cut into "#<digit>:<value>" pieces. A field missing from the
 * record keeps its earlier value, so calling ResetKvxIdent first gives known defaults.
 */
#include "console/hostmode/KvxIdent.h"

#include "platform/Cp1252.h"

namespace {
struct Model {
  char letter;
  int index;
  const char* name;
};
// 'X' has index 0, so KvxModelIndex finds it, but KvxModelName never returns its empty name
// because that lookup skips index 0.
constexpr Model kModels[] = {
    {'A', 1, "KVX-Mk1"}, {'B', 2, "KVX-Mk2"}, {'C', 3, "KVX-Mk3"}, {'D', 4, "KVX-Mk4"},
    {'E', 5, "KVX-Mk5"}, {'F', 6, "KVX-Mk6"}, {'H', 7, "HM-4200"}, {'I', 8, "HM-4100"},
    {'L', 9, "KVX-Mk7"}, {'T', 10, "KVX-Mk8"}, {'X', 0, ""},
};

// Accepts hex digits in either case, so "1a2F" gives 0x1A2F. An empty text or any other character
// returns false and leaves `value` untouched.
bool ParseHex(const QString& text, std::uint16_t& value) {
  if (text.isEmpty()) return false;
  std::uint32_t v = 0;
  for (QChar c : text) {
    const int digit = c.isDigit() ? c.unicode() - '0'
                      : (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F'))
                          ? c.toUpper().unicode() - 'A' + 10
                          : -1;
    if (digit < 0) return false;
    v = v * 16 + static_cast<std::uint32_t>(digit);
  }
  value = static_cast<std::uint16_t>(v);  // at most four digits: fits
  return true;
}
}  // namespace

int KvxModelIndex(const QString& value) {
  // The match is case-sensitive, which is why ParseKvxIdent upper-cases the value before calling
  // this.
  if (value.size() != 1) return -1;
  for (const Model& m : kModels)
    if (value.at(0) == QLatin1Char(m.letter)) return m.index;
  return -1;
}

QByteArray KvxModelName(int index) {
  for (const Model& m : kModels)
    if (m.index == index && index != 0) return QByteArray(m.name);
  return {};
}

// In the table, indices 7 and 8 are HM-4200 and HM-4100.
bool IsHalvikModel(std::uint8_t index) { return index == 7 || index == 8; }

void ResetKvxIdent(TDeviceData& d) {
  d.bytKvxTyp = 0;
  d.astrKvxTyp = "unknown";
  d.astrKvxFirmVer = "unknown";
  d.astrKvxBiosVer = "unknown";
  d.astrKvxFirmAttr = "-";
  d.astrKvxSerNr.clear();
  d.bolAleSupport = false;
  d.bolAleSetupInvalid = false;
  // worAleSetupId stays 0xFFFF unless a field 6 carries a readable hex id.
  d.worAleSetupId = 0xFFFF;
}

bool ParseKvxIdent(const QStringList& lines, TDeviceData& d) {
  // Serial number: the rest of the first "Serial number: " line after its
  // second blank.
  for (const QString& line : lines) {
    if (!line.startsWith(QLatin1String("Serial number: "))) continue;
    // In "Serial number: 12345" the first blank is at 6 and the second at 14, so mid(15) gives
    // "12345".
    const int first = line.indexOf(QLatin1Char(' '));
    const int second = line.indexOf(QLatin1Char(' '), first + 1);
    d.astrKvxSerNr = platform::ToCp1252(line.mid(second + 1).trimmed());
    break;
  }

  QString record;
  bool found = false;
  for (const QString& line : lines) {
    if (line.startsWith(QLatin1String("cmd: #0:"))) {
      // mid(5) drops "cmd: ", so the record starts at "#0:".
      record = line.mid(5).trimmed();
      found = true;
      break;
    }
  }
  // With no record, nothing else changes, but the serial number may already have been set above.
  if (!found) return false;

  // Fields "#<digit>:<value>" one after the other.  Every round removes at
  // least the text up to a ':', so the loop always ends.
  while (record.contains(QLatin1Char('#'))) {
    const int hash = record.indexOf(QLatin1Char('#'));
    const QChar numberChar = hash + 1 < record.size() ? record.at(hash + 1) : QChar();
    // The colon is searched from the start of the record, so any text before the '#' is dropped
    // with the field name. For example, "#0:A#1:V2.3" yields "A" for field 0 and leaves "#1:V2.3"
    // for the next round.
    const int colon = record.indexOf(QLatin1Char(':'));
    if (colon < 0) break;  // a field without ':' carries no value
    record.remove(0, colon + 1);
    const int next = record.indexOf(QLatin1Char('#'));
    const QString value = next < 0 ? record : record.left(next);
    record.remove(0, value.size());
    // QChar::isDigit also accepts non-ASCII digits, and the > '9' test skips them.
    if (!numberChar.isDigit() || numberChar.unicode() > '9') continue;  // not a field number
    switch (numberChar.unicode() - '0') {
      case 0: {
        // "#0:h" is upper-cased to "H", which gives index 7 and the name "HM-4200". 'X' sets the
        // index to 0 but keeps the old astrKvxTyp.
        const int index = KvxModelIndex(value.toUpper());
        if (index < 0) break;  // not in the table: the index stays
        d.bytKvxTyp = static_cast<std::uint8_t>(index);
        if (index != 0) d.astrKvxTyp = KvxModelName(index);
        break;
      }
      case 1:
        d.astrKvxFirmVer = platform::ToCp1252(value.trimmed());
        break;
      case 2:
        d.astrKvxBiosVer = platform::ToCp1252(value.trimmed());
        break;
      case 3:
        d.astrKvxFirmAttr = platform::ToCp1252(value.trimmed());
        break;
      case 6: {
        // Any field 6 marks ALE support. Otherwise the id is the up to four characters after the
        // first two, so "V:12AB" gives 0x12AB. Text that is not hex keeps the previous id.
        d.bolAleSupport = true;
        d.bolAleSetupInvalid = value.startsWith(QLatin1Char('I'));
        std::uint16_t id = 0;
        if (!d.bolAleSetupInvalid && ParseHex(value.mid(2, 4), id)) d.worAleSetupId = id;
        break;
      }
      default:
        break;
    }
  }
  return true;
}
