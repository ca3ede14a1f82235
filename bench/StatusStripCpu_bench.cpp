// The processor time the main window spends showing a file that moves: the
// window at its first-start size, the status group refreshed 30 times a
// second for 10 seconds (byte counters, transmit buffer bar, transfer bar and
// percentage, lamps), the event loop painting as it would on screen.
// Reported as per cent of one core (process user + system time over wall
// time).
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include "BenchCpu.h"
#include "BenchWidgetsMain.h"
#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "console/window/ProgramEntry.h"
#include "console/views/StatusRow.h"
#include "foundation/controls/MyMsgDialog.h"
#include "platform/Platform.h"

namespace {

void BM_TransferStatusCpu(benchmark::State& state) {
  QTemporaryDir dir;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + QStringLiteral("/xdg-config")));
  platform::SetApplicationDirOverride(dir.path());
  platform::SetErrorBoxHandler([](const QString&) { return 1; });
  SetMyMsgHandler([](TMyMsgType, const QString&, bool) { return mrOk; });
  CreateForms({});
  frmMain->resize(640, 480);
  frmMain->show();
  for (int i = 0; i < 20; ++i) QApplication::processEvents();

  auto* row = frmMain->findChild<TStatusRow*>(QStringLiteral("mpnlKvxStatus"));
  const int seconds = static_cast<int>(state.range(0));
  const bool refresh = state.range(1) != 0;  // 0: the idle window, for comparison
  for (auto _ : state) {
    int tick = 0;
    qint64 tx = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      ++tick;
      tx += 97;
      app::TStatusView v;
      v.traffic = {QStringLiteral("SENDING"), gsGreen};
      v.send = {QStringLiteral("TX"), gsRed};
      v.pl = {QStringLiteral("PL"), gsWhiteOn};
      v.sl = {QStringLiteral("SL"), gsWhiteOn};
      v.kvxReq = {QString::number(tick % 3), gsWhiteOff};
      v.pcReq = {QString::number(tick % 2), gsWhiteOff};
      v.pcWd = {QStringLiteral("0"), gsWhiteOff};
      v.byteTxCount = QStringLiteral("TX: %1").arg(tx);
      v.byteRxCount = QStringLiteral("RX: %1").arg(tx / 7);
      v.txBufPosition = static_cast<int>(tx % 8192);
      v.transfer = app::TTransferLook{static_cast<int>(tx % 5000), QStringLiteral("(%1%)").arg(tick % 100)};
      v.myCall = QStringLiteral("OE3XYZ");
      row->Show(v);
    });
    QElapsedTimer wall;
    const double cpu0 = CpuSeconds();
    wall.start();
    if (refresh) timer.start(33);
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    timer.stop();
    const double cpu = CpuSeconds() - cpu0;
    state.counters["refreshes"] = tick;
    state.counters["cpu_percent_of_a_core"] = 100.0 * cpu / (static_cast<double>(wall.elapsed()) / 1000.0);
  }
  DestroyForms();
  platform::SetApplicationDirOverride({});
}
BENCHMARK(BM_TransferStatusCpu)->Args({10, 0})->Args({10, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
