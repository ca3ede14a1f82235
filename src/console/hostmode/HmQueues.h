#pragma once
// The command and data queues: everything the program says to the modem in
// host mode waits here until the poll loop turns it into a frame.  Items are
// text so that they can be counted and shown:
//   command item: flags (2 hex digits: bit 0 echo, bit 1 answer window),
//                 channel (2 hex digits), command text;
//   data item:    channel (2 hex digits), data in hex.
// Channel 14 stands for the data channel addressed with a command frame.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "console/hostmode/HmHost.h"

class THmProtocol;

class THmQueues {
 public:
  static constexpr std::uint8_t kChnDataCmd = 14;

  THmQueues(const THmRoles& roles, THmProtocol& proto) : roles_(roles), proto_(proto) {}

  void AddKvxCmd(std::uint8_t bytPort, const QByteArray& astrCmd, bool bolWinOut, bool bolWinAns);
  // Data longer than one frame (256 bytes) becomes several items.
  void AddKvxData(std::uint8_t bytPort, const QByteArray& astrData);
  void AddKvxStr(const QByteArray& astrData);

  // Sends the head of a queue.  True when a frame went to the modem; false
  // when the queue was empty or the item produced no frame (a channel-14
  // data item moved to the command queue, a refused or malformed item).
  bool SendNextHmCmd();
  bool SendNextHmData();

  // Empties the data queue; the number of bytes that were waiting.
  qsizetype DropAllData();

  // Program debug output into the terminal view (debug text style).
  void OutPrgDbgInfo(const QString& strDbg, bool bolTimeStamp);
  // The one-shot scan timer about a second after start: "%W1" for the data
  // channel.
  void ScanAcceptRelease();

  QStringList strlTxCmd;
  QStringList strlTxData;
  bool bolIniHost = false;  // host-mode initialisation commands still going out
  int intCntIniCmd = 0;

 private:
  THmRoles roles_;
  THmProtocol& proto_;
};
