#pragma once
// What the status lamps and panels of the main window show, worked out
// without any window: from the modem's status, the engine's counters and
// queues, the connection state and the transfer counts, a plain record of
// every lamp's caption and colour state and every label's text.  The views
// (console/views/StatusRow, StatusPanels) apply a record to the controls; a
// field left empty leaves its control as it is.
//
// Who works out which record:
//   ComputeStatus: a TStatusView from StatusInputOf(engine, con, ...) plus
//     the transfer counts, the radio records, RUN and the own call, as the
//     console core's CurrentStatus gathers them; mpbMain and lblPercent
//     change only when `transfer` is set, and the speed display's retry
//     mark is switched on when `retryMarkOn`.
//   GpsStatusLook: the three GPS lamps.
//   RunLook: the console core's SetRunState, handed to the window through
//     the view role's ShowRunState.
//   TrxLook: the console core at the ALE setup check, handed over through
//     ShowTrxLook.

#include <QDateTime>
#include <QString>
#include <optional>

#include "console/common/Types.h"
#include "console/hostmode/MyQov.h"
#include "foundation/GlowColors.h"
#include "platform/Colors.h"

class THmEngine;
namespace peer {
class TConState;
}

namespace app {

struct TLampLook {
  QString caption;
  TGlowState glow = gsWhiteOff;
  bool operator==(const TLampLook&) const = default;
};

struct TStatusInput {
  // ---- modem ----
  bool linkOpen = false;
  TKvxStatusInfo kvxStatus;
  int intReqKvx = 0;  // repeat requests raised by the modem
  int intReqPc = 0;   // repeat requests raised by the program
  int intWd = 0;      // watchdog expiries since the last answer
  bool pollFast = false;
  // ---- connection ----
  TProStep proStep = psIdle;
  TConType ctDir = ctNil;
  bool aleCalling = false;
  bool aleLinked = false;
  qint64 txIst = 0;  // bytes the modem reports transmitted
  qint64 txMax = 0;  // bytes handed to the modem
  qint64 rxIst = 0;
  // ---- file transfer ----
  TDataMode dataMode = dmNone;
  qint64 binTxIst = 0, binTxMax = 0;
  qint64 binRxIst = 0, binRxMax = 0;
  // ---- queues ----
  qint64 cmdQueued = 0;
  qint64 dataQueued = 0;
  qint64 trxQueued = 0;  // radio-control records waiting
  // ---- run state ----
  bool running = false;  // RUN is down
  QString myCall;        // the modem's own call
};

// Where a file transfer's progress goes; only while a file moves.
struct TTransferLook {
  int position = 0;  // mpbMain
  QString percent;   // lblPercent
  bool operator==(const TTransferLook&) const = default;
};

struct TStatusView {
  TLampLook traffic;  // mpnlTraffic
  TLampLook send;     // mpnlSend
  TLampLook pl;       // mpnlPL
  TLampLook sl;       // mpnlSL
  // The link reports an error or a repeat request: the speed display's
  // retry mark is to be switched on (left on when it is on already).
  bool retryMarkOn = false;
  QString conStatus;  // lblConStatus (debug)
  TColor chovFace = 0;  // mbtnChov (debug)
  TLampLook kvxReq;   // mpnlKvxReq
  TLampLook pcReq;    // mpnlPcReq
  TLampLook pcWd;     // mpnlPcWd
  QString byteTxCount;  // lblByteTxCount
  int txBufPosition = 0;  // mpbKvxTxBuf
  QString byteRxCount;  // lblByteRxCount
  QString performRx;    // lblPerformRx (debug)
  QString cmdCount;     // lblCmdCount (debug)
  QString dataChnCount; // lblDataChnCount (debug)
  TGlowState fastPoll = gsWhiteOn;  // mpnlKvxFP (caption stays "FP")
  std::optional<TTransferLook> transfer;
  QString myCall;  // lblMyCall
};

class TStatusModel {
 public:
  TStatusModel();

  // Percentage of the running file transfer; the transfer code resets it
  // when a transfer starts, and it keeps its value while no byte has moved.
  double extBinDone = 0.0;
  // Decimal separator of the percentage (the system's).
  QString decimalPoint;

  // A transfer starts (or the display turns to another one): its
  // percentage starts from 0, not from what the last transfer reached.
  void ResetTransfer() { extBinDone = 0.0; }
  // The progress bar's position and the percentage label of a transfer
  // ("TX: " while sending, "RX: " while receiving); the percentage is
  // recomputed once a byte has moved.
  TTransferLook TransferLook(bool sending, qint64 done, qint64 total);

  // The whole status group.  The receive speed of the connection is
  // brought up to date on the way (CalcSpeed on `scdRx`).
  TStatusView ComputeStatus(const TStatusInput& in, TSpeedCalcData& scdRx, const QDateTime& now);
  // The same with the receive speed as it stands (its owner has brought it
  // up to date).
  TStatusView ComputeStatus(const TStatusInput& in, const TSpeedCalcData& scdRx);

  // The percentage as lblPercent shows it: two decimals, halves away from
  // zero.
  QString PercentText(double percent) const;
};

// The modem lamps alone (the first step of ComputeStatus).
void ShowKvxStatusPanels(const TStatusInput& in, TStatusView& view);
// "ctNil", "ctOutMirbak", ... as the debug label names the connection kind.
QString ConTypeName(int kind);

// What the engine and the connection state know; the transfer counts, the
// radio records, RUN and the own call are the caller's to add.
TStatusInput StatusInputOf(const THmEngine& engine, const peer::TConState& con, bool linkOpen);

// ---- the three GPS lamps ----
struct TGpsLook {
  TLampLook position{QStringLiteral("No GPS available..."), gsWhiteOff};  // mpnlGps
  TLampLook speed{QStringLiteral("Speed"), gsWhiteOff};                    // mpnlGpsSpeed
  TLampLook dir{QStringLiteral("Dir"), gsWhiteOff};                        // mpnlGpsDir
};
TGpsLook GpsStatusLook();

// ---- running and stopped look ----
struct TRunLookInput {
  bool running = false;
  bool debugOn = false;       // settings PRG/Dbg
  bool connected = false;     // a MIRBAK connection is up
  QString modemTypeText;      // "KVX" once a start has opened the link, else empty
  QString modelName;          // DeviceData.astrKvxTyp
  QString portName;
  int baud = 0;
  QString biosVersion;
  QString firmVersion;
  QString myCall;
};

// Fields left empty are not changed by the look.
struct TRunLook {
  std::optional<TLampLook> kvxInfoBack;  // mpnlKvxInfoBack
  bool kvxInfoVisible = false;           // mpnlKvxInfo
  TLampLook kvxInfo;
  std::optional<QString> kvxTypText;     // lblKvxTyp
  std::optional<QString> kvxTypHint;
  std::optional<QString> myCallText;     // lblMyCall
  std::optional<TGlowState> fastPoll;    // mpnlKvxFP
  std::optional<TLampLook> trxInfoBack;  // mpnlTrxInfoBack
  std::optional<bool> trxInfoVisible;    // its inner strip
  std::optional<TGlowState> trxInfoGlow;
  std::optional<QString> frequencyText;  // receive and transmit frequency labels
  QString runCaption;                    // mbtnConKvx
  bool runDown = false;
  bool setupVisible = true;              // mbtnSetup
  bool remoteVisible = false;            // mbtnRemote
  bool scanVisible = false;              // mbtnScan
  bool duplexVisible = false;            // mbtnDuplex
  std::optional<bool> duplexDown;       // the core's DUPLEX switch
  std::optional<bool> aleOnlyVisible;    // mbtnAleOnly and mpnlAleAmdMsg
  bool mirbakConVisible = false;         // mpnlMirbakCon "MIRBAK CONNECTED"
  std::optional<TGlowState> mirbakConGlow;
  bool performRxVisible = false;         // lblPerformRx
  bool clearCmdLineData = false;         // CmdLineData back to empty
  bool runMainTimerOnce = false;         // the clock shows at once
};
TRunLook RunLook(const TRunLookInput& in);

// The radio strip after the ALE setup check: with a radio named in the ALE
// setup (radio type index above 0) it glows white and names the radio.
struct TTrxLook {
  QString statusText;                    // lblTrxStatus
  std::optional<TLampLook> trxInfoBack;  // mpnlTrxInfoBack
};
TTrxLook TrxLook(int radioTypeIndex, const QString& radioName);

}  // namespace app
