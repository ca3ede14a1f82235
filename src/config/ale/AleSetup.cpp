#include "config/ale/AleSetup.h"

#include "config/ale/MyQovAleTrx.h"
#include "foundation/MyTools.h"
#include "platform/Cp1252.h"

namespace {

// A bulk operation that goes wrong on every line of a large file or script
// must not fill the screen: the first messages are listed, the rest counted.
constexpr int kMaxListedErrors = 25;

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

QString TwoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

}  // namespace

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
  return !AleHasControlCharacter(text) && platform::FromCp1252(platform::ToCp1252(text)) == text;
}

bool AleIsAdvancedLine(const QString& line) {
  QString text = line;
  text.replace(QLatin1Char('\t'), QLatin1Char(' '));
  return AleIsCommandText(text);
}

bool AleIsAdvancedInput(const QString& text) {
  QString lines = text;
  for (const QChar lineBreak : {QChar(u'\r'), QChar(u'\n'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
    lines.replace(lineBreak, QLatin1Char(' '));
  return AleIsAdvancedLine(lines);
}

QString AleUpper(const QString& text) {
  QString s = text;
  for (QChar& c : s)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
  return s;
}

QString AleLower(const QString& text) {
  QString s = text;
  for (QChar& c : s)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
  return s;
}

TAleSetup::TAleSetup() { ClearAleNets(); }

// ---- messages and refreshes ----

void TAleSetup::Report(const QString& message) {
  if (intBulk > 0) {
    if (!lstBulkErrors.contains(message)) lstBulkErrors << message;
    return;
  }
  if (OnError)
    OnError(message);
  else
    ShowErrorBox(message);
}

void TAleSetup::Changed(TList list) {
  if (intBulk > 0) {
    bolBulkChanged[static_cast<int>(list)] = true;
    return;
  }
  if (OnChanged) OnChanged(list);
}

void TAleSetup::BeginBulk() {
  if (intBulk++ == 0) {
    lstBulkErrors.clear();
    for (bool& b : bolBulkChanged) b = false;
  }
}

void TAleSetup::EndBulk() {
  if (intBulk == 0 || --intBulk > 0) return;
  for (int i = 0; i < 4; ++i)
    if (bolBulkChanged[i]) Changed(static_cast<TList>(i));
  if (lstBulkErrors.isEmpty()) return;
  QStringList shown = lstBulkErrors.mid(0, kMaxListedErrors);
  if (lstBulkErrors.size() > kMaxListedErrors)
    shown << QStringLiteral("... and %1 more errors.").arg(lstBulkErrors.size() - kMaxListedErrors);
  lstBulkErrors.clear();
  Report(shown.join(QLatin1Char('\n')));
}

// ---- channels ----

void TAleSetup::ClearAleChannels() {
  arrChnData.fill(TAleChannel{});
  Changed(TList::Channels);
}

bool TAleSetup::SetAleChannel(int index, qint32 freq, int group) {
  if (!InRange(index, 0, kAleChannels - 1)) {
    Report(QStringLiteral("Channel number %1 out of range (0..%2)!").arg(index).arg(kAleChannels - 1));
    return false;
  }
  if (!InRange(group, 0, 255)) {
    Report(QStringLiteral("Channel Group ID %1 out of range (0..255)!").arg(group));
    return false;
  }
  arrChnData[static_cast<size_t>(index)] = {freq, static_cast<quint8>(group)};
  Changed(TList::Channels);
  return true;
}

bool TAleSetup::SetAleChannelGroup(int index, int group) {
  if (!InRange(index, 0, kAleChannels - 1)) {
    Report(QStringLiteral("Channel number %1 out of range (0..%2)!").arg(index).arg(kAleChannels - 1));
    return false;
  }
  if (!InRange(group, 0, 255)) {
    Report(QStringLiteral("Channel Group ID %1 out of range (0..255)!").arg(group));
    return false;
  }
  arrChnData[static_cast<size_t>(index)].bytGroupId = static_cast<quint8>(group);
  Changed(TList::Channels);
  return true;
}

bool TAleSetup::SwapAleChannels(int a, int b) {
  if (!InRange(a, 0, kAleChannels - 1) || !InRange(b, 0, kAleChannels - 1)) return false;
  std::swap(arrChnData[static_cast<size_t>(a)], arrChnData[static_cast<size_t>(b)]);
  Changed(TList::Channels);
  return true;
}

TAleChannel TAleSetup::AleChannel(int index) const {
  return InRange(index, 0, kAleChannels - 1) ? arrChnData[static_cast<size_t>(index)] : TAleChannel{};
}

QStringList TAleSetup::AleChannelLines() const {
  QStringList lines;
  for (int i = 0; i < kAleChannels; ++i) {
    const TAleChannel& c = arrChnData[static_cast<size_t>(i)];
    lines << QStringLiteral("(%1) %2 %3").arg(TwoDigits(i)).arg(c.intFreq, 8).arg(c.bytGroupId, 3);
  }
  return lines;
}

// ---- own calls and MyCall ----

void TAleSetup::ClearOwnCalls() {
  arrOwnData.fill(QString());
  intGroup = 1;
  ReselectMyCall();
  Changed(TList::OwnCalls);
}

bool TAleSetup::SetOwnCall(int index, const QString& call) {
  if (!InRange(index, 0, kAleOwnCalls - 1)) {
    Report(QStringLiteral("Own Call index %1 out of range (0..%2)!").arg(index).arg(kAleOwnCalls - 1));
    return false;
  }
  if (!AleIsCommandText(call)) return false;
  arrOwnData[static_cast<size_t>(index)] = call;
  ReselectMyCall();
  Changed(TList::OwnCalls);
  return true;
}

bool TAleSetup::SwapOwnCalls(int a, int b) {
  if (!InRange(a, 0, kAleOwnCalls - 1) || !InRange(b, 0, kAleOwnCalls - 1)) return false;
  std::swap(arrOwnData[static_cast<size_t>(a)], arrOwnData[static_cast<size_t>(b)]);
  ReselectMyCall();
  Changed(TList::OwnCalls);
  return true;
}

QString TAleSetup::OwnCall(int index) const {
  return InRange(index, 0, kAleOwnCalls - 1) ? arrOwnData[static_cast<size_t>(index)] : QString();
}

QStringList TAleSetup::OwnCallLines() const {
  QStringList lines;
  for (int i = 0; i < kAleOwnCalls; ++i)
    lines << QStringLiteral("(%1) %2").arg(TwoDigits(i), arrOwnData[static_cast<size_t>(i)]);
  return lines;
}

QStringList TAleSetup::MyCallItems() const {
  QStringList items;
  for (const QString& call : arrOwnData)
    if (!call.isEmpty()) items << call;
  return items;
}

void TAleSetup::SelectMyCall(const QString& call) {
  const QString wanted = call;  // may be strMyCall itself
  strMyCall.clear();
  for (const QString& item : MyCallItems())
    if (AleSameText(item, wanted)) {
      strMyCall = item;
      break;
    }
}

// The MyCall follows the own calls: the same call (letter case ignored)
// stays selected, a call that is gone leaves no MyCall.
void TAleSetup::ReselectMyCall() {
  if (!strMyCall.isEmpty()) SelectMyCall(strMyCall);
}

bool TAleSetup::SetGroup(int group) {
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
  for (int i = 0; i < kAleOtherCalls; ++i)
    if (arrOthData[static_cast<size_t>(i)].Call.isEmpty()) return i;
  return kAleOtherCalls;
}

int TAleSetup::FindOtherCall(const QString& call) const {
  for (int i = 0; i < kAleOtherCalls; ++i)
    if (AleSameText(arrOthData[static_cast<size_t>(i)].Call, call)) return i;
  return -1;
}

void TAleSetup::ClampOtherCallTimes(TAleOther& other) {
  for (qint32* v : {&other.intTT, &other.intWRT}) {
    if (*v < 10) *v = 0;
    if (*v > 20000) *v = 20000;
  }
}

bool TAleSetup::AddOtherCall(const QString& call, qint32 tt, qint32 wrt) {
  const QString trimmed = call.trimmed();
  if (trimmed.isEmpty() || !AleIsCommandText(trimmed)) return false;
  const int count = GetOtherCallCount();
  if (count >= kAleOtherCalls) {
    Report(QStringLiteral("No more than %1 Other Calls accepted!").arg(kAleOtherCalls));
    return false;
  }
  if (FindOtherCall(trimmed) >= 0) return false;
  TAleOther& o = arrOthData[static_cast<size_t>(count)];
  o = {trimmed, tt, wrt};
  ClampOtherCallTimes(o);
  Changed(TList::OtherCalls);
  return true;
}

bool TAleSetup::SetOtherCall(int index, const QString& call, qint32 tt, qint32 wrt) {
  if (!InRange(index, 0, kAleOtherCalls - 1)) {
    Report(QStringLiteral("Other Call Index %1 out of range (0..%2)!").arg(index).arg(kAleOtherCalls - 1));
    return false;
  }
  const QString trimmed = call.trimmed();
  if (trimmed.isEmpty() || !AleIsCommandText(trimmed)) return false;
  TAleOther& o = arrOthData[static_cast<size_t>(index)];
  o = {trimmed, tt, wrt};
  ClampOtherCallTimes(o);
  Changed(TList::OtherCalls);
  return true;
}

bool TAleSetup::DeleteOtherCall(int index) {
  if (!InRange(index, 0, kAleOtherCalls - 1)) {
    Report(QStringLiteral("Other Call Index %1 out of range (0..%2)!").arg(index).arg(kAleOtherCalls - 1));
    return false;
  }
  for (int i = index; i < kAleOtherCalls - 1; ++i)
    arrOthData[static_cast<size_t>(i)] = arrOthData[static_cast<size_t>(i + 1)];
  arrOthData[kAleOtherCalls - 1] = TAleOther{};
  Changed(TList::OtherCalls);
  return true;
}

bool TAleSetup::SwapOtherCalls(int a, int b) {
  const int count = GetOtherCallCount();
  if (!InRange(a, 0, count - 1) || !InRange(b, 0, count - 1)) return false;
  std::swap(arrOthData[static_cast<size_t>(a)], arrOthData[static_cast<size_t>(b)]);
  Changed(TList::OtherCalls);
  return true;
}

TAleOther TAleSetup::OtherCall(int index) const {
  return InRange(index, 0, kAleOtherCalls - 1) ? arrOthData[static_cast<size_t>(index)] : TAleOther{};
}

QStringList TAleSetup::OtherCallLines() const {
  QStringList lines;
  for (int i = 0; i < kAleOtherCalls; ++i) {
    const TAleOther& o = arrOthData[static_cast<size_t>(i)];
    if (!o.Call.isEmpty()) lines << QStringLiteral("(%1) %2").arg(TwoDigits(i), o.Call);
  }
  return lines;
}

// ---- nets ----

void TAleSetup::ClearAleNets() {
  arrNetData.fill(TAleNet{});
  for (int i = 0; i < kAleNetsShown; ++i)
    arrNetData[static_cast<size_t>(i)].NetName = QStringLiteral("Net") + QString::number(i);
  Changed(TList::Nets);
}

QString TAleSetup::GetAleNetName(int net) const {
  return InRange(net, 0, kAleNets - 1) ? arrNetData[static_cast<size_t>(net)].NetName : QString();
}

bool TAleSetup::IsNetName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String("@@@") || name.contains(QLatin1Char(' '))) return false;
  return AleIsCommandText(name);
}

bool TAleSetup::NamesANet(const QString& definition) {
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

int TAleSetup::GetFreeNetMemberIndex(int net) const { return GetNetMemberIndex(net, QString()); }

void TAleSetup::SetNetMember(int net, int slot, const QString& call) {
  if (!InRange(net, 0, kAleNets - 1) || !InRange(slot, 0, kAleNetMembers - 1)) return;
  QString& member = arrNetData[static_cast<size_t>(net)].NetCalls[static_cast<size_t>(slot)];
  member.clear();
  if (!call.isEmpty() && GetNetAvaCallIndex(net, call) >= 0) member = call;
  Changed(TList::Nets);
}

QString TAleSetup::NetMember(int net, int slot) const {
  if (!InRange(net, 0, kAleNets - 1) || !InRange(slot, 0, kAleNetMembers - 1)) return {};
  return arrNetData[static_cast<size_t>(net)].NetCalls[static_cast<size_t>(slot)];
}

bool TAleSetup::SwapNetMembers(int net, int a, int b) {
  if (!InRange(net, 0, kAleNets - 1) || !InRange(a, 0, kAleNetMembers - 1) || !InRange(b, 0, kAleNetMembers - 1))
    return false;
  auto& calls = arrNetData[static_cast<size_t>(net)].NetCalls;
  std::swap(calls[static_cast<size_t>(a)], calls[static_cast<size_t>(b)]);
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
  QString text = QStringLiteral(" ");
  for (const QString& call : n.NetCalls) text += (call.isEmpty() ? QStringLiteral("@@@") : call) + QLatin1Char(' ');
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
  const QStringList words = (trimmed + QLatin1Char(' ')).split(QLatin1Char(' '));
  // split leaves an empty string after the appended blank; it is no word.
  const int wordCount = static_cast<int>(words.size()) - 1;
  if (!SetAleNetName(net, words[0])) return false;
  for (int k = 1; k < wordCount && k <= kAleNetMembers; ++k) SetNetMember(net, k - 1, words[k]);
  return true;
}

// ---- radio ----

void TAleSetup::SetTrxTyp(int row) {
  intTrxTyp = row;
  SwitchScanOffWithoutRadio();
}

void TAleSetup::SwitchScanOffWithoutRadio() {
  if (intTrxTyp == 0) bolAleScanOn = false;
}

int TAleSetup::TrxBaudRate() const {
  const QStringList& rates = AleTrxBaudRates();
  return InRange(intTrxBaud, 0, static_cast<int>(rates.size()) - 1) ? rates[intTrxBaud].toInt() : 0;
}

QString TAleSetup::TrxVfoText() const {
  return intTrxVfo == 0 ? QStringLiteral("A") : intTrxVfo == 1 ? QStringLiteral("B") : QString();
}

QString TAleSetup::TrxLevelText() const {
  return intTrxLevel == 0 ? QStringLiteral("TTL") : intTrxLevel == 1 ? QStringLiteral("V24") : QString();
}

QByteArray TAleSetup::GetUsedAleTrx() const {
  const QStringList& rows = AleTrxRowTexts();
  return InRange(intTrxTyp, 0, kAleTrxRows - 1) ? platform::ToCp1252(rows[intTrxTyp]) : QByteArray();
}
