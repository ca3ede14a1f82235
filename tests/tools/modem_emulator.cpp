// The test modem as a program of its own, for trying the console by hand
// and for measuring it: listens on a loopback TCP port (or a pseudo-terminal
// with --pty) and prints where.  --busy keeps a new status pending, so that
// the console polls fast; --busy-monitor keeps monitor lines coming instead.
// --ale-modem makes it a modem with ALE support, so that RUN checks and
// transfers the ALE setup (--ale-id chooses the setup id it reports).
//
// With a station at the far end of the radio link (any of the options below
// switches it on) the console can call it, be called, chat, walk the ten
// OKs and disconnect.  What the console sends on the data channel and what
// reaches the far station is printed; lines typed on standard input are the
// far station's chat, and lines beginning with "/" script it (see --help).
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <memory>
#include <unistd.h>

#include "support/ModemEmulator.h"

namespace {

const char kHandshake[] = "---[Brenmoravik 1.4.0.0_RC3]---[00000000]---\r";

const char kScriptHelp[] =
    "Typed on standard input while the program runs:\n"
    "  text               the far station sends the line (ended by CR)\n"
    "  /call CALL [RELAY] the far station calls the console\n"
    "  /disc              it disconnects        /fail   the link fails\n"
    "  /ok [N]            it sends N OK answers (10), one every two seconds\n"
    "  /chov              it hands the turn over /break it takes the turn\n"
    "  /ale CALL          an ALE link with CALL /clear  the ALE link clears\n"
    "  /amd TEXT          an ALE message        /status TEXT  a raw link-status text\n"
    "  /outcome connect|busy|fail|none           what becomes of the console's calls\n"
    "  /file PATH         it sends the file with the peer protocol's framing\n";

QTextStream& Out() {
  static QTextStream out(stdout);
  return out;
}

QString Shown(const QByteArray& bytes) {
  QString s = QString::fromLatin1(bytes);
  s.replace(QLatin1Char('\r'), QStringLiteral("<CR>"));
  s.replace(QLatin1Char('\n'), QStringLiteral("<LF>"));
  return s;
}

bool ParseOutcome(const QString& text, RemoteStation::Outcome& outcome) {
  if (text == QLatin1String("connect")) outcome = RemoteStation::Outcome::Connect;
  else if (text == QLatin1String("busy")) outcome = RemoteStation::Outcome::Busy;
  else if (text == QLatin1String("fail")) outcome = RemoteStation::Outcome::LinkFailure;
  else if (text == QLatin1String("none")) outcome = RemoteStation::Outcome::NoAnswer;
  else return false;
  return true;
}

// The ALE field of the identification record for --ale-id: "V:" and the
// setup id in four hex digits, or "I" for a setup the modem holds as
// invalid.  Empty when the text is neither.
QByteArray AleField(const QString& text) {
  if (text.compare(QLatin1String("I"), Qt::CaseInsensitive) == 0) return "I";
  static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{1,4}$"));
  if (!hex.match(text).hasMatch()) return {};
  return "V:" + text.toLatin1().toUpper().rightJustified(4, '0');
}

// CRC-16/X.25 of a file, bit by bit: the test modem keeps its own.
std::uint16_t FileCrc(const QByteArray& data) {
  std::uint16_t crc = 0xFFFF;
  for (char c : data) {
    crc ^= static_cast<std::uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) != 0 ? static_cast<std::uint16_t>((crc >> 1) ^ 0x8408) : crc >> 1;
  }
  return static_cast<std::uint16_t>(~crc);
}

// The far station sends a file as a console would: header line, the bytes,
// end line.
void SendFile(RemoteStation& far, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Out() << "?? cannot read " << path << ": " << file.errorString() << "\n" << Qt::flush;
    return;
  }
  const QByteArray data = file.readAll();
  const QByteArray name = QFileInfo(path).fileName().toLatin1();
  const QByteArray header = "##bin##1|0|" + QByteArray::number(data.size()) + '|' +
                            QByteArray::number(data.isEmpty() ? 0 : FileCrc(data)) + '|' + name + '\r';
  far.RemoteSends(header + data + "\r##end##\r");
  Out() << "-- sending " << path << " (" << data.size() << " bytes)\n" << Qt::flush;
}

// One line of the far station's script from standard input.
void RunScriptLine(RemoteStation& far, const QByteArray& line, int okGapMs) {
  if (!line.startsWith('/')) {
    far.RemoteSends(line + '\r');
    return;
  }
  const QList<QByteArray> words = line.simplified().split(' ');
  const QByteArray cmd = words.value(0);
  const QByteArray rest = line.mid(cmd.size()).trimmed();
  if (cmd == "/call" && words.size() >= 2) {
    far.RemoteCalls(words[1], words.value(2));
  } else if (cmd == "/disc") {
    far.RemoteDisconnects();
  } else if (cmd == "/fail") {
    far.LinkFails();
  } else if (cmd == "/ok") {
    far.RemoteSendsOks(words.size() >= 2 ? words[1].toInt() : 10, okGapMs);
  } else if (cmd == "/chov") {
    far.RemoteChangesOver();
  } else if (cmd == "/break") {
    far.RemoteBreaksIn();
  } else if (cmd == "/ale" && words.size() >= 2) {
    far.RemoteAleLinks(words[1]);
  } else if (cmd == "/clear") {
    far.RemoteAleClears();
  } else if (cmd == "/amd") {
    far.RemoteSendsAmd(rest);
  } else if (cmd == "/status") {
    far.LinkStatusText(rest);
  } else if (cmd == "/file" && !rest.isEmpty()) {
    SendFile(far, QString::fromLocal8Bit(rest));
  } else if (cmd == "/outcome" && ParseOutcome(QString::fromLatin1(words.value(1)), far.outcome)) {
  } else {
    Out() << "?? " << QString::fromLatin1(line) << "\n" << kScriptHelp << Qt::flush;
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("The test modem, with an optional station at the far end of the radio link.\n\n") +
                                   QString::fromLatin1(kScriptHelp));
  parser.addHelpOption();
  const QCommandLineOption ptyOpt(QStringLiteral("pty"), QStringLiteral("Listen on a pseudo-terminal instead of TCP."));
  const QCommandLineOption busyOpt(QStringLiteral("busy"), QStringLiteral("Keep a new modem status pending."));
  const QCommandLineOption busyMonOpt(QStringLiteral("busy-monitor"), QStringLiteral("Keep monitor lines coming."));
  const QCommandLineOption stationOpt(QStringLiteral("station"), QStringLiteral("A station at the far end answers calls."));
  const QCommandLineOption outcomeOpt(QStringLiteral("outcome"),
                                      QStringLiteral("What becomes of the console's calls: connect, busy, fail, none."),
                                      QStringLiteral("what"), QStringLiteral("connect"));
  const QCommandLineOption aleOpt(QStringLiteral("ale"), QStringLiteral("Calls go over an ALE link first."));
  const QCommandLineOption handshakeOpt(QStringLiteral("handshake"),
                                        QStringLiteral("The far station sends a console's handshake line when connected."));
  const QCommandLineOption greetOpt(QStringLiteral("greeting"), QStringLiteral("Text the far station sends when connected."),
                                    QStringLiteral("text"));
  const QCommandLineOption echoOpt(QStringLiteral("echo-chat"), QStringLiteral("The far station returns every chat line."));
  const QCommandLineOption okOpt(QStringLiteral("ok-walk"), QStringLiteral("The far station sends ten OK answers once connected."));
  const QCommandLineOption okGapOpt(QStringLiteral("ok-gap"), QStringLiteral("Milliseconds between the OK answers (2000)."),
                                    QStringLiteral("ms"), QStringLiteral("2000"));
  const QCommandLineOption incomingOpt(QStringLiteral("incoming"),
                                       QStringLiteral("The far station calls the console (CALL or CALL,RELAY)."),
                                       QStringLiteral("call"));
  const QCommandLineOption afterOpt(QStringLiteral("after"),
                                    QStringLiteral("Seconds after host mode starts before --incoming calls (5)."),
                                    QStringLiteral("s"), QStringLiteral("5"));
  const QCommandLineOption discAfterOpt(QStringLiteral("disconnect-after"),
                                        QStringLiteral("The far station disconnects this many seconds after connecting."),
                                        QStringLiteral("s"));
  const QCommandLineOption keepTurnOpt(QStringLiteral("keep-turn"),
                                       QStringLiteral("The far station keeps the turn until the console changes over."));
  const QCommandLineOption delayOpt(QStringLiteral("report-delay"),
                                    QStringLiteral("Milliseconds before the modem reports a call's result (1500)."),
                                    QStringLiteral("ms"), QStringLiteral("1500"));
  const QCommandLineOption aleModemOpt(
      QStringLiteral("ale-modem"),
      QStringLiteral("The modem supports ALE: it identifies with its ALE setup id and takes the setup's lines, so RUN "
                     "checks the setup and transfers it when the id differs from settings_ale.ini."));
  const QCommandLineOption aleIdOpt(
      QStringLiteral("ale-id"),
      QStringLiteral("The ALE setup id the modem holds, up to four hex digits (0001), or I for an invalid setup; "
                     "implies --ale-modem.  A transfer stores the setup under the next id."),
      QStringLiteral("id"), QStringLiteral("0001"));
  parser.addOptions({ptyOpt, busyOpt, busyMonOpt, stationOpt, outcomeOpt, aleOpt, handshakeOpt, greetOpt, echoOpt, okOpt,
                     okGapOpt, incomingOpt, afterOpt, discAfterOpt, keepTurnOpt, delayOpt, aleModemOpt, aleIdOpt});
  parser.process(app);

  ModemEmulator emu(parser.isSet(ptyOpt) ? ModemEmulator::Transport::Pty : ModemEmulator::Transport::Tcp);
  if (parser.isSet(aleModemOpt) || parser.isSet(aleIdOpt)) {
    emu.identity.ale = AleField(parser.value(aleIdOpt));
    if (emu.identity.ale.isEmpty()) {
      QTextStream(stderr) << "modem emulator: --ale-id takes up to four hex digits or I\n";
      return 2;
    }
    // "ale sap" stores the setup under the id after the one held (the
    // first id after an invalid setup), as a modem hands out a new id.
    emu.aleSetupIdOnSap = emu.identity.ale.startsWith("V:")
                              ? static_cast<quint16>(emu.identity.ale.mid(2).toUInt(nullptr, 16) + 1)
                              : quint16{1};
  }
  if (!emu.Start()) {
    QTextStream(stderr) << "modem emulator: cannot listen\n";
    return 1;
  }
  if (parser.isSet(ptyOpt)) Out() << "device " << emu.DevicePath() << Qt::endl;
  else Out() << "port " << emu.Port() << Qt::endl;

  QTimer feed;
  if (parser.isSet(busyOpt)) {
    QObject::connect(&feed, &QTimer::timeout, [&] { emu.Host().SetStatus(QByteArray("\x01\x02\x03\x00", 4)); });
    feed.start(20);
  } else if (parser.isSet(busyMonOpt)) {
    QObject::connect(&feed, &QTimer::timeout, [&] { emu.Host().QueueMonitor(4, "monitor line"); });
    feed.start(50);
  }

  const bool station = parser.isSet(stationOpt) || parser.isSet(outcomeOpt) || parser.isSet(aleOpt) ||
                       parser.isSet(handshakeOpt) || parser.isSet(greetOpt) || parser.isSet(echoOpt) ||
                       parser.isSet(okOpt) || parser.isSet(incomingOpt) || parser.isSet(discAfterOpt) ||
                       parser.isSet(keepTurnOpt);
  if (!station) return QCoreApplication::exec();

  RemoteStation& far = emu.Remote();
  if (!ParseOutcome(parser.value(outcomeOpt), far.outcome)) {
    QTextStream(stderr) << "modem emulator: --outcome takes connect, busy, fail or none\n";
    return 2;
  }
  far.aleFirst = parser.isSet(aleOpt);
  far.echoChat = parser.isSet(echoOpt);
  far.remoteKeepsTurn = parser.isSet(keepTurnOpt);
  far.reportDelayMs = parser.value(delayOpt).toInt();
  if (parser.isSet(handshakeOpt)) far.greeting = kHandshake;
  if (parser.isSet(greetOpt)) far.greeting += parser.value(greetOpt).toLatin1() + '\r';
  const int okGapMs = qMax(1, parser.value(okGapOpt).toInt());

  // What the console sends on the data channel, and what the link does.
  qsizetype sendsShown = 0, linesShown = 0, reportsShown = 0;
  auto show = [&] {
    const QList<RemoteStation::Sent>& sends = far.Sends();
    for (; sendsShown < sends.size(); ++sendsShown) {
      const RemoteStation::Sent& s = sends[sendsShown];
      Out() << (s.command ? "console command: " : "console data:    ") << Shown(s.data) << "\n";
    }
    const QList<QByteArray>& lines = far.Lines();
    for (; linesShown < lines.size(); ++linesShown) Out() << "far station got: " << Shown(lines[linesShown]) << "\n";
    const QList<QByteArray>& reports = far.Reports();
    for (; reportsShown < reports.size(); ++reportsShown) Out() << "link status:     " << Shown(reports[reportsShown]) << "\n";
    Out().flush();
  };
  QObject::connect(&emu, &ModemEmulator::recorded, show);
  int connection = 0;  // timers of an earlier connection leave a later one alone
  far.OnConnected = [&] {
    show();
    Out() << "-- connected with " << QString::fromLatin1(far.Peer()) << Qt::endl;
    const int mine = ++connection;
    if (parser.isSet(okOpt))
      QTimer::singleShot(okGapMs, &emu, [&, mine] {
        if (mine == connection) far.RemoteSendsOks(10, okGapMs);
      });
    if (parser.isSet(discAfterOpt))
      QTimer::singleShot(parser.value(discAfterOpt).toInt() * 1000, &emu, [&, mine] {
        if (mine == connection) far.RemoteDisconnects();
      });
  };
  far.OnDisconnected = [&] {
    show();
    Out() << "-- disconnected" << Qt::endl;
  };

  if (parser.isSet(incomingOpt)) {
    const QStringList parts = parser.value(incomingOpt).split(QLatin1Char(','));
    const QByteArray call = parts.value(0).toLatin1();
    const QByteArray via = parts.value(1).toLatin1();
    const int afterMs = parser.value(afterOpt).toInt() * 1000;
    auto armed = std::make_shared<bool>(false);
    QObject::connect(&emu, &ModemEmulator::recorded, &emu, [&emu, &far, call, via, afterMs, armed] {
      if (*armed || emu.EventsOf(ModemEmulator::EventKind::HostModeEntered).isEmpty()) return;
      *armed = true;
      QTimer::singleShot(afterMs, &emu, [&far, call, via] { far.RemoteCalls(call, via); });
    });
  }

  // The far station's keyboard.
  QSocketNotifier keys(STDIN_FILENO, QSocketNotifier::Read);
  QByteArray typed;
  QObject::connect(&keys, &QSocketNotifier::activated, [&] {
    char buf[512];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {
      keys.setEnabled(false);  // end of input: the station goes on without a keyboard
      return;
    }
    typed.append(buf, static_cast<qsizetype>(n));
    qsizetype nl;
    while ((nl = typed.indexOf('\n')) >= 0) {
      QByteArray line = typed.left(nl);
      typed.remove(0, nl + 1);
      if (line.endsWith('\r')) line.chop(1);
      if (!line.isEmpty()) RunScriptLine(far, line, okGapMs);
      show();
    }
  });
  return QCoreApplication::exec();
}
