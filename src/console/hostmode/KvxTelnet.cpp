#include "console/hostmode/KvxTelnet.h"

#include <QEventLoop>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <libtelnet.h>

namespace {
// The terminal type is offered, and binary transmission is taken both ways
// when the server offers it: host-mode frames are binary, and a serial
// server left in text mode may drop the NUL after a CR we send or put one
// after a CR the modem sends.  Nothing is asked for first (a server that
// speaks no telnet would pass the request on to the modem as bytes);
// anything else the server asks for is refused by libtelnet (WONT / DONT).
const telnet_telopt_t kTelopts[] = {
    {TELNET_TELOPT_TTYPE, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};
}  // namespace

TKvxTelnet::TKvxTelnet(QObject* parent) : QObject(parent), socket(new QTcpSocket(this)) {
  connect(socket, &QTcpSocket::readyRead, this, [this] { ReadAvailable(); });
  connect(socket, &QTcpSocket::connected, this, [this] {
    if (!bolConnecting) Q_EMIT connected();
  });
  connect(socket, &QTcpSocket::disconnected, this, [this] { Q_EMIT disconnected(); });
}

TKvxTelnet::~TKvxTelnet() {
  socket->disconnect(this);
  socket->abort();
  if (telnet != nullptr) telnet_free(telnet);
}

void TKvxTelnet::ResetProtocol() {
  if (telnet != nullptr) telnet_free(telnet);
  telnet = telnet_init(kTelopts, &TKvxTelnet::EventThunk, 0, this);
  astrRxData.clear();
}

bool TKvxTelnet::Connect(const QString& host, quint16 port, int timeoutMs) {
  strError.clear();
  strHost = host;
  wPort = port;
  if (socket->state() != QAbstractSocket::UnconnectedState) socket->abort();
  ResetProtocol();
  bolWriteFailed = false;
  bolConnecting = true;
  QPointer<TKvxTelnet> self(this);
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  bool timedOut = false;
  QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
    timedOut = true;
    loop.quit();
  });
  QObject::connect(socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
  QObject::connect(socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
  QObject::connect(socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
  socket->connectToHost(host, port);
  if (socket->state() != QAbstractSocket::ConnectedState &&
      socket->state() != QAbstractSocket::UnconnectedState) {
    timer.start(timeoutMs);
    loop.exec();
  }
  if (self == nullptr) return false;  // destroyed while waiting
  bolConnecting = false;
  if (socket->state() == QAbstractSocket::ConnectedState) {
    // Small frames leave at once: without this, a write that follows a
    // frame still unacknowledged by the peer waits for that acknowledgement
    // and the gaps between terminal commands shrink on the wire.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    Q_EMIT connected();
    return true;
  }
  strError = timedOut ? QStringLiteral("Connection timed out") : socket->errorString();
  socket->abort();
  return false;
}

void TKvxTelnet::Disconnect() {
  if (socket->state() == QAbstractSocket::UnconnectedState) return;
  socket->disconnectFromHost();
  // A peer that does not take the close at once must not keep the link
  // half-open: drop it.
  if (socket->state() != QAbstractSocket::UnconnectedState) socket->abort();
}

bool TKvxTelnet::IsConnected() const { return socket->state() == QAbstractSocket::ConnectedState; }

bool TKvxTelnet::Write(const QByteArray& data) {
  if (!IsConnected() || telnet == nullptr) return false;
  bolWriteFailed = false;
  telnet_send(telnet, data.constData(), static_cast<size_t>(data.size()));
  if (bolWriteFailed) {
    socket->abort();
    return false;
  }
  // Out now rather than on the next pass of the event loop: a frame costs
  // one wake-up less, which counts while polling fast.
  socket->flush();
  return true;
}

void TKvxTelnet::ReadAvailable() {
  const QByteArray chunk = socket->readAll();
  if (chunk.isEmpty() || telnet == nullptr) return;
  astrRxData.clear();
  telnet_recv(telnet, chunk.constData(), static_cast<size_t>(chunk.size()));
  if (astrRxData.isEmpty()) return;  // only protocol bytes in this chunk
  const QByteArray data = astrRxData;
  astrRxData.clear();
  Q_EMIT received(data);
}

void TKvxTelnet::EventThunk(telnet_t*, telnet_event_t* ev, void* user) {
  static_cast<TKvxTelnet*>(user)->OnEvent(ev);
}

void TKvxTelnet::OnEvent(telnet_event_t* ev) {
  switch (ev->type) {
    case TELNET_EV_DATA:
      astrRxData.append(ev->data.buffer, static_cast<qsizetype>(ev->data.size));
      break;
    case TELNET_EV_SEND: {
      const auto size = static_cast<qint64>(ev->data.size);
      if (socket->write(ev->data.buffer, size) != size) bolWriteFailed = true;
      break;
    }
    case TELNET_EV_TTYPE:
      if (ev->ttype.cmd == TELNET_TTYPE_SEND) telnet_ttype_is(telnet, "dumb");
      break;
    case TELNET_EV_WARNING:
    case TELNET_EV_ERROR:
      Q_EMIT protocolWarning(QStringLiteral("Telnet: %1").arg(QString::fromLocal8Bit(ev->error.msg)));
      break;
    default:
      break;  // negotiation is answered by libtelnet from the option table
  }
}
