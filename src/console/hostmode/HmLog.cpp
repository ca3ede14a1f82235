#include "console/hostmode/HmLog.h"

#include "console/hostmode/HmHost.h"
#include "console/hostmode/HmProtocol.h"
#include "console/views/LogFormat.h"

// The layouts are the program log's own, so that the window's notes and
// the engine's lines share one column scheme.
namespace hmlog {

QString MainOut(std::uint8_t chn, bool cmd, qsizetype len, const QString& info) {
  return logfmt::HmMainInfoOut(chn, cmd, static_cast<int>(len), info);
}

QString Redirected() { return logfmt::HmRedirectedLine(); }

QString Sub(const QString& info) { return logfmt::HmSubInfo(info); }

QString MainIn(std::uint8_t chn, std::uint8_t rawCode, qsizetype len, const QString& info) {
  return logfmt::HmMainInfoIn(chn, rawCode, static_cast<int>(len), info);
}

QString Prg(const QString& info) { return logfmt::HmSubInfo(info); }

QString Prg(const QString& description, const QString& info) { return logfmt::HmMainInfoPrg(description, info); }

QString SubPrg(std::uint8_t chn, const QString& info) { return logfmt::HmSubInfoPrg(chn, info); }

QString Dat(const QByteArray& shown) {
  return QStringLiteral("dat=\"") + QString::fromLatin1(shown) + QLatin1Char('"');
}

}  // namespace hmlog

bool THmLogger::HmOn() const { return host_.HmLogOn(); }
bool THmLogger::AdvOn() const { return host_.AdvLogOn(); }

void THmLogger::AddHmLogMainInfoOut(const QString& info) {
  if (!HmOn()) return;
  if (proto_.HmData.bolLoCmdFromData) {
    host_.AddLogLine(5, hmlog::Redirected(), true);
    proto_.HmData.bolLoCmdFromData = false;
  }
  host_.AddLogLine(5, hmlog::MainOut(proto_.HmData.bytLoChn, proto_.HmData.bolLoCmd, proto_.HmData.astrLoData.size(), info),
                   true);
}

void THmLogger::AddHmLogSubInfoOut(const QString& info) {
  if (HmOn()) host_.AddLogLine(5, hmlog::Sub(info), true);
}

void THmLogger::AddHmLogMainInfoIn(const QString& info) {
  if (!HmOn()) return;
  host_.AddLogLine(4, hmlog::MainIn(proto_.HmData.bytAnsChn, proto_.HmData.bytAnsCodeRaw, proto_.astrAns.size(), info),
                   true);
}

void THmLogger::AddHmLogSubInfoIn(const QString& info) {
  if (HmOn()) host_.AddLogLine(4, hmlog::Sub(info), true);
}

void THmLogger::AddHmLogMainInfoPrg(const QString& info) {
  if (HmOn()) host_.AddLogLine(6, hmlog::Prg(info), true);
}

void THmLogger::AddHmLogMainInfoPrg(const QString& description, const QString& info) {
  // The raw byte dumps are the one host-mode line that the event list shows.
  if (HmOn()) host_.AddLogLine(6, hmlog::Prg(description, info), false);
}

void THmLogger::AddHmLogSubInfoPrg(const QString& info) {
  if (HmOn()) host_.AddLogLine(6, hmlog::SubPrg(proto_.HmData.bytAnsChn, info), true);
}

void THmLogger::AddLogInfo(const QString& text) { host_.AddLogLine(0, text, false); }
void THmLogger::AddLogError(const QString& text) { host_.AddLogLine(1, text, false); }

void THmLogger::AddAdvLogInfo(const QString& text) {
  if (AdvOn()) host_.AddLogLine(0, text, false);
}
void THmLogger::AddAdvLogError(const QString& text) {
  if (AdvOn()) host_.AddLogLine(1, text, false);
}
void THmLogger::AddAdvLogAdvice(const QString& text) {
  if (AdvOn()) host_.AddLogLine(2, text, false);
}
