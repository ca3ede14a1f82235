#pragma once
// Log lines of the host-mode engine: the host-mode log (frames out, answers
// in, program notes) with its fixed column layout, and the advanced log.
// Host-mode lines are written only while the host-mode log is on, advanced
// lines only while advanced logging is on; text is built only then.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "console/hostmode/HmHost.h"

class THmProtocol;

// The line layouts are the program log's own (foundation/LogFormat.h).
namespace hmlog {
// "dat=" and the bytes between double quotes.
QString Dat(const QByteArray& shown);
}  // namespace hmlog

class THmLogger {
 public:
  THmLogger(const THmRoles& roles, THmProtocol& proto) : roles_(roles), proto_(proto) {}

  bool HmOn() const;
  bool AdvOn() const;

  // Host-mode log.
  void AddHmLogMainInfoOut(const QString& info);
  void AddHmLogSubInfoOut(const QString& info);
  void AddHmLogMainInfoIn(const QString& info);
  void AddHmLogSubInfoIn(const QString& info);
  void AddHmLogMainInfoPrg(const QString& info);
  void AddHmLogMainInfoPrg(const QString& description, const QString& info);
  void AddHmLogSubInfoPrg(const QString& info);

  // Always written.
  void AddLogInfo(const QString& text);
  void AddLogError(const QString& text);
  // Written only with advanced logging.
  void AddAdvLogInfo(const QString& text);
  void AddAdvLogError(const QString& text);
  void AddAdvLogAdvice(const QString& text);

 private:
  THmRoles roles_;
  THmProtocol& proto_;
};
