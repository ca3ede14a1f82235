#pragma once
// Layout of the log lines: the kind labels of the program log, the level
// codes of the event list, the time stamps and the host-mode lines.  Pure
// text functions; the main window writes the results.

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace logfmt {

// Log kinds given to the central writer.
enum TLogKind { lkInfo = 0, lkError = 1, lkAdvice = 2, lkOk = 3, lkHmIn = 4, lkHmOut = 5, lkHmPrg = 6 };

// Ten-character label of the program log ("-   Info >" ...); empty for a
// kind outside 0..6.
QString KindLabel(int kind);
// One-digit level code of the event list ("0".."3"); empty outside 0..6.
QString KindCode(int kind);

// "(dd.mm.yy - hh:nn:ss:zzz) "
QString FileStamp(const QDateTime& time);
// "(dd.mm. - hh:nn:ss:zzz) "
QString ShortStamp(const QDateTime& time);

// A full program log line without its line end: stamp + text.
QString ProgramLogLine(const QDateTime& time, const QString& text);
// The text handed to the program log by the central writer: label + " " + text.
QString LabelledText(int kind, const QString& text);
// Event list item: code + short stamp + text.
QString EventItem(int kind, const QDateTime& time, const QString& text);
// Log view line: short stamp + text + CR.
QString LogViewLine(const QDateTime& time, const QString& text);

// Event list drawing: the kind shown for an item's first character
// ('0'..'3'; anything else is Info).
int EventItemKind(const QString& item);
// The item's text without its code.
QString EventItemText(const QString& item);

// Host-mode lines.
QString Num3(int value);  // right-aligned in three columns
QString HmMainInfoOut(std::uint8_t chn, bool cmd, int len, const QString& info);
QString HmRedirectedLine();
QString HmSubInfo(const QString& info);  // 24 blanks + info
QString HmMainInfoIn(std::uint8_t chn, std::uint8_t codeRaw, int len, const QString& info);
QString HmMainInfoPrg(const QString& description, const QString& info);
QString HmSubInfoPrg(std::uint8_t chn, const QString& info);

}  // namespace logfmt
