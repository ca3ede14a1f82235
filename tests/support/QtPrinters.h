/*
 * GoogleTest picks up these PrintTo overloads for Qt values: strings in quotes, byte arrays as hex
 * bytes separated by spaces, sizes as width x height.
 */
#pragma once
// Readable Qt strings in GoogleTest failure messages.

#include <QByteArray>
#include <QSize>
#include <QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << "QByteArray(" << b.toHex(' ').toStdString() << ')'; }
inline void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << " x " << s.height(); }
