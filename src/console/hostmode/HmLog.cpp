/*
 * Writes the engine's log lines through the program's log role, with layouts from LogFormat.
 * Host-mode lines are written only while HmLogOn holds and advanced lines only while AdvLogOn
 * holds; the plain info and error lines are always written. The main out and in lines take
 * channel, code and length from the protocol's last frame and current answer. Every host-mode line
 * is kept out of the event list except the two-argument program line.
 */
#include "console/hostmode/HmLog.h"

#include "console/hostmode/HmHost.h"
#include "console/hostmode/HmProtocol.h"
#include "foundation/LogFormat.h"

namespace hmlog {

QString Dat(const QByteArray& shown) {
  return QStringLiteral("dat=\"") + QString::fromLatin1(shown) + QLatin1Char('"');
}

}  // namespace hmlog

bool THmLogger::HmOn() const { return roles_.log.HmLogOn(); }
bool THmLogger::AdvOn() const { return roles_.log.AdvLogOn(); }

void THmLogger::AddHmLogMainInfoOut(const QString& info) {
  if (!HmOn()) return;
  // The redirect line goes ahead of the frame's line and the flag is cleared, so only one frame
  // gets it; with the log off the function returns first and the flag stays set.
  if (proto_.HmData().bolLoCmdFromData) {
    roles_.log.AddLogLine(logfmt::lkHmOut, logfmt::HmRedirectedLine(), true);
    proto_.ClearCmdFromData();
  }
  // The length shown is the size of the last frame's data.
  roles_.log.AddLogLine(logfmt::lkHmOut, logfmt::HmMainInfoOut(proto_.HmData().bytLoChn, proto_.HmData().bolLoCmd, static_cast<int>(proto_.HmData().astrLoData.size()), info),
                   true);
}

void THmLogger::AddHmLogSubInfoOut(const QString& info) {
  if (HmOn()) roles_.log.AddLogLine(logfmt::lkHmOut, logfmt::HmSubInfo(info), true);
}

void THmLogger::AddHmLogMainInfoIn(const QString& info) {
  if (!HmOn()) return;
  // The raw code byte and the size of the answer taken so far describe the incoming answer.
  roles_.log.AddLogLine(logfmt::lkHmIn, logfmt::HmMainInfoIn(proto_.HmData().bytAnsChn, proto_.HmData().bytAnsCodeRaw, static_cast<int>(proto_.Answer().size()), info),
                   true);
}

void THmLogger::AddHmLogSubInfoIn(const QString& info) {
  if (HmOn()) roles_.log.AddLogLine(logfmt::lkHmIn, logfmt::HmSubInfo(info), true);
}

void THmLogger::AddHmLogMainInfoPrg(const QString& info) {
  if (HmOn()) roles_.log.AddLogLine(logfmt::lkHmPrg, logfmt::HmSubInfo(info), true);
}

void THmLogger::AddHmLogMainInfoPrg(const QString& description, const QString& info) {
  // The raw byte dumps are the one host-mode line that the event list shows.
  if (HmOn()) roles_.log.AddLogLine(logfmt::lkHmPrg, logfmt::HmMainInfoPrg(description, info), false);
}

void THmLogger::AddHmLogSubInfoPrg(const QString& info) {
  // Program sub-notes carry the channel of the current answer.
  if (HmOn()) roles_.log.AddLogLine(logfmt::lkHmPrg, logfmt::HmSubInfoPrg(proto_.HmData().bytAnsChn, info), true);
}

// No switch is checked, and these lines reach the event list.
void THmLogger::AddLogInfo(const QString& text) { roles_.log.AddLogLine(logfmt::lkInfo, text, false); }
void THmLogger::AddLogError(const QString& text) { roles_.log.AddLogLine(logfmt::lkError, text, false); }

void THmLogger::AddAdvLogInfo(const QString& text) {
  if (AdvOn()) roles_.log.AddLogLine(logfmt::lkInfo, text, false);
}
void THmLogger::AddAdvLogError(const QString& text) {
  if (AdvOn()) roles_.log.AddLogLine(logfmt::lkError, text, false);
}
void THmLogger::AddAdvLogAdvice(const QString& text) {
  if (AdvOn()) roles_.log.AddLogLine(logfmt::lkAdvice, text, false);
}
