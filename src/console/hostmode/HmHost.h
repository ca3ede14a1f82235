#pragma once
// What the host-mode engine needs from the program around it, by role: the
// link it talks through, the logs it writes, the views it shows text in,
// the device state it reads, the receivers of what the modem sends (each
// kind of text its own role) and the connection state.  The engine is plain
// code; every side effect leaves through these interfaces, which the
// program implements and tests replace with recorders.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "console/common/Types.h"
#include "foundation/LogFormat.h"
#include "foundation/RvStyles.h"

class IPeerReceiver;

// Colour of the user-info panel for the broadcast notes.
enum class THmGlow { Red, Green };

// The answer watchdog ticks this often while a frame waits for its answer.
inline constexpr int kHmWatchdogTickMs = 500;
// The time a frame's copy is given for its answer before it goes out
// again; a repeated frame waits as long for the answers to its other
// copies.
inline constexpr int kHmCopyAnswerMs = 2000;
// A time of the watchdog in its ticks: every such time is a whole number
// of ticks, or the rules would not hold what they say.
constexpr int HmWatchdogTicks(int ms) { return ms / kHmWatchdogTickMs; }
static_assert(kHmCopyAnswerMs % kHmWatchdogTickMs == 0);

// The link under the engine, and the way back to terminal mode.
class IHmLink {
 public:
  virtual ~IHmLink() = default;
  virtual void SendComLan(const QByteArray& data) = 0;
  virtual void CloseComLan() = 0;
  // Terminal mode again, link closed, stopped look (end of host mode).
  virtual void DeinitialKvxTerminal() = 0;
};

class IHmLog {
 public:
  virtual ~IHmLog() = default;
  // Host-mode log on (the settings' HmLog switch, once the window is shown).
  virtual bool HmLogOn() const = 0;
  // Advanced logging on (settings AdvLog).
  virtual bool AdvLogOn() const = 0;
  // Program debug output into the terminal view is on (settings PrgAns).
  virtual bool PrgAnsOn() const = 0;
  // The central log writer; `noList` keeps the line out of the event list.
  virtual void AddLogLine(logfmt::TLogKind kind, const QString& text, bool noList) = 0;
};

class IHmViews {
 public:
  virtual ~IHmViews() = default;
  // The answer window receives a command's answer.
  virtual void ShowNewInfo(const QByteArray& text) = 0;
  // Appends to the terminal (chat) view: normal, debug or link-status text.
  virtual void AddKvxText(const QByteArray& text, TRvTextStyleNo style) = 0;
  // The debug labels of the status answer (lblStatus, lblSta).
  virtual void SetStatusLabels(const QString& status, const QString& sta) = 0;
  // A line of monitor output for the raw monitor view.
  virtual void ShowMonitorText(const QString& text) = 0;
  virtual void Beep() = 0;
  // The system's error box.
  virtual void ShowErrorBox(const QString& text) = 0;
  // Every duty below is the display's to take or to decline in its own
  // code: none has a body here, so none is forgotten.
  // The engine's state changed: the status lamps and panels owe a redraw.
  virtual void StatusChanged() = 0;
  // The engine has used an error-injection switch and released it
  // (THmProtocol::bolErrToKvx / bolErrFromKvx are false again).
  virtual void DebugSwitchesChanged() = 0;
  // The debug label of the link status (lblLinkStatus).
  virtual void SetLinkStatusLabel(const QString& text) = 0;
};

class IHmDevice {
 public:
  virtual ~IHmDevice() = default;
  virtual std::uint8_t DataChannel() const = 0;
  virtual bool IsHalvikFamily() const = 0;
  // The modem-type text shown in messages ("KVX").
  virtual QString ModemTypeText() const = 0;
  // No command is echoed into the terminal view (modem answers hidden).
  virtual bool HideKvxAns() const = 0;
  virtual TDataMode DataMode() const = 0;
  // Radio-control records still waiting to go to the modem.
  virtual int TrxRecordsQueued() const = 0;
  // The answer watchdog timer (kHmWatchdogTickMs).
  virtual void StartWatchdog() = 0;
  virtual void StopWatchdog() = 0;
  // Milliseconds on a steady clock (one that a change of the time of day
  // does not move): how long the modem has gone without a good answer.
  virtual qint64 NowMs() const = 0;
  // Leaving host mode puts the scanner's switch up when it is down.
  virtual void ReleaseScanSwitch() = 0;
};

// What the modem sends besides the answers the engine acts on itself, one
// receiver for each kind of text; the bytes of a connection go to an
// IPeerReceiver, the monitor output to the views.

// Text received in terminal mode (answers to terminal commands), for the
// modem session.
class IHmTerminalReceiver {
 public:
  virtual ~IHmTerminalReceiver() = default;
  virtual void OnTerminalText(const QByteArray& text) = 0;
};

// A link-status text (also shown in the terminal view), for the ALE status
// reader.
class IHmLinkStatusReceiver {
 public:
  virtual ~IHmLinkStatusReceiver() = default;
  virtual void OnLinkStatusText(const QByteArray& text) = 0;
};

// The connection state as far as the engine touches it.
class IHmConnection {
 public:
  virtual ~IHmConnection() = default;

  virtual TProStep ProStep() const = 0;
  virtual TConType ConnectionKind() const = 0;
  virtual void SetConnectionKind(TConType kind) = 0;
  virtual void ResetConData() = 0;
  virtual void SetBroadcast(bool broadcast) = 0;
  // The peer as reported (call with relay path) and its bare call; the
  // connection's start time is now.
  virtual void SetPeer(const QByteArray& callPath, const QByteArray& callOnly) = 0;
  // While set, log lines also go to the log view.
  virtual void SetLogWinOut(bool on) = 0;
  virtual void ShowUserInfo(const QString& text, THmGlow glow) = 0;
  virtual void ShowSmartConMsg(const QString& message, const QString& call, const QString& qrg) = 0;
  virtual void PlayWave(int event) = 0;
  // The connection is up: peer panel, connected flag, the connect-message
  // step and its action (handshake and welcome text).
  virtual void ConnectionEstablished() = 0;
  // The modem reported the end of the connection.
  virtual void SetDiscDataMirbak() = 0;
  // Refreshes the display of the current connection step.
  virtual void RefreshProState() = 0;
  // Bytes handed to the modem on the data channel in this connection.
  virtual void AddTxMax(int bytes) = 0;
  // Every poll step gives a pending changeover another try.
  virtual void PollPendingChangeover() = 0;
};

// The roles the engine is built with.
struct THmRoles {
  IHmLink& link;
  IHmLog& log;
  IHmViews& views;
  IHmDevice& device;
  IHmTerminalReceiver& terminal;
  IHmLinkStatusReceiver& linkStatus;
  IPeerReceiver& peer;
  IHmConnection& conn;
};
