/*
 * Builds log texts from fixed pieces: a kind indexes the table for its label and event-list code,
 * stamps come from QDateTime format strings, and host-mode lines pad numbers into three columns.
 */
#include "foundation/LogFormat.h"

namespace logfmt {

namespace {
struct KindInfo {
  const char* label;
  const char* code;
};
// A kind's position here is its TLogKind value; kinds 4..6 share code "2", so their event items
// read back as Advice.
constexpr KindInfo kKinds[] = {
    {"-   Info >", "0"}, {"-  Error >", "1"}, {"- Advice >", "2"}, {"-     Ok >", "3"},
    {"-  Hm-in >", "2"}, {"- Hm-out >", "2"}, {"- Hm-prg >", "2"},
};
constexpr int kKindCount = sizeof(kKinds) / sizeof(kKinds[0]);
// 24 blanks, the width of "chn=NNN cmd=NNN len=NNN ", so sub lines start in the info column.
const QString kHmIndent(24, QLatin1Char(' '));
}  // namespace

QString KindLabel(int kind) {
  return kind >= 0 && kind < kKindCount ? QString::fromLatin1(kKinds[kind].label) : QString();
}

QString KindCode(int kind) {
  return kind >= 0 && kind < kKindCount ? QString::fromLatin1(kKinds[kind].code) : QString();
}

QString FileStamp(const QDateTime& time) {
  return time.toString(QStringLiteral("(dd.MM.yy - hh:mm:ss:zzz) "));
}

QString ShortStamp(const QDateTime& time) {
  return time.toString(QStringLiteral("(dd.MM. - hh:mm:ss:zzz) "));
}

QString ProgramLogLine(const QDateTime& time, const QString& text) { return FileStamp(time) + text; }

QString LabelledText(int kind, const QString& text) {
  return KindLabel(kind) + QLatin1Char(' ') + text;
}

QString EventItem(int kind, const QDateTime& time, const QString& text) {
  return KindCode(kind) + ShortStamp(time) + text;
}

QString LogViewLine(const QDateTime& time, const QString& text) {
  return ShortStamp(time) + text + QLatin1Char('\r');
}

int EventItemKind(const QString& item) {
  // An empty item, like any first character other than 1..3, reads as Info.
  if (item.isEmpty()) return lkInfo;
  switch (item.at(0).unicode()) {
    case u'1': return lkError;
    case u'2': return lkAdvice;
    case u'3': return lkOk;
    default: return lkInfo;
  }
}

QString EventItemText(const QString& item) { return item.mid(1); }

// Wider numbers are not cut: 1234 stays four characters and shifts the later columns.
QString Num3(int value) { return QString::number(value).rightJustified(3, QLatin1Char(' ')); }

QString HmMainInfoOut(std::uint8_t chn, bool cmd, int len, const QString& info) {
  return QStringLiteral("chn=%1 cmd=%2 len=%3 %4").arg(Num3(chn), Num3(cmd ? 1 : 0), Num3(len), info);
}

QString HmRedirectedLine() {
  // The nine blanks stand in for "len=NNN ", keeping the text at column 24.
  return QStringLiteral("chn=%1 cmd=%2         %3")
      .arg(Num3(14), Num3(1), QStringLiteral("Next command redirected from data buffer..."));
}

QString HmSubInfo(const QString& info) { return kHmIndent + info; }

QString HmMainInfoIn(std::uint8_t chn, std::uint8_t codeRaw, int len, const QString& info) {
  return QStringLiteral("chn=%1 typ=%2 len=%3 %4").arg(Num3(chn), Num3(codeRaw), Num3(len), info);
}

QString HmMainInfoPrg(const QString& description, const QString& info) {
  // Cut or padded to 23 characters, so with the blank the info also starts at column 24.
  return description.left(23).leftJustified(23, QLatin1Char(' ')) + QLatin1Char(' ') + info;
}

QString HmSubInfoPrg(std::uint8_t chn, const QString& info) {
  return kHmIndent + QStringLiteral("|-->  (%1) %2").arg(static_cast<int>(chn)).arg(info);
}

}  // namespace logfmt
