#pragma once
// What the host-mode engine needs from the program around it.  The engine
// (framing, queues, poll loop, receive dispatcher) is plain code; every side
// effect that reaches the link, the logs, the views or the connection state
// goes through these two interfaces, which the main window implements and
// tests replace with recorders.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "console/Types.h"

// Colour of the user-info panel for the broadcast notes.
enum class THmGlow { Red, Green };

class IHmHost {
 public:
  virtual ~IHmHost() = default;

  // ---- link ----
  virtual void SendComLan(const QByteArray& data) = 0;
  virtual void CloseComLan() = 0;

  // ---- logs ----
  // Host-mode log on (the settings' HmLog switch, once the window is shown).
  virtual bool HmLogOn() const = 0;
  // Advanced logging on (settings AdvLog).
  virtual bool AdvLogOn() const = 0;
  // The central log writer: kind 0 Info, 1 Error, 2 Advice, 3 Ok, 4 Hm-in,
  // 5 Hm-out, 6 Hm-prg; `noList` keeps the line out of the event list.
  virtual void AddLogLine(int kind, const QString& text, bool noList) = 0;
  virtual void Beep() = 0;
  virtual void ShowErrorBox(const QString& text) = 0;
  // Program debug output into the terminal view is on (settings PrgAns).
  virtual bool PrgAnsOn() const = 0;

  // ---- the answer watchdog timer (500 ms) ----
  virtual void StartWatchdog() = 0;
  virtual void StopWatchdog() = 0;

  // ---- display ----
  virtual void UpdateStatus() = 0;
  // An error-injection switch of the debug panel was released by the engine.
  virtual void DebugSwitchesChanged() = 0;
  // The answer window receives a command's answer.
  virtual void ShowNewInfo(const QByteArray& text) = 0;
  // Appends to the terminal (chat) view in a text style: 0 normal, 1 debug,
  // 2 link status.
  virtual void AddKvxText(const QByteArray& text, int style) = 0;
  // Appends to the raw monitor view (normal text style).
  virtual void AddMonitorText(const QString& text) = 0;
  // The debug labels of the status answer (lblStatus, lblSta) and of the
  // link status (lblLinkStatus).
  virtual void SetStatusLabels(const QString& status, const QString& sta) = 0;
  virtual void SetLinkStatusLabel(const QString& text) = 0;

  // ---- device and program state ----
  virtual std::uint8_t DataChannel() const = 0;
  virtual bool IsHalvikFamily() const = 0;
  // The modem-type text shown in messages ("KVX").
  virtual QString ModemTypeText() const = 0;
  // No command is echoed into the terminal view (modem answers hidden).
  virtual bool HideKvxAns() const = 0;
  virtual TDataMode DataMode() const = 0;
  virtual TProStep ProStep() const = 0;
  // Bytes handed to the modem on the data channel in this connection.
  virtual void AddTxMax(int bytes) = 0;
  // Every poll step gives a pending changeover another try.
  virtual void PollPendingChangeover() = 0;
  // De-initialisation releases the hidden scanner switch when it is down.
  virtual void ReleaseScanSwitch() = 0;
  // Terminal mode again, link closed, stopped look (end of host mode).
  virtual void DeinitialKvxTerminal() = 0;
  // Radio-control records still waiting to go to the modem.
  virtual int TrxRecordsQueued() const = 0;

  // ---- receivers ----
  // Terminal text, and data received on a connection channel (code 7).
  virtual void DoDataChnRx(const QByteArray& data) = 0;
  // The modem's echo of data it has transmitted (code 8).
  virtual void DoBinTx(const QByteArray& data) = 0;
  // A link-status text for the ALE status JSON reader.
  virtual void CollectAleStatus(const QByteArray& text) = 0;
};

// The connection state as far as the receive dispatcher touches it.
class IHmConnection {
 public:
  virtual ~IHmConnection() = default;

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
};
