#pragma once
// The process's memory as the benchmarks report it, read from /proc.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:"); -1 when absent.
inline qint64 StatusKb(const char* key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (!line.startsWith(key)) continue;
    return line.mid(static_cast<qsizetype>(qstrlen(key))).trimmed().split(' ').first().toLongLong();
  }
  return -1;
}

// Resident set size of this process in KiB.
inline long RssKiB() { return static_cast<long>(StatusKb("VmRSS:")); }
