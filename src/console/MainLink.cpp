// The modem link of the main window: a serial device or a telnet
// connection, chosen by the settings (DeviceData.ComLan).
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include "console/Forms.h"
#include "console/Main.h"
#include "console/hostmode/KvxSerial.h"
#include "console/hostmode/KvxTelnet.h"
#include "foundation/MyTools.h"
#include "platform/Cp1252.h"

namespace {
QString ModemTypText(const TDeviceData& d) { return QString::fromLatin1(d.astrModemTyp); }
}  // namespace

// Both transports are always created and parented to the window. DeviceData.ComLan picks which one
// is used, and each receive handler drops bytes from the other one.
void TfrmMain::CreateLink() {
  comKvx = new TKvxSerial(this);
  telKvx = new TKvxTelnet(this);
  // Received bytes go to the dispatcher through the event queue, so a wait
  // or a modal box inside the dispatcher never stops reception.
  connect(comKvx, &TKvxSerial::received, this,
          [this](const QByteArray& bytes) { comKvxReceiveCallBack(bytes); }, Qt::QueuedConnection);
  // A lost COM port is only logged, and only when the advanced log is on.
  connect(comKvx, &TKvxSerial::lost, this, [this](const QString& reason) {
    AddAdvLogError(QStringLiteral("COM port %1 lost: %2").arg(comKvx->PortName(), reason));
  });
  connect(telKvx, &TKvxTelnet::received, this,
          [this](const QByteArray& bytes) { telKvxDataAvailable(bytes); }, Qt::QueuedConnection);
  // These are direct connections: the connect and disconnect notes are logged as soon as the
  // signal fires, unlike the queued received data.
  connect(telKvx, &TKvxTelnet::connected, this, [this] { telKvxConnected(); });
  connect(telKvx, &TKvxTelnet::disconnected, this, [this] { telKvxDisconnected(); });
  connect(telKvx, &TKvxTelnet::protocolWarning, this, [this](const QString& text) { AddAdvLogError(text); });
}

// An explicit device setting wins. Otherwise the 1-based port number becomes a ttyS index, so
// intKvxPort 1 gives /dev/ttyS0 and 3 gives /dev/ttyS2.
QString TfrmMain::KvxDevicePath() const {
  const QString device = Settings.strKvxDevice.trimmed();
  if (!device.isEmpty()) return device;
  return QStringLiteral("/dev/ttyS%1").arg(Settings.intKvxPort - 1);
}

// For LAN this is the trimmed host and the port joined by a colon. COM and clNil both give the
// serial port name.
QString TfrmMain::LinkName() const {
  if (DeviceData.ComLan == clLan)
    return QStringLiteral("%1:%2").arg(Settings.strKvxIp.trimmed()).arg(Settings.intKvxIpPort);
  return comKvx->PortName();
}

// Failures are only logged, never returned, so callers test ComLanOpen afterwards.
void TfrmMain::OpenComLan() {
  switch (DeviceData.ComLan) {
    case clNil:
      ShowErrorBox(QStringLiteral("Program error, device ComLan not defined!!!"));
      return;
    case clCom:
      AddLogInfo(QStringLiteral("Open %1 control COM port... (%2 / %3)")
                     .arg(ModemTypText(DeviceData), comKvx->PortName())
                     .arg(comKvx->BaudRate()));
      if (!comKvx->Open()) {
        AddLogError(QStringLiteral("%1 COM ERROR: %2 with %3 baud unavailable or in use by another application!")
                        .arg(ModemTypText(DeviceData), comKvx->PortName())
                        .arg(comKvx->BaudRate()));
        AddAdvLogError(QStringLiteral("COM port %1: %2").arg(comKvx->PortName(), comKvx->ErrorText()));
      }
      return;
    case clLan: {
      // A connection that is still up is dropped and given one second before the new connect
      // starts.
      if (telKvx->IsConnected()) {
        telKvx->Disconnect();
        WaitMs(1000);
      }
      const QString host = Settings.strKvxIp.trimmed();
      const int port = Settings.intKvxIpPort;
      AddLogInfo(QStringLiteral("Open %1 control LAN port... (%2 / %3)").arg(ModemTypText(DeviceData), host).arg(port));
      if (!telKvx->Connect(host, static_cast<quint16>(port)))
        AddLogError(QStringLiteral("%1 LAN ERROR: \"%2\" with port %3 unavailable or in use by another application!")
                        .arg(telKvx->ErrorText(), host)
                        .arg(port));
      return;
    }
  }
}

void TfrmMain::CloseComLan() {
  switch (DeviceData.ComLan) {
    case clNil:
      ShowErrorBox(QStringLiteral("Program error, device ComLan not defined!!!"));
      return;
    case clCom:
      comKvx->Close();
      return;
    case clLan:
      // A std::exception from Disconnect becomes a log line, so closing does not throw it on to
      // the caller.
      try {
        telKvx->Disconnect();
      } catch (const std::exception&) {
        AddLogError(QStringLiteral("LAN ERROR: Exception @ CloseComLan"));
      }
      return;
  }
}

// This is false before CreateLink has run (comKvx still null) and always false for clNil.
bool TfrmMain::ComLanOpen() const {
  if (comKvx == nullptr) return false;
  switch (DeviceData.ComLan) {
    case clCom:
      return comKvx->IsOpen();
    case clLan:
      return telKvx->IsConnected();
    case clNil:
      break;
  }
  return false;
}

void TfrmMain::AddV24HexLine(const QString& description, const QByteArray& bytes) {
  // The hex text is built only while the host-mode log is on.
  if (hm.proto.log.HmOn()) AddHmLogMainInfoPrg(description, QString::fromLatin1(AnsiToHex(bytes)));
}

// intTxBytes counts every byte handed in, even when the link is closed or ComLan is clNil and
// nothing is written.
void TfrmMain::SendComLan(const QByteArray& astrData) {
  AddV24HexLine(QStringLiteral("V24-HEX to modem"), astrData);
  DeviceData.intTxBytes += astrData.size();
  switch (DeviceData.ComLan) {
    case clCom:
      if (comKvx->IsOpen()) comKvx->Write(astrData);
      break;
    case clLan:
      // A failed write drops the connection without a message; the answer
      // watchdog notices the lost link.
      if (telKvx->IsConnected()) telKvx->Write(astrData);
      break;
    case clNil:
      break;
  }
}

// The text is converted to CP1252 bytes, and then there is a 100 ms pause before the next send.
void TfrmMain::SendKvxStrWait(const QString& text) {
  SendComLan(platform::ToCp1252(text));
  WaitMs(100);
}

// The command is framed with a leading ESC and a trailing CR. For example, the bytes ABC go out as
// ESC, ABC, CR.
void TfrmMain::SendKvxCmdWait(const QByteArray& command) {
  SendComLan('\x1b' + command + '\r');
  WaitMs(100);
}

void TfrmMain::telKvxConnected() { AddAdvLogOk(QStringLiteral("LAN Connected...")); }

void TfrmMain::telKvxDisconnected() { AddAdvLogOk(QStringLiteral("LAN Disonnected...")); }

// An exception from DoModemRx is caught here, so it never leaves through the queued signal
// delivery; on LAN it always reaches the main log.
void TfrmMain::telKvxDataAvailable(const QByteArray& bytes) {
  // Data of a connection left over while the access is COM is not ours.
  if (DeviceData.ComLan != clLan) return;
  try {
    DoModemRx(bytes);
  } catch (const std::exception& e) {
    AddLogError(QString::fromLocal8Bit(e.what()));
  }
}

// On COM the same exception is logged only when the advanced log is on.
void TfrmMain::comKvxReceiveCallBack(const QByteArray& bytes) {
  if (DeviceData.ComLan != clCom) return;
  try {
    DoModemRx(bytes);
  } catch (const std::exception& e) {
    AddAdvLogError(QString::fromLocal8Bit(e.what()));
  }
}
