/*
 * Emulates a modem for the console's tests over a pseudo-terminal, a local telnet TCP server or an
 * in-memory link. Bytes from the program go through ProcessData. In terminal mode, ESC-led
 * commands are parsed and answered and host-mode frames seen there are decoded and recorded. In
 * KISS mode an exit sequence returns to terminal mode, and in host mode bytes go one at a time to
 * the embedded HostModeModemCore. Every answer passes SendData, which telnet-escapes it on TCP,
 * and an output queue flushed from scheduled timers, so answers arrive on the emulator's clock.
 * Events are timestamped and recorded so tests can wait for them.
 */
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

// Returns true once a whole frame has been read into frame_. Inside a frame, 0xAA 0x00 stands for
// one 0xAA, 0xAA 0xAA restarts the body and 0xAA with any other byte drops the frame. The body is
// channel, code, length minus one, data, then the CRC.
bool EmuHmFrameReader::Feed(std::uint8_t b) {
  if (!inFrame_) {
    // A single 0xAA outside a frame only arms the header; the second one opens the frame with an
    // empty body.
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
  // The third body byte is the data length minus one. For example, body 04 01 02 means three data
  // bytes, so the frame completes at 3 + 3 + 2 = 8 bytes.
  if (body_.size() < 3) return false;
  const int dataLen = static_cast<std::uint8_t>(body_.at(2)) + 1;
  if (body_.size() < 3 + dataLen + 2) return false;
  frame_.channel = static_cast<std::uint8_t>(body_.at(0));
  frame_.code = static_cast<std::uint8_t>(body_.at(1));
  frame_.data = body_.mid(3, dataLen);
  // The CRC follows the data, low byte first, and covers channel, code, length and data. A frame
  // with a wrong CRC is still returned, with crcOk false.
  const std::uint16_t crc = static_cast<std::uint16_t>(static_cast<std::uint8_t>(body_.at(3 + dataLen)) |
                                                       (static_cast<std::uint8_t>(body_.at(4 + dataLen)) << 8));
  frame_.crcOk = Crc16X25(body_.left(3 + dataLen)) == crc;
  inFrame_ = false;
  body_.clear();
  return true;
}

// ---------------------------------------------------------------- emulator

namespace {
// libtelnet's option table gives, for each option, what the server does itself and what it accepts
// from the client. The server echoes and offers SGA and BINARY, and it wants TTYPE, NAWS and
// BINARY from the client. The -1 entry ends the table.
const telnet_telopt_t kServerTelopts[] = {
    {TELNET_TELOPT_TTYPE, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_NAWS, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};
// Command bytes beyond this length are not stored; the command still ends at its carriage return.
constexpr int kMaxCommand = 512;
}  // namespace

// ---------------------------------------------------------------- memory link

// The program's end of the memory transport.  It plays the link the way the
// real transports do: LAN links report their connection opened and closed,
// serial ones a vanished device as an error; bytes from the modem arrive on
// the emulator's clock.
class ModemEmulator::MemoryEnd final : public IKvxLink {
 public:
  MemoryEnd(ModemEmulator* emu, TLinkKind kind) : emu_(emu), kind_(kind) {}
  // A link freed by the program unregisters itself, so the emulator does not call into it
  // afterwards; emu_ is null once the emulator has orphaned it.
  ~MemoryEnd() override {
    if (emu_ != nullptr) emu_->DetachMemoryLink(this);
  }

  TLinkKind Kind() const override { return kind_; }
  // Opening closes first, so a reopened LAN link reports a close before the new connect. A
  // powered-off emulator refuses with the error text the real transport of that kind would give.
  bool Open(const TLinkConfig& config) override {
    Close();
    config_ = config;
    if (emu_ == nullptr || emu_->poweredOff_) {
      error_ = kind_ == TLinkKind::Lan ? QStringLiteral("Connection refused") : QStringLiteral("No such file or directory");
      return false;
    }
    // Another open link is dropped, as the modem's single port would drop it; its owner learns of
    // it later through LostFarEnd.
    if (emu_->memLink_ != nullptr && emu_->memLink_ != this) emu_->DropClient();  // one connection at a time
    open_ = true;
    emu_->memLink_ = this;
    // Only LAN links report the connection opened, since a serial port has no connection to
    // announce.
    if (kind_ == TLinkKind::Lan) {
      emu_->Record(EventKind::Connected);
      if (OnOpened) OnOpened(QStringLiteral("LAN Connected..."));
    }
    return true;
  }
  void Close() override {
    if (!open_) return;
    open_ = false;
    // Bytes the program sent but the emulator has not yet taken in are discarded with the link.
    if (emu_ != nullptr && emu_->memLink_ == this) {
      emu_->memLink_ = nullptr;
      emu_->fromProgram_.clear();
      if (kind_ == TLinkKind::Lan) emu_->Record(EventKind::Disconnected);
    }
    if (kind_ == TLinkKind::Lan && OnClosed) OnClosed(QStringLiteral("LAN Disonnected..."));
  }
  bool IsOpen() const override { return open_; }
  // Bytes go to the emulator's queue, not straight into the parser, so the modem reads them on its
  // clock.
  bool Send(const QByteArray& data) override {
    if (!open_ || emu_ == nullptr) return false;
    emu_->FromMemoryLink(data);
    return true;
  }
  QString ErrorText() const override { return error_; }
  int ReopenPauseMs() const override { return kind_ == TLinkKind::Lan ? 1000 : 0; }
  QString OpeningText(const QString& modemTyp, const TLinkConfig& config) const override {
    return kind_ == TLinkKind::Lan
               ? QStringLiteral("Open %1 control LAN port... (%2 / %3)").arg(modemTyp, config.host, QString::number(config.port))
               : QStringLiteral("Open %1 control COM port... (%2 / %3)")
                     .arg(modemTyp, config.devicePath, QString::number(config.baud));
  }
  QString FailureText(const QString& modemTyp, const TLinkConfig& config) const override {
    return kind_ == TLinkKind::Lan
               ? QStringLiteral("%1 LAN ERROR: \"%2\" with port %3 unavailable or in use by another application!")
                     .arg(error_, config.host, QString::number(config.port))
               : QStringLiteral("%1 COM ERROR: %2 with %3 baud unavailable or in use by another application!")
                     .arg(modemTyp, config.devicePath, QString::number(config.baud));
  }
  QString FailureDetail(const TLinkConfig& config) const override {
    return kind_ == TLinkKind::Lan ? QString() : QStringLiteral("COM port %1: %2").arg(config.devicePath, error_);
  }

  // Bytes from the modem (on the emulator's timer).
  void Deliver(const QByteArray& bytes) {
    // Bytes arriving after the program closed the link are not delivered.
    if (open_ && OnReceived) OnReceived(bytes);
  }
  // The modem's end went away: the connection dropped, or the device
  // vanished.
  void LostFarEnd() {
    // LAN links report a close; serial links report an error naming the device, as a vanished
    // device does.
    if (!open_) return;
    open_ = false;
    if (kind_ == TLinkKind::Lan) {
      if (OnClosed) OnClosed(QStringLiteral("LAN Disonnected..."));
    } else if (OnError) {
      error_ = QStringLiteral("Input/output error");
      OnError(QStringLiteral("COM port %1 lost: %2").arg(config_.devicePath, error_));
    }
  }
  // Used when the emulator goes first: the link stays a closed link, and its destructor no longer
  // touches the emulator.
  void Orphan() {
    emu_ = nullptr;
    open_ = false;
  }

 private:
  ModemEmulator* emu_;
  TLinkKind kind_;
  TLinkConfig config_;
  bool open_ = false;
  QString error_;
};

// ---------------------------------------------------------------- emulator

ModemEmulator::ModemEmulator(Transport transport, QObject* parent) : QObject(parent), transport_(transport) {
  // This clock serves NowMs until UseClock supplies a virtual one.
  clock_.start();
  // Answers are data like any other: telnet-escaped on TCP.
  host_.SetOutput([this](const QByteArray& bytes) { SendData(bytes); });
}

// Links still held by the program are orphaned before the emulator goes, both the current one and
// any whose drop has not yet been delivered.
ModemEmulator::~ModemEmulator() {
  PowerOff();
  if (memLink_ != nullptr) memLink_->Orphan();
  for (MemoryEnd* link : droppedLinks_) link->Orphan();
  memLink_ = nullptr;
  remote_.reset();
  scheduled_.clear();
}

bool ModemEmulator::Start() {
  // The memory transport needs no set-up; its links come from CreateLink.
  if (transport_ == Transport::Memory) return true;
  return transport_ == Transport::Pty ? StartPty() : StartTcp();
}

// Switches the emulator to the test's virtual clock. Timers come from the given source, the time
// from nowMs, and waits step the clock with advance. Without this, Qt single-shot timers and real
// elapsed time are used.
void ModemEmulator::UseClock(TTimerSource timers, std::function<qint64()> nowMs, std::function<void(int ms)> advance) {
  timers_ = std::move(timers);
  nowMs_ = std::move(nowMs);
  advance_ = std::move(advance);
}

qint64 ModemEmulator::NowMs() const { return nowMs_ ? nowMs_() : clock_.elapsed(); }

void ModemEmulator::Schedule(int ms, std::function<void()> action) {
  if (!timers_) {
    QTimer::singleShot(ms, this, std::move(action));
    return;
  }
  // Timers that have fired go once no timer callback runs.
  if (firing_ == 0)
    std::erase_if(scheduled_, [](const std::unique_ptr<ITimer>& t) { return !t->IsActive(); });
  std::unique_ptr<ITimer> timer = timers_();
  ITimer* raw = timer.get();
  raw->SetPrecise();
  raw->SetInterval(ms);
  // The timer stops itself before running the action, so each scheduled action runs once; firing_
  // counts callbacks in progress, nested ones included.
  raw->OnTimer = [this, raw, action = std::move(action)] {
    raw->Stop();
    ++firing_;
    action();
    --firing_;
  };
  raw->Start();
  scheduled_.push_back(std::move(timer));
}

std::unique_ptr<IKvxLink> ModemEmulator::CreateLink(TLinkKind kind) { return std::make_unique<MemoryEnd>(this, kind); }

void ModemEmulator::DetachMemoryLink(MemoryEnd* link) {
  if (memLink_ == link) {
    memLink_ = nullptr;
    fromProgram_.clear();
  }
  // A link freed before its drop was delivered leaves the list, so the pending drop notice skips
  // it.
  droppedLinks_.removeAll(link);
}

void ModemEmulator::FromMemoryLink(const QByteArray& bytes) {
  // Sends are handed to the parser in one scheduled pass. Only the first chunk of a batch
  // schedules it; later chunks join the same pass.
  fromProgram_ << bytes;
  if (fromProgram_.size() > 1) return;  // a hand-over is already due
  Schedule(0, [this] {
    // If the link is closed or dropped while the batch is processed, the rest of the batch is
    // discarded.
    while (!fromProgram_.isEmpty() && memLink_ != nullptr) {
      const QByteArray chunk = fromProgram_.takeFirst();
      wire_ += chunk;
      ProcessData(chunk);
    }
    fromProgram_.clear();
  });
}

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
  // The master is non-blocking, so ReadPty reads until the buffer is empty and WriteWire can retry
  // instead of blocking.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  // The slave's device name is what the program opens as its serial port.
  devicePath_ = QString::fromLocal8Bit(ttyname(slave_));
  notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { ReadPty(); });
  return true;
}

bool ModemEmulator::StartTcp() {
  server_ = new QTcpServer(this);
  connect(server_, &QTcpServer::newConnection, this, [this] { OnNewConnection(); });
  // Listens on a free localhost port chosen by the system; Port() tells the test which one.
  if (!server_->listen(QHostAddress::LocalHost, 0)) {
    error_ = server_->errorString();
    return false;
  }
  return true;
}

quint16 ModemEmulator::Port() const { return server_ != nullptr ? server_->serverPort() : 0; }

void ModemEmulator::PowerOff() {
  outWaiting_ = false;
  // Bumping outGeneration_ turns delayed flushes scheduled earlier into no-ops, so no queued
  // answer goes out after power-off.
  ++outGeneration_;
  outQueue_.clear();
  // Only the memory transport remembers being off, so later opens fail; the pty and TCP transports
  // close their descriptors and server instead.
  if (transport_ == Transport::Memory) poweredOff_ = true;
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
  if (memLink_ != nullptr) {
    MemoryEnd* link = std::exchange(memLink_, nullptr);
    fromProgram_.clear();
    if (link->Kind() == TLinkKind::Lan) Record(EventKind::Disconnected);
    // The program learns of it when its event loop gets there (unless it
    // has freed the link meanwhile).
    droppedLinks_ << link;
    // The drop notice goes out later. The list check skips a link the program has freed meanwhile,
    // and a link reopened meanwhile gets no notice.
    Schedule(0, [this, link] {
      if (!droppedLinks_.contains(link)) return;
      droppedLinks_.removeAll(link);
      if (memLink_ != link) link->LostFarEnd();
    });
  }
  if (client_ != nullptr) {
    // Signals are disconnected first, so the socket's own disconnected handler does not record a
    // second Disconnected event.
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
  if (transport_ == Transport::Memory) return memLink_ != nullptr;
  return client_ != nullptr && client_->state() == QAbstractSocket::ConnectedState;
}

bool ModemEmulator::ClientLowDelay() const {
  // The memory transport has no socket, so any attached link counts as low-delay.
  if (transport_ == Transport::Memory) return memLink_ != nullptr;
  return client_ != nullptr && client_->socketOption(QAbstractSocket::LowDelayOption).toInt() != 0;
}

void ModemEmulator::OnNewConnection() {
  while (QTcpSocket* next = server_->nextPendingConnection()) {
    DropClient();  // one connection at a time, as a modem has one port
    client_ = next;
    // A modem answers each poll at once; without this the second of two
    // small answers waits for the first one's acknowledgement.
    client_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Each connection gets a fresh telnet state; DropClient freed the previous one.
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
    // The server opens the negotiation itself. Its offers come back as TELNET_EV_SEND events and
    // go out through the output queue.
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_TTYPE);
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_NAWS);
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
    // As a serial server does: binary both ways, offered.
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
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
  // wire_ keeps the raw bytes, telnet commands included, while ProcessData sees only the data that
  // libtelnet hands over during telnet_recv.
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
      // Telnet's own output is queued like answers, so it keeps its order relative to them.
      outQueue_.append({QByteArray(ev->data.buffer, static_cast<qsizetype>(ev->data.size)), 0});
      if (!outWaiting_) Schedule(0, [this] { FlushOutQueue(); });
      break;
    case TELNET_EV_WILL:
      // Once the client agrees to TTYPE, the server asks for the terminal type, and the IS reply
      // is stored.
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
  // On TCP the data goes through libtelnet, which escapes 0xFF and returns the result as a
  // TELNET_EV_SEND event; the other transports queue it raw.
  if (transport_ == Transport::Tcp) {
    if (telnet_ != nullptr) telnet_send(telnet_, data.constData(), static_cast<size_t>(data.size()));
  } else {
    SendWire(data);
  }
}

void ModemEmulator::SendWire(const QByteArray& raw, int delayMs) {
  outQueue_.append({raw, delayMs});
  if (!outWaiting_) Schedule(0, [this] { FlushOutQueue(); });
}

// Writes queued pieces in order. A piece with a delay stops the flush and schedules a resume after
// that delay. Its delay is cleared, so it is written when the flush resumes. For example, pieces
// (A,0) and (B,2) write A at once and B two milliseconds later.
void ModemEmulator::FlushOutQueue() {
  while (!outQueue_.isEmpty()) {
    if (outWaiting_) return;
    auto& head = outQueue_.first();
    if (head.second > 0) {
      outWaiting_ = true;
      const int generation = outGeneration_;
      Schedule(head.second, [this, generation] {
        // A flush scheduled before a power-off belongs to an older generation and does nothing.
        if (generation != outGeneration_) return;
        outWaiting_ = false;
        FlushOutQueue();
      });
      head.second = 0;
      return;
    }
    WriteWire(outQueue_.takeFirst().first);
  }
}

void ModemEmulator::WriteWire(const QByteArray& raw) {
  if (transport_ == Transport::Memory) {
    if (memLink_ != nullptr) memLink_->Deliver(raw);
  } else if (transport_ == Transport::Pty) {
    if (master_ < 0) return;
    qsizetype done = 0;
    // Makes up to 100 attempts, with 1 ms pauses while the pty buffer is full; whatever still does
    // not fit after that is not written.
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
  // SendWire bypasses libtelnet, so these bytes reach the program as raw telnet commands, in six
  // pieces two milliseconds apart, ahead of the escaped answer.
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
  // Each event is stamped with the current clock, and recorded() lets a waiting test react.
  events_.append(Event{NowMs(), kind, data, channel, code});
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
  // In host mode the core takes bytes until host mode ends, and the rest of the chunk is parsed in
  // terminal mode in the same loop. At least one byte is taken per pass, so the loop always
  // advances.
  while (i < data.size()) {
    if (mode_ == Mode::HostMode) {
      const qsizetype used = OnHostModeBytes(data.mid(i));
      i += qMax<qsizetype>(used, 1);
      continue;
    }
    const char c = data.at(i++);
    if (mode_ == Mode::Kiss) {
      kissTail_.append(c);
      // Only the last three bytes are kept, so the KISS exit sequence C0 FF C0 is found even
      // across chunk boundaries.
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
    // Only frames with a good CRC are recorded.
    if (f.crcOk) Record(EventKind::Frame, f.data, f.channel, f.code);
    return;
  }
  // Any byte inside a frame, including the second 0xAA that opens it, cancels a command being
  // typed.
  if (wasInFrame || frames_.InFrame()) {
    inCommand_ = false;  // the header's second 0xAA
    return;
  }
  // ESC starts a command and discards any partial one; a carriage return without an ESC before it
  // is ignored.
  if (b == 0x1B) {
    inCommand_ = true;
    command_.clear();
  } else if (b == '\r') {
    if (!inCommand_) return;
    inCommand_ = false;
    const QByteArray command = command_;
    command_.clear();
    Record(EventKind::Command, command);
    // The power-off command is recorded but gets no answer.
    if (powerOffOnCommand && *powerOffOnCommand == command) {
      PowerOff();
      return;
    }
    // In silent mode, commands are recorded but not answered, and JHOST4 does not switch to host
    // mode.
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
  // For example, "U 3" sets txMode to 3 and "FSKA 12" sets fskaLevel to 12; these commands still
  // get the plain prompt below.
  if (command == "DD") txMode = 0;
  if (command.startsWith("FSKA ")) fskaLevel = command.mid(5).toInt();
  if (command.startsWith("PSKA ")) pskaLevel = command.mid(5).toInt();
  if (command == "VER ##") {
    // When verAnswer is set, it replaces the generated record as it stands. Otherwise, the record
    // carries fields #0 to #3, plus #6 only when the identity has an ALE id.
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
    line.ms = NowMs();
    line.data = command;
    aleLines_ << line;
    // ale sap gives the modem a new ALE id from aleSetupIdOnSap as four upper-case hex digits,
    // then counts it up: 0x00FF becomes "V:00FF", and the next sap gets 0x0100.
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
  // Created on first use; it shares the host-mode core and schedules on the emulator's clock.
  if (!remote_) {
    remote_ = std::make_unique<RemoteStation>(host_);
    remote_->schedule = [this](int ms, std::function<void()> action) { Schedule(ms, std::move(action)); };
  }
  return *remote_;
}

// Lets a test put the modem in a mode without sending the command; host mode also makes the core
// expect the first-frame bit.
void ModemEmulator::SetMode(Mode mode) {
  mode_ = mode;
  if (mode == Mode::HostMode) host_.EnterHostMode();
}

// Returns how many bytes the core took: all of them, or up to and including the byte after which
// host mode ended.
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
  // hostFramesRecorded_ counts the core's frames already recorded, so each frame is recorded once.
  // The code packs the command, first-frame and sequence bits as 0x01, 0x40 and 0x80; for example,
  // a first command frame with seq set records 0xC1.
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

bool ModemEmulator::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  // On the virtual clock, time steps 5 ms per check until done or until the timeout, measured on
  // that clock. Otherwise, the real event loop runs 5 ms at a time until a real deadline. done is
  // checked first, so a condition already met returns true even with a zero timeout.
  if (advance_) {
    const qint64 end = NowMs() + timeoutMs;
    while (!done()) {
      if (NowMs() >= end) return false;
      advance_(5);
    }
    return true;
  }
  QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    platform::RunEventsFor(5);
  }
  return true;
}

bool ModemEmulator::WaitForCommand(const QByteArray& command, int timeoutMs) {
  // Commands are matched exactly as recorded, without the ESC and the carriage return.
  return WaitUntil([&] { return Commands().contains(command); }, timeoutMs);
}

bool ModemEmulator::WaitForEvent(EventKind kind, int timeoutMs) {
  return WaitUntil([&] { return !EventsOf(kind).isEmpty(); }, timeoutMs);
}

bool ModemEmulator::WaitForReceived(qsizetype bytes, int timeoutMs) {
  // Counts every byte handed to ProcessData since the last ClearRecords; on TCP, telnet commands
  // are not included.
  return WaitUntil([&] { return received_.size() >= bytes; }, timeoutMs);
}
