// Appending short lines to a terminal view that trims itself to 300 lines:
// the cost per line and the memory after a long run.
#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>

#include "BenchWidgetsMain.h"
#include "foundation/MyRvTools.h"
#include "BenchMemory.h"
#include "platform/Platform.h"
#include "platform/RichView.h"

namespace {

struct ViewUnderTest {
  TRVStyle style;
  TRichView view;
  ViewUnderTest() {
    InitMainRvStyle(style);
    view.SetStyle(&style);
    view.resize(640, 300);
    view.show();
  }
};

// 100,000 lines appended one per call, each ended by CR, as a chat stream
// arrives.  Repaints are only requested (no event loop runs).
void BM_AppendLineTrimming(benchmark::State& state) {
  ViewUnderTest t;
  const long rssBefore = RssKiB();
  int para = -1;
  long n = 0;
  for (auto _ : state) {
    RvAddText(&t.view, QStringLiteral("DL1ABC de DK0XYZ: line %1 of the test\r").arg(n++), rvsRx,
              para);
  }
  state.counters["lines_kept"] = t.view.Doc().LineCount();
  state.counters["items_kept"] = t.view.Doc().ItemCount();
  state.counters["rss_before_KiB"] = static_cast<double>(rssBefore);
  state.counters["rss_after_KiB"] = static_cast<double>(RssKiB());
}
BENCHMARK(BM_AppendLineTrimming)->Iterations(100000)->Unit(benchmark::kMicrosecond);

// The same with the view painted after every line (the event loop runs).
void BM_AppendLinePainted(benchmark::State& state) {
  ViewUnderTest t;
  int para = -1;
  long n = 0;
  for (auto _ : state) {
    RvAddText(&t.view, QStringLiteral("DL1ABC de DK0XYZ: line %1 of the test\r").arg(n++), rvsRx,
              para);
    t.view.viewport()->repaint();
  }
  state.counters["lines_kept"] = t.view.Doc().LineCount();
  state.counters["rss_after_KiB"] = static_cast<double>(RssKiB());
}
BENCHMARK(BM_AppendLinePainted)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
