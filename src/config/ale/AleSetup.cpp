/*
 * Holds the ALE setup as fixed-size tables: channels, own calls, other calls and nets, plus the
 * MyCall, group id, switches and radio settings. Every list change goes through Changed and every
 * error through Report. Between BeginBulk and EndBulk both are held back, then sent once per
 * changed list and as one joined error text. Each own-call change is followed by ReselectMyCall,
 * so the MyCall stays one of the own calls. The free helpers at the top decide which texts may go
 * into a modem command line and change letter case on ASCII letters only.
 */
#include "config/ale/AleSetup.h"

#include <algorithm>

#include "config/ale/MyQovAleTrx.h"
#include "platform/Cp1252.h"

namespace {

// A bulk operation that goes wrong on every line of a large file or script
// must not fill the screen: the first messages are listed, the rest counted.
constexpr int kMaxListedErrors = 25;

// Both ends are included; when high is below low (for example a used count of 0 gives high -1), no
// value passes.
bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// Pads to at least two digits: 7 gives "07", while 100 stays "100" because the width is only a
// minimum.
QString TwoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// The lists below (channels, own calls, other calls, net members) are
// tables of fixed size handled alike.

// The entry at `index`; a free one outside the table.
template <typename T, std::size_t N>
T EntryAt(const std::array<T, N>& table, int index) {
  // Returns a copy; outside the table it is a default entry, such as a channel with frequency 0
  // and group 1.
  return InRange(index, 0, static_cast<int>(N) - 1) ? table[static_cast<std::size_t>(index)] : T{};
}

// Exchanges two of the first `used` entries (Up / Down); false, and nothing
// changes, when either index lies outside them.
template <typename T, std::size_t N>
bool SwapEntries(std::array<T, N>& table, int a, int b, int used = static_cast<int>(N)) {
  // `used` lets the other-call list refuse swaps into its free tail; with used 0 every swap is
  // refused.
  if (!InRange(a, 0, used - 1) || !InRange(b, 0, used - 1)) return false;
  std::swap(table[static_cast<std::size_t>(a)], table[static_cast<std::size_t>(b)]);
  return true;
}

// A list line: "(07) " and the entry's text.
QString NumberedLine(int index, const QString& text) { return QStringLiteral("(%1) %2").arg(TwoDigits(index), text); }

// Whether `value` lies in 0..`last`; if not, "<what> <value> out of range
// (0..<last>)!" is reported.
bool Within(TAleSetup& setup, int value, int last, const char* what) {
  if (InRange(value, 0, last)) return true;
  // For example, index 120 with last 99 and "Channel number" reports "Channel number 120 out of
  // range (0..99)!".
  setup.Report(QStringLiteral("%1 %2 out of range (0..%3)!").arg(QLatin1String(what)).arg(value).arg(last));
  return false;
}

// A call as the other-call list keeps it: trimmed; empty when there is
// none or it cannot go to the modem.
QString OtherCallText(const QString& call) {
  // A call that is too long or holds a control character comes back empty, and callers treat it as
  // no call at all.
  const QString trimmed = call.trimmed();
  return AleIsCallText(trimmed) ? trimmed : QString();
}

}  // namespace

// Compares UTF-16 units one by one and folds only a..z to upper case, so "oe3aaa" equals "OE3AAA"
// while accented letters must match exactly.
bool AleSameText(const QString& a, const QString& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    ushort x = a[i].unicode(), y = b[i].unicode();
    if (x >= 'a' && x <= 'z') x = static_cast<ushort>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<ushort>(y - 32);
    if (x != y) return false;
  }
  return true;
}

bool AleHasControlCharacter(const QString& text) {
  for (const QChar c : text)
    if (c < QLatin1Char(' ') || (c >= QChar(0x7F) && c <= QChar(0x9F))) return true;
  return false;
}

bool AleIsCommandText(const QString& text) {
  return !AleHasControlCharacter(text) && platform::IsCp1252Text(text);
}

bool AleHasBlank(const QString& text) {
  // isSpace takes any Unicode white space, not only the blank.
  return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

bool AleIsCallText(const QString& text) {
  // The length counts UTF-16 units, and the empty text passes as "no call".
  return text.size() <= kAleCallMaxLength && AleIsCommandText(text) && !AleHasBlank(text);
}

bool AleIsAdvancedLine(const QString& line) {
  QString text = line;
  // TABs are turned into blanks before the check, so they pass although they lie below the blank.
  text.replace(QLatin1Char('\t'), QLatin1Char(' '));
  return AleIsCommandText(text);
}

bool AleIsAdvancedInput(const QString& text) {
  QString lines = text;
  // Every line break becomes a blank, so the whole input passes only when each of its lines would
  // pass AleIsAdvancedLine.
  for (const QChar lineBreak : {QChar(u'\r'), QChar(u'\n'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
    lines.replace(lineBreak, QLatin1Char(' '));
  return AleIsAdvancedLine(lines);
}

// Text without a letter to change is shared, not copied; ASCII text goes
// through Qt's case change, which changes only the ASCII letters there.
QString AleUpper(const QString& text) {
  // For ASCII text Qt's case change touches only a..z. Other text changes only when it holds a
  // lowercase ASCII letter; otherwise the original is returned unchanged.
  if (QtPrivate::isAscii(QStringView(text))) return text.toUpper();
  const auto lower = [](QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); };
  if (std::none_of(text.cbegin(), text.cend(), lower)) return text;
  QString s = text;
  for (QChar& c : s)
    if (lower(c)) c = QChar(c.unicode() - 32);
  return s;
}

QString AleLower(const QString& text) {
  // The mirror of AleUpper: only A..Z change, and text with none of them is returned as it is.
  if (QtPrivate::isAscii(QStringView(text))) return text.toLower();
  const auto upper = [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); };
  if (std::none_of(text.cbegin(), text.cend(), upper)) return text;
  QString s = text;
  for (QChar& c : s)
    if (upper(c)) c = QChar(c.unicode() + 32);
  return s;
}

// ClearAleNets gives the shown nets their names from the start; OnChanged is still unset, so no
// refresh goes out.
TAleSetup::TAleSetup(TErrorHandler onError) : OnError(std::move(onError)) { ClearAleNets(); }

// ---- messages and refreshes ----

void TAleSetup::Report(const QString& message) {
  if (intBulk > 0) {
    // Each distinct message is kept once, in the order it first came.
    if (!lstBulkErrors.contains(message)) lstBulkErrors << message;
    return;
  }
  if (OnError) OnError(message);
}

void TAleSetup::Changed(TList list) {
  if (intBulk > 0) {
    // The enum values 0..3 index the four flags, one per list.
    bolBulkChanged[static_cast<int>(list)] = true;
    return;
  }
  if (OnChanged) OnChanged(list);
}

void TAleSetup::BeginBulk() {
  // Only the outermost BeginBulk resets the collection, so nested bulk operations report together.
  if (intBulk++ == 0) {
    lstBulkErrors.clear();
    for (bool& b : bolBulkChanged) b = false;
  }
}

void TAleSetup::EndBulk() {
  // An EndBulk without a matching BeginBulk is ignored, and inner ones only count down. After the
  // outermost one intBulk is 0, so the Changed and Report calls below go straight to the handlers.
  if (intBulk == 0 || --intBulk > 0) return;
  for (int i = 0; i < 4; ++i)
    if (bolBulkChanged[i]) Changed(static_cast<TList>(i));
  if (lstBulkErrors.isEmpty()) return;
  // With 30 distinct errors, the first 25 are listed followed by "... and 5 more errors.".
  QStringList shown = lstBulkErrors.mid(0, kMaxListedErrors);
  if (lstBulkErrors.size() > kMaxListedErrors)
    shown << QStringLiteral("... and %1 more errors.").arg(lstBulkErrors.size() - kMaxListedErrors);
  // Cleared before the report, which now goes to OnError as one text with a line per message.
  lstBulkErrors.clear();
  Report(shown.join(QLatin1Char('\n')));
}

// ---- channels ----

void TAleSetup::ClearAleChannels() {
  // Each channel returns to frequency 0 and group 1.
  arrChnData.fill(TAleChannel{});
  Changed(TList::Channels);
}

bool TAleSetup::SetAleChannel(int index, qint32 freq, int group) {
  // The group is checked only when the index passes, so a call with both wrong gives one message.
  if (!Within(*this, index, kAleChannels - 1, "Channel number") || !Within(*this, group, 255, "Channel Group ID"))
    return false;
  // The cast cannot cut the group, since 0..255 was checked above.
  arrChnData[static_cast<size_t>(index)] = {freq, static_cast<quint8>(group)};
  Changed(TList::Channels);
  return true;
}

// The channel keeps its frequency; the same checks and messages.
bool TAleSetup::SetAleChannelGroup(int index, int group) { return SetAleChannel(index, AleChannel(index).intFreq, group); }

bool TAleSetup::SwapAleChannels(int a, int b) {
  if (!SwapEntries(arrChnData, a, b)) return false;
  Changed(TList::Channels);
  return true;
}

TAleChannel TAleSetup::AleChannel(int index) const { return EntryAt(arrChnData, index); }

QStringList TAleSetup::AleChannelLines() const {
  QStringList lines;
  for (int i = 0; i < kAleChannels; ++i) {
    const TAleChannel& c = arrChnData[static_cast<size_t>(i)];
    // The frequency is right-aligned in 8 places and the group in 3: channel 7 at 7100000 Hz in
    // group 1 gives "(07)  7100000   1".
    lines << NumberedLine(i, QStringLiteral("%1 %2").arg(c.intFreq, 8).arg(c.bytGroupId, 3));
  }
  return lines;
}

// ---- own calls and MyCall ----

void TAleSetup::ClearOwnCalls() {
  arrOwnData.fill(QString());
  intGroup = 1;
  // All own calls are gone now, so the MyCall ends up empty.
  ReselectMyCall();
  Changed(TList::OwnCalls);
}

bool TAleSetup::SetOwnCall(int index, const QString& call) {
  // A bad index is reported; a call that fails AleIsCallText is refused without a message.
  if (!Within(*this, index, kAleOwnCalls - 1, "Own Call index") || !AleIsCallText(call)) return false;
  arrOwnData[static_cast<size_t>(index)] = call;
  ReselectMyCall();
  Changed(TList::OwnCalls);
  return true;
}

bool TAleSetup::SwapOwnCalls(int a, int b) {
  if (!SwapEntries(arrOwnData, a, b)) return false;
  ReselectMyCall();
  Changed(TList::OwnCalls);
  return true;
}

QString TAleSetup::OwnCall(int index) const { return EntryAt(arrOwnData, index); }

QStringList TAleSetup::OwnCallLines() const {
  QStringList lines;
  for (int i = 0; i < kAleOwnCalls; ++i) lines << NumberedLine(i, arrOwnData[static_cast<size_t>(i)]);
  return lines;
}

QStringList TAleSetup::MyCallItems() const {
  QStringList items;
  for (const QString& call : arrOwnData)
    if (!call.isEmpty()) items << call;
  return items;
}

void TAleSetup::SelectMyCall(const QString& call) {
  // The copy is needed because strMyCall is cleared on the next line while `call` may refer to it.
  const QString wanted = call;  // may be strMyCall itself
  strMyCall.clear();
  for (const QString& item : MyCallItems())
    if (AleSameText(item, wanted)) {
      // The own call's spelling is stored, so the MyCall takes the letter case of the list.
      strMyCall = item;
      break;
    }
}

// The MyCall follows the own calls: the same call (letter case ignored)
// stays selected, a call that is gone leaves no MyCall.
void TAleSetup::ReselectMyCall() {
  // An empty MyCall stays empty; no call is picked for it from the new list.
  if (!strMyCall.isEmpty()) SelectMyCall(strMyCall);
}

bool TAleSetup::SetGroup(int group) {
  // The group id has no list of its own, so nothing is announced.
  if (!InRange(group, 0, 255)) return false;
  intGroup = group;
  return true;
}

// ---- other calls ----

void TAleSetup::ClearOtherCalls() {
  arrOthData.fill(TAleOther{});
  Changed(TList::OtherCalls);
}

int TAleSetup::GetOtherCallCount() const {
  // The count is the index of the first free entry, which holds because the used entries are
  // compact.
  for (int i = 0; i < kAleOtherCalls; ++i)
    if (arrOthData[static_cast<size_t>(i)].Call.isEmpty()) return i;
  return kAleOtherCalls;
}

int TAleSetup::FindOtherCall(const QString& call) const {
  for (int i = 0; i < kAleOtherCalls; ++i)
    if (AleSameText(arrOthData[static_cast<size_t>(i)].Call, call)) return i;
  return -1;
}

// The entry takes the call with its times: below 10 they are none (0),
// above 20000 they are cut to 20000.
void TAleSetup::PutOtherCall(int index, const QString& call, qint32 tt, qint32 wrt) {
  TAleOther& o = arrOthData[static_cast<size_t>(index)];
  // Clamping, for example: 5 becomes 0, 10 stays 10, 25000 becomes 20000.
  o = {call, tt, wrt};
  for (qint32* v : {&o.intTT, &o.intWRT}) {
    if (*v < 10) *v = 0;
    if (*v > 20000) *v = 20000;
  }
  Changed(TList::OtherCalls);
}

bool TAleSetup::AddOtherCall(const QString& call, qint32 tt, qint32 wrt) {
  const QString text = OtherCallText(call);
  if (text.isEmpty()) return false;
  const int count = GetOtherCallCount();
  // A full list is reported before the duplicate check, so adding a known call to a full list
  // still gives the message.
  if (count >= kAleOtherCalls) {
    Report(QStringLiteral("No more than %1 Other Calls accepted!").arg(kAleOtherCalls));
    return false;
  }
  // A call already listed, in any letter case, is refused without a message.
  if (FindOtherCall(text) >= 0) return false;
  PutOtherCall(count, text, tt, wrt);
  return true;
}

bool TAleSetup::SetOtherCall(int index, const QString& call, qint32 tt, qint32 wrt) {
  if (!Within(*this, index, kAleOtherCalls - 1, "Other Call Index")) return false;
  const QString text = OtherCallText(call);
  if (text.isEmpty()) return false;
  PutOtherCall(index, text, tt, wrt);
  return true;
}

bool TAleSetup::DeleteOtherCall(int index) {
  if (!Within(*this, index, kAleOtherCalls - 1, "Other Call Index")) return false;
  // Moving the later entries up keeps the used entries compact.
  for (int i = index; i < kAleOtherCalls - 1; ++i)
    arrOthData[static_cast<size_t>(i)] = arrOthData[static_cast<size_t>(i + 1)];
  arrOthData[kAleOtherCalls - 1] = TAleOther{};
  Changed(TList::OtherCalls);
  return true;
}

bool TAleSetup::SwapOtherCalls(int a, int b) {
  // Only the used entries move: they stay compact.
  if (!SwapEntries(arrOthData, a, b, GetOtherCallCount())) return false;
  Changed(TList::OtherCalls);
  return true;
}

TAleOther TAleSetup::OtherCall(int index) const { return EntryAt(arrOthData, index); }

QStringList TAleSetup::OtherCallLines() const {
  QStringList lines;
  for (int i = 0; i < kAleOtherCalls; ++i) {
    const TAleOther& o = arrOthData[static_cast<size_t>(i)];
    // Only used entries get a line, each numbered by its table index.
    if (!o.Call.isEmpty()) lines << NumberedLine(i, o.Call);
  }
  return lines;
}

// ---- nets ----

void TAleSetup::ClearAleNets() {
  arrNetData.fill(TAleNet{});
  // Nets from kAleNetsShown on keep an empty name.
  for (int i = 0; i < kAleNetsShown; ++i)
    arrNetData[static_cast<size_t>(i)].NetName = QStringLiteral("Net") + QString::number(i);
  Changed(TList::Nets);
}

QString TAleSetup::GetAleNetName(int net) const {
  return InRange(net, 0, kAleNets - 1) ? arrNetData[static_cast<size_t>(net)].NetName : QString();
}

bool TAleSetup::IsNetName(const QString& name) {
  // "@@@" marks a free slot in net definitions, so it cannot be a name.
  if (name.isEmpty() || name == QLatin1String("@@@") || name.contains(QLatin1Char(' '))) return false;
  return AleIsCommandText(name);
}

bool TAleSetup::NamesANet(const QString& definition) {
  // The text is not trimmed: a leading blank gives an empty first word, which is no name.
  const qsizetype blank = definition.indexOf(QLatin1Char(' '));
  return IsNetName(blank < 0 ? definition : definition.left(blank));
}

bool TAleSetup::SetAleNetName(int net, const QString& name) {
  if (!InRange(net, 0, kAleNets - 1) || !IsNetName(name)) return false;
  arrNetData[static_cast<size_t>(net)].NetName = name;
  Changed(TList::Nets);
  return true;
}

QStringList TAleSetup::NetAvaCalls(int net) const {
  if (!InRange(net, 0, kAleNetsShown - 1)) return {};
  // The MyCall comes first even when it is empty.
  QStringList calls{strMyCall};
  const int count = GetOtherCallCount();
  for (int i = 0; i < count; ++i) calls << arrOthData[static_cast<size_t>(i)].Call;
  return calls;
}

int TAleSetup::GetNetAvaCallIndex(int net, const QString& call) const {
  const QStringList calls = NetAvaCalls(net);
  for (int i = 0; i < calls.size(); ++i)
    if (AleSameText(calls[i], call)) return i;
  return -1;
}

int TAleSetup::GetNetMemberIndex(int net, const QString& call) const {
  if (!InRange(net, 0, kAleNets - 1)) return -1;
  const TAleNet& n = arrNetData[static_cast<size_t>(net)];
  for (int i = 0; i < kAleNetMembers; ++i)
    if (n.NetCalls[static_cast<size_t>(i)] == call) return i;
  return -1;
}

// Gives the first empty slot, or -1 when all ten are taken.
int TAleSetup::GetFreeNetMemberIndex(int net) const { return GetNetMemberIndex(net, QString()); }

void TAleSetup::SetNetMember(int net, int slot, const QString& call) {
  if (!InRange(net, 0, kAleNets - 1) || !InRange(slot, 0, kAleNetMembers - 1)) return;
  QString& member = arrNetData[static_cast<size_t>(net)].NetCalls[static_cast<size_t>(slot)];
  member.clear();
  // Only calls in NetAvaCalls are kept, so nets 3..9 can never get members and a "@@@" word leaves
  // the slot free. The change is announced even when the slot was only emptied.
  if (!call.isEmpty() && GetNetAvaCallIndex(net, call) >= 0) member = call;
  Changed(TList::Nets);
}

QString TAleSetup::NetMember(int net, int slot) const {
  if (!InRange(net, 0, kAleNets - 1) || !InRange(slot, 0, kAleNetMembers - 1)) return {};
  return arrNetData[static_cast<size_t>(net)].NetCalls[static_cast<size_t>(slot)];
}

bool TAleSetup::SwapNetMembers(int net, int a, int b) {
  if (!InRange(net, 0, kAleNets - 1) || !SwapEntries(arrNetData[static_cast<size_t>(net)].NetCalls, a, b)) return false;
  Changed(TList::Nets);
  return true;
}

QStringList TAleSetup::NetMemberLines(int net) const {
  QStringList lines;
  for (int i = 0; i < kAleNetMembers; ++i)
    lines << QLatin1Char('(') + QString::number(i) + QStringLiteral(") ") + NetMember(net, i);
  return lines;
}

QString TAleSetup::BuildNetDefinition(int net) const {
  if (!InRange(net, 0, kAleNets - 1)) return {};
  const TAleNet& n = arrNetData[static_cast<size_t>(net)];
  // A net without members has no definition: all its places are "@@@",
  // which are cut off below.
  if (std::all_of(n.NetCalls.cbegin(), n.NetCalls.cend(), [](const QString& call) { return call.isEmpty(); }))
    return {};
  const QString empty = QStringLiteral("@@@");
  QString text = QStringLiteral(" ");
  for (const QString& call : n.NetCalls) {
    // Example: Net0 holding A, a free slot, B and seven free slots gives " A @@@ B @@@ ... @@@ ".
    // The trailing blanks and " @@@" words are cut, and trimming leaves "A @@@ B". Inner free
    // slots keep their "@@@" so member positions survive.
    text += call.isEmpty() ? empty : call;
    text += QLatin1Char(' ');
  }
  while (!text.isEmpty() && text.back() <= QLatin1Char(' ')) text.chop(1);
  while (text.endsWith(QStringLiteral(" @@@"))) text.chop(4);
  text = text.trimmed();
  // Without its name the first member would be taken for it.
  if (text.isEmpty() || !IsNetName(n.NetName)) return {};
  return n.NetName + QLatin1Char(' ') + text;
}

bool TAleSetup::ParseNetDefinition(int net, const QString& text) {
  if (!InRange(net, 0, kAleNets - 1)) return false;
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return false;
  // The text is split at single blanks, so a double blank gives an empty word, which SetNetMember
  // turns into a free slot.
  const QStringList words = (trimmed + QLatin1Char(' ')).split(QLatin1Char(' '));
  // split leaves an empty string after the appended blank; it is no word.
  const int wordCount = static_cast<int>(words.size()) - 1;
  // A bad name returns false before any member slot is touched.
  if (!SetAleNetName(net, words[0])) return false;
  // At most ten words fill the member slots; slots after the last word keep their members.
  for (int k = 1; k < wordCount && k <= kAleNetMembers; ++k) SetNetMember(net, k - 1, words[k]);
  return true;
}

// ---- advanced lines ----

void TAleSetup::ReportAdvLinesLimit() {
  Report(QStringLiteral("No more than %1 Advanced lines accepted!").arg(kAleAdvLinesMax));
}

bool TAleSetup::SetAdvLines(const QStringList& lines) {
  // Too many lines refuses the whole list, and AdvLines stays as it was.
  if (lines.size() > kAleAdvLinesMax) {
    ReportAdvLinesLimit();
    return false;
  }
  AdvLines = lines;
  return true;
}

bool TAleSetup::AddAdvLine(const QString& line) {
  if (AdvLines.size() >= kAleAdvLinesMax) {
    ReportAdvLinesLimit();
    return false;
  }
  AdvLines << line;
  return true;
}

// ---- radio ----

void TAleSetup::SetTrxTyp(int row) {
  intTrxTyp = row;
  // Checked after every row change, so picking row 0 always leaves scanning off.
  SwitchScanOffWithoutRadio();
}

void TAleSetup::SwitchScanOffWithoutRadio() {
  if (intTrxTyp == 0) bolAleScanOn = false;
}

int TAleSetup::TrxBaudRate() const {
  const QStringList& rates = AleTrxBaudRates();
  // The rate text is converted to a number; an index outside the list gives 0.
  return InRange(intTrxBaud, 0, static_cast<int>(rates.size()) - 1) ? rates[intTrxBaud].toInt() : 0;
}

QString TAleSetup::TrxVfoText() const {
  // Any value other than 0 or 1 gives empty text; TrxLevelText below works the same way.
  return intTrxVfo == 0 ? QStringLiteral("A") : intTrxVfo == 1 ? QStringLiteral("B") : QString();
}

QString TAleSetup::TrxLevelText() const {
  return intTrxLevel == 0 ? QStringLiteral("TTL") : intTrxLevel == 1 ? QStringLiteral("V24") : QString();
}

QByteArray TAleSetup::GetUsedAleTrx() const {
  const QStringList& rows = AleTrxRowTexts();
  // The row's text is converted to Windows-1252 bytes; a row outside the list gives no bytes.
  return InRange(intTrxTyp, 0, kAleTrxRows - 1) ? platform::ToCp1252(rows[intTrxTyp]) : QByteArray();
}
