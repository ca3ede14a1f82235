#include "support/ModemEmulator.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <fcntl.h>
#include <libtelnet.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "foundation/MyCrc.h"
#include "platform/Platform.h"

// ---------------------------------------------------------------- frames

void EmuHmFrameReader::Reset() {
  inFrame_ = false;
  lastWasAa_ = false;
  body_.clear();
}

bool EmuHmFrameReader::Feed(std::uint8_t b) {
  if (!inFrame_) {
    if (lastWasAa_ && b == 0xAA) {
      inFrame_ = true;
      lastWasAa_ = false;
      body_.clear();
      return false;
    }
    lastWasAa_ = (b == 0xAA);
    return false;
  }
  if (lastWasAa_) {
    lastWasAa_ = false;
    if (b == 0x00) {
      body_.append('\xAA');
    } else if (b == 0xAA) {  // a new header: start over
      body_.clear();
      return false;
    } else {  // illegal stuffing: drop the frame
      Reset();
      return false;
    }
  } else if (b == 0xAA) {
    lastWasAa_ = true;
    return false;
  } else {
    body_.append(static_cast<char>(b));
  }
  if (body_.size() < 3) return false;
  const int dataLen = static_cast<std::uint8_t>(body_.at(2)) + 1;
  if (body_.size() < 3 + dataLen + 2) return false;
  frame_.channel = static_cast<std::uint8_t>(body_.at(0));
  frame_.code = static_cast<std::uint8_t>(body_.at(1));
  frame_.data = body_.mid(3, dataLen);
  const std::uint16_t crc = static_cast<std::uint16_t>(static_cast<std::uint8_t>(body_.at(3 + dataLen)) |
                                                       (static_cast<std::uint8_t>(body_.at(4 + dataLen)) << 8));
  frame_.crcOk = Crc16X25(body_.left(3 + dataLen)) == crc;
  inFrame_ = false;
  body_.clear();
  return true;
}

// ---------------------------------------------------------------- emulator

namespace {
const telnet_telopt_t kServerTelopts[] = {
    {TELNET_TELOPT_TTYPE, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_NAWS, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};
constexpr int kMaxCommand = 512;
}  // namespace

ModemEmulator::ModemEmulator(Transport transport, QObject* parent) : QObject(parent), transport_(transport) {
  clock_.start();
  // Answers are data like any other: telnet-escaped on TCP.
  host_.SetOutput([this](const QByteArray& bytes) { SendData(bytes); });
  outTimer_.setSingleShot(true);
  connect(&outTimer_, &QTimer::timeout, this, [this] { FlushOutQueue(); });
}

ModemEmulator::~ModemEmulator() {
  PowerOff();
}

bool ModemEmulator::Start() { return transport_ == Transport::Pty ? StartPty() : StartTcp(); }

bool ModemEmulator::StartPty() {
  if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
    error_ = QString::fromLocal8Bit(strerror(errno));
    return false;
  }
  // Raw line discipline from the start, so nothing is echoed or translated
  // before the program configures the port.
  termios tio{};
  tcgetattr(slave_, &tio);
  cfmakeraw(&tio);
  tcsetattr(slave_, TCSANOW, &tio);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  devicePath_ = QString::fromLocal8Bit(ttyname(slave_));
  notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { ReadPty(); });
  return true;
}

bool ModemEmulator::StartTcp() {
  server_ = new QTcpServer(this);
  connect(server_, &QTcpServer::newConnection, this, [this] { OnNewConnection(); });
  if (!server_->listen(QHostAddress::LocalHost, 0)) {
    error_ = server_->errorString();
    return false;
  }
  return true;
}

quint16 ModemEmulator::Port() const { return server_ != nullptr ? server_->serverPort() : 0; }

void ModemEmulator::PowerOff() {
  outTimer_.stop();
  outQueue_.clear();
  if (notifier_ != nullptr) {
    notifier_->setEnabled(false);
    notifier_->deleteLater();
    notifier_ = nullptr;
  }
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
  master_ = slave_ = -1;
  DropClient();
  if (server_ != nullptr) server_->close();
}

void ModemEmulator::DropClient() {
  if (client_ != nullptr) {
    client_->disconnect(this);
    client_->abort();
    client_->deleteLater();
    client_ = nullptr;
    Record(EventKind::Disconnected);
  }
  if (telnet_ != nullptr) {
    telnet_free(telnet_);
    telnet_ = nullptr;
  }
}

bool ModemEmulator::ClientConnected() const {
  return client_ != nullptr && client_->state() == QAbstractSocket::ConnectedState;
}

bool ModemEmulator::ClientLowDelay() const {
  return client_ != nullptr && client_->socketOption(QAbstractSocket::LowDelayOption).toInt() != 0;
}

void ModemEmulator::OnNewConnection() {
  while (QTcpSocket* next = server_->nextPendingConnection()) {
    DropClient();  // one connection at a time, as a modem has one port
    client_ = next;
    // A modem answers each poll at once; without this the second of two
    // small answers waits for the first one's acknowledgement.
    client_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    telnet_ = telnet_init(kServerTelopts, &ModemEmulator::TelnetThunk, 0, this);
    connect(client_, &QTcpSocket::readyRead, this, [this] { ReadSocket(); });
    connect(client_, &QTcpSocket::disconnected, this, [this] {
      if (client_ == nullptr) return;
      client_->deleteLater();
      client_ = nullptr;
      if (telnet_ != nullptr) telnet_free(telnet_);
      telnet_ = nullptr;
      Record(EventKind::Disconnected);
    });
    Record(EventKind::Connected);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_TTYPE);
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_NAWS);
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
  }
}

void ModemEmulator::ReadPty() {
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) return;  // EAGAIN; EIO cannot happen while we hold the slave
    const QByteArray chunk(buf, static_cast<qsizetype>(n));
    wire_ += chunk;
    ProcessData(chunk);
  }
}

void ModemEmulator::ReadSocket() {
  if (client_ == nullptr || telnet_ == nullptr) return;
  const QByteArray chunk = client_->readAll();
  wire_ += chunk;
  telnetData_.clear();
  telnet_recv(telnet_, chunk.constData(), static_cast<size_t>(chunk.size()));
  if (!telnetData_.isEmpty()) ProcessData(std::exchange(telnetData_, {}));
}

void ModemEmulator::TelnetThunk(telnet_t*, telnet_event_t* ev, void* user) {
  static_cast<ModemEmulator*>(user)->OnTelnetEvent(ev);
}

void ModemEmulator::OnTelnetEvent(telnet_event_t* ev) {
  switch (ev->type) {
    case TELNET_EV_DATA:
      telnetData_.append(ev->data.buffer, static_cast<qsizetype>(ev->data.size));
      break;
    case TELNET_EV_SEND:
      outQueue_.append({QByteArray(ev->data.buffer, static_cast<qsizetype>(ev->data.size)), 0});
      if (!outTimer_.isActive()) QTimer::singleShot(0, this, [this] { FlushOutQueue(); });
      break;
    case TELNET_EV_WILL:
      if (ev->neg.telopt == TELNET_TELOPT_TTYPE) telnet_ttype_send(telnet_);
      break;
    case TELNET_EV_TTYPE:
      if (ev->ttype.cmd == TELNET_TTYPE_IS) terminalType_ = QByteArray(ev->ttype.name);
      break;
    default:
      break;
  }
}

void ModemEmulator::SendData(const QByteArray& data) {
  if (transport_ == Transport::Tcp) {
    if (telnet_ != nullptr) telnet_send(telnet_, data.constData(), static_cast<size_t>(data.size()));
  } else {
    SendWire(data);
  }
}

void ModemEmulator::SendWire(const QByteArray& raw, int delayMs) {
  outQueue_.append({raw, delayMs});
  if (!outTimer_.isActive()) QTimer::singleShot(0, this, [this] { FlushOutQueue(); });
}

void ModemEmulator::FlushOutQueue() {
  while (!outQueue_.isEmpty()) {
    if (outTimer_.isActive()) return;
    auto& head = outQueue_.first();
    if (head.second > 0) {
      outTimer_.start(head.second);
      head.second = 0;
      return;
    }
    WriteWire(outQueue_.takeFirst().first);
  }
}

void ModemEmulator::WriteWire(const QByteArray& raw) {
  if (transport_ == Transport::Pty) {
    if (master_ < 0) return;
    qsizetype done = 0;
    for (int tries = 0; done < raw.size() && tries < 100; ++tries) {
      const ssize_t n = ::write(master_, raw.constData() + done, static_cast<size_t>(raw.size() - done));
      if (n > 0) done += n;
      else usleep(1000);  // the program has not read yet; try a little later
    }
  } else if (ClientConnected()) {
    client_->write(raw);
    client_->flush();
  }
}

void ModemEmulator::Answer(const QByteArray& bytes) {
  if (noisyTelnet && transport_ == Transport::Tcp) {
    // IAC NOP, a DO NAWS and a TTYPE SEND sub-negotiation, cut apart so that
    // the program has to join them across reads.
    SendWire(QByteArray("\xFF", 1), 2);
    SendWire(QByteArray("\xF1\xFF", 2), 2);
    SendWire(QByteArray("\xFD\x1F", 2), 2);
    SendWire(QByteArray("\xFF\xFA\x18", 3), 2);
    SendWire(QByteArray("\x01\xFF", 2), 2);
    SendWire(QByteArray("\xF0", 1), 2);
  }
  SendData(bytes);
}

void ModemEmulator::Record(EventKind kind, const QByteArray& data, std::uint8_t channel, std::uint8_t code) {
  events_.append(Event{clock_.elapsed(), kind, data, channel, code});
  Q_EMIT recorded();
}

void ModemEmulator::EnterTerminalMode() {
  mode_ = Mode::Normal;
  inCommand_ = false;
  command_.clear();
  frames_.Reset();
  Record(EventKind::TerminalModeEntered);
}

void ModemEmulator::ProcessData(const QByteArray& data) {
  received_ += data;
  qsizetype i = 0;
  while (i < data.size()) {
    if (mode_ == Mode::HostMode) {
      const qsizetype used = OnHostModeBytes(data.mid(i));
      i += qMax<qsizetype>(used, 1);
      continue;
    }
    const char c = data.at(i++);
    if (mode_ == Mode::Kiss) {
      kissTail_.append(c);
      if (kissTail_.size() > 3) kissTail_.remove(0, kissTail_.size() - 3);
      if (kissTail_ == QByteArray("\xC0\xFF\xC0", 3)) {
        kissTail_.clear();
        Record(EventKind::KissExit);
        EnterTerminalMode();
      }
    } else {
      ProcessTerminalByte(static_cast<std::uint8_t>(c));
    }
  }
}

void ModemEmulator::ProcessTerminalByte(std::uint8_t b) {
  // Host-mode frames in terminal mode are recognised and passed over, so
  // that their bytes are not taken for commands.
  const bool wasInFrame = frames_.InFrame();
  if (frames_.Feed(b)) {
    const EmuHmFrame& f = frames_.Frame();
    if (f.crcOk) Record(EventKind::Frame, f.data, f.channel, f.code);
    return;
  }
  if (wasInFrame || frames_.InFrame()) {
    inCommand_ = false;  // the header's second 0xAA
    return;
  }
  if (b == 0x1B) {
    inCommand_ = true;
    command_.clear();
  } else if (b == '\r') {
    if (!inCommand_) return;
    inCommand_ = false;
    const QByteArray command = command_;
    command_.clear();
    Record(EventKind::Command, command);
    if (powerOffOnCommand && *powerOffOnCommand == command) {
      PowerOff();
      return;
    }
    if (mode_ == Mode::Silent) return;
    if (command == "JHOST4") {
      mode_ = Mode::HostMode;
      frames_.Reset();
      host_.EnterHostMode();
      Record(EventKind::HostModeEntered);
      return;
    }
    OnTerminalCommand(command);
  } else if (inCommand_ && command_.size() < kMaxCommand) {
    command_.append(static_cast<char>(b));
  }
}

void ModemEmulator::OnTerminalCommand(const QByteArray& command) {
  // The test transmission's commands change the state and get the prompt.
  if (command.startsWith("U ")) txMode = command.mid(2).toInt();
  if (command == "DD") txMode = 0;
  if (command.startsWith("FSKA ")) fskaLevel = command.mid(5).toInt();
  if (command.startsWith("PSKA ")) pskaLevel = command.mid(5).toInt();
  if (command == "VER ##") {
    if (verAnswer) {
      Answer(*verAnswer);
      return;
    }
    QByteArray record = "cmd: #0:" + identity.model + "#1:" + identity.firmware + "#2:" + identity.bios + "#3:" +
                        identity.attributes;
    if (!identity.ale.isEmpty()) record += "#6:" + identity.ale;
    Answer(record + '\r');
  } else if (!identity.ale.isEmpty() && (command.startsWith("ale ") || command.startsWith("trx "))) {
    Event line;
    line.ms = clock_.elapsed();
    line.data = command;
    aleLines_ << line;
    if (command == "ale sap" && aleSetupIdOnSap) {
      identity.ale = "V:" + QByteArray::number(*aleSetupIdOnSap, 16).toUpper().rightJustified(4, '0');
      aleSetupIdOnSap = static_cast<quint16>(*aleSetupIdOnSap + 1);
    }
    Answer("cmd: \r");
  } else if (command == "SYS SERN") {
    Answer(sernAnswer ? *sernAnswer : "cmd: \rSerial number: " + identity.serial + '\r');
  } else {
    Answer("cmd: \r");
  }
}

RemoteStation& ModemEmulator::Remote() {
  if (!remote_) {
    remote_ = std::make_unique<RemoteStation>(host_);
    remote_->schedule = [this](int ms, std::function<void()> action) { QTimer::singleShot(ms, this, std::move(action)); };
  }
  return *remote_;
}

void ModemEmulator::SetMode(Mode mode) {
  mode_ = mode;
  if (mode == Mode::HostMode) host_.EnterHostMode();
}

qsizetype ModemEmulator::OnHostModeBytes(const QByteArray& bytes) {
  // Byte by byte: the modem is in terminal mode again right after the
  // frame that left host mode.
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    host_.Feed(bytes.mid(i, 1));
    RecordHostFrames();
    if (!host_.InHostMode()) {
      EnterTerminalMode();
      return i + 1;
    }
  }
  return bytes.size();
}

void ModemEmulator::RecordHostFrames() {
  const QList<HostModeModemCore::Frame>& frames = host_.Frames();
  for (; hostFramesRecorded_ < frames.size(); ++hostFramesRecorded_) {
    const HostModeModemCore::Frame& f = frames.at(hostFramesRecorded_);
    const auto code = static_cast<std::uint8_t>((f.command ? 0x01 : 0) | (f.first ? 0x40 : 0) | (f.seq ? 0x80 : 0));
    Record(EventKind::Frame, f.data, f.channel, code);
  }
}

QList<ModemEmulator::Event> ModemEmulator::EventsOf(EventKind kind) const {
  QList<Event> out;
  for (const Event& e : events_)
    if (e.kind == kind) out << e;
  return out;
}

QList<QByteArray> ModemEmulator::Commands() const {
  QList<QByteArray> out;
  for (const Event& e : events_)
    if (e.kind == EventKind::Command) out << e.data;
  return out;
}

void ModemEmulator::ClearRecords() {
  if (remote_) remote_->ClearRecords();
  events_.clear();
  aleLines_.clear();
  received_.clear();
  wire_.clear();
}

namespace {
template <typename Pred>
bool WaitUntil(Pred done, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    platform::RunEventsFor(5);
  }
  return true;
}
}  // namespace

bool ModemEmulator::WaitForCommand(const QByteArray& command, int timeoutMs) {
  return WaitUntil([&] { return Commands().contains(command); }, timeoutMs);
}

bool ModemEmulator::WaitForEvent(EventKind kind, int timeoutMs) {
  return WaitUntil([&] { return !EventsOf(kind).isEmpty(); }, timeoutMs);
}

bool ModemEmulator::WaitForReceived(qsizetype bytes, int timeoutMs) {
  return WaitUntil([&] { return received_.size() >= bytes; }, timeoutMs);
}
