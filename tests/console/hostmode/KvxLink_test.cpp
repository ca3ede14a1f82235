/*
 * Drives the modem links against ModemEmulator, which plays the modem over a local TCP port or a
 * pseudo-terminal and records what arrives. The TKvxTelnet tests cover option negotiation, 0xFF
 * escaping, commands split across reads, refused and timed-out connects, peer close and immediate
 * small writes. The TKvxSerial tests cover a pty round trip, reopening, a missing device and a
 * vanishing one. LinkLayer then reaches both transports only through CreateKvxLink and the
 * IKvxLink callbacks, and LinkTexts checks the operator-facing messages.
 */
#include <QElapsedTimer>
#include <QSignalSpy>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <memory>
#include <vector>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

#include "console/hostmode/KvxSerial.h"
#include "console/hostmode/KvxTelnet.h"
#include "console/hostmode/KvxLink.h"
#include "support/ModemEmulator.h"
#include "support/ModemFixture.h"

namespace {

using Transport = ModemEmulator::Transport;

// Collects what a link delivers.
template <typename Link>
struct Sink {
  // Every emission of received appends its bytes and counts one chunk, so tests can compare the
  // joined data and still see how many deliveries it took.
  explicit Sink(Link& link) {
    QObject::connect(&link, &Link::received, [this](const QByteArray& b) { bytes += b; ++chunks; });
  }
  QByteArray bytes;
  int chunks = 0;
};

TEST(TelnetLink, NegotiatesDumbTerminalAndBinaryAndRefusesOtherOptions) {
  ModemEmulator emu(Transport::Tcp);
  ASSERT_TRUE(emu.Start());
  TKvxTelnet tel;
  // Connect returns only once the connection is up, so connected must already have fired exactly
  // once when it returns.
  QSignalSpy connected(&tel, &TKvxTelnet::connected);
  ASSERT_TRUE(tel.Connect(QStringLiteral("127.0.0.1"), emu.Port()));
  EXPECT_TRUE(tel.IsConnected());
  EXPECT_EQ(connected.count(), 1);
  ASSERT_TRUE(WaitUntil([&] { return !emu.TerminalType().isEmpty(); }, 3000));
  EXPECT_EQ(emu.TerminalType(), QByteArray("dumb"));
  // The answers on the wire: WILL TTYPE, DONT ECHO, WONT NAWS, DONT SGA,
  // DO and WILL BINARY (host-mode frames are binary both ways) and the
  // terminal type sub-negotiation.
  ASSERT_TRUE(WaitUntil([&] { return emu.Wire().contains(QByteArray("\xFF\xFB\x00", 3)); }, 3000));
  const QByteArray wire = emu.Wire();
  // Arrays holding a zero byte are built with an explicit size, because a QByteArray made from a
  // plain char pointer stops at the first zero.
  for (const QByteArray& answer : {QByteArray("\xFF\xFB\x18"), QByteArray("\xFF\xFE\x01"), QByteArray("\xFF\xFC\x1F"),
                                   QByteArray("\xFF\xFE\x03"), QByteArray("\xFF\xFD\x00", 3), QByteArray("\xFF\xFB\x00", 3),
                                   QByteArray("\xFF\xFA\x18\x00" "dumb\xFF\xF0", 10)})
    EXPECT_TRUE(wire.contains(answer)) << answer.toHex().constData() << " in " << wire.toHex().constData();
  // Nothing refused that the server offered for binary transmission.
  EXPECT_FALSE(wire.contains(QByteArray("\xFF\xFE\x00", 3)));
  EXPECT_FALSE(wire.contains(QByteArray("\xFF\xFC\x00", 3)));
  // Negotiation is no data.
  EXPECT_TRUE(emu.Received().isEmpty());
}

TEST(TelnetLink, FFIsDoubledOnTheWireAndUndoubledOnReception) {
  ModemEmulator emu(Transport::Tcp);
  ASSERT_TRUE(emu.Start());
  TKvxTelnet tel;
  Sink sink(tel);
  ASSERT_TRUE(tel.Connect(QStringLiteral("127.0.0.1"), emu.Port()));
  ASSERT_TRUE(WaitUntil([&] { return !emu.TerminalType().isEmpty(); }, 3000));
  emu.ClearRecords();
  const QByteArray frame("\xAA\xAA\x00\x41\xFF\xFF\x10", 7);
  ASSERT_TRUE(tel.Write(frame));
  ASSERT_TRUE(emu.WaitForReceived(frame.size(), 3000));
  EXPECT_EQ(emu.Received(), frame);
  // The 7 bytes of data go out as 9 on the wire, because each of the two 0xFF is sent twice; the
  // emulator's Received view shows them undoubled.
  EXPECT_EQ(emu.Wire(), QByteArray("\xAA\xAA\x00\x41\xFF\xFF\xFF\xFF\x10", 9));

  // A 0xFF followed by 0x00 must reach the sink as data, not be taken for a command, so the link
  // must hand back exactly the 5 bytes sent.
  const QByteArray answer("\xFF\x00\xFF\xFF\r", 5);
  emu.SendData(answer);
  ASSERT_TRUE(WaitUntil([&] { return sink.bytes.size() >= answer.size(); }, 3000));
  EXPECT_EQ(sink.bytes, answer);
}

TEST(TelnetLink, CommandsSplitOverReadsNeverLeakIntoData) {
  ModemEmulator emu(Transport::Tcp);
  ASSERT_TRUE(emu.Start());
  TKvxTelnet tel;
  Sink sink(tel);
  ASSERT_TRUE(tel.Connect(QStringLiteral("127.0.0.1"), emu.Port()));
  ASSERT_TRUE(WaitUntil([&] { return !emu.TerminalType().isEmpty(); }, 3000));
  // Data with telnet commands cut in every place: IAC | NOP, IAC | SB ... |
  // IAC SE, an escaped 0xFF split between its two bytes.
  const QList<QByteArray> pieces{"ab",         "\xFF",      "\xF1" "c", "\xFF\xFA", "\x18\x01",
                                 "\xFF",       "\xF0" "d",  "e\xFF",    "\xFF" "f", "\xFF\xFD\x1F" "g\r"};
  // SendWire writes each piece raw and separately, so the link meets every command cut across
  // reads.
  for (const QByteArray& p : pieces) emu.SendWire(p, 15);
  // Traced: "ab", IAC NOP dropped, "c", SB TTYPE SEND through IAC SE dropped and answered, "d",
  // "e", the split IAC IAC giving one 0xFF, "f", IAC DO NAWS dropped, then "g" and CR, which makes
  // 9 bytes.
  const QByteArray expected("abcde\xFF" "fg\r", 9);
  ASSERT_TRUE(WaitUntil([&] { return sink.bytes.size() >= expected.size(); }, 5000));
  // The false condition makes this a plain 100 ms pause, so stray bytes have time to show up
  // before the comparison.
  WaitUntil([] { return false; }, 100);  // nothing more may come
  EXPECT_EQ(sink.bytes, expected);
  EXPECT_GT(sink.chunks, 3);  // it really arrived in pieces
  EXPECT_EQ(emu.TerminalType(), QByteArray("dumb"));  // the split TTYPE SEND was answered
}

TEST(TelnetLink, RefusedPortGivesTheSocketErrorText) {
  // Listening on port 0 lets the system pick a free port; closing it at once leaves a port that
  // refuses connections.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const quint16 port = probe.serverPort();
  probe.close();  // nothing listens there now
  TKvxTelnet tel;
  EXPECT_FALSE(tel.Connect(QStringLiteral("127.0.0.1"), port));
  EXPECT_FALSE(tel.IsConnected());
  EXPECT_EQ(tel.ErrorText(), QStringLiteral("Connection refused"));
}

// A host that takes no connection (its accept queue is full, so the
// handshake never completes) ends the attempt at the time limit.
TEST(TelnetLink, ConnectGivesUpAtTheTimeLimit) {
  // A raw loopback socket is bound to port 0 and listens with a backlog of 0; getsockname reads
  // back the port the system chose.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  ASSERT_EQ(::listen(fd, 0), 0);
  const quint16 port = ntohs(addr.sin_port);
  // Fill the accept queue; nobody ever accepts.
  std::vector<std::unique_ptr<QTcpSocket>> fillers;
  // Three connection attempts are meant to take up the tiny queue, so the link's handshake is left
  // pending.
  for (int i = 0; i < 3; ++i) {
    fillers.push_back(std::make_unique<QTcpSocket>());
    fillers.back()->connectToHost(QStringLiteral("127.0.0.1"), port);
  }
  WaitUntil([] { return false; }, 200);
  TKvxTelnet tel;
  int ticks = 0;  // the window keeps running while the attempt waits
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(50);
  QElapsedTimer clock;
  clock.start();
  // 700 is the time limit in milliseconds. The attempt must fail no sooner than 650 ms and within
  // 5000 ms. The 50 ms ticker must fire at least 5 times, which shows Connect keeps processing
  // events while it waits.
  const bool ok = tel.Connect(QStringLiteral("127.0.0.1"), port, 700);
  const qint64 took = clock.elapsed();
  ::close(fd);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(tel.IsConnected());
  EXPECT_EQ(tel.ErrorText(), QStringLiteral("Connection timed out"));
  EXPECT_GE(took, 650);
  EXPECT_GE(ticks, 5);
  EXPECT_LT(took, 5000);
}

TEST(TelnetLink, PeerClosingIsSeenAsDisconnected) {
  ModemEmulator emu(Transport::Tcp);
  ASSERT_TRUE(emu.Start());
  TKvxTelnet tel;
  QSignalSpy disconnected(&tel, &TKvxTelnet::disconnected);
  ASSERT_TRUE(tel.Connect(QStringLiteral("127.0.0.1"), emu.Port()));
  // Closing from the emulator side must raise disconnected within 3 s, and after that Write
  // reports failure instead of sending.
  emu.DropClient();
  EXPECT_TRUE(disconnected.wait(3000));
  EXPECT_FALSE(tel.IsConnected());
  EXPECT_FALSE(tel.Write("x"));
}

TEST(SerialLink, TalksOverAPseudoTerminalAndSurvivesReopen) {
  ModemEmulator emu(Transport::Pty);
  ASSERT_TRUE(emu.Start());
  TKvxSerial com;
  Sink sink(com);
  com.SetPortName(emu.DevicePath());
  com.SetBaudRate(38400);
  ASSERT_TRUE(com.Open()) << com.ErrorText().toStdString();
  const QByteArray bytes("\x1bVER ##\r\xFF", 9);
  ASSERT_TRUE(com.Write(bytes));
  ASSERT_TRUE(emu.WaitForReceived(bytes.size(), 3000));
  EXPECT_EQ(emu.Wire(), bytes);  // no doubling on a serial line
  // The emulator keeps its end across the program's close and reopen.
  com.Close();
  EXPECT_FALSE(com.IsOpen());
  // The handshake setting is changed while the port is closed, and the reopen must still succeed.
  // The Sink connected before Close keeps receiving afterwards.
  com.SetSoftwareHandshake(false);
  ASSERT_TRUE(com.Open()) << com.ErrorText().toStdString();
  emu.SendData("cmd: \r");
  ASSERT_TRUE(WaitUntil([&] { return sink.bytes.endsWith("cmd: \r"); }, 3000));
}

TEST(SerialLink, MissingDeviceStaysClosedWithAReason) {
  TKvxSerial com;
  com.SetPortName(QStringLiteral("/nonexistent/ttyKVX"));
  EXPECT_FALSE(com.Open());
  EXPECT_FALSE(com.IsOpen());
  EXPECT_FALSE(com.ErrorText().isEmpty());
  EXPECT_FALSE(com.Write("x"));
}

TEST(SerialLink, DeviceVanishingClosesThePort) {
  ModemEmulator emu(Transport::Pty);
  ASSERT_TRUE(emu.Start());
  TKvxSerial com;
  QSignalSpy lost(&com, &TKvxSerial::lost);
  com.SetPortName(emu.DevicePath());
  ASSERT_TRUE(com.Open());
  // PowerOff takes the device away; the port must close itself and emit lost exactly once.
  emu.PowerOff();
  EXPECT_TRUE(WaitUntil([&] { return !com.IsOpen(); }, 3000));
  EXPECT_EQ(lost.count(), 1);
}

}  // namespace

// ---- the link interface over both transports ----

namespace {

// A pty becomes a Serial link on the emulator's device, and TCP becomes a Lan link to loopback and
// the emulator's port. Everything else keeps its default, which is why the serial texts below show
// 38400 baud.
TLinkConfig ConfigFor(const ModemEmulator& emu) {
  TLinkConfig config;
  if (emu.transport() == Transport::Pty) {
    config.kind = TLinkKind::Serial;
    config.devicePath = emu.DevicePath();
  } else {
    config.kind = TLinkKind::Lan;
    config.host = QStringLiteral("127.0.0.1");
    config.port = emu.Port();
  }
  return config;
}

class LinkLayer : public ::testing::TestWithParam<Transport> {};

TEST_P(LinkLayer, OpensSendsReceivesAndClosesBehindOneInterface) {
  ModemEmulator emu(GetParam());
  ASSERT_TRUE(emu.Start());
  const TLinkConfig config = ConfigFor(emu);
  // CreateKvxLink picks the implementation from the kind alone; the config is given only at Open.
  std::unique_ptr<IKvxLink> link = CreateKvxLink(config.kind);
  EXPECT_EQ(link->Kind(), config.kind);
  QByteArray received;
  QStringList opened, closed;
  link->OnReceived = [&](const QByteArray& b) { received += b; };
  link->OnOpened = [&](const QString& t) { opened << t; };
  link->OnClosed = [&](const QString& t) { closed << t; };
  EXPECT_FALSE(link->IsOpen());
  // Send on a link that isn't open fails. The callbacks are set before Open so the LAN opened text
  // is caught.
  EXPECT_FALSE(link->Send("lost"));
  ASSERT_TRUE(link->Open(config)) << link->ErrorText().toStdString();
  EXPECT_TRUE(link->IsOpen());
  if (GetParam() == Transport::Tcp) {
    EXPECT_EQ(opened, QStringList{QStringLiteral("LAN Connected...")});
    ASSERT_TRUE(WaitUntil([&] { return !emu.TerminalType().isEmpty(); }, 3000));
  }
  emu.ClearRecords();
  // 0xFF must pass unchanged as data in both directions over both transports, whatever escaping
  // the telnet link does.
  EXPECT_TRUE(link->Send(QByteArray("ab\xFF", 3)));
  ASSERT_TRUE(emu.WaitForReceived(3, 3000));
  EXPECT_EQ(emu.Received(), QByteArray("ab\xFF", 3));
  emu.SendData(QByteArray("\x01\xFF\x02", 3));
  ASSERT_TRUE(WaitUntil([&] { return received.size() >= 3; }, 3000));
  EXPECT_EQ(received, QByteArray("\x01\xFF\x02", 3));
  link->Close();
  EXPECT_FALSE(link->IsOpen());
  if (GetParam() == Transport::Tcp) {
    EXPECT_TRUE(WaitUntil([&] { return !closed.isEmpty(); }, 2000));
    EXPECT_EQ(closed.value(0), QStringLiteral("LAN Disonnected..."));
  }
}

TEST_P(LinkLayer, FailedOpenGivesTheTransportsTexts) {
  ModemEmulator emu(GetParam());
  ASSERT_TRUE(emu.Start());
  TLinkConfig config = ConfigFor(emu);
  config.devicePath = QStringLiteral("/nonexistent/ttyKVX");
  emu.PowerOff();  // the TCP port refuses
  std::unique_ptr<IKvxLink> link = CreateKvxLink(config.kind);
  EXPECT_FALSE(link->Open(config));
  EXPECT_FALSE(link->IsOpen());
  if (GetParam() == Transport::Pty) {
    // The Serial link asks for no pause before reopening, while the Lan link below asks for 1000
    // ms.
    EXPECT_EQ(link->ReopenPauseMs(), 0);
    EXPECT_EQ(link->OpeningText("KVX", config), QStringLiteral("Open KVX control COM port... (/nonexistent/ttyKVX / 38400)"));
    EXPECT_EQ(link->FailureText("KVX", config),
              QStringLiteral("KVX COM ERROR: /nonexistent/ttyKVX with 38400 baud unavailable or in use by another application!"));
    EXPECT_TRUE(link->FailureDetail(config).startsWith(QStringLiteral("COM port /nonexistent/ttyKVX: ")));
  } else {
    EXPECT_EQ(link->ReopenPauseMs(), 1000);
    EXPECT_EQ(link->OpeningText("KVX", config), QStringLiteral("Open KVX control LAN port... (127.0.0.1 / %1)").arg(config.port));
    // The LAN failure text begins with the socket error, here "Connection refused", and quotes the
    // host. FailureDetail is empty for LAN, while for Serial it starts with the COM port name.
    EXPECT_EQ(link->FailureText("KVX", config),
              QStringLiteral("Connection refused LAN ERROR: \"127.0.0.1\" with port %1 unavailable or in use by another application!")
                  .arg(config.port));
    EXPECT_TRUE(link->FailureDetail(config).isEmpty());
  }
}

// Device paths and host names are the operator's text: the link's texts
// show them verbatim, whatever they hold.
TEST(LinkTexts, ConfiguredNamesAppearVerbatim) {
  // These names hold %1, %2, %L1, %9 and %0, markers that chained QString::arg calls would replace
  // if a text were built that way after the name went in; each must come out unchanged.
  for (const QString& name : {QStringLiteral("/dev/tty%1%2"), QStringLiteral("kvx%L1.%9"), QStringLiteral("a%3b%0")}) {
    TLinkConfig config;
    config.devicePath = name;
    config.host = name;
    config.baud = 9600;
    config.port = 4000;
    config.kind = TLinkKind::Serial;
    EXPECT_EQ(config.Name(), name);
    config.kind = TLinkKind::Lan;
    // Name() is the device path for Serial and host:port for Lan.
    EXPECT_EQ(config.Name(), name + QStringLiteral(":4000"));

    const std::unique_ptr<IKvxLink> serial = CreateKvxLink(TLinkKind::Serial);
    EXPECT_EQ(serial->OpeningText("KVX", config), "Open KVX control COM port... (" + name + " / 9600)");
    EXPECT_EQ(serial->FailureText("KVX", config),
              "KVX COM ERROR: " + name + " with 9600 baud unavailable or in use by another application!");
    const std::unique_ptr<IKvxLink> lan = CreateKvxLink(TLinkKind::Lan);
    EXPECT_EQ(lan->OpeningText("KVX", config), "Open KVX control LAN port... (" + name + " / 4000)");
    // The LAN failure text starts with whatever ErrorText holds, here on a link that was never
    // opened.
    EXPECT_EQ(lan->FailureText("KVX", config), lan->ErrorText() + " LAN ERROR: \"" + name +
                                                  "\" with port 4000 unavailable or in use by another application!");
  }
}

INSTANTIATE_TEST_SUITE_P(Transports, LinkLayer, ::testing::Values(Transport::Pty, Transport::Tcp), TransportName);

// The LAN link writes each small frame at once: two writes 199 ms apart
// arrive 199 ms apart, even when the first is still unacknowledged.
TEST(TelnetLink, SmallWritesLeaveAtOnce) {
  ModemEmulator emu(Transport::Tcp);
  ASSERT_TRUE(emu.Start());
  TKvxTelnet tel;
  ASSERT_TRUE(tel.Connect(QStringLiteral("127.0.0.1"), emu.Port()));
  ASSERT_TRUE(WaitUntil([&] { return !emu.TerminalType().isEmpty(); }, 3000));
  emu.ClearRecords();
  QElapsedTimer t;
  t.start();
  // Each write is ESC and CR, 2 bytes, so three writes make the 6 bytes awaited below.
  tel.Write("\x1b\r");
  tel.Write("\x1b\r");
  // The false condition turns this into a 199 ms pause between the second and third write.
  WaitUntil([] { return false; }, 199);
  tel.Write("\x1b\r");
  ASSERT_TRUE(emu.WaitForReceived(6, 3000));
  const auto commands = emu.EventsOf(ModemEmulator::EventKind::Command);
  ASSERT_EQ(commands.size(), 3);
  // A gap under 20 ms shows the second write didn't wait behind the first, and 190 leaves slack
  // against the 199 ms pause.
  EXPECT_LT(commands[1].ms - commands[0].ms, 20);
  EXPECT_GE(commands[2].ms - commands[1].ms, 190);
}

}  // namespace
