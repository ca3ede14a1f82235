/*
 * Turns a macro text file into data items and hands them to an IMacroFileOut. SendMacroFile reads
 * the whole file, MacroTextLines decodes and splits it, and each line then passes through
 * ExpandMacroLine, RemoveCtrlMacros and Windows-1252 encoding before it is queued with a closing
 * CR. ExpandMacroLine asks GetMacroValue for each name between percent signs. Every value comes
 * from the TMacroContext passed in, so nothing is carried from one call to the next.
 */
#include "console/peer/Macros.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "foundation/MyTools.h"
#include "platform/Cp1252.h"

namespace {

// Zero-pads to at least two digits: 7 gives "07", while 123 stays "123".
QString Two(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

QString HourMin(const QDateTime& t) { return Two(t.time().hour()) + QLatin1Char(':') + Two(t.time().minute()); }

// 12-hour clock: midnight is 12 AM, noon 12 PM.
QString HourMinAmPm(const QDateTime& t) {
  const int hour = t.time().hour();
  // Hour 13 gives 1 and reads "01 PM"; hour 23 gives 11, "11 PM".
  const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
  return Two(hour12) + QLatin1Char(':') + Two(t.time().minute()) +
         (hour < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

// Keeps the last two digits of the year, zero-padded, so a year ending in 07 gives "07".
QString Year2(const QDateTime& t) { return Two(t.date().year() % 100); }
QString Year4(const QDateTime& t) { return QStringLiteral("%1").arg(t.date().year(), 4, 10, QLatin1Char('0')); }

QString MyCallWithAddOn(const TMacroContext& ctx) {
  const QString call = ctx.strMyCall.trimmed();
  if (!ctx.bolCallAdd) return call;
  QString prefix = ctx.strCallPrefix.trimmed();
  // An empty prefix gets no slash, so with both add-ons empty the result is the trimmed call
  // alone.
  if (!prefix.isEmpty() && !prefix.endsWith(QLatin1Char('/'))) prefix += QLatin1Char('/');
  QString suffix = ctx.strCallSuffix.trimmed();
  if (!suffix.isEmpty() && !suffix.startsWith(QLatin1Char('/'))) suffix.prepend(QLatin1Char('/'));
  return prefix + call + suffix;
}

// Only these two stop the line; "tx" is not among them, so text after "%tx%" is still expanded.
bool EndsLine(const QString& name) { return name == QLatin1String("chov") || name == QLatin1String("qrt"); }

}  // namespace

QString GetMacroValue(const QString& name, const TMacroContext& ctx) {
  if (name == QLatin1String("mycall")) return MyCallWithAddOn(ctx);
  if (name == QLatin1String("mycallonly")) return ctx.strMyCall;
  if (name == QLatin1String("myname")) return ctx.strMyName;
  if (name == QLatin1String("myqth")) return ctx.strMyQth;
  if (name == QLatin1String("myloc")) return ctx.strMyLoc;
  if (name == QLatin1String("hiscall")) return ctx.strHisCallOnly;
  if (name == QLatin1String("gpslati")) return FormatLat3(ctx.GpsData.Latitude);
  if (name == QLatin1String("gpslong")) return FormatLon3(ctx.GpsData.Longitude);
  if (name == QLatin1String("gpsspd")) return FormatSpeedKn(ctx.GpsData.Speed);
  if (name == QLatin1String("gpsdir")) return FormatCourse(ctx.GpsData.Course);
  // The control macros only steer the sending; the peer sees no text of
  // them (not even the "?name?" of an unknown macro).
  if (EndsLine(name) || name == QLatin1String("tx")) return {};

  // The name is checked against this list before the clock is read, so the Now callback runs only
  // for time and date names.
  static const char* const kTimeNames[] = {"time", "timeap", "timeu", "timeapu", "day",   "mon",
                                           "year", "yearl",  "dayu",  "monu",    "yearu", "yearlu"};
  bool isTime = false;
  for (const char* timeName : kTimeNames) isTime = isTime || name == QLatin1String(timeName);
  if (!isTime) return QLatin1Char('?') + name + QLatin1Char('?');

  // Local time and UTC come from one reading, so both follow the same instant; UTC depends on the
  // offset carried by the returned QDateTime.
  const QDateTime local = ctx.Now ? ctx.Now() : QDateTime::currentDateTime();
  const QDateTime utc = local.toUTC();
  if (name == QLatin1String("time")) return HourMin(local);
  if (name == QLatin1String("timeap")) return HourMinAmPm(local);
  if (name == QLatin1String("timeu")) return HourMin(utc);
  if (name == QLatin1String("timeapu")) return HourMinAmPm(utc);
  if (name == QLatin1String("day")) return Two(local.date().day());
  if (name == QLatin1String("mon")) return Two(local.date().month());
  if (name == QLatin1String("year")) return Year2(local);
  if (name == QLatin1String("yearl")) return Year4(local);
  if (name == QLatin1String("dayu")) return Two(utc.date().day());
  if (name == QLatin1String("monu")) return Two(utc.date().month());
  if (name == QLatin1String("yearu")) return Year2(utc);
  // Only "yearlu" gets here: isTime confines the name to the twelve listed, and the other eleven
  // have returned above.
  return Year4(utc);  // yearlu
}

// Alternates between a literal chunk and a macro name. For "hi %chov% rest", the chunk "hi " is
// kept, "chov" yields an empty value, then CR LF is added and the loop stops, giving "hi \r\n".
QString ExpandMacroLine(const QString& text, const TMacroContext& ctx) {
  QString result;
  // Whether the macro just before the current chunk had an empty value:
  // then one blank right behind it goes, and only that one.
  bool lastValueEmpty = false;
  const qsizetype end = text.size();
  qsizetype pos = 0;
  for (;;) {
    const qsizetype open = text.indexOf(QLatin1Char('%'), pos);
    QString chunk = text.mid(pos, (open < 0 ? end : open) - pos);
    // Only one blank goes, and only when the value before was empty; after a non-empty value the
    // blank stays.
    if (lastValueEmpty && chunk.startsWith(QLatin1Char(' '))) chunk.remove(0, 1);
    result += chunk;
    if (open < 0) break;

    // A "%" without a closing one takes the rest of the line as the name.
    const qsizetype close = text.indexOf(QLatin1Char('%'), open + 1);
    const QString name = text.mid(open + 1, (close < 0 ? end : close) - open - 1).toLower();
    const QString value = GetMacroValue(name, ctx);
    // Control macros also count as empty here, so a blank after "%tx%" is dropped.
    lastValueEmpty = value.isEmpty();
    result += value;
    if (EndsLine(name)) {
      result += QStringLiteral("\r\n");
      break;
    }
    // For "50% off" there is no closing sign, so the name is " off" and the line becomes "50?
    // off?".
    if (close < 0) break;
    pos = close + 1;
  }
  return result;
}

QString RemoveCtrlMacros(const QString& text) {
  QString result = text;
  // Runs on the expanded line, so it also deletes these exact lower-case sequences where they come
  // from substituted context values.
  for (const char* macro : {"%chov%", "%qrt%", "%tx%"}) DeleteAllSubStr(result, QLatin1String(macro));
  return result;
}

QStringList MacroTextLines(const QByteArray& contents) {
  QString text;
  // The byte-order mark is cut off before decoding, so no U+FEFF starts the first line.
  if (contents.startsWith("\xEF\xBB\xBF")) {
    text = QString::fromUtf8(contents.mid(3));
  } else if (contents.startsWith("\xFF\xFE")) {
    QStringDecoder decoder(QStringDecoder::Utf16LE);
    text = decoder(contents.mid(2));
  } else if (contents.startsWith("\xFE\xFF")) {
    QStringDecoder decoder(QStringDecoder::Utf16BE);
    text = decoder(contents.mid(2));
  } else {
    // A UTF-8 file without a byte-order mark is read as Windows-1252 bytes.
    text = platform::FromCp1252(contents);
  }

  QStringList lines;
  const qsizetype end = text.size();
  qsizetype pos = 0;
  // Stopping at the end means a final line break adds no empty line, and empty contents give an
  // empty list. "a\n\rb" gives "a", "" and "b", because LF followed by CR is two line ends.
  while (pos < end) {
    qsizetype stop = pos;
    while (stop < end && text[stop] != QLatin1Char('\r') && text[stop] != QLatin1Char('\n')) ++stop;
    lines << text.mid(pos, stop - pos);
    // CR LF is one line end; CR and LF alone are one each.
    if (stop < end && text[stop] == QLatin1Char('\r')) {
      ++stop;
      if (stop < end && text[stop] == QLatin1Char('\n')) ++stop;
    } else if (stop < end) {
      ++stop;
    }
    pos = stop;
  }
  return lines;
}

bool SendMacroFile(const QString& path, const TMacroContext& ctx, IMacroFileOut& out) {
  // Unlike a missing file, an empty path leaves no log line.
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  if (!info.exists()) {
    out.AddAdvLogInfo(QStringLiteral("Macro text file not found: \"%1\"").arg(path));
    return false;
  }
  // Only a regular file: a folder cannot be read and a named pipe would
  // block the program until someone writes into it.
  QFile file(path);
  QString failure;
  QByteArray contents;
  if (!info.isFile()) {
    failure = QStringLiteral("not a regular file");
  } else if (!file.open(QIODevice::ReadOnly)) {
    failure = file.errorString();
  } else {
    contents = file.readAll();
    // An error after readAll catches a partial read, so nothing from it is queued.
    if (file.error() != QFileDevice::NoError) failure = file.errorString();
  }
  if (!failure.isEmpty()) {
    // Nothing of a file read only in part goes out.
    out.AddAdvLogInfo(QStringLiteral("Macro text file cannot be read: \"%1\" (%2)").arg(path, failure));
    return false;
  }

  out.AddAdvLogInfo(QStringLiteral("Transmit macro text file: \"%1\"").arg(path));
  for (const QString& line : MacroTextLines(contents))
    out.AddKvxDataChn(platform::ToCp1252(RemoveCtrlMacros(ExpandMacroLine(line, ctx))) + '\r');
  return true;
}
