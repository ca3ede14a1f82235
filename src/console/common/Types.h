#pragma once
// Records and enumerations shared across the console: the connected device
// and the command-line data (the connection record is peer::TConData,
// console/peer/ConState.h).  The host-mode engine's
// own records live beside it (hostmode/).

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

enum TModemTyp { mtKvx, mtKvxPr, mtTnc };
enum TMailOrder { moPop3Smtp, moSmtpPop3, moPop3Only, moSmtpOnly };
enum TComLan { clNil, clCom, clLan };
enum TConType { ctNil, ctOutMirbak, ctOutAleMirbak, ctOutAleOnly, ctInMirbak, ctInAleMirbak, ctInAleOnly };
enum TDataMode { dmNone, dmTerminal, dmNormal, dmBinTx, dmBinRx };
enum TProStep {
  psIdle, psCalling, psAleLinked, psConnectMsg, psConnect, psLogin, psCTST, psMTC1, psMTC2,
  psMTCD, psMTC_E, psMTS, psMTSD, psMTS_E, psDisc, psDiscMsg
};

struct TCmdLineData {
  bool bolCmdRun = false;
  QString strCmdCall;
  QString strCmdQrg;
};

// The receive speed of a connection (ResetSpeedCalc / CalcSpeed in
// console/peer/SpeedCalc.h).  64-bit, so neither a long connection nor a
// fast one wraps.
struct TSpeedCalcData {
  QDateTime tdtStart;
  qint64 intBytes = 0;     // bytes counted since tdtStart
  qint64 intSecElaps = 0;  // whole seconds elapsed
  qint64 intSpeed = 0;     // bit/s
};

struct TDeviceData {
  TModemTyp ModemTyp = mtKvx;
  std::uint8_t bytDatChn = 4;
  // Identification of the connected modem (values before an answer is read).
  std::uint8_t bytKvxTyp = 0;  // model index 1..10, 0: no modem identified
  QByteArray astrKvxTyp = "unknown";  // model name
  QByteArray astrKvxFirmVer = "unknown";
  QByteArray astrKvxBiosVer = "unknown";
  QByteArray astrKvxFirmAttr = "-";
  QByteArray astrKvxSerNr;
  bool bolAleSupport = false;
  bool bolAleSetupInvalid = false;
  std::uint16_t worAleSetupId = 0xFFFF;
  // Own call and broadcast id, taken from the settings at every start.
  QByteArray astrMyCall;
  QByteArray astrBcId;
  QByteArray astrModemTyp;  // "KVX" once a start has opened the link
  bool bolCrcHost = true;
  bool bolQrgBusy = false;
  int intScanDWell = 0;
  TComLan ComLan = clNil;
  qint64 intTxBytes = 0;  // bytes handed to the link, before telnet escaping
  qint64 intBytesRx = 0;
};
