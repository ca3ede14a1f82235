#pragma once
// The LAN side of the modem link: a telnet client on a TCP socket.  The
// telnet protocol itself is libtelnet's: 0xFF is doubled on sending, option
// negotiation is answered (terminal type "dumb", every other option
// refused) and commands and sub-negotiations are removed from the received
// stream, also when they are split over several reads.  What remains is the
// modem's byte stream, delivered through `received`.

#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpSocket;
struct telnet_t;
union telnet_event_t;

class TKvxTelnet : public QObject {
  Q_OBJECT
 public:
  static constexpr int kConnectTimeoutMs = 10000;

  explicit TKvxTelnet(QObject* parent = nullptr);
  ~TKvxTelnet() override;

  // Connects and returns once the connection stands, failed, or the time
  // is up.  Events keep running meanwhile (a nested event loop), so the
  // window never freezes.  On failure ErrorText() holds the socket's text.
  bool Connect(const QString& host, quint16 port, int timeoutMs = kConnectTimeoutMs);
  void Disconnect();
  bool IsConnected() const;
  // Sends data bytes (0xFF doubled on the wire); false when not connected
  // or the socket refused them (the connection is then dropped).
  bool Write(const QByteArray& data);
  QString ErrorText() const { return strError; }
  QString Host() const { return strHost; }
  quint16 Port() const { return wPort; }

 Q_SIGNALS:
  void received(const QByteArray& bytes);
  void connected();
  void disconnected();
  // A protocol problem reported by the telnet layer (for the advanced log).
  void protocolWarning(const QString& text);

 private:
  static void EventThunk(telnet_t* t, telnet_event_t* ev, void* user);
  void OnEvent(telnet_event_t* ev);
  void ResetProtocol();
  void ReadAvailable();

  QTcpSocket* socket;
  telnet_t* telnet = nullptr;
  QByteArray astrRxData;  // data of the chunk being parsed
  QString strError;
  QString strHost;
  quint16 wPort = 0;
  bool bolConnecting = false;
  bool bolWriteFailed = false;
};
