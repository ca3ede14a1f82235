#pragma once
// The process's local time zone set for one test and put back afterwards:
// the tests of a folder share one process, and a test that reads local
// time must not pass only because the machine happens to run in UTC.

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

class ScopedTimeZone {
 public:
  // Central European rules in POSIX form (no zone files needed): UTC+1,
  // UTC+2 from the last Sunday of March to the last Sunday of October.
  static constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

  explicit ScopedTimeZone(const char* tz) : hadTz_(qEnvironmentVariableIsSet("TZ")), savedTz_(qgetenv("TZ")) {
    qputenv("TZ", tz);
    tzset();
  }
  ~ScopedTimeZone() {
    if (hadTz_) qputenv("TZ", savedTz_);
    else qunsetenv("TZ");
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  bool hadTz_;
  QByteArray savedTz_;
};
