#pragma once
// One interface for the modem link, whatever carries it: a serial device or
// a telnet connection over the LAN.  What a link needs to open travels in a
// plain value, built from the settings when the link opens; the transports
// behind the interface are created in one place (CreateKvxLink), so the rest
// of the program never asks which kind it talks to.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QObject;

enum class TLinkKind { Serial, Lan };

struct TLinkConfig {
  TLinkKind kind = TLinkKind::Serial;
  QString devicePath;             // serial: the device (/dev/ttyUSB0, a pty)
  qint32 baud = 38400;            // serial; also shown with a LAN link
  bool softwareHandshake = true;  // serial: XON/XOFF in terminal mode
  QString host;                   // LAN
  quint16 port = 3000;            // LAN
  // Only the serial line has a handshake to switch; it is switched by
  // opening the port again.
  bool HasHandshake() const { return kind == TLinkKind::Serial; }
  // The link as messages name it: the device path, or host:port.
  QString Name() const;
};

class IKvxLink {
 public:
  virtual ~IKvxLink() = default;

  virtual TLinkKind Kind() const = 0;
  // Opens with `config`; an open link is closed first.  False when it did
  // not open; the link stays closed and ErrorText() tells why.
  virtual bool Open(const TLinkConfig& config) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Hands the bytes to the link; false when closed or refused.
  virtual bool Send(const QByteArray& data) = 0;
  virtual QString ErrorText() const = 0;

  // ---- what the open is written to the log as ----
  // A reopen of an open link first closes it and pauses this long (ms).
  virtual int ReopenPauseMs() const = 0;
  // Info line before the open, Error line when it failed, and the
  // advanced-log detail of the failure (empty: none).
  virtual QString OpeningText(const QString& modemTyp, const TLinkConfig& config) const = 0;
  virtual QString FailureText(const QString& modemTyp, const TLinkConfig& config) const = 0;
  virtual QString FailureDetail(const TLinkConfig& config) const = 0;

  // ---- notifications (set by the owner) ----
  std::function<void(const QByteArray&)> OnReceived;  // every chunk as it came
  // The texts are the advanced log's: Ok lines for opened and closed,
  // an Error line for a fault (a vanished device, a telnet protocol error).
  std::function<void(const QString&)> OnOpened;
  std::function<void(const QString&)> OnClosed;
  std::function<void(const QString&)> OnError;
};

// Creates the transport of `kind`.  Received chunks reach OnReceived
// through the event queue, so a wait or a modal box inside the receiver
// never stops reception.
std::unique_ptr<IKvxLink> CreateKvxLink(TLinkKind kind, QObject* parent = nullptr);
