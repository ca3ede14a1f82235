#include "console/core/DebugSwitches.h"

#include "console/hostmode/HmEngine.h"

namespace app {

namespace {
struct TRow {
  TDebugSwitch sw;
  bool& (*flag)(THmEngine&);
};

const TRow kRows[] = {
    // Down: the poll loop runs.
    {{QStringLiteral("Poll"), QStringLiteral("POLL")}, [](THmEngine& e) -> bool& { return e.poll.bolPollOn; }},
    // Down: received bytes are dropped where they arrive.
    {{QStringLiteral("V24"), QStringLiteral("V24")}, [](THmEngine& e) -> bool& { return e.disp.bolV24Off; }},
    // Down: one spoilt frame, one spoilt answer; the engine releases them.
    {{QStringLiteral("ErrToKvx"), QStringLiteral("ERR -> KVX")},
     [](THmEngine& e) -> bool& { return e.proto.bolErrToKvx; }},
    {{QStringLiteral("ErrFromKvx"), QStringLiteral("ERR <- KVX")},
     [](THmEngine& e) -> bool& { return e.proto.bolErrFromKvx; }},
    // Down: a scan-status answer reads as a scan stop.
    {{QStringLiteral("SimScanStop"), QStringLiteral("SSTOP")},
     [](THmEngine& e) -> bool& { return e.disp.bolSimScanStop; }},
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

bool* DebugSwitchFlag(THmEngine& hm, const QString& name) {
  for (const TRow& r : kRows)
    if (r.sw.name == name) return &r.flag(hm);
  return nullptr;
}

}  // namespace app
