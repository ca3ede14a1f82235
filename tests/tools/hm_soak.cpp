// A measured run of the host-mode engine against the test modem over a
// real loopback TCP (telnet) link, with random one-shot faults: the modem
// answers late, garbled, with a bad CRC, not at all, asks for a repeat, or
// sends noise after an answer; it answers a repeated frame's two copies far
// apart (up to 3 s), sends stray bytes (any byte, and noise shaped like a
// spoilt answer or a repeat request) while a repeated frame waits for its
// other copy's answer, or spoils every answer for a burst of up to 3 s (bad
// CRC, broken stuffing or repeat requests); one fault every few seconds.  The engine runs
// on its real pacer and a real 500 ms watchdog timer.  A quiet stretch
// before the faults gives the normal pace, one after them (idle: every
// general poll gets the same answer) shows whether the exchange got back to
// it; every minute's poll cycle, repeats and watchdog
// expiries are printed, and at the end whether every data byte the far end
// sent arrived once and in order.  After the faulty minutes comes a minute
// of a modem slower than the answer watchdog (2.1 to 3 s per answer).
// Every answer the engine takes is checked against the answer the modem
// gave that frame; the count of answers taken for another frame is printed.
//
//   hm_soak [--seed N] [--fault-minutes M] [--quiet-seconds S] [--slow-seconds S]
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

#include "console/hostmode/KvxLink.h"
#include "support/HmLoop.h"

namespace {

using Fault = HostModeModemCore::Fault;

// The faults of the modem core, and three more that take time to play out.
constexpr int kSlowSecond = HostModeModemCore::kFaultKinds;  // the other copy's answer 0.5 to 3 s later
constexpr int kStraySettle = kSlowSecond + 1;                // stray bytes while a repeated frame settles
constexpr int kSpoiltBurst = kStraySettle + 1;               // every answer spoilt for 0.1 to 3 s
constexpr int kKinds = kSpoiltBurst + 1;

const char* KindName(int k) {
  switch (k) {
    case kSlowSecond: return "slow second answer";
    case kStraySettle: return "stray bytes in a settle";
    case kSpoiltBurst: return "burst of spoilt answers";
    default: return HostModeModemCore::FaultName(static_cast<Fault>(k));
  }
}

QTextStream& Out() {
  static QTextStream out(stdout);
  return out;
}

// The modem: the host-mode core behind a telnet-speaking TCP server.
class FaultyModem {
 public:
  HostModeModemCore core;
  std::mt19937 rng;
  int faults = 0;
  QList<int> perKind = QList<int>(kKinds, 0);
  bool faulting = false;
  // A fault armed and not yet over (a late answer still held, stray bytes
  // or a burst still going).
  bool FaultInFlight() const { return lateArmed_ || strayUntil_ >= 0 || burstUntil_ >= 0 || core.FaultsPending(); }
  QList<QByteArray> dataSent;

  explicit FaultyModem(unsigned seed) : rng(seed) {
    core.SetOutput([this](const QByteArray& b) { Write(b); });
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      sock_ = server_.nextPendingConnection();
      sock_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
      QObject::connect(sock_, &QTcpSocket::readyRead, [this] { Read(); });
    });
    // Faults one at a time, every few seconds.
    faultTimer_.setSingleShot(true);
    QObject::connect(&faultTimer_, &QTimer::timeout, [this] { MaybeFault(); });
    // A late answer goes out some time after it was produced, the answers
    // that queued behind it a little later, one by one.
    lateTimer_.setInterval(5);
    lateTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&lateTimer_, &QTimer::timeout, [this] { LateTick(); });
    lateTimer_.start();
    clock_.start();
  }
  quint16 Port() const { return server_.serverPort(); }
  void StartFaults() {
    faulting = true;
    faultTimer_.start(Gap());
  }
  void StopFaults() {
    faulting = false;
    faultTimer_.stop();
  }
  // A modem slower than the watchdog: each answer goes out 2.1 to 3 s after
  // its frame came in or after the previous answer went out.
  void SetSlow(bool on) { slow_ = on; }
  bool Slow() const { return slow_; }
  bool SlowOutputPending() const { return !delayed_.isEmpty(); }
  // The far station sends a few lines; the modem announces them.
  void SendData(int n) {
    for (int i = 0; i < n; ++i) {
      const QByteArray item = "line " + QByteArray::number(dataSent.size()) + ' ' +
                              QByteArray(std::uniform_int_distribution<int>(1, 400)(rng), 'x');
      dataSent << item;
      core.QueueReceivedData(4, item);
    }
  }

 private:
  int Gap() { return std::uniform_int_distribution<int>(2000, 6000)(rng); }

  void MaybeFault() {
    if (!faulting) return;
    if (FaultInFlight()) {
      faultTimer_.start(200);  // the previous one is not over yet
      return;
    }
    const int kind = std::uniform_int_distribution<int>(0, kKinds - 1)(rng);
    ++faults;
    ++perKind[kind];
    lateKind_ = kind;
    if (kind == kSpoiltBurst) {
      const int spoil = std::uniform_int_distribution<int>(0, 2)(rng);
      if (spoil == 0) core.CorruptAllAnswers(true);
      if (spoil == 1) core.BreakAllStuffing(true);
      if (spoil == 2) core.RequestRepeatForNextFrames(1 << 30);
      burstUntil_ = clock_.elapsed() + std::uniform_int_distribution<int>(100, 3000)(rng);
    } else if (kind == kSlowSecond || kind == kStraySettle) {
      core.ArmFault(Fault::Late);
      lateArmed_ = true;
      releaseAt_ = -1;
      released_ = 0;
    } else {
      core.ArmFault(static_cast<Fault>(kind));
      if (kind == static_cast<int>(Fault::Late)) {
        lateArmed_ = true;
        releaseAt_ = -1;
        released_ = 0;
      }
    }
    faultTimer_.start(Gap());
  }

  // Every 5 ms: a slow modem's answers, late answers go out, stray bytes
  // come, a burst ends.
  void LateTick() {
    const qint64 now = clock_.elapsed();
    while (!delayed_.isEmpty() && delayed_.first().first <= now) WriteNow(delayed_.takeFirst().second);
    if (burstUntil_ >= 0 && now >= burstUntil_) {
      core.ClearSpoiling();
      burstUntil_ = -1;
    }
    if (strayUntil_ >= 0) {
      if (now >= strayUntil_) {
        strayUntil_ = -1;
      } else if (now >= nextStray_) {
        Write(StrayBytes());
        nextStray_ = now + std::uniform_int_distribution<int>(100, 499)(rng);
      }
    }
    if (!lateArmed_) return;
    if (releaseAt_ < 0) {
      if (!core.HasHeldOutput()) return;
      releaseAt_ = now + std::uniform_int_distribution<int>(1800, 3400)(rng);
      // The repeated copy's answer is lost: the frame settles in vain.
      if (lateKind_ == kStraySettle) core.SilenceNextAnswers(1);
      return;
    }
    if (now < releaseAt_) return;
    core.ReleaseOneOutput();
    if (++released_ == 1 && lateKind_ == kStraySettle) {
      strayUntil_ = now + std::uniform_int_distribution<int>(3000, 8000)(rng);
      nextStray_ = now + std::uniform_int_distribution<int>(100, 499)(rng);
    }
    if (!core.OutputHeld()) {
      lateArmed_ = false;
      return;
    }
    const bool slow = released_ == 1 && lateKind_ == kSlowSecond;
    releaseAt_ = now + (slow ? std::uniform_int_distribution<int>(500, 3000)(rng)
                             : std::uniform_int_distribution<int>(0, 400)(rng));
  }

  // Noise from the whole byte range, and noise shaped like what the
  // engine must not take for an answer spent: a header with a broken
  // stuffing pair, a whole answer with a bad CRC, the repeat request.
  QByteArray StrayBytes() {
    const std::uint8_t chn = std::uniform_int_distribution<int>(0, 1)(rng) == 0 ? 4 : 255;
    switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
      case 0: {
        static const char kBreak[] = {'\x01', '\x12', '\x41', '\x7F', '\xFE'};
        return QByteArray("\xAA\xAA", 2) + static_cast<char>(chn) + '\xAA' +
               kBreak[std::uniform_int_distribution<int>(0, 4)(rng)];
      }
      case 1: {
        QByteArray plain = HostModeModemCore::PlainAnswer(chn, chn == 255 ? 1 : 7, chn == 255 ? QByteArray("\x05") : QByteArray("noise"));
        plain.back() = static_cast<char>(plain.back() ^ 0x01);
        return HostModeModemCore::Stuff(plain);
      }
      case 2:
        return HostModeModemCore::RepeatRequest();
      default:
        return QByteArray(1, static_cast<char>(std::uniform_int_distribution<int>(0, 0xFF)(rng)));
    }
  }

  void Read() {
    QByteArray in = sock_->readAll();
    // Telnet: 0xFF is doubled; option negotiation (3 bytes) is skipped.
    QByteArray plain;
    for (qsizetype i = 0; i < in.size(); ++i) {
      const auto b = static_cast<std::uint8_t>(in[i]);
      if (b == 0xFF && i + 1 < in.size()) {
        const auto c = static_cast<std::uint8_t>(in[i + 1]);
        if (c == 0xFF) {
          plain.append('\xFF');
          ++i;
        } else {
          i += c >= 251 ? 2 : 1;
        }
        continue;
      }
      plain.append(static_cast<char>(b));
    }
    feeding_ = true;
    feedDue_ = std::max(clock_.elapsed(), lastDue_) + (slow_ ? std::uniform_int_distribution<int>(2100, 3000)(rng) : 0);
    FeedCore(plain);
    feeding_ = false;
  }

  void FeedCore(QByteArray plain) {
    if (!core.InHostMode()) {
      pre_ += plain;
      const QByteArray jhost4 = QByteArray("\x11\x18\x1B") + "JHOST4\r";
      const qsizetype at = pre_.indexOf(jhost4);
      if (at < 0) return;
      plain = pre_.mid(at + jhost4.size());
      pre_.clear();
      core.EnterHostMode();
      if (plain.isEmpty()) return;
    }
    core.Feed(plain);
  }

  void Write(const QByteArray& b) {
    if (slow_ || !delayed_.isEmpty()) {
      // In order behind what the slow modem still holds.
      const qint64 due = feeding_ ? feedDue_ : std::max(clock_.elapsed(), lastDue_);
      lastDue_ = std::max(lastDue_, due);
      delayed_.append({due, b});
      return;
    }
    WriteNow(b);
  }

  void WriteNow(const QByteArray& b) {
    if (sock_ == nullptr) return;
    QByteArray out;
    for (char c : b) {
      out.append(c);
      if (static_cast<std::uint8_t>(c) == 0xFF) out.append('\xFF');
    }
    sock_->write(out);
  }

  QTcpServer server_;
  QTcpSocket* sock_ = nullptr;
  QByteArray pre_;
  QTimer faultTimer_, lateTimer_;
  QElapsedTimer clock_;
  bool lateArmed_ = false;
  int lateKind_ = 0;
  int released_ = 0;
  qint64 releaseAt_ = -1;
  qint64 strayUntil_ = -1, nextStray_ = 0;
  qint64 burstUntil_ = -1;
  bool slow_ = false;
  bool feeding_ = false;
  qint64 feedDue_ = 0, lastDue_ = 0;
  QList<QPair<qint64, QByteArray>> delayed_;
};

// The engine's host: the recording stand-in of the tests, but with the real
// link, the real pacer and a real watchdog timer.
class RealHost : public HmLoop {
 public:
  std::unique_ptr<IKvxLink> link = CreateKvxLink(TLinkKind::Lan);
  QTimer watchdog;
  QElapsedTimer clock;
  struct Sent {
    qint64 at;
    bool generalPoll;
    bool repeat;
  };
  QList<Sent> sent;

  explicit RealHost(const HostModeModemCore& modemCore) : modemCore_(modemCore) {
    watchdog.setInterval(500);
    watchdog.setTimerType(Qt::PreciseTimer);
    QObject::connect(&watchdog, &QTimer::timeout, [this] { engine.timWatchdogTimer(); });
    link->OnReceived = [this](const QByteArray& chunk) {
      const bool before = Inside(engine).proto.bolAnsOk;
      engine.DoModemRx(chunk);
      if (!before && Inside(engine).proto.bolAnsOk) CheckAnswer();
    };
    clock.start();
  }
  // Answers taken, and those taken for a frame they do not answer.
  int answersTaken = 0;
  QStringList wrongAnswers;
  void SendComLan(const QByteArray& data) override {
    if (!link->IsOpen()) return;
    if (data.startsWith("\xAA\xAA") && data.size() > 2)
      sent << Sent{clock.elapsed(), static_cast<std::uint8_t>(data[2]) == 0xFF, data == lastFrame_};
    if (data.startsWith("\xAA\xAA")) lastFrame_ = data;
    link->Send(data);
  }
  void CloseComLan() override {
    ++closeCalls;
    link->Close();
  }
  void DeinitialKvxTerminal() override { ++deinitCalls; }
  void StartWatchdog() override { watchdog.start(); }
  void StopWatchdog() override { watchdog.stop(); }
  qint64 NowMs() const override { return clock.elapsed(); }

 private:
  // The copies of the current frame are the last frames the modem got;
  // their answer (they all have the same) is the one to take.
  void CheckAnswer() {
    ++answersTaken;
    const QList<HostModeModemCore::Frame>& frames = modemCore_.Frames();
    QByteArray expected;
    for (qsizetype i = frames.size() - 1; i >= 0 && frames[i].raw == Inside(engine).proto.astrLastTx; --i)
      if (!frames[i].answer.isEmpty()) expected = frames[i].answer;
    const THmProtocol& p = Drive(engine).proto;
    const std::uint8_t code = Inside(p).HmData.bytAnsCode;
    const QByteArray taken = code == 0 ? Inside(p).astrAns : HostModeModemCore::PlainAnswer(Inside(p).HmData.bytAnsChn, code, Inside(p).astrAns);
    if (taken != expected)
      wrongAnswers << QStringLiteral("at %1 ms: took %2 for %3 (its answer %4)")
                          .arg(clock.elapsed())
                          .arg(QString::fromLatin1(taken.toHex(' ')), QString::fromLatin1(Inside(p).astrLastTx.toHex(' ')),
                               QString::fromLatin1(expected.toHex(' ')));
  }

  const HostModeModemCore& modemCore_;
  QByteArray lastFrame_;
};

struct MinuteStats {
  int gpolls = 0;
  double meanCycle = 0, medianCycle = 0;
  int repeats = 0;
};

MinuteStats Stats(const RealHost& h, qint64 from, qint64 to) {
  MinuteStats s;
  QList<qint64> at;
  for (const RealHost::Sent& x : h.sent) {
    if (x.at < from || x.at >= to) continue;
    if (x.repeat) ++s.repeats;
    else if (x.generalPoll) at << x.at;
  }
  s.gpolls = static_cast<int>(at.size());
  QList<double> gaps;
  for (qsizetype i = 1; i < at.size(); ++i) gaps << (at[i] - at[i - 1]) / 1000.0;
  if (!gaps.isEmpty()) {
    double sum = 0;
    for (double g : gaps) sum += g;
    s.meanCycle = sum / gaps.size();
    std::sort(gaps.begin(), gaps.end());
    s.medianCycle = gaps[gaps.size() / 2];
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser cli;
  cli.addHelpOption();
  QCommandLineOption seedOpt("seed", "Random seed.", "N", "1");
  QCommandLineOption minutesOpt("fault-minutes", "Minutes with faults.", "M", "10");
  QCommandLineOption quietOpt("quiet-seconds", "Quiet seconds before and after the faults.", "S", "60");
  QCommandLineOption slowOpt("slow-seconds", "Seconds of a modem slower than the watchdog after the faults.", "S", "60");
  cli.addOptions({seedOpt, minutesOpt, quietOpt, slowOpt});
  cli.process(app);
  const unsigned seed = cli.value(seedOpt).toUInt();
  const int faultMinutes = cli.value(minutesOpt).toInt();
  const int quietS = cli.value(quietOpt).toInt();
  const qint64 slowMs = cli.value(slowOpt).toLongLong() * 1000;

  FaultyModem modem(seed);
  RealHost host(modem.core);
  host.advLogOn = true;
  TLinkConfig cfg;
  cfg.kind = TLinkKind::Lan;
  cfg.host = QStringLiteral("127.0.0.1");
  cfg.port = modem.Port();
  if (!host.link->Open(cfg)) {
    Out() << "link did not open: " << host.link->ErrorText() << "\n";
    return 2;
  }
  host.StartHostmode("MYCALL", "BC1", true, /*realPacer=*/true);

  // The start (initialisation, the ten link-status queries) is not part of
  // the normal pace.
  const qint64 warmUpMs = 20000;
  const qint64 quietMs = quietS * 1000LL, faultMs = faultMinutes * 60000LL;
  const qint64 faultsFrom = warmUpMs + quietMs, faultsTo = faultsFrom + faultMs;
  Out() << "seed " << seed << ", quiet " << quietS << " s, faults " << faultMinutes << " min, quiet " << quietS
        << " s\n"
        << "window          gpolls  cycle mean  median  repeats  watchdogs  faults\n"
        << Qt::flush;

  int lastWatchdogs = 0, lastFaults = 0;
  qint64 windowFrom = 0;
  bool warm = false, done = false;
  // The last fault armed may strike after the faulty minutes: the quiet
  // stretch after them is measured from a few seconds after it struck.
  qint64 afterFrom = -1;
  qint64 slowFrom = -1, slowTo = -1;
  auto report = [&](qint64 to, const char* label) {
    const MinuteStats s = Stats(host, windowFrom, to);
    const int wd = host.CountLog(QStringLiteral("CRC-Hostmode Watchdog!"));
    Out() << QString::asprintf("%-14s %7d  %9.3f  %6.3f  %7d  %9d  %6d\n", label, s.gpolls, s.meanCycle, s.medianCycle,
                               s.repeats, wd - lastWatchdogs, modem.faults - lastFaults)
          << Qt::flush;
    lastWatchdogs = wd;
    lastFaults = modem.faults;
    windowFrom = to;
  };

  // Data from the far end every 20 s until the faults end; the windows.
  QTimer data;
  QObject::connect(&data, &QTimer::timeout, [&] { modem.SendData(std::uniform_int_distribution<int>(1, 6)(modem.rng)); });
  data.start(20000);
  QTimer tick;
  tick.setInterval(100);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = host.clock.elapsed();
    if (done) return;
    if (!warm && now >= warmUpMs) {
      warm = true;
      report(now, "start");
    }
    if (warm && !modem.faulting && now >= faultsFrom && now < faultsTo) {
      report(now, "before faults");
      modem.StartFaults();
    }
    if (modem.faulting && now >= faultsTo) {
      modem.StopFaults();
      data.stop();  // the stretch after the faults is the idle exchange
      report(now, QStringLiteral("fault min %1").arg(faultMinutes).toLatin1().constData());
    } else if (!modem.faulting && now >= faultsTo && slowFrom < 0) {
      // The last fault is over: the slow modem's stretch begins.
      if (!modem.FaultInFlight()) {
        slowFrom = now;
        if (slowMs > 0) {
          report(now, "last fault end");
          modem.SetSlow(true);
        }
      }
    } else if (slowFrom >= 0 && slowTo < 0 && now >= slowFrom + slowMs) {
      if (modem.Slow()) {
        modem.SetSlow(false);
        report(now, "slow modem");
      }
      slowTo = now;
    } else if (slowTo >= 0 && afterFrom < 0) {
      if (!modem.SlowOutputPending()) afterFrom = now + 5000;
    } else if (afterFrom >= 0 && windowFrom < afterFrom && now >= afterFrom) {
      report(now, slowMs > 0 ? "slow ends" : "last fault end");
    } else if (modem.faulting && now - windowFrom >= 60000) {
      report(now, QStringLiteral("fault min %1").arg((now - faultsFrom) / 60000).toLatin1().constData());
    }
    if (afterFrom >= 0 && windowFrom >= afterFrom && now >= afterFrom + quietMs) {
      done = true;
      data.stop();
      report(now, "after faults");
      app.quit();
    }
  });
  tick.start();
  app.exec();

  // The data still on its way drains.
  QElapsedTimer drain;
  drain.start();
  while (drain.elapsed() < 15000 && (modem.core.PendingCount(4) > 0 || host.dataRx.size() < modem.dataSent.size()))
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  const bool intact = host.dataRx == modem.dataSent;
  Out() << "faults: " << modem.faults;
  for (int k = 0; k < kKinds; ++k) Out() << ", " << KindName(k) << " " << modem.perKind[k];
  Out() << "\nrepeats " << host.CountLog(QStringLiteral("Repeat last packet...")) << ", watchdog expiries "
        << host.CountLog(QStringLiteral("CRC-Hostmode Watchdog!")) << ", settle time-outs "
        << host.CountLog(QStringLiteral("Hostmode answer to a repeated frame did not come, going on.")) << ", lost link "
        << host.CountLog(QStringLiteral("Lost KVX connection...")) << "\n"
        << "data lines sent " << modem.dataSent.size() << ", received " << host.dataRx.size() << ", "
        << (intact ? "intact (each once, in order)" : "NOT INTACT") << "\n"
        << "modem protocol errors: " << modem.core.Errors().size() << "\n"
        << "answers taken " << host.answersTaken << ", taken for another frame " << host.wrongAnswers.size() << "\n"
        << Qt::flush;
  for (const QString& w : host.wrongAnswers.mid(0, 10)) Out() << "  " << w << "\n";
  Out() << Qt::flush;
  return intact && modem.core.Errors().isEmpty() && host.wrongAnswers.isEmpty() ? 0 : 1;
}
