#pragma once
// What the connection state and the peer protocol need from the program
// around them.  Both are plain classes; every side effect that reaches the
// modem, the logs, the views, the notices, the call controls or the clock
// goes through these small role interfaces, which the main window
// implements and tests replace with recorders.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <cstdint>

#include "console/hostmode/HmHost.h"
#include "console/hostmode/HmQueues.h"
#include "console/hostmode/HmTxQueues.h"

namespace peer {

// Sending to the modem: the host-mode command and data queues, which the
// engine offers below this layer.
using IPeerModem = IHmTxQueues;

// What the connection state reads of the modem and the link.
class IPeerDevice {
 public:
  virtual ~IPeerDevice() = default;
  virtual std::uint8_t DataChannel() const = 0;
  // The modem's status reports it as the sending station (ISS).
  virtual bool ModemIsSending() const = 0;
  // The modem reports the frequency busy.
  virtual bool QrgBusy() const = 0;
  // The link to the modem is open.
  virtual bool LinkOpen() const = 0;
  // Host mode runs: what is queued now goes out to the modem.  Not before
  // RUN has started it, nor once a stop is under way or after it.
  virtual bool HostModeRunning() const = 0;
  // A stop is under way: host mode still runs, but only to be left.
  virtual bool HostModeStopping() const = 0;
  // The identified modem supports ALE.
  virtual bool AleSupport() const = 0;
  // The ALE setup starts ALE mode in RUN mode: calls go out as ALE calls.
  virtual bool AleSwitchOn() const = 0;
  // Link-status polls the poll loop still makes while idle.
  virtual void SetHfIdleSta(int polls) = 0;
};

class IPeerLog {
 public:
  virtual ~IPeerLog() = default;
  virtual void AddLogLine(logfmt::TLogKind kind, const QString& text) = 0;
  // Advanced logging is on: the advanced lines are written only then.
  virtual bool AdvLogOn() const = 0;
  // While set, log lines also go to the log view.
  virtual void SetLogWinOut(bool on) = 0;
};

class IPeerViews {
 public:
  virtual ~IPeerViews() = default;
  // The chat view rvKvx and the duplex view rvDuplex; text in Windows-1252.
  virtual void AddKvxText(const QByteArray& text, TRvTextStyleNo style) = 0;
  virtual void AddDuplexText(const QByteArray& text, TRvTextStyleNo style) = 0;
};

// The operator's switches, as the console keeps them (the buttons only show
// them and hand on their clicks).
class IPeerSwitches {
 public:
  virtual ~IPeerSwitches() = default;
  // DUPLEX: received text goes to the duplex view.
  virtual bool DuplexOn() const = 0;
  // ALE ONLY: an ALE call links without the MIRBAK connection after it.
  virtual bool AleOnlyDown() const = 0;
  // B: transferred file bytes are shown as a hex dump.
  virtual bool BinSwitchDown() const = 0;
  // ERR BIN-RX: true when it is down; this call releases it, so it forces
  // exactly one CRC failure of a received file.
  virtual bool TakeErrBinRx() = 0;
};

// The program's sounds (its sound queue).
class IPeerSounds {
 public:
  virtual ~IPeerSounds() = default;
  virtual void PlayWave(int event) = 0;
};

// Terminal-mode lines of the modem (before host mode).
// The received data mode has one owner, the connection (TConState); the
// modem session and the file transfer ask it and tell it.
class IDataModeOwner {
 public:
  virtual TDataMode DataMode() const = 0;
  virtual void SetDataMode(TDataMode mode) = 0;

 protected:
  ~IDataModeOwner() = default;
};

// A data mode held by itself, for a part that has no connection to ask.
class TDataModeHolder final : public IDataModeOwner {
 public:
  TDataMode DataMode() const override { return mode_; }
  void SetDataMode(TDataMode mode) override { mode_ = mode; }

 private:
  TDataMode mode_ = dmNone;
};

class IPeerTerminal {
 public:
  virtual ~IPeerTerminal() = default;
  // The modem identification collects terminal lines while this is set.
  virtual bool RecKvxAns() const = 0;
  virtual void AddKvxAnswer(const QByteArray& line) = 0;
  // Terminal lines are not shown.
  virtual bool HideKvxAns() const = 0;
};

class IPeerNotices {
 public:
  virtual ~IPeerNotices() = default;
  virtual void ShowSmartConMsg(const QString& message, const QString& call, const QString& qrg) = 0;
  virtual void ShowUserInfo(const QString& text, THmGlow glow) = 0;
  virtual void HideUserInfo() = 0;
  // Message dialog: Yes / No.
  virtual bool MsgConfirm(const QString& text) = 0;
  virtual void MsgInfo(const QString& text) = 0;
};

// The call controls as the window shows them, worked out from the
// connection state at every change of step.
struct TCallControls {
  bool hisCallPanelVisible = false;  // mpnlHisCall
  bool hisCallEditVisible = false;   // aedtHisCall
  bool callVisible = false;          // CONNECT STATION
  bool mirbakConVisible = false;     // mpnlMirbakCon "MIRBAK CONNECTED"
  bool mirbakConRed = false;         // red while connected, else white
  bool discVisible = false;          // DISCONNECT (brought to the front)
  bool sendFileVisible = false;      // SEND FILE
  bool chovEnabled = false;          // CHOV
  bool alePanelsVisible = false;     // ALE mode, scan, sound, linked panels
  // REMOTE and SCAN stay hidden: no radio-control port is ever open.
  bool operator==(const TCallControls&) const = default;
};

class IPeerCallControls {
 public:
  virtual ~IPeerCallControls() = default;
  virtual void ShowCallControls(const TCallControls& controls) = 0;
  // Caption of the his-call panel.
  virtual void SetHisCallCaption(const QString& text) = 0;
  // Progress bar back to its idle glow; with `position` also to 0.
  virtual void ResetProgress(bool position) = 0;
  // The state changed: the status display owes a redraw.
  virtual void StatusChanged() = 0;
  // The his-call edit shows the text the connection holds (the operator's
  // edits reach the connection from the window: TConState::HisCallEdited).
  virtual void SetHisCallText(const QString& text) = 0;
};

// The macro text files of the program folder (welcome.txt, goodbye.txt).
class IPeerMacros {
 public:
  virtual ~IPeerMacros() = default;
  virtual bool MacroFileExists(const QString& fileName) const = 0;
  // Expands the file's macros and queues every line as data; a missing or
  // unreadable file sends nothing.
  virtual void SendMacroFile(const QString& fileName) = 0;
};

// The file transfer's part of receiving and of the modem's echo.  Until a
// transfer is built, TPeerNoTransfer stands in: file lines stay text.
class IPeerFileTransfer {
 public:
  virtual ~IPeerFileTransfer() = default;
  // A received line beginning with "##bin##" / "##end##".
  virtual void OnRxBinHeader(const QByteArray& line) = 0;
  virtual void OnRxBinEnd(const QByteArray& line) = 0;
  // One byte received in dmBinRx; may append to the display text and may
  // switch the data mode back to dmNormal at the file's last byte.
  virtual void OnRxBinByte(char byte, QByteArray& display) = 0;
  // After a received chunk: the file bytes collected from it are written.
  virtual void FlushRxBin() = 0;
  // A received CR that ends a file: true when it is not to be shown (this
  // clears the receive hide flags).
  virtual bool HideRxCr() = 0;
  // One echoed byte in dmBinTx; may switch the data mode.
  virtual void OnTxBinByte(char byte, QByteArray& display) = 0;
  // A file of ours is being counted from the echo.  Sending and receiving
  // keep separate state: while this holds, echoed bytes are file bytes
  // whatever the received data mode is.
  virtual bool TxRunning() const { return false; }
  // After an echoed chunk: the sender's progress is brought up to date.
  virtual void FlushTxBin() {}
  // A complete echoed line in dmNormal.
  virtual void OnTxLine(const QByteArray& line) = 0;
  // An echoed CR that ends a file: true when it is not to be shown.
  virtual bool HideTxCr() = 0;
  // Received chat data stops the transfer speed timer.
  virtual void StopSpeedTimer() = 0;
  // Logs the result of a transfer that is running.
  virtual void LogTransferResult() = 0;
  // Connection reset: capture file closed, counters and hide flags cleared.
  virtual void ResetTransfer() = 0;
  // The link has ended under a file being received (an ALE unlink): the
  // receive ends here with its result line, its capture file closed and
  // the speed timer stopped; what arrives later is text again.
  virtual void EndReceive() = 0;
};

class TPeerNoTransfer final : public IPeerFileTransfer {
 public:
  void OnRxBinHeader(const QByteArray&) override {}
  void OnRxBinEnd(const QByteArray&) override {}
  void OnRxBinByte(char, QByteArray&) override {}
  void FlushRxBin() override {}
  bool HideRxCr() override { return false; }
  void OnTxBinByte(char, QByteArray&) override {}
  void OnTxLine(const QByteArray&) override {}
  bool HideTxCr() override { return false; }
  void StopSpeedTimer() override {}
  void LogTransferResult() override {}
  void ResetTransfer() override {}
  void EndReceive() override {}
};

class IPeerClock {
 public:
  virtual ~IPeerClock() = default;
  virtual QDateTime Now() const = 0;
};

// Everything outward, handed over as one bundle.
struct TPeerPorts {
  IPeerModem& modem;
  IPeerDevice& device;
  IPeerLog& log;
  IPeerViews& views;
  IPeerTerminal& terminal;
  IPeerNotices& notices;
  IPeerCallControls& controls;
  IPeerMacros& macros;
  IPeerFileTransfer& transfer;
  IPeerClock& clock;
  IPeerSwitches& switches;
  IPeerSounds& sounds;
};

// The product as the handshake and footer lines name it.
struct TPeerIdentity {
  QString prgName = QStringLiteral("Brenmoravik");
  QString fileVersion = QStringLiteral("1.4.0.0");
  // Version text of the lines: the file version with the release mark.
  QString VersionText() const { return fileVersion + QStringLiteral("_RC3"); }
};

}  // namespace peer
