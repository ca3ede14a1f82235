/*
 * Stand-alone helpers with no shared state: waiting, time conversions, tolerant number parsing,
 * byte and text editing, hex and display encodings, plain file writes, directory creation, colour
 * shifting and a desktop autostart entry. The autostart functions share autostartFile for the
 * entry's path. SetAutostart passes the command through DesktopExecArgument before writing the
 * entry.
 */
#include "foundation/MyTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include "platform/Runtime.h"

void WaitMs(int ms) { platform::RunEventsFor(ms); }

QDateTime NowUtc() { return QDateTime::currentDateTimeUtc(); }

QString GetTimeStampStr() {
  // Local time as twelve digits with a two-digit year, so stamps sort by time within a century.
  return QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss"));
}

int TimeToSeconds(const QTime& time) {
  return time.hour() * 3600 + time.minute() * 60 + time.second();
}

QTime SecondsToTime(int seconds) {
  if (seconds < 0) seconds = 0;
  // A negative count becomes midnight and a longer one wraps to a time of day: 90061 gives
  // 01:01:01.
  seconds %= 86400;
  return QTime(seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

QString HmsText(qint64 seconds) {
  if (seconds < 0) seconds = 0;
  // For 90061 seconds this gives 25, 1 and 1, shown as 25:01:01.
  return QStringLiteral("%1:%2:%3")
      .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
      .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

bool IsValidFloat(const QString& text) {
  if (text.isEmpty()) return false;
  QString t = text.trimmed();
  // A comma is read as the decimal point, so "1,5" is valid. The C locale takes no group
  // separators, so "1,000.5" becomes 1.000.5 and fails.
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  QLocale::c().toDouble(t, &ok);
  return ok;
}

double StrToFloatTolerant(const QString& text) {
  if (!IsValidFloat(text)) return 0.0;
  QString t = text.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  return QLocale::c().toDouble(t);
}

void ReplaceChar(QChar oldChar, QChar newChar, QString& text) { text.replace(oldChar, newChar); }

void ReplaceCharAnsi(char oldByte, char newByte, QByteArray& bytes) {
  bytes.replace(oldByte, newByte);
}

void DeleteCharAnsi(char byte, QByteArray& bytes) { bytes.replace(QByteArray(1, byte), QByteArray()); }

void DeleteAllSubStr(QString& text, const QString& piece) {
  // An empty piece is always contained, so without this return the loop would never end. The loop
  // repeats because a removal can join the text into a new occurrence: "aabb" without "ab" becomes
  // "ab", then empty.
  if (piece.isEmpty()) return;
  // Each pass shortens the text, so the loop ends.
  while (text.contains(piece)) text.remove(piece);
}

QString TextAfterNthChar(const QString& text, QChar c, int n) {
  // An n of 0 or less gives the whole text, and fewer than n occurrences give empty text. Example:
  // "a,b,c" with ',' and 2 gives "c".
  if (n <= 0) return text;
  qsizetype pos = -1;
  for (int i = 0; i < n; ++i) {
    pos = text.indexOf(c, pos + 1);
    if (pos < 0) return {};
  }
  return text.mid(pos + 1);
}

int FindLinePrefix(const QString& prefix, const QStringList& lines) {
  // A blank prefix would match every line through startsWith, so it finds nothing instead.
  // Otherwise the index of the first matching line is returned.
  if (prefix.trimmed().isEmpty()) return -1;
  for (int i = 0; i < lines.size(); ++i)
    if (lines[i].startsWith(prefix, Qt::CaseSensitive)) return i;
  return -1;
}

bool IsBitSetByte(std::uint8_t value, int bit) {
  if (bit < 0 || bit > 7) return false;
  return (value >> bit) & 1u;
}

// Two upper-case digits per byte with no separators, a form HexToAnsi reads back.
QByteArray AnsiToHex(const QByteArray& bytes) { return bytes.toHex().toUpper(); }

namespace {
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

QByteArray HexToAnsi(const QByteArray& hex) {
  if (hex.isEmpty()) return {};
  QByteArray digits;
  digits.reserve(hex.size());
  // Spaces, CR and LF are dropped anywhere in the input.
  for (char c : hex)
    if (c != ' ' && c != '\r' && c != '\n') digits.append(c);
  // Then leading and trailing white space and control characters.
  qsizetype from = 0, to = digits.size();
  while (from < to && static_cast<unsigned char>(digits[from]) <= ' ') ++from;
  while (to > from && static_cast<unsigned char>(digits[to - 1]) <= ' ') --to;
  digits = digits.mid(from, to - from);
  // Empty input returns empty, but input of only white space throws here. The digit count is
  // checked before any digit is read, so "ABC" raises MyToolsException rather than EConvertError.
  // Example: "0a 1B" becomes the bytes 0x0A and 0x1B.
  if (digits.isEmpty()) throw EConvertError("'' is not a valid hexadecimal value");
  if (digits.size() % 2 != 0) throw MyToolsException("HEX data error!");
  QByteArray result;
  result.reserve(digits.size() / 2);
  for (qsizetype i = 0; i < digits.size(); i += 2) {
    const int hi = hexDigit(digits[i]);
    const int lo = hexDigit(digits[i + 1]);
    if (hi < 0 || lo < 0)
      throw EConvertError("'" + digits.mid(i, 2).toStdString() + "' is not a valid hexadecimal value");
    result.append(static_cast<char>((hi << 4) | lo));
  }
  return result;
}

QByteArray AnsiToPrintable(const QByteArray& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  QByteArray result;
  result.reserve(bytes.size() * 2);
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    // Every byte takes exactly two output characters: a printable byte followed by a blank, or its
    // two hex digits. So "A\r" gives "A 0D".
    if (b >= 0x20 && b <= 0x7E) {
      result.append(ch);
      result.append(' ');
    } else {
      result.append(digits[b >> 4]);
      result.append(digits[b & 0x0F]);
    }
  }
  return result;
}

QString TextToDisplay(const QString& text) {
  static const char digits[] = "0123456789ABCDEF";
  QString result;
  result.reserve(text.size());
  for (QChar ch : text) {
    // Only the low byte of each character decides. '$' (36), controls and low bytes above 127 show
    // as [$hh], so a carriage return reads [$0D] and a dollar sign reads [$24].
    const int low = ch.unicode() & 0xFF;
    if ((low >= 32 && low <= 35) || (low >= 37 && low <= 127)) {
      result.append(QChar(low));
    } else {
      result.append(QStringLiteral("[$"));
      result.append(QLatin1Char(digits[low >> 4]));
      result.append(QLatin1Char(digits[low & 0x0F]));
      result.append(QLatin1Char(']'));
    }
  }
  return result;
}

qint64 GetFileSizeByName(const QString& fileName) {
  const QFileInfo info(fileName);
  if (!info.exists()) return -1;
  // A path that exists but is a directory or other non-file reports 0.
  return info.isFile() ? info.size() : 0;
}

void WriteCharsToFile(const QString& text, const QString& fileName) {
  QByteArray bytes(text.size(), Qt::Uninitialized);
  // One byte per character, taken from its low eight bits, so higher characters lose their upper
  // bits. An existing file is truncated. The file closes when QFile goes out of scope.
  for (qsizetype i = 0; i < text.size(); ++i) bytes[i] = static_cast<char>(text[i].unicode() & 0xFF);
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EInOutError("Cannot create file \"" + fileName.toStdString() + "\". " +
                      file.errorString().toStdString());
  if (file.write(bytes) != bytes.size())
    throw EInOutError("Cannot write file \"" + fileName.toStdString() + "\". " +
                      file.errorString().toStdString());
}

bool CreateDirPath(const QString& path) {
  QString p = path.trimmed();
  if (p.isEmpty() || !p.startsWith('/')) return false;  // relative paths are not handled
  // Empty segments are skipped, so "/a//b/" builds "/a" and then "/a/b". A failed mkdir is
  // tolerated when the directory exists afterwards.
  const QStringList parts = p.split('/', Qt::SkipEmptyParts);
  QString built;
  for (const QString& part : parts) {
    built += '/' + part;
    const QFileInfo info(built);
    if (info.isDir()) continue;
    if (info.exists()) return false;  // a file stands in the way
    if (!QDir().mkdir(built) && !QFileInfo(built).isDir()) return false;
  }
  return true;
}

TColor ShiftColor(bool lighten, TColor color, int amount) {
  auto shift = [&](int channel) {
    // Each channel is clamped to 0..255: lightening 200 by 80 gives 255, and darkening 50 by 80
    // gives 0.
    if (lighten) return channel + amount >= 255 ? 255 : channel + amount;
    return amount >= channel ? 0 : channel - amount;
  };
  return RGBColor(shift(GetRValue(color)), shift(GetGValue(color)), shift(GetBValue(color)));
}

namespace {
QString autostartFile(const QString& valueName) {
  return platform::AutostartDir() + '/' + valueName + QStringLiteral(".desktop");
}
}  // namespace

QString DesktopExecArgument(const QString& argument) {
  // An argument holding a reserved character is quoted, and inside the
  // quotes '"', '`', '$' and '\\' take a backslash.
  static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  // An empty argument is quoted so that it stays one argument.
  bool quote = argument.isEmpty();
  for (const QChar c : argument)
    if (reserved.contains(c)) quote = true;
  QString arg;
  for (const QChar c : argument) {
    if (quote && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                  c == QLatin1Char('\\')))
      arg += QLatin1Char('\\');
    arg += c;
  }
  if (quote) arg = QLatin1Char('"') + arg + QLatin1Char('"');
  // A literal percent sign is doubled (a single one starts a field code);
  // then the value as a whole is a string of the entry file, in which a
  // backslash is itself escaped and a line break cannot stand.
  arg.replace(QLatin1Char('%'), QStringLiteral("%%"));
  // Backslashes added by the quoting step are doubled here as well, so a$b becomes "a\$b" and then
  // "a\\$b" in the file.
  arg.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  arg.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  arg.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
  arg.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
  return arg;
}

void SetAutostart(const QString& valueName, const QString& command) {
  const QString dir = platform::AutostartDir();
  if (!QDir().mkpath(dir))
    throw platform::PlatformError("Failed to create key " + dir.toStdString());
  // QSaveFile replaces the entry only on commit, so a failed write leaves any earlier entry as it
  // was.
  QSaveFile file(autostartFile(valueName));
  const QString exec = DesktopExecArgument(command);
  const QString entry = QStringLiteral(
                            "[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n"
                            "X-GNOME-Autostart-enabled=true\n")
                            .arg(valueName, exec);
  if (!file.open(QIODevice::WriteOnly) || file.write(entry.toUtf8()) < 0 || !file.commit())
    throw platform::PlatformError("Failed to set data for '" + valueName.toStdString() + "': " +
                                  file.errorString().toStdString());
}

bool AutostartExists(const QString& valueName) {
  return QFileInfo::exists(autostartFile(valueName));
}

void DeleteAutostart(const QString& valueName) {
  const QString dir = platform::AutostartDir();
  if (!QDir().mkpath(dir))
    throw platform::PlatformError("Failed to create key " + dir.toStdString());
  QFile file(autostartFile(valueName));
  if (file.exists() && !file.remove())
    throw platform::PlatformError("Failed to delete '" + valueName.toStdString() + "': " +
                                  file.errorString().toStdString());
}

QByteArray TrimAnsi(const QByteArray& bytes) {
  qsizetype from = 0;
  qsizetype to = bytes.size();
  while (from < to && static_cast<std::uint8_t>(bytes[from]) <= ' ') ++from;
  while (to > from && static_cast<std::uint8_t>(bytes[to - 1]) <= ' ') --to;
  // Bytes up to 0x20 are trimmed, so "\t ab\r\n" gives "ab" and an all-blank input gives empty.
  return bytes.mid(from, to - from);
}

QString TrimText(const QString& text) {
  qsizetype from = 0;
  qsizetype to = text.size();
  while (from < to && text[from].unicode() <= ' ') ++from;
  while (to > from && text[to - 1].unicode() <= ' ') --to;
  return text.mid(from, to - from);
}
