#pragma once
// Text macros and the macro text files welcome.txt and goodbye.txt.
//
// A line of a macro text file may hold macros: a name between two percent
// signs ("%mycall%", "%time%"), replaced by the own station's data, the
// peer's call, the position and the clock before the line goes to the peer.
// Everything the expansion reads comes in through `TMacroContext`, a plain
// value the caller fills from the settings and the connection record; the
// clock is part of it, so a test fixes the time.
//
// Names (matched after lower-casing):
//   mycall      own call, trimmed; with the call add-on switch on:
//               prefix + "/" + call + "/" + suffix (a "/" only where the
//               prefix does not already end or the suffix begin with one)
//   mycallonly  own call exactly as typed
//   myname myqth myloc   station name, location, locator, as typed
//   hiscall     the peer's bare call; empty without a connection
//   gpslati gpslong gpsspd gpsdir   the position record, formatted
//   time timeap timeu timeapu       "hh:nn", "hh:nn AM"/"PM", local or UTC
//   day mon year yearl              local date: "dd", "mm", "yy", "yyyy"
//   dayu monu yearu yearlu          the same in UTC
//   chov qrt tx  control macros: no text of their own; "chov" and "qrt"
//               end the line with CR LF and drop the rest of it
//   anything else  "?" + name + "?"
//
// After a macro whose value is empty, one blank directly behind it is
// dropped, so "%myloc% %myname%" reads just the name without a locator.
// A "%" without a closing one takes the rest of the line as the name.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "foundation/GpsCtrl.h"

struct TMacroContext {
  // Own station, as the settings hold it.
  QString strMyCall;        // the own call field as typed
  bool bolCallAdd = false;  // prefix and suffix around the own call
  QString strCallPrefix;
  QString strCallSuffix;
  QString strMyName;
  QString strMyQth;
  QString strMyLoc;
  // The peer's bare call of the current connection; empty when there is none.
  QString strHisCallOnly;
  TGpsData GpsData;
  // The clock: the current local time (with its offset from UTC, so that
  // the UTC macros follow from it).  Unset: the system clock.
  std::function<QDateTime()> Now;
};

// The value of one lower-cased macro name.
QString GetMacroValue(const QString& name, const TMacroContext& ctx);
// The line with its macros replaced.
QString ExpandMacroLine(const QString& text, const TMacroContext& ctx);
// Deletes every "%chov%", "%qrt%" and "%tx%" (case-sensitive).
QString RemoveCtrlMacros(const QString& text);

// The lines of a text file's contents: a byte-order mark selects UTF-8,
// UTF-16 LE or UTF-16 BE, otherwise the bytes are Windows-1252; CR, LF and
// CR LF each end a line; a line break at the very end opens no further line.
QStringList MacroTextLines(const QByteArray& contents);

// The two macro text files in the program folder: welcome.txt goes out when
// a connection is established, goodbye.txt before it is closed.
inline constexpr const char* kWelcomeFileName = "welcome.txt";
inline constexpr const char* kGoodbyeFileName = "goodbye.txt";

// Where a macro text file goes.
class IMacroFileOut {
 public:
  virtual ~IMacroFileOut() = default;
  // Queues bytes as data on the device's data channel (the data queue).
  virtual void AddKvxDataChn(const QByteArray& data) = 0;
  // An Info line for the advanced log (kept only while advanced logging is on).
  virtual void AddAdvLogInfo(const QString& text) = 0;
};

// Sends one macro text file: every line, empty ones included, expanded,
// stripped of control macros, in Windows-1252 and ended by CR, as one data
// item each, behind whatever the data queue already holds.  An empty path
// does nothing.  A missing file or one that cannot be read (no regular
// file, no permission, a read error) sends nothing and says so in the
// advanced log.  True when the file was sent.
bool SendMacroFile(const QString& path, const TMacroContext& ctx, IMacroFileOut& out);
