#include "console/core/DebugSwitches.h"

#include "console/hostmode/HmEngine.h"

namespace app {

namespace {
struct TRow {
  TDebugSwitch sw;
  THmDebugFlag flag;
};

const TRow kRows[] = {
    // Down: the poll loop runs.
    {{QStringLiteral("Poll"), QStringLiteral("POLL")}, THmDebugFlag::hdPoll},
    // Down: received bytes are dropped where they arrive.
    {{QStringLiteral("V24"), QStringLiteral("V24")}, THmDebugFlag::hdV24Off},
    // Down: one spoilt frame, one spoilt answer; the engine releases them.
    {{QStringLiteral("ErrToKvx"), QStringLiteral("ERR -> KVX")}, THmDebugFlag::hdErrToKvx},
    {{QStringLiteral("ErrFromKvx"), QStringLiteral("ERR <- KVX")}, THmDebugFlag::hdErrFromKvx},
    // Down: a scan-status answer reads as a scan stop.
    {{QStringLiteral("SimScanStop"), QStringLiteral("SSTOP")}, THmDebugFlag::hdSimScanStop},
};
}  // namespace

const QList<TDebugSwitch>& DebugSwitches() {
  static const QList<TDebugSwitch> list = [] {
    QList<TDebugSwitch> l;
    for (const TRow& r : kRows) l << r.sw;
    return l;
  }();
  return list;
}

std::optional<THmDebugFlag> DebugSwitchFlag(const QString& name) {
  for (const TRow& r : kRows)
    if (r.sw.name == name) return r.flag;
  return std::nullopt;
}

}  // namespace app
