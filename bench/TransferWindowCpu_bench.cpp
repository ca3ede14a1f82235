// The processor time the whole program spends while a file moves, measured
// on the program itself: its main window on the real clock and its real
// timers, RUN pressed against the test modem (the modem_emulator program,
// run as a process of its own over loopback TCP, so that its work is not
// counted), a station at the far end calling in, and then either SEND FILE
// with a 2 MB file or the far station sending a 300 kB file.  Everything
// runs at the pace the program and the modem set: the poll loop's 10 ms
// steps while polling fast, the status refreshes the engine and the
// transfer ask for, the speed timer, the clock, the repaints.
//
// Reported per run, over the measured seconds while the file moves:
//   cpu_percent_of_a_core  process user + system time over wall time
//   wakeups_per_s          times the event loop went to sleep and woke
//   counter_paints_per_s   times the byte counter of the direction that
//                          moves was painted (status refreshes that reached
//                          the screen)
//   kB_per_s               file bytes moved
// Offscreen by default; under X: xvfb-run -a env QT_QPA_PLATFORM=xcb
// build/bench/TransferWindowCpu_bench.  With BENCH_HIDDEN set the window
// is never shown (what the program costs without drawing).  The machine's
// other load shows in the figures: --benchmark_repetitions=3 gives medians.
#include <sys/resource.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <functional>
#include <random>

#include "BenchCpu.h"
#include "BenchWidgetsMain.h"
#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "console/window/ProgramEntry.h"
#include "foundation/controls/MyMsgDialog.h"
#include "platform/Platform.h"
#include "support/CoreProbe.h"

#ifndef BREN_MODEM_EMULATOR
#define BREN_MODEM_EMULATOR ""  // built without the tests: no test modem
#endif

namespace {

// Runs the event loop until `done` holds or `ms` have passed.
bool RunUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

QByteArray RandomBytes(qsizetype size) {
  std::mt19937 gen(4711);
  QByteArray data(size, '\0');
  for (char& c : data) c = static_cast<char>(gen() & 0xFF);
  return data;
}

class PaintCounter : public QObject {
 public:
  qint64 count = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return QObject::eventFilter(watched, event);
  }
};

// The test modem as its own process; its printout goes to a file.
class ModemProcess {
 public:
  explicit ModemProcess(const QString& dir) : out_(dir + QStringLiteral("/modem.out")) {
    proc_.setStandardOutputFile(out_);
    proc_.setStandardErrorFile(dir + QStringLiteral("/modem.err"));
    proc_.start(QStringLiteral(BREN_MODEM_EMULATOR),
                {QStringLiteral("--station"), QStringLiteral("--incoming=DK2XY"), QStringLiteral("--after=1"),
                 QStringLiteral("--report-delay=200")});
  }
  ~ModemProcess() {
    if (proc_.state() == QProcess::NotRunning) return;
    proc_.kill();
    proc_.waitForFinished(3000);
  }
  // The port it listens on; 0 when it did not start.
  quint16 Port() {
    quint16 port = 0;
    RunUntil(
        [&] {
          QFile f(out_);
          if (!f.open(QIODevice::ReadOnly)) return false;
          const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("port (\\d+)")).match(QString::fromLatin1(f.readAll()));
          if (m.hasMatch()) port = static_cast<quint16>(m.captured(1).toUInt());
          return port != 0;
        },
        5000);
    return port;
  }
  void Type(const QByteArray& line) { proc_.write(line + '\n'); }

 private:
  QString out_;
  QProcess proc_;
};

void BM_FileMovesCpu(benchmark::State& state) {
  const QSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const bool sending = state.range(2) == 0;
  const int seconds = static_cast<int>(state.range(3));
  QTemporaryDir dir;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + QStringLiteral("/xdg-config")));
  platform::SetApplicationDirOverride(dir.path());
  platform::SetErrorBoxHandler([](const QString&) { return 1; });
  SetMyMsgHandler([](TMyMsgType, const QString&, bool) { return mrOk; });

  ModemProcess modem(dir.path());
  const quint16 port = modem.Port();
  if (port == 0) {
    state.SkipWithError("the test modem did not start");
    return;
  }
  CreateForms({});
  frmMain->resize(size);
  if (!qEnvironmentVariableIsSet("BENCH_HIDDEN")) frmMain->show();
  app::TConsoleCore& core = frmMain->Core();
  // The test modem over loopback telnet, as a settings load gives it.
  TSettings settings = core.Settings();
  settings.strMyCall = QStringLiteral("DL1ABC");
  settings.intComLan = 1;
  settings.strKvxIp = QStringLiteral("127.0.0.1");
  settings.intKvxIpPort = port;
  Steps(core).ApplySettings(settings, {});

  // The byte counter's paints, and the event loop's sleeps.
  PaintCounter paints;
  if (auto* counter = frmMain->findChild<QWidget*>(sending ? QStringLiteral("lblByteTxCount")
                                                           : QStringLiteral("lblByteRxCount")))
    counter->installEventFilter(&paints);
  qint64 sleeps = 0;
  const QMetaObject::Connection sleepWatch = QObject::connect(
      QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&sleeps] { ++sleeps; });
  struct Unwatch {
    QMetaObject::Connection c;
    ~Unwatch() { QObject::disconnect(c); }
  } unwatch{sleepWatch};

  frmMain->mbtnConKvxClick();
  if (!RunUntil([&] { return Inside(core).bolRunning && Inside(core).con.ConData().bolConnected; }, 30000)) {
    state.SkipWithError("no connection with the far station");
    DestroyForms();
    return;
  }
  const QString path = dir.path() + QStringLiteral("/file.bin");
  {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(RandomBytes(sending ? 2'000'000 : 300'000));
  }
  if (sending) {
    frmMain->SetOpenFileDialog([path] { return path; });
    frmMain->mbtnSendFileClick();
  } else {
    modem.Type("/file " + QFile::encodeName(path));
  }
  auto moved = [&] { return sending ? Inside(core).ft.BinTxIst() : Inside(core).ft.BinRxIst(); };
  auto running = [&] { return sending ? Inside(core).ft.TxRunning() : Inside(core).ft.RxRunning(); };
  if (!RunUntil([&] { return running() && moved() > 0; }, 20000)) {
    state.SkipWithError("the file does not move");
    DestroyForms();
    return;
  }
  RunFor(2000);  // past the start of the transfer

  for (auto _ : state) {
    const qint64 bytes0 = moved();
    const qint64 paints0 = paints.count;
    const qint64 sleeps0 = sleeps;
    QElapsedTimer wall;
    const double cpu0 = CpuSeconds();
    wall.start();
    RunFor(seconds * 1000);
    const double cpu = CpuSeconds() - cpu0;
    const double s = static_cast<double>(wall.elapsed()) / 1000.0;
    state.counters["cpu_percent_of_a_core"] = 100.0 * cpu / s;
    state.counters["wakeups_per_s"] = static_cast<double>(sleeps - sleeps0) / s;
    state.counters["counter_paints_per_s"] = static_cast<double>(paints.count - paints0) / s;
    state.counters["kB_per_s"] = static_cast<double>(moved() - bytes0) / 1000.0 / s;
    if (!running()) state.SkipWithError("the file stopped moving while measured");
  }
  DestroyForms();
  platform::SetApplicationDirOverride({});
}
// Width, height, 0 sending / 1 receiving, seconds measured.
BENCHMARK(BM_FileMovesCpu)
    ->Args({640, 480, 0, 20})
    ->Args({1280, 800, 0, 20})
    ->Args({640, 480, 1, 20})
    ->Args({1280, 800, 1, 20})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
