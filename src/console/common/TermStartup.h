#pragma once
// term_startup.ini: the operator's extra terminal-mode commands, one a line,
// sent as they stand (empty lines too) after the modem has been identified.

#include <QByteArray>
#include <QList>
#include <QString>

// The lines of the file as bytes for the wire.  CR LF, LF and CR each end a
// line; a break at the very end adds no empty line.  A UTF-8 or UTF-16
// byte-order mark means the file is in that encoding, and its text is
// converted to Windows-1252.
QList<QByteArray> SplitTermStartupLines(const QByteArray& content);

// Reads the file; false when it does not exist or cannot be read.
bool ReadTermStartupFile(const QString& fileName, QList<QByteArray>& lines);
