#pragma once
// The serial side of the modem link: one serial device (a path such as
// /dev/ttyUSB0 or a pseudo-terminal), 8N1, software handshake in terminal
// mode and none in host mode.  Received chunks leave through `received`
// exactly as they came; the owner decides which thread of control handles
// them (the main window queues them).

#include <QByteArray>
#include <QObject>
#include <QString>

class QSerialPort;

class TKvxSerial : public QObject {
  Q_OBJECT
 public:
  explicit TKvxSerial(QObject* parent = nullptr);
  ~TKvxSerial() override;

  // Settings used by the next Open (and, for the handshake, by an open port).
  void SetPortName(const QString& devicePath) { strPortName = devicePath; }
  QString PortName() const { return strPortName; }
  void SetBaudRate(qint32 baud) { intBaud = baud; }
  void SetSoftwareHandshake(bool on);

  // Opens the device (closing it first when open).  On failure the port
  // stays closed and ErrorText() tells why.
  bool Open();
  void Close();
  bool IsOpen() const;
  // Hands the bytes to the port; false when the port is closed or refused
  // them.
  bool Write(const QByteArray& data);
  QString ErrorText() const { return strError; }

 Q_SIGNALS:
  void received(const QByteArray& bytes);
  // The device went away while open (unplugged, hung up); the port is closed.
  void lost(const QString& reason);

 private:
  void ReadAvailable();
  QSerialPort* port;
  QString strPortName;
  QString strError;
  qint32 intBaud = 38400;
  bool bolSoftHs = true;
};
