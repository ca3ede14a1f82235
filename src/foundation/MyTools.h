#pragma once
// Utility procedures shared by the whole program: the wait, time stamps,
// text and number helpers, the hexadecimal and display encodings of byte
// strings, files and folders, colour arithmetic and the autostart entry.
// The two-colour fills are drawing (platform/Drawing.h).
// What works on windows (the error box, the clipboard, window placement,
// the memo caret) is in foundation/controls/WindowTools.h.  Byte strings (modem traffic, frames,
// queue items) are QByteArray; text is QString.

#include <QByteArray>
#include <QDateTime>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTime>
#include <cstdint>
#include <stdexcept>

#include "platform/Colors.h"

// Raised by the hex decoder for an odd number of digits.
class MyToolsException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text that is not a number where one is needed (for example a hex pair).
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that cannot be created, written or read.
class EInOutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The message-pumping wait.
void WaitMs(int ms);

// Time.
QDateTime NowUtc();
QString GetTimeStampStr();
int TimeToSeconds(const QTime& time);
QTime SecondsToTime(int seconds);
// "hh:mm:ss" of a duration in seconds; hours run on past 24 instead of
// wrapping to a time of day, a negative duration shows as 00:00:00.
QString HmsText(qint64 seconds);

// Text and numbers.
bool IsValidFloat(const QString& text);
double StrToFloatTolerant(const QString& text);
void ReplaceChar(QChar oldChar, QChar newChar, QString& text);
void ReplaceCharAnsi(char oldByte, char newByte, QByteArray& bytes);
void DeleteCharAnsi(char byte, QByteArray& bytes);
void DeleteAllSubStr(QString& text, const QString& piece);
QString TextAfterNthChar(const QString& text, QChar c, int n);
int FindLinePrefix(const QString& prefix, const QStringList& lines);
bool IsBitSetByte(std::uint8_t value, int bit);
// Trimming as the design's run-time library does it: every character up to
// the blank (controls included) counts as white space at either end.
QByteArray TrimAnsi(const QByteArray& bytes);
QString TrimText(const QString& text);

// Hexadecimal and display encodings.
QByteArray AnsiToHex(const QByteArray& bytes);
QByteArray HexToAnsi(const QByteArray& hex);  // MyToolsException, EConvertError
QByteArray AnsiToPrintable(const QByteArray& bytes);
QString TextToDisplay(const QString& text);

// Files and folders.
qint64 GetFileSizeByName(const QString& fileName);  // -1 when not found
void WriteCharsToFile(const QString& text, const QString& fileName);  // EInOutError
bool CreateDirPath(const QString& path);

// Colours.
TColor ShiftColor(bool lighten, TColor color, int amount);

// Autostart entry ($XDG_CONFIG_HOME/autostart/<name>.desktop).
// SetAutostart and DeleteAutostart raise platform::PlatformError.
void SetAutostart(const QString& valueName, const QString& command);
// The program path as one argument of a desktop entry's Exec line: quoted
// and escaped by the entry rules, percent signs doubled.
QString DesktopExecArgument(const QString& argument);
bool AutostartExists(const QString& valueName);
void DeleteAutostart(const QString& valueName);
