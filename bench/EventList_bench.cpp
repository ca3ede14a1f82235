// The event list over a long run: a million log lines appended as the main
// window appends them, with the list trimming itself to its cap, and the
// resident memory read along the way.  For comparison, the same without a
// cap over fewer lines (as the list behaved before it was trimmed).
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QListWidget>
#include <benchmark/benchmark.h>
#include <climits>

#include "BenchWidgetsMain.h"
#include "BenchMemory.h"
#include "console/views/EventList.h"
#include "foundation/LogFormat.h"
#include "platform/Platform.h"

namespace {

// The event list as the main window sets it up, four rows high.
struct ListUnderTest {
  QListWidget list;
  ListUnderTest() {
    list.setUniformItemSizes(true);
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list.setItemDelegate(new TEventListDelegate(MakeLogIcons(), &list));
    list.resize(640, 4 * kEventItemHeight + 2 * list.frameWidth());
    list.show();
  }
};

// One iteration is one log line, a host-mode dump as the event list gets
// it while polling fast; the event loop runs every 100 lines (the list
// lays out and paints there, as it would between two polls).
void RunLines(benchmark::State& state, int cap) {
  ListUnderTest t;
  const QDateTime now = QDateTime::currentDateTime();
  const long rssStart = RssKiB();
  long rssAt100k = -1;
  long rssPeak = rssStart;
  long n = 0;
  for (auto _ : state) {
    AddEventListItem(&t.list,
                     logfmt::EventItem(logfmt::lkAdvice, now,
                                       QStringLiteral("V24-HEX from modem      AA AA 01 %1 00 FF 3C 4B")
                                           .arg(n, 8, 16, QLatin1Char('0'))),
                     cap);
    ++n;
    if (n % 100 == 0) QCoreApplication::processEvents();
    if (n % 50000 == 0) {
      const long rss = RssKiB();
      rssPeak = std::max(rssPeak, rss);
      if (n == 100000) rssAt100k = rss;
    }
  }
  QCoreApplication::processEvents();
  const long rssEnd = RssKiB();
  state.counters["items_kept"] = t.list.count();
  state.counters["rss_start_KiB"] = static_cast<double>(rssStart);
  state.counters["rss_at_100k_KiB"] = static_cast<double>(rssAt100k);
  state.counters["rss_end_KiB"] = static_cast<double>(rssEnd);
  state.counters["rss_peak_KiB"] = static_cast<double>(std::max(rssPeak, rssEnd));
}

void BM_EventListCapped(benchmark::State& state) { RunLines(state, kEventListCap); }
BENCHMARK(BM_EventListCapped)->Iterations(1000000)->Unit(benchmark::kMicrosecond);

void BM_EventListUncapped(benchmark::State& state) { RunLines(state, INT_MAX); }
BENCHMARK(BM_EventListUncapped)->Iterations(200000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
