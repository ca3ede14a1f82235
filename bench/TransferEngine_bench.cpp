// A 1 MB random file through the real host-mode engine, its poll loop and
// the file transfer, against the test modem with no radio delay, on the
// virtual clock: the poll loop is stepped at its own pacing (10 ms per step
// while fast polling), so the rates are bytes of the file per virtual
// second, i.e. what the poll loop itself allows.  A real-time run over a
// loopback link would be paced by the same 10 ms steps and only take the
// same time in wall-clock seconds.
//
// The bound at fast pacing.  One poll step acts on one state; a frame sent
// is followed by a wait step for its answer, which the modem without radio
// delay has given by then.  With no commands queued, a cycle is:
//   commands (1 step, nothing to send)
//   data: 2 steps per data frame, up to the free packets P the link status
//         reported (the test modem reports "0 0 0 0 0 0": P = 16 - 0 = 16)
//   general poll "G" (2 steps)
//   channel polls: 2 steps per item fetched, at most 16 per channel and
//         cycle (the G-poll retry count)
//   link-status query "L" (2 steps; it refreshes P)
//   end of cycle (1 step)
// Sending: every data frame is echoed (code 8) and the echo counts the
// progress, so a cycle sends P items and fetches their P echoes:
//   steps = 1 + 2P + 2 + 2P + 2 + 1 = 4P + 6 = 70, 700 ms
//   bound = P * 255 bytes / 0.70 s = 4080 / 0.70 = 5828.6 B/s
// Receiving: nothing to send (the data state takes one step), up to 16
// received-data answers (code 7) fetched per cycle:
//   steps = 1 + 1 + 2 + 2*16 + 2 + 1 = 39, 390 ms
//   bound = 16 * 255 bytes / 0.39 s = 4080 / 0.39 = 10461.5 B/s
// (255 data bytes per item: the transfer's items; a frame could carry 256.)
//
// Memory: peak and current resident size of the whole program from
// /proc/self/status, before SEND FILE, after it (the file read), once its
// items are in the engine's data queue and when the transfer has completed.
// SEND FILE queues the whole file at once; the engine's data queue keeps
// each item's bytes (about 1.26 bytes per file byte with the item and list
// overhead), so the queue is where the memory goes; it is given back item
// by item while sending, and the peak does not grow during the transfer.
// BM_SendFileMemory measures this for a 50 MiB file against the idle
// figure, with the time the window goes without its messages.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <random>

#include "console/peer/PeerAdapters.h"

#include "BenchMemory.h"
#include "TransferRig.h"
#include "support/HmLoop.h"
#include "support/HmProbe.h"

namespace {

constexpr qsizetype kFileSize = 1 << 20;
constexpr double kItem = 255.0;
constexpr int kFree = 16;       // free packets the test modem reports
constexpr int kGpollRetry = 16;  // channel polls per channel and cycle at most
constexpr double kStepS = 0.010;  // fast pacing
constexpr double kSendBound = kFree * kItem / ((4 * kFree + 6) * kStepS);
constexpr double kRecvBound = kGpollRetry * kItem / ((2 * kGpollRetry + 7) * kStepS);

// One station: the engine with its test modem, its data and echo answers
// going to the station's file transfer.
class Station final : public HmLoop {
 public:
  explicit Station(TransferRig& rig) : rig_(rig) {}
  void OnChannelData(const QByteArray& data) override { rig_.rig.Rx(data); }
  void OnDataEcho(const QByteArray& data) override { rig_.Echo(data); }
  TDataMode DataMode() const override { return rig_.con.DataMode(); }
  TProStep ProStep() const override { return rig_.con.ProStep(); }
  void AddTxMax(int bytes) override { rig_.con.AddTxMax(bytes); }
  // What the rig records per step is of no interest here and would grow.
  void Forget() {
    received.clear();
    wire.clear();
  }

 private:
  TransferRig& rig_;
};

QByteArray RandomFile() {
  std::mt19937 gen(12345);
  QByteArray content(kFileSize, '\0');
  for (char& ch : content) ch = static_cast<char>(gen() & 0xFF);
  return content;
}

bool Logged(const TransferRig& r, const QString& text) {
  return !r.rig.LogTexts(logfmt::lkOk).filter(text).isEmpty();
}

void Start(TransferRig& r, Station& s) {
  r.Connect();
  s.StartHostmode();
  s.Advance(3000);
  s.Forget();
}

void Memory(benchmark::State& state, const char* when) {
  state.counters[std::string("hwm_kB_") + when] = static_cast<double>(StatusKb("VmHWM:"));
  state.counters[std::string("rss_kB_") + when] = static_cast<double>(StatusKb("VmRSS:"));
}

// Station A sends to station B: A's data frames go to B's modem as
// received data the moment A's modem takes them.  The rate is A's, from
// SEND FILE to "BIN TX complete..." (the last echo counted); B's file is
// checked byte for byte.
void BM_EngineSend(benchmark::State& state) {
  const QByteArray content = RandomFile();
  for (auto _ : state) {
    TransferRig a, b;
    Station sa{a}, sb{b};
    Start(a, sa);
    Start(b, sb);
    Memory(state, "before");
    a.rig.iss = true;
    const qint64 t0 = sa.nowMs;
    const qsizetype frame0 = sa.modem.Frames().size();
    a.ft.mbtnSendFileClick(a.MakeFile(QStringLiteral("bench.bin"), content));
    Memory(state, "clicked");
    for (const PeerRig::Item& i : a.rig.queue) sa.engine.AddKvxData(static_cast<std::uint8_t>(i.port), i.bytes);
    a.rig.queue.clear();
    Memory(state, "queued");
    qsizetype forwarded = 0;
    qint64 txEnd = -1;
    qsizetype frameEnd = -1;
    qint64 fastAt = -1;
    const QString txDone = QStringLiteral("BIN TX complete...");
    const QString rxDone = QStringLiteral("BIN RX complete...");
    for (int step = 0; step < 100'000 && !(txEnd >= 0 && Logged(b, rxDone)); ++step) {
      sa.Advance(10);
      if (fastAt < 0 && Inside(sa.engine).proto.HmData.bolPollFast) fastAt = sa.nowMs;
      const auto& frames = sa.modem.Frames();
      for (; forwarded < frames.size(); ++forwarded) {
        const auto& f = frames[forwarded];
        if (f.executed && !f.command && f.channel == 4) sb.modem.QueueReceivedData(4, f.data);
      }
      sb.Advance(10);
      sa.Forget();
      sb.Forget();
      if (txEnd < 0 && Logged(a, txDone)) {
        txEnd = sa.nowMs;
        frameEnd = sa.modem.Frames().size();
      }
    }
    Memory(state, "after");
    QFile got(b.ReceivePath(QStringLiteral("bench.bin")));
    if (txEnd < 0 || !got.open(QIODevice::ReadOnly) || got.readAll() != content) {
      state.SkipWithError("the file did not arrive complete and identical");
      return;
    }
    const double secs = (txEnd - t0) / 1000.0;
    state.SetIterationTime(secs);
    state.counters["virtual_s"] = secs;
    state.counters["Bps"] = kFileSize / secs;
    state.counters["bound_Bps"] = kSendBound;
    state.counters["pct_of_bound"] = 100.0 * kFileSize / secs / kSendBound;
    // Where the time goes: the sender's frames while sending, by kind; a
    // cycle is one link-status query.
    int data = 0, gen = 0, chn = 0, ls = 0, other = 0;
    const auto& frames = sa.modem.Frames();
    for (qsizetype i = frame0; i < frameEnd; ++i) {
      const auto& f = frames[i];
      if (!f.command) ++data;
      else if (f.channel == 255 && f.data == "G") ++gen;
      else if (f.data == "G" || f.data == "G3") ++chn;
      else if (f.data == "L") ++ls;
      else ++other;
    }
    // Fast polling starts only when a general poll lists data, and in a
    // cycle the data state comes before the general poll: the first cycle
    // of a transfer runs at the normal 200 ms pacing.
    state.counters["slow_start_s"] = (fastAt - t0) / 1000.0;
    state.counters["f_data"] = data;
    state.counters["f_genpoll"] = gen;
    state.counters["f_chnpoll"] = chn;
    state.counters["f_linkstatus"] = ls;
    state.counters["f_other"] = other;
  }
  state.SetBytesProcessed(state.iterations() * kFileSize);
}

// Station B receives: the far station's items (the header line, the file
// in 255-byte items, the end line, as a sending transfer queues them) are
// waiting at B's modem as received data, topped up so that the poll loop
// always finds more than a cycle's worth.  The rate is B's, from the first
// item fetched to "BIN RX complete...".
void BM_EngineReceive(benchmark::State& state) {
  const QByteArray content = RandomFile();
  for (auto _ : state) {
    TransferRig far, b;
    Station sb{b};
    far.Connect();
    far.rig.iss = true;
    far.ft.mbtnSendFileClick(far.MakeFile(QStringLiteral("bench.bin"), content));
    QList<QByteArray> items = far.DataItems();
    far.rig.queue.clear();
    Start(b, sb);
    Memory(state, "before");
    qsizetype next = 0;
    const auto topUp = [&] {
      while (next < items.size() && sb.modem.PendingCount(4) < 2 * kGpollRetry) {
        sb.modem.QueueReceivedData(4, items[next]);
        items[next].clear();  // the far end's copy is gone once on air
        ++next;
      }
    };
    topUp();
    const qint64 t0 = sb.nowMs;
    const QString rxDone = QStringLiteral("BIN RX complete...");
    for (int step = 0; step < 100'000 && !Logged(b, rxDone); ++step) {
      sb.Advance(10);
      sb.Forget();
      topUp();
      if (step == 100) Memory(state, "during");
    }
    const qint64 t1 = sb.nowMs;
    Memory(state, "after");
    QFile got(b.ReceivePath(QStringLiteral("bench.bin")));
    if (!Logged(b, rxDone) || !got.open(QIODevice::ReadOnly) || got.readAll() != content) {
      state.SkipWithError("the file did not arrive complete and identical");
      return;
    }
    const double secs = (t1 - t0) / 1000.0;
    state.SetIterationTime(secs);
    state.counters["virtual_s"] = secs;
    state.counters["Bps"] = kFileSize / secs;
    state.counters["bound_Bps"] = kRecvBound;
    state.counters["pct_of_bound"] = 100.0 * kFileSize / secs / kRecvBound;
  }
  state.SetBytesProcessed(state.iterations() * kFileSize);
}

// Starts a new peak: VmHWM is set back to the current resident size.
void ResetPeak() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// A random file of `size` bytes written in 1 MiB pieces, so that making it
// leaves no large buffer behind.
QString MakeBigFile(TransferRig& r, qsizetype size) {
  const QString path = r.MakeFile(QStringLiteral("big.bin"), QByteArray());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QString();
  std::mt19937 gen(777);
  QByteArray piece(1 << 20, '\0');
  for (qsizetype done = 0; done < size; done += piece.size()) {
    for (char& ch : piece) ch = static_cast<char>(gen() & 0xFF);
    f.write(piece.constData(), std::min<qsizetype>(piece.size(), size - done));
  }
  return path;
}

// SEND FILE of a large file (state.range(0) MiB) straight into the engine's
// data queue, then 60 virtual seconds of sending.  Memory in MiB above the
// idle resident size: once the file is queued and the peak from the click
// to the end of the run.  The times are wall-clock: the whole click, and
// the longest stretch in it without window messages being processed.
void BM_SendFileMemory(benchmark::State& state) {
  const qsizetype size = state.range(0) << 20;
  for (auto _ : state) {
    TransferRig a;
    Station sa{a};
    Start(a, sa);
    a.rig.iss = true;
    a.rig.modemTarget = &sa.engine;
    const QString path = MakeBigFile(a, size);
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    a.onMessages = [&] {
      const qint64 t = clock.elapsed();
      longest = std::max(longest, t - last);
      last = t;
    };
    ResetPeak();
    const double idle = static_cast<double>(StatusKb("VmRSS:"));
    clock.start();
    a.ft.mbtnSendFileClick(path);
    const qint64 click = clock.elapsed();
    longest = std::max(longest, click - last);
    const double queued = static_cast<double>(StatusKb("VmRSS:"));
    const double clickPeak = static_cast<double>(StatusKb("VmHWM:"));
    const qsizetype items = Inside(sa.engine).queues.strlTxData.size();
    for (int step = 0; step < 6000; ++step) {
      sa.Advance(10);
      sa.Forget();
    }
    const double peak = static_cast<double>(StatusKb("VmHWM:"));
    if (items < size / 255 || a.ft.BinTxIst() <= 0) {
      state.SkipWithError("the file was not queued and sent");
      return;
    }
    state.SetIterationTime(click / 1000.0);
    state.counters["file_MiB"] = static_cast<double>(size >> 20);
    state.counters["idle_MiB"] = idle / 1024;
    state.counters["queued_plus_MiB"] = (queued - idle) / 1024;
    state.counters["click_peak_plus_MiB"] = (clickPeak - idle) / 1024;
    state.counters["peak_plus_MiB"] = (peak - idle) / 1024;
    state.counters["peak_per_file_byte"] = (peak - idle) * 1024 / static_cast<double>(size);
    state.counters["click_ms"] = static_cast<double>(click);
    state.counters["longest_no_msgs_ms"] = static_cast<double>(longest);
    state.counters["sent_bytes"] = a.ft.BinTxIst();
  }
}

}  // namespace

BENCHMARK(BM_SendFileMemory)->Arg(50)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_EngineSend)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_EngineReceive)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
