#pragma once
// The 8-bit text form used on the wire, in the log file and in INI files:
// Windows-1252.  The five byte values that the code page leaves undefined
// map to the C1 control characters of the same number, so every byte
// survives a round trip.

#include <QByteArray>
#include <QString>

namespace platform {

QString FromCp1252(const QByteArray& bytes);
// Characters that Windows-1252 cannot hold become '?'.
QByteArray ToCp1252(const QString& text);
// Whether Windows-1252 holds every character of the text, so that
// FromCp1252(ToCp1252(text)) gives it back (answered without converting).
bool IsCp1252Text(const QString& text);

}  // namespace platform
