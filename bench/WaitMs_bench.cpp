// How much processor time a message-pumping wait costs.  The "CPU" column
// is the process's own time; a wait that slept in the event loop shows a
// tiny fraction of the "Time" column.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "foundation/MyTools.h"

static void BM_WaitMs(benchmark::State& state) {
  for (auto _ : state) WaitMs(static_cast<int>(state.range(0)));
}
BENCHMARK(BM_WaitMs)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
