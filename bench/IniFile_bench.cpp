// The INI writer building a file key by key, as the ALE setup writes
// settings_ale.ini: the time per key for files of 100 to 3,200 keys in the
// middle one of three sections.  A writer that reads the whole file again
// after each new key spends time per key that grows with the file.
#include <benchmark/benchmark.h>

#include <QString>

#include "platform/IniFile.h"

namespace {

void BM_WriteKeysOneByOne(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  for (auto _ : state) {
    platform::TIniFile ini{QString()};  // no file behind it
    ini.WriteBool(QStringLiteral("SETUP"), QStringLiteral("SAP"), false);
    ini.WriteInteger(QStringLiteral("PARA"), QStringLiteral("Count"), keys);
    ini.WriteInteger(QStringLiteral("TRX"), QStringLiteral("Typ"), 0);
    for (int i = 0; i < keys; ++i)
      ini.WriteString(QStringLiteral("PARA"), QStringLiteral("Key_%1").arg(i), QStringLiteral("value %1").arg(i));
    benchmark::DoNotOptimize(ini.ToBytes());
  }
  state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(BM_WriteKeysOneByOne)->RangeMultiplier(4)->Range(100, 3200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
