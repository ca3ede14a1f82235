#pragma once
// The entry of every byte the modem sends: logged, handed to the terminal
// receiver in terminal mode or to the host-mode answer parser, and a
// completed answer acted on by channel and answer code: the general-poll
// list, the status channel, the link status and free packets, link-status
// texts with their connection events, data and echoes, and the monitor.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

#include "console/common/Types.h"
#include "console/hostmode/HmHost.h"
#include "console/hostmode/MyQov.h"

class THmPoll;
class THmProtocol;

class THmDispatcher {
 public:
  THmDispatcher(const THmRoles& roles, THmProtocol& proto, THmPoll& poll)
      : roles_(roles), proto_(proto), poll_(poll) {}

  void DoModemRx(const QByteArray& astrData);
  // Acts on the answer the parser has just completed with a good CRC.
  void DispatchTakenAnswer();
  void ReadStatusAnswer(const QByteArray& text);
  void ReadLinkStatus(const QByteArray& text);

  // The modem's status as its last status answer gave it.
  const TKvxStatusInfo& KvxStatus() const { return KvxStatus_; }

  // The debug panel's switches: V24 down drops every received byte where
  // it arrives; SSTOP down reads a scan-status answer as a scan stop.
  bool V24Off() const { return bolV24Off_; }
  void SetV24Off(bool down) { bolV24Off_ = down; }
  bool SimScanStop() const { return bolSimScanStop_; }
  void SetSimScanStop(bool down) { bolSimScanStop_ = down; }

 private:
  friend class THmProbe;
  void DispatchAnswer();
  void CommandWindowNotes(std::uint8_t c, std::uint8_t k, const QByteArray& text);
  void MonitorAnswer(std::uint8_t k, const QByteArray& text);
  void ConnectionChannelAnswer(std::uint8_t k, QByteArray& text, const QString& reportText);
  void ConnectionEvent(QByteArray& text, const QString& reportText);
  void GeneralPollAnswer(const QByteArray& text);
  // The link-status text without its ALE status objects: what the modem
  // writes inside an object (a station name, an AMD message) must not read
  // as " CONNECTED " or " BUSY ".
  QByteArray TextOutsideAleObjects(const QByteArray& text);

  THmRoles roles_;
  THmProtocol& proto_;
  THmPoll& poll_;
  TKvxStatusInfo KvxStatus_;
  QByteArray astrSavS_;   // last status answer
  QByteArray astrSavLS_;  // last link-status answer
  std::array<std::uint8_t, 8> bytLS_{};
  bool bolV24Off_ = false;       // the V24 switch of the debug panel is down: bytes discarded
  bool bolSimScanStop_ = false;  // the SSTOP switch of the debug panel is down
  // Nesting depth of an ALE status object still open at the end of the
  // last link-status text (an object may be split over two texts).
  int intAleObjDepth_ = 0;
  bool bolAleObjInString_ = false;
};
