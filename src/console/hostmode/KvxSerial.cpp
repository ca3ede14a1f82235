#include "console/hostmode/KvxSerial.h"

#include <QSerialPort>

TKvxSerial::TKvxSerial(QObject* parent) : QObject(parent), port(new QSerialPort(this)) {
  connect(port, &QSerialPort::readyRead, this, [this] { ReadAvailable(); });
  connect(port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
    if ((e != QSerialPort::ResourceError && e != QSerialPort::ReadError) || !port->isOpen()) return;
    // The device vanished or hung up under an open port (reads end without
    // data, again and again): close it, so the program sees a closed link
    // instead of spinning on a dead device.
    const QString reason = port->errorString();
    port->close();
    Q_EMIT lost(reason);
  });
}

TKvxSerial::~TKvxSerial() = default;

void TKvxSerial::SetSoftwareHandshake(bool on) {
  bolSoftHs = on;
  if (port->isOpen()) port->setFlowControl(on ? QSerialPort::SoftwareControl : QSerialPort::NoFlowControl);
}

bool TKvxSerial::Open() {
  if (port->isOpen()) port->close();
  strError.clear();
  port->setPortName(strPortName);
  port->setBaudRate(intBaud);
  port->setDataBits(QSerialPort::Data8);
  port->setParity(QSerialPort::NoParity);
  port->setStopBits(QSerialPort::OneStop);
  port->setFlowControl(bolSoftHs ? QSerialPort::SoftwareControl : QSerialPort::NoFlowControl);
  if (strPortName.isEmpty()) {
    strError = QStringLiteral("No device given");
    return false;
  }
  if (!port->open(QIODevice::ReadWrite)) {
    strError = port->errorString();
    port->clearError();
    return false;
  }
  // A device that takes the open but refuses the line settings is no use.
  if (port->baudRate() != intBaud && !port->setBaudRate(intBaud)) {
    strError = port->errorString();
    port->close();
    return false;
  }
  return true;
}

void TKvxSerial::Close() {
  if (port->isOpen()) port->close();
}

bool TKvxSerial::IsOpen() const { return port->isOpen(); }

bool TKvxSerial::Write(const QByteArray& data) {
  if (!port->isOpen()) return false;
  if (port->write(data) != data.size()) return false;
  // Out now rather than on the next pass of the event loop (one wake-up
  // less per frame).
  port->flush();
  return true;
}

void TKvxSerial::ReadAvailable() {
  const QByteArray bytes = port->readAll();
  if (!bytes.isEmpty()) Q_EMIT received(bytes);
}
