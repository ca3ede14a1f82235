// Host-mode byte layer: answer parser throughput and frame building.
#include <benchmark/benchmark.h>

#include <vector>

#include "console/hostmode/HmFrame.h"
#include "console/hostmode/HmHost.h"
#include "console/hostmode/HmProtocol.h"
#include "foundation/MyCrc.h"
#include "support/HmProbe.h"
#include "support/NullHmHost.h"

namespace {

// A program that does nothing, with the logs off and the modem's answers
// hidden: the engine's own cost only.
struct NullHost : NullHmHost {
  NullHost() {
    hmLog = advLog = prgAns = false;
    hideKvxAns = true;
  }
};

// A valid code-7 answer with 1024 data bytes (some of them 0xAA, stuffed).
QByteArray answer1024() {
  QByteArray payload(1024, '\0');
  for (int i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>((i * 37) & 0xFF);
  QByteArray plain;
  plain.append('\x04');
  plain.append(static_cast<char>(0x07 | (3 << 4)));  // length - 1 = 1023
  plain.append('\xFF');
  plain.append(payload);
  const std::uint16_t crc = Crc16X25(plain);
  plain.append(static_cast<char>(crc & 0xFF));
  plain.append(static_cast<char>(crc >> 8));
  QByteArray wire("\xAA\xAA", 2);
  for (char c : plain) {
    wire.append(c);
    if (static_cast<std::uint8_t>(c) == 0xAA) wire.append('\0');
  }
  return wire;
}

void BM_ParseAnswer1024(benchmark::State& state) {
  NullHost host;
  THmProtocol proto(host.Roles());
  const QByteArray wire = answer1024();
  const qsizetype chunk = state.range(0) == 0 ? wire.size() : state.range(0);
  for (auto _ : state) {
    proto.ResetHmAnswer();
    proto.ResetHmRx();
    bool ok = false;
    for (qsizetype pos = 0; pos < wire.size(); pos += chunk)
      ok = proto.ReadCrcHmAnswer(wire.constData() + pos, qMin(chunk, wire.size() - pos));
    if (!ok) state.SkipWithError("answer not complete");
    benchmark::DoNotOptimize(Inside(proto).astrAns.constData());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * wire.size());
}
// 0: the whole answer in one chunk; 1: one byte per chunk.
BENCHMARK(BM_ParseAnswer1024)->Arg(0)->Arg(1)->Arg(64);

void BM_BuildFrame256(benchmark::State& state) {
  QByteArray data(256, '\0');
  for (int i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i);
  bool seq = false;
  for (auto _ : state) {
    QByteArray frame = BuildHmFrame(4, false, data, false, seq);
    seq = !seq;
    benchmark::DoNotOptimize(frame.constData());
  }
}
BENCHMARK(BM_BuildFrame256);

void BM_SendHmFrame256(benchmark::State& state) {
  NullHost host;
  THmProtocol proto(host.Roles());
  QByteArray data(256, '\0');
  for (int i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i);
  for (auto _ : state) benchmark::DoNotOptimize(proto.SendHmFrame(4, false, data));
}
BENCHMARK(BM_SendHmFrame256);

}  // namespace

BENCHMARK_MAIN();
