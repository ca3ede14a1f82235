// Host-mode frames and the command and data queues of the main window.
#include "console/Main.h"
#include "console/hostmode/HmFrame.h"
#include "foundation/MyTools.h"

void TfrmMain::SendHmFrame(std::uint8_t chn, bool bolCmd, const QByteArray& astrData) {
  HmData.bytLoChn = chn;
  HmData.bolLoCmd = bolCmd;
  HmData.astrLoData = astrData;
  if (astrData.size() > kHmMaxData) {
    ShowErrorBox(QStringLiteral("Hostmode data packade error, data segment too long!"));
    return;
  }
  const bool first = bolProtocolGo;
  if (bolProtocolGo) {
    bolProtocolGo = false;
    bolPaketState = false;
  }
  const bool seq = bolPaketState;
  bolPaketState = !bolPaketState;
  // An empty data string still goes out as one byte of length 0 - 1 would
  // wrap; the modem's frames always carry at least one byte.
  astrLastTx = BuildHmFrame(chn, bolCmd, astrData.isEmpty() ? QByteArray(1, '\0') : astrData, first, seq);
  SendComLan(astrLastTx);
}

void TfrmMain::AddKvxCmd(std::uint8_t bytPort, const QByteArray& astrCmd, bool bolWinOut, bool bolWinAns) {
  if (astrCmd.isEmpty()) return;
  const int flags = (bolWinOut ? 1 : 0) | (bolWinAns ? 2 : 0);
  strlTxCmd << QStringLiteral("%1%2").arg(flags, 2, 16, QLatin1Char('0')).arg(bytPort, 2, 16, QLatin1Char('0')).toUpper() +
                   QString::fromLatin1(astrCmd);
}

void TfrmMain::AddKvxData(std::uint8_t bytPort, const QByteArray& astrData) {
  // Frames carry at most 256 bytes: longer data becomes several items, so
  // typed or pasted text is never lost.
  for (qsizetype pos = 0; pos < astrData.size(); pos += 256)
    strlTxData << QStringLiteral("%1").arg(bytPort, 2, 16, QLatin1Char('0')).toUpper() +
                      QString::fromLatin1(AnsiToHex(astrData.mid(pos, 256)));
}

void TfrmMain::AddKvxStr(const QByteArray& astrData) { AddKvxData(DeviceData.bytDatChn, astrData + '\r'); }
