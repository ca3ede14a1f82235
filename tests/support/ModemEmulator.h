#pragma once
// An in-process stand-in for the modem, for tests.  It listens either on a
// pseudo-terminal (the program opens its slave path as a serial device; the
// emulator keeps its own end open across the program's close and reopen)
// or on a loopback TCP port with telnet semantics (it negotiates options,
// doubles 0xFF in what it sends and removes telnet commands from what it
// receives).
//
// Or, in process, on a link of its own that the program's link factory hands
// out (the memory transport): no device, no socket; its time stamps and
// delays then run on the clock set with UseClock (a virtual one in tests),
// and bytes travel each way on a timer of that clock, never inside the
// sender's call.
//
// In terminal mode it reads commands framed as ESC <command> CR and answers
// each with a "cmd: " prompt line; "VER ##" and "SYS SERN" are answered from
// `identity`.  Modes: normal, silent (records, never answers), KISS (deaf
// until C0 FF C0) and host mode (entered with "JHOST4" or left over from an
// earlier run).  Everything received is recorded with a time stamp.
//
// In host mode the bytes go to the host-mode modem core (Host()), which
// checks every frame strictly, answers it and can inject faults; the
// frames it accepts are recorded as Frame events.  Once it has executed
// "JHOST0" the modem is in terminal mode again, and the rest of the chunk
// is read as terminal text.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "console/hostmode/KvxLink.h"
#include "foundation/ViewTimer.h"

#include "support/HostModeModemCore.h"
#include "support/RemoteStation.h"

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;
struct telnet_t;
union telnet_event_t;

// One host-mode frame from the program, unstuffed.
struct EmuHmFrame {
  std::uint8_t channel = 0;
  std::uint8_t code = 0;  // bit 0 command, bit 6 first frame, bit 7 sequence
  QByteArray data;
  bool crcOk = false;
  bool IsCommand() const { return (code & 0x01) != 0; }
};

// Finds and unstuffs host-mode frames in a byte stream (header AA AA,
// channel, code, length - 1, data, CRC low byte first; 0xAA stuffed as
// AA 00 after the header).
class EmuHmFrameReader {
 public:
  // Feeds one byte; returns true when it completed a frame (see Frame()).
  bool Feed(std::uint8_t b);
  const EmuHmFrame& Frame() const { return frame_; }
  // Inside a frame (header seen, frame not complete).
  bool InFrame() const { return inFrame_; }
  void Reset();

 private:
  bool inFrame_ = false;
  bool lastWasAa_ = false;
  QByteArray body_;  // unstuffed bytes after the header
  EmuHmFrame frame_;
};

class ModemEmulator : public QObject {
  Q_OBJECT
 public:
  enum class Transport { Pty, Tcp, Memory };
  enum class Mode { Normal, Silent, Kiss, HostMode };
  enum class EventKind { Command, Frame, KissExit, HostModeEntered, TerminalModeEntered, Connected, Disconnected };
  struct Event {
    qint64 ms = 0;  // since the emulator was created
    EventKind kind = EventKind::Command;
    QByteArray data;  // command text, or frame data
    std::uint8_t channel = 0;
    std::uint8_t code = 0;
  };
  struct Identity {
    QByteArray model = "B";  // letter of the model table
    QByteArray firmware = "3.21";
    QByteArray bios = "1.05";
    QByteArray attributes = "AP";
    QByteArray serial = "0012345";
    QByteArray ale;  // field 6; empty: no ALE support
  };

  explicit ModemEmulator(Transport transport, QObject* parent = nullptr);
  ~ModemEmulator() override;

  bool Start();
  // The emulator's clock: its timers, the time now (ms) and how a wait lets
  // time pass.  Without it: the event loop and the system clock.
  void UseClock(TTimerSource timers, std::function<qint64()> nowMs, std::function<void(int ms)> advance);
  // Memory transport: a link into this modem of the kind asked for (the
  // program's link factory).  A LAN link connects and disconnects as a
  // client of the TCP transport does; a serial one as the pseudo-terminal.
  std::unique_ptr<IKvxLink> CreateLink(TLinkKind kind);
  QString ErrorText() const { return error_; }
  Transport transport() const { return transport_; }
  QString DevicePath() const { return devicePath_; }  // pseudo-terminal
  quint16 Port() const;                                // TCP
  // Switches the modem off: the device disappears / the port stops
  // listening and the connection is dropped.
  void PowerOff();
  // TCP and memory: closes the current connection (the server keeps
  // listening).
  void DropClient();
  bool ClientConnected() const;
  // TCP: the connection sends small writes at once (no-delay option set);
  // a memory link always does.
  bool ClientLowDelay() const;

  // ---- behaviour ----
  // Host mode set here is a modem left in host mode by an earlier run.
  void SetMode(Mode mode);
  Mode mode() const { return mode_; }
  // The host-mode half: what it serves, its faults and what it saw.
  HostModeModemCore& Host() { return host_; }
  // The station at the other end of the radio link, created on first use
  // (until then data frames are echoed at once and nothing answers calls).
  // Its reports are delayed by `remote.reportDelayMs` on a timer.
  RemoteStation& Remote();
  Identity identity;
  // Raw answer bytes used instead of the generated ones.
  std::optional<QByteArray> verAnswer;
  std::optional<QByteArray> sernAnswer;
  // When this command arrives the modem is switched off (after recording).
  std::optional<QByteArray> powerOffOnCommand;
  // TCP: before each answer, telnet commands split over several writes.
  bool noisyTelnet = false;
  // ALE: a modem with ALE support (identity.ale set) takes the setup's
  // command lines ("ale ..." and "trx ...") and records them in AleLines().
  // When this is set, "ale sap" stores the setup under this id: field 6
  // becomes "V:" and the id in four hex digits, and the next "ale sap"
  // hands out the id after it.
  std::optional<quint16> aleSetupIdOnSap;
  QList<Event> AleLines() const { return aleLines_; }
  // Test transmission: the mode keyed with "U n" (0: not transmitting;
  // "DD" ends it) and the levels last set with "FSKA n" and "PSKA n".
  int txMode = 0;
  int fskaLevel = 0;
  int pskaLevel = 0;

  // ---- sending ----
  void SendData(const QByteArray& data);  // telnet-escaped on TCP
  void SendWire(const QByteArray& raw, int delayMs = 0);  // exactly these bytes

  // ---- records ----
  QList<Event> Events() const { return events_; }
  QList<Event> EventsOf(EventKind kind) const;
  QList<QByteArray> Commands() const;
  QByteArray Received() const { return received_; }  // data after telnet decoding
  QByteArray Wire() const { return wire_; }          // bytes as they came on the wire
  QByteArray TerminalType() const { return terminalType_; }
  // Also the far end's records.
  void ClearRecords();
  bool WaitForCommand(const QByteArray& command, int timeoutMs);
  bool WaitForEvent(EventKind kind, int timeoutMs);
  bool WaitForReceived(qsizetype bytes, int timeoutMs);

 Q_SIGNALS:
  void recorded();

 protected:
  // A terminal-mode command (ESC command CR) of a modem that answers.
  virtual void OnTerminalCommand(const QByteArray& command);
  // Bytes received while in host mode.  Returns how many of them were
  // host-mode bytes: when the modem leaves host mode within the chunk, the
  // rest is read as terminal text.  The default hands them to Host().
  virtual qsizetype OnHostModeBytes(const QByteArray& bytes);
  // Sends an answer line in terminal mode (with the telnet noise if set).
  void Answer(const QByteArray& bytes);
  void Record(EventKind kind, const QByteArray& data = {}, std::uint8_t channel = 0, std::uint8_t code = 0);
  void EnterTerminalMode();

 private:
  class MemoryEnd;
  friend class MemoryEnd;
  // Runs `action` after `ms` on the emulator's clock.
  void Schedule(int ms, std::function<void()> action);
  qint64 NowMs() const;
  bool WaitUntil(const std::function<bool()>& done, int timeoutMs);
  // Memory transport: the program's bytes, handed over on a timer.
  void FromMemoryLink(const QByteArray& bytes);
  void DetachMemoryLink(MemoryEnd* link);
  bool StartPty();
  bool StartTcp();
  void ReadPty();
  void OnNewConnection();
  void ReadSocket();
  void ProcessData(const QByteArray& data);
  void ProcessTerminalByte(std::uint8_t b);
  void WriteWire(const QByteArray& raw);
  void FlushOutQueue();
  static void TelnetThunk(telnet_t* t, telnet_event_t* ev, void* user);
  void OnTelnetEvent(telnet_event_t* ev);
  void RecordHostFrames();

  Transport transport_;
  Mode mode_ = Mode::Normal;
  QString error_;
  QElapsedTimer clock_;
  // Pseudo-terminal.
  int master_ = -1;
  int slave_ = -1;
  QString devicePath_;
  QSocketNotifier* notifier_ = nullptr;
  // TCP.
  QTcpServer* server_ = nullptr;
  QTcpSocket* client_ = nullptr;
  telnet_t* telnet_ = nullptr;
  QByteArray telnetData_;
  // Outgoing bytes, in order, each after its delay.
  QList<QPair<QByteArray, int>> outQueue_;
  bool outWaiting_ = false;  // the head's delay runs
  int outGeneration_ = 0;    // a power-off cancels the delay that runs
  // The clock set with UseClock, and its timers in use.
  TTimerSource timers_;
  std::function<qint64()> nowMs_;
  std::function<void(int)> advance_;
  std::vector<std::unique_ptr<ITimer>> scheduled_;
  int firing_ = 0;
  // Memory transport.
  bool poweredOff_ = false;
  MemoryEnd* memLink_ = nullptr;
  QList<QByteArray> fromProgram_;
  QList<MemoryEnd*> droppedLinks_;  // dropped by the modem, not yet told
  // Reception.
  EmuHmFrameReader frames_;
  bool inCommand_ = false;
  QByteArray command_;
  QByteArray kissTail_;
  QList<Event> events_;
  QByteArray received_;
  QByteArray wire_;
  QByteArray terminalType_;
  QList<Event> aleLines_;
  // Host mode.
  HostModeModemCore host_;
  qsizetype hostFramesRecorded_ = 0;
  std::unique_ptr<RemoteStation> remote_;
};
